// The trucks' dashcams as the cameras page reads them: which trucks get a card, the
// picture's age and address, the line under it, and when the list is read again.

import { queryString } from "@/core/api-client";
import { asRecord, idOf, trimmedOf } from "@/documents/document-model";
import { listItems } from "@/core/api-client";

export interface CameraRequest {
  state: string | null;
  requestedAt: string | null;
  reason: string | null;
}

export interface Camera {
  unitId: string | null;
  unitNumber: string | null;
  onMotive: boolean;
  /** False when the truck has no camera. */
  hasCamera: boolean;
  request: CameraRequest | null;
  takenAt: string | null;
}

export interface Cameras {
  cameras: Camera[];
  pending: boolean;
}

function readCamera(value: unknown): Camera | null {
  const row = asRecord(value);
  if (!row) return null;
  const unitId = idOf(row.unitId);
  const unitNumber = idOf(row.unitNumber);
  if (unitId === null && unitNumber === null) return null;
  const request = asRecord(row.request);
  return {
    unitId,
    unitNumber,
    onMotive: row.onMotive === true,
    hasCamera: row.camera !== "no",
    request: request ? { state: trimmedOf(request.state), requestedAt: trimmedOf(request.requestedAt), reason: trimmedOf(request.reason) } : null,
    takenAt: trimmedOf(row.takenAt),
  };
}

/** GET /cameras and POST /cameras/refresh: the rows (bare or under `items`) and whether pictures are pending. */
export function readCameras(answer: unknown): Cameras & { asked: number | null } {
  const body = asRecord(answer);
  const rows = body && Array.isArray(body.cameras) ? body.cameras : listItems(answer);
  const asked = typeof body?.asked === "number" && Number.isFinite(body.asked) ? body.asked : null;
  return {
    cameras: rows.map(readCamera).filter((row): row is Camera => row !== null),
    pending: body?.pending === true,
    asked,
  };
}

const isPending = (camera: Camera) => camera.request?.state === "pending";

export interface CameraGroups {
  cards: Camera[];
  noCamera: Camera[];
  notOnMotive: Camera[];
}

/** Cards for the trucks on Motive with a camera or a picture on its way; the rest in two lines. */
export function cameraGroups(cameras: readonly Camera[]): CameraGroups {
  const groups: CameraGroups = { cards: [], noCamera: [], notOnMotive: [] };
  for (const camera of cameras) {
    if (!camera.onMotive) groups.notOnMotive.push(camera);
    else if (camera.hasCamera || isPending(camera)) groups.cards.push(camera);
    else groups.noCamera.push(camera);
  }
  return groups;
}

/** "a", "a and b", "a, b and c". */
export function listText(names: readonly string[]): string {
  if (names.length <= 1) return names.join("");
  return `${names.slice(0, -1).join(", ")} and ${names.at(-1)}`;
}

const numbers = (cameras: readonly Camera[]) => cameras.map((camera) => camera.unitNumber ?? "—");

export function noCameraLine(cameras: readonly Camera[]): string | null {
  return cameras.length ? `No camera found on ${listText(numbers(cameras))}. Checked again once a day.` : null;
}

export function notOnMotiveLine(cameras: readonly Camera[]): string | null {
  return cameras.length ? `Not on Motive: ${listText(numbers(cameras))}.` : null;
}

export function noCardsText(anyTruck: boolean): string {
  return anyTruck ? "No truck here has a camera." : "There are no active trucks.";
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

/** "Now", "{m} min ago", "{h} h ago", "1 day ago", "{d} days ago"; null without a time. */
export function pictureAge(takenAt: string | null, now: number): string | null {
  const time = takenAt === null ? Number.NaN : Date.parse(takenAt);
  if (!Number.isFinite(time)) return null;
  const age = now - time;
  if (age < MINUTE) return "Now";
  if (age < HOUR) return `${Math.floor(age / MINUTE)} min ago`;
  if (age < DAY) return `${Math.floor(age / HOUR)} h ago`;
  const days = Math.floor(age / DAY);
  return days === 1 ? "1 day ago" : `${days} days ago`;
}

/** The latest picture as a file: `v` is its time in milliseconds, or the raw text when that does not parse. */
export function picturePath(camera: Camera): string | null {
  if (!camera.unitId || !camera.takenAt) return null;
  const time = Date.parse(camera.takenAt);
  return `/cameras/${encodeURIComponent(camera.unitId)}/image${queryString({ v: Number.isFinite(time) ? time : camera.takenAt })}`;
}

const TAKING = "Taking a picture…";

/** The line under a card's picture; null when there is nothing to say. */
export function cardLine(camera: Camera): string | null {
  if (isPending(camera)) return TAKING;
  const failed = camera.request?.state === "failed" ? camera.request : null;
  const withReason = (text: string) => (failed?.reason ? `${text} ${failed.reason}` : text);
  if (camera.takenAt) {
    const taken = Date.parse(camera.takenAt);
    const asked = failed?.requestedAt ? Date.parse(failed.requestedAt) : Number.NaN;
    return failed && Number.isFinite(asked) && (!Number.isFinite(taken) || asked > taken) ? withReason("No new picture.") : null;
  }
  return failed ? withReason("Could not take a picture.") : "No picture yet. Press Refresh all.";
}

// Reading the list again while pictures are on their way.

export const POLL_MS = 3000;
export const POLL_WINDOW_MS = 240_000;
export const AGE_TICK_MS = 30_000;

/**
 * When to read the list again after an answer: 3 s later while it says pending, for at
 * most 240 s from when pending was first seen; null to stop.
 */
export function nextPoll(pending: boolean, pendingSince: number | null, now: number): number | null {
  if (!pending || pendingSince === null) return null;
  return now + POLL_MS - pendingSince <= POLL_WINDOW_MS ? POLL_MS : null;
}

export const CAMERAS_NOT_LOADED = "Could not load the cameras.";
export const PICTURES_NOT_ASKED = "Could not ask for pictures.";
export const NOBODY_ASKED = "No truck to ask right now. Trucks with no camera are tried again once a day.";
export { TAKING as TAKING_A_PICTURE };
