// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { json, type SeenRequest } from "../fakes";
import { click, settle, unmount } from "../harness";
import { buttonIn, choose, openTab, panelText, router, typeIn } from "./page-harness";

vi.mock("next/navigation", async () => {
  const { router } = await import("./fake-router");
  return {
    usePathname: () => router.path,
    useSearchParams: () => new URLSearchParams(router.search),
    useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
  };
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  router.search = "";
});

const panel = () => document.getElementById("financials-panel")!;

describe("the Receivables tab", () => {
  const RECEIVABLES = {
    linked: true,
    receivables: {
      asOf: "2025-03-31",
      open: 900,
      pastDue: 500,
      over60: 0,
      aging: { current: 400, days1to30: 500 },
      invoiceCount: 3,
      customers: [
        {
          name: "Acme",
          share: 1,
          open: 900,
          aging: { current: 400, days1to30: 500 },
          invoices: [
            { id: "a", number: "7", open: 200, daysPastDue: 5, dueDate: "2025-03-26" },
            { id: "b", number: "12", open: 300, daysPastDue: 9 },
            { id: "c", number: "13", open: 400, daysPastDue: 0 },
          ],
        },
      ],
    },
  };

  it("shows the past-due card without a revenue, and a reminder that follows the ticks and the edits", async () => {
    await openTab("receivables", (request) => (request.path === "/financials/receivables" ? json(RECEIVABLES) : undefined));
    expect(panelText()).toContain("Past due, of revenue—$500.00 past due · revenue this year not read yet");
    expect(panelText()).toContain("Acme is 100% of everything owed to you ($900.00).");

    await click(buttonIn(panel(), /Acme/));
    expect(panelText()).toContain("3 open invoices, most overdue first");
    await click(buttonIn(panel(), "Prepare reminder"));
    const subject = () => document.getElementById("reminder-subject") as HTMLInputElement | null;
    expect(subject()!.value).toBe("Past-due invoices — 2 invoices, $500.00");

    await typeIn(subject()!, "Please pay");
    expect(buttonIn(panel(), "Rebuild from the invoices")).toBeTruthy();
    await typeIn(subject()!, "Past-due invoices — 2 invoices, $500.00");
    expect(() => buttonIn(panel(), "Rebuild from the invoices")).toThrow();

    const boxes = [...panel().querySelectorAll<HTMLInputElement>('fieldset input[type="checkbox"]')];
    await click(boxes[1]);
    expect(subject()!.value).toBe("Past-due invoices — 1 invoice, $300.00");
    expect(buttonIn(panel(), "Check all")).toBeTruthy();
    await click(boxes[0]);
    expect(subject()).toBeNull();
    expect(document.getElementById("reminder-message")).toBeNull();
    expect(() => buttonIn(panel(), "Copy")).toThrow();
    expect(panelText()).toContain("Check at least one invoice to prepare the e-mail.");
  });

  it("says so when there is no clipboard to copy to", async () => {
    await openTab("receivables", (request) => (request.path === "/financials/receivables" ? json(RECEIVABLES) : undefined));
    Object.defineProperty(navigator, "clipboard", { value: undefined, configurable: true });
    await click(buttonIn(panel(), /Acme/));
    await click(buttonIn(panel(), "Prepare reminder"));
    await click(buttonIn(panel(), "Copy"));
    expect(panelText()).toContain("Could not copy — select the text and copy it.");
    const mail = [...panel().querySelectorAll("a")].find((link) => link.textContent === "Open in e-mail")!;
    expect(mail.getAttribute("href")).toMatch(/^mailto:\?subject=Past-due%20invoices/);
    expect(mail.getAttribute("target")).toBe("_blank");
  });
});

const STATUS = { configured: true, connected: true, environment: "production", bankAccount: { id: "35", name: "Checking" } };
const REPORT = {
  month: "2025-02",
  books: "books-1",
  bankLines: 2,
  bank: { count: 2, in: 100, out: 0 },
  quickbooks: { count: 1, in: 100, out: 0 },
  matched: [],
  bankOnly: [{ id: "b1", date: "2025-02-03", amount: -12.5, description: "Fee" }],
  quickbooksOnly: [],
};

