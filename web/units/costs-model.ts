// What the approved maintenance on an owner's own trucks has cost: the reader of
// GET /stats/my-trucks, its bar rows and the texts the page and the dashboard's
// owner card share.

import { queryString } from "@/core/api-client";
import { formatDate, monthLabel } from "@/shell/formats";
import { UNCATEGORIZED } from "@/shell/labels";
import { unitHref } from "@/shell/unit-link";

export const COSTS_PATH = "/costs";
export const OWNER_CARD_TITLE = "Your trucks' costs";
export const NOT_COUNTED_NOTE = "Trucks assigned to you that you do not own are not counted.";
export const OWNER_CARD_EMPTY = "Approved spend on the vehicles recorded as yours, kept apart from the fleet figures on this page";
export const FLEET_SUBTITLE_SUFFIX = "Whole fleet.";
export const COSTS_SUBTITLE = `Approved spend on the vehicles recorded as yours. ${NOT_COUNTED_NOTE}`;
export const COSTS_NOT_LOADED = "Could not load your cost figures.";

export interface CostRow {
  cost: number;
  count: number;
}

export interface OwnerCosts {
  scope: "owned";
  unitNumbers: string[];
  from: string | null;
  to: string | null;
  totalCost: number;
  recordCount: number;
  pendingReviewCount: number;
  byUnit: (CostRow & { unitNumber: string })[];
  byCategory: (CostRow & { category: string | null })[];
  byMonth: (CostRow & { month: string })[];
}

type Fields = Record<string, unknown>;

function fields(value: unknown): Fields | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Fields) : null;
}

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);
const whole = (value: unknown): number => (finite(value) ? Math.trunc(value) : 0);
const text = (value: unknown): string | null => (typeof value === "string" ? value : null);
const given = (value: unknown): string | null => (typeof value === "string" && value.trim() !== "" ? value.trim() : null);

function rows<T>(value: unknown, read: (row: Fields) => T): (CostRow & T)[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => {
    const row = fields(entry);
    return row ? [{ cost: finite(row.cost) ? row.cost : 0, count: whole(row.count), ...read(row) }] : [];
  });
}

/** The figures of the answer, or null when it is no object or its total is no finite number. */
export function readOwnerCosts(answer: unknown): OwnerCosts | null {
  const body = fields(answer);
  if (!body || !finite(body.totalCost)) return null;
  const numbers = Array.isArray(body.unitNumbers) ? body.unitNumbers.flatMap((n) => (given(n) ? [given(n)!] : [])) : [];
  return {
    scope: "owned",
    unitNumbers: numbers,
    from: text(body.from),
    to: text(body.to),
    totalCost: body.totalCost,
    recordCount: whole(body.recordCount),
    pendingReviewCount: whole(body.pendingReviewCount),
    byUnit: rows(body.byUnit, (row) => ({ unitNumber: given(row.unitNumber) ?? String(row.unitNumber ?? "") })),
    byCategory: rows(body.byCategory, (row) => ({ category: given(row.category) })),
    byMonth: rows(body.byMonth, (row) => ({ month: typeof row.month === "string" ? row.month : "" })),
  };
}

/** The request for a period; empty dates are left out, none gives the bare path. */
export function ownerCostsPath(from: string, to: string): string {
  return `/stats/my-trucks${queryString({ from, to })}`;
}

const joined = (numbers: readonly string[]) => numbers.filter((n) => n.trim() !== "").join(", ");

/** "Truck 12", "Trucks 12, 14", or nothing without numbers. */
export function unitLine(numbers: readonly string[]): string | null {
  const all = joined(numbers);
  if (all === "") return null;
  return all.includes(",") ? `Trucks ${all}` : `Truck ${all}`;
}

export function costsHeading(costs: OwnerCosts | null): string {
  const all = costs ? joined(costs.unitNumbers) : "";
  if (all === "") return "Your trucks";
  return all.includes(",") ? `Your trucks — ${all}` : `Your truck — ${all}`;
}

/** The period the server answered for. */
export function periodLine(costs: OwnerCosts | null): string {
  const from = costs?.from?.trim() ? costs.from : null;
  const to = costs?.to?.trim() ? costs.to : null;
  if (from && to) return `${formatDate(from)} – ${formatDate(to)}`;
  if (from) return `From ${formatDate(from)}`;
  if (to) return `Up to ${formatDate(to)}`;
  return "All time";
}

export function pendingHint(count: number): string {
  return count > 0 ? "On your trucks — not counted in the total above" : "Nothing waiting on your trucks";
}

export interface BarRow {
  label: string;
  cost: number;
  count: number;
  href?: string;
}

export function unitBars(costs: OwnerCosts): BarRow[] {
  return costs.byUnit.map((row) => ({ label: `Truck ${row.unitNumber}`, cost: row.cost, count: row.count, href: unitHref(row.unitNumber) }));
}

export function categoryBars(costs: OwnerCosts, label: (slug: string) => string): BarRow[] {
  return costs.byCategory.map((row) => ({ label: row.category ? label(row.category) : UNCATEGORIZED, cost: row.cost, count: row.count }));
}

export function monthBars(costs: OwnerCosts): BarRow[] {
  return costs.byMonth.map((row) => ({ label: monthLabel(row.month), cost: row.cost, count: row.count }));
}

/**
 * Each bar's length in percent of the track: its share of the largest cost, at
 * least 1 while the largest is above 0; every bar empty when it is not.
 */
export function barShares(bars: readonly Pick<BarRow, "cost">[]): number[] {
  const largest = Math.max(0, ...bars.map((bar) => (finite(bar.cost) ? bar.cost : 0)));
  if (largest <= 0) return bars.map(() => 0);
  return bars.map((bar) => Math.max(1, (100 * Math.max(0, finite(bar.cost) ? bar.cost : 0)) / largest));
}
