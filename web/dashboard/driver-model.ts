// The driver's own dashboard: the greeting, what his receipts, papers, documents and
// tutorials want of him, his trucks and where they are, and his hours, in his words.

import { unitAlerts, type Alert } from "@/alerts/alert-model";
import { hosAge, STALE_MS } from "@/dispatch/hos-formats";
import { readDriverRow, readFleetHours, type DriverRow, type FleetHours } from "@/dispatch/hos-model";
import { itemLine, needsYou, needsYouHeadline, type ReadinessItem } from "@/documents/readiness-model";
import { shownName, sortRows, type SigningRow } from "@/signing/signing-page-model";
import { asRecord, trimmedOf } from "@/shell/answer-records";
import { formatMiles, formatRelative } from "@/shell/formats";
import type { MyTutorial } from "@/training/training-model";
import type { Unit } from "@/units/unit-model";
import type { UnitLocation } from "@/units/unit-detail-model";
import { byUnitNumber, type EconomyRow } from "./office-model";

export const DASHBOARD_NOT_LOADED = "Failed to load your dashboard";
export const RECENT_RECEIPTS = 5;

export function greeting(name: string | null | undefined): string {
  const first = typeof name === "string" ? name.trim().split(/\s+/)[0] : "";
  return first ? `Hello, ${first}` : "Hello";
}

// The receipts that wait on him.

export interface ReceiptsCard {
  tone: "red" | "accent";
  title: string;
  lines: string[];
  action: string;
}

export function receiptsCard(missingPages: number, awaitingCheck: number): ReceiptsCard | null {
  if (missingPages > 0) {
    const lines = ["You said there was another page. Nobody reads it until it is in."];
    if (awaitingCheck > 0) lines.push(awaitingCheck === 1 ? "One more has been read and needs your check." : `${awaitingCheck} more have been read and need your check.`);
    return {
      tone: "red",
      title: missingPages === 1 ? "A receipt is missing a page" : `${missingPages} receipts are missing a page`,
      lines,
      action: missingPages === 1 ? "Finish that receipt" : "Finish them",
    };
  }
  if (awaitingCheck > 0) {
    return {
      tone: "accent",
      title: awaitingCheck === 1 ? "One receipt is ready for your check" : `${awaitingCheck} receipts are ready for your check`,
      lines: ["Open it and say whether what was read off it is right."],
      action: awaitingCheck === 1 ? "Check it" : "Check them",
    };
  }
  return null;
}

export const noReceiptsText = (mayFile: boolean): string => (mayFile ? "Nothing logged yet. Tap “Send a receipt” after your next shop visit." : "Nothing logged yet.");

// Papers to sign.

const SHOWN = 3;

export interface ListCard {
  title: string;
  links: { label: string; href: string }[];
  more: string | null;
}

const moreText = (count: number, stop = ""): string | null => (count <= 0 ? null : count === 1 ? `And one more${stop}` : `And ${count} more${stop}`);

/** What waits for his signature: the first three as links, and how many more. */
export function papersCard(rows: readonly SigningRow[]): ListCard | null {
  const waiting = sortRows(rows).filter((row) => row.status === "sent");
  if (waiting.length === 0) return null;
  return {
    title: waiting.length === 1 ? "One paper to sign" : `${waiting.length} papers to sign`,
    links: waiting.slice(0, SHOWN).map((row) => ({ label: `${shownName(row)} →`, href: `/sign?id=${encodeURIComponent(row.id)}` })),
    more: moreText(waiting.length - SHOWN),
  };
}

export interface DocumentsCard {
  headline: string;
  offTheRoad: boolean;
  items: { label: string; line: string; tone: string }[];
  more: string | null;
}

/** His own file: nothing when every paper is in order. */
export function documentsCard(items: readonly ReadinessItem[]): DocumentsCard | null {
  const headline = needsYouHeadline(items);
  if (!headline) return null;
  const needing = needsYou(items);
  return {
    headline: headline.text,
    offTheRoad: headline.offTheRoad,
    items: needing.slice(0, SHOWN).map((item) => ({ label: item.label, ...(({ text, tone }) => ({ line: text, tone }))(itemLine(item)) })),
    more: moreText(needing.length - SHOWN, "."),
  };
}

export function tutorialsLine(tutorials: readonly MyTutorial[]): string | null {
  if (tutorials.length === 0) return null;
  const unsigned = tutorials.filter((item) => item.status === "sent").length;
  if (unsigned > 0) return unsigned === 1 ? "One to watch and sign" : `${unsigned} to watch and sign`;
  return tutorials.length === 1 ? "One you can watch again" : `${tutorials.length} you can watch again`;
}

// A truck of his.

export function vehicleLine(unit: Pick<Unit, "make" | "model" | "year">): string {
  const parts = [unit.make, unit.model, unit.year === null ? null : String(unit.year)].filter((part) => part !== null);
  return parts.length ? parts.join(" ") : "No vehicle details";
}

