// The rules of the board's editors: places, wall times of the board's zone turned
// into instants (daylight-saving gaps and repeats settled), what a save of each
// editor sends or refuses, the "On the board now" lines after a conflict, and the
// load search's figures.

import { asRecord, trimmedOf } from "@/shell/answer-records";
import { utcDay } from "@/shell/formats";
import { formatBoardClock, formatBoardDay, formatBoardTime, formatPickupDate, placeText } from "./board-formats";
import type { BoardRow } from "./board-model";
import { TAB_NAMES, tabOf } from "./board-texts";

// --- Places.

export const US_STATES: ReadonlySet<string> = new Set(
  "AL AK AZ AR CA CO CT DE DC FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV NH NJ NM NY NC ND OH OK OR PA RI SC SD TN TX UT VT VA WA WV WI WY".split(" "),
);

export const MOST_CITY_CHARS = 60;

export type PlaceReading = { kind: "place"; city: string; state: string } | { kind: "none" } | { kind: "refused"; message: string };

/** A city and state as typed: both empty is no place; otherwise both must read. */
export function readPlace(cityText: string, stateText: string): PlaceReading {
  const city = cityText.trim().replace(/\s+/g, " ");
  const state = stateText.trim().toUpperCase();
  if (city === "" && state === "") return { kind: "none" };
  if (city === "" || state === "") return { kind: "refused", message: "Type both the city and the state, or leave both empty." };
  if (!US_STATES.has(state)) return { kind: "refused", message: "Type the state as its two-letter code, such as UT." };
  if (city.length > MOST_CITY_CHARS) return { kind: "refused", message: "Keep the city to 60 characters." };
  return { kind: "place", city, state };
}

// --- Wall times.

const WALL = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3}))?)?$/;

export interface WallTime {
  year: number;
  month: number;
  day: number;
  hour: number;
  minute: number;
  second: number;
  millisecond: number;
}

/** The text of a date-and-time field, YYYY-MM-DDTHH:MM with optional seconds; null when it does not read. */
export function readWallTime(text: string): WallTime | null {
  const match = WALL.exec(text.trim());
  if (!match) return null;
  const [year, month, day, hour, minute] = match.slice(1, 6).map(Number);
  const second = match[6] === undefined ? 0 : Number(match[6]);
  const millisecond = match[7] === undefined ? 0 : Number(match[7].padEnd(3, "0"));
  if (year < 1000 || hour > 23 || minute > 59 || second > 59 || !utcDay(year, month, day)) return null;
  return { year, month, day, hour, minute, second, millisecond };
}

const offsetFormats = new Map<string, Intl.DateTimeFormat>();

function zoneParts(ms: number, zone: string): Record<string, number> {
  let format = offsetFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      hourCycle: "h23",
      year: "numeric",
      month: "2-digit",
      day: "2-digit",
      hour: "2-digit",
      minute: "2-digit",
      second: "2-digit",
    });
    offsetFormats.set(zone, format);
  }
  const parts: Record<string, number> = {};
  for (const part of format.formatToParts(new Date(ms))) if (part.type !== "literal") parts[part.type] = Number(part.value);
  return parts;
}

/** The wall time of an instant in `zone`, as milliseconds of the same wall time read as UTC. */
function wallAsUtc(ms: number, zone: string): number {
  const parts = zoneParts(ms, zone);
  const whole = Date.UTC(parts.year, parts.month - 1, parts.day, parts.hour, parts.minute, parts.second);
  return whole + (((ms % 1000) + 1000) % 1000);
}

/** The zone's offset from UTC at an instant, in milliseconds. */
function offsetAt(ms: number, zone: string): number {
  return wallAsUtc(ms, zone) - ms;
}

export type WallFit = "exact" | "repeated" | "skipped";

export interface Instant {
  ms: number;
  fit: WallFit;
}

const DAY_MS = 86_400_000;

/** The instant a wall time of `zone` names: the earlier of two when the clocks fell back, the day before's offset when they sprang forward. */
export function wallToInstant(wall: WallTime, zone: string): Instant {
  const asUtc = Date.UTC(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute, wall.second, wall.millisecond);
  const before = asUtc - offsetAt(asUtc - DAY_MS, zone);
  const after = asUtc - offsetAt(asUtc + DAY_MS, zone);
  const fits = [...new Set([before, after])].filter((candidate) => wallAsUtc(candidate, zone) === asUtc).sort((a, b) => a - b);
  if (fits.length === 1) return { ms: fits[0], fit: "exact" };
  if (fits.length > 1) return { ms: fits[0], fit: "repeated" };
  return { ms: before, fit: "skipped" };
}

