// The income statement as the service reckons it under /financials/cash-flow:
// its reader, the Profit and Bank rows, the cells and change cells of the
// statement table, the chart scale and series, and the steps from revenue to
// free cash flow.

import { parseCalendarDate } from "@/shell/calendar";
import { amountOf, fieldsOf, isTrue, numberOrNone, recordsOf, textOrNone, type Fields } from "./answer-fields";
import { formatSignedMoney, monthDayLabel, monthLong, monthShort, roundCents } from "./financial-formats";
import { niceCeiling, niceRound, niceTicks } from "./financials-model";
import type { ChartScale } from "./chart-geometry";

export const LINE_KEYS = [
  "revenue",
  "settlements",
  "fuel",
  "quarroNet",
  "quarroNetMargin",
  "dispatcherShare",
  "agentSettlements",
  "payDays",
  "fleetSupportFuel",
  "fleetRepairs",
  "totalCogs",
  "grossProfit",
  "grossMargin",
  "insurance",
  "yardRent",
  "softwareAdmin",
  "totalOpex",
  "opexShare",
  "netOperatingIncome",
  "operatingMargin",
  "trucksEquipment",
  "trailers",
  "majorOverhauls",
  "totalCapex",
  "operatingCashFlow",
  "freeCashFlow",
  "fcfMargin",
  "ownerEarnings",
  "ownerDeposits",
  "loans",
  "ownerDraws",
  "netOwnerCash",
] as const;
export type LineKey = (typeof LINE_KEYS)[number];

/** The lines that may be none; every other line is 0 when missing. */
const MAYBE_NONE: ReadonlySet<LineKey> = new Set(["quarroNet", "quarroNetMargin", "grossMargin", "opexShare", "operatingMargin", "fcfMargin"]);

export type StatementLines = Record<LineKey, number | null>;

export interface StatementMonth {
  month: string;
  hasBankLines: boolean;
  lines: StatementLines;
}

export interface StatementYear {
  year: number;
  months: StatementMonth[];
  totals: StatementLines;
  /** The change against the year before, one value a line; null when there is none. */
  change: Record<LineKey, number | null> | null;
}

export interface DispatcherSettings {
  dispatcherPercent: number;
  agentFee: number;
  payEveryDays: number;
  payDateAnchor: string | null;
  anchorSource: "settings" | "quarro" | null;
  countFrom: string | null;
  updatedAt: string | null;
  updatedBy: string | null;
}

export interface BankCoverage {
  lines: number;
  from: string | null;
  to: string | null;
  needCategory: { count: number; inflow: number; outflow: number };
}

export interface CashFlowAnswer {
  linked: boolean;
  view: "bank" | "profit";
  quarroUpdatedAt: string | null;
  bank: BankCoverage;
  settings: DispatcherSettings;
  years: StatementYear[];
}

export function readLines(value: unknown): StatementLines {
  const fields = fieldsOf(value);
  return Object.fromEntries(LINE_KEYS.map((key) => [key, MAYBE_NONE.has(key) ? numberOrNone(fields?.[key]) : amountOf(fields?.[key])])) as StatementLines;
}

function readChange(value: unknown): Record<LineKey, number | null> | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  return Object.fromEntries(LINE_KEYS.map((key) => [key, numberOrNone(fields[key])])) as Record<LineKey, number | null>;
}

const MONTH_SHAPE = /^\d{4}-(0[1-9]|1[0-2])$/;

/** A "YYYY-MM" with a real month, else null. */
export function realMonth(value: unknown): string | null {
  return typeof value === "string" && MONTH_SHAPE.test(value) ? value : null;
}

function realDay(value: unknown): string | null {
  return typeof value === "string" && parseCalendarDate(value) ? value : null;
}

export const PAY_EVERY_DAYS = 14;

export function readSettings(value: unknown): DispatcherSettings {
  const fields = fieldsOf(value);
  const anchor = realDay(fields?.payDateAnchor);
  const source = fields?.anchorSource;
  return {
    dispatcherPercent: amountOf(fields?.dispatcherPercent),
    agentFee: amountOf(fields?.agentFee),
    payEveryDays: PAY_EVERY_DAYS,
    payDateAnchor: anchor,
    anchorSource: anchor && (source === "settings" || source === "quarro") ? source : null,
    countFrom: realMonth(fields?.countFrom),
    updatedAt: textOrNone(fields?.updatedAt),
    updatedBy: textOrNone(fields?.updatedBy),
  };
}

