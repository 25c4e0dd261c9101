// A driver's own fuel: what his card bought over a period, and the line the dashboard
// shows of it. Pure, tested by tables.

import { asRecord, idOf, numberOf, readEach, trimmedOf } from "@/shell/answer-records";
import { daysInclusive } from "@/shell/calendar";
import { rangeText } from "@/settings/pay-period";
import { placeText } from "./fuel-check-model";
import { fillUps, fuelTypeText, gallonsText, priceText, readPeriod, readPeriods, type FuelPeriod, type PeriodOption, type PeriodQuery } from "./purchases-model";

export interface MyFill {
  id: string;
  purchasedAt: string;
  unitNumber: string | null;
  location: string | null;
  jurisdiction: string | null;
  vendor: string | null;
  fuelType: string | null;
  gallons: number | null;
  cost: number | null;
  pricePerGallon: number | null;
}

export interface MyFuel {
  period: FuelPeriod | null;
  periods: PeriodOption[];
  totals: { count: number; gallons: number | null; cost: number | null };
  items: MyFill[];
  truncated: boolean;
}

function readFill(value: unknown): MyFill | null {
  const fields = asRecord(value);
  const id = trimmedOf(fields?.id);
  const purchasedAt = trimmedOf(fields?.purchasedAt);
  if (!fields || !id || !purchasedAt) return null;
  return {
    id,
    purchasedAt,
    unitNumber: idOf(fields.unitNumber),
    location: trimmedOf(fields.location),
    jurisdiction: trimmedOf(fields.jurisdiction),
    vendor: trimmedOf(fields.vendor),
    fuelType: trimmedOf(fields.fuelType),
    gallons: numberOf(fields.gallons),
    cost: numberOf(fields.cost),
    pricePerGallon: numberOf(fields.pricePerGallon),
  };
}

/** GET /fuel-checks/mine; the count is the answer's, else the fill-ups listed. */
export function readMyFuel(answer: unknown): MyFuel {
  const fields = asRecord(answer);
  const totals = asRecord(fields?.totals);
  const items = readEach(fields?.items, readFill);
  return {
    period: readPeriod(fields?.period),
    periods: readPeriods(fields?.periods),
    totals: { count: numberOf(totals?.count) ?? items.length, gallons: numberOf(totals?.gallons), cost: numberOf(totals?.cost) },
    items,
    truncated: fields?.truncated === true,
  };
}

export const MY_FUEL_PATH = "/fuel-checks/mine";

const days = (count: number) => `${count} ${count === 1 ? "day" : "days"}`;

/** The dashboard's title: the pay period, the last days, or plain "Fuel". */
export function myFuelTitle(fuel: Pick<MyFuel, "period">): string {
  const period = fuel.period;
  if (!period) return "Fuel";
  return period.payPeriod ? "Fuel this pay period" : `Fuel, last ${days(daysInclusive(period.from, period.to))}`;
}

const wholeGallons = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

export const boughtNothing = (fuel: Pick<MyFuel, "totals" | "items">): boolean => fuel.totals.count === 0 && fuel.items.length === 0;

/** The dashboard's line: "{range} · {gallons} gal · {n fill-ups}", each part only when known. */
export function myFuelLine(fuel: MyFuel): string {
  const range = fuel.period ? rangeText(fuel.period) : null;
  if (boughtNothing(fuel)) return [range, "No fuel bought yet"].filter(Boolean).join(" · ");
  return [range, fuel.totals.gallons !== null ? `${wholeGallons.format(Math.round(fuel.totals.gallons))} gal` : null, fillUps(fuel.totals.count)].filter(Boolean).join(" · ");
}

/** Whether the answer names a period, so the dashboard can title its line. */
export const namesPeriod = (fuel: Pick<MyFuel, "period">): boolean => fuel.period !== null;

/** What the page says when the card bought nothing in the days shown. */
export function nothingBoughtText(query: PeriodQuery, period: FuelPeriod | null): string {
  if (query.kind === "range") return "No fuel bought in these days.";
  if (!period) return "No fuel bought yet.";
  return period.payPeriod ? "No fuel bought yet this pay period." : `No fuel bought in the last ${days(daysInclusive(period.from, period.to))}.`;
}

/** "Phoenix, AZ": the state from the end of the location when it ends in one, else the jurisdiction. */
export function myPlace(location: string | null, jurisdiction: string | null): string {
  const ending = location ? /^(.*?),\s*(\p{L}{2})$/u.exec(location) : null;
  if (ending) return placeText(ending[1].trim() || null, ending[2].toUpperCase());
  return placeText(location, jurisdiction ? jurisdiction.toUpperCase() : null);
}

export function fillPlaceLine(fill: MyFill): string {
  return [myPlace(fill.location, fill.jurisdiction) || null, fill.vendor].filter(Boolean).join(" · ");
}

export function fillDetailLine(fill: MyFill): string {
  return [
    fill.unitNumber ? `Truck ${fill.unitNumber}` : null,
    fill.gallons !== null ? gallonsText(fill.gallons) : null,
    fill.pricePerGallon !== null && fill.pricePerGallon > 0 ? `${priceText(fill.pricePerGallon)}/gal` : null,
    fuelTypeText(fill.fuelType),
  ]
    .filter(Boolean)
    .join(" · ");
}

export const MY_FUEL_CUT = "Not every fill-up in these days is listed here. The totals above count them all. Pick fewer days to see each one.";
