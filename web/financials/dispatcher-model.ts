// The dispatcher settings of the Profit tab: their summary, the next pay days,
// and the form's reading and checks.

import { addDays, parseCalendarDate } from "@/shell/calendar";
import { formatFleetDateTime } from "@/shell/formats";
import { dayLabel, formatMoney, monthDayLabel, monthLong } from "./financial-formats";
import { realMonth, type DispatcherSettings, type StatementYear } from "./statement-model";

const percentFormat = new Intl.NumberFormat("en-US", { maximumFractionDigits: 2 });

export function percentText(percent: number): string {
  return `${percentFormat.format(percent)}%`;
}

/** formatMoney without a trailing ".00": $250, $1,250.50. */
export function feeText(fee: number): string {
  return formatMoney(fee).replace(/\.00$/, "");
}

export function everyText(days: number): string {
  if (days === 7) return "every week";
  if (days > 0 && days % 7 === 0) return `every ${days / 7} weeks`;
  return `every ${days} days`;
}

const DAY_MS = 86_400_000;

function dayNumber(day: string): number | null {
  const date = parseCalendarDate(day);
  return date ? Math.round(date.getTime() / DAY_MS) : null;
}

/** The last pay day on or before today and the one after it, counted every `every` days from the anchor. */
export function nextPayDays(anchor: string | null, today: string, every = 14): [string, string] | null {
  if (!anchor) return null;
  const a = dayNumber(anchor);
  const t = dayNumber(today);
  if (a === null || t === null) return null;
  const first = addDays(anchor, Math.floor((t - a) / every) * every);
  return [first, addDays(first, every)];
}

/** "12.5% of revenue · $250 every 2 weeks · pay days Mar 1, Mar 15 · from Jan 2025". */
export function settingsSummary(settings: DispatcherSettings, today: string): string {
  const days = nextPayDays(settings.payDateAnchor, today, settings.payEveryDays);
  return [
    `${percentText(settings.dispatcherPercent)} of revenue`,
    `${feeText(settings.agentFee)} ${everyText(settings.payEveryDays)}`,
    days ? `pay days ${days.map(monthDayLabel).join(", ")}` : "no pay day yet",
    settings.countFrom ? `from ${monthLong(settings.countFrom)}` : null,
  ]
    .filter(Boolean)
    .join(" · ");
}

export function sourceLine(settings: DispatcherSettings): string {
  if (settings.anchorSource === "quarro") return "Pay days follow Quarro’s pay periods.";
  if (settings.anchorSource === "settings" && settings.payDateAnchor) {
    return `Pay days counted from ${dayLabel(settings.payDateAnchor)}, every 14 days.`;
  }
  return "No pay day yet: set one, or they follow Quarro once its pay periods are read.";
}

export function changeLine(settings: DispatcherSettings, zone?: string): string {
  if (!settings.updatedAt) return "Not changed here yet.";
  const when = formatFleetDateTime(settings.updatedAt, zone);
  return settings.updatedBy ? `Last changed by ${settings.updatedBy}, ${when}.` : `Last changed ${when}.`;
}

export function payDayHint(settings: DispatcherSettings): string {
  const quarro = settings.anchorSource === "quarro" && settings.payDateAnchor ? ` (its newest pay day is ${dayLabel(settings.payDateAnchor)}).` : ".";
  return `Pay days are this day and every 14 days either side. Leave it empty to follow Quarro’s pay periods${quarro}`;
}

/** The months the "Count the dispatcher from" select offers: every month of the answer and the current one, sorted. */
export function countFromMonths(years: readonly StatementYear[], current: string | null): string[] {
  const months = new Set(years.flatMap((year) => year.months.map((month) => month.month)).filter((month) => realMonth(month) !== null));
  if (current) months.add(current);
  return [...months].sort();
}

export interface SettingsForm {
  dispatcherPercent: string;
  agentFee: string;
  payDateAnchor: string;
  countFrom: string;
}

/** The form's first values: the pay day only when it was set here. */
export function formFrom(settings: DispatcherSettings): SettingsForm {
  return {
    dispatcherPercent: percentFormat.format(settings.dispatcherPercent).replace(/,/g, ""),
    agentFee: String(settings.agentFee),
    payDateAnchor: settings.anchorSource === "settings" && settings.payDateAnchor ? settings.payDateAnchor : "",
    countFrom: settings.countFrom ?? "",
  };
}

export interface SettingsBody {
  dispatcherPercent: number;
  agentFee: number;
  payDateAnchor: string | null;
  countFrom: string | null;
}

export type SettingsField = keyof SettingsForm;

export type SettingsCheck = { ok: true; body: SettingsBody } | { ok: false; field: SettingsField; message: string };

const READABLE = /^(\d+(\.\d+)?|\.\d+)$/;

/** A typed number without its "$", "%", commas and spaces; null when it is not digits with an optional decimal part. */
export function readTypedNumber(text: string): { value: number; decimals: number } | null {
  const bare = text.trim().replace(/^\$/, "").replace(/%$/, "").replace(/[,\s]/g, "");
  if (!READABLE.test(bare)) return null;
  return { value: Number(bare), decimals: bare.includes(".") ? bare.length - bare.indexOf(".") - 1 : 0 };
}

export function checkSettings(form: SettingsForm): SettingsCheck {
  const refuse = (field: SettingsField, message: string): SettingsCheck => ({ ok: false, field, message });
  const share = readTypedNumber(form.dispatcherPercent);
  if (!share || share.value > 100) return refuse("dispatcherPercent", "The dispatcher’s share is a percent from 0 to 100.");
  if (share.decimals > 2) return refuse("dispatcherPercent", "The dispatcher’s share takes at most two decimals.");
  const fee = readTypedNumber(form.agentFee);
  if (!fee || fee.value > 100_000) return refuse("agentFee", "The agent settlement is an amount from $0 to $100,000.");
  if (fee.decimals > 2) return refuse("agentFee", "The agent settlement is to the cent: at most two decimals.");
  const anchor = form.payDateAnchor.trim();
  if (anchor !== "" && !parseCalendarDate(anchor)) return refuse("payDateAnchor", "The pay day is not a real day.");
  const from = form.countFrom.trim();
  if (from !== "" && realMonth(from) === null) return refuse("countFrom", "Choose the month to count the dispatcher from.");
  return {
    ok: true,
    body: { dispatcherPercent: share.value, agentFee: fee.value, payDateAnchor: anchor || null, countFrom: from || null },
  };
}
