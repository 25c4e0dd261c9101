// The POD as the pages read it: the list row and the full record, the load on it and
// the load Quarro suggests, the clock that stands for it, and its titles, captions
// and file names. The send dialog reads the same record.

import { asRecord, idOf, numberOf, oneOf, readEach, textOf, trimmedOf, type Json } from "@/shell/answer-records";
import { listItems } from "@/core/api-client";
import { fleetTimezone, usableTimeZone } from "@/shell/fleet-time";
import { formatLocalDate, isoDateIn, readInstant } from "@/shell/formats";

export const POD_STATUSES = ["active", "withdrawn", "wrong"] as const;
export type PodStatus = (typeof POD_STATUSES)[number];
export type Clock = "phone" | "office";

export interface Place {
  at: string | null;
  city: string | null;
  state: string | null;
}

export interface PodPhoto {
  id: string;
  page: number;
  bytes: number;
  takenAt: string;
  receivedAt: string;
  mimeType: string;
  source: "camera" | "gallery" | "scanner" | null;
}

export interface PodLoad {
  status: "unconfirmed" | "confirmed";
  number: string | null;
  customer: string | null;
  source: "quarro" | "typed" | null;
  dropoff: Place | null;
  confirmedAt: string | null;
  confirmedByName: string | null;
}

export interface QuarroLoad {
  legId: string;
  orderNumber: string | null;
  customer: string | null;
  legStatus: string;
  pickup: Place | null;
  dropoff: Place | null;
  stops: number;
  drivers: string[];
}

export type Reason =
  | { code: "several"; count: number }
  | { code: "far"; hours: number; side: "before" | "after" }
  | { code: "old-read"; hours: number }
  | { code: "not-started"; legStatus: string }
  | { code: "multi-stop"; stops: number };

export interface Suggestion extends QuarroLoad {
  confidence: "likely" | "possible";
  reasons: Reason[];
  alternatives: QuarroLoad[];
  matchedOn: string;
  matchedOnClock: Clock;
  quarroReadAt: string;
  matchedAt: string;
}

export interface Pod {
  id: string;
  takenAt: string;
  receivedAt: string;
  driverUserId: string;
  driverName: string;
  unitNumber: string | null;
  photosExpected: number;
  photos: PodPhoto[];
  status: PodStatus;
  load: PodLoad;
  suggestion: Suggestion | null;
  lastSentAt: string | null;
  sentCount: number;
}

export const MATCH_OUTCOMES = ["suggested", "none", "not-in-quarro", "no-truck", "no-read", "not-linked", "error"] as const;
export type MatchOutcome = (typeof MATCH_OUTCOMES)[number];

export interface PodMatch {
  outcome: MatchOutcome;
  at: string | null;
  matchedOn: string | null;
  matchedOnClock: Clock;
  quarroReadAt: string | null;
}

export interface PodFlag {
  kind: "withdrawn" | "wrong";
  at: string;
  byName: string | null;
  reason: string | null;
}

export const AUDIT_ACTIONS = [
  "filed",
  "photo-added",
  "suggested",
  "not-suggested",
  "confirmed",
  "typed",
  "cleared",
  "withdrawn",
  "marked-wrong",
  "restored",
] as const;
export type AuditAction = (typeof AUDIT_ACTIONS)[number];

export interface AuditEntry {
  at: string;
  byName: string | null;
  action: AuditAction;
  note: string | null;
}

export interface FullPod extends Pod {
  place: { lat: number; lon: number; accuracyMetres: number | null; fixedAt: string | null } | null;
  match: PodMatch | null;
  flag: PodFlag | null;
  audit: AuditEntry[];
  sendable: boolean;
  notSendableBecause: string | null;
  linked: boolean;
}

export interface PodPage {
  items: Pod[];
  total: number;
  page: number;
  limit: number;
  linked: boolean;
  choices: { drivers: { id: string; name: string }[]; trucks: string[] };
}

// Readers: a field of the wrong type counts as absent.

/** The text when it names a moment, else null. */
export function validTime(value: unknown): string | null {
  return typeof value === "string" && readInstant(value) ? value : null;
}

function msOf(value: string | null | undefined): number | null {
  return readInstant(value)?.getTime() ?? null;
}

function wholeOf(value: unknown): number | null {
  return typeof value === "number" && Number.isInteger(value) ? value : null;
}

