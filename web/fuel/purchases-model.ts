// Fuel-card purchases as the office reads them: the answer of a period's purchases (the
// fleet's, a truck's, a driver's), the period choice every fuel page offers, and the texts
// drawn from them. Pure, tested by tables.

import { asRecord, idOf, numberOf, readEach, recordsOf, trimmedOf, type Json } from "@/shell/answer-records";
import { daysInclusive, parseCalendarDate } from "@/shell/calendar";
import { NONE, formatUsd } from "@/shell/formats";
import { rangeText, type DayRange } from "@/settings/pay-period";
import { formatGallons as gallonsText, placeText } from "./fuel-check-model";

export { gallonsText };

export const FUEL_NOT_LOADED = "Could not load the fuel for this period.";

export interface FuelPeriod extends DayRange {
  /** True for a pay period; otherwise the last days. */
  payPeriod: boolean;
}

export interface PeriodOption extends DayRange {
  current: boolean;
}

export interface PurchaseTotals {
  count: number;
  gallons: number | null;
  cost: number | null;
  flagged: { count: number; cost: number };
}

export interface PurchaseItem {
  id: string;
  purchasedAt: string;
  cost: number | null;
  gallons: number | null;
  pricePerGallon: number | null;
  vendor: string | null;
  location: string | null;
  jurisdiction: string | null;
  fuelType: string | null;
  unitId: string | null;
  unitNumber: string | null;
  driverName: string | null;
  flagged: boolean;
}

export interface FuelPurchases {
  period: FuelPeriod | null;
  periods: PeriodOption[];
  totals: PurchaseTotals;
  items: PurchaseItem[];
  /** The service sent only the newest items. */
  truncated: boolean;
}

export interface FleetTruck {
  key: string;
  unitId: string | null;
  unitNumber: string | null;
  driverNames: string[];
  count: number;
  gallons: number | null;
  cost: number | null;
  flagged: { count: number; cost: number };
  lastPurchaseAt: string | null;
}

export interface FleetPurchases extends FuelPurchases {
  trucks: FleetTruck[];
}

const realDay = (value: unknown): string | null => (typeof value === "string" && parseCalendarDate(value) ? value : null);

function rangeOf(value: unknown): (DayRange & { fields: Json }) | null {
  const fields = asRecord(value);
  const from = realDay(fields?.from);
  const to = realDay(fields?.to);
  return fields && from && to ? { from, to, fields } : null;
}

export function readPeriod(value: unknown): FuelPeriod | null {
  const range = rangeOf(value);
  return range ? { from: range.from, to: range.to, payPeriod: range.fields.payPeriod === true } : null;
}

export function readPeriods(value: unknown): PeriodOption[] {
  return readEach(value, (entry) => {
    const range = rangeOf(entry);
    return range ? { from: range.from, to: range.to, current: range.fields.current === true } : null;
  });
}

function flaggedOf(value: unknown): { count: number; cost: number } {
  const fields = asRecord(value);
  return { count: numberOf(fields?.count) ?? 0, cost: numberOf(fields?.cost) ?? 0 };
}

export function readTotals(value: unknown, itemCount: number): PurchaseTotals {
  const fields = asRecord(value);
  return {
    count: numberOf(fields?.count) ?? itemCount,
    gallons: numberOf(fields?.gallons),
    cost: numberOf(fields?.cost),
    flagged: flaggedOf(fields?.flagged),
  };
}