export function readCoverage(value: unknown): BankCoverage {
  const fields = fieldsOf(value);
  const need = fieldsOf(fields?.needCategory);
  return {
    lines: Math.max(0, Math.round(amountOf(fields?.lines))),
    from: realDay(fields?.from),
    to: realDay(fields?.to),
    needCategory: { count: Math.max(0, Math.round(amountOf(need?.count))), inflow: amountOf(need?.inflow), outflow: amountOf(need?.outflow) },
  };
}

function readYear(fields: Fields): StatementYear | null {
  const year = fields.year;
  if (typeof year !== "number" || !Number.isInteger(year)) return null;
  return {
    year,
    months: recordsOf(fields.months).map((month) => ({
      month: typeof month.month === "string" ? month.month : "",
      hasBankLines: month.hasBankLines !== false,
      lines: readLines(month.lines),
    })),
    totals: readLines(fields.totals),
    change: readChange(fields.change),
  };
}

/** GET /financials/cash-flow?view=…, every field defaulted when missing or mistyped. */
export function readCashFlow(answer: unknown): CashFlowAnswer {
  const fields = fieldsOf(answer);
  return {
    linked: isTrue(fields?.linked),
    view: fields?.view === "bank" ? "bank" : "profit",
    quarroUpdatedAt: textOrNone(fields?.quarroUpdatedAt),
    bank: readCoverage(fields?.bank),
    settings: readSettings(fields?.settings),
    years: recordsOf(fields?.years)
      .flatMap((year) => readYear(year) ?? [])
      .sort((a, b) => a.year - b.year),
  };
}

// Statement rows

export type LineKind = "money" | "ratio" | "count";
export type Better = "up" | "down" | null;

export interface StatementLine {
  kind: "line";
  key: LineKey;
  label: string;
  type: LineKind;
  total: boolean;
  loss: boolean;
  better: Better;
  source: " · Quarro" | " · bank" | " · settings" | null;
}

export interface StatementSection {
  kind: "section";
  label: string;
}

export type StatementRow = StatementLine | StatementSection;

const section = (label: string): StatementSection => ({ kind: "section", label });

interface LineOptions {
  type?: LineKind;
  total?: boolean;
  loss?: boolean;
  better?: Better;
  source?: "Quarro" | "bank" | "settings";
}

function line(key: LineKey, label: string, options: LineOptions = {}): StatementLine {
  const { type = "money", total = false, loss = false, better = null, source } = options;
  return { kind: "line", key, label, type, total, loss, better, source: source ? (` · ${source}` as StatementLine["source"]) : null };
}

export const GROUP_LABELS = {
  revenue: "Revenue",
  cogs: "Cost of Goods Sold (COGS)",
  opex: "Operating Expenses (OpEx)",
  capex: "CapEx Tracker",
  equity: "Capital & Equity Adjustments",
} as const;

export const PROFIT_ROWS: readonly StatementRow[] = [
  line("revenue", "Revenue", { total: true, better: "up", source: "Quarro" }),
  section(GROUP_LABELS.cogs),
  line("settlements", "Driver settlements", { better: "down", source: "Quarro" }),
  line("fuel", "Fuel cards, less drivers’ fuel deductions", { better: "down", source: "Quarro" }),
  line("quarroNet", "After drivers and fuel (Quarro’s net)", { total: true, loss: true, better: "up", source: "Quarro" }),
  line("quarroNetMargin", "Quarro’s Net Margin %", { type: "ratio", loss: true, better: "up" }),
  line("dispatcherShare", "Dispatcher’s share", { better: "down", source: "settings" }),
  line("agentSettlements", "Agent settlements", { better: "down", source: "settings" }),
  line("payDays", "Pay days", { type: "count", source: "settings" }),
  line("fleetSupportFuel", "Fleet Support Fuel", { better: "down", source: "bank" }),
  line("fleetRepairs", "Fleet Repairs, Parts & Tools", { better: "down", source: "bank" }),
  line("totalCogs", "Total COGS", { total: true, better: "down" }),
  line("grossProfit", "Gross Profit", { total: true, loss: true, better: "up" }),
  line("grossMargin", "Gross Margin %", { type: "ratio", loss: true, better: "up" }),
  section(GROUP_LABELS.opex),
  line("insurance", "Fleet & Cargo Insurance", { better: "down", source: "bank" }),
  line("yardRent", "Yard Rent & Facility Maintenance", { better: "down", source: "bank" }),
  line("softwareAdmin", "Software/Compliance/Admin", { better: "down", source: "bank" }),
  line("totalOpex", "Total Operating Expenses", { total: true, better: "down" }),
  line("opexShare", "OpEx % of Gross Revenue", { type: "ratio", better: "down" }),
  line("netOperatingIncome", "Net Operating Income", { total: true, loss: true, better: "up" }),
  line("operatingMargin", "Operating Margin %", { type: "ratio", loss: true, better: "up" }),
  section(GROUP_LABELS.capex),
  line("trucksEquipment", "Trucks and Equipment Purchases", { source: "bank" }),
  line("trailers", "Trailer Acquisitions", { source: "bank" }),
  line("majorOverhauls", "Major Overhauls", { source: "bank" }),
  line("totalCapex", "Total CapEx", { total: true }),
  line("freeCashFlow", "Free Cash Flow", { total: true, loss: true, better: "up" }),
  line("fcfMargin", "FCF Margin %", { type: "ratio", loss: true, better: "up" }),
  line("ownerEarnings", "Buffett Owner Earnings", { total: true, loss: true, better: "up" }),
];