export interface TypedTime {
  iso: string;
  fit: WallFit;
  /** The note under the field; null for an exact fit. */
  note: string | null;
}

/** A field's text as an instant of the board's zone with its daylight-saving note; null when it does not read. */
export function typedTime(text: string, zone: string): TypedTime | null {
  const wall = readWallTime(text);
  if (!wall) return null;
  const instant = wallToInstant(wall, zone);
  const iso = new Date(instant.ms).toISOString();
  const clock = `${wall.hour % 12 === 0 ? 12 : wall.hour % 12}:${String(wall.minute).padStart(2, "0")} ${wall.hour < 12 ? "AM" : "PM"}`;
  const day = formatBoardDay(`${String(wall.year).padStart(4, "0")}-${String(wall.month).padStart(2, "0")}-${String(wall.day).padStart(2, "0")}`);
  let note: string | null = null;
  if (instant.fit === "skipped") {
    note = `There is no ${clock} on ${day} on the fleet’s clock — the clocks spring forward — so it is read as ${formatBoardClock(iso, zone)}.`;
  } else if (instant.fit === "repeated") {
    note = `${clock} comes twice on ${day} on the fleet’s clock — the clocks fall back — so the first one is used.`;
  }
  return { iso, fit: instant.fit, note };
}

/** An instant as a date-and-time field shows it: its wall time in the zone, YYYY-MM-DDTHH:MM. */
export function fieldText(iso: string | null, zone: string): string {
  if (!iso) return "";
  const ms = Date.parse(iso);
  if (Number.isNaN(ms)) return "";
  return new Date(wallAsUtc(ms, zone)).toISOString().slice(0, 16);
}

// --- Saving.

export type SaveBody = Record<string, unknown> & { ifUpdatedAt: string | null };

export type EditorSave = { kind: "send"; body: Record<string, unknown> } | { kind: "close" } | { kind: "refused"; message: string };

export const TIME_NOT_READ = "That time could not be read. Pick the date and time again.";

export interface DeliveryDraft {
  delivery: string;
  city: string;
  state: string;
  since: string;
  /** The since field was set by hand. */
  sincePicked: boolean;
}

/** What the delivery editor starts from: the row's values as its fields show them. */
export function deliveryDraft(row: BoardRow, zone: string, now: number): DeliveryDraft {
  const place = row.typedLocation;
  return {
    delivery: fieldText(row.typedDeliveryAt, zone),
    city: place?.city ?? "",
    state: place?.state ?? "",
    since: fieldText(place?.since ?? new Date(now).toISOString(), zone),
    sincePicked: false,
  };
}

function placeChanged(draft: DeliveryDraft, opened: DeliveryDraft): boolean {
  return draft.city !== opened.city || draft.state !== opened.state;
}

/** The since the field shows: the draft's, unless a new place was typed without a picked time (then now). */
export function shownSince(draft: DeliveryDraft, opened: DeliveryDraft, zone: string, now: number): string {
  const empty = draft.city.trim() === "" && draft.state.trim() === "";
  if (empty || !placeChanged(draft, opened) || draft.sincePicked) return draft.since;
  return fieldText(new Date(now).toISOString(), zone);
}

export const SINCE_AHEAD_MS = 600_000;

