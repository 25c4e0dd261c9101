import { describe, expect, it } from "vitest";
import {
  BANK_ROWS,
  PROFIT_ROWS,
  afterDispatcher,
  axisLabel,
  cellText,
  changeCell,
  exportFileName,
  needCategoryNotice,
  noBankNote,
  nothingCounted,
  rangeLabel,
  readCashFlow,
  readLines,
  statementGroups,
  statementScale,
  waterfall,
  whereTheMoneyWent,
  yearCoverageNote,
  type StatementLine,
} from "@/financials/statement-model";
import { formatMoney } from "@/financials/financial-formats";

const M = "\u2212";
const row = (key: string, rows = PROFIT_ROWS) => rows.find((one) => one.kind === "line" && one.key === key) as StatementLine;

describe("the cash-flow reader", () => {
  it("defaults every field, keeps whole years in order and makes the pay period 14 days", () => {
    const answer = readCashFlow({
      linked: true,
      view: "weird",
      bank: { lines: 3.4, from: "2025-02-30", to: "2025-03-31", needCategory: { count: "2" } },
      settings: { dispatcherPercent: 10, payEveryDays: 7, payDateAnchor: "2025-03-07", anchorSource: "bank", countFrom: "2025-13" },
      years: [
        { year: 2025, months: [{ month: "2025-01", hasBankLines: false, lines: { revenue: 5 } }, { month: "2025-02", hasBankLines: "no" }], change: { revenue: "x", fuel: 0.1 } },
        { year: 2024.5 },
        { year: "2023" },
        { year: 2024 },
      ],
    });
    expect(answer.view).toBe("profit");
    expect(answer.bank).toEqual({ lines: 3, from: null, to: "2025-03-31", needCategory: { count: 0, inflow: 0, outflow: 0 } });
    expect(answer.settings).toMatchObject({ payEveryDays: 14, payDateAnchor: "2025-03-07", anchorSource: null, countFrom: null });
    expect(answer.years.map((year) => year.year)).toEqual([2024, 2025]);
    const year = answer.years[1];
    expect(year.months.map((month) => month.hasBankLines)).toEqual([false, true]);
    expect(year.months[0].lines.revenue).toBe(5);
    expect(year.months[0].lines.quarroNet).toBeNull();
    expect(year.months[0].lines.settlements).toBe(0);
    expect(year.change?.revenue).toBeNull();
    expect(year.change?.fuel).toBe(0.1);
    expect(answer.years[0].change).toBeNull();
  });
});

describe("the statement table", () => {
  it("groups the rows under their sections, the lines before the first without a heading", () => {
    const groups = statementGroups(PROFIT_ROWS);
    expect(groups.map((group) => [group.heading, group.lines.length])).toEqual([
      [null, 1],
      ["Cost of Goods Sold (COGS)", 12],
      ["Operating Expenses (OpEx)", 7],
      ["CapEx Tracker", 7],
    ]);
    expect(statementGroups(BANK_ROWS).map((group) => group.heading)).toEqual([
      "Revenue",
      "Cost of Goods Sold (COGS)",
      "Operating Expenses (OpEx)",
      "CapEx Tracker",
      "Capital & Equity Adjustments",
    ]);
    expect(statementGroups([{ kind: "section", label: "Empty" }, { kind: "section", label: "Full" }, ...PROFIT_ROWS.slice(0, 1)]).map((group) => group.heading)).toEqual(["Full"]);
  });

  it.each([
    { key: "revenue", value: 1234.5, text: "$1,234.50" },
    { key: "quarroNet", value: -20, text: `${M}$20.00` },
    { key: "quarroNet", value: null, text: "—" },
    { key: "grossMargin", value: 0.125, text: "12.50%" },
    { key: "grossMargin", value: -0.00001, text: "0.00%" },
    { key: "grossMargin", value: -0.3333, text: `${M}33.33%` },
    { key: "grossMargin", value: null, text: "—" },
    { key: "payDays", value: 1234.6, text: "1,235" },
  ])("$key of $value reads $text", ({ key, value, text }) => {
    expect(cellText(row(key), value)).toBe(text);
  });

  it.each([
    { key: "revenue", value: 0.00004, text: "0.00%", tone: "neutral", spoken: "unchanged" },
    { key: "grossMargin", value: -0.0125, text: `${M}1.25 pts`, tone: "worse", spoken: "down 1.25 percentage points" },
    { key: "settlements", value: -0.1, text: `${M}10.00%`, tone: "better", spoken: "down 10.00%" },
    { key: "revenue", value: 0.25, text: "+25.00%", tone: "better", spoken: "up 25.00%" },
    { key: "totalCapex", value: 0.25, text: "+25.00%", tone: "neutral", spoken: "up 25.00%" },
    { key: "revenue", value: null, text: "—", tone: "neutral", spoken: "no change to compare" },
  ])("a change of $value on $key reads $text, $tone", ({ key, value, text, tone, spoken }) => {
    expect(changeCell(row(key), value)).toEqual({ text, tone, spoken });
  });
});

