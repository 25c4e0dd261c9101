// The carrier's pay period: the days each one covers, counted in whole periods from
// the first day of any one of them. The fuel totals on a truck's and a driver's file
// open on the period running now; this model is shared by them and the settings page.

import { asRecord, numberOf, trimmedOf } from "@/shell/answer-records";
import { addDays, dayLabel, dayRangeLabel, parseCalendarDate } from "@/shell/calendar";

export const DEFAULT_LENGTH_DAYS = 14;

/** The lengths offered, the default first. */
export const LENGTH_CHOICES: readonly { days: number; label: string }[] = [
  { days: 14, label: "Every 2 weeks" },
  { days: 7, label: "Every week" },
];

export interface DayRange {
  from: string;
  to: string;
}

export interface PayPeriodSetting {
  /** The first day of some pay period, or none when no period is set. */
  firstDay: string | null;
  lengthDays: number | null;
  /** The period the service says is running now, which wins over one counted here. */
  current: DayRange | null;
  updatedAt: string | null;
  setByName: string | null;
}

const DAY_MS = 86_400_000;

function realDay(value: unknown): string | null {
  return typeof value === "string" && parseCalendarDate(value) ? value : null;
}

function rangeOf(value: unknown): DayRange | null {
  const fields = asRecord(value);
  const from = realDay(fields?.from);
  const to = realDay(fields?.to);
  return from && to && from <= to ? { from, to } : null;
}

/** GET /settings/pay-period; null when the answer is not a record holding `firstDay`. */
export function readPayPeriod(answer: unknown): PayPeriodSetting | null {
  const fields = asRecord(answer);
  if (!fields || !Object.hasOwn(fields, "firstDay")) return null;
  const length = numberOf(fields.lengthDays);
  return {
    firstDay: realDay(fields.firstDay),
    lengthDays: length !== null && Number.isInteger(length) && length > 0 ? length : null,
    current: rangeOf(fields.current),
    updatedAt: trimmedOf(fields.updatedAt),
    setByName: trimmedOf(fields.setByName),
  };
}

/** The length the setting counts with: its own, else the default. */
export function lengthOf(setting: Pick<PayPeriodSetting, "lengthDays">): number {
  return setting.lengthDays ?? DEFAULT_LENGTH_DAYS;
}

/** "every two weeks", "every week", "every {n} days". */
export function lengthWords(days: number): string {
  if (days === 14) return "every two weeks";
  if (days === 7) return "every week";
  return `every ${days} days`;
}

function daysBetween(from: string, to: string): number | null {
  const start = parseCalendarDate(from);
  const end = parseCalendarDate(to);
  return start && end ? Math.round((end.getTime() - start.getTime()) / DAY_MS) : null;
}

/** The period of `lengthDays` counted from `firstDay` that holds `day`; null without real days. */
export function periodHolding(firstDay: string, lengthDays: number, day: string): DayRange | null {
  const apart = daysBetween(firstDay, day);
  if (apart === null || !Number.isInteger(lengthDays) || lengthDays <= 0) return null;
  const from = addDays(firstDay, Math.floor(apart / lengthDays) * lengthDays);
  return { from, to: addDays(from, lengthDays - 1) };
}

/** The period running on `today` (the fleet's date): the service's own when it names one. */
export function runningPeriod(setting: PayPeriodSetting, today: string): DayRange | null {
  if (setting.current) return setting.current;
  return setting.firstDay ? periodHolding(setting.firstDay, lengthOf(setting), today) : null;
}

/** The period after `period`, of `lengthDays`. */
export function periodAfter(period: DayRange, lengthDays: number): DayRange {
  const from = addDays(period.to, 1);
  return { from, to: addDays(from, lengthDays - 1) };
}

/** The period before `period`, of `lengthDays`. */
export function periodBefore(period: DayRange, lengthDays: number): DayRange {
  const to = addDays(period.from, -1);
  return { from: addDays(to, -(lengthDays - 1)), to };
}

/** "Mar 5 – Mar 18, 2026"; both ends in full across years; one date when they are the same day. */
export function rangeText(period: DayRange): string {
  return dayRangeLabel(period.from, period.to);
}

/** The day the next period starts, as "Mar 19, 2026". */
export function nextStartText(period: DayRange): string {
  return dayLabel(addDays(period.to, 1));
}

/**
 * Whether a first day and a length name the periods already stored: nothing stored and no
 * day, or the stored length and a day a whole number of periods from the stored first day.
 */
export function sameAsStored(setting: PayPeriodSetting, day: string, lengthDays: number): boolean {
  if (!setting.firstDay) return day.trim() === "";
  const stored = lengthOf(setting);
  if (lengthDays !== stored) return false;
  const apart = daysBetween(setting.firstDay, day);
  return apart !== null && apart % stored === 0;
}
