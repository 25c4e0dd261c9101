// The formats every page uses, so one value reads the same everywhere. A zone
// argument left out means the computer's own time zone.

import { fleetTimezone } from "./fleet-time";

export const NONE = "—";

type DateInput = string | Date | null | undefined;

const CALENDAR_SHAPE = /^\d{4}-\d{2}-\d{2}$/;

function isBlank(value: unknown): boolean {
  return value === null || value === undefined || (typeof value === "string" && value.trim() === "");
}

/** Midnight UTC of a real calendar day (month from 1), or null: 2026-02-30 is none. */
export function utcDay(year: number, month: number, day: number): Date | null {
  const date = new Date(Date.UTC(2000, month - 1, day));
  date.setUTCFullYear(year, month - 1, day);
  // A day past the month's end rolls over into the next; a real one survives unchanged.
  if (date.getUTCFullYear() !== year || date.getUTCMonth() !== month - 1 || date.getUTCDate() !== day) return null;
  return date;
}

// The service's dates and times: a calendar date, or a date and time with an optional
// offset (read in the computer's zone without one), as ECMAScript defines the form.
const ISO_SHAPE = /^(\d{4})-(\d{2})-(\d{2})(?:T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,9}))?)?(Z|[+-](\d{2}):(\d{2}))?)?$/;

const inRange = (text: string | undefined, most: number) => text === undefined || Number(text) <= most;

/**
 * The instant a date or time text names, or null when it names none. Only the ISO form
 * is read: Date alone would roll 2026-02-30 over into March and guess at any other text.
 */
function instant(value: DateInput): Date | null {
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? null : value;
  if (typeof value !== "string") return null;
  const text = value.trim();
  const parts = ISO_SHAPE.exec(text);
  if (!parts) return null;
  const [, year, month, day, hour, minute, second, fraction, zone, zoneHours, zoneMinutes] = parts;
  const calendar = utcDay(Number(year), Number(month), Number(day));
  if (!calendar) return null;
  if (!inRange(hour, 23) || !inRange(minute, 59) || !inRange(second, 59)) return null;
  if (!inRange(zoneHours, 23) || !inRange(zoneMinutes, 59)) return null;
  if (hour === undefined) return calendar;
  // Milliseconds as the form has them: three digits.
  const millis = (fraction ?? "").padEnd(3, "0").slice(0, 3);
  const date = new Date(`${year}-${month}-${day}T${hour}:${minute}:${second ?? "00"}.${millis}${zone ?? ""}`);
  return Number.isNaN(date.getTime()) ? null : date;
}

/** The instant a service's ISO date or time text names, or null (the same strict reading the formats use). */
export function readInstant(value: unknown): Date | null {
  return value instanceof Date || typeof value === "string" ? instant(value) : null;
}

function shown(value: DateInput): string {
  return typeof value === "string" ? value : String(value);
}

const dateFormats = new Map<string, Intl.DateTimeFormat>();

function dateFormat(zone: string | undefined, withTime: boolean): Intl.DateTimeFormat {
  const key = `${zone ?? ""}|${withTime}`;
  let format = dateFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      month: "short",
      day: "numeric",
      year: "numeric",
      ...(withTime ? { hour: "2-digit", minute: "2-digit", hour12: true, timeZoneName: "short" } : {}),
      timeZone: zone,
    });
    dateFormats.set(key, format);
  }
  return format;
}

/** The calendar date in UTC: Mar 5, 2026. */
export function formatDate(value: DateInput): string {
  if (isBlank(value)) return NONE;
  const date = instant(value);
  return date ? dateFormat("UTC", false).format(date) : shown(value);
}

/**
 * The date in the computer's own zone (or `zone`). A bare calendar date
 * (YYYY-MM-DD) names no moment, so it is shown as the day it names: read as
 * midnight UTC it would show the day before everywhere west of Greenwich.
 */
export function formatLocalDate(value: DateInput, zone?: string): string {
  if (isBlank(value)) return NONE;
  if (typeof value === "string" && CALENDAR_SHAPE.test(value.trim())) return formatDate(value);
  const date = instant(value);
  return date ? dateFormat(zone, false).format(date) : shown(value);
}

/** Date and time in the fleet's zone: Mar 5, 2026, 02:07 PM MST. */
export function formatFleetDateTime(value: DateInput, zone: string = fleetTimezone()): string {
  if (isBlank(value)) return NONE;
  const date = instant(value);
  return date ? dateFormat(zone, true).format(date) : shown(value);
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

function counted(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many} ago`;
}

/** "just now", "5 min ago", "1 hr ago", "3 days ago", then the local date. */
export function formatRelative(value: DateInput, options: { now?: number; zone?: string } = {}): string {
  if (isBlank(value)) return NONE;
  const date = instant(value);
  if (!date) return shown(value);
  const ago = (options.now ?? Date.now()) - date.getTime();
  if (ago < MINUTE) return "just now";
  if (ago < HOUR) return `${Math.floor(ago / MINUTE)} min ago`;
  if (ago < DAY) return counted(Math.floor(ago / HOUR), "hr", "hrs");
  if (ago < 30 * DAY) return counted(Math.floor(ago / DAY), "day", "days");
  return formatLocalDate(value, options.zone);
}

const isoFormats = new Map<string, Intl.DateTimeFormat>();

/** YYYY-MM-DD of `date` in `zone` (the computer's own when left out). */
export function isoDateIn(date: Date, zone?: string): string {
  const key = zone ?? "";
  let format = isoFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat("en-CA", { year: "numeric", month: "2-digit", day: "2-digit", timeZone: zone });
    isoFormats.set(key, format);
  }
  const parts = Object.fromEntries(format.formatToParts(date).map((part) => [part.type, part.value]));
  return `${parts.year}-${parts.month}-${parts.day}`;
}

/** YYYY-MM-DD: a calendar text as it is, otherwise the UTC date; "" when there is none. */
export function toIsoDate(value: DateInput): string {
  if (isBlank(value)) return "";
  const date = instant(value);
  if (!date) return "";
  if (typeof value === "string" && CALENDAR_SHAPE.test(value.trim())) return value.trim();
  return isoDateIn(date, "UTC");
}

/** The computer's own date (or the date in `zone`) as YYYY-MM-DD. */
export function todayLocal(options: { now?: number; zone?: string } = {}): string {
  return isoDateIn(new Date(options.now ?? Date.now()), options.zone);
}

function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

const usd = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" });
const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** $1,234.50 */
export function formatUsd(value: unknown): string {
  return finite(value) ? usd.format(value) : NONE;
}

/** Whole miles: 1,234.6 gives 1,235 mi. */
export function formatMiles(value: unknown): string {
  // `|| 0`: a reading just under zero is 0 mi, not -0 mi.
  return finite(value) ? `${grouped.format(Math.round(value) || 0)} mi` : NONE;
}

/** Minutes and seconds, M:SS, never folded into hours: 3,725 s gives 62:05. */
export function formatDuration(seconds: unknown): string {
  if (!finite(seconds)) return NONE;
  const whole = Math.max(0, Math.round(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}

export const MONTH_NAMES = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"] as const;

/** YYYY-MM as "Jan 2026"; anything else as it is. */
export function monthLabel(value: unknown): string {
  if (isBlank(value)) return NONE;
  if (typeof value !== "string") return String(value);
  const match = /^(\d{4})-(\d{2})$/.exec(value);
  const month = match ? Number(match[2]) : 0;
  return match && month >= 1 && month <= 12 ? `${MONTH_NAMES[month - 1]} ${match[1]}` : value;
}
