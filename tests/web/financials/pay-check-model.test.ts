import { describe, expect, it } from "vitest";
import {
  applyMarks,
  changedLineText,
  chargeLine,
  checkStatus,
  loadTitle,
  loadVerdict,
  loadsLine,
  markBody,
  markFromAnswer,
  markLine,
  notComparableLine,
  payDayChangeText,
  readPayCheck,
  setLinesText,
  splitItems,
  statementSums,
  statementTitle,
  totalsChangedText,
  type ChargeType,
  type LoadItem,
  type PayCheck,
  type StatementItem,
} from "@/financials/pay-check-model";

const MARK = { note: null, checkedAt: "2026-03-21T17:00:00Z", checkedByName: "Olive" };

function loadItem(fields: Partial<LoadItem> = {}): LoadItem {
  return {
    kind: "load",
    key: "L1",
    fingerprint: "f1",
    orderId: null,
    number: "1042",
    drivers: ["Ann Avery"],
    payDates: [],
    billed: 2600,
    paidOn: 2400,
    owed: 160,
    types: [],
    hold: null,
    setLines: [],
    payDayChange: null,
    mark: null,
    ...fields,
  };
}

function statementItem(fields: Partial<StatementItem> = {}): StatementItem {
  const figures = { pay: 1000, earnings: 1200, reimbursements: 0, deductions: 200 };
  return {
    kind: "statement",
    key: "S1",
    fingerprint: "g1",
    statementId: "s1",
    driver: "Bo Banks",
    periodId: "p1",
    startsOn: "2026-03-01",
    endsOn: "2026-03-14",
    payDate: "2026-03-20",
    late: false,
    copiedAt: null,
    was: figures,
    now: { ...figures, pay: 1050, earnings: 1250 },
    difference: 50,
    lines: [],
    mark: null,
    ...fields,
  };
}

const charge = (fields: Partial<ChargeType>): ChargeType => ({
  name: "Line Haul",
  shape: "changed",
  billed: 2600,
  paidOn: 2400,
  percent: 80,
  owed: 160,
  percents: null,
  setAmount: null,
  ...fields,
});

describe("reading the pay check", () => {
  it("drops items without a key or fingerprint and corrects the counts to the loads listed", () => {
    const read = readPayCheck({
      linked: true,
      check: {
        compared: 1,
        differing: 0,
        open: 9,
        notComparable: 2.4,
        loads: [
          { key: "a", fingerprint: "1", drivers: ["Ann", 3], payDates: ["2026-03-20", "soon"], types: [{ shape: "odd", percents: [80] }] },
          { key: "b", fingerprint: "2", mark: { checkedAt: "2026-03-21T10:00:00Z" } },
          { key: "c", fingerprint: "3", mark: { note: "no time" } },
          { key: "d" },
          { fingerprint: "5" },
        ],
        statements: [{ key: "s", fingerprint: "9", lines: [{ change: "odd" }] }, { key: "t" }],
      },
    });
    const check = read.check as PayCheck;
    expect(check.loads.map((load) => load.key)).toEqual(["a", "b", "c"]);
    expect(check.loads[0]).toMatchObject({ drivers: ["Ann"], payDates: ["2026-03-20"] });
    expect(check.loads[0].types[0]).toMatchObject({ shape: "changed", percents: null });
    expect(check.loads[1].mark).toMatchObject({ checkedAt: "2026-03-21T10:00:00Z", note: null, checkedByName: null });
    // A mark without its time is no mark.
    expect(check.loads[2].mark).toBeNull();
    expect(check.statements.map((item) => item.key)).toEqual(["s"]);
    expect(check.statements[0].lines[0].change).toBe("changed");
    // differing ≥ 3 loads, compared ≥ differing, open between the 2 unmarked loads and differing.
    expect(check).toMatchObject({ differing: 3, compared: 3, open: 3, notComparable: 2 });
  });

  it.each([
    { answer: { linked: true, check: { open: 0, loads: [{ key: "a", fingerprint: "1" }] } }, open: 1 },
    { answer: { linked: true, check: { open: 5, differing: 4 } }, open: 4 },
    { answer: { linked: true, check: null }, open: null },
    { answer: "nothing", open: null },
  ])("open count of $answer is $open", ({ answer, open }) => {
    expect(readPayCheck(answer).check?.open ?? null).toBe(open);
  });
});

