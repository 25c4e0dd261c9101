// "The plan over every period": the proposed plan replayed on every pay period
// read, against what was really paid.

import { paysTruckCosts, periodLabel, type DriverStatement, type PayPeriod } from "./pay-model";
import { driverFigures, planCosts, termsInEffect, termsName, termsOf, termsFor, type PayPlans } from "./pay-plans";
import { centsMoney, centsSize, counted, joinWords, toCents } from "./pay-words";

export const YEAR_PERIODS = 26;
export const REGULAR_PERIODS = 3;
// A statement whose pay lines miss its earnings by more than this is not priced.
const PRICING_SLACK_CENTS = 100;
const MOST_EVEN_CENTS = 10_000_000;

export interface CountedStatement {
  periodId: string;
  name: string;
  pays: boolean;
  ownTerms: boolean;
  ownTruckCosts: boolean;
  /** Cents: what the driver keeps under the plan less what he kept. */
  change: number;
  /** Cents of line haul: its base, and what was paid on it. */
  lineHaul: number;
  lineHaulPaid: number;
}

export interface PeriodChange {
  period: PayPeriod;
  /** Cents, for the company. */
  change: number;
}

export type BreakEven =
  | { kind: "noDrivers" }
  | { kind: "noLineHaul" }
  | { kind: "asPaid" }
  | { kind: "samePercent" }
  | { kind: "always"; ahead: boolean }
  | { kind: "at"; cents: number; aheadAbove: boolean };

export interface RegularDriver {
  name: string;
  periods: number;
  /** Cents a period, for the driver. */
  change: number;
  /** Cents of line haul a period. */
  lineHaul: number;
  ownTerms: boolean;
  breakEven: BreakEven;
}

export interface NameCount {
  name: string;
  some: number;
  of: number;
}

export interface Outlook {
  periods: PeriodChange[];
  /** Cents for the company over every counted period. */
  total: number;
  average: number | null;
  worst: PeriodChange | null;
  best: PeriodChange | null;
  year: number | null;
  statements: CountedStatement[];
  /** Statements left out for taking no truck costs off (or counted though they take none). */
  nonPayers: NameCount[];
  nonPayersCounted: boolean;
  unpriced: NameCount[];
  even: { kind: "noStatements" } | { kind: "noListPayers" } | { kind: "belowZero" } | { kind: "tooHigh" } | { kind: "at"; cents: number };
  list: number;
  ownTruckCostDrivers: number;
  regular: RegularDriver[];
  fewPeriods: number;
  unnamed: number;
  pooled: BreakEven;
  /** Cents of line haul a statement over the pooled statements, or null. */
  pooledLineHaul: number | null;
}

function kindCents(statement: DriverStatement, pick: (entry: DriverStatement["earningsByKind"][number]) => number, kind?: string): number {
  return statement.earningsByKind.filter((entry) => !kind || entry.kind === kind).reduce((sum, entry) => sum + toCents(pick(entry)), 0);
}

function priced(statement: DriverStatement): boolean {
  const lines = kindCents(statement, (entry) => entry.amount + entry.fixed);
  return Math.abs(lines - toCents(statement.earnings)) <= PRICING_SLACK_CENTS;
}

/** The drivers of a list by most statements first, then name. */
function nameCounts(concerned: Map<string, number>, all: Map<string, number>): NameCount[] {
  return [...concerned.entries()]
    .map(([name, some]) => ({ name, some, of: all.get(name) ?? some }))
    .sort((a, b) => b.of - a.of || a.name.localeCompare(b.name));
}

function add(map: Map<string, number>, name: string) {
  map.set(name, (map.get(name) ?? 0) + 1);
}