function pageOf(value: unknown): number | null {
  const page = wholeOf(value);
  return page !== null && page >= 1 && page <= 3 ? page : null;
}

function textsOf(value: unknown): string[] {
  return Array.isArray(value) ? value.flatMap((entry) => (trimmedOf(entry) ? [trimmedOf(entry)!] : [])) : [];
}

function readPlace(value: unknown): Place | null {
  const place = asRecord(value);
  if (!place) return null;
  return { at: validTime(place.at), city: trimmedOf(place.city), state: trimmedOf(place.state) };
}

function readPhoto(value: unknown): PodPhoto | null {
  const photo = asRecord(value);
  const id = idOf(photo?.id);
  const page = pageOf(photo?.page);
  const bytes = wholeOf(photo?.bytes);
  const takenAt = validTime(photo?.takenAt);
  const receivedAt = validTime(photo?.receivedAt);
  if (!photo || !id || page === null || bytes === null || bytes < 0 || !takenAt || !receivedAt) return null;
  return { id, page, bytes, takenAt, receivedAt, mimeType: textOf(photo.mimeType), source: oneOf(photo.source, ["camera", "gallery", "scanner"] as const) };
}

function readLoad(value: unknown): PodLoad | null {
  const load = asRecord(value);
  const status = oneOf(load?.status, ["unconfirmed", "confirmed"] as const);
  if (!load || !status) return null;
  return {
    status,
    number: trimmedOf(load.number),
    customer: trimmedOf(load.customer),
    source: oneOf(load.source, ["quarro", "typed"] as const),
    dropoff: readPlace(load.dropoff),
    confirmedAt: validTime(load.confirmedAt),
    confirmedByName: trimmedOf(load.confirmedByName),
  };
}

export function readQuarroLoad(value: unknown): QuarroLoad | null {
  const load = asRecord(value);
  const legId = idOf(load?.legId);
  if (!load || !legId) return null;
  return {
    legId,
    orderNumber: trimmedOf(load.orderNumber),
    customer: trimmedOf(load.customer),
    legStatus: textOf(load.legStatus),
    pickup: readPlace(load.pickup),
    dropoff: readPlace(load.dropoff),
    stops: wholeOf(load.stops) ?? 0,
    drivers: textsOf(load.drivers),
  };
}

function readReason(value: unknown): Reason | null {
  const reason = asRecord(value);
  if (!reason) return null;
  const number = (key: string) => numberOf(reason[key]);
  switch (reason.code) {
    case "several":
      return number("count") === null ? null : { code: "several", count: number("count")! };
    case "far": {
      const side = oneOf(reason.side, ["before", "after"] as const);
      return number("hours") === null || !side ? null : { code: "far", hours: number("hours")!, side };
    }
    case "old-read":
      return number("hours") === null ? null : { code: "old-read", hours: number("hours")! };
    case "not-started":
      return typeof reason.legStatus === "string" ? { code: "not-started", legStatus: reason.legStatus } : null;
    case "multi-stop":
      return number("stops") === null ? null : { code: "multi-stop", stops: number("stops")! };
    default:
      return null;
  }
}

export function readSuggestion(value: unknown): Suggestion | null {
  const suggestion = asRecord(value);
  const load = readQuarroLoad(value);
  if (!suggestion || !load) return null;
  const confidence = oneOf(suggestion.confidence, ["likely", "possible"] as const);
  const matchedOnClock = oneOf(suggestion.matchedOnClock, ["phone", "office"] as const);
  const matchedOn = validTime(suggestion.matchedOn);
  if (!confidence || !matchedOnClock || !matchedOn) return null;
  return {
    ...load,
    confidence,
    reasons: readEach(suggestion.reasons, readReason),
    alternatives: readEach(suggestion.alternatives, readQuarroLoad),
    matchedOn,
    matchedOnClock,
    quarroReadAt: textOf(suggestion.quarroReadAt),
    matchedAt: textOf(suggestion.matchedAt),
  };
}

