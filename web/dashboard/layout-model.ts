// The widgets of the two office dashboards and how a user's arrangement of them is
// read, merged with the catalogue and written back.

import { asRecord } from "@/shell/answer-records";

export type WidgetId =
  | "financials"
  | "stats"
  | "unfinished-receipts"
  | "quick-links"
  | "owner-costs"
  | "fuel-live"
  | "fuel-economy"
  | "alerts"
  | "cost-tables";

export interface Widget {
  id: WidgetId;
  label: string;
  hint: string;
}

export interface LayoutEntry {
  id: string;
  visible: boolean;
}

export type OfficeView = "manager" | "dispatcher";

const FINANCIALS: Widget = {
  id: "financials",
  label: "Financials",
  hint: "Revenue and net this year, what is owed and how late, the last driver pay — from Quarro",
};
const RECEIPTS: Widget = { id: "unfinished-receipts", label: "Unfinished receipts", hint: "Receipts still on a phone, or waiting on the driver" };
const OWNER: Widget = { id: "owner-costs", label: "Your trucks' costs", hint: "A link to the costs of the trucks you own" };
const FUEL_LIVE: Widget = { id: "fuel-live", label: "Fuel and tanks", hint: "This pay period's fuel and the lowest tanks, from the ELD" };
const ECONOMY: Widget = { id: "fuel-economy", label: "Fuel economy", hint: "Miles per gallon, truck by truck" };
const ALERTS: Widget = { id: "alerts", label: "Alerts", hint: "What is due, expiring or wrong across the fleet" };
const COST_TABLES: Widget = { id: "cost-tables", label: "Cost tables", hint: "Cost by unit, by category and by month" };

/** The widgets of a view in their default order; `owner-costs` only for a user who owns trucks. */
export function catalogueOf(view: OfficeView, ownsTrucks: boolean): Widget[] {
  const manager = view === "manager";
  const widgets: (Widget | null)[] = [
    manager ? FINANCIALS : null,
    manager
      ? { id: "stats", label: "Cost and record totals", hint: "Total cost, records, pending review and failed extractions" }
      : { id: "stats", label: "Record counts", hint: "Total records, pending review and failed extractions" },
    RECEIPTS,
    { id: "quick-links", label: "Quick links", hint: manager ? "Upload receipts, records, units, users and settings" : "Upload receipts, records and units" },
    ownsTrucks ? OWNER : null,
    FUEL_LIVE,
    ECONOMY,
    ALERTS,
    manager ? COST_TABLES : null,
  ];
  return widgets.filter((widget): widget is Widget => widget !== null);
}

export const MOST_ENTRIES = 40;
const ENTRY_ID = /^[a-z0-9-]{1,40}$/;

/** The stored entries of an answer ({widgets}): the acceptable ones, each id once, at most 40; none when `widgets` is no list. */
export function readLayout(answer: unknown): LayoutEntry[] | null {
  const widgets = asRecord(answer)?.widgets;
  if (!Array.isArray(widgets)) return null;
  const seen = new Set<string>();
  const entries: LayoutEntry[] = [];
  for (const value of widgets) {
    const entry = asRecord(value);
    if (!entry || typeof entry.id !== "string" || !ENTRY_ID.test(entry.id) || typeof entry.visible !== "boolean") continue;
    if (seen.has(entry.id)) continue;
    seen.add(entry.id);
    entries.push({ id: entry.id, visible: entry.visible });
    if (entries.length === MOST_ENTRIES) break;
  }
  return entries;
}

export function defaultLayout(catalogue: readonly Widget[]): LayoutEntry[] {
  return catalogue.map((widget) => ({ id: widget.id, visible: true }));
}

/**
 * The catalogue's widgets as `entries` arrange them: those entries in their order, then
 * each widget they leave out placed just after the furthest-down of the widgets that come
 * before it in the catalogue (at the start when none of them is placed), shown.
 */
export function mergedLayout(catalogue: readonly Widget[], entries: readonly LayoutEntry[]): LayoutEntry[] {
  const known = new Set<string>(catalogue.map((widget) => widget.id));
  const placed: LayoutEntry[] = [];
  for (const entry of entries) {
    if (known.has(entry.id) && !placed.some((held) => held.id === entry.id)) placed.push({ id: entry.id, visible: entry.visible !== false });
  }
  catalogue.forEach((widget, index) => {
    if (placed.some((held) => held.id === widget.id)) return;
    const earlier = new Set<string>(catalogue.slice(0, index).map((before) => before.id));
    let after = -1;
    placed.forEach((held, at) => {
      if (earlier.has(held.id)) after = at;
    });
    placed.splice(after + 1, 0, { id: widget.id, visible: true });
  });
  return placed;
}

const sameLayout = (a: readonly LayoutEntry[], b: readonly LayoutEntry[]) =>
  a.length === b.length && a.every((entry, at) => entry.id === b[at].id && entry.visible === b[at].visible);

/**
 * What a save sends: the new arrangement merged with the catalogue, followed by the stored
 * entries of widgets this catalogue does not have (the other view's); an empty list when
 * nothing else is kept and the arrangement is the default one.
 */
export function layoutToSave(catalogue: readonly Widget[], stored: readonly LayoutEntry[], next: readonly LayoutEntry[]): LayoutEntry[] {
  const known = new Set<string>(catalogue.map((widget) => widget.id));
  const kept = stored.filter((entry) => !known.has(entry.id));
  const merged = mergedLayout(catalogue, next);
  if (kept.length === 0 && sameLayout(merged, defaultLayout(catalogue))) return [];
  return [...merged, ...kept].slice(0, MOST_ENTRIES);
}

/** The widgets to draw: the visible ones of the layout that the view has, in layout order. */
export function shownWidgets(catalogue: readonly Widget[], layout: readonly LayoutEntry[]): WidgetId[] {
  const known = new Set<string>(catalogue.map((widget) => widget.id));
  return layout.filter((entry) => entry.visible && known.has(entry.id)).map((entry) => entry.id as WidgetId);
}

export const ALL_HIDDEN = "Everything on your dashboard is hidden. Press Customize to choose what to show.";
export const CANNOT_ARRANGE = "This dashboard cannot be arranged from here.";
export const NOT_ANSWERED = "The server did not answer.";
export const notSaved = (message: string | null) => `Your dashboard was not saved: ${message?.trim() || NOT_ANSWERED}`;

// The customize panel's spoken lines.
export const movedLine = (label: string, position: number, count: number) => `${label}, ${position} of ${count}.`;
export const shownLine = (label: string, visible: boolean) => `${label} ${visible ? "shown" : "hidden"}.`;
export const BACK_TO_DEFAULT = "Back to the default: everything shown, in the usual order. Save to keep it.";

/** `entries` with the one at `from` moved to `to`. */
export function moved<T>(entries: readonly T[], from: number, to: number): T[] {
  if (from === to || from < 0 || to < 0 || from >= entries.length || to >= entries.length) return [...entries];
  const next = [...entries];
  const [entry] = next.splice(from, 1);
  next.splice(to, 0, entry);
  return next;
}
