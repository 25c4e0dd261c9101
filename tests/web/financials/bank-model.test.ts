import { describe, expect, it } from "vitest";
import {
  CATEGORY_GROUPS,
  addedText,
  adjustSums,
  checkLineForm,
  commitBody,
  coverageLine,
  dateRange,
  hasGroupHeading,
  importLine,
  lineMark,
  linePatch,
  linesToAdd,
  matchesFilter,
  monthOptions,
  needCategoryLine,
  newClientKey,
  nothingNewText,
  problemsHeading,
  readBankLine,
  readBankLinePage,
  readImportPreview,
  readImportRecords,
  readLineAmount,
  readWaiting,
  shortText,
  signedAmount,
  sourceSummary,
  sumsOf,
  tooLargeText,
  toLookAt,
  transactionsPath,
  uncategorisedText,
  waitingText,
  yearOptions,
  type BankLine,
  type PreviewLine,
} from "@/financials/bank-model";
import { readCoverage } from "@/financials/statement-model";

const M = "\u2212";

const bankLine = (fields: Record<string, unknown>): BankLine => readBankLine({ id: "l1", date: "2025-03-05", description: "Pilot fuel", amount: -50, ...fields })!;

const previewLine = (fields: Partial<PreviewLine>): PreviewLine => ({
  key: "k",
  date: "2025-03-05",
  description: "Line",
  payee: null,
  reference: null,
  amount: -10,
  category: null,
  categorySource: null,
  basis: null,
  filedAs: null,
  maybeIn: false,
  ai: null,
  ...fields,
});

describe("the categories", () => {
  it("lists the groups in order, the not-counted one without a heading", () => {
    expect(CATEGORY_GROUPS.map((group) => [group.label, hasGroupHeading(group)])).toEqual([
      ["Revenue", true],
      ["Cost of Goods Sold (COGS)", true],
      ["Operating Expenses (OpEx)", true],
      ["CapEx Tracker", true],
      ["Capital & Equity Adjustments", true],
      ["Not counted", false],
    ]);
  });
});

describe("the bank line reader", () => {
  it.each([
    { fields: { categorizedBy: "ai", category: "insurance" }, by: "ai" },
    { fields: { categorizedBy: "ai", category: null }, by: null },
    { fields: { categorizedBy: "person", category: "nonsense" }, by: "person", category: null },
    { fields: { categorizedBy: "robot", category: "loans" }, by: null, category: "loans" },
  ])("files $fields as $by", ({ fields, by, category }) => {
    const line = bankLine(fields);
    expect(line.categorizedBy).toBe(by);
    if (category !== undefined) expect(line.category).toBe(category);
  });

  it("drops entries without an id and takes the creation time for a missing change time", () => {
    const page = readBankLinePage({ items: [{ id: 5, createdAt: "2025-03-05T00:00:00Z", source: "manual" }, { description: "no id" }], nextCursor: 12, total: -3, inflow: "x" });
    expect(page.items.map((line) => [line.id, line.updatedAt, line.source])).toEqual([["5", "2025-03-05T00:00:00Z", "manual"]]);
    expect(page).toMatchObject({ nextCursor: "12", total: 0, inflow: 0, outflow: 0 });
  });
});

describe("the texts used everywhere", () => {
  it.each([
    [12.5, "+$12.50"],
    [-1234.5, `${M}$1,234.50`],
    [0.004, "$0.00"],
    [-0.004, "$0.00"],
  ])("%s is written %s", (amount, text) => {
    expect(signedAmount(amount)).toBe(text);
  });

  it.each([
    [{ description: "Pilot fuel", date: "2025-03-05", amount: -50 }, "Pilot fuel, Mar 5, 2025, $50.00 out"],
    [{ description: "", date: null, amount: 12 }, "No description, $12.00 in"],
    [{ description: "Zero", date: null, amount: 0 }, "Zero, $0.00"],
  ])("the short text of %j is %s", (line, text) => {
    expect(shortText(line)).toBe(text);
  });

  it.each([
    ["2025-03-05", "2026-04-01", "Mar 5, 2025 – Apr 1, 2026"],
    ["2025-03-05", "2025-03-05", "Mar 5, 2025"],
    [null, "2025-03-05", "Mar 5, 2025"],
    [null, null, ""],
  ])("the range %s to %s is %s", (from, to, text) => {
    expect(dateRange(from, to)).toBe(text);
  });

  it.each([
    [{ lines: 0 }, "No bank lines on file yet. Upload a statement to start."],
    [{ lines: 1, from: "2025-03-05", to: "2025-03-05" }, "1 line on file · Mar 5, 2025"],
    [{ lines: 1204, from: "2024-01-02", to: "2025-03-05" }, "1,204 lines on file · Jan 2, 2024 – Mar 5, 2025"],
  ])("the coverage %j reads %s", (coverage, text) => {
    expect(coverageLine(readCoverage(coverage))).toBe(text);
  });

  it.each([
    [{ count: 0 }, "Every line has a category."],
    [{ count: 1, inflow: 5, outflow: 0 }, "1 line needs a category — $5.00 in, $0.00 out, not counted anywhere yet."],
    [{ count: 2, inflow: 5, outflow: 7.5 }, "2 lines need a category — $5.00 in, $7.50 out, not counted anywhere yet."],
  ])("lines needing a category %j read %s", (need, text) => {
    expect(needCategoryLine({ count: 0, inflow: 0, outflow: 0, ...need })).toBe(text);
  });
});