describe("the chart scale", () => {
  it.each([
    { values: [-300, 1200], min: -500, max: 1500, ticks: [-500, 0, 500, 1000, 1500] },
    { values: [0, 0], min: 0, max: 1, ticks: [0] },
    { values: [], min: 0, max: 1, ticks: [0] },
    { values: [730], min: 0, max: 1000, ticks: [0, 500, 1000] },
    { values: [-180, -20], min: -200, max: 0, ticks: [-200, -100, 0] },
    { values: [-0.3, 0.2], min: -0.3, max: 0.2, ticks: [-0.3, -0.2, -0.1, 0, 0.1, 0.2] },
  ])("over $values runs $min to $max", ({ values, min, max, ticks }) => {
    expect(statementScale(values)).toEqual({ min, max, ticks });
  });

  it.each([
    [1_500_000, "$1.5M"],
    [250_000, "$250k"],
    [1_250, "$1.25k"],
    [1_234_567, "$1.23M"],
    [40, "$40"],
    [-500, `${M}$500`],
    [0, "$0"],
  ])("labels %s as %s", (value, label) => {
    expect(axisLabel(value)).toBe(label);
  });
});

describe("the Profit tab's figures", () => {
  const lines = readLines({
    revenue: 10_000,
    settlements: 6_000,
    fuel: 1_500,
    dispatcherShare: 500,
    agentSettlements: 200,
    payDays: 1,
    fleetSupportFuel: 100,
    fleetRepairs: 50.5,
    grossProfit: 1_649.5,
    insurance: 300,
    yardRent: 100,
    softwareAdmin: 49.5,
    netOperatingIncome: 1_200,
    totalCapex: 1_000,
    freeCashFlow: 180,
  });

  it.each([
    { fields: { revenue: 10_000, quarroNet: 2_500, dispatcherShare: 500, agentSettlements: 200 }, amount: 1_800, margin: 0.18 },
    { fields: { revenue: 3, settlements: 1, fuel: 0.005, dispatcherShare: 0.3333 }, amount: 1.67, margin: 0.5567 },
    { fields: { revenue: 0, quarroNet: -5 }, amount: -5, margin: null },
  ])("after the dispatcher of $fields is $amount", ({ fields, amount, margin }) => {
    expect(afterDispatcher(readLines(fields))).toEqual({ amount, margin });
  });

  it("walks from revenue to free cash flow, taking the service's subtotals when it has them", () => {
    const steps = waterfall(lines, "5%");
    expect(steps.map((step) => [step.label, step.kind, step.amount, step.to])).toEqual([
      ["Revenue", "start", 10_000, 10_000],
      ["Driver settlements", "down", -6_000, 4_000],
      ["Fuel", "down", -1_500, 2_500],
      ["After drivers and fuel (Quarro’s net)", "subtotal", 2_500, 2_500],
      ["Dispatcher’s share (5%)", "down", -500, 2_000],
      ["Agent settlements (1 pay day)", "down", -200, 1_800],
      ["Fleet fuel and repairs", "down", -150.5, 1_649.5],
      ["Gross profit", "subtotal", 1_649.5, 1_649.5],
      ["Insurance", "down", -300, 1_349.5],
      ["Yard rent", "down", -100, 1_249.5],
      ["Software", "down", -49.5, 1_200],
      ["Net operating income", "subtotal", 1_200, 1_200],
      ["CapEx", "down", -1_000, 200],
      ["Free cash flow", "subtotal", 180, 180],
    ]);
    expect(steps[11].margin).toBe("12.00% of revenue");
  });

  it("counts a cost that came back as money in", () => {
    const steps = waterfall(readLines({ revenue: 100, fuel: -20, payDays: 2 }), "0%");
    expect(steps[2]).toMatchObject({ label: "Fuel", kind: "up", amount: 20, from: 100, to: 120 });
    expect(steps[5].label).toBe("Agent settlements (2 pay days)");
  });

  it.each([
    { months: [true, true], note: null },
    { months: [false, false], note: "No bank statement yet for 2025: fleet fuel, repairs, insurance, rent, software and CapEx show $0." },
    { months: [false, true, false], note: "No bank statement yet for Jan, Mar: fleet fuel, repairs, insurance, rent, software and CapEx show $0 there." },
  ])("months with bank lines $months note $note", ({ months, note }) => {
    const year = { year: 2025, change: null, totals: readLines({}), months: months.map((has, at) => ({ month: `2025-0${at + 1}`, hasBankLines: has, lines: readLines({}) })) };
    expect(noBankNote(year)).toBe(note);
  });

  it.each([
    { months: ["2025-01", "2025-02", "2025-03"], label: "Jan – Mar 2025" },
    { months: ["2025-03"], label: "Mar 2025" },
    { months: [], label: "2025" },
  ])("the range of $months is $label", ({ months, label }) => {
    expect(rangeLabel({ year: 2025, change: null, totals: readLines({}), months: months.map((month) => ({ month, hasBankLines: true, lines: readLines({}) })) })).toBe(label);
  });

  it.each([
    ["profit", "2025-03-05", "druvo-profit-2025-03-05.xlsx"],
    ["bank", "2025-12-31", "druvo-bank-2025-12-31.xlsx"],
  ] as const)("names the %s spreadsheet of %s %s", (view, today, name) => {
    expect(exportFileName(view, today)).toBe(name);
  });
});