/** A purchase item, or null without a text `id` and a `purchasedAt`. */
export function readPurchaseItem(value: unknown): PurchaseItem | null {
  const fields = asRecord(value);
  const id = trimmedOf(fields?.id);
  const purchasedAt = trimmedOf(fields?.purchasedAt);
  if (!fields || !id || !purchasedAt) return null;
  return {
    id,
    purchasedAt,
    cost: numberOf(fields.cost),
    gallons: numberOf(fields.gallons),
    pricePerGallon: numberOf(fields.pricePerGallon),
    vendor: trimmedOf(fields.vendor),
    location: trimmedOf(fields.location),
    jurisdiction: trimmedOf(fields.jurisdiction),
    fuelType: trimmedOf(fields.fuelType),
    unitId: idOf(fields.unitId),
    unitNumber: idOf(fields.unitNumber),
    driverName: trimmedOf(fields.driverName),
    flagged: fields.flagged === true,
  };
}

export function readFuelPurchases(answer: unknown): FuelPurchases {
  const fields = asRecord(answer);
  const items = readEach(fields?.items, readPurchaseItem);
  return {
    period: readPeriod(fields?.period),
    periods: readPeriods(fields?.periods),
    totals: readTotals(fields?.totals, items.length),
    items,
    truncated: fields?.truncated === true,
  };
}

/** A truck's key: its id, else its number, else the purchases no truck was named for. */
export function truckKey(unitId: string | null, unitNumber: string | null): string {
  if (unitId) return unitId;
  return unitNumber ? `label:${unitNumber}` : "none";
}

function readFleetTruck(fields: Json): FleetTruck {
  const unitId = idOf(fields.unitId);
  const unitNumber = idOf(fields.unitNumber);
  return {
    key: truckKey(unitId, unitNumber),
    unitId,
    unitNumber,
    driverNames: Array.isArray(fields.driverNames) ? fields.driverNames.flatMap((name) => trimmedOf(name) ?? []) : [],
    count: numberOf(fields.count) ?? 0,
    gallons: numberOf(fields.gallons),
    cost: numberOf(fields.cost),
    flagged: flaggedOf(fields.flagged),
    lastPurchaseAt: trimmedOf(fields.lastPurchaseAt),
  };
}

export function readFleetPurchases(answer: unknown): FleetPurchases {
  return { ...readFuelPurchases(answer), trucks: recordsOf(asRecord(answer)?.trucks).map(readFleetTruck) };
}

export const itemTruckKey = (item: PurchaseItem): string => truckKey(item.unitId, item.unitNumber);

// --- The period choice

export const CUSTOM = "custom";
const SEPARATOR = "..";

/** The select's value of a range: the two dates joined by "..". */
export const rangeValue = (range: DayRange): string => `${range.from}${SEPARATOR}${range.to}`;

/** The range a two-date value names, or null. */
export function rangeFromValue(value: string): DayRange | null {
  const [from, to, ...rest] = value.split(SEPARATOR);
  if (rest.length > 0 || !realDay(from) || !realDay(to)) return null;
  return { from, to };
}

export const CUSTOM_PROBLEMS = {
  unfinished: "Pick the first and the last day.",
  backwards: "The first day is after the last one.",
  tooLong: "Pick a year at most.",
} as const;

/** The longest custom range, both ends counted. */
export const MOST_DAYS = 366;

export type PeriodQuery = { kind: "default" } | { kind: "range"; from: string; to: string } | { kind: "incomplete"; problem: string };

/** What a choice reads: the default period, a range, or nothing while a custom range is unfinished. */
export function periodQuery(value: string, custom: { from: string; to: string }): PeriodQuery {
  if (value === CUSTOM) {
    const from = realDay(custom.from.trim());
    const to = realDay(custom.to.trim());
    if (!from || !to) return { kind: "incomplete", problem: CUSTOM_PROBLEMS.unfinished };
    if (from > to) return { kind: "incomplete", problem: CUSTOM_PROBLEMS.backwards };
    if (daysInclusive(from, to) > MOST_DAYS) return { kind: "incomplete", problem: CUSTOM_PROBLEMS.tooLong };
    return { kind: "range", from, to };
  }
  const range = rangeFromValue(value);
  return range ? { kind: "range", ...range } : { kind: "default" };
}