describe("the transactions filter", () => {
  const coverage = readCoverage({ lines: 9, from: "2023-11-20", to: "2025-03-05" });

  it.each([
    [{ year: null, month: null, category: null, q: "  " }, "/financials/bank/transactions?limit=100"],
    [{ year: 2025, month: null, category: "none", q: " fuel " }, "/financials/bank/transactions?year=2025&category=none&q=fuel&limit=100"],
    [{ year: 2025, month: "2025-02", category: null, q: "" }, "/financials/bank/transactions?month=2025-02&limit=100"],
  ])("reads %j at %s", (filter, path) => {
    expect(transactionsPath(filter)).toBe(path);
  });

  it("reads the next page with the cursor", () => {
    expect(transactionsPath({ year: null, month: null, category: null, q: "" }, "c/2")).toBe("/financials/bank/transactions?cursor=c%2F2&limit=100");
  });

  it("offers the years and months the record reaches, and the chosen ones", () => {
    expect(yearOptions(coverage, null)).toEqual([2025, 2024, 2023]);
    expect(yearOptions(coverage, 2020)).toEqual([2025, 2024, 2023, 2020]);
    expect(yearOptions(readCoverage({}), null)).toEqual([]);
    expect(monthOptions(2023, coverage, null)).toEqual(["2023-11", "2023-12"]);
    expect(monthOptions(2025, coverage, "2025-07")).toEqual(["2025-01", "2025-02", "2025-03", "2025-07"]);
  });

  it.each([
    { filter: { category: "none" }, line: { category: null }, matches: true },
    { filter: { category: "none" }, line: { category: "insurance" }, matches: false },
    { filter: { category: "insurance" }, line: { category: "insurance" }, matches: true },
    { filter: { year: 2025 }, line: {}, matches: true },
    { filter: { year: 2024 }, line: {}, matches: false },
    { filter: { year: 2025, month: "2025-04" }, line: {}, matches: false },
    { filter: { q: "PILOT" }, line: {}, matches: true },
    { filter: { q: "flying j" }, line: { notes: "Flying J, Tucson" }, matches: true },
  ])("a line $line under $filter matches: $matches", ({ filter, line, matches }) => {
    expect(matchesFilter(bankLine(line), { year: null, month: null, category: null, q: "", ...filter })).toBe(matches);
  });

  it("moves a filed line out of the needs-a-category sums at once, in cents", () => {
    const filter = { year: null, month: null, category: "none", q: "" };
    const before = bankLine({ category: null, amount: -0.1 });
    const sums = sumsOf({ total: 3, inflow: 10, outflow: 0.3 });
    expect(adjustSums(sums, before, { ...before, category: "insurance" }, filter)).toEqual({ total: 2, inCents: 1000, outCents: 20 });
    expect(adjustSums(sums, before, { ...before, notes: "x" }, filter)).toEqual(sums);
  });
});