describe("the bank dashboard's figures", () => {
  it.each([
    { need: { count: 1, inflow: 5, outflow: 0 }, text: "1 bank line needs a category — $5.00 in. It is counted nowhere until it has one." },
    { need: { count: 3, inflow: 5, outflow: 2.5 }, text: "3 bank lines need a category — $5.00 in, $2.50 out. They are counted nowhere until they have one." },
    { need: { count: 2, inflow: 0, outflow: 0 }, text: "2 bank lines need a category. They are counted nowhere until they have one." },
  ])("says $text", ({ need, text }) => {
    expect(needCategoryNotice(need, formatMoney)).toBe(text);
  });

  it.each([
    { year: 2025, from: "2025-03-05", to: "2025-11-20", note: "Mar 5 – Nov 20" },
    { year: 2025, from: "2024-03-05", to: "2025-11-20", note: "to Nov 20" },
    { year: 2024, from: "2024-03-05", to: "2025-11-20", note: "from Mar 5" },
    { year: 2024, from: "2024-01-01", to: "2024-12-31", note: null },
    { year: 2023, from: "2022-06-01", to: "2025-01-01", note: null },
  ])("year $year of a record from $from to $to notes $note", ({ year, from, to, note }) => {
    expect(yearCoverageNote(year, from, to)).toBe(note);
  });

  it("counts nothing while every category line of every year is 0", () => {
    const year = (totals: Record<string, number>) => ({ year: 2025, months: [], change: null, totals: readLines(totals) });
    expect(nothingCounted([year({ totalCogs: 5, grossProfit: -5 })])).toBe(true);
    expect(nothingCounted([year({}), year({ loans: 1 })])).toBe(false);
  });

  it("lists where the money went, the most first, without zeros", () => {
    const went = whereTheMoneyWent(readLines({ settlements: 600, insurance: 300.004, yardRent: 0, ownerDraws: 150, trailers: -50, revenue: 9_999 }), (key) => key);
    expect(went.map((line) => [line.key, line.amount, line.share, line.width])).toEqual([
      ["settlements", 600, 600 / 1050, 100],
      ["insurance", 300, 300 / 1050, 50],
      ["ownerDraws", 150, 150 / 1050, 25],
      ["trailers", -50, null, 2],
    ]);
  });
});