export const BANK_ROWS: readonly StatementRow[] = [
  section(GROUP_LABELS.revenue),
  line("revenue", "Gross Freight Revenue", { total: true, better: "up" }),
  section(GROUP_LABELS.cogs),
  line("settlements", "Settlements", { better: "down" }),
  line("fleetSupportFuel", "Fleet Support Fuel", { better: "down" }),
  line("fleetRepairs", "Fleet Repairs, Parts & Tools", { better: "down" }),
  line("totalCogs", "Total COGS", { total: true, better: "down" }),
  line("grossProfit", "Gross Profit", { total: true, loss: true, better: "up" }),
  section(GROUP_LABELS.opex),
  line("insurance", "Fleet & Cargo Insurance", { better: "down" }),
  line("yardRent", "Yard Rent & Facility Maintenance", { better: "down" }),
  line("softwareAdmin", "Software/Compliance/Admin", { better: "down" }),
  line("totalOpex", "Total Operating Expenses", { total: true, better: "down" }),
  line("opexShare", "OpEx % of Gross Revenue", { type: "ratio", better: "down" }),
  line("netOperatingIncome", "Net Operating Income", { total: true, loss: true, better: "up" }),
  section(GROUP_LABELS.capex),
  line("trucksEquipment", "Trucks and Equipment Purchases"),
  line("trailers", "Trailer Acquisitions"),
  line("majorOverhauls", "Major Overhauls"),
  line("totalCapex", "Total CapEx", { total: true }),
  line("operatingCashFlow", "Net Operating Cash Flow (OCF)", { total: true, loss: true, better: "up" }),
  line("freeCashFlow", "Free Cash Flow (FCF)", { total: true, loss: true, better: "up" }),
  line("ownerEarnings", "Buffett Owner Earnings", { total: true, loss: true, better: "up" }),
  line("operatingMargin", "Operating Margin %", { type: "ratio", loss: true, better: "up" }),
  line("fcfMargin", "FCF Margin %", { type: "ratio", loss: true, better: "up" }),
  section(GROUP_LABELS.equity),
  line("ownerDeposits", "Owner Equity Deposits"),
  line("loans", "Loan / Debt Proceeds"),
  line("ownerDraws", "Owner Draws / Distributions"),
  line("netOwnerCash", "Owner cash in, net", { total: true }),
];

export interface StatementGroup {
  heading: string | null;
  lines: StatementLine[];
}

/** The rows under their sections; a section with no line is dropped, lines before the first form a group without a heading. */
export function statementGroups(rows: readonly StatementRow[]): StatementGroup[] {
  const groups: StatementGroup[] = [];
  for (const row of rows) {
    if (row.kind === "section") groups.push({ heading: row.label, lines: [] });
    else if (groups.length === 0) groups.push({ heading: null, lines: [row] });
    else groups[groups.length - 1].lines.push(row);
  }
  return groups.filter((group) => group.lines.length > 0);
}

const MINUS = "\u2212";
const counts = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** A ratio as a percent with two decimals, "−" only when it does not read 0.00. */
export function ratioText(value: number | null): string {
  if (value === null || !Number.isFinite(value)) return "—";
  const size = Math.abs(value * 100).toFixed(2);
  return value < 0 && size !== "0.00" ? `${MINUS}${size}%` : `${size}%`;
}

