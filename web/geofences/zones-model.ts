// Alert zones: the weigh stations and ports of entry drivers are warned about, the last
// warnings raised, and the zone form. Readers of the service's answers, the texts drawn
// from a zone, and the form's rules; pure, tested by tables.

import { zoneMiles } from "@/alerts/alert-model";
import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, recordsOf, trimmedOf } from "@/shell/answer-records";
import { zoneWarningResult, type Status } from "@/shell/statuses";
import { formatCoordinates, formatDegreesMinutesSeconds, readCoordinates, type Point } from "./coordinates";
import { normaliseDegrees } from "./zone-geometry";

export const ZONES_NOT_LOADED = "Failed to load the zones";
export const ZONE_NOT_UPDATED = "Failed to update the zone";
export const ZONE_NOT_DELETED = "Failed to delete the zone";
export const ZONE_NOT_SAVED = "Failed to save the zone";
export const NOT_THE_OFFICE = "Alert zones are the office's screen — ask a dispatcher or a manager.";

export const RADIUS_KM = { least: 0.5, most: 80, first: 20 } as const;
export const TOLERANCE_DEG = { least: 10, most: 90, first: 60 } as const;
export const MESSAGE_MOST = 300;
export const WARNINGS_READ = 50;

/** The placeholder's point, which the location's hint also writes in degrees, minutes and seconds. */
export const SAMPLE_POINT: Point = { lat: 41.3521, lon: -112.0289 };
export const LOCATION_PLACEHOLDER = formatCoordinates(SAMPLE_POINT);

export interface AlertZone {
  id: string;
  name: string;
  lat: number;
  lon: number;
  radiusKm: number;
  headingDeg: number | null;
  headingToleranceDeg: number;
  message: string | null;
  active: boolean;
}

export interface ZoneWarning {
  id: string;
  geofenceId: string | null;
  geofenceName: string | null;
  occurredAt: string | null;
  unitId: string | null;
  unitNumber: string | null;
  driverName: string | null;
  origin: string | null;
  status: string | null;
  sent: boolean;
  error: string | null;
  headingDeg: number | null;
  geofenceHeadingDeg: number | null;
  geofenceHeadingToleranceDeg: number | null;
}

/** The zones of GET /geofences; a zone without an id or a point is dropped. */
export function readZones(answer: unknown): AlertZone[] {
  return recordsOf(listItems(answer)).flatMap((fields): AlertZone[] => {
    const id = idOf(fields.id);
    const lat = numberOf(fields.lat);
    const lon = numberOf(fields.lon);
    if (!id || lat === null || lon === null) return [];
    return [
      {
        id,
        name: trimmedOf(fields.name) ?? "",
        lat,
        lon,
        radiusKm: numberOf(fields.radiusKm) ?? RADIUS_KM.first,
        headingDeg: numberOf(fields.headingDeg),
        headingToleranceDeg: numberOf(fields.headingToleranceDeg) ?? TOLERANCE_DEG.first,
        message: trimmedOf(fields.message),
        active: fields.active !== false,
      },
    ];
  });
}

/** The warnings of GET /geofences/alerts; a row without an id is dropped. */
export function readWarnings(answer: unknown): ZoneWarning[] {
  return recordsOf(listItems(answer)).flatMap((fields): ZoneWarning[] => {
    const id = idOf(fields.id);
    if (!id) return [];
    return [
      {
        id,
        geofenceId: idOf(fields.geofenceId),
        geofenceName: trimmedOf(fields.geofenceName),
        occurredAt: trimmedOf(fields.occurredAt),
        unitId: idOf(fields.unitId),
        unitNumber: idOf(fields.unitNumber),
        driverName: trimmedOf(fields.driverName),
        origin: trimmedOf(fields.origin),
        status: trimmedOf(fields.status),
        sent: fields.sent === true,
        error: trimmedOf(fields.error),
        headingDeg: numberOf(fields.headingDeg),
        geofenceHeadingDeg: numberOf(fields.geofenceHeadingDeg),
        geofenceHeadingToleranceDeg: numberOf(fields.geofenceHeadingToleranceDeg),
      },
    ];
  });
}

// --- Directions

export interface Direction {
  deg: number;
  label: string;
  short: string;
}

