// The Financials page's frame and the rules every tab shares: which tabs a role
// sees, the tab of an address, the "read from Quarro" line, the chart scale and
// the year-to-date summary.

import { readInstant } from "@/shell/formats";
import { usableTimeZone } from "@/shell/fleet-time";
import { roleAtLeast } from "@/shell/roles";
import { amountOf, fieldsOf, isTrue, recordsOf, textOf, textOrNone } from "./answer-fields";

export const FINANCIAL_TAB_KEYS = ["summary", "profit", "bank", "reconcile", "receivables", "driver-pay"] as const;
export type FinancialTabKey = (typeof FINANCIAL_TAB_KEYS)[number];

export interface FinancialTab {
  key: FinancialTabKey;
  label: string;
  /** Only administrators see it; everyone who may open the page sees the rest. */
  adminOnly: boolean;
}

export const FINANCIAL_TABS: readonly FinancialTab[] = [
  { key: "summary", label: "Summary", adminOnly: false },
  { key: "profit", label: "Profit", adminOnly: true },
  { key: "bank", label: "Bank", adminOnly: true },
  { key: "reconcile", label: "Reconcile", adminOnly: true },
  { key: "receivables", label: "Receivables", adminOnly: false },
  { key: "driver-pay", label: "Driver pay", adminOnly: false },
];

/** The tabs `role` sees, in order; every tab when no role is given. */
export function tabsFor(role?: unknown): FinancialTab[] {
  if (role === undefined) return [...FINANCIAL_TABS];
  return FINANCIAL_TABS.filter((tab) => !tab.adminOnly || roleAtLeast(role, "admin"));
}

/** The tab the address names among those the role sees, else the summary. */
export function chooseTab(value: unknown, role?: unknown): FinancialTabKey {
  return tabsFor(role).find((tab) => tab.key === value)?.key ?? "summary";
}

export function tabHref(key: FinancialTabKey): string {
  return key === "summary" ? "/financials" : `/financials?tab=${key}`;
}

export const NOT_READ_YET = "Not read from Quarro yet";
export const READ_FROM_QUARRO = "Read from Quarro";

const readTimes = new Map<string, Intl.DateTimeFormat>();

/** "Mar 5, 2:07 PM" in `zone`; null when the zone is refused. */
export function shortDateTime(when: Date, zone: string): string | null {
  if (!usableTimeZone(zone)) return null;
  let format = readTimes.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", { month: "short", day: "numeric", hour: "numeric", minute: "2-digit", timeZone: zone });
    readTimes.set(zone, format);
  }
  // ICU writes a narrow no-break space before AM/PM; the page writes a plain one.
  return format.format(when).replace(/[\u202f\u00a0]/g, " ");
}

/** When the figures were read from Quarro, in the fleet's zone. */
export function readLine(updatedAt: unknown, zone: string): string {
  if (textOrNone(updatedAt) === null) return NOT_READ_YET;
  const when = readInstant(typeof updatedAt === "string" ? updatedAt.trim() : updatedAt);
  const shown = when ? shortDateTime(when, zone) : null;
  return shown ? `${READ_FROM_QUARRO} · ${shown}` : READ_FROM_QUARRO;
}

const NICE_STEPS = [1, 2, 2.5, 5, 10];

/** The 1-2-2.5-5-10 rounding of a positive value up. */
export function niceRound(value: number): number {
  let power = 10 ** Math.floor(Math.log10(value));
  // log10 can land a hair under a power of ten.
  if (power * 10 <= value) power *= 10;
  const ratio = value / power;
  const step = NICE_STEPS.find((nice) => nice >= ratio) ?? 10;
  return step * power;
}

/** The top of a chart's scale: 0 and the values rounded up to 1, 2, 2.5 or 5 of their power of ten. */
export function niceCeiling(values: readonly unknown[]): number {
  const largest = Math.max(0, ...values.filter((value): value is number => typeof value === "number" && Number.isFinite(value)));
  return largest > 0 ? niceRound(largest) : 1;
}

/** 0, half and the whole of the ceiling. */
export function niceTicks(ceiling: unknown): number[] {
  const top = typeof ceiling === "number" && Number.isFinite(ceiling) && ceiling > 0 ? ceiling : 1;
  return [0, top / 2, top];
}

export interface MonthFigures {
  period: string;
  revenue: number;
  expenses: number;
  net: number;
}

export interface Totals {
  revenue: number;
  expenses: number;
  net: number;
}

export interface NamedTotal {
  name: string;
  total: number;
}

export interface SummaryFigures {
  months: MonthFigures[];
  totals: Totals;
  revenueLines: NamedTotal[];
  expenseLines: NamedTotal[];
}

export interface FinancialSummary {
  linked: boolean;
  updatedAt: string | null;
  summary: SummaryFigures | null;
}

function totalsOf(value: unknown): Totals {
  const fields = fieldsOf(value);
  return { revenue: amountOf(fields?.revenue), expenses: amountOf(fields?.expenses), net: amountOf(fields?.net) };
}

function namedTotals(value: unknown): NamedTotal[] {
  return recordsOf(value).map((line) => ({ name: textOf(line.name), total: amountOf(line.total) }));
}

/** GET /financials/summary, every field defaulted when missing or mistyped. */
export function readFinancialSummary(answer: unknown): FinancialSummary {
  const fields = fieldsOf(answer);
  const summary = fieldsOf(fields?.summary);
  return {
    linked: isTrue(fields?.linked),
    updatedAt: textOrNone(fields?.updatedAt),
    summary: summary
      ? {
          months: recordsOf(summary.months).map((month) => ({ period: textOf(month.period), ...totalsOf(month) })),
          totals: totalsOf(summary.totals),
          revenueLines: namedTotals(summary.revenueLines),
          expenseLines: namedTotals(summary.expenseLines),
        }
      : null,
  };
}

/** A list's bar width in percent: max(2, total / largest × 100) for a positive total, none otherwise. */
export function barPercents(totals: readonly number[]): (number | null)[] {
  const largest = Math.max(1, ...totals.filter((total) => total > 0));
  return totals.map((total) => (total > 0 ? Math.max(2, (total / largest) * 100) : null));
}