/** A driver's (or the pooled) break-even line haul; `percent` is the proposed line-haul percent that applies. */
export function breakEven(statements: readonly CountedStatement[], percent: number | null): BreakEven {
  const n = statements.length;
  const L = statements.reduce((sum, s) => sum + s.lineHaul, 0);
  const P = statements.reduce((sum, s) => sum + s.lineHaulPaid, 0);
  const C = statements.reduce((sum, s) => sum + s.change, 0);
  if (n === 0) return { kind: "noDrivers" };
  if (L <= 0) return { kind: "noLineHaul" };
  if (percent === null) return { kind: "asPaid" };
  const d = percent - (P / L) * 100;
  if (Math.abs(d) < 0.05) return { kind: "samePercent" };
  const r = d / 100;
  const s = (L - C / r) / n;
  if (r > 0) {
    const cents = Math.ceil(s - 1e-6);
    return cents <= 0 ? { kind: "always", ahead: true } : { kind: "at", cents, aheadAbove: true };
  }
  const cents = Math.floor(s + 1e-6);
  return cents <= 0 ? { kind: "always", ahead: false } : { kind: "at", cents, aheadAbove: false };
}

/** The proposed plan over every period; non-payers count only when `includeNonPayers`. */
export function planOutlook(periods: readonly PayPeriod[], plans: PayPlans, includeNonPayers: boolean): Outlook {
  const statements: CountedStatement[] = [];
  const periodChanges: PeriodChange[] = [];
  const all = new Map<string, number>();
  const nonPayers = new Map<string, number>();
  const unpriced = new Map<string, number>();
  for (const period of periods) {
    let change = 0;
    let counted = 0;
    for (const statement of period.drivers) {
      const name = statement.name.trim();
      add(all, name);
      if (!priced(statement)) {
        add(unpriced, name);
        continue;
      }
      const pays = paysTruckCosts(statement);
      if (!pays) {
        add(nonPayers, name);
        if (!includeNonPayers) continue;
      }
      const terms = termsOf(plans, statement.name);
      const proposed = driverFigures(statement, plans.proposed, pays, terms);
      const kept = toCents(statement.earnings) - toCents(statement.truckCosts.insurance) - toCents(statement.truckCosts.license);
      const driverChange = toCents(proposed.driverKeeps) - kept;
      statements.push({
        periodId: period.id,
        name,
        pays,
        ownTerms: termsInEffect(statement, plans, pays),
        ownTruckCosts: terms?.truckCosts != null,
        change: driverChange,
        lineHaul: kindCents(statement, (entry) => entry.base, "lineHaul"),
        lineHaulPaid: kindCents(statement, (entry) => entry.amount, "lineHaul"),
      });
      change -= driverChange;
      counted += 1;
    }
    if (counted > 0) periodChanges.push({ period, change });
  }

  const total = periodChanges.reduce((sum, p) => sum + p.change, 0);
  const several = periodChanges.length >= 2;
  const average = periodChanges.length ? Math.round(total / periodChanges.length) : null;
  let worst: PeriodChange | null = null;
  let best: PeriodChange | null = null;
  for (const p of periodChanges) {
    if (!worst || p.change < worst.change) worst = p;
    if (!best || p.change > best.change) best = p;
  }

  // The truck cost that comes out even, over the statements that pay the plan's list.
  const list = toCents(planCosts(plans.proposed));
  const listPayers = statements.filter((s) => s.pays && !s.ownTruckCosts).length;
  let even: Outlook["even"];
  if (statements.length === 0) even = { kind: "noStatements" };
  else if (listPayers === 0) even = { kind: "noListPayers" };
  else {
    const cents = list + Math.ceil(-total / listPayers);
    even = cents <= 0 ? { kind: "belowZero" } : cents > MOST_EVEN_CENTS ? { kind: "tooHigh" } : { kind: "at", cents };
  }
  const ownTruckCostDrivers = new Set(statements.filter((s) => s.pays && s.ownTruckCosts).map((s) => s.name)).size;

  // Who comes out ahead: drivers with enough periods, by name.
  const byName = new Map<string, CountedStatement[]>();
  for (const s of statements) if (s.name) byName.set(s.name, [...(byName.get(s.name) ?? []), s]);
  const regular: RegularDriver[] = [];
  let fewPeriods = 0;
  for (const [name, own] of byName) {
    if (own.length < REGULAR_PERIODS) {
      fewPeriods += 1;
      continue;
    }
    const percent = termsFor(plans.proposed, termsOf(plans, name)).percents.lineHaul;
    regular.push({
      name,
      periods: own.length,
      change: Math.round(own.reduce((sum, s) => sum + s.change, 0) / own.length),
      lineHaul: Math.round(own.reduce((sum, s) => sum + s.lineHaul, 0) / own.length),
      ownTerms: own.some((s) => s.ownTerms),
      breakEven: breakEven(own, percent),
    });
  }
  regular.sort((a, b) => b.change - a.change || a.name.localeCompare(b.name));

  const pool = statements.filter((s) => s.pays && !s.ownTerms);
  const poolLineHaul = pool.reduce((sum, s) => sum + s.lineHaul, 0);
  return {
    periods: periodChanges,
    total,
    average,
    worst: several ? worst : null,
    best: several ? best : null,
    year: several && average !== null ? YEAR_PERIODS * average : null,
    statements,
    nonPayers: nameCounts(nonPayers, all),
    nonPayersCounted: includeNonPayers,
    unpriced: nameCounts(unpriced, all),
    even,
    list,
    ownTruckCostDrivers,
    regular,
    fewPeriods,
    unnamed: statements.filter((s) => !s.name).length,
    pooled: breakEven(pool, plans.proposed.percents.lineHaul),
    pooledLineHaul: pool.length && poolLineHaul > 0 ? Math.round(poolLineHaul / pool.length) : null,
  };
}

