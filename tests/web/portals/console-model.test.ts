import { describe, expect, test } from "vitest";
import { sortedRows, type Column } from "@/shell/data-table";
import { fittedQr } from "@/shell/qr-code";
import {
  CARRIER_SORTS,
  auditAction,
  changedText,
  countCell,
  fieldValue,
  failureAmount,
  filterCarriers,
  impactText,
  payableSum,
  readAudit,
  readCarriers,
  readDefaults,
  secretGroups,
  type Carrier,
  type Failure,
} from "@/portals/console-model";
import { centsText } from "@/portals/referral-model";

const carrier = (id: string, name: string, drivers: unknown, fields: Record<string, unknown> = {}) => ({
  id,
  name,
  slug: name.toLowerCase().replace(/ /g, "-"),
  status: "active",
  counts: { units: { value: 1, basis: "counted" }, drivers },
  ...fields,
});

const CARRIERS = readCarriers([
  carrier("c1", "Bravo", { value: 5, basis: "counted" }, { eldLastSyncAt: "2026-03-05T10:00:00Z" }),
  carrier("c2", "Alpha", { value: null, basis: "counted", note: "timed out" }),
  carrier("c3", "Charlie", { value: 2, basis: "counted" }, { status: "suspended", eldLastSyncAt: "2026-03-01T10:00:00Z" }),
  carrier("c4", "Delta", { value: 5, basis: "counted" }),
  { name: "no id" },
]);

const order = (key: keyof typeof CARRIER_SORTS, direction: "asc" | "desc") => {
  const columns: Column<Carrier>[] = [{ key, header: key, cell: () => null, sort: CARRIER_SORTS[key] }];
  return sortedRows(CARRIERS, columns, { key, direction }).map((row) => row.name);
};

describe("carriers", () => {
  test("a row without an id is dropped", () => {
    expect(CARRIERS.map((row) => row.id)).toEqual(["c1", "c2", "c3", "c4"]);
  });

  test.each([
    ["drivers", "asc", ["Charlie", "Bravo", "Delta", "Alpha"]],
    // Turned round, an unreadable count comes before every counted one.
    ["drivers", "desc", ["Alpha", "Delta", "Bravo", "Charlie"]],
    ["sync", "asc", ["Alpha", "Delta", "Charlie", "Bravo"]],
    ["status", "asc", ["Alpha", "Bravo", "Delta", "Charlie"]],
  ] as const)("sorted by %s %s", (key, direction, names) => {
    expect(order(key, direction)).toEqual(names);
  });

  test.each([
    [{ value: null, atLeast: false, note: "" }, { text: "unreadable", unreadable: true, title: "could not be read" }],
    [{ value: null, atLeast: false, note: "timed out" }, { text: "unreadable", unreadable: true, title: "timed out" }],
    [{ value: 500, atLeast: true, note: "Counting stops at 500." }, { text: "at least 500", unreadable: false, title: "Counting stops at 500." }],
    [{ value: 1234, atLeast: false, note: "" }, { text: "1,234", unreadable: false }],
    [{ value: 0, atLeast: false, note: "" }, { text: "0", unreadable: false }],
  ])("a count %j reads %j", (count, cell) => {
    expect(countCell(count)).toEqual(cell);
  });

  test("the filters: name or slug in any case, and the status", () => {
    expect(filterCarriers(CARRIERS, " ALP", "").map((row) => row.id)).toEqual(["c2"]);
    expect(filterCarriers(CARRIERS, "charlie", "active")).toEqual([]);
    expect(filterCarriers(CARRIERS, "", "suspended").map((row) => row.id)).toEqual(["c3"]);
  });
});

describe("the audit trail", () => {
  test("a line's change, its action and what was counted at the time", () => {
    const [line] = readAudit([{ id: 1, action: "suspend", changed: "status", from: null, to: "suspended", impact: { driversWarnedByEld: 1200, other: 3, bad: "x" } }]);
    expect(changedText(line)).toBe("status: — → suspended");
    expect(line.impact.map(impactText)).toEqual(["1,200 drivers who stopped being warned via the ELD", "3 other"]);
    expect(auditAction("suspend")).toEqual({ label: "Suspended", tone: "red" });
    expect(auditAction("settings")).toEqual({ label: "settings", tone: "grey" });
  });
});

describe("referrers", () => {
  const failure = (fields: Partial<Failure>): Failure => ({
    id: "f",
    carrierName: "",
    kind: "invoice_paid",
    invoiceId: "",
    amountPaidCents: null,
    taxCents: null,
    refundedCents: null,
    chargedCents: null,
    paidAt: "",
    occurredAt: "",
    why: "",
    attempts: null,
    ...fields,
  });

  test.each([
    [failure({ amountPaidCents: 24000, taxCents: 1900 }), "$240.00, $19.00 of it tax"],
    [failure({ amountPaidCents: 24000, taxCents: 0 }), "$240.00"],
    [failure({ kind: "dispute", refundedCents: 6000, chargedCents: 24000 }), "$60.00 back, of $240.00"],
  ])("a failed line's amount: %s", (line, text) => {
    expect(failureAmount(line, centsText)).toBe(text);
  });

  test("only positive payable totals add up to what can be paid", () => {
    expect(payableSum([{ payableCents: 2400 }, { payableCents: -500 }, { payableCents: null }] as never)).toBe(2400);
  });
});

describe("the programme's defaults", () => {
  test("read from the values, with the ceilings", () => {
    const read = readDefaults({ values: { referralRatePercent: 20, referralMinPayoutCents: 5000, isDefault: true }, ceilings: { referralRatePercent: 50 } });
    expect(read.values).toEqual({ referralRatePercent: 20, referralWindowMonths: null, referralHoldDays: null, referralMinPayoutCents: 5000 });
    expect([read.isDefault, read.ceilings.referralRatePercent]).toEqual([true, 50]);
  });

  test.each([
    ["12.5", false, 50, false, 12.5],
    ["50", true, 100_000, true, 5000],
    ["1000", true, 100_000, true, 100_000],
    ["1000.01", true, 100_000, true, "Enter a whole number."],
    ["1001", true, 100_000, true, "At most 1000."],
    ["61", true, 60, false, "At most 60."],
    ["", true, 60, false, "Enter a figure of 0 or more."],
    ["-1", false, 50, false, "Enter a figure of 0 or more."],
  ] as const)("%j (whole %s, ceiling %s, dollars of cents %s) gives %j", (text, whole, ceiling, cents, value) => {
    expect(fieldValue(text, whole, ceiling, cents)).toBe(value);
  });
});

describe("enrolment", () => {
  test("a secret of 32 characters is shown as eight groups of four", () => {
    expect(secretGroups("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP")).toBe("JBSW Y3DP EHPK 3PXP JBSW Y3DP EHPK 3PXP");
  });

  test.each([
    ["x".repeat(14), 1, "M"],
    ["x".repeat(213), 10, "M"],
    // Too long for version 10 at M: the smallest version that holds it at L.
    ["x".repeat(214), 9, "L"],
    ["x".repeat(271), 10, "L"],
  ])("a text of %# bytes fits version %i at %s", (text, version, level) => {
    expect(fittedQr(text, ["M", "L"], 10)).toMatchObject({ version, level });
  });

  test("a text too long for version 10 has no code", () => {
    expect(fittedQr("x".repeat(272), ["M", "L"], 10)).toBeNull();
  });
});
