// The money, month and day formats of every financials tab and the dashboard's
// financials cards. Negative money is written with U+2212, never a hyphen.

import { MONTH_NAMES } from "@/shell/formats";
import { dayLabel as kitDayLabel, parseCalendarDate } from "@/shell/calendar";

export const MINUS = "\u2212";

const usd = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD", minimumFractionDigits: 2, maximumFractionDigits: 2 });

function finiteOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** $1,234.50; a value that is not a finite number counts as 0. */
export function formatMoney(value: unknown): string {
  const amount = finiteOrZero(value);
  const size = usd.format(Math.abs(amount));
  // Whatever rounds to $0.00 carries no sign.
  return amount < 0 && size !== "$0.00" ? `${MINUS}${size}` : size;
}

/** −$20.00 for a negative value, else as formatMoney. */
export function formatSignedMoney(value: unknown): string {
  const amount = finiteOrZero(value);
  return amount < 0 ? `${MINUS}${formatMoney(-amount)}` : formatMoney(amount);
}

function oneDecimal(value: number): string {
  return (Math.round(value * 10) / 10).toFixed(1).replace(/\.0$/, "");
}

/** $1.5M, $12k, $950; U+2212 before a negative. */
export function formatCompactMoney(value: unknown): string {
  const amount = finiteOrZero(value);
  const size = Math.abs(amount);
  let text: string;
  if (size >= 1_000_000) text = `$${oneDecimal(size / 1_000_000)}M`;
  else if (size >= 1_000) text = `$${oneDecimal(size / 1_000)}k`;
  else text = `$${Math.round(size)}`;
  return amount < 0 && text !== "$0" ? `${MINUS}${text}` : text;
}

const MONTH = /^(\d{4})-(\d{2})$/;

function monthParts(value: unknown): { year: string; month: string } | null {
  if (typeof value !== "string") return null;
  const match = MONTH.exec(value);
  const number = match ? Number(match[2]) : 0;
  return match && number >= 1 && number <= 12 ? { year: match[1], month: MONTH_NAMES[number - 1] } : null;
}

function unchanged(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** 2025-03 gives Mar; anything else unchanged. */
export function monthShort(value: unknown): string {
  return monthParts(value)?.month ?? unchanged(value);
}

/** 2025-03 gives Mar 2025; anything else unchanged. */
export function monthLong(value: unknown): string {
  const parts = monthParts(value);
  return parts ? `${parts.month} ${parts.year}` : unchanged(value);
}

/** 2025-03-05 gives Mar 5; anything that is not a calendar date unchanged. */
export function monthDayLabel(value: unknown): string {
  const date = parseCalendarDate(value);
  return date ? `${MONTH_NAMES[date.getUTCMonth()]} ${date.getUTCDate()}` : unchanged(value);
}

/** 2025-03-05 gives Mar 5, 2025; empty stays empty. */
export function dayLabel(value: unknown): string {
  return kitDayLabel(value);
}

/**
 * To the cent, half a cent away from zero, with a nudge that keeps 1.005 from landing
 * on 1.00; not a finite number gives 0, and zero never comes back negative.
 */
export function roundCents(value: unknown): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return 0;
  const cents = Math.round(Math.abs(value) * 100 + 0.000001);
  const rounded = (value < 0 ? -cents : cents) / 100;
  return rounded === 0 ? 0 : rounded;
}

const counts = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** "1 invoice", "2 invoices", "1,204 lines": the word singular only at 1. */
export function countText(count: number, one: string, many = `${one}s`): string {
  return `${counts.format(count)} ${count === 1 ? one : many}`;
}

export const financialFormats = {
  formatMoney,
  formatSignedMoney,
  formatCompactMoney,
  monthShort,
  monthLong,
  dayLabel,
} as const;