// --- Sentences ---------------------------------------------------------------------------

export const OUTLOOK_INTRO = "The proposed plan replayed on every pay period read, against what was really paid.";
export const INCLUDE_NON_PAYERS = "Include statements with no truck costs";

/** "$50.00 less", "$50.00 more" or "no change" for the company. */
function forCompany(cents: number): string {
  if (cents === 0) return "no change";
  return `${centsSize(cents)} ${cents < 0 ? "less" : "more"}`;
}

/** The opening sentences. */
export function outlookSentences(outlook: Outlook): string[] {
  const count = outlook.periods.length;
  if (count === 0) {
    const leftOut = !outlook.nonPayersCounted && outlook.nonPayers.length > 0;
    return [leftOut ? "Every statement read is left out below, so there is nothing to weigh yet." : "There are no pay statements to weigh yet."];
  }
  const average = outlook.average ?? 0;
  if (count === 1) {
    return [
      average === 0
        ? "On the 1 pay period read, this plan would leave the company the same."
        : `On the 1 pay period read, this plan would leave the company ${forCompany(average)}.`,
      "One period can mislead, so a worst period, a best period and a year are shown from 2 periods on.",
    ];
  }
  const lines = [
    average === 0
      ? `Over ${count} pay periods, this plan would leave the company the same on average.`
      : `Over ${count} pay periods, this plan would leave the company ${forCompany(average)} a period, on average.`,
  ];
  if (outlook.worst && outlook.best && outlook.year !== null) {
    lines.push(
      `The worst period comes to ${forCompany(outlook.worst.change)} for the company (${periodLabel(outlook.worst.period)}), the best to ${forCompany(outlook.best.change)} (${periodLabel(outlook.best.period)}). A year of 26 periods comes to ${forCompany(outlook.year)}.`,
    );
  }
  return lines;
}

export interface OutlookCard {
  label: string;
  /** Cents, or null for "—". */
  value: number | null;
  tone: "grey" | "red" | "green";
  hint: string;
}

