// The texts of the hours page around the rows: the reading card, a failed read,
// the runway tiles and the footer.

import { formatFleetDateTime } from "@/shell/formats";
import { formatBoardDay } from "./board-formats";
import { DEFAULT_PROJECTION_CAPTION, formatHosDuration } from "./hos-formats";
import type { DriverRow, RunwayDay } from "./hos-model";

export const HOURS_REFRESH_MS = 60_000;
export const NOW_TICK_MS = 30_000;
export const HOURS_NOT_READ = "Failed to read the hours";

export function readingLine(asOf: string | null, zone: string): string {
  return asOf ? `Read from Motive at ${formatFleetDateTime(asOf, zone)}.` : "No reading from Motive yet.";
}

export function readFailure(message: string | null): string {
  return `${message || HOURS_NOT_READ} The figures below keep their own age; they have not been re-read.`;
}

export const NO_LINKED_DRIVERS =
  "No account here is linked to a Motive driver, so there are no hours to show. The office can link them from the Users page.";

export function shiftDrivableNote(shiftSec: number | null): string {
  return `${formatHosDuration(shiftSec)} window, less the 30-minute break inside it`;
}

export const IN_SPLIT_NOW = " Motive says he is inside a qualifying split now.";
export const SPLIT_SAME = "Same figures as regular hours for this man right now — the split is not buying him anything yet.";

export interface RunwayTile {
  label: string;
  cycle: string;
  dateLine: string;
  cameBack: string | null;
  projected: boolean;
}

function monthDay(date: string | null): string {
  return date && /^\d{4}-\d{2}-\d{2}$/.test(date) ? date.slice(5) : (date ?? "");
}

function cameBackLine(day: RunwayDay): string | null {
  const back = day.cameBackDate && day.cameBackSec !== null && day.cameBackSec > 0 ? `+${formatHosDuration(day.cameBackSec)} back from ${monthDay(day.cameBackDate)}` : null;
  if (back && day.atCycleCeiling) return `${back} · cycle full`;
  return back ?? (day.atCycleCeiling ? "cycle full" : null);
}

export function runwayTiles(runway: readonly RunwayDay[]): RunwayTile[] {
  return runway.map((day, index) => ({
    label: index === 0 ? "Today" : `+${index}`,
    cycle: formatHosDuration(day.cycleSec),
    dateLine: `${formatBoardDay(day.date)} · ${day.projected ? "projected" : "read"}`,
    cameBack: cameBackLine(day),
    projected: day.projected,
  }));
}

/** "Days ahead are projections. {caption}" when a day of the runway is a projection. */
export function runwayCaption(runway: readonly RunwayDay[], caption: string | null): string | null {
  if (!runway.some((day) => day.projected || day.assumesNoFurtherWork)) return null;
  return `Days ahead are projections. ${caption ?? DEFAULT_PROJECTION_CAPTION}`;
}

/** An answer's short runway: "today Wed, Mar 5 · +1 Thu, Mar 6 · …". */
export function runwayDaysLine(runway: readonly RunwayDay[]): string | null {
  if (runway.length === 0) return null;
  return runway.map((day, index) => `${index === 0 ? "today" : `+${index}`} ${formatBoardDay(day.date)}`).join(" · ");
}

/** The caption of an answer's runway: a day's own, else ours when a day is projected. */
export function answerRunwayCaption(row: DriverRow): string | null {
  const own = row.runway.find((day) => day.caption)?.caption ?? null;
  if (own) return own;
  return row.runway.some((day) => day.projected || day.assumesNoFurtherWork) ? DEFAULT_PROJECTION_CAPTION : null;
}

export function unlinkedAccountsLine(count: number): string | null {
  if (count <= 0) return null;
  return count === 1
    ? "1 account is not linked to a Motive driver, so no hours can be shown for it."
    : `${count} accounts are not linked to a Motive driver, so no hours can be shown for them.`;
}

export function motiveOnlyLine(count: number): string | null {
  if (count <= 0) return null;
  return `Motive has ${count} active ${count === 1 ? "driver" : "drivers"} with no account here.`;
}

export const EIGHT_DAYS_NOTE =
  "The office reads eight days back to work out what falls in at midnight; this reads the same eight and projects four days forward — five on the band, counting today. Nothing has been shortened.";

export const RUN_CHECK_INTRO =
  "A driving duration, not a trip duration. Loading, unloading, fueling, the scale, the inspections and traffic are not in this figure. The answer is for leaving now — ask again at the hour he actually leaves.";
export const DOCK_HINT = "Left empty, the answer is about driving hours only — nothing is assumed for the dock.";
export const DESTINATION_HINT =
  "Start typing the town and pick it from the list — there are more than thirty places called Dallas in the United States, and the answer stands on the one you choose. At least 3 letters.";