export function cellText(row: StatementLine, value: number | null): string {
  if (value === null || !Number.isFinite(value)) return "—";
  if (row.type === "ratio") return ratioText(value);
  if (row.type === "count") return counts.format(Math.round(value) || 0);
  return formatSignedMoney(value);
}

/** A loss line's negative value is red. */
export function isLossCell(row: StatementLine, value: number | null): boolean {
  return row.loss && value !== null && value < 0 && cellText(row, value) !== cellText(row, 0);
}

export type ChangeTone = "neutral" | "better" | "worse";

export interface ChangeCell {
  text: string;
  tone: ChangeTone;
  spoken: string;
}

/** A change against the year before: percent for amounts, points for ratios. */
export function changeCell(row: StatementLine, value: number | null | undefined): ChangeCell {
  if (value === null || value === undefined || !Number.isFinite(value)) return { text: "—", tone: "neutral", spoken: "no change to compare" };
  const size = Math.abs(value * 100).toFixed(2);
  const unit = row.type === "ratio" ? " pts" : "%";
  const zero = size === "0.00";
  const sign = zero ? "" : value > 0 ? "+" : MINUS;
  const small = Math.abs(value * 100) < 0.005;
  let tone: ChangeTone = "neutral";
  if (row.better !== null && !small) tone = (value > 0) === (row.better === "up") ? "better" : "worse";
  const direction = value > 0 ? "up" : "down";
  const spoken = zero ? "unchanged" : row.type === "ratio" ? `${direction} ${size} percentage points` : `${direction} ${size}%`;
  return { text: `${sign}${size}${unit}`, tone, spoken };
}

// Chart scale

/** The 1-2-2.5-5-10 scale over every plotted value, 0 included. */
export function statementScale(values: readonly number[]): ChartScale {
  const finite = values.filter((value) => Number.isFinite(value));
  const hi = Math.max(0, ...finite);
  const lo = Math.min(0, ...finite);
  if (hi === 0 && lo === 0) return { min: 0, max: 1, ticks: [0] };
  if (lo === 0) {
    const top = niceCeiling([hi]);
    return { min: 0, max: top, ticks: niceTicks(top) };
  }
  if (hi === 0) {
    const bottom = niceCeiling([-lo]);
    return { min: -bottom, max: 0, ticks: [-bottom, -bottom / 2, 0] };
  }
  const step = niceRound((hi - lo) / 5);
  const first = Math.floor(lo / step + 1e-9);
  const last = Math.ceil(hi / step - 1e-9);
  const ticks: number[] = [];
  for (let at = first; at <= last; at++) ticks.push(roundTick(at * step));
  return { min: ticks[0], max: ticks[ticks.length - 1], ticks };
}

// Multiples of steps such as 0.1 carry binary noise; a tick is shown to far fewer places.
function roundTick(value: number): number {
  return Number(value.toPrecision(12)) || 0;
}

function trimmed(value: number): string {
  return String(Math.round(value * 100) / 100);
}

/** "$1.5M", "$250k", "$40", "−$500"; at most two decimals. */
export function axisLabel(value: number): string {
  const size = Math.abs(value);
  let text: string;
  if (size >= 1_000_000) text = `$${trimmed(size / 1_000_000)}M`;
  else if (size >= 1_000) text = `$${trimmed(size / 1_000)}k`;
  else text = `$${trimmed(size)}`;
  return value < 0 && text !== "$0" ? `${MINUS}${text}` : text;
}

export type SeriesKey = "revenue" | "costs" | "netOperatingIncome" | "operatingCashFlow" | "freeCashFlow" | "insurance" | "yardRent" | "softwareAdmin";

export interface SeriesSpec {
  key: SeriesKey;
  label: string;
  colour: string;
  value: (lines: StatementLines) => number;
}

const lineValue = (key: LineKey) => (lines: StatementLines) => lines[key] ?? 0;

export const SERIES: Record<SeriesKey, SeriesSpec> = {
  revenue: { key: "revenue", label: "Revenue", colour: "#2c7f96", value: lineValue("revenue") },
  costs: {
    key: "costs",
    label: "Costs (COGS + OpEx)",
    colour: "#d97706",
    value: (lines) => roundCents((lines.totalCogs ?? 0) + (lines.totalOpex ?? 0)),
  },
  netOperatingIncome: { key: "netOperatingIncome", label: "Net operating income", colour: "#6250d6", value: lineValue("netOperatingIncome") },
  operatingCashFlow: { key: "operatingCashFlow", label: "Operating cash flow", colour: "#6250d6", value: lineValue("operatingCashFlow") },
  freeCashFlow: { key: "freeCashFlow", label: "Free cash flow", colour: "#be185d", value: lineValue("freeCashFlow") },
  insurance: { key: "insurance", label: "Fleet & Cargo Insurance", colour: "#d97706", value: lineValue("insurance") },
  yardRent: { key: "yardRent", label: "Yard Rent & Facility Maintenance", colour: "#d97706", value: lineValue("yardRent") },
  softwareAdmin: { key: "softwareAdmin", label: "Software/Compliance/Admin", colour: "#d97706", value: lineValue("softwareAdmin") },
};

