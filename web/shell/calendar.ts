// Calendar dates, texts shaped YYYY-MM-DD: checked strictly, labelled and
// counted in UTC so that no time zone moves a day.

import { fleetTimezone, usableTimeZone } from "./fleet-time";
import { MONTH_NAMES, isoDateIn, todayLocal, utcDay } from "./formats";

const DAY_MS = 24 * 60 * 60 * 1000;

/** Midnight UTC of a real calendar day, or null for anything else (2026-02-30, 2026-2-3). */
export function parseCalendarDate(text: unknown): Date | null {
  if (typeof text !== "string") return null;
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!match) return null;
  return utcDay(Number(match[1]), Number(match[2]), Number(match[3]));
}

function calendarText(date: Date): string {
  return date.toISOString().slice(0, 10);
}

function monthDay(date: Date): string {
  return `${MONTH_NAMES[date.getUTCMonth()]} ${date.getUTCDate()}`;
}

/** "Mar 5, 2026"; anything that is not a calendar date as it is. */
export function dayLabel(text: unknown): string {
  const date = parseCalendarDate(text);
  if (!date) return typeof text === "string" ? text : "";
  return `${monthDay(date)}, ${date.getUTCFullYear()}`;
}

/** "Mar 5 – Mar 19, 2026", or two full labels across years. */
export function dayRangeLabel(from: unknown, to: unknown): string {
  const start = parseCalendarDate(from);
  const end = parseCalendarDate(to);
  if (start && end) {
    if (start.getTime() === end.getTime()) return dayLabel(from);
    if (start.getUTCFullYear() === end.getUTCFullYear()) {
      return `${monthDay(start)} – ${monthDay(end)}, ${end.getUTCFullYear()}`;
    }
    return `${dayLabel(from)} – ${dayLabel(to)}`;
  }
  return [from, to].filter((text): text is string => typeof text === "string" && text !== "").join(" – ");
}

/** The calendar date `days` later (earlier when negative); other texts as they are. */
export function addDays(text: string, days: number): string {
  const date = parseCalendarDate(text);
  if (!date || !Number.isFinite(days)) return text;
  return calendarText(new Date(date.getTime() + Math.trunc(days) * DAY_MS));
}

/** How many days from `from` to `to`, both ends counted; 0 when either is not a date. */
export function daysInclusive(from: string, to: string): number {
  const start = parseCalendarDate(from);
  const end = parseCalendarDate(to);
  if (!start || !end) return 0;
  return Math.round((end.getTime() - start.getTime()) / DAY_MS) + 1;
}

/** Today in the fleet's zone; the computer's own date when that zone cannot be used. */
export function fleetToday(options: { now?: number; zone?: string } = {}): string {
  const zone = options.zone ?? fleetTimezone();
  const now = options.now ?? Date.now();
  return usableTimeZone(zone) ? isoDateIn(new Date(now), zone) : todayLocal({ now });
}