export function deliverySave(draft: DeliveryDraft, opened: DeliveryDraft, row: BoardRow, options: { zone: string; now: number; placeSection: boolean }): EditorSave {
  const { zone, now, placeSection } = options;
  const body: Record<string, unknown> = {};
  if (draft.delivery !== opened.delivery) {
    if (draft.delivery.trim() === "") return { kind: "refused", message: "Pick the delivery date and time first." };
    const delivery = typedTime(draft.delivery, zone);
    if (!delivery) return { kind: "refused", message: "That delivery time could not be read. Pick the date and time again." };
    body.deliveryAt = delivery.iso;
  }
  if (placeSection) {
    const since = shownSince(draft, opened, zone, now);
    const sinceChanged = since !== opened.since || (draft.sincePicked && placeChanged(draft, opened));
    if (placeChanged(draft, opened) || sinceChanged) {
      const place = readPlace(draft.city, draft.state);
      if (place.kind === "refused") return { kind: "refused", message: place.message };
      if (place.kind === "none") {
        if (row.typedLocation) body.location = null;
      } else if (!sinceChanged) {
        body.location = { city: place.city, state: place.state };
      } else {
        const typed = typedTime(since, zone);
        if (!typed) return { kind: "refused", message: TIME_NOT_READ };
        if (Date.parse(typed.iso) - now > SINCE_AHEAD_MS) {
          return { kind: "refused", message: "That time is in the future. Pick when the truck got there, or leave it at now." };
        }
        body.location = { city: place.city, state: place.state, since: typed.iso };
      }
    }
  }
  if (Object.keys(body).length > 0) return { kind: "send", body };
  if (draft.delivery.trim() !== "") return { kind: "close" };
  if (placeSection && (draft.city.trim() !== "" || draft.state.trim() !== "")) return { kind: "close" };
  return { kind: "refused", message: placeSection ? "Pick the delivery date and time, or type where the truck is." : "Pick the delivery date and time first." };
}

/** The live PTA under the delivery field: the typed instant plus the board's offset. */
export function livePta(text: string, zone: string, offsetMinutes: number, now: number): string {
  const typed = typedTime(text, zone);
  if (!typed) return "Pick the delivery date and time to see the PTA.";
  return `PTA ${formatBoardTime(new Date(Date.parse(typed.iso) + offsetMinutes * 60_000).toISOString(), zone, now)}`;
}

export function quarroDeliveryNote(row: BoardRow, zone: string, now: number): string | null {
  if (row.deliverySource !== "quarro") return null;
  if (row.freeSince) {
    return row.deliveryAt ? `Quarro's last delivery was ${formatBoardTime(row.deliveryAt, zone, now)}; a time typed here is used only when it is later.` : null;
  }
  return "Quarro has this truck's load; a time typed here is used only when Quarro has none.";
}

export function endedPlaceNote(row: BoardRow): string | null {
  const place = row.typedLocation;
  if (!place || place.active) return null;
  if (place.endedBy === "quarro_load") return "Not used now: Quarro has a newer load in progress for this truck.";
  if (place.endedBy === "quarro_delivery") return "Not used now: Quarro has a newer delivery for this truck.";
  return null;
}

/** "On the board now: …" of the delivery editor after a conflict. */
export function deliveryConflictLines(row: BoardRow, zone: string, now: number, placeSection: boolean): string[] {
  const time = (value: string | null) => formatBoardTime(value, zone, now);
  const lines: string[] = [];
  if (row.deliverySource === "quarro") {
    const typed = row.typedDeliveryAt ? `typed delivery ${time(row.typedDeliveryAt)}` : "no typed delivery";
    const quarro = row.freeSince ? `free since ${time(row.pta)}` : `PTA ${time(row.pta)}`;
    lines.push(`On the board now: ${typed}; from Quarro, ${quarro}.`);
  } else if (row.deliveryAt) {
    lines.push(`On the board now: delivery ${time(row.deliveryAt)}${row.pta ? `, PTA ${time(row.pta)}` : ""}.`);
  } else {
    lines.push("On the board now: no delivery.");
  }
  if (placeSection) {
    const place = row.typedLocation;
    lines.push(place ? `On the board now: the truck typed in ${placeText(place) ?? "—"} since ${time(place.since)}.` : "On the board now: no typed place.");
  }
  return lines;
}

export interface TimeOffDraft {
  until: string;
  note: string;
  onDemand: boolean;
}

export function timeOffDraft(row: BoardRow, zone: string): TimeOffDraft {
  return { until: fieldText(row.timeOffUntil, zone), note: row.timeOffNote ?? "", onDemand: row.onDemand };
}

export const MOST_NOTE_CHARS = 60;
const PICK_UNTIL = "Pick the date and time the truck is off until first.";

