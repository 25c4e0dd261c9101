import { describe, expect, it } from "vitest";
import {
  bucketBarText,
  bucketPieces,
  bucketTip,
  concentrated,
  concentrationNote,
  customerKeys,
  formatConcentration,
  formatShare,
  mailtoAddress,
  over60Hint,
  owedHint,
  pastDueHint,
  pastDueInvoices,
  pastDueOfRevenue,
  readReceivables,
  reminderEmail,
  type Invoice,
} from "@/financials/receivables-model";

const invoice = (fields: Partial<Invoice>): Invoice => ({
  id: null,
  number: null,
  invoicedOn: null,
  dueDate: null,
  total: 0,
  open: 0,
  daysPastDue: 0,
  bucket: "current",
  ...fields,
});

function owed(fields: Record<string, unknown> = {}) {
  return readReceivables({
    linked: true,
    receivables: {
      asOf: "2025-03-31",
      open: 1000,
      pastDue: 600,
      over60: 250,
      aging: { current: 400, days1to30: 200, days31to60: 150, days61to90: 0, days91plus: 250 },
      invoiceCount: 1,
      customers: [
        { name: "Acme", share: 0.6, open: 600 },
        { name: "", share: 0.3, open: 300 },
        { name: "Acme", share: 0.1, open: 100 },
      ],
      ...fields,
    },
  }).receivables!;
}

describe("the share formats", () => {
  it.each([
    [0, "0%", "0%"],
    [0.12, "12%", "12%"],
    [0.125, "12.5%", "12.5%"],
    [0.3004, "30%", "30.04%"],
    [0.30001, "30%", "30.01%"],
    [0.29996, "30%", "29.99%"],
    [0.2996, "30%", "29.96%"],
    [0.3, "30%", "30%"],
    [0.31, "31%", "31%"],
    [1, "100%", "100%"],
    [Number.NaN, "0%", "0%"],
  ])("%s reads %s, and as a concentration %s", (share, plain, concentration) => {
    expect(formatShare(share)).toBe(plain);
    expect(formatConcentration(share)).toBe(concentration);
  });

  it("takes a share of 0.3 exactly as not concentrated", () => {
    expect(concentrated(owed()).map((customer) => customer.share)).toEqual([0.6]);
  });
});

describe("the receivables reader and cards", () => {
  it("defaults what is missing and counts an unknown bucket as current", () => {
    const answer = readReceivables({
      linked: true,
      revenueThisYear: "lots",
      receivables: { customers: [{ invoices: [{ id: 7, bucket: "days120plus", open: "9" }, "junk"] }] },
    });
    expect(answer.revenueThisYear).toBeNull();
    expect(answer.receivables!.aging).toEqual({ current: 0, days1to30: 0, days31to60: 0, days61to90: 0, days91plus: 0 });
    expect(answer.receivables!.customers[0].invoices).toEqual([invoice({ id: "7" })]);
    expect(readReceivables([]).receivables).toBeNull();
  });

  it.each([
    { revenue: null, ratio: null, hint: "$600.00 past due · revenue this year not read yet" },
    { revenue: 0, ratio: null, hint: "$600.00 past due · $0.00 revenue this year" },
    { revenue: 4800, ratio: 0.125, hint: "$600.00 past due · $4,800.00 revenue this year" },
  ])("with revenue $revenue the past-due card reads $ratio and $hint", ({ revenue, ratio, hint }) => {
    expect(pastDueOfRevenue(owed(), revenue)).toBe(ratio);
    expect(pastDueHint(owed(), revenue)).toBe(hint);
  });

  it.each([
    { fields: {}, owed: "1 invoice · 3 customers", over: "25% of what you’re owed" },
    { fields: { invoiceCount: 1204, open: 0, customers: [{ name: "Solo" }] }, owed: "1,204 invoices · 1 customer", over: "0% of what you’re owed" },
  ])("hints $owed and $over", ({ fields, owed: owedText, over }) => {
    expect(owedHint(owed(fields))).toBe(owedText);
    expect(over60Hint(owed(fields))).toBe(over);
  });

  it("names an unnamed customer in the concentration note and tells repeated names apart", () => {
    const receivables = owed({ customers: [{ name: "", share: 0.3004, open: 300.5 }, { name: "Acme" }, { name: "Acme" }] });
    expect(concentrationNote(receivables.customers[0])).toBe("Unnamed customer is 30.04% of everything owed to you ($300.50).");
    expect(customerKeys(receivables.customers)).toEqual(["customer:", "customer:Acme", "customer:Acme#2"]);
  });
});

