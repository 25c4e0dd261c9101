// The monthly papers the app prepares: one draft per type and month, what the
// page says about its period and state, the months it offers, the formats of
// its times and distances, and how its requests fail.

import { asRecord, idOf, trimmedOf, type Json } from "@/documents/document-model";
import { fleetTimezone, usableTimeZone } from "@/shell/fleet-time";
import { MONTH_NAMES, isoDateIn, readInstant } from "@/shell/formats";
import { parseCalendarDate } from "@/shell/calendar";
import { longMonthLabel, readProgress, slug, type DraftProgress, type GeneratorKey } from "./company-model";
import { actionErrorText, idSegment } from "./request-errors";

export type DraftStatus = "draft" | "signed" | "discarded";

export interface Period {
  from: string;
  to: string;
  label: string;
  timeZone: string;
}

export interface GeneratedDraft {
  id: string;
  typeCode: string;
  typeLabel: string;
  generatorKey: GeneratorKey;
  generatorVersion: string | null;
  month: string;
  period: Period;
  status: DraftStatus;
  preparedAt: string | null;
  updatedAt: string | null;
  createdByName: string | null;
  report: Json | null;
  annotations: Json | null;
  inputs: Json | null;
  rows: unknown[];
  progress: DraftProgress | null;
  documentId: string | null;
  signedAt: string | null;
  signedByName: string | null;
}

export const DRAFT_UNREADABLE = "The paper came back in a shape this screen cannot read, so nothing is shown. Reload the page; if it stays, tell us.";

const MONTH = /^(\d{4})-(\d{2})$/;

function monthBounds(month: string): { from: string; to: string } {
  const [, year, number] = MONTH.exec(month)!;
  const last = new Date(Date.UTC(Number(year), Number(number), 0)).getUTCDate();
  return { from: `${month}-01`, to: `${month}-${String(last).padStart(2, "0")}` };
}

const calendarOf = (value: unknown): string | null => (parseCalendarDate(trimmedOf(value)) ? trimmedOf(value) : null);

/** A draft; null unless it has an id, a type, a month YYYY-MM and a generator this page knows. */
export function readGeneratedDraft(answer: unknown): GeneratedDraft | null {
  const draft = asRecord(answer);
  const id = idOf(draft?.id);
  const typeCode = trimmedOf(draft?.typeCode);
  const month = trimmedOf(draft?.month);
  const generatorKey = draft?.generatorKey === "eld-review" || draft?.generatorKey === "csa-scorecard" ? draft.generatorKey : null;
  const match = month ? MONTH.exec(month) : null;
  if (!draft || !id || !typeCode || !month || !match || Number(match[2]) < 1 || Number(match[2]) > 12 || !generatorKey) return null;
  const period = asRecord(draft.period);
  const bounds = monthBounds(month);
  const zone = trimmedOf(period?.timeZone);
  const status = draft.status === "signed" || draft.status === "discarded" ? draft.status : "draft";
  return {
    id,
    typeCode,
    typeLabel: trimmedOf(draft.typeLabel) ?? typeCode,
    generatorKey,
    generatorVersion: idOf(draft.generatorVersion),
    month,
    period: {
      from: calendarOf(period?.from) ?? bounds.from,
      to: calendarOf(period?.to) ?? bounds.to,
      label: trimmedOf(period?.label) ?? longMonthLabel(month)!,
      timeZone: zone ?? fleetTimezone(),
    },
    status,
    preparedAt: trimmedOf(draft.preparedAt),
    updatedAt: trimmedOf(draft.updatedAt),
    createdByName: trimmedOf(draft.createdByName),
    report: asRecord(draft.report),
    annotations: asRecord(draft.annotations),
    inputs: asRecord(draft.inputs),
    rows: Array.isArray(draft.rows) ? draft.rows : [],
    progress: readProgress(draft.progress),
    documentId: idOf(draft.documentId),
    signedAt: trimmedOf(draft.signedAt),
    signedByName: trimmedOf(draft.signedByName),
  };
}

/** The draft bar's line: "{period label} — 3 of 7 rows done"; "items" for the scorecard. */
export function progressLine(periodLabel: string, progress: DraftProgress, generatorKey: GeneratorKey): string {
  const unit = generatorKey === "csa-scorecard" ? "items" : "rows";
  if (progress.total === 0) return `${periodLabel} — nothing to act on`;
  if (progress.done >= progress.total) return `${periodLabel} — all ${progress.total} ${unit} done`;
  return `${periodLabel} — ${progress.done} of ${progress.total} ${unit} done`;
}

// Paths.

export const draftPath = (id: string) => `/documents/generators/drafts/${idSegment(id, "This draft has no id a request can be sent to.")}`;
export const preparePath = (typeCode: string) => `/documents/generators/${idSegment(typeCode, "This document type has no id a request can be sent to.")}/drafts`;
export const WORK_LIST_PATH = "/documents/generators/ELDVIOL/work-list.pdf";
export const CHOOSE_MONTH_FIRST = "Choose a month first.";