export const DIRECTIONS: readonly Direction[] = [
  { deg: 0, label: "Northbound", short: "N" },
  { deg: 45, label: "Northeast-bound", short: "NE" },
  { deg: 90, label: "Eastbound", short: "E" },
  { deg: 135, label: "Southeast-bound", short: "SE" },
  { deg: 180, label: "Southbound", short: "S" },
  { deg: 225, label: "Southwest-bound", short: "SW" },
  { deg: 270, label: "Westbound", short: "W" },
  { deg: 315, label: "Northwest-bound", short: "NW" },
];

export function nearestDirection(angle: number): Direction {
  return DIRECTIONS[Math.round(normaliseDegrees(angle) / 45) % 8];
}

const whole = (angle: number) => Math.round(normaliseDegrees(angle)) % 360;

/** "Any direction", or "Northbound · 0° ±60°". */
export function directionText(zone: Pick<AlertZone, "headingDeg" | "headingToleranceDeg">): string {
  if (zone.headingDeg === null) return "Any direction";
  return `${nearestDirection(zone.headingDeg).label} · ${whole(zone.headingDeg)}° ±${Math.round(zone.headingToleranceDeg)}°`;
}

/** "300° to 60°": the headings the zone covers. */
export function coverageText(headingDeg: number, toleranceDeg: number): string {
  return `${whole(headingDeg - toleranceDeg)}° to ${whole(headingDeg + toleranceDeg)}°`;
}

// --- Distances

const usable = (km: number | null | undefined): km is number => typeof km === "number" && Number.isFinite(km);

/** "12.4 mi of warning — up to 11 minutes at highway speed.", or null for no distance. */
export function radiusHint(km: number | null): string | null {
  if (!usable(km) || km <= 0) return null;
  const minutes = Math.max(1, Math.floor((km / 105) * 60));
  return `${zoneMiles(km)} of warning — up to ${minutes} ${minutes === 1 ? "minute" : "minutes"} at highway speed.`;
}

export const SMALL_RADIUS_TEXT =
  "Positions arrive every 10 minutes — about 10.9 mi of driving. A ring this small can be crossed between two readings, and a truck that passes through it at highway speed may never be seen inside it.";

export const isSmallRadius = (km: number | null): boolean => usable(km) && km > 0 && km < 17.5;

// --- The history of warnings

export const raisedByLabel = (origin: string | null): string => (origin === "device" ? "Driver's phone" : "Office server");

export const warningStatus = (warning: ZoneWarning): Status => zoneWarningResult(warning.status, warning.origin);

/** Why a warning warned nobody, for the two results that need the directions to explain. */
export function warningNote(warning: ZoneWarning): string | null {
  const truck = warning.headingDeg === null ? null : `Truck was heading ${whole(warning.headingDeg)}° (${nearestDirection(warning.headingDeg).short})`;
  if (warning.status === "already_passed") {
    return truck ? `${truck}, away from the zone — it had already gone past.` : "Not warned — the zone was already behind the truck.";
  }
  if (warning.status === "wrong_direction") {
    const zone =
      warning.geofenceHeadingDeg === null
        ? "the zone was aimed elsewhere"
        : `the zone covers ${whole(warning.geofenceHeadingDeg)}° ±${Math.round(warning.geofenceHeadingToleranceDeg ?? TOLERANCE_DEG.first)}°`;
    return truck ? `${truck}; ${zone}.` : `Not warned — ${zone}.`;
  }
  return null;
}

/** How many of the warnings read came from each zone, and how many of those warned somebody. */
export function recentByZone(warnings: readonly ZoneWarning[]): Map<string, { count: number; warned: number }> {
  const counts = new Map<string, { count: number; warned: number }>();
  for (const warning of warnings) {
    if (!warning.geofenceId) continue;
    const held = counts.get(warning.geofenceId) ?? { count: 0, warned: 0 };
    counts.set(warning.geofenceId, { count: held.count + 1, warned: held.warned + (warning.sent ? 1 : 0) });
  }
  return counts;
}

// --- The form

/** The direction chosen: any, one of the eight (its degrees as text), or an exact angle. */
export type DirectionChoice = "any" | "exact" | `${number}`;

export interface ZoneForm {
  name: string;
  location: string;
  radius: string;
  direction: DirectionChoice;
  angle: string;
  tolerance: string;
  message: string;
  active: boolean;
}

export const NEW_ZONE: ZoneForm = {
  name: "",
  location: "",
  radius: String(RADIUS_KM.first),
  direction: "any",
  angle: "",
  tolerance: String(TOLERANCE_DEG.first),
  message: "",
  active: true,
};

