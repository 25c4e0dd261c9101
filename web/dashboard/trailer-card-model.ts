// The driver's trailer question: what his truck pulls as the service has it, what he may
// answer, where he is when he answers, and what the service made of it.

import { ApiError } from "@/core/api-client";
import { asRecord, idOf, trimmedOf } from "@/shell/answer-records";
import { serviceSentence } from "@/shell/error-text";
import type { UnitLocation } from "@/units/unit-detail-model";
import { hookUpRequestId, normalTrailerNumber, readSource, type TrailerSource } from "@/units/trailer-model";

export interface TrailerOn {
  number: string;
  since: string | null;
  source: TrailerSource | null;
  sourceLabel: string | null;
}

export interface TrailerState {
  unitId: string;
  unitNumber: string | null;
  trailer: TrailerOn | null;
  /** The trailer number read off his last inspection report, to confirm. */
  suggestion: string | null;
  everAnswered: boolean;
  shortcuts: string[];
  note: string | null;
}

/** GET /trailers/mine (and an event's `current`); null without a truck. */
export function readTrailerState(answer: unknown): TrailerState | null {
  const fields = asRecord(answer);
  const unit = asRecord(fields?.unit);
  const unitId = idOf(unit?.id);
  if (!fields || !unitId) return null;
  const trailer = asRecord(fields.trailer);
  const number = trimmedOf(trailer?.number);
  const suggestion = trimmedOf(asRecord(fields.suggestion)?.trailerNumber);
  return {
    unitId,
    unitNumber: idOf(unit?.unitNumber),
    trailer: number ? { number, since: trimmedOf(trailer?.since), source: readSource(trailer?.source), sourceLabel: trimmedOf(trailer?.sourceLabel) } : null,
    suggestion,
    everAnswered: fields.everAnswered === true,
    shortcuts: Array.isArray(fields.shortcuts) ? fields.shortcuts.filter((entry): entry is string => typeof entry === "string") : [],
    note: trimmedOf(fields.note),
  };
}

export type Heading = { kind: "suggestion"; number: string } | { kind: "state" } | { kind: "question" };

export function headingOf(state: TrailerState): Heading {
  if (state.suggestion) return { kind: "suggestion", number: state.suggestion };
  if (state.everAnswered || state.trailer) return { kind: "state" };
  return { kind: "question" };
}

export const suggestionLines = (number: string): [string, string] => [`Your inspection report said trailer ${number}.`, "Is that still on the truck?"];
export const FIRST_QUESTION = "Do you have a trailer?";

/** What the idle card offers, in order. */
export type IdleChoice =
  | { label: string; act: "hook-suggested" }
  | { label: string; act: "drop-now" }
  | { label: string; act: "confirm-drop" }
  | { label: string; act: "open-hook" };

export function idleChoices(state: TrailerState): IdleChoice[] {
  if (state.suggestion) return [{ label: "Yes, it is still on", act: "hook-suggested" }, { label: "No, I dropped it", act: "drop-now" }];
  if (state.trailer) return [{ label: `I dropped ${state.trailer.number}`, act: "confirm-drop" }];
  if (state.everAnswered) return [{ label: "Hook up a trailer", act: "open-hook" }];
  return [{ label: "Yes — hook one up", act: "open-hook" }, { label: "No trailer", act: "drop-now" }];
}

export const dropLine = (number: string | null): string =>
  `Dropping trailer ${number ?? "—"}. Where you are now will be recorded, so the office knows where to send somebody.`;

export const TRAILER_PLACEHOLDER = "e.g. 53 or TRL-48210";

// Where he is.

export const LOCATION_OFF = "Turn on location for this site so the office knows where you left it. Everything above still works without it.";
export const LOOKUP_MS = 4000;
export const FIX_MOST_AGE_MS = 60_000;

export interface EventPosition {
  lat: number;
  lon: number;
  accuracyMeters?: number;
  source: "phone" | "truck";
  capturedAt: string;
  truckLocatedAt?: string;
  description?: string | null;
}