describe("marks made on this screen", () => {
  const check: PayCheck = {
    compared: 4,
    notComparable: 0,
    differing: 2,
    open: 1,
    loads: [loadItem({ key: "a" }), loadItem({ key: "b", mark: MARK })],
    statements: [statementItem({ key: "s" })],
  };

  it.each([
    { name: "a mark on the open load closes it", marks: [["a", "f1", MARK]], open: 0, marked: ["a", "b"] },
    { name: "reopening the marked load opens it", marks: [["b", "f1", null]], open: 2, marked: [] },
    { name: "a mark made on another fingerprint does not count", marks: [["a", "old", MARK]], open: 1, marked: ["b"] },
  ] as const)("$name", ({ marks, open, marked }) => {
    const local = new Map(marks.map(([key, fingerprint, mark]) => [key, { fingerprint, mark }]));
    const applied = applyMarks(check, local);
    expect(applied.open).toBe(open);
    expect(applied.loads.filter((load) => load.mark).map((load) => load.key)).toEqual(marked);
  });

  it("keeps items marked on this screen in the open list", () => {
    const items = [loadItem({ key: "a", mark: MARK }), loadItem({ key: "b", mark: MARK }), loadItem({ key: "c" })];
    const { shown, checked } = splitItems(items, new Set(["a"]));
    expect(shown.map((item) => item.key)).toEqual(["a", "c"]);
    expect(checked.map((item) => item.key)).toEqual(["b"]);
  });

  it.each([
    { note: "  paid in April  ", body: { fingerprint: "f1", note: "paid in April" } },
    { note: "   ", body: { fingerprint: "f1", note: null } },
  ])("the body of note '$note'", ({ note, body }) => {
    expect(markBody(loadItem(), note)).toEqual(body);
  });

  it("records the note, now and no name when the answer is not a mark", () => {
    const now = new Date("2026-03-21T18:00:00Z");
    expect(markFromAnswer(undefined, "ok", now)).toEqual({ note: "ok", checkedAt: "2026-03-21T18:00:00.000Z", checkedByName: null });
    expect(markFromAnswer({ checkedAt: "2026-03-21T17:00:00Z", checkedByName: "Olive" }, "ok", now).checkedByName).toBe("Olive");
  });

  it.each([
    { mark: MARK, line: "Checked by Olive · Mar 21, 2026, 10:00 AM MST" },
    { mark: { ...MARK, checkedByName: null }, line: "Checked · Mar 21, 2026, 10:00 AM MST" },
  ])("$line", ({ mark, line }) => {
    expect(markLine(mark, "America/Phoenix")).toBe(line);
  });
});

describe("the status lines", () => {
  const counts = (fields: Partial<PayCheck>): PayCheck => ({ compared: 0, notComparable: 0, differing: 0, open: 0, loads: [], statements: [], ...fields });
  it.each([
    { check: counts({}), status: "No load can be compared yet" },
    { check: counts({ compared: 1 }), status: "1 load compared · every load is paid on what it is billed" },
    { check: counts({ compared: 12, differing: 2 }), status: "12 loads compared · all checked" },
    { check: counts({ compared: 12, differing: 2, open: 2 }), status: "12 loads compared · 2 to check" },
  ])("$status", ({ check, status }) => {
    expect(checkStatus(check)).toBe(status);
  });

  it.each([
    { count: 0, line: null },
    { count: 1, line: "1 more load can’t be compared yet: part of its pay isn’t in this read." },
    { count: 3, line: "3 more loads can’t be compared yet: part of their pay isn’t in this read." },
  ])("$count not comparable", ({ count, line }) => {
    expect(notComparableLine(count)).toBe(line);
  });

  it("counts the unmarked loads", () => {
    expect(loadsLine([loadItem(), loadItem({ mark: MARK })])).toBe("1 to check");
    expect(loadsLine([loadItem({ mark: MARK })])).toBe("all checked");
  });
});