describe("the Reconcile tab", () => {
  it.each([
    { status: () => json({ ...STATUS, refreshTokenExpiresAt: "2000-01-01T00:00:00Z" }), sentence: "The connection to QuickBooks has run out.", link: "Connect it again in Settings" },
    { status: () => json({ message: "Cannot GET /api/v1/quickbooks/status" }, 404), sentence: "QuickBooks is not available on this server yet.", link: null },
    { status: () => json(["not", "a", "record"]), sentence: "The answer about the QuickBooks connection could not be read. Please try again.", link: null },
  ])("stops at $sentence", async ({ status, sentence, link }) => {
    const server = await openTab("reconcile", (request) => (request.path === "/quickbooks/status" ? status() : json(REPORT)));
    expect(panelText()).toContain(sentence);
    if (link) expect([...panel().querySelectorAll("a")].find((one) => one.textContent === link)?.getAttribute("href")).toBe("/settings#settings-quickbooks");
    expect(server.seen.filter((request) => request.path.startsWith("/quickbooks/reconciliation"))).toEqual([]);
  });

  it("reads only the last of quickly chosen months", async () => {
    const server = await openTab("reconcile", (request) => (request.path === "/quickbooks/status" ? json(STATUS) : json(REPORT)));
    const asked = () => server.seen.filter((request) => request.path.startsWith("/quickbooks/reconciliation")).map((request) => request.path);
    expect(asked()).toHaveLength(1);
    for (let step = 0; step < 3; step++) await click(buttonIn(panel(), "Previous month"));
    expect(panelText()).toContain("Reading QuickBooks for");
    await act(async () => new Promise((done) => setTimeout(done, 450)));
    await settle();
    expect(asked()).toHaveLength(2);
    const first = new URLSearchParams(asked()[0].split("?")[1]).get("month")!;
    const last = new URLSearchParams(asked()[1].split("?")[1]).get("month")!;
    expect(Number(first.slice(0, 4)) * 12 + Number(first.slice(5)) - (Number(last.slice(0, 4)) * 12 + Number(last.slice(5)))).toBe(3);
  });

  it("resolves a discrepancy with a note, refusing the reason without one, and says when the save failed", async () => {
    const puts: SeenRequest[] = [];
    let refuse = true;
    await openTab("reconcile", (request) => {
      if (request.path === "/quickbooks/status") return json(STATUS);
      if (request.method === "PUT") {
        puts.push(request);
        if (refuse) return json({ message: "QuickBooks is busy." }, 503);
        return json({ resolution: "other", note: "Owner's card", resolvedByName: "Olive Office", resolvedAt: "2025-03-02T17:00:00Z" });
      }
      return json(REPORT);
    });
    expect(panelText()).toContain("1 of 1 discrepancy open.");
    await click(buttonIn(panel(), /Only in the bank/));
    await click(buttonIn(panel(), "Resolve"));
    const reason = panel().querySelector<HTMLSelectElement>('select[id$="-reason"]')!;
    await choose(reason, "other");
    await act(async () => panel().querySelector("form")!.requestSubmit());
    await settle();
    expect(panelText()).toContain("Say in the note what it was.");
    expect(puts).toEqual([]);

    await typeIn(panel().querySelector<HTMLTextAreaElement>('textarea[id$="-note"]')!, " Owner's card ");
    await act(async () => panel().querySelector("form")!.requestSubmit());
    await settle();
    expect(panelText()).toContain("The reason was not saved. QuickBooks is busy.");
    refuse = false;
    await act(async () => panel().querySelector("form")!.requestSubmit());
    await settle();
    expect(puts.at(-1)).toMatchObject({ path: "/quickbooks/reconciliation/2025-02/items/bank%3Ab1", body: { resolution: "other", note: "Owner's card", books: "books-1" } });
    expect(panelText()).toContain("Resolved: Other (see the note) · Olive Office");
    expect(panelText()).toContain("“Owner's card”");
    expect(panelText()).toContain("The one discrepancy is resolved.");
  });
});

describe("the dispatcher settings", () => {
  const PROFIT = {
    linked: true,
    years: [{ year: 2025, months: [{ month: "2025-01", lines: { revenue: 100 } }], totals: { revenue: 100 } }],
    settings: { dispatcherPercent: 10, agentFee: 250 },
  };

  it("refuses a share with three decimals and focuses it; a good form is sent, announced and the figures read again", async () => {
    const server = await openTab("profit", (request) => {
      if (request.method === "PUT") return json({ dispatcherPercent: 12.5, agentFee: 1250 });
      if (request.path === "/financials/cash-flow?view=profit") return json(PROFIT);
    });
    await click(buttonIn(panel(), "Change"));
    const share = [...panel().querySelectorAll("label")].find((label) => label.textContent === "Dispatcher’s share")!;
    const shareInput = document.getElementById(share.htmlFor) as HTMLInputElement;
    await typeIn(shareInput, "12.345");
    await act(async () => panel().querySelector("form")!.requestSubmit());
    await settle();
    expect(panelText()).toContain("The dispatcher’s share takes at most two decimals.");
    expect(document.activeElement).toBe(shareInput);

    await typeIn(shareInput, "12.5");
    const fee = [...panel().querySelectorAll("label")].find((label) => label.textContent === "Agent settlement")!;
    await typeIn(document.getElementById(fee.htmlFor) as HTMLInputElement, "$1,250");
    await act(async () => panel().querySelector("form")!.requestSubmit());
    await settle();
    expect(server.seen.find((request) => request.method === "PUT")?.body).toEqual({ dispatcherPercent: 12.5, agentFee: 1250, payDateAnchor: null, countFrom: null });
    expect(panelText()).toContain("Saved. The figures are being reckoned again with the new settings.");
    expect(server.count("GET", "/financials/cash-flow?view=profit")).toBe(2);
  });
});