describe("the bucket bar", () => {
  it("draws the positive buckets by their share and says them in a sentence", () => {
    const pieces = bucketPieces(owed({ aging: { current: 400, days1to30: -50, days31to60: 350, days61to90: 0, days91plus: 250 } }));
    expect(pieces.map((piece) => piece.barShare)).toEqual([0.4, 0, 0.35, 0, 0.25]);
    expect(bucketTip(pieces[4])).toBe("91+ days: $250.00 (25%)");
    expect(bucketTip(pieces[0])).toBe("Current: $400.00 (40%)");
    expect(bucketBarText(pieces)).toBe(
      "What is owed, by how late: not yet due, $400.00 (40%); 31 to 60 days late, $350.00 (35%); more than 90 days late, $250.00 (25%).",
    );
    expect(pieces[1].amount).toBe(-50);
  });

  it("says nothing is owed when no bucket is drawn", () => {
    expect(bucketBarText(bucketPieces(owed({ aging: {} })))).toBe("Nothing is owed.");
  });
});

describe("past-due invoices and the reminder", () => {
  const late = [
    invoice({ number: "10", open: 100, daysPastDue: 5, dueDate: "2025-03-26" }),
    invoice({ number: "9", open: 200.005, daysPastDue: 45, dueDate: "2025-02-14" }),
    invoice({ number: "100", open: 50, daysPastDue: 45 }),
    invoice({ number: "11", open: 0, daysPastDue: 90 }),
    invoice({ number: "12", open: 80, daysPastDue: 0 }),
  ];

  it("keeps the open and late ones, most overdue first, then by number as a number", () => {
    expect(pastDueInvoices(late).map((one) => one.number)).toEqual(["9", "100", "10"]);
  });

  it("writes one invoice in the singular", () => {
    const email = reminderEmail([late[0]], "2025-03-31", "Olive Office");
    expect(email.subject).toBe("Past-due invoices — 1 invoice, $100.00");
    expect(email.body.split("\n")).toEqual([
      "Hello,",
      "",
      "As of Mar 31, 2025, our records show the following invoice as past due:",
      "",
      "Invoice 10 — $100.00 — due Mar 26, 2025 (5 days past due)",
      "",
      "Total past due: $100.00",
      "",
      "If it has already been paid, please send us the payment date and reference so we can match the payment. Otherwise, please let us know when we can expect it.",
      "",
      "Thank you,",
      "Olive Office",
    ]);
  });

  it("writes several in the plural, in order, without a due date where there is none, and without a valid as-of date", () => {
    const email = reminderEmail([late[0], late[2], invoice({ open: 1, daysPastDue: 1 }), late[1]], "soon", null);
    expect(email.subject).toBe("Past-due invoices — 4 invoices, $351.01");
    const lines = email.body.split("\n");
    expect(lines[2]).toBe("Our records show the following invoices as past due:");
    expect(lines.slice(4, 8)).toEqual([
      "Invoice 9 — $200.01 — due Feb 14, 2025 (45 days past due)",
      "Invoice 100 — $50.00 (45 days past due)",
      "Invoice 10 — $100.00 — due Mar 26, 2025 (5 days past due)",
      "Invoice (no number) — $1.00 (1 day past due)",
    ]);
    expect(lines[11]).toMatch(/^If these have already been paid/);
    expect(lines[lines.length - 1]).toBe("Thank you,");
  });

  it("links the e-mail with CR LF line ends and no recipient", () => {
    expect(mailtoAddress("Past due — 1", "Hello,\n\nThanks & bye")).toBe("mailto:?subject=Past%20due%20%E2%80%94%201&body=Hello%2C%0D%0A%0D%0AThanks%20%26%20bye");
  });
});
