// A training film as the pages show and play it: its length and size, and the
// rules that keep a driver from skipping ahead of what has played.

import { NONE } from "@/shell/formats";

const finite = (value: unknown): value is number => typeof value === "number" && Number.isFinite(value);

/** h:mm:ss from an hour, else m:ss; "—" without a length. */
export function filmDuration(seconds: unknown): string {
  if (!finite(seconds) || seconds < 0) return NONE;
  const whole = Math.round(seconds);
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  const rest = String(whole % 60).padStart(2, "0");
  return hours > 0 ? `${hours}:${String(minutes).padStart(2, "0")}:${rest}` : `${minutes}:${rest}`;
}

const KIB = 1024;
const MIB = 1024 * KIB;
const GIB = 1024 * MIB;

/** "1.5 GB" from 1 GiB, "150 MB" from 1 MiB, else "12 KB" (at least 1); "—" without a size. */
export function filmSize(bytes: unknown): string {
  if (!finite(bytes) || bytes < 0) return NONE;
  if (bytes >= GIB) return `${(bytes / GIB).toFixed(1)} GB`;
  if (bytes >= MIB) return `${Math.round(bytes / MIB)} MB`;
  return `${Math.max(1, Math.round(bytes / KIB))} KB`;
}

/** "{duration} · {size}" */
export function filmLine(durationSec: unknown, size: unknown): string {
  return `${filmDuration(durationSec)} · ${filmSize(size)}`;
}

/** The longest step of playing time that moves the furthest point watched. */
export const MOST_STEP_SEC = 5;
/** How far past the furthest point a seek may go before it snaps back. */
export const SEEK_SLACK_SEC = 1.5;
/** How often the position is posted while the film plays. */
export const PROGRESS_EVERY_MS = 15_000;
/** A video that has loaded nothing this long after its source was set cannot play. */
export const NOTHING_LOADED_MS = 8_000;
/** A stream address renewed this recently is not renewed again on an error. */
export const RENEWED_LATELY_MS = 60_000;
/** Faster than this, in miles per hour, the film is paused. */
export const MOVING_MPH = 5;

/** Where a film starts: from the start once watched, else where the driver got to. */
export function startPosition(watched: boolean, watchedUpToSec: number): number {
  return watched ? 0 : Math.max(0, watchedUpToSec);
}

/**
 * The furthest point watched after the video moved from `before` to `now` while
 * playing: only a step of playing time (forward, at most 5 s) moves it.
 */
export function furthestAfter(furthest: number, before: number, now: number): number {
  const step = now - before;
  return step > 0 && step <= MOST_STEP_SEC && now > furthest ? now : furthest;
}

/** Where a seek to `target` lands: a film not yet watched cannot skip ahead. */
export function seekTarget(target: number, furthest: number, watched: boolean): number {
  return watched || target <= furthest + SEEK_SLACK_SEC ? target : furthest;
}

/** The position posted: whole seconds, at least 0. */
export function postedPosition(seconds: number): number {
  return finite(seconds) ? Math.max(0, Math.round(seconds)) : 0;
}

export function milesPerHour(metresPerSecond: number): number {
  return metresPerSecond * 2.236936;
}

export function isMoving(metresPerSecond: number | null | undefined): boolean {
  return finite(metresPerSecond) && milesPerHour(metresPerSecond) > MOVING_MPH;
}

/** Whether the stream address has run out, and was not renewed in the last minute. */
export function shouldRenewStream(expiresAt: string | null, renewedAt: number | null, now: number): boolean {
  const expires = expiresAt ? Date.parse(expiresAt) : Number.NaN;
  const lately = renewedAt !== null && now - renewedAt < RENEWED_LATELY_MS;
  return Number.isFinite(expires) && expires <= now && !lately;
}