/** The query string a choice adds to a path ("from=…&to=…"), "" for the default period. */
export function rangeParams(query: PeriodQuery): string {
  return query.kind === "range" ? `from=${query.from}&to=${query.to}` : "";
}

/** `base` with the choice's range and `params` (already encoded) after "?". */
export function withRange(base: string, query: PeriodQuery, params: string[] = []): string {
  const all = [...params, rangeParams(query)].filter(Boolean);
  return all.length ? `${base}?${all.join("&")}` : base;
}

export interface SelectOption {
  value: string;
  label: string;
}

const sameRange = (a: DayRange, b: DayRange) => a.from === b.from && a.to === b.to;

/** The label of the period running now when the answer's periods do not hold it. */
export function defaultLabel(period: FuelPeriod | null): string {
  if (!period) return "The period running now";
  const range = rangeText(period);
  return period.payPeriod ? range : `${range} · last ${daysInclusive(period.from, period.to)} days`;
}

/**
 * The select's options: the answer's periods (the one running now as the empty value), the
 * period running now first when they do not hold it, a chosen range that is not among them,
 * and "Custom range…".
 */
export function periodOptions(periods: readonly PeriodOption[], defaultPeriod: FuelPeriod | null, chosen: string): SelectOption[] {
  const options: SelectOption[] = [];
  const holdsDefault = defaultPeriod !== null && periods.some((one) => sameRange(one, defaultPeriod));
  if (!holdsDefault) options.push({ value: "", label: defaultLabel(defaultPeriod) });
  for (const period of periods) {
    const isDefault = defaultPeriod !== null && sameRange(period, defaultPeriod);
    options.push({ value: isDefault ? "" : rangeValue(period), label: `${rangeText(period)}${period.current ? " · current" : ""}` });
  }
  const range = rangeFromValue(chosen);
  if (range && !options.some((option) => option.value === chosen) && !(defaultPeriod && sameRange(range, defaultPeriod))) {
    options.push({ value: chosen, label: rangeText(range) });
  }
  options.push({ value: CUSTOM, label: "Custom range…" });
  return options;
}

/** The note under the choice when the period running now is not a pay period. */
export function noPayPeriodNote(period: FuelPeriod | null): string | null {
  if (!period || period.payPeriod) return null;
  return `No pay period is set, so this is the last ${daysInclusive(period.from, period.to)} days. A manager sets one on Settings.`;
}

// --- Formats

const priceFormat = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", minimumFractionDigits: 2, maximumFractionDigits: 3 });

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** "$3.459": two or three decimals; "—" when not above 0. */
export function priceText(value: number | null | undefined): string {
  return finite(value) && value > 0 ? priceFormat.format(value) : NONE;
}

/** What a gallon cost on average: the cost over the gallons; "—" without gallons. */
export function averagePrice(cost: number | null, gallons: number | null): string {
  return finite(cost) && finite(gallons) && gallons > 0 ? priceText(cost / gallons) : NONE;
}

export const fillUps = (count: number): string => `${count} ${count === 1 ? "fill-up" : "fill-ups"}`;
export const purchasesCount = (count: number): string => `${count} ${count === 1 ? "purchase" : "purchases"}`;

/** "Truck 101", or the number as it is when it already says "truck". */
export function truckName(unitNumber: string | null): string {
  if (!unitNumber) return "No truck named on the card";
  return /^truck\b/i.test(unitNumber) ? unitNumber : `Truck ${unitNumber}`;
}

export const driversText = (names: readonly string[]): string => (names.length ? names.join(", ") : "No driver on the card");

export function pumpText(item: Pick<PurchaseItem, "vendor" | "location" | "jurisdiction">): string {
  const parts = [item.vendor, placeText(item.location, item.jurisdiction) || null].filter((part): part is string => !!part);
  return parts.length ? parts.join(" · ") : "Pump not named";
}