/** A list row, or null when a required field is missing or wrong. */
export function readPod(value: unknown): Pod | null {
  const pod = asRecord(value);
  if (!pod) return null;
  const id = idOf(pod.id);
  const takenAt = validTime(pod.takenAt);
  const receivedAt = validTime(pod.receivedAt);
  const photosExpected = pageOf(pod.photosExpected);
  const status = oneOf(pod.status, POD_STATUSES);
  const load = readLoad(pod.load);
  if (!id || !takenAt || !receivedAt || photosExpected === null || !status || !load) return null;
  const sentCount = wholeOf(pod.sentCount);
  return {
    id,
    takenAt,
    receivedAt,
    driverUserId: textOf(pod.driverUserId),
    driverName: textOf(pod.driverName),
    unitNumber: trimmedOf(pod.unitNumber),
    photosExpected,
    photos: readEach(pod.photos, readPhoto).sort((a, b) => a.page - b.page),
    status,
    load,
    suggestion: readSuggestion(pod.suggestion),
    lastSentAt: validTime(pod.lastSentAt),
    sentCount: sentCount !== null && sentCount >= 0 ? sentCount : 0,
  };
}

function readMatch(value: unknown): PodMatch | null {
  const match = asRecord(value);
  const outcome = oneOf(match?.outcome, MATCH_OUTCOMES);
  const matchedOnClock = oneOf(match?.matchedOnClock, ["phone", "office"] as const);
  if (!match || !outcome || !matchedOnClock) return null;
  return { outcome, at: validTime(match.at), matchedOn: validTime(match.matchedOn), matchedOnClock, quarroReadAt: validTime(match.quarroReadAt) };
}

function readFlag(value: unknown): PodFlag | null {
  const flag = asRecord(value);
  const kind = oneOf(flag?.kind, ["withdrawn", "wrong"] as const);
  const at = validTime(flag?.at);
  if (!flag || !kind || !at) return null;
  return { kind, at, byName: trimmedOf(flag.byName), reason: trimmedOf(flag.reason) };
}

function readAuditEntry(value: unknown): AuditEntry | null {
  const entry = asRecord(value);
  const at = validTime(entry?.at);
  const action = oneOf(entry?.action, AUDIT_ACTIONS);
  if (!entry || !at || !action) return null;
  return { at, byName: trimmedOf(entry.byName), action, note: trimmedOf(entry.note) };
}

function readWhere(value: unknown): FullPod["place"] {
  const place = asRecord(value);
  const lat = numberOf(place?.lat);
  const lon = numberOf(place?.lon);
  if (!place || lat === null || lon === null) return null;
  return { lat, lon, accuracyMetres: numberOf(place.accuracyMetres), fixedAt: validTime(place.fixedAt) };
}

/** GET /pods/{id} and the answer of every change, or null when unreadable. */
export function readFullPod(value: unknown): FullPod | null {
  const pod = readPod(value);
  const fields = asRecord(value) as Json;
  if (!pod) return null;
  return {
    ...pod,
    place: readWhere(fields.place),
    match: readMatch(fields.match),
    flag: readFlag(fields.flag),
    audit: readEach(fields.audit, readAuditEntry),
    sendable: fields.sendable === true && pod.status === "active",
    notSendableBecause: trimmedOf(fields.notSendableBecause),
    linked: fields.linked === true,
  };
}

/** GET /pods, or null when it has no `items` list or no whole `total`. */
export function readPodPage(value: unknown): PodPage | null {
  const page = asRecord(value);
  const total = wholeOf(page?.total);
  if (!page || !Array.isArray(page.items) || total === null || total < 0) return null;
  const choices = asRecord(page.choices);
  const drivers = listItems(choices?.drivers).flatMap((entry) => {
    const driver = asRecord(entry);
    const id = idOf(driver?.id);
    return id ? [{ id, name: trimmedOf(driver?.name) ?? id }] : [];
  });
  const limit = wholeOf(page.limit);
  return {
    items: readEach(page.items, readPod),
    total,
    page: wholeOf(page.page) ?? 1,
    limit: limit !== null && limit > 0 ? limit : 50,
    linked: page.linked === true,
    choices: { drivers, trucks: textsOf(choices?.trucks) },
  };
}

// The clock rule and lateness.

const TEN_MINUTES = 600_000;
const THIRTY_DAYS = 2_592_000_000;
const HOUR = 3_600_000;
const DAY = 86_400_000;

export interface PodTime {
  at: string;
  clock: Clock;
}