function card(label: string, value: number | null, detail: string): OutlookCard {
  const tone = value === null || value === 0 ? "grey" : value < 0 ? "red" : "green";
  const head = value === null ? "" : value === 0 ? "no change for the company" : `company gets ${value < 0 ? "less" : "more"}`;
  return { label, value, tone, hint: [head, detail].filter(Boolean).join(", ") };
}

export function outlookCards(outlook: Outlook): OutlookCard[] {
  return [
    card("Average period", outlook.average, outlook.periods.length ? counted(outlook.periods.length, "period", "periods") : ""),
    card("Worst period", outlook.worst?.change ?? null, outlook.worst ? periodLabel(outlook.worst.period) : ""),
    card("Best period", outlook.best?.change ?? null, outlook.best ? periodLabel(outlook.best.period) : ""),
    card("A year", outlook.year, "26 periods"),
  ];
}

/** "The truck cost that comes out even" sentence. */
export function evenSentence(outlook: Outlook): string {
  const { even, list } = outlook;
  if (even.kind === "noStatements") return "The truck cost that comes out even cannot be told without statements to weigh.";
  if (even.kind === "noListPayers") return "The truck cost that comes out even cannot be told: no statement here pays the plan’s list.";
  if (even.kind === "belowZero") return "With these percents the company comes out even or ahead with no truck costs at all.";
  if (even.kind === "tooHigh") return "No truck cost up to $100,000.00 a period brings this plan to even.";
  const gap = list - even.cents;
  let text = `To come out even, the truck costs need to be ${centsMoney(even.cents)} a truck, a period.`;
  text += gap === 0 ? " The plan’s list is exactly that." : ` The plan’s list is ${centsMoney(list)}, so it is ${centsSize(gap)} ${gap < 0 ? "short" : "above"}.`;
  const own = outlook.ownTruckCostDrivers;
  if (own === 1) text += " 1 driver with individual truck costs stays at that figure.";
  else if (own > 1) text += ` ${own} drivers with individual truck costs stay at those figures.`;
  return text;
}

const verbs = {
  ahead: ["comes out ahead", "come out ahead"],
  behind: ["comes out behind", "come out behind"],
  even: ["breaks even", "break even"],
} as const;

/** "Who comes out ahead" sentences. */
export function aheadSentences(outlook: Outlook): string[] {
  const { regular } = outlook;
  const lines: string[] = [];
  if (regular.length === 0) lines.push("No driver has 3 or more pay periods yet, so no driver’s average is shown.");
  else if (regular.length === 1) {
    const way = regular[0].change > 0 ? "ahead" : regular[0].change < 0 ? "behind" : "even";
    lines.push(`The 1 regular driver (3 or more pay periods) ${verbs[way][0]}.`);
  } else {
    const tally = { ahead: 0, behind: 0, even: 0 };
    for (const driver of regular) tally[driver.change > 0 ? "ahead" : driver.change < 0 ? "behind" : "even"] += 1;
    const parts = (["ahead", "behind", "even"] as const).filter((way) => tally[way] > 0).map((way) => `${tally[way]} ${verbs[way][tally[way] === 1 ? 0 : 1]}`);
    lines.push(`Of the ${regular.length} regular drivers (3 or more pay periods each), ${joinWords(parts)}.`);
  }
  if (outlook.fewPeriods > 0) {
    lines.push(
      outlook.fewPeriods === 1
        ? "1 driver with fewer than 3 periods is in the company’s figures but not listed."
        : `${outlook.fewPeriods} drivers with fewer than 3 periods are in the company’s figures but not listed.`,
    );
  }
  if (outlook.unnamed > 0) {
    lines.push(
      outlook.unnamed === 1
        ? "1 statement with no driver name is in the company’s figures but not listed."
        : `${outlook.unnamed} statements with no driver name are in the company’s figures but not listed.`,
    );
  }
  return lines;
}

/** "$120.00 ahead a period" (for screen readers; "even a period" at 0). */
export function driverChangeWords(cents: number): string {
  return cents === 0 ? "even a period" : `${centsSize(cents)} ${cents > 0 ? "ahead" : "behind"} a period`;
}