describe("the line form", () => {
  it.each([
    ["12", 12],
    ["1,234.5", 1234.5],
    [".5", 0.5],
    ["$ 12", 12],
    ["$1,234,567.89", 1234567.89],
    ["1234,56", null],
    ["-12", null],
    ["12.345", null],
    ["$", null],
    ["99999999999999999", null],
  ])("reads the amount %j as %s", (text, amount) => {
    expect(readLineAmount(text)).toBe(amount);
  });

  const form = { date: "2025-03-05", amount: "50", direction: "out" as const, description: "Pilot fuel", category: "", reference: "", notes: "" };

  it("sends money out as a negative amount, with the check number and notes only when given", () => {
    expect(checkLineForm(form).body).toEqual({ date: "2025-03-05", description: "Pilot fuel", amount: -50, category: null });
    expect(checkLineForm({ ...form, direction: "in", reference: " 1001 ", notes: " fleet card " }).body).toEqual({
      date: "2025-03-05",
      description: "Pilot fuel",
      amount: 50,
      category: null,
      reference: "1001",
      notes: "fleet card",
    });
  });

  it.each([
    { change: { date: "" }, errors: { date: "Enter the date the money moved." }, first: "date" },
    { change: { date: "2025-02-30" }, errors: { date: "Enter a real date." }, first: "date" },
    { change: { amount: "" }, errors: { amount: "Enter the amount." }, first: "amount" },
    { change: { amount: "-5" }, errors: { amount: "Enter dollars and cents, like 1,234.56 — no sign; choose in or out below." }, first: "amount" },
    { change: { amount: "0.00" }, errors: { amount: "The amount can’t be $0.00." }, first: "amount" },
    { change: { direction: "" as const }, errors: { direction: "Choose money in or money out." }, first: "direction" },
    {
      change: { description: " ", direction: "" as const },
      errors: { description: "Say what the line is: the statement’s words, or what it was for.", direction: "Choose money in or money out." },
      first: "direction",
    },
  ])("refuses $change", ({ change, errors, first }) => {
    const checked = checkLineForm({ ...form, ...change });
    expect(checked).toEqual({ errors, first, body: null });
  });

  it("patches only what changed, the amount compared in cents", () => {
    const line = bankLine({ amount: -50, reference: "1001", notes: "old" });
    const same = checkLineForm({ ...form, amount: "50.00", reference: "1001", notes: "old" }).body!;
    expect(linePatch(line, same)).toEqual({});
    const changed = checkLineForm({ ...form, amount: "50.01", reference: "", notes: "old", category: "fleetSupportFuel" }).body!;
    expect(linePatch(line, changed)).toEqual({ amount: -50.01, reference: null, category: "fleetSupportFuel" });
  });
});

describe("the upload", () => {
  it.each([
    [5_242_881, "This file is 5.1 MB; a statement can be up to 5 MB. Download a shorter period and upload that."],
    [5_242_880, null],
    [10_485_760, "This file is 10.0 MB; a statement can be up to 5 MB. Download a shorter period and upload that."],
  ])("a file of %s bytes: %s", (bytes, text) => {
    expect(tooLargeText(bytes)).toBe(text);
  });

  it("makes a client key of 32 lower-case hex characters", () => {
    expect(newClientKey((bytes) => bytes.fill(0xab))).toBe("ab".repeat(16));
    expect(newClientKey()).toMatch(/^[0-9a-f]{32}$/);
  });

  it("reads a preview directly or under `upload`, and a waiting answer", () => {
    const preview = { id: 7, fileName: "march.csv", format: "excel", rows: 12, from: "2025-03-01", to: "2025-03-31", newLines: 1, lines: [{ key: "a", ai: { confidence: "sure", reason: " too   many\nspaces " } }, { description: "no key" }] };
    const read = readImportPreview({ upload: preview })!;
    expect(read).toMatchObject({ id: "7", format: "columns", rows: 12 });
    expect(read.lines.map((line) => [line.key, line.ai])).toEqual([["a", { category: null, confidence: "low", reason: "too many spaces", model: null }]]);
    expect(readImportPreview({ fileName: "no id" })).toBeNull();
    expect(readWaiting({ upload: null })).toBeNull();
    expect(waitingText(read)).toBe("march.csv was read and is waiting. A bank statement · Mar 1, 2025 – Mar 31, 2025 · 12 lines read. 1 new line, nothing added yet.");
  });

  it.each([
    [1, "1 row did not read and is left out"],
    [3, "3 rows did not read and are left out"],
  ])("%s problems: %s", (count, text) => {
    expect(problemsHeading(count)).toBe(text);
  });
});

