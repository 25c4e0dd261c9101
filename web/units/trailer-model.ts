// Trailers as the drivers and the office report them: how old a statement is and how
// far it can be trusted, who said it, where the trailer was left, and the numbers a
// driver hooks up. The combinations page and the driver's hook-up card share it.

import { asRecord, numberOf, trimmedOf } from "@/documents/document-model";
import { readStored, writeStored } from "@/core/storage";
import { fleetTimezone } from "@/shell/fleet-time";
import { NONE } from "@/shell/formats";
import { randomId } from "@/shell/random-id";

// Trailer numbers.

/** The normal form numbers are compared and stored in: upper case, letters A–Z and digits only. */
export function normalTrailerNumber(text: unknown): string {
  return typeof text === "string" ? text.toUpperCase().replace(/[^A-Z0-9]/g, "") : "";
}

export const TRAILER_NUMBER_MISSING = "Type the trailer number.";
export const TRAILER_NUMBER_SHORT = "That is too short for a trailer number — check it and type it again.";

/** What is wrong with a typed trailer number, or null when it can be hooked up. */
export function trailerNumberComplaint(text: string): string | null {
  const number = normalTrailerNumber(text);
  if (number === "") return TRAILER_NUMBER_MISSING;
  if (number.length < 3) return TRAILER_NUMBER_SHORT;
  return null;
}

export function hookUpLabel(text: string): string {
  const number = normalTrailerNumber(text);
  return number ? `Hook up ${number}` : "Hook up a trailer";
}

// The trailer numbers a driver used last, newest first.

export const RECENT_TRAILERS_KEY = "druvo.trailers.recent";
const MOST_RECENT = 3;