/** A month's accessible name: "{month}: {series} {signed money}, …". */
export function monthSlotName(month: string, series: readonly { label: string; value: number }[]): string {
  return `${monthLong(month)}: ${series.map((one) => `${one.label} ${formatSignedMoney(one.value)}`).join(", ")}`;
}

/** Bars of values within half a cent of 0 are not drawn. */
export const drawnBar = (value: number) => Math.abs(value) >= 0.005;

// Profit tab texts

export function profitReadLine(readLine: string, bank: BankCoverage, dayLabel: (day: string) => string): string {
  return bank.lines > 0 && bank.to ? `${readLine} · bank statement to ${dayLabel(bank.to)}` : `${readLine} · no bank statement yet`;
}

/** "No bank statement yet for …" for the months without bank lines; null when every month has them. */
export function noBankNote(year: StatementYear): string | null {
  const missing = year.months.filter((month) => !month.hasBankLines);
  if (missing.length === 0) return null;
  if (missing.length === year.months.length) {
    return `No bank statement yet for ${year.year}: fleet fuel, repairs, insurance, rent, software and CapEx show $0.`;
  }
  return `No bank statement yet for ${missing.map((month) => monthShort(month.month)).join(", ")}: fleet fuel, repairs, insurance, rent, software and CapEx show $0 there.`;
}

/** "Jan – Mar 2025", one month's long name, or the year. */
export function rangeLabel(year: StatementYear): string {
  const months = year.months.map((month) => month.month).filter((month) => realMonth(month) !== null);
  if (months.length === 0) return String(year.year);
  if (months.length === 1) return monthLong(months[0]);
  return `${monthShort(months[0])} – ${monthLong(months[months.length - 1])}`;
}

/** Revenue less drivers and fuel (Quarro's net, else reckoned), less the dispatcher and the agent. */
export function afterDispatcher(lines: StatementLines): { amount: number; margin: number | null } {
  const revenue = lines.revenue ?? 0;
  const net = lines.quarroNet ?? roundCents(revenue - (lines.settlements ?? 0) - (lines.fuel ?? 0));
  const amount = roundCents(net - (lines.dispatcherShare ?? 0) - (lines.agentSettlements ?? 0));
  return { amount, margin: revenue === 0 ? null : Math.round((amount / revenue) * 10_000) / 10_000 };
}

export interface WaterfallStep {
  label: string;
  kind: "start" | "up" | "down" | "subtotal";
  /** The amount shown: the step's change, or the total it reaches. */
  amount: number;
  from: number;
  to: number;
  /** "{margin} of revenue" under a subtotal. */
  margin: string | null;
}

const finiteOrNone = (value: number | null) => (value !== null && Number.isFinite(value) ? value : null);

/** The steps from revenue to free cash flow; `percent` is the dispatcher's share as the settings write it. */
export function waterfall(lines: StatementLines, percent: string): WaterfallStep[] {
  const revenue = lines.revenue ?? 0;
  const margin = (value: number) => (revenue === 0 ? null : `${ratioText(value / revenue)} of revenue`);
  const steps: WaterfallStep[] = [{ label: "Revenue", kind: "start", amount: revenue, from: 0, to: revenue, margin: null }];
  let running = revenue;
  const take = (label: string, cost: number) => {
    const amount = roundCents(-cost);
    const to = roundCents(running + amount);
    steps.push({ label, kind: amount > 0 ? "up" : "down", amount, from: running, to, margin: null });
    running = to;
  };
  const subtotal = (label: string, served: number | null) => {
    const value = finiteOrNone(served) ?? running;
    steps.push({ label, kind: "subtotal", amount: value, from: 0, to: value, margin: margin(value) });
    running = value;
  };
  const payDays = Math.round(lines.payDays ?? 0);
  take("Driver settlements", lines.settlements ?? 0);
  take("Fuel", lines.fuel ?? 0);
  subtotal("After drivers and fuel (Quarro’s net)", lines.quarroNet);
  take(`Dispatcher’s share (${percent})`, lines.dispatcherShare ?? 0);
  take(`Agent settlements (${payDays} pay ${payDays === 1 ? "day" : "days"})`, lines.agentSettlements ?? 0);
  take("Fleet fuel and repairs", (lines.fleetSupportFuel ?? 0) + (lines.fleetRepairs ?? 0));
  subtotal("Gross profit", lines.grossProfit);
  take("Insurance", lines.insurance ?? 0);
  take("Yard rent", lines.yardRent ?? 0);
  take("Software", lines.softwareAdmin ?? 0);
  subtotal("Net operating income", lines.netOperatingIncome);
  take("CapEx", lines.totalCapex ?? 0);
  subtotal("Free cash flow", lines.freeCashFlow);
  return steps;
}