describe("a load item", () => {
  const today = "2026-03-15";
  it.each([
    { fields: {}, title: "Load 1042 · Ann Avery" },
    { fields: { number: null, drivers: [] }, title: "Load (no number) · Unnamed" },
    { fields: { payDates: ["2026-03-06"] }, title: "Load 1042 · Ann Avery · paid Mar 6, 2026" },
    {
      fields: { drivers: ["Ann Avery", "Bo Banks"], payDates: ["2026-03-20", "2026-03-06"] },
      title: "Load 1042 · Ann Avery, Bo Banks · pay date Mar 20, 2026 · paid Mar 6, 2026",
    },
    { fields: { payDates: ["2026-03-20", "2026-04-03"] }, title: "Load 1042 · Ann Avery · pay date Mar 20, 2026 and Apr 3, 2026" },
    // Today is not later than today.
    { fields: { payDates: ["2026-03-15"] }, title: "Load 1042 · Ann Avery · paid Mar 15, 2026" },
  ])("$title", ({ fields, title }) => {
    expect(loadTitle(loadItem(fields), today)).toBe(title);
  });

  it.each([
    { type: charge({}), line: "Line Haul: paid on $2,400.00, billed $2,600.00 · 80% · +$160.00" },
    { type: charge({ owed: -20 }), line: "Line Haul: paid on $2,400.00, billed $2,600.00 · 80% · −$20.00" },
    { type: charge({ owed: 0.001 }), line: "Line Haul: paid on $2,400.00, billed $2,600.00 · 80% · $0.00" },
    { type: charge({ percents: [80, 75.125] }), line: "Line Haul: paid on $2,400.00, billed $2,600.00 · 80% and 75.13% · +$160.00" },
    { type: charge({ percent: null, percents: [80, 75] }), line: "Line Haul: paid on $2,400.00, billed $2,600.00 · 80% and 75%" },
    { type: charge({ owed: null }), line: "Line Haul: paid on $2,400.00, billed $2,600.00 · percent not known" },
    { type: charge({ name: " ", shape: "notOnStatement", billed: 75 }), line: "Charge: not on the statement, billed $75.00 · 80% · +$160.00" },
    { type: charge({ shape: "noLongerBilled", paidOn: 50, percent: null }), line: "Line Haul: paid on $50.00, no longer billed · percent not known" },
    { type: charge({ shape: "setAmount", paidOn: 100, setAmount: 50 }), line: "Line Haul: paid on $100.00 and a set $50.00, billed $2,600.00" },
    { type: charge({ shape: "setAmount", paidOn: 0, setAmount: 50 }), line: "Line Haul: paid a set $50.00, billed $2,600.00" },
  ])("$line", ({ type, line }) => {
    expect(chargeLine(type)).toEqual({ text: line, note: null });
  });

  it.each([
    { type: charge({ name: "Lumper fee", owed: 40 }), note: "If the company paid the lumper itself, nothing is owed." },
    { type: charge({ name: "LUMPER", owed: 40 }), note: "If the company paid the lumper itself, nothing is owed." },
    { type: charge({ name: "Lumper", owed: 0 }), note: null },
    { type: charge({ name: "Detention", owed: 40 }), note: null },
  ])("lumper note for $type.name owing $type.owed", ({ type, note }) => {
    expect(chargeLine(type).note).toBe(note);
  });

  it.each([
    { lines: [], text: null },
    { lines: [{ name: "Bonus", amount: 50 }], text: "Set amount on this load: Bonus $50.00." },
    { lines: [{ name: "", amount: 50 }, { name: "Tarp", amount: null }], text: "Set amounts on this load: Pay item $50.00, Tarp no amount." },
  ])("set lines $text", ({ lines, text }) => {
    expect(setLinesText(loadItem({ setLines: lines }))).toBe(text);
  });

  const two = ["Ann Avery", "Bo Banks"];
  it.each([
    { fields: { hold: "setAmounts" as const }, verdict: "A set amount is on this load, so weigh it before adding anything for the driver" },
    { fields: { hold: "mixedPercents" as const, drivers: two }, verdict: "This load’s lines carry different percents, so weigh them before adding anything for the drivers" },
    { fields: { owed: null, drivers: two }, verdict: "The amount for the drivers can’t be worked out without the Line Haul percent" },
    { fields: { drivers: two }, verdict: "About $160.00 more for the drivers" },
    { fields: { owed: -12.5 }, verdict: "About $12.50 less for the driver" },
    { fields: { owed: 0 }, verdict: "These differences cancel out for the driver" },
  ])("$verdict", ({ fields, verdict }) => {
    expect(loadVerdict(loadItem(fields))).toBe(verdict);
  });

  const lead = "Its statement changed on or after pay day. If that change went out with the pay,";
  it.each([
    { change: null, text: null },
    { change: { owed: null }, text: `${lead} part of this may already be paid.` },
    { change: { owed: 0 }, text: `${lead} nothing more is owed.` },
    { change: { owed: 160 }, text: `${lead} it comes to about $160.00 more for the drivers.` },
    { change: { owed: -5 }, text: `${lead} it comes to about $5.00 less for the drivers.` },
  ])("pay day change $change", ({ change, text }) => {
    expect(payDayChangeText(loadItem({ payDayChange: change, drivers: two }))).toBe(text);
  });
});