export function odometerLine(unit: Pick<Unit, "lastOdometer" | "lastOdometerAt">, now: number): string {
  const when = unit.lastOdometerAt ? ` (${formatRelative(unit.lastOdometerAt, { now })})` : "";
  return `Odometer: ${formatMiles(unit.lastOdometer)}${when}`;
}

/** The truck's most pressing alert and how many more it has; null when nothing is due. */
export function unitAlertLine(alerts: readonly Alert[], unitId: string | null): { alert: Alert; more: string | null } | null {
  if (!unitId) return null;
  const mine = unitAlerts(alerts, unitId);
  if (mine.length === 0) return null;
  return { alert: mine[0], more: mine.length > 1 ? `+${mine.length - 1} more` : null };
}

export function unitDates(unit: Pick<Unit, "registrationExpiry" | "insuranceExpiry" | "annualInspectionDue">): { label: string; date: string }[] {
  const dates: [string, string | null][] = [
    ["Registration", unit.registrationExpiry],
    ["Insurance", unit.insuranceExpiry],
    ["Annual inspection (396.17)", unit.annualInspectionDue],
  ];
  return dates.flatMap(([label, date]) => (date ? [{ label, date }] : []));
}

export const NO_POSITION_YET = "This truck has not reported its position yet.";
export const LOCATION_FAILED = "Could not get the truck location. Please try again.";

export function locationLines(location: UnitLocation, now: number): { place: string; when: string } {
  const ago = formatRelative(location.locatedAt, { now });
  return { place: location.description ?? "Position reported", when: location.cached ? `Last known ${ago} (truck is offline)` : `As of ${ago}` };
}

const coordinate = (value: number) => String(Number(value.toFixed(6)));

/** The web map's directions to the coordinates. */
export const directionsHref = (location: Pick<UnitLocation, "lat" | "lon">): string =>
  `https://www.google.com/maps/dir/?api=1&destination=${encodeURIComponent(`${coordinate(location.lat)},${coordinate(location.lon)}`)}`;

/** The fuel economy of his own trucks, by unit number. */
export function ownEconomy(rows: readonly EconomyRow[], units: readonly Pick<Unit, "id" | "unitNumber">[]): EconomyRow[] {
  const ids = new Set(units.flatMap((unit) => (unit.id ? [unit.id] : [])));
  const numbers = new Set(units.flatMap((unit) => (unit.unitNumber ? [unit.unitNumber] : [])));
  return rows.filter((row) => (row.unitId !== null && ids.has(row.unitId)) || numbers.has(row.unitNumber)).sort(byUnitNumber);
}

// His hours (GET /hours/mine).

export interface MyHours extends Omit<FleetHours, "rows"> {
  row: DriverRow | null;
  headline: string | null;
}

/** The answer's driver row (under `driver` or `row`, or the first of a list) and its headline. */
export function readMyHours(answer: unknown): MyHours {
  const { rows, ...head } = readFleetHours(answer);
  const fields = asRecord(answer);
  const rowFields = asRecord(fields?.driver) ?? asRecord(fields?.row);
  return {
    ...head,
    row: readDriverRow(rowFields) ?? rows[0] ?? null,
    headline: trimmedOf(fields?.headline) ?? trimmedOf(rowFields?.headline),
  };
}

/** Whether the card shows at all: a row, a refusal or a message, unless he has no Motive link. */
export function showsHours(hours: MyHours): boolean {
  const refusal = hours.refusal ?? hours.row?.refusal ?? null;
  if (refusal === "no_motive_link") return false;
  return hours.row !== null || refusal !== null || hours.message !== null;
}

export const MY_TIGHT_TEXT = "You have minutes, not hours — call the office before you set off.";

/** The reading's warning: old, or without a time; none while it is fresh or the row is refused. */
export function myStaleWarning(row: DriverRow, readAt: string | null, now: number): string | null {
  if (row.refusal !== null) return null;
  const age = hosAge(readAt, now);
  if (!age) return "These hours carry no reading time, so nothing here can be checked against a run. Refresh, and check Motive before you set off.";
  if (age.ms < STALE_MS) return null;
  return `These hours are ${Math.max(1, Math.floor(age.ms / 60_000))} minutes old. Refresh before you set off.`;
}

/** The headline only while the reading is known and under 15 minutes old. */
export function showsHeadline(readAt: string | null, now: number): boolean {
  const age = hosAge(readAt, now);
  return age !== null && age.ms < STALE_MS;
}

export function myShortHistory(row: DriverRow): string | null {
  if (row.refusal !== null || !row.shortHistory) return null;
  return `Short history — Motive holds ${row.recapDays ?? "fewer"} days for you, not the full cycle window.`;
}
