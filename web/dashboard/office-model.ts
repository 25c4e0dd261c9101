// Readers and texts of the office widgets: the record counts, the fleet's cost tables,
// the unfinished receipts, the financials cards and the fuel economy.

import { listItems, queryString } from "@/core/api-client";
import { formatConcentration, concentrated, type ReceivablesAnswer } from "@/financials/receivables-model";
import type { FinancialSummary } from "@/financials/financials-model";
import type { DriverPayAnswer } from "@/financials/pay-model";
import { asRecord, idOf, numberOf, trimmedOf } from "@/shell/answer-records";
import { unitHref } from "@/shell/unit-link";
import { ageOf, recordSince, type Unfinished } from "@/units/receipts-model";
import type { BarRow, OwnerCosts } from "@/units/costs-model";

// Record counts.

export type RecordStatus = "" | "pending_review" | "extraction_failed";

/** GET /records asking only for the total of one status ("" for every record). */
export const recordCountPath = (status: RecordStatus, extra: Record<string, unknown> = {}): string =>
  `/records${queryString({ ...extra, status, page: 1, limit: 1 })}`;

/** An answer's `total`: a finite number above 0 taken down to a whole number, else 0. */
export function readTotal(answer: unknown): number {
  const total = numberOf(asRecord(answer)?.total);
  return total !== null && total > 0 ? Math.floor(total) : 0;
}

export const recordsHref = (status: RecordStatus): string => (status ? `/records?status=${status}` : "/records");

export const STATS_NOT_LOADED = "Failed to load stats";
export const RECORDS_NOT_LOADED = "Failed to load records";

/** The fleet's rows of "Cost by unit": "Unit {n}", each to its unit page. */
export function fleetUnitBars(costs: OwnerCosts): BarRow[] {
  return costs.byUnit.map((row) => ({ label: `Unit ${row.unitNumber}`, cost: row.cost, count: row.count, href: unitHref(row.unitNumber) }));
}

export const statsPath = (from: string, to: string): string => `/stats/summary${queryString({ from, to })}`;

// Unfinished receipts.

export interface UnfinishedFigures {
  onPhones: string;
  phonesLine: string;
  waiting: string;
  waitingLine: string;
}

const WAITING_NONE = "The office has these; somebody has to finish them.";

/** The two halves of the card; "—" for both when the read failed. */
export function unfinishedFigures(unfinished: Unfinished | null, now: number): UnfinishedFigures {
  if (!unfinished) return { onPhones: "—", phonesLine: "As last reported by the drivers' phones.", waiting: "—", waitingLine: WAITING_NONE };
  const quiet = unfinished.queues.filter((queue) => queue.stale).length;
  const quietPart = quiet > 0 ? `; ${quiet} of them ${quiet === 1 ? "has" : "have"} since gone quiet` : "";
  let oldest: number | null = null;
  for (const record of unfinished.unconfirmed) {
    const since = recordSince(record);
    const at = since ? Date.parse(since) : Number.NaN;
    if (!Number.isNaN(at) && (oldest === null || at < oldest)) oldest = at;
  }
  const age = oldest === null ? null : ageOf(new Date(oldest).toISOString(), now);
  return {
    onPhones: String(unfinished.queues.reduce((sum, queue) => sum + queue.pending, 0)),
    phonesLine: `As last reported by the drivers' phones${quietPart}.`,
    waiting: String(unfinished.unconfirmedTotal),
    waitingLine: age ? `The oldest has been waiting ${age.text}.` : WAITING_NONE,
  };
}

// The financials cards.

export const COULD_NOT_LOAD = "Could not load just now";
export const NO_PAY_PERIODS = "No pay periods yet";

export interface Concentration {
  name: string;
  share: string;
}

export const customerChip = (customer: Concentration): string => `${customer.name} — ${customer.share} of it`;

export function concentrations(answer: ReceivablesAnswer): Concentration[] {
  return answer.receivables ? concentrated(answer.receivables).map((customer) => ({ name: customer.name.trim() || "One customer", share: formatConcentration(customer.share) })) : [];
}

/** The owed card is red when anything is over 60 days late or one customer holds too much of it. */
export function owedAlarming(answer: ReceivablesAnswer): boolean {
  return answer.receivables !== null && (answer.receivables.over60 > 0 || concentrations(answer).length > 0);
}

/** Whether any of the three answers says the carrier is linked to Quarro. */
export function anyLinked(...answers: readonly ({ linked: boolean } | null)[]): boolean {
  return answers.some((answer) => answer?.linked === true);
}

export const driversLine = (drivers: number, earnings: string): string => `${drivers} ${drivers === 1 ? "driver" : "drivers"} · earnings ${earnings}`;

export type FiguresOf<T> = { state: "failed" } | { state: "missing" } | { state: "shown"; figures: T };

export function summaryCard(answer: FinancialSummary | null, failed: boolean): FiguresOf<FinancialSummary["summary"] & object> {
  if (failed) return { state: "failed" };
  return answer?.linked && answer.summary ? { state: "shown", figures: answer.summary } : { state: "missing" };
}

export function receivablesCard(answer: ReceivablesAnswer | null, failed: boolean): FiguresOf<ReceivablesAnswer> {
  if (failed) return { state: "failed" };
  return answer?.linked && answer.receivables ? { state: "shown", figures: answer } : { state: "missing" };
}

export function payCard(answer: DriverPayAnswer | null, failed: boolean): FiguresOf<DriverPayAnswer> | { state: "none" } {
  if (failed) return { state: "failed" };
  if (!answer?.linked || answer.periods === null) return { state: "missing" };
  return answer.periods.length ? { state: "shown", figures: answer } : { state: "none" };
}

// Fuel economy.

export interface EconomyRow {
  unitId: string | null;
  unitNumber: string;
  mpg: number | null;
  windowDays: number;
  message: string | null;
  refusal: string | null;
}

/** GET /fuel-economy: a list, or {items, windowDays}; a row needs a unit number. */
export function readFuelEconomy(answer: unknown): EconomyRow[] {
  const answerDays = numberOf(asRecord(answer)?.windowDays) ?? 7;
  return listItems(answer).flatMap((value): EconomyRow[] => {
    const row = asRecord(value);
    const unitNumber = idOf(row?.unitNumber);
    if (!row || !unitNumber) return [];
    return [
      {
        unitId: idOf(row.unitId),
        unitNumber,
        mpg: numberOf(row.mpg),
        windowDays: numberOf(row.windowDays) ?? answerDays,
        message: trimmedOf(row.message),
        refusal: trimmedOf(row.refusal),
      },
    ];
  });
}

export const NO_FIGURE_YET = "Not enough fuel-ups yet to work out a figure.";

/** What a row shows: the figure with its window, or why there is none. */
export function economyLine(row: EconomyRow): { figure: string; note: string } | { text: string } {
  if (row.mpg !== null && row.mpg > 0) return { figure: row.mpg.toFixed(1), note: `Average, last ${row.windowDays} days` };
  return { text: (row.refusal && row.message) || NO_FIGURE_YET };
}

const PLAIN_WHOLE = /^(0|[1-9]\d*)$/;

/** By unit number: as numbers when both are whole numbers written plainly, else as text. */
export function byUnitNumber(a: Pick<EconomyRow, "unitNumber">, b: Pick<EconomyRow, "unitNumber">): number {
  if (PLAIN_WHOLE.test(a.unitNumber) && PLAIN_WHOLE.test(b.unitNumber)) return Number(a.unitNumber) - Number(b.unitNumber);
  return a.unitNumber < b.unitNumber ? -1 : a.unitNumber > b.unitNumber ? 1 : 0;
}
