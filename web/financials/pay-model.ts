// The driver pay answer: each driver's pay statement by pay period as read from
// Quarro, and the figures of one period that the tab shows.

import { dayLabel, dayRangeLabel, parseCalendarDate } from "@/shell/calendar";
import { amountOf, fieldsOf, isTrue, numberOrNone, recordsOf, textOf, textOrNone, trimmedOrNone, type Fields } from "./answer-fields";
import { roundCents } from "./financial-formats";
import { counted } from "./pay-words";

export const EARNING_KINDS = [
  "lineHaul",
  "fuelSurcharge",
  "detention",
  "drops",
  "driverAssist",
  "tonu",
  "layover",
  "lumper",
  "other",
] as const;
export type EarningKind = (typeof EARNING_KINDS)[number];

export const EARNING_KIND_LABELS: Record<EarningKind, string> = {
  lineHaul: "Line haul",
  fuelSurcharge: "Fuel surcharge",
  detention: "Detention",
  drops: "Drops",
  driverAssist: "Driver assist",
  tonu: "TONU",
  layover: "Layover",
  lumper: "Lumper",
  other: "Other",
};

export interface KindEarning {
  kind: EarningKind;
  /** The load money the percent applies to. */
  base: number;
  /** What was paid on it by the percent. */
  amount: number;
  /** The flat part. */
  fixed: number;
}

export interface PayLoad {
  legId: string | null;
  orderNumber: string | null;
  from: string | null;
  to: string | null;
  startsOn: string | null;
  stops: number | null;
  loadedMiles: number | null;
  lineHaul: number;
  fuelSurcharge: number;
  charges: number;
  lineHaulPaid: number;
  fuelSurchargePaid: number;
  otherPaid: number;
  earnings: number;
}

export interface DriverStatement {
  statementId: string;
  name: string;
  status: string | null;
  orders: number;
  loadedMiles: number;
  emptyMiles: number;
  earnings: number;
  reimbursements: number;
  deductions: number;
  fuel: number;
  pay: number;
  earningsByKind: KindEarning[];
  truckCosts: { insurance: number; license: number };
  loads: PayLoad[];
}

export interface PeriodTotals {
  drivers: number;
  orders: number;
  loadedMiles: number;
  emptyMiles: number;
  earnings: number;
  reimbursements: number;
  deductions: number;
  fuel: number;
  pay: number;
}

export interface PayPeriod {
  id: string;
  startsOn: string | null;
  endsOn: string | null;
  payDate: string | null;
  drivers: DriverStatement[];
  totals: PeriodTotals;
}

export interface DriverPayAnswer {
  linked: boolean;
  updatedAt: string | null;
  /** Null when the answer holds no list of periods. */
  periods: PayPeriod[] | null;
}

/** A calendar date (YYYY-MM-DD) that names a real day, else null. */
export function calendarOrNone(value: unknown): string | null {
  const text = trimmedOrNone(value);
  return text && parseCalendarDate(text) ? text : null;
}

function readKindEarnings(value: unknown): KindEarning[] {
  return recordsOf(value).flatMap((entry) => {
    const kind = entry.kind;
    if (typeof kind !== "string" || !(EARNING_KINDS as readonly string[]).includes(kind)) return [];
    return [{ kind: kind as EarningKind, base: amountOf(entry.base), amount: amountOf(entry.amount), fixed: amountOf(entry.fixed) }];
  });
}

export function readPayLoad(fields: Fields): PayLoad {
  const miles = numberOrNone(fields.loadedMiles);
  return {
    legId: trimmedOrNone(fields.legId),
    orderNumber: trimmedOrNone(fields.orderNumber),
    from: trimmedOrNone(fields.from),
    to: trimmedOrNone(fields.to),
    startsOn: trimmedOrNone(fields.startsOn),
    stops: numberOrNone(fields.stops),
    loadedMiles: miles !== null && miles >= 0 ? miles : null,
    lineHaul: amountOf(fields.lineHaul),
    fuelSurcharge: amountOf(fields.fuelSurcharge),
    charges: amountOf(fields.charges),
    lineHaulPaid: amountOf(fields.lineHaulPaid),
    fuelSurchargePaid: amountOf(fields.fuelSurchargePaid),
    otherPaid: amountOf(fields.otherPaid),
    earnings: amountOf(fields.earnings),
  };
}