describe("the preview", () => {
  const lines = [
    previewLine({ key: "file", category: "insurance", categorySource: "file" }),
    previewLine({ key: "history", category: "yardRent", categorySource: "suggested", basis: 4 }),
    previewLine({ key: "ai", category: "loans", categorySource: "ai", ai: { category: "loans", confidence: "high", reason: "Bank loan", model: null } }),
    previewLine({ key: "guess", ai: { category: "settlements", confidence: "low", reason: "Looks like pay", model: null } }),
    previewLine({ key: "unsure", ai: { category: null, confidence: "low", reason: "No idea", model: null } }),
    previewLine({ key: "maybe", maybeIn: true, category: "insurance", categorySource: "file" }),
  ];

  it("puts the lines without a category, maybe in, or filed by the AI to be looked at", () => {
    expect(lines.filter(toLookAt).map((line) => line.key)).toEqual(["ai", "guess", "unsure", "maybe"]);
  });

  it.each([
    { lines, text: "1 from your sheet, 1 from your history, 1 by AI — check it, 2 left for you (the AI has a guess for 1)" },
    { lines: [previewLine({ category: "insurance", categorySource: "suggested" })], text: "1 from your history, none left for you" },
    { lines: [previewLine({})], text: "0 from your history, 1 left for you" },
    { lines: [previewLine({ maybeIn: true })], text: "" },
  ])("sums up the sources: $text", ({ lines: shown, text }) => {
    expect(sourceSummary(shown)).toBe(text);
  });

  it.each([
    { key: "file", chosen: "insurance", mark: { kind: "file" } },
    { key: "file", chosen: "yardRent", mark: null },
    { key: "history", chosen: "yardRent", mark: { kind: "history", basis: 4 } },
    { key: "ai", chosen: "loans", mark: { kind: "ai", reason: "Bank loan" } },
    { key: "guess", chosen: null, mark: { kind: "guess", category: "settlements", reason: "Looks like pay" } },
    { key: "guess", chosen: "settlements", mark: { kind: "ai", reason: "Looks like pay" } },
    { key: "unsure", chosen: null, mark: { kind: "unsure", reason: "No idea" } },
  ])("marks $key chosen as $chosen", ({ key, chosen, mark }) => {
    expect(lineMark(lines.find((line) => line.key === key)!, chosen)).toEqual(mark);
  });

  it("adds the lines that are not maybe in and the ticked ones, sending only changed categories", () => {
    expect(linesToAdd(lines, new Set()).map((line) => line.key)).not.toContain("maybe");
    expect(commitBody(lines, new Map(), new Set())).toEqual({});
    const choices = new Map<string, string | null>([
      ["guess", "settlements"],
      ["file", null],
      ["history", "yardRent"],
      ["maybe", "loans"],
    ]);
    expect(commitBody(lines, choices, new Set())).toEqual({ categories: { guess: "settlements", file: null } });
    expect(commitBody(lines, choices, new Set(["maybe"]))).toEqual({ categories: { guess: "settlements", file: null, maybe: "loans" }, include: ["maybe"] });
  });

  it.each([
    [{ alreadyIn: 0 }, "Nothing new in this file."],
    [{ alreadyIn: 1 }, "Nothing new in this file: 1 line is already in."],
    [{ alreadyIn: 12 }, "Nothing new in this file: 12 lines are already in."],
  ])("with %j says %s", (fields, text) => {
    expect(nothingNewText(readImportPreview({ id: "p", ...fields })!)).toBe(text);
  });

  it.each([
    [1, "1 line will come in with no category. It counts nowhere until filed — here, or later under Transactions."],
    [2, "2 lines will come in with no category. They count nowhere until filed — here, or later under Transactions."],
  ])("%s without a category: %s", (count, text) => {
    expect(uncategorisedText(count)).toBe(text);
  });

  it.each([
    [null, 3, 1, "The file: Added 3 lines; 1 was already in."],
    ["march.csv", 1, 2, "march.csv: Added 1 line; 2 were already in."],
  ])("added from %s: %s", (name, added, already, text) => {
    expect(addedText(name, added, already)).toBe(text);
  });
});

describe("the uploads list", () => {
  it.each([
    [{ status: "done", added: 12, format: "wellsFargo", from: "2025-03-01", to: "2025-03-31" }, "Wells Fargo CSV · Mar 1, 2025 – Mar 31, 2025 · 12 lines added"],
    [{ status: "undone", added: 1, format: "ownerLog" }, "Your Google Sheet log · 1 line added, then taken out"],
    [{ status: "odd", added: 5 }, "A bank statement · nothing added"],
  ])("%j reads %s", (fields, text) => {
    expect(importLine(readImportRecords([{ id: "i", ...fields }])[0])).toBe(text);
  });

  it("drops uploads without an id", () => {
    expect(readImportRecords({ items: [{ id: "a" }, { fileName: "x" }, null] }).map((record) => record.id)).toEqual(["a"]);
  });
});
