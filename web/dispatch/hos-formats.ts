// The hours-of-service vocabulary every page that shows a driver's hours uses:
// durations, the age of a reading, the limits, duty statuses, verdicts and the
// fixed texts around them.

import { readInstant } from "@/shell/formats";
import type { Tone } from "@/shell/statuses";

const NONE = "—";

function finite(value: unknown): value is number {
  return typeof value === "number" && Number.isFinite(value);
}

/** Whole seconds as hours and two-digit minutes: 27,000 s gives 7h30; "—" for none. */
export function formatHosDuration(seconds: unknown): string {
  if (!finite(seconds)) return NONE;
  const whole = Math.max(0, Math.floor(seconds));
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor((whole % 3600) / 60);
  return `${hours}h${String(minutes).padStart(2, "0")}`;
}

export type AgeTone = "fresh" | "aging" | "stale";

export interface HosAge {
  /** Now minus the reading time, at least 0. */
  ms: number;
  tone: AgeTone;
  label: string;
}

const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
export const FRESH_MS = 5 * MINUTE;
export const STALE_MS = 15 * MINUTE;

/** How old a reading is; null without a reading time (or one that does not read). */
export function hosAge(readAt: unknown, now: number): HosAge | null {
  const at = readInstant(readAt);
  if (!at) return null;
  const ms = Math.max(0, now - at.getTime());
  const tone: AgeTone = ms < FRESH_MS ? "fresh" : ms < STALE_MS ? "aging" : "stale";
  let label: string;
  if (ms < MINUTE) label = "read just now";
  else if (ms < HOUR) label = `read ${Math.floor(ms / MINUTE)} min ago`;
  else if (ms < DAY) label = `read ${Math.floor(ms / HOUR)} hr ago`;
  else label = `read ${Math.floor(ms / DAY)} days ago`;
  return { ms, tone, label };
}

export const NO_READING_TIME = "with no reading time on it";

/** The age's label; a missing reading time reads "with no reading time on it". */
export function ageLabel(age: HosAge | null): string {
  return age ? age.label : NO_READING_TIME;
}

/** A missing reading time counts as stale. */
export function ageTone(age: HosAge | null): AgeTone {
  return age ? age.tone : "stale";
}

const AGE_COLOURS: Record<AgeTone, Tone> = { fresh: "green", aging: "amber", stale: "red" };

export function ageColour(age: HosAge | null): Tone {
  return AGE_COLOURS[ageTone(age)];
}

export const DEFAULT_STALE_AFTER_SEC = 900;

/** Too old to answer on: no reading time, or at least `staleAfterSec` old. */
export function isStale(age: HosAge | null, staleAfterSec: number = DEFAULT_STALE_AFTER_SEC): boolean {
  return age === null || age.ms >= staleAfterSec * 1000;
}

export function staleNotice(age: HosAge | null): string {
  if (!age) return "These hours carry no reading time, so nothing here can be checked against a run. Refresh before you send anybody.";
  return `These hours are ${Math.max(1, Math.floor(age.ms / MINUTE))} minutes old. Refresh before you send anybody.`;
}

export type HosSource = "motive_live" | "motive_cached" | "stored";

export function readHosSource(value: unknown): HosSource | null {
  return value === "motive_live" || value === "motive_cached" || value === "stored" ? value : null;
}

/** Where the figures came from, with their age. */
export function sourceLine(source: HosSource | null, age: HosAge | null): string {
  const label = ageLabel(age);
  switch (source) {
    case "motive_live":
      return `Live from Motive, ${label}.`;
    case "motive_cached":
      return `From Motive, ${label} — inside the minute the server holds a reading for.`;
    case "stored":
      return `Motive did not answer. These are the last figures we hold, ${label} — they are not from now, and no run is checked against them.`;
    default:
      return `${label.charAt(0).toUpperCase()}${label.slice(1)}.`;
  }
}

export const HOS_ADVISORY = "Planning help only. The ELD is the legal document — if this and Motive disagree, Motive is right.";

/** The server's advisory, or ours when it sends none or a blank one. */
export function advisoryOf(value: unknown): string {
  return typeof value === "string" && value.trim() !== "" ? value : HOS_ADVISORY;
}

export const TIGHT_TEXT = "He has minutes, not hours — call him.";

export type LimitKey = "drive" | "shift" | "cycle" | "break";

export interface LimitInfo {
  key: LimitKey;
  label: string;
  note: string;
}

/** The limits in the order they are shown; the first three cap the driving. */
export const LIMITS: readonly LimitInfo[] = [
  { key: "drive", label: "Drive", note: "11h of driving in a shift" },
  { key: "shift", label: "Shift", note: "the 14h window" },
  { key: "cycle", label: "Cycle", note: "70h across 8 days" },
  { key: "break", label: "Break", note: "30 min due after 8h of driving — a stop, not a deduction" },
];

const DUTY_STATUSES: Record<string, string> = {
  off_duty: "off duty",
  sleeper: "sleeper",
  sleeper_berth: "sleeper",
  driving: "driving",
  on_duty: "on duty",
  on_duty_not_driving: "on duty",
  yard_move: "yard move",
  personal_conveyance: "personal use",
};

export function dutyStatusLabel(value: unknown): string {
  if (typeof value !== "string" || value.trim() === "") return "unknown";
  return Object.hasOwn(DUTY_STATUSES, value) ? DUTY_STATUSES[value] : value.replace(/_/g, " ");
}

export type Verdict = "today" | "split" | "needs_reset" | "unknown";

export interface VerdictInfo {
  label: string;
  tone: Tone;
  order: number;
}

export const VERDICTS: Readonly<Record<Verdict, VerdictInfo>> = {
  today: { label: "Yes — today", tone: "green", order: 1 },
  split: { label: "Yes, but not in one day", tone: "amber", order: 2 },
  needs_reset: { label: "Not on this cycle", tone: "red", order: 3 },
  unknown: { label: "Not known", tone: "grey", order: 4 },
};

export function readVerdict(value: unknown): Verdict {
  return value === "today" || value === "split" || value === "needs_reset" ? value : "unknown";
}

export type HoursMode = "regular" | "split";

export const HOURS_MODES: readonly { key: HoursMode; label: string }[] = [
  { key: "regular", label: "Regular hours" },
  { key: "split", label: "Split sleeper berth" },
];

export const SPLIT_EXPLANATION =
  "A qualifying sleeper-berth split does not count against the 14-hour window once both periods are complete — so these can be the longer hours. Motive works them out; this shows them.";

export const RUNWAY_HEADING = "Cycle hours, projected";
export const DEFAULT_PROJECTION_CAPTION = "Assumes he does no work at all until then.";

const wholeMiles = new Intl.NumberFormat("en-US", { maximumFractionDigits: 0 });

/** Metres as whole miles: 16,093 m gives "10 mi"; "—" when not a number or negative. */
export function formatMeters(meters: unknown): string {
  if (!finite(meters) || meters < 0) return NONE;
  return `${wholeMiles.format(Math.round(meters / 1609.344))} mi`;
}