/** The device's fix as a position; null when it carries no numeric coordinates. */
export function phonePosition(fix: Pick<GeolocationPosition, "coords" | "timestamp">): EventPosition | null {
  const { latitude: lat, longitude: lon, accuracy } = fix.coords;
  if (typeof lat !== "number" || !Number.isFinite(lat) || typeof lon !== "number" || !Number.isFinite(lon)) return null;
  const position: EventPosition = { lat, lon, source: "phone", capturedAt: new Date(Number.isFinite(fix.timestamp) ? fix.timestamp : Date.now()).toISOString() };
  if (typeof accuracy === "number" && Number.isFinite(accuracy)) position.accuracyMeters = Math.round(accuracy);
  return position;
}

/** The truck's last position, when it names a time that reads. */
export function truckPosition(location: UnitLocation | null, now: number): EventPosition | null {
  if (!location || !location.locatedAt || Number.isNaN(Date.parse(location.locatedAt))) return null;
  return { lat: location.lat, lon: location.lon, source: "truck", capturedAt: new Date(now).toISOString(), truckLocatedAt: location.locatedAt, description: location.description };
}

export interface LookupSeams {
  geolocation: Pick<Geolocation, "getCurrentPosition"> | null;
  truckLocation: () => Promise<UnitLocation | null>;
  onRefused: () => void;
  now: () => number;
}

/** One lookup: the device's fix, else (refused or none) the truck's last position, else none. */
export async function lookUpPosition({ geolocation, truckLocation, onRefused, now }: LookupSeams): Promise<EventPosition | null> {
  const fix = await new Promise<EventPosition | null>((done) => {
    if (!geolocation) return done(null);
    try {
      geolocation.getCurrentPosition(
        (found) => done(phonePosition(found)),
        (error) => {
          if (error?.code === 1) onRefused();
          done(null);
        },
        { enableHighAccuracy: true, timeout: LOOKUP_MS, maximumAge: FIX_MOST_AGE_MS },
      );
    } catch {
      done(null);
    }
  });
  if (fix) return fix;
  try {
    return truckPosition(await truckLocation(), now());
  } catch {
    return null;
  }
}

/** The lookup's answer, or none once `ms` have passed. */
export function atMost<T>(lookup: Promise<T | null>, ms: number): Promise<T | null> {
  return new Promise((done) => {
    const timer = setTimeout(() => done(null), ms);
    lookup.then(
      (value) => {
        clearTimeout(timer);
        done(value);
      },
      () => {
        clearTimeout(timer);
        done(null);
      },
    );
  });
}

// The event and its answer.

export interface TrailerEvent {
  eventId: string;
  unitId: string;
  occurredAt: string;
  position: EventPosition | null;
  action: "hook" | "drop";
  trailerNumber: string | null;
}

export function trailerEvent(unitId: string, action: "hook" | "drop", trailerNumber: string | null, position: EventPosition | null, now: number): TrailerEvent {
  const number = trailerNumber === null ? null : normalTrailerNumber(trailerNumber) || null;
  return { eventId: hookUpRequestId(), unitId, occurredAt: new Date(now).toISOString(), position, action, trailerNumber: number };
}

export const SUPERSEDED = "That was recorded, but a later answer about this trailer already stood, so nothing changed.";

export interface EventResult {
  current: TrailerState | null;
  /** Amber with "Hook a different trailer" when superseded; green otherwise. */
  superseded: boolean;
  note: string | null;
}

export function readEventResult(answer: unknown): EventResult {
  const fields = asRecord(answer);
  const superseded = fields?.outcome === "superseded";
  const note = trimmedOf(fields?.note);
  return { current: readTrailerState(fields?.current), superseded, note: superseded ? (note ?? SUPERSEDED) : note };
}

export const NOT_YOURS = "This truck is not yours anymore.";
export const NOT_THROUGH = "That did not go through. Try again.";

export function eventFailure(error: unknown): string {
  const said = serviceSentence(error);
  if (error instanceof ApiError && error.status === 403) return `${said ?? NOT_YOURS} Call the office.`;
  return said ?? NOT_THROUGH;
}
