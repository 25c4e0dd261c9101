// The two banners above the office widgets: what may not be dispatched today (papers
// that stop a driver or a truck and have expired) and what runs out in the next 30 days.

import { kindOf, type Alert } from "@/alerts/alert-model";
import { asRecord, numberOf, recordsOf, trimmedOf } from "@/shell/answer-records";
import { driverFileHref } from "@/shell/driver-file";
import { formatDate } from "@/shell/formats";

export type BlockerScope = "driver" | "unit" | "company";

export interface BlockedItem {
  typeCode: string | null;
  label: string;
  dueDate: string | null;
  daysLeft: number | null;
}

export interface Blocker {
  scope: BlockerScope;
  key: string;
  /** The entity's trimmed label, else its key. */
  label: string;
  items: BlockedItem[];
}

const SCOPES: readonly BlockerScope[] = ["driver", "unit", "company"];

function readItem(value: unknown): BlockedItem | null {
  const item = asRecord(value);
  if (!item || item.stops !== true || item.state !== "expired") return null;
  const typeCode = trimmedOf(item.typeCode);
  return { typeCode, label: trimmedOf(item.label) ?? typeCode ?? "Document", dueDate: trimmedOf(item.dueDate), daysLeft: numberOf(item.daysLeft) };
}

/** GET /documents/readiness: the entities with an expired paper that stops them, each entity once. */
export function readBlockers(answer: unknown): Blocker[] {
  const blockers: Blocker[] = [];
  for (const blocker of recordsOf(asRecord(answer)?.blockers)) {
    const entity = asRecord(blocker.entity);
    const scope = SCOPES.find((known) => known === entity?.scope);
    const key = trimmedOf(entity?.key) ?? (typeof entity?.key === "number" ? String(entity.key) : null);
    if (!scope || key === null) continue;
    const items = (Array.isArray(blocker.items) ? blocker.items : []).flatMap((item) => readItem(item) ?? []);
    if (items.length === 0) continue;
    const same = blockers.find((held) => held.scope === scope && held.key === key);
    if (same) same.items.push(...items);
    else blockers.push({ scope, key, label: trimmedOf(entity?.label) ?? key, items });
  }
  return blockers;
}

const counted = (count: number, one: string) => `${count} ${one}${count === 1 ? "" : "s"}`;

/** "a", "a and b", "a, b and c". */
export function joinedWithAnd(parts: readonly string[]): string {
  if (parts.length < 2) return parts.join("");
  return `${parts.slice(0, -1).join(", ")} and ${parts[parts.length - 1]}`;
}

export function blockedLine(blockers: readonly Blocker[]): string {
  const of = (scope: BlockerScope) => blockers.filter((blocker) => blocker.scope === scope).length;
  const parts = [of("driver") ? counted(of("driver"), "driver") : null, of("unit") ? counted(of("unit"), "truck") : null, of("company") ? "the carrier’s own file" : null];
  return `Not road-legal today: ${joinedWithAnd(parts.filter((part): part is string => part !== null))}`;
}

export function blockerHref(blocker: Blocker): string {
  if (blocker.scope === "driver") return driverFileHref(blocker.key);
  return blocker.scope === "unit" ? "/units" : "/documents";
}

export const blockerTitle = (blocker: Blocker): string => (blocker.scope === "unit" ? `Unit ${blocker.label}` : blocker.label);

export function blockedItemLine(item: BlockedItem): string {
  const days = item.daysLeft;
  const when = days === null ? "expired" : days === -1 ? "expired yesterday" : `expired ${Math.abs(Math.trunc(days))} days ago`;
  return `${item.label} — ${when}${item.dueDate ? ` (${formatDate(item.dueDate)})` : ""}`;
}

/** The banner's closing link: to the one entity's place, or to every document. */
export function closingLink(blockers: readonly Blocker[]): { text: string; href: string } {
  if (blockers.length !== 1) return { text: "All documents", href: "/documents" };
  const [blocker] = blockers;
  const text = blocker.scope === "driver" ? `Open ${blockerTitle(blocker)}’s file` : blocker.scope === "unit" ? "Open the trucks" : "Open the company documents";
  return { text, href: blockerHref(blocker) };
}

// The next 30 days.

const DAY_MS = 86_400_000;
export const AHEAD_DAYS = 30;

export interface Upcoming {
  alert: Alert;
  /** YYYY-MM-DD. */
  date: string;
  daysLeft: number;
}

const dayOf = (value: unknown): string | null => {
  const text = trimmedOf(value);
  return text && /^\d{4}-\d{2}-\d{2}/.test(text) ? text.slice(0, 10) : null;
};

function upcoming(alert: Alert, today: number): Upcoming | null {
  const due = dayOf(alert.dueDate);
  const record = dayOf(alert.vehicleRecordDueDate);
  const date = due && record ? (record < due ? record : due) : (due ?? record);
  if (!date) return null;
  const given = numberOf(alert.daysLeft);
  const daysLeft = date === due && given !== null ? Math.trunc(given) : Math.round((Date.parse(`${date}T00:00:00Z`) - today) / DAY_MS);
  return Number.isFinite(daysLeft) ? { alert, date, daysLeft } : null;
}

/** The alerts that run out within 30 days, soonest first: no office messages, nothing critical or expired already. */
export function nextThirtyDays(alerts: readonly Alert[], now: number): Upcoming[] {
  const today = Date.parse(`${new Date(now).toISOString().slice(0, 10)}T00:00:00Z`);
  return alerts
    .filter((alert) => kindOf(alert) !== "message" && alert.severity !== "error" && alert.documentState !== "expired")
    .flatMap((alert) => upcoming(alert, today) ?? [])
    .filter((item) => item.daysLeft >= 0 && item.daysLeft <= AHEAD_DAYS)
    .map((item, at) => ({ item, at }))
    .sort((a, b) => (a.item.date < b.item.date ? -1 : a.item.date > b.item.date ? 1 : a.at - b.at))
    .map(({ item }) => item);
}

export const upcomingHeadline = (count: number): string =>
  count === 1 ? "1 thing to resolve before it expires" : `${count} things to resolve before they expire`;

export function upcomingWhen(item: Upcoming): string {
  const when = item.daysLeft === 0 ? "today" : item.daysLeft === 1 ? "tomorrow" : `in ${item.daysLeft} days`;
  return `${when} (${formatDate(item.date)})`;
}