export function timeOffSave(draft: TimeOffDraft, opened: TimeOffDraft, zone: string): EditorSave {
  const onDemandChanged = draft.onDemand !== opened.onDemand;
  if (draft.until === opened.until && draft.note === opened.note) {
    if (onDemandChanged) return { kind: "send", body: { onDemand: draft.onDemand } };
    return draft.until.trim() !== "" ? { kind: "close" } : { kind: "refused", message: PICK_UNTIL };
  }
  if (draft.until.trim() === "") return { kind: "refused", message: PICK_UNTIL };
  const until = typedTime(draft.until, zone);
  if (!until) return { kind: "refused", message: TIME_NOT_READ };
  const note = draft.note.trim();
  if (note.length > MOST_NOTE_CHARS) return { kind: "refused", message: `The note is ${note.length} characters; keep it to 60.` };
  return { kind: "send", body: { timeOffUntil: until.iso, timeOffNote: note === "" ? null : note, ...(onDemandChanged ? { onDemand: draft.onDemand } : {}) } };
}

/** What "Clear" in the time-off editor sends. */
export function timeOffClear(draft: TimeOffDraft, opened: TimeOffDraft): Record<string, unknown> {
  return { timeOffUntil: null, timeOffNote: null, ...(draft.onDemand !== opened.onDemand ? { onDemand: draft.onDemand } : {}) };
}

export function onDemandLabel(row: BoardRow): string {
  return row.driver
    ? " — not on the active list. For drivers who run only when needed, or are off for weeks."
    : " — this truck stays off the active list until a driver is on it.";
}

export function onDemandAppliesTo(row: BoardRow): string {
  const toDriver = (row.onDemand && row.onDemandBy === "driver") || row.driver !== null;
  return toDriver ? `Applies to ${row.driver?.name ?? "the driver"}, on any truck he drives.` : `Applies to truck ${row.truckNumber} while it has no driver.`;
}

export function timeOffConflictLine(row: BoardRow, zone: string, now: number): string {
  const note = row.timeOffNote ? ` (${row.timeOffNote})` : "";
  const time = formatBoardTime(row.timeOffUntil, zone, now);
  const head = !row.timeOffUntil
    ? "On the board now: no time off."
    : row.timeOffActive
      ? `On the board now: off until ${time}${note}.`
      : `On the board now: a time off that ended ${time}${note}.`;
  return `${head} It is on the ${TAB_NAMES[tabOf(row)]} tab.`;
}

// --- The load search.

export const EQUIPMENT = ["Van", "Reefer", "Flatbed"] as const;
export type Equipment = (typeof EQUIPMENT)[number];
export const ORIGIN_RADIUS_MI = 200;
export const DESTINATION_RADIUS_MI = 225;
export const DEFAULT_HOME = { city: "Phoenix", state: "AZ" } as const;
export const LOAD_BOARD_ADDRESS = "https://one.dat.com/";

/** The fleet's home, where a load search heads: the configuration's `home`, else Phoenix, AZ. */
export function fleetHome(config: Readonly<Record<string, unknown>> | null): string {
  const home = asRecord(config?.home);
  const place = readPlace(trimmedOf(home?.city) ?? "", trimmedOf(home?.state) ?? "");
  return place.kind === "place" ? `${place.city}, ${place.state}` : `${DEFAULT_HOME.city}, ${DEFAULT_HOME.state}`;
}

export interface SearchOrigin {
  place: string;
  typed: boolean;
}

/** Where a load search starts: the truck's place, or for a Quarro delivery its drop-off. */
export function searchOrigin(row: BoardRow): SearchOrigin | null {
  const truck = placeText(row.truckPlace);
  if (truck) return { place: truck, typed: row.truckPlace?.source === "typed" };
  const dropOff = row.deliverySource === "quarro" ? placeText(row.deliveryPlace) : null;
  return dropOff ? { place: dropOff, typed: false } : null;
}

/** Rows of a linked board that are not on demand and have a place to search from. */
export function offersLoadSearch(row: BoardRow, linked: boolean): boolean {
  return linked && !row.onDemand && searchOrigin(row) !== null;
}

export function pickupDate(row: BoardRow, zone: string): string | null {
  return formatPickupDate(row.availableAt, zone);
}

export function copyAllText(origin: string, destination: string, pickup: string | null, equipment: Equipment): string {
  const parts = [`Origin ${origin} (within ${ORIGIN_RADIUS_MI} mi)`, `Destination ${destination} (within ${DESTINATION_RADIUS_MI} mi)`];
  if (pickup) parts.push(`Pickup ${pickup}`);
  parts.push(`Equipment ${equipment}`);
  return parts.join(" · ");
}
