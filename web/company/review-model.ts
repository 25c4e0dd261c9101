// The hours-of-service review: the report read from Motive (trips driven with
// nobody signed in, violations, logs to certify or correct), what the office
// writes on each row, when a row is done, and what is saved.

import { asRecord, numberOf, trimmedOf, type Json } from "@/documents/document-model";
import { parseCalendarDate } from "@/shell/calendar";
import type { DraftProgress } from "./company-model";
import { durationText, milesText, tenthsText, type Period } from "./generate-model";

export type RowKind = "trip" | "violation" | "log";

export interface Trip {
  key: string | null;
  unit: string;
  start: string | null;
  end: string | null;
  seconds: number | null;
  miles: number | null;
  from: string;
  to: string;
  notes: string | null;
  open: boolean;
  continuesPastPeriod: boolean;
}

export interface Violation {
  key: string | null;
  driver: string;
  logDate: string | null;
  code: string | null;
  label: string;
  rule: string | null;
  start: string | null;
  end: string | null;
  seconds: number | null;
}

export interface LogIssue {
  key: string | null;
  driver: string;
  logDate: string | null;
  kind: "form_and_manner" | "not_certified" | null;
  issue: string;
}

export interface ReviewTotals {
  logs: number;
  drivers: number;
  trips: number;
  tripsUnassigned: number;
  miles: number;
  milesUnassigned: number;
  secondsUnassigned: number;
  violations: number;
  notCertified: number;
  formAndManner: number;
}

export interface ReviewReport {
  carrierName: string | null;
  dotNumber: string | null;
  timeZone: string | null;
  preparedAt: string | null;
  trips: Trip[];
  violations: Violation[];
  logIssues: LogIssue[];
  totals: ReviewTotals;
  warnings: string[];
}

const rows = (value: unknown): Json[] => (Array.isArray(value) ? value.flatMap((row): Json[] => { const record = asRecord(row); return record ? [record] : []; }) : []);

/** A row's key when it names the row's kind ("trip:…"); null otherwise. */
function keyOf(value: unknown, kind: RowKind): string | null {
  const key = trimmedOf(value);
  return key && key.startsWith(`${kind}:`) && key.length > kind.length + 1 ? key : null;
}

const sum = (values: (number | null)[]) => values.reduce<number>((total, value) => total + (value ?? 0), 0);