/** The lowest and highest point the steps reach, 0 included. */
export function waterfallRange(steps: readonly WaterfallStep[]): { low: number; high: number } {
  const points = steps.flatMap((step) => [step.from, step.to]);
  return { low: Math.min(0, ...points), high: Math.max(0, ...points) };
}

// Bank dashboard texts

export const CATEGORY_LINES: readonly LineKey[] = [
  "revenue",
  "settlements",
  "fleetSupportFuel",
  "fleetRepairs",
  "insurance",
  "yardRent",
  "softwareAdmin",
  "trucksEquipment",
  "trailers",
  "majorOverhauls",
  "ownerDeposits",
  "loans",
  "ownerDraws",
];

/** Every year's totals are 0 on every category line. */
export function nothingCounted(years: readonly StatementYear[]): boolean {
  return years.every((year) => CATEGORY_LINES.every((key) => (year.totals[key] ?? 0) === 0));
}

/** "1 bank line needs a category — $5.00 in, $2.00 out. It is counted nowhere until it has one." */
export function needCategoryNotice(need: BankCoverage["needCategory"], money: (value: number) => string): string {
  const one = need.count === 1;
  const parts = [need.inflow > 0 ? `${money(need.inflow)} in` : null, need.outflow > 0 ? `${money(need.outflow)} out` : null].filter(Boolean);
  const head = one ? "1 bank line needs a category" : `${counts.format(need.count)} bank lines need a category`;
  const tail = one ? ". It is counted nowhere until it has one." : ". They are counted nowhere until they have one.";
  return `${head}${parts.length > 0 ? ` — ${parts.join(", ")}` : ""}${tail}`;
}

/** The note of a year column when the bank record starts or ends inside that year. */
export function yearCoverageNote(year: number, from: string | null, to: string | null): string | null {
  const startsInside = from !== null && Number(from.slice(0, 4)) === year && from.slice(5) !== "01-01";
  const endsInside = to !== null && Number(to.slice(0, 4)) === year && to.slice(5) !== "12-31";
  if (startsInside && endsInside) return `${monthDayLabel(from)} – ${monthDayLabel(to)}`;
  if (startsInside) return `from ${monthDayLabel(from)}`;
  if (endsInside) return `to ${monthDayLabel(to)}`;
  return null;
}

export const WENT_LINES: readonly LineKey[] = [
  "settlements",
  "fleetSupportFuel",
  "fleetRepairs",
  "insurance",
  "yardRent",
  "softwareAdmin",
  "trucksEquipment",
  "trailers",
  "majorOverhauls",
  "ownerDraws",
];

export interface WentLine {
  key: LineKey;
  label: string;
  amount: number;
  /** Its share of the positive amounts; null when not above 0. */
  share: number | null;
  width: number;
}

/** Money out in the year by category, the most first. */
export function whereTheMoneyWent(totals: StatementLines, label: (key: LineKey) => string): WentLine[] {
  const lines = WENT_LINES.map((key) => ({ key, amount: roundCents(totals[key] ?? 0) }))
    .filter((line) => line.amount !== 0)
    .sort((a, b) => b.amount - a.amount);
  const sum = lines.reduce((total, line) => total + Math.max(0, line.amount), 0);
  const largest = Math.max(1, ...lines.map((line) => line.amount));
  return lines.map((line) => {
    const share = sum > 0 && line.amount > 0 ? line.amount / sum : null;
    return { ...line, label: label(line.key), share, width: Math.max(2, (line.amount / largest) * 100) };
  });
}

/** "druvo-profit-2025-03-05.xlsx". */
export function exportFileName(view: "profit" | "bank", today: string): string {
  return `druvo-${view}-${today}.xlsx`;
}