/** The stored list: anything that is not a text is dropped, the rest normalised, each once. */
export function readRecentTrailers(stored: string | null): string[] {
  let value: unknown;
  try {
    value = stored === null ? [] : JSON.parse(stored);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return uniqueNumbers(value.filter((item): item is string => typeof item === "string")).slice(0, MOST_RECENT);
}

/** The list after hooking up `number`: it goes to the front, at most three kept. */
export function withRecentTrailer(recent: readonly string[], number: string): string[] {
  return uniqueNumbers([number, ...recent]).slice(0, MOST_RECENT);
}

export function loadRecentTrailers(): string[] {
  return readRecentTrailers(readStored("local", RECENT_TRAILERS_KEY));
}

export function rememberTrailer(number: string): void {
  writeStored("local", RECENT_TRAILERS_KEY, JSON.stringify(withRecentTrailer(loadRecentTrailers(), number)));
}

/** The numbers in normal form, each once, in the order given; empty ones left out. */
export function uniqueNumbers(numbers: readonly string[]): string[] {
  const seen = new Set<string>();
  const out: string[] = [];
  for (const raw of numbers) {
    const number = normalTrailerNumber(raw);
    if (number === "" || seen.has(number)) continue;
    seen.add(number);
    out.push(number);
  }
  return out;
}

/** The suggestions of the hook-up box: the recent numbers, then the other known ones. */
export function trailerSuggestions(recent: readonly string[], known: readonly string[]): string[] {
  return uniqueNumbers([...recent, ...known]);
}

/** A random identifier for a hook-up request, made on the device. */
export const hookUpRequestId = randomId;

// Who said it.

export type TrailerSource = "driver" | "office" | "dvir";

const SOURCES: Record<TrailerSource, { label: string; note: string; own: string }> = {
  driver: { label: "driver's phone", note: "A driver pressed the button on his phone.", own: "you said so" },
  office: {
    label: "office",
    note: "Corrected from a desk. Nobody in the office knows where the trailer is, so a corrected row never carries a position.",
    own: "the office set this",
  },
  dvir: { label: "DVIR", note: "Read off the trailer box on an inspection report.", own: "from a DVIR" },
};

export function readSource(value: unknown): TrailerSource | null {
  return value === "driver" || value === "office" || value === "dvir" ? value : null;
}

/** The server's label when it gives one; ours for a known source; "never pressed" without one. */
export function sourceLabel(source: TrailerSource | null, serverLabel: string | null): string {
  if (serverLabel) return serverLabel;
  return source ? SOURCES[source].label : "never pressed";
}

export function sourceNote(source: TrailerSource | null): string | null {
  return source ? SOURCES[source].note : null;
}

/** The source in the driver's own words (the dashboard). */
export function sourceInOwnWords(source: TrailerSource | null): string | null {
  return source ? SOURCES[source].own : null;
}

// How old a statement is.

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
export const AGING_MS = DAY;
export const STALE_MS = 3 * DAY;

export type AgeTone = "fresh" | "aging" | "stale";

/** "just now", "{m} min", "{h} hr" under 48 hours, else "{d} days". */
export function ageText(ms: number): string {
  if (ms < MINUTE) return "just now";
  if (ms < HOUR) return `${Math.floor(ms / MINUTE)} min`;
  if (ms < 48 * HOUR) return `${Math.floor(ms / HOUR)} hr`;
  return `${Math.floor(ms / DAY)} days`;
}

export function ageTone(ms: number): AgeTone {
  if (ms >= STALE_MS) return "stale";
  if (ms >= AGING_MS) return "aging";
  return "fresh";
}

export interface AgeChip {
  text: string;
  /** "never" for a statement without a time. */
  tone: AgeTone | "never";
}

/** Milliseconds from `at` to `now`, or null when `at` is no time. */
export function ageOf(at: string | null, now: number): number | null {
  const time = at === null ? Number.NaN : Date.parse(at);
  return Number.isFinite(time) ? now - time : null;
}

/** The chip of a statement's age: its text, " · stale" when stale, or "never said". */
export function ageChip(at: string | null, now: number): AgeChip {
  const age = ageOf(at, now);
  if (age === null) return { text: "never said", tone: "never" };
  const tone = ageTone(age);
  return { text: tone === "stale" ? `${ageText(age)} · stale` : ageText(age), tone };
}

// Where it was left.

export type PositionSource = "phone" | "truck" | "dvir";

export interface Position {
  source: PositionSource | null;
  lat: number | null;
  lon: number | null;
  capturedAt: string | null;
  truckLocatedAt: string | null;
  address: string | null;
  description: string | null;
}

export function readPosition(value: unknown): Position | null {
  const position = asRecord(value);
  if (!position) return null;
  const source = position.source === "phone" || position.source === "truck" || position.source === "dvir" ? position.source : null;
  return {
    source,
    lat: numberOf(position.lat),
    lon: numberOf(position.lon),
    capturedAt: trimmedOf(position.capturedAt),
    truckLocatedAt: trimmedOf(position.truckLocatedAt),
    address: trimmedOf(position.address),
    description: trimmedOf(position.description),
  };
}

/** One coordinate to six decimals, trailing zeros dropped. */
function coordinate(value: number): string {
  return String(Number(value.toFixed(6)));
}

export function coordinatesText(lat: number, lon: number): string {
  return `${coordinate(lat)}, ${coordinate(lon)}`;
}

/** A map search of the coordinates, opened in a new tab. */
export function mapSearchHref(lat: number, lon: number): string {
  return `https://www.google.com/maps/search/?api=1&query=${encodeURIComponent(`${coordinate(lat)},${coordinate(lon)}`)}`;
}

export const MOVED_MS = 30 * MINUTE;

export interface PositionLine {
  text: string;
  warning?: boolean;
}

export type PositionView =
  | { kind: "text"; text: string }
  | { kind: "unusable"; text: string }
  | { kind: "place"; place: string; href: string | null; lines: PositionLine[] };

export const UNUSABLE_POSITION =
  "A position arrived that cannot be shown — it carries no source or no time. Nothing on this row can be driven on.";

function noPosition(source: TrailerSource | null, hasTrailer: boolean): PositionView {
  if (!source || !hasTrailer) return { kind: "text", text: NONE };
  if (source === "office") return { kind: "text", text: "Corrected by the office — no position." };
  if (source === "dvir") return { kind: "text", text: "A DVIR carries no position — nobody was asked where it is." };
  return { kind: "text", text: "No position — the phone had no GPS and no signal." };
}

const hasCoordinates = (position: Position): position is Position & { lat: number; lon: number } => position.lat !== null && position.lon !== null;

export interface Statement {
  source: TrailerSource | null;
  hasTrailer: boolean;
  /** When the statement was made; the fix's age is counted to it. */
  saidAt: string | null;
  position: Position | null;
}

/** "Where it was left": the place, where its fix came from and whether it can be trusted. */
export function positionView({ source, hasTrailer, saidAt, position }: Statement, now: number): PositionView {
  if (!position) return noPosition(source, hasTrailer);
  if (position.source === "dvir") {
    if (!position.capturedAt || !position.address) return noPosition(source, hasTrailer);
    if (!hasCoordinates(position)) return { kind: "place", place: position.address, href: null, lines: [] };
    return { kind: "place", place: coordinatesText(position.lat, position.lon), href: mapSearchHref(position.lat, position.lon), lines: [{ text: position.address }] };
  }
  const fixAt = position.source === "truck" ? position.truckLocatedAt : position.source === "phone" ? position.capturedAt : null;
  const fixTime = fixAt === null ? Number.NaN : Date.parse(fixAt);
  if (!hasCoordinates(position) || !Number.isFinite(fixTime)) return { kind: "unusable", text: UNUSABLE_POSITION };

  const said = saidAt === null ? Number.NaN : Date.parse(saidAt);
  const age = (Number.isFinite(said) ? said : now) - fixTime;
  const lines: PositionLine[] = [];
  if (position.source === "truck") {
    lines.push({ text: `from the truck's ELD, ${ageText(age)} old at the time` });
    if (age >= MOVED_MS) lines.push({ text: "The truck had moved — this is not where the trailer is.", warning: true });
    if (position.description) lines.push({ text: position.description });
  } else {
    lines.push({ text: age < MINUTE ? "from the driver's phone, when he pressed" : `from the driver's phone, a fix ${ageText(age)} old` });
    if (age >= MOVED_MS) lines.push({ text: "The phone had not had a fix for that long — this is not where he was standing.", warning: true });
  }
  return { kind: "place", place: coordinatesText(position.lat, position.lon), href: mapSearchHref(position.lat, position.lon), lines };
}

// Two drivers who say they have the same trailer.

export interface Claim {
  driverName: string | null;
  unitNumber: string | null;
  occurredAt: string | null;
}

export function readClaims(value: unknown): Claim[] {
  const claims = asRecord(value)?.claims;
  if (!Array.isArray(claims)) return [];
  return claims
    .map(asRecord)
    .filter((claim): claim is Record<string, unknown> => claim !== null)
    .map((claim) => ({ driverName: trimmedOf(claim.driverName), unitNumber: trimmedOf(claim.unitNumber), occurredAt: trimmedOf(claim.occurredAt) }));
}

const clockFormats = new Map<string, Intl.DateTimeFormat>();

/** Hour and minutes in the fleet's zone ("2:07 PM"), or "an unknown time". */
export function claimTime(at: string | null, zone: string = fleetTimezone()): string {
  const time = at === null ? Number.NaN : Date.parse(at);
  if (!Number.isFinite(time)) return "an unknown time";
  let format = clockFormats.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", { hour: "numeric", minute: "2-digit", timeZone: zone });
    clockFormats.set(zone, format);
  }
  return format.format(new Date(time));
}