/** The choice that shows a heading: its named direction when it is exactly one of the eight, else the exact angle. */
export function headingChoice(headingDeg: number): Pick<ZoneForm, "direction" | "angle"> {
  const heading = normaliseDegrees(headingDeg);
  const named = DIRECTIONS.find((direction) => direction.deg === heading);
  return named ? { direction: `${named.deg}`, angle: "" } : { direction: "exact", angle: String(heading) };
}

export function formOf(zone: AlertZone): ZoneForm {
  return {
    name: zone.name,
    location: formatCoordinates(zone),
    radius: String(zone.radiusKm),
    ...(zone.headingDeg === null ? { direction: "any" as const, angle: "" } : headingChoice(zone.headingDeg)),
    tolerance: String(zone.headingToleranceDeg),
    message: zone.message ?? "",
    active: zone.active,
  };
}

const numberTyped = (text: string): number | null => {
  const trimmed = text.trim();
  if (trimmed === "") return null;
  const value = Number(trimmed);
  return Number.isFinite(value) ? value : null;
};

/** The heading the form names, or null for any direction (an exact choice with no angle too). */
export function formHeading(form: Pick<ZoneForm, "direction" | "angle">): number | null {
  if (form.direction === "any") return null;
  const angle = form.direction === "exact" ? numberTyped(form.angle) : Number(form.direction);
  return angle === null ? null : normaliseDegrees(angle);
}

/** The tolerance as typed when it is a number, else 60. */
export const formTolerance = (form: Pick<ZoneForm, "tolerance">): number => numberTyped(form.tolerance) ?? TOLERANCE_DEG.first;

export const LOCATION_UNREAD = "The location did not read as a pair of coordinates. Paste them from Google Maps, e.g. 41.3521, -112.0289.";
export const ANGLE_MISSING = "Type the angle in degrees, or pick a direction from the list.";

export type ZoneBody = Record<string, unknown>;

/** The body of a save, or the complaint that stops it; a change (PATCH) clears what is left empty. */
export function zoneBody(form: ZoneForm, change: boolean): { body: ZoneBody } | { complaint: string } {
  const point = readCoordinates(form.location);
  if (!point) return { complaint: LOCATION_UNREAD };
  if (form.direction === "exact" && numberTyped(form.angle) === null) return { complaint: ANGLE_MISSING };
  const heading = formHeading(form);
  const message = form.message.trim();
  const body: ZoneBody = { name: form.name.trim(), lat: point.lat, lon: point.lon, radiusKm: Number(form.radius), active: form.active };
  if (heading !== null) {
    body.headingDeg = heading;
    body.headingToleranceDeg = formTolerance(form);
  } else if (change) body.headingDeg = null;
  if (message !== "") body.message = message;
  else if (change) body.message = null;
  return { body };
}

export const LOCATION_HINT_UNREAD = `Find it on the map below, or paste the coordinates from Google Maps. A pasted link or ${formatDegreesMinutesSeconds(SAMPLE_POINT)} work too.`;

// --- The place search

export interface Place {
  name: string | null;
  address: string | null;
  point: Point;
}

export interface Places {
  places: Place[];
  provider: string | null;
}

/** GET /geofences/places: an entry needs its point; its name and address may be missing. */
export function readPlaces(answer: unknown): Places {
  const places = recordsOf(listItems(answer)).flatMap((fields): Place[] => {
    const lat = numberOf(fields.lat);
    const lon = numberOf(fields.lon);
    const point = lat !== null && lon !== null && Math.abs(lat) <= 90 && Math.abs(lon) <= 180 ? { lat, lon } : null;
    return point ? [{ name: trimmedOf(fields.name), address: trimmedOf(fields.address), point }] : [];
  });
  return { places, provider: trimmedOf(asRecord(answer)?.provider) };
}

export const SEARCH_TEXTS = {
  tooShort: "Type at least 3 letters of the name — “Perry Port of Entry”, or the town.",
  nothing: "Nothing came back for that. Try the road or the town with it, or click the place on the map.",
  tooMany: "That is a lot of searches in a few minutes. Wait a moment, or click the place on the map.",
  unreachable: "The search could not be reached.",
} as const;

export const placesPath = (text: string): string => `/geofences/places?q=${encodeURIComponent(text)}`;