describe("a statement item", () => {
  it.each([
    { fields: {}, title: "Bo Banks · Mar 1 – Mar 14, 2026 · paid Mar 20, 2026" },
    { fields: { driver: "", startsOn: null, endsOn: null, payDate: null, periodId: "p4" }, title: "Unnamed · Period p4" },
  ])("$title", ({ fields, title }) => {
    expect(statementTitle(statementItem(fields))).toBe(title);
  });

  it("sums what it was and is", () => {
    expect(statementSums(statementItem({ difference: -50 }))).toBe("Was $1,000.00 · now $1,050.00 · −$50.00");
  });

  const snapshot = (amount: number | null) => ({ payType: null, unit: null, rate: null, quantity: null, splitRatio: null, amount });
  const line = (fields: object) => ({ change: "changed" as const, id: null, orderNumber: null, description: "Line Haul - 80%", was: null, now: null, ...fields });
  it.each([
    { line: line({ change: "added", now: snapshot(100), orderNumber: "1042" }), text: "Added: Line Haul on load 1042, $100.00" },
    { line: line({ change: "removed", was: snapshot(null), description: "" }), text: "Removed: Pay item, no amount" },
    { line: line({ was: snapshot(100), now: snapshot(100.001) }), text: "Changed: Line Haul, still $100.00 (its rate, percent or split changed)" },
    { line: line({}), text: "Changed: Line Haul, still no amount (its rate, percent or split changed)" },
    { line: line({ was: snapshot(100), now: snapshot(120) }), text: "Changed: Line Haul, $100.00 to $120.00" },
    { line: line({ was: snapshot(100), now: null }), text: "Changed: Line Haul, $100.00 to no amount" },
  ])("$text", ({ line: changed, text }) => {
    expect(changedLineText(changed)).toBe(text);
  });

  it.each([
    { fields: {}, text: "No line changed. Quarro’s totals did: Earnings $1,200.00 to $1,250.00." },
    {
      fields: { now: { pay: 900, earnings: 1250, reimbursements: 0, deductions: 350 } },
      text: "No line changed. Quarro’s totals did: Earnings $1,200.00 to $1,250.00, Deductions $200.00 to $350.00.",
    },
    { fields: { now: { pay: 1001, earnings: 1200, reimbursements: 0, deductions: 200 } }, text: "No line changed. Quarro’s total pay did." },
  ])("$text", ({ fields, text }) => {
    expect(totalsChangedText(statementItem(fields))).toBe(text);
  });
});
