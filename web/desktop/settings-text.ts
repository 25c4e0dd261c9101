// What the desktop settings page shows of a settings view: choices and lines.

import type { SettingsView } from "@/core/desktop-bridge";

export interface Choice {
  minutes: number;
  label: string;
}

export const INTERVAL_CHOICES: readonly Choice[] = [
  { minutes: 5, label: "Every 5 minutes" },
  { minutes: 15, label: "Every 15 minutes" },
  { minutes: 30, label: "Every 30 minutes" },
  { minutes: 60, label: "Once an hour" },
  { minutes: 240, label: "Every 4 hours" },
  { minutes: 1440, label: "Once a day" },
];

export const LOCK_DELAY_CHOICES: readonly Choice[] = [
  { minutes: 1, label: "After 1 minute" },
  { minutes: 5, label: "After 5 minutes" },
  { minutes: 15, label: "After 15 minutes" },
  { minutes: 30, label: "After 30 minutes" },
  { minutes: 60, label: "After an hour" },
  { minutes: 480, label: "After 8 hours" },
  { minutes: 0, label: "Never — only at startup and after sleep" },
];

/** A stored value that is none of the choices (set in the file by hand) comes first, as itself. */
function withStored(choices: readonly Choice[], stored: number, label: (minutes: number) => string): Choice[] {
  if (choices.some((choice) => choice.minutes === stored)) return [...choices];
  return [{ minutes: stored, label: label(stored) }, ...choices];
}

export function intervalChoices(stored: number): Choice[] {
  return withStored(INTERVAL_CHOICES, stored, (minutes) => `Every ${minutes} minutes`);
}

export function lockDelayChoices(stored: number, maximum: number): Choice[] {
  const allowed = LOCK_DELAY_CHOICES.filter((choice) => choice.minutes <= maximum);
  return withStored(allowed, stored, (minutes) => `After ${minutes} minute${minutes === 1 ? "" : "s"}`);
}

type StartAtLogin = Pick<SettingsView, "startAtLogin" | "startAtLoginKnown" | "startAtLoginLocked" | "packaged">;

/** The explanation under the start-at-login switch. */
export function startAtLoginLine(view: StartAtLogin): string {
  if (!view.startAtLoginKnown) return "This computer would not say whether it is set up to do this. Nothing was changed.";
  if (view.startAtLoginLocked && view.startAtLogin) {
    return "This computer's administrator has it start at sign-in, so it can't be changed here.";
  }
  if (view.startAtLoginLocked) {
    return "Turned off in Windows Settings › Apps › Startup, so it can't be turned on from here. Turn it on there. If it is grayed out, this computer's administrator decides it.";
  }
  const line = "It opens on its own every morning, so nothing is missed on the days nobody thinks to open it.";
  return view.packaged ? `${line} Windows Settings › Apps › Startup has the same switch.` : line;
}

export function scannedFilesLinkText(failed: number): string {
  return failed > 0 ? `${failed} could not be sent →` : "Scanned files →";
}

/** A time of the desktop side (ms since the epoch) in the user's locale. */
export function timeText(ms: number): string {
  return new Date(ms).toLocaleString(undefined, { dateStyle: "medium", timeStyle: "short" });
}