export function prepareBody(month: string): { month: string } {
  if (!MONTH.test(month)) throw new Error(CHOOSE_MONTH_FIRST);
  return { month };
}

export type PdfKind = "preview" | "paper" | "so-far" | "signed";
const PDF_SUFFIX: Record<PdfKind, string> = { preview: "-draft", paper: "-to-sign", "so-far": "-so-far", signed: "" };

export function generatedFileName(typeCode: string, month: string | null, kind: PdfKind): string {
  return `${slug(typeCode) || "paper"}-${month && MONTH.test(month) ? month : "month"}${PDF_SUFFIX[kind]}.pdf`;
}

// Months.

/** YYYY-MM of today in the fleet's zone. */
export function currentMonth(now: number, zone: string = fleetTimezone()): string {
  return isoDateIn(new Date(now), usableTimeZone(zone) ? zone : undefined).slice(0, 7);
}

function monthsBefore(month: string, back: number): string {
  const [, year, number] = MONTH.exec(month)!;
  const date = new Date(Date.UTC(Number(year), Number(number) - 1 - back, 1));
  return date.toISOString().slice(0, 7);
}

/** The review: the twelve months before this one; the scorecard: this one and the twelve before; newest first. */
export function offeredMonths(generatorKey: GeneratorKey, now: number, zone?: string): string[] {
  const current = currentMonth(now, zone);
  const first = generatorKey === "eld-review" ? 1 : 0;
  return Array.from({ length: 12 + 1 - first }, (_, at) => monthsBefore(current, at + first));
}

export interface MonthChoice {
  month: string;
  label: string;
  open: boolean;
}

export function monthChoices(months: readonly string[], openMonths: readonly (string | null)[]): MonthChoice[] {
  return months.map((month) => {
    const open = openMonths.includes(month);
    const label = longMonthLabel(month)!;
    return { month, label: open ? `${label} — a draft is open` : label, open };
  });
}

/** The first month without an open draft, else the first. */
export const firstChoice = (choices: readonly MonthChoice[]) => (choices.find((choice) => !choice.open) ?? choices[0])?.month ?? "";

export const MONTH_HINT: Record<GeneratorKey, string> = {
  "eld-review": "A month that is over on your company’s clock, up to twelve back. For the month still running, open This month so far — it is never filed.",
  "csa-scorecard": "This month or one of the twelve before it. The scorecard is read off the SMS as it stands when you read it.",
};
export const PREPARING: Record<GeneratorKey, string> = { "eld-review": "Reading Motive…", "csa-scorecard": "Reading the app’s records…" };
export const REFRESH_LABEL: Record<GeneratorKey, string> = { "eld-review": "Refresh from Motive", "csa-scorecard": "Read the app’s records again" };
export const READ_FROM: Record<GeneratorKey, string> = { "eld-review": "the Motive ELD", "csa-scorecard": "the app’s records" };

// Formats.

export const zoneName = (zone: string) => (zone === "America/Phoenix" ? "Arizona time" : zone);

/** "Jan 5, 2026" from YYYY-MM-DD; "—" when empty; any other text as it is. */
export function dayText(value: unknown): string {
  const text = trimmedOf(value);
  if (!text) return "—";
  const date = parseCalendarDate(text.slice(0, 10));
  return date ? `${MONTH_NAMES[date.getUTCMonth()]} ${date.getUTCDate()}, ${date.getUTCFullYear()}` : text;
}

const timeFormats = new Map<string, Intl.DateTimeFormat>();

function zoneParts(at: Date, zone: string, withYear: boolean): Record<string, string> {
  const key = `${zone}|${withYear}`;
  let format = timeFormats.get(key);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", {
      timeZone: zone,
      year: withYear ? "numeric" : undefined,
      month: "short",
      day: "numeric",
      hour: "2-digit",
      minute: "2-digit",
      hourCycle: "h23",
    });
    timeFormats.set(key, format);
  }
  return Object.fromEntries(format.formatToParts(at).map((part) => [part.type, part.value]));
}

/** "Jan 5, 14:07" in `zone`; the ISO date and hours:minutes when the zone cannot be used; "—" for none. */
export function timeText(value: unknown, zone: string, withYear = false): string {
  const text = trimmedOf(value);
  const at = readInstant(text);
  if (!text || !at) return text ?? "—";
  if (!usableTimeZone(zone)) return `${text.slice(0, 10)} ${text.slice(11, 16)}`.trim();
  const parts = zoneParts(at, zone, withYear);
  return withYear ? `${parts.month} ${parts.day}, ${parts.year}, ${parts.hour}:${parts.minute}` : `${parts.month} ${parts.day}, ${parts.hour}:${parts.minute}`;
}

/** Date, time and the zone's name: "Jan 5, 2026, 14:07 Arizona time". */
export const whenText = (value: unknown, zone: string) => `${timeText(value, zone, true)} ${zoneName(zone)}`;

/** "{h} h {mm} min" or "{m} min", from seconds rounded to minutes. */
export function durationText(seconds: unknown): string {
  if (typeof seconds !== "number" || !Number.isFinite(seconds)) return "—";
  const minutes = Math.max(0, Math.round(seconds / 60));
  if (minutes < 60) return `${minutes} min`;
  return `${Math.floor(minutes / 60)} h ${String(minutes % 60).padStart(2, "0")} min`;
}

