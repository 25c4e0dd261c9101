// What form fields hold, read strictly: calendar dates typed as YYYY-MM-DD and
// amounts of money typed the way en-US writes them.

import { parseCalendarDate } from "./calendar";

/** The trimmed text when it names a real day (2026-02-28), else null (2026-02-30, 2026-2-3, ""). */
export function readCalendarDate(text: unknown): string | null {
  if (typeof text !== "string") return null;
  const trimmed = text.trim();
  return parseCalendarDate(trimmed) ? trimmed : null;
}

/** A date field's text that is neither empty nor a real day. */
export function isImpossibleDate(text: unknown): boolean {
  return typeof text === "string" && text.trim() !== "" && readCalendarDate(text) === null;
}

const MINUS = "\u2212";
// Dollars as 1,234,567 or 1234567, then "." and one or two digits of cents; either part may stand alone.
const AMOUNT = /^([-\u2212])?\s*\$?\s*(\d{1,3}(?:,\d{3})+|\d+)?(?:\.(\d{1,2}))?$/;

/**
 * The amount in dollars (to the cent) of a text such as "1,234.56", "$20" or ".5";
 * null for anything else. A sign ("-" or "−") is read only when `negative` is allowed.
 */
export function parseMoney(text: unknown, { negative = false }: { negative?: boolean } = {}): number | null {
  if (typeof text !== "string") return null;
  const match = AMOUNT.exec(text.trim());
  if (!match) return null;
  const [, sign, dollarText, centText] = match;
  if (dollarText === undefined && centText === undefined) return null;
  if (sign && !negative) return null;
  const dollars = Number((dollarText ?? "0").replace(/,/g, ""));
  if (!Number.isSafeInteger(dollars)) return null;
  // One digit of cents counts as tens: ".5" is fifty cents.
  const cents = centText === undefined ? 0 : Number(centText.padEnd(2, "0"));
  const value = (100 * dollars + cents) / 100;
  return sign && value !== 0 ? -value : value;
}

const grouped = new Intl.NumberFormat("en-US", { minimumFractionDigits: 2, maximumFractionDigits: 2 });

/** An amount as a money field shows it: "1,234.50", negatives with U+2212 ("−20.00"); "" for no number. */
export function moneyInputText(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value)) return "";
  const text = grouped.format(Math.abs(value));
  return value < 0 && text !== "0.00" ? `${MINUS}${text}` : text;
}

// The value of a datetime-local field ("2026-03-05T14:07"), as the computer's own wall time.
const LOCAL_TIME = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2}))?$/;

/** The moment a typed local date and time names on this computer, or null. */
export function localMoment(text: string): Date | null {
  const parts = LOCAL_TIME.exec(text.trim());
  if (!parts) return null;
  const [year, month, day, hour, minute, second] = parts.slice(1).map((part) => Number(part ?? 0));
  const date = new Date(year, month - 1, day, hour, minute, second);
  // A day past the month's end rolls over; a real one survives unchanged.
  if (date.getFullYear() !== year || date.getMonth() !== month - 1 || date.getDate() !== day || hour > 23 || minute > 59) return null;
  return date;
}