export function readReviewReport(value: unknown): ReviewReport {
  const report = asRecord(value) ?? {};
  const trips: Trip[] = rows(report.unassigned).map((trip) => ({
    key: keyOf(trip.key, "trip"),
    unit: trimmedOf(trip.unit) ?? "Unknown truck",
    start: trimmedOf(trip.start),
    end: trimmedOf(trip.end),
    seconds: numberOf(trip.seconds),
    miles: numberOf(trip.miles),
    from: trimmedOf(trip.from) ?? "Not recorded",
    to: trimmedOf(trip.to) ?? "Not recorded",
    notes: trimmedOf(trip.notes),
    open: trip.open === true,
    continuesPastPeriod: trip.continuesPastPeriod === true,
  }));
  const violations: Violation[] = rows(report.violations).map((violation) => {
    const code = trimmedOf(violation.code);
    return {
      key: keyOf(violation.key, "violation"),
      driver: trimmedOf(violation.driver) ?? "Driver not named by Motive",
      logDate: trimmedOf(violation.logDate),
      code,
      label: trimmedOf(violation.label) ?? code ?? "Violation",
      rule: trimmedOf(violation.rule),
      start: trimmedOf(violation.start),
      end: trimmedOf(violation.end),
      seconds: numberOf(violation.seconds),
    };
  });
  const logIssues: LogIssue[] = rows(report.logIssues).map((log) => {
    const kind = log.kind === "form_and_manner" || log.kind === "not_certified" ? log.kind : null;
    return {
      key: keyOf(log.key, "log"),
      driver: trimmedOf(log.driver) ?? "Driver not named by Motive",
      logDate: trimmedOf(log.logDate),
      kind,
      issue: trimmedOf(log.issue) ?? (kind === "not_certified" ? "Not certified (signed) by the driver" : "Form-and-manner error"),
    };
  });
  const given = asRecord(report.totals) ?? {};
  const logDays = new Set([...violations, ...logIssues].map((row) => `${row.driver}|${row.logDate ?? ""}`));
  const drivers = new Set([...violations, ...logIssues].map((row) => row.driver));
  const counted = (key: keyof ReviewTotals, fallback: number) => {
    const number = numberOf(given[key]);
    return number !== null && number >= 0 ? number : fallback;
  };
  const totals: ReviewTotals = {
    logs: counted("logs", logDays.size),
    drivers: counted("drivers", drivers.size),
    trips: counted("trips", trips.length),
    tripsUnassigned: counted("tripsUnassigned", trips.length),
    miles: counted("miles", sum(trips.map((trip) => trip.miles))),
    milesUnassigned: counted("milesUnassigned", sum(trips.map((trip) => trip.miles))),
    secondsUnassigned: counted("secondsUnassigned", sum(trips.map((trip) => trip.seconds))),
    violations: counted("violations", violations.length),
    notCertified: counted("notCertified", logIssues.filter((log) => log.kind === "not_certified").length),
    formAndManner: counted("formAndManner", logIssues.filter((log) => log.kind === "form_and_manner").length),
  };
  return {
    carrierName: trimmedOf(report.carrierName),
    dotNumber: trimmedOf(report.dotNumber),
    timeZone: trimmedOf(report.timeZone),
    preparedAt: trimmedOf(report.preparedAt),
    trips,
    violations,
    logIssues,
    totals,
    warnings: Array.isArray(report.warnings) ? report.warnings.flatMap((warning) => trimmedOf(warning) ?? []) : [],
  };
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** The four figures at the top of the review. */
export function reviewFigures(totals: ReviewTotals): { value: number; text: string }[] {
  const share = totals.miles > 0 ? ` (${((totals.milesUnassigned / totals.miles) * 100).toFixed(1)}% of ${tenthsText(totals.miles)} fleet miles)` : "";
  return [
    {
      value: totals.tripsUnassigned,
      text: `${totals.tripsUnassigned === 1 ? "trip" : "trips"} driven with nobody signed in — ${milesText(totals.milesUnassigned)}, ${durationText(totals.secondsUnassigned)}${share}`,
    },
    { value: totals.violations, text: "hours-of-service violations on the drivers’ logs" },
    {
      value: totals.notCertified + totals.formAndManner,
      text: `logs to certify or correct (${totals.notCertified} not certified, ${totals.formAndManner} with errors)`,
    },
    { value: totals.logs, text: `daily logs reviewed, ${plural(totals.drivers, "driver", "drivers")}` },
  ];
}

export function emptySectionText(kind: RowKind, report: ReviewReport, period: Period): string {
  const noLogs = report.totals.logs === 0;
  if (kind === "trip") {
    return report.totals.trips > 0
      ? "No trip was driven with nobody signed in this period."
      : `Motive returned no driving period for ${period.label}, so unidentified driving could not be reviewed.`;
  }
  if (kind === "violation") {
    return noLogs
      ? `Motive returned no daily log for ${period.label}, so hours-of-service violations could not be reviewed.`
      : "No hours-of-service violation on any log this period.";
  }
  return noLogs
    ? `Motive returned no daily log for ${period.label}, so no log could be checked for certification or form-and-manner errors.`
    : "Every log this period is certified and free of form-and-manner errors.";
}

export const violationText = (violation: Violation) =>
  violation.rule ? `${violation.label} (${violation.rule})` : violation.code && violation.code !== violation.label ? `${violation.label} [${violation.code}]` : violation.label;

// What the office writes on a row.

export type Resolution = "" | "assigned" | "annotated" | "open";

export interface RowNote {
  resolution: Resolution;
  assignedTo: string;
  reason: string;
  action: string;
  note: string;
  doneOn: string;
}

export const EMPTY_NOTE: RowNote = { resolution: "", assignedTo: "", reason: "", action: "", note: "", doneOn: "" };

export type Annotations = Record<string, RowNote>;

/** The annotations of the draft as the form holds them. */
export function readAnnotations(value: unknown): Annotations {
  const record = asRecord(value) ?? {};
  const notes: Annotations = {};
  for (const [key, raw] of Object.entries(record)) {
    const row = asRecord(raw);
    if (!row) continue;
    const text = (field: unknown) => (typeof field === "string" ? field : "");
    const resolution = row.resolution === "assigned" || row.resolution === "annotated" || row.resolution === "open" ? row.resolution : "";
    notes[key] = {
      resolution,
      assignedTo: text(row.assignedTo),
      reason: text(row.reason),
      action: text(row.action),
      note: text(row.note),
      doneOn: parseCalendarDate(row.doneOn) ? (row.doneOn as string) : "",
    };
  }
  return notes;
}

/** Tabs and line breaks made blanks, control and format characters removed, runs of white space one blank, trimmed. */
export function cleanText(text: string): string {
  return text
    .replace(/[\t\r\n]/g, " ")
    .replace(/[\p{Cc}\p{Cf}]/gu, "")
    .replace(/\s+/g, " ")
    .trim();
}

/** Characters of the text, a character outside the basic plane counted once. */
export const characters = (text: string) => [...text].length;

const noteOf = (notes: Annotations, key: string | null) => (key ? (notes[key] ?? EMPTY_NOTE) : EMPTY_NOTE);

export function rowDone(kind: RowKind, note: RowNote): boolean {
  if (kind === "trip") {
    return (note.resolution === "assigned" && cleanText(note.assignedTo) !== "") || (note.resolution === "annotated" && cleanText(note.reason) !== "");
  }
  if (kind === "violation") return cleanText(note.action) !== "";
  return parseCalendarDate(note.doneOn) !== null;
}

export interface ReviewRow {
  kind: RowKind;
  key: string | null;
  /** "Section A, trip 2 (truck 101)". */
  name: string;
}

export function reviewRows(report: ReviewReport): ReviewRow[] {
  return [
    ...report.trips.map((trip, at) => ({ kind: "trip" as const, key: trip.key, name: `Section A, trip ${at + 1} (truck ${trip.unit})` })),
    ...report.violations.map((violation, at) => ({ kind: "violation" as const, key: violation.key, name: `Section B, violation ${at + 1} (${violation.driver})` })),
    ...report.logIssues.map((log, at) => ({ kind: "log" as const, key: log.key, name: `Section C, log ${at + 1} (${log.driver})` })),
  ];
}

/** Every row counts in the total; only rows with a key can be done. */
export function reviewProgress(report: ReviewReport, notes: Annotations): DraftProgress {
  const all = reviewRows(report);
  return { total: all.length, done: all.filter((row) => row.key !== null && rowDone(row.kind, noteOf(notes, row.key))).length };
}

export function openRowsText(open: number): string | null {
  if (open <= 0) return null;
  return open === 1
    ? "1 row is still open. You can sign now: the paper says how many are open, and that they remain open in Motive and in this record."
    : `${open} rows are still open. You can sign now: the paper says how many are open, and that they remain open in Motive and in this record.`;
}

function dateProblem(text: string, period: Period, today: string): string | null {
  if (text.trim() === "") return null;
  if (!parseCalendarDate(text.trim())) return "That is not a date.";
  if (text.trim() < period.from) return `That day is before ${period.label} began, so it cannot be the day this was done.`;
  if (text.trim() > today) return "That day has not come yet. Write the day it was done.";
  return null;
}

function lengthProblem(kind: RowKind, note: RowNote): string | null {
  if (kind === "trip" && note.resolution === "assigned" && characters(cleanText(note.assignedTo)) > 80) return "The driver's name is 80 characters at most.";
  if (kind === "trip" && note.resolution === "annotated" && characters(cleanText(note.reason)) > 300) return "The reason is 300 characters at most.";
  if (kind === "violation" && characters(cleanText(note.action)) > 500) return "The cause and corrective action are 500 characters at most.";
  if (characters(cleanText(note.note)) > 300) return "The note is 300 characters at most.";
  return null;
}

export interface SavedNote {
  resolution?: "assigned" | "annotated" | "open";
  assignedTo?: string;
  reason?: string;
  action?: string;
  doneOn?: string;
  note?: string;
}

export interface ReviewSave {
  /** The first problem, naming its row; shown as the local problem. */
  problem: string | null;
  /** What is sent; null when nothing may be saved. */
  annotations: Record<string, SavedNote> | null;
}

/**
 * What is saved of what the office wrote: every keyed row, its texts cleaned, a done
 * date that is not valid replaced by the last saved one. A text over its length saves nothing.
 */
export function reviewSave(report: ReviewReport, notes: Annotations, saved: Annotations, period: Period, today: string): ReviewSave {
  let problem: string | null = null;
  let blocked = false;
  const annotations: Record<string, SavedNote> = {};
  for (const row of reviewRows(report)) {
    if (!row.key) continue;
    const note = noteOf(notes, row.key);
    const tooLong = lengthProblem(row.kind, note);
    const dated = row.kind === "trip" ? null : dateProblem(note.doneOn, period, today);
    const own = tooLong ?? dated;
    if (own && !problem) problem = `${row.name}: ${own}`;
    if (tooLong) blocked = true;
    const out: SavedNote = {};
    if (row.kind === "trip") {
      if (note.resolution) out.resolution = note.resolution;
      if (note.resolution === "assigned") out.assignedTo = cleanText(note.assignedTo);
      if (note.resolution === "annotated") out.reason = cleanText(note.reason);
    }
    if (row.kind === "violation") out.action = cleanText(note.action);
    if (row.kind !== "trip") {
      const doneOn = dated ? saved[row.key]?.doneOn : note.doneOn.trim();
      if (doneOn) out.doneOn = doneOn;
    }
    const cleanNote = cleanText(note.note);
    if (cleanNote) out.note = cleanNote;
    if (Object.values(out).some((value) => value !== "" && value !== undefined)) annotations[row.key] = out;
  }
  return { problem, annotations: blocked ? null : annotations };
}

export const WHAT_TO_DO: readonly { lead: string; text: string }[] = [
  {
    lead: "Unassigned driving (section A).",
    text: "For each trip, find out who drove: the dispatch, the fuel card, who had the truck that day. If a driver drove it, assign the trip to that driver in Motive (Unidentified Trips) and have the driver accept it in the Motive app. If nobody should carry it — the truck was moved in the yard, a mechanic road-tested it, it was towed, the ELD malfunctioned — annotate the trip in Motive with that reason. Then choose here what you did. 49 CFR 395.32 requires the carrier to assign or annotate every unidentified driving record, and to keep them six months.",
  },
  {
    lead: "Hours-of-service violations (section B).",
    text: "Go over each one with the driver. Write why it happened and what was done about it — coaching, a written warning, a change in dispatch — and the day you went over it. Repeat violations by the same driver are what an auditor looks for first (49 CFR 395.3).",
  },
  {
    lead: "Logs to certify or correct (section C).",
    text: "Ask the driver to certify the day, or correct it, in the Motive app (49 CFR 395.30 and 395.8), then write the date it was done.",
  },
  {
    lead: "Sign the review at the end",
    text: "with Sign and file: it is filed in the company file as this month’s review. The date you sign is the date of the review. Rows still open are counted on the paper, and remain open in Motive and in this record.",
  },
];

export const NO_KEY_TEXT = "This row came without a key, so nothing can be written on it here. Write it on the printed paper.";