const tenths = new Intl.NumberFormat("en-US", { minimumFractionDigits: 1, maximumFractionDigits: 1 });

/** One decimal with US grouping: 1,234.5. */
export const tenthsText = (value: number) => tenths.format(value);

export function milesText(miles: unknown): string {
  return typeof miles === "number" && Number.isFinite(miles) ? `${tenths.format(miles)} mi` : "—";
}

export function periodLine(draft: Pick<GeneratedDraft, "period">): string {
  const { period } = draft;
  return `Period covered: ${period.label} (${dayText(period.from)} to ${dayText(period.to)}), ${zoneName(period.timeZone)}.`;
}

export const readFromLine = (draft: Pick<GeneratedDraft, "generatorKey" | "preparedAt" | "period">) =>
  `Read from ${READ_FROM[draft.generatorKey]} on ${whenText(draft.preparedAt, draft.period.timeZone)}.`;

export function signedLine(draft: Pick<GeneratedDraft, "signedByName" | "signedAt" | "typeLabel" | "period">): string {
  const by = draft.signedByName ? ` by ${draft.signedByName}` : "";
  const on = readInstant(draft.signedAt) ? ` on ${whenText(draft.signedAt, draft.period.timeZone)}` : "";
  return `Signed${by}${on}. It is in the company file as ${draft.typeLabel} — ${draft.period.label}, dated the day it was signed.`;
}

export const discardQuestion = (draft: Pick<GeneratedDraft, "typeLabel" | "period">) =>
  `Put the ${draft.period.label} draft of ${draft.typeLabel} aside? Nothing is filed from it. The month can be prepared again afterwards.`;
export const signIntro = (draft: Pick<GeneratedDraft, "typeLabel" | "period">) =>
  `Signed with your own password, it is filed in the company file as ${draft.typeLabel} — ${draft.period.label}, dated the day you sign it.`;

// The leave question.

export type SaveState =
  | { kind: "saved" }
  | { kind: "waiting" }
  | { kind: "saving" }
  | { kind: "failed"; error: string; final: boolean };

/** What leaving asks; null when nothing is unsaved. */
export function leaveQuestion(state: SaveState, problem: string | null): string | null {
  if (problem) return `Not saved: ${problem} Leave the draft anyway? What is not saved is lost.`;
  if (state.kind === "failed") return "The last save did not go through, so what you typed is not saved. Leave the draft anyway? What is not saved is lost.";
  if (state.kind === "waiting" || state.kind === "saving") {
    return "What you typed is still being saved. If you leave now and the save fails, nothing will tell you. Leave the draft anyway?";
  }
  return null;
}

export const NOT_FLUSHED = "What you typed is not saved yet, so nothing was opened or read again. Press Try again beside “Not saved” first.";

export const lostChangeText = (saveError: string) => `${saveError} Your last change was not saved; what is shown now is the draft as it is saved.`;
export const lostAndUnreadText = (saveError: string, readError: string) =>
  `${saveError} Your last change was not saved, and the draft could not be read again: ${readError} What is shown is not the draft as saved; press Read the draft again.`;

/** Answers that end saving for good: the draft is gone, changed or closed. */
export const isFinalRefusal = (status: number | null) => status === 404 || status === 409 || status === 410;

// Errors.

export type GenerateAction = "catalogue" | "open" | "prepare" | "save" | "refresh" | "discard" | "pdf" | "request";

const GENERATE_ACTION_TEXT: Record<GenerateAction, string> = {
  catalogue: "What the app can prepare could not be read",
  open: "The draft could not be opened",
  prepare: "The paper could not be prepared",
  save: "What you typed could not be saved",
  refresh: "The sources could not be read again",
  discard: "The draft could not be discarded",
  pdf: "The PDF could not be made",
  request: "The request could not be sent",
};

export const NO_SUCH_DRAFT = "There is no such draft any more. Go back and prepare the month again.";

export function generateErrorText(error: unknown, action: GenerateAction): string {
  return actionErrorText(error, {
    action: GENERATE_ACTION_TEXT[action],
    // A request for a paper names no draft: its 404 reads as any other status.
    notFound: action === "catalogue" ? "This server does not prepare papers yet." : action === "request" ? undefined : NO_SUCH_DRAFT,
    ...(action === "save"
      ? {
          timeout: "The server did not answer in time, so what you typed may not be saved. It is tried again with your next change, or press Try again.",
          network: "Could not reach the server, so what you typed is not saved yet. Check the connection and press Try again.",
        }
      : {}),
  });
}

export const MANAGERS_ONLY = "Preparing and signing the company's papers is for a manager or the administrator.";
export const unknownTypeText = (code: string) =>
  `There is no document type “${code}” in your list. Settings → Document types lists every one, and says how each is made.`;
export const notPreparedText = (label: string, how: string | null) => `The app does not prepare “${label}” itself. ${how ?? ""}`.trim();