/** The time that stands for a POD: the phone's, unless the phone's clock cannot be believed. */
export function podTime({ takenAt, receivedAt }: { takenAt: string | null; receivedAt: string }): PodTime {
  const taken = msOf(takenAt);
  const received = msOf(receivedAt);
  if (taken === null || (received !== null && (taken - received > TEN_MINUTES || received - taken > THIRTY_DAYS))) {
    return { at: receivedAt, clock: "office" };
  }
  return { at: takenAt!, clock: "phone" };
}

/** "{h} hours" under two days, else "{d} days", whole numbers taken down. */
export function gapWords(ms: number): string {
  return ms < 2 * DAY ? `${Math.floor(ms / HOUR)} hours` : `${Math.floor(ms / DAY)} days`;
}

export type Lateness = { kind: "late"; words: string } | { kind: "ahead" } | null;

/** Late when it reached the office more than a day after it was taken; ahead when taken more than a day after. */
export function lateness(takenAt: string, receivedAt: string): Lateness {
  const taken = msOf(takenAt);
  const received = msOf(receivedAt);
  if (taken === null || received === null) return null;
  if (received - taken > DAY) return { kind: "late", words: gapWords(received - taken) };
  if (taken - received > DAY) return { kind: "ahead" };
  return null;
}

// Dates, titles and names.

function dateZone(): string | undefined {
  const zone = fleetTimezone();
  return usableTimeZone(zone) ? zone : undefined;
}

/** The calendar date of a time in the fleet's zone: Mar 5, 2026. */
export function podDate(at: string): string {
  return formatLocalDate(at, dateZone());
}

/** YYYY-MM-DD of a time in the fleet's zone, or null. */
function podIsoDate(at: string): string | null {
  const date = readInstant(at);
  return date ? isoDateIn(date, dateZone()) : null;
}

/** The confirmed load's number, or null. */
export function confirmedNumber(pod: Pick<Pod, "load">): string | null {
  return pod.load.status === "confirmed" && pod.load.number ? pod.load.number : null;
}

export function podTitle(pod: Pick<Pod, "load" | "unitNumber" | "takenAt" | "receivedAt">): string {
  const number = confirmedNumber(pod);
  if (number) return `POD — Load ${number}`;
  const date = podDate(podTime(pod).at);
  return pod.unitNumber ? `POD — truck ${pod.unitNumber}, ${date}` : `POD — ${date}`;
}

/** Letters, digits and "-" only. */
export function nameSafe(text: string | null | undefined): string {
  return (text ?? "").replace(/[^A-Za-z0-9-]/g, "");
}

const EXTENSIONS: Record<string, string> = { "image/jpeg": ".jpg", "image/png": ".png", "image/webp": ".webp", "image/heic": ".heic" };

export function photoFileName(pod: Pick<Pod, "load" | "unitNumber" | "takenAt" | "receivedAt">, photo: Pick<PodPhoto, "page" | "mimeType">): string {
  const number = nameSafe(confirmedNumber(pod));
  const unit = nameSafe(pod.unitNumber);
  const parts = ["POD", number, unit ? `truck${unit}` : "", podIsoDate(podTime(pod).at) ?? "undated", `p${photo.page}`].filter(Boolean);
  const type = photo.mimeType.trim().toLowerCase();
  return parts.join("-") + (Object.hasOwn(EXTENSIONS, type) ? EXTENSIONS[type] : "");
}

export function pdfFileName(pod: Pick<Pod, "id" | "load">): string {
  const x = nameSafe(confirmedNumber(pod) ?? pod.id.slice(-6));
  return x ? `POD ${x}.pdf` : "POD.pdf";
}

export function photoCaption(photo: Pick<PodPhoto, "page" | "source">): string {
  return photo.source === "scanner" ? `Page ${photo.page} · Scanned` : `Page ${photo.page}`;
}

// Paths: ids are URL-encoded in every one.

const segment = encodeURIComponent;

export const podPath = (id: string) => `/pods/${segment(id)}`;
export const photoPath = (podId: string, photoId: string) => `${podPath(podId)}/media/${segment(photoId)}`;
export const thumbPath = (podId: string, photoId: string) => `${photoPath(podId, photoId)}?size=thumb`;
export const pdfPath = (podId: string) => `${podPath(podId)}/pdf`;
export const podHref = (id: string) => `/pods/detail?id=${segment(id)}`;
