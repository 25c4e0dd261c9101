// The formats of the dispatch board: its times in the board's zone, places,
// whole dollars, spans of hours and the server's status words.

import { parseCalendarDate } from "@/shell/calendar";
import { MONTH_NAMES, isoDateIn, readInstant } from "@/shell/formats";
import { usableTimeZone } from "@/shell/fleet-time";

export const NONE = "—";

const zoneTests = new Map<string, boolean>();

/** The zone the board's times are drawn in: a name the browser does not accept becomes UTC. */
export function boardZone(value: string): string {
  let usable = zoneTests.get(value);
  if (usable === undefined) {
    usable = usableTimeZone(value);
    zoneTests.set(value, usable);
  }
  return usable ? value : "UTC";
}

interface WallParts {
  weekday: string;
  month: string;
  day: string;
  year: string;
  clock: string;
}

const partFormats = new Map<string, Intl.DateTimeFormat>();

function wallParts(date: Date, zone: string): WallParts {
  let format = partFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      weekday: "short",
      month: "short",
      day: "numeric",
      year: "numeric",
      hour: "numeric",
      minute: "2-digit",
      hour12: true,
    });
    partFormats.set(zone, format);
  }
  const parts: Record<string, string> = {};
  for (const part of format.formatToParts(date)) parts[part.type] = part.value;
  return {
    weekday: parts.weekday,
    month: parts.month,
    day: parts.day,
    year: parts.year,
    clock: `${parts.hour}:${parts.minute} ${parts.dayPeriod}`,
  };
}

function blank(value: unknown): boolean {
  return value === null || value === undefined || (typeof value === "string" && value.trim() === "");
}

/** "Wed, Mar 5 · 2:07 PM", with ", {year}" after the day when not this year in the zone. */
export function formatBoardTime(value: unknown, zone: string, now: number): string {
  if (blank(value)) return NONE;
  const date = readInstant(value);
  if (!date) return String(value);
  const parts = wallParts(date, zone);
  const year = parts.year === wallParts(new Date(now), zone).year ? "" : `, ${parts.year}`;
  return `${parts.weekday}, ${parts.month} ${parts.day}${year} · ${parts.clock}`;
}

/** The 12-hour time alone: "2:07 PM". */
export function formatBoardClock(value: unknown, zone: string): string {
  if (blank(value)) return NONE;
  const date = readInstant(value);
  return date ? wallParts(date, zone).clock : String(value);
}

const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];

/** A calendar date as weekday, month and day: "Wed, Mar 5". */
export function formatBoardDay(value: unknown): string {
  if (blank(value)) return NONE;
  const date = parseCalendarDate(value);
  if (!date) return String(value);
  return `${WEEKDAYS[date.getUTCDay()]}, ${MONTH_NAMES[date.getUTCMonth()]} ${date.getUTCDate()}`;
}

/** Whether two instants fall on the same calendar day in `zone`. */
export function sameDay(a: unknown, b: unknown, zone: string): boolean {
  const first = readInstant(a);
  const second = readInstant(b);
  return first !== null && second !== null && isoDateIn(first, zone) === isoDateIn(second, zone);
}

/** The clock when `value` falls on the same day as `other`, else the whole time. */
export function clockOrTime(value: unknown, other: unknown, zone: string, now: number): string {
  return sameDay(value, other, zone) ? formatBoardClock(value, zone) : formatBoardTime(value, zone, now);
}

export interface PlaceParts {
  city: string | null;
  state: string | null;
}

/** "{city}, {state}" of what is present; null when both are missing. */
export function placeText(place: PlaceParts | null | undefined): string | null {
  if (!place) return null;
  const parts = [place.city, place.state].filter((part): part is string => !!part);
  return parts.length > 0 ? parts.join(", ") : null;
}

const MINUS = "\u2212";
const dollars = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", maximumFractionDigits: 0, minimumFractionDigits: 0 });

/** Whole US dollars: "$12,345"; "—" for none. */
export function formatDollars(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return NONE;
  const text = dollars.format(Math.abs(value));
  return value < 0 && text !== "$0" ? `${MINUS}${text}` : text;
}

/** Minutes as "{m} min", "{h} h" or "{h} h {m} min", to the nearest minute; null at 0 or less. */
export function formatSpan(minutes: unknown): string | null {
  if (typeof minutes !== "number" || !Number.isFinite(minutes)) return null;
  const whole = Math.round(minutes);
  if (whole <= 0) return null;
  const hours = Math.floor(whole / 60);
  const rest = whole % 60;
  if (hours === 0) return `${rest} min`;
  return rest === 0 ? `${hours} h` : `${hours} h ${rest} min`;
}

/** A status word of the server: trimmed, lower case, underscores as blanks. */
export function statusText(value: unknown): string {
  return typeof value === "string" ? value.trim().toLowerCase().replace(/_/g, " ") : "";
}

/** The same with each word capitalised: IN_TRANSIT reads In Transit. */
export function statusTitle(value: unknown): string {
  return statusText(value).replace(/(^|\s)(\S)/g, (_, space: string, letter: string) => `${space}${letter.toUpperCase()}`);
}

/** "3/5/2026": the month, day and year of an instant in `zone`. */
export function formatPickupDate(value: unknown, zone: string): string | null {
  const date = readInstant(value);
  if (!date) return null;
  const [year, month, day] = isoDateIn(date, zone).split("-");
  return `${Number(month)}/${Number(day)}/${year}`;
}