export function readStatement(fields: Fields): DriverStatement {
  const costs = fieldsOf(fields.truckCosts) ?? {};
  return {
    statementId: textOf(fields.statementId),
    name: textOf(fields.name),
    status: textOrNone(fields.status),
    orders: amountOf(fields.orders),
    loadedMiles: amountOf(fields.loadedMiles),
    emptyMiles: amountOf(fields.emptyMiles),
    earnings: amountOf(fields.earnings),
    reimbursements: amountOf(fields.reimbursements),
    deductions: amountOf(fields.deductions),
    fuel: amountOf(fields.fuel),
    pay: amountOf(fields.pay),
    earningsByKind: readKindEarnings(fields.earningsByKind),
    truckCosts: { insurance: amountOf(costs.insurance), license: amountOf(costs.license) },
    loads: recordsOf(fields.loads).map(readPayLoad),
  };
}

const TOTAL_FIELDS = ["drivers", "orders", "loadedMiles", "emptyMiles", "earnings", "reimbursements", "deductions", "fuel", "pay"] as const;

function readTotals(value: unknown): PeriodTotals {
  const fields = fieldsOf(value) ?? {};
  return Object.fromEntries(TOTAL_FIELDS.map((name) => [name, amountOf(fields[name])])) as unknown as PeriodTotals;
}

export function readPeriod(fields: Fields): PayPeriod | null {
  const id = trimmedOrNone(fields.id) ?? (typeof fields.id === "number" && Number.isFinite(fields.id) ? String(fields.id) : null);
  if (!id) return null;
  return {
    id,
    startsOn: calendarOrNone(fields.startsOn),
    endsOn: calendarOrNone(fields.endsOn),
    payDate: calendarOrNone(fields.payDate),
    drivers: recordsOf(fields.drivers).map(readStatement),
    totals: readTotals(fields.totals),
  };
}

/** The normalised answer of GET /financials/driver-pay. */
export function readDriverPay(answer: unknown): DriverPayAnswer {
  const fields = fieldsOf(answer) ?? {};
  const list = fields.periods;
  const hasList = Array.isArray(list) || Array.isArray(fieldsOf(list)?.items);
  return {
    linked: isTrue(fields.linked),
    updatedAt: textOrNone(fields.updatedAt),
    periods: hasList ? recordsOf(list).flatMap((period) => readPeriod(period) ?? []) : null,
  };
}

/** "Mar 5 – Mar 19, 2026", one end as its day, or "Period {id}". */
export function periodLabel(period: { id: string; startsOn: string | null; endsOn: string | null }): string {
  const { startsOn, endsOn } = period;
  if (startsOn && endsOn) return dayRangeLabel(startsOn, endsOn);
  if (startsOn || endsOn) return dayLabel(startsOn ?? endsOn);
  return `Period ${period.id}`;
}

/** The text of a period in the "Pay period" select. */
export function periodOption(period: PayPeriod): string {
  return period.payDate ? `${periodLabel(period)} · paid ${dayLabel(period.payDate)}` : periodLabel(period);
}

/** The load money the percents apply to, of one statement, to the cent. */
export function statementRevenue(statement: DriverStatement): number {
  return roundCents(statement.earningsByKind.reduce((sum, entry) => sum + entry.base, 0));
}

/** The loads' revenue of a period: each driver's, to the cent, added up. */
export function periodRevenue(period: PayPeriod): number {
  return roundCents(period.drivers.reduce((sum, statement) => sum + statementRevenue(statement), 0));
}

/** The status tag of a statement: none for an empty one or a draft. */
export function statusTag(status: string | null): string | null {
  if (!status || status.trim() === "" || status.trim().toLowerCase() === "draft") return null;
  return status;
}

export const ordersHint = (orders: number) => counted(orders, "order", "orders");

/** Whether the statement took insurance or license off the driver. */
export function paysTruckCosts(statement: DriverStatement): boolean {
  return statement.truckCosts.insurance > 0 || statement.truckCosts.license > 0;
}