/** "DEF" for exhaust fluid, nothing for diesel, any other type with a capital first letter. */
export function fuelTypeText(type: string | null): string | null {
  const text = type?.trim();
  if (!text) return null;
  const words = text.toLowerCase().split(/[^a-z]+/).filter(Boolean);
  if (words.includes("def") || words.includes("exhaust")) return "DEF";
  if (words.includes("diesel")) return null;
  return text[0].toUpperCase() + text.slice(1);
}

export function flaggedNote(flagged: { count: number; cost: number }): string | null {
  if (flagged.count <= 0) return null;
  return `Includes ${formatUsd(flagged.cost)} flagged (${purchasesCount(flagged.count)})`;
}

/** The line under a purchase's time: the pump, the fuel type and who (the driver or the truck). */
export function purchaseWhere(item: PurchaseItem, who: string | null): string {
  return [pumpText(item), fuelTypeText(item.fuelType), who].filter((part): part is string => !!part).join(" · ");
}

export function purchaseAmount(item: PurchaseItem): string {
  const price = item.pricePerGallon !== null && item.pricePerGallon > 0 ? ` · ${priceText(item.pricePerGallon)}/gal` : "";
  return `${gallonsText(item.gallons)}${price}`;
}

// --- The fleet's purchases

/** A text as the search compares it: lower case, without accents. */
export function folded(text: string): string {
  return text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
}

/** Whether a truck answers the search: its unit number or one of its drivers' names. */
export function truckMatches(truck: Pick<FleetTruck, "unitNumber" | "driverNames">, search: string): boolean {
  const wanted = folded(search.trim());
  if (!wanted) return true;
  return [truck.unitNumber ?? "", ...truck.driverNames].some((word) => folded(word).includes(wanted));
}

export const noMatchText = (search: string): string => `No truck or driver in this period matches "${search.trim()}".`;

/** The search box's placeholder, with a unit number and a first name of the period's. */
export function searchPlaceholder(trucks: readonly FleetTruck[]): string {
  const number = trucks.find((truck) => truck.unitNumber)?.unitNumber ?? "101";
  const name = trucks.flatMap((truck) => truck.driverNames)[0]?.split(/\s+/)[0] ?? "Maria";
  return `e.g. ${number} or ${name}`;
}

/** "Open truck 101 →": the truck's name, in lower case when it begins with "truck". */
export function openTruckText(unitNumber: string | null): string {
  const name = truckName(unitNumber);
  return `Open ${/^truck\b/i.test(name) ? name[0].toLowerCase() + name.slice(1) : name} →`;
}

export function truckLine(truck: Pick<FleetTruck, "gallons" | "count" | "flagged">): string {
  const flagged = truck.flagged.count > 0 ? ` · ${truck.flagged.count} flagged` : "";
  return `${gallonsText(truck.gallons)} · ${fillUps(truck.count)}${flagged}`;
}

/** A truck's fuel panel on its file. */
export function truckFuelHref(truck: Pick<FleetTruck, "unitId" | "unitNumber">): string | null {
  if (truck.unitId) return `/units/detail?id=${encodeURIComponent(truck.unitId)}#fuel`;
  return truck.unitNumber ? `/units/detail?number=${encodeURIComponent(truck.unitNumber)}#fuel` : null;
}

export const cutText = (shown: number): string => `Showing the newest ${shown}.`;
export const truckCutText = (shown: number, count: number): string => `Showing ${shown} of ${count}. The rest are on the truck's page.`;

// --- The file panel

export const PANEL_FIRST = 20;

export function panelEmptyText(kind: "unit" | "driver"): string {
  return kind === "unit" ? "No fuel was bought for this truck in this period." : "No fuel was bought by this driver in this period.";
}

/** The button that shows the rest: "Show all {n}", or "Show the newest {n}" when the answer was cut. */
export const showAllText = (shown: number, truncated: boolean): string => (truncated ? `Show the newest ${shown}` : `Show all ${shown}`);