export function contestedText(claims: readonly Claim[], zone: string = fleetTimezone()): string {
  const said = claims.map((claim) => `${claim.driverName ?? "somebody"} (truck ${claim.unitNumber ?? NONE}) at ${claimTime(claim.occurredAt, zone)}`).join(", ");
  return `Two drivers say they have this trailer: ${said}. Call them and find out which — if both typed the same three letters, ask for the number off the trailer.`;
}

// A truck's state line (the dashboard).

export interface TruckState {
  text: string;
  /** The server's note of a truck without a trailer. */
  note: string | null;
  chip: AgeChip | null;
  saidBy: string | null;
  /** Amber: read off a DVIR, or not fresh. */
  doubtful: boolean;
}

export function truckStateLine(
  trailer: { number: string; source: TrailerSource | null; sourceLabel: string | null; since: string | null } | null,
  note: string | null,
  now: number,
): TruckState {
  if (!trailer) return { text: "No trailer", note: note?.trim() || null, chip: null, saidBy: null, doubtful: false };
  const chip = ageChip(trailer.since, now);
  return {
    text: `Trailer ${trailer.number}`,
    note: null,
    chip,
    saidBy: sourceLabel(trailer.source, trailer.sourceLabel),
    doubtful: trailer.source === "dvir" || chip.tone !== "fresh",
  };
}