/** The line under a regular driver's bar. */
export function regularDriverLine(driver: RegularDriver): string {
  let text = `Over ${counted(driver.periods, "period", "periods")}.`;
  const even = driver.breakEven;
  if (even.kind === "at") text += ` Even at ${centsMoney(even.cents)} of line haul a period.`;
  else if (even.kind === "always") text += even.ahead ? " Ahead at any line haul." : " Behind at any line haul.";
  else if (even.kind === "samePercent") text += " Same line-haul percent, so line haul does not decide it.";
  else text += " Break-even line haul cannot be told.";
  if (driver.lineHaul > 0) text += ` This driver averages ${centsMoney(driver.lineHaul)}.`;
  return text;
}

/** "The line haul where a driver breaks even". */
export function pooledSentence(outlook: Outlook): string {
  const even = outlook.pooled;
  switch (even.kind) {
    case "at": {
      const sides = even.aheadAbove ? "Above that the driver comes out ahead; below it, behind." : "Below that the driver comes out ahead; above it, behind.";
      const averaged = outlook.pooledLineHaul !== null ? ` These drivers averaged ${centsMoney(outlook.pooledLineHaul)}.` : "";
      return `With the fuel surcharge at its average, a driver on this plan neither gains nor loses at about ${centsMoney(even.cents)} of line haul a period. ${sides}${averaged}`;
    }
    case "always":
      return `With these percents and truck costs, a driver on this plan comes out ${even.ahead ? "ahead" : "behind"} at any line haul.`;
    case "samePercent":
      return "The plan pays the line-haul percent already paid, so line haul does not decide who comes out ahead.";
    case "asPaid":
      return "The break-even line haul cannot be told: the proposed plan pays line haul as Quarro paid it.";
    case "noLineHaul":
      return "The break-even line haul cannot be told: these statements show no line haul paid as a percent.";
    case "noDrivers":
      return "The break-even line haul cannot be told: no driver here is on the plan’s own terms.";
  }
}

/** "Ann (2 statements)", "Bo (1 of 3 statements)", joined. */
function namesList(names: readonly NameCount[]): string {
  return joinWords(
    names.map(({ name, some, of }) => {
      const who = name || "Unnamed";
      return some === of ? `${who} (${counted(of, "statement", "statements")})` : `${who} (${some} of ${counted(of, "statement", "statements")})`;
    }),
  );
}

/** The sentence about statements without truck costs; null when there are none. */
export function nonPayersSentence(outlook: Outlook): string | null {
  if (outlook.nonPayers.length === 0) return null;
  const list = namesList(outlook.nonPayers);
  return outlook.nonPayersCounted ? `Counted, though no truck costs are taken off: ${list}.` : `Left out, because no truck costs are taken off: ${list}.`;
}

/** The sentence about statements whose lines miss their earnings; null when there are none. */
export function unpricedSentence(outlook: Outlook): string | null {
  return outlook.unpriced.length ? `Not counted, because the pay lines do not add up to the earnings: ${namesList(outlook.unpriced)}.` : null;
}

export const HOW_TO_READ: readonly { lead: string; text: string }[] = [
  { lead: "The starting point is real.", text: "Each statement starts from what the driver earned, less the Insurance and License really taken off." },
  { lead: "The percent moves with the loads.", text: "A bigger share pays a busy truck much more and a slow truck only a little more." },
  { lead: "Truck costs are flat.", text: "The same dollars come off in a busy period and a slow one, so they weigh most on a slow truck." },
  {
    lead: "Why about half can lose when the company is even.",
    text: "Even means what some drivers gain, others give up. Busy trucks land above the break-even line haul and slow trucks below it.",
  },
  { lead: "Past loads are not a promise.", text: "This replays loads already paid. Future freight, rates and fuel will differ." },
];
