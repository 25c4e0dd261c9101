// Small pieces of wording the driver pay tab builds its sentences from.

import { formatSignedMoney, roundCents } from "./financial-formats";

/** "1 order", "3 orders". */
export function counted(count: number, one: string, many: string): string {
  return `${count} ${count === 1 ? one : many}`;
}

/** "a", "a and b", "a, b, and c". */
export function joinWords(words: readonly string[]): string {
  if (words.length <= 1) return words[0] ?? "";
  if (words.length === 2) return `${words[0]} and ${words[1]}`;
  return `${words.slice(0, -1).join(", ")}, and ${words[words.length - 1]}`;
}

const upToTwo = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2, useGrouping: false });
const upToOne = new Intl.NumberFormat("en-US", { maximumFractionDigits: 1, useGrouping: false });
const whole = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** A percent's number with at most two decimals: 75, 33.33. */
export function percentNumber(value: number): string {
  return upToTwo.format(value || 0);
}

/** With at most one decimal: 78.5. */
export function oneDecimalNumber(value: number): string {
  return upToOne.format(value || 0);
}

/** Rounded, with thousands separators: 1,235. */
export function wholeNumber(value: number): string {
  return whole.format(Math.round(value) || 0);
}

/** To one decimal, the way the percents of a plan are kept. */
export function roundTenth(value: number): number {
  return Math.round(value * 10) / 10 || 0;
}

/** Dollars to whole cents. */
export function toCents(value: number): number {
  return Math.round(roundCents(value) * 100);
}

/** Whole cents as signed money: −$20.00. */
export function centsMoney(cents: number): string {
  return formatSignedMoney(cents / 100);
}

/** The size of an amount of cents, without its sign. */
export function centsSize(cents: number): string {
  return centsMoney(Math.abs(cents));
}

/** "+$5.00", "−$5.00" or "$0.00". */
export function centsChange(cents: number): string {
  return cents > 0 ? `+${centsMoney(cents)}` : centsMoney(cents);
}

/** Curly quotes around a text. */
export function quoted(text: string): string {
  return `\u201c${text}\u201d`;
}
