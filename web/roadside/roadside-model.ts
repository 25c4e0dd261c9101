// DOT roadside inspections as the pages read them: the reports drivers photograph
// in the app and the inspections recorded from them or by hand, the 15 days to
// correct, certify and return each one, and the record form's checks and filling.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, oneOf, readEach, recordsOf, textOf, trimmedOf, type Json } from "@/shell/answer-records";
import { NONE, formatFleetDateTime, formatLocalDate, readInstant } from "@/shell/formats";
import { localMoment } from "@/shell/form-values";

const HOUR_MS = 3_600_000;
const DAY_MS = 24 * HOUR_MS;

const plural = (count: number, one: string, many = `${one}s`) => `${count} ${count === 1 ? one : many}`;

// Levels.

export const LEVELS: readonly { value: number; label: string }[] = [
  { value: 1, label: "Level I — full, driver and vehicle" },
  { value: 2, label: "Level II — walk-around, driver and vehicle" },
  { value: 3, label: "Level III — driver only" },
  { value: 4, label: "Level IV — one item, special study" },
  { value: 5, label: "Level V — vehicle only, driver not present" },
  { value: 6, label: "Level VI — radioactive shipments" },
  { value: 7, label: "Level VII — jurisdictional mandate" },
  { value: 8, label: "Level VIII — electronic, no contact" },
];
const ROMAN = ["I", "II", "III", "IV", "V", "VI", "VII", "VIII"];
export const DEFAULT_LEVEL = 2;

const levelOf = (value: unknown): number | null => (typeof value === "number" && Number.isInteger(value) && value >= 1 && value <= 8 ? value : null);
export const levelRoman = (level: number | null): string => (level ? ROMAN[level - 1] : NONE);
export const levelLabel = (level: number | null): string => (level ? LEVELS[level - 1].label : NONE);

// The deadline: days left and the colour they give.

export type DaysTone = "none" | "past" | "today" | "close" | "week" | "later";

export function daysTone(daysLeft: number | null): DaysTone {
  if (daysLeft === null) return "none";
  if (daysLeft < 0) return "past";
  if (daysLeft === 0) return "today";
  if (daysLeft <= 3) return "close";
  if (daysLeft <= 7) return "week";
  return "later";
}

export function daysText(daysLeft: number | null): string {
  if (daysLeft === null) return "No inspection date, so no deadline can be counted.";
  if (daysLeft < 0) return `${plural(-daysLeft, "day")} past the 15-day deadline.`;
  if (daysLeft === 0) return "Due today.";
  return `${plural(daysLeft, "day")} left of the 15.`;
}

/** Whole days to a due time, rounded up: a few hours ahead is 1, a few hours gone is 0. */
export function daysUntil(dueAt: string | null, now: number): number | null {
  const due = readInstant(dueAt);
  if (!due) return null;
  const days = Math.ceil((due.getTime() - now) / DAY_MS);
  return days === 0 ? 0 : days;
}

// Reports sent by drivers.

export const SHOW_CHOICES = [
  { value: "waiting", label: "Waiting" },
  { value: "recorded", label: "Recorded" },
  { value: "dismissed", label: "Dismissed" },
  { value: "all", label: "All" },
] as const;
export type Show = (typeof SHOW_CHOICES)[number]["value"];
export const SHOWS = SHOW_CHOICES.map((choice) => choice.value);

export const REPORT_STATUSES = ["waiting", "recorded", "dismissed"] as const;
export const READING_STATES = ["not-read", "reading", "read", "failed", "no-ai"] as const;
export const COUNT_FROM = ["reading", "photo", "received"] as const;
export const AUDIT_ACTIONS = ["filed", "photo-added", "read-asked", "read", "not-read", "recorded", "attached", "dismissed", "restored", "reopened"] as const;

export interface ProposalViolation {
  code: string;
  description: string;
  against: "driver" | "vehicle";
  outOfService: boolean;
}

export interface MatchedVehicle {
  number: string | null;
  by: "vin" | "plate" | "number" | "printed" | null;
}

export interface Proposal {
  reportNumber: string | null;
  inspectionDate: string | null;
  timeStarted: string | null;
  timeZone: string | null;
  inspectedAt: string | null;
  level: number | null;
  state: string | null;
  location: string | null;
  inspectorName: string | null;
  driverName: string | null;
  driverUserId: string | null;
  unitNumber: string | null;
  trailerNumber: string | null;
  violations: ProposalViolation[];
  matchedUnit: MatchedVehicle | null;
  matchedTrailer: MatchedVehicle | null;
  matchedDriverName: string | null;
  confidence: "high" | "medium" | "low";
  reason: string | null;
}

export interface Photo {
  id: string;
  page: number;
  mimeType: string | null;
  source: "camera" | "gallery" | null;
}

export interface Reading {
  state: (typeof READING_STATES)[number];
  pagesRead: number | null;
  proposal: Proposal | null;
  detail: string | null;
  limited: boolean;
}

export interface AuditLine {
  at: string | null;
  byName: string | null;
  action: (typeof AUDIT_ACTIONS)[number] | null;
  note: string | null;
}

export interface Report {
  id: string;
  takenAt: string;
  receivedAt: string;
  driverUserId: string | null;
  driverName: string;
  unitNumber: string | null;
  photosExpected: number;
  photos: Photo[];
  status: (typeof REPORT_STATUSES)[number];
  reading: Reading;
  countFrom: { day: string | null; from: (typeof COUNT_FROM)[number] | null; readDateSetAside: string | null; readDateFar: boolean };
  daysLeft: number | null;
  dueDate: string | null;
  recording: { since: string | null; byName: string } | null;
  recorded: { inspectionId: string | null; reportNumber: string | null; how: "created" | "attached"; at: string | null; byName: string | null } | null;
  dismissal: { at: string | null; byName: string | null; reason: string | null } | null;
  lookalike: { inspectionId: string; reportNumber: string | null; inspectedAt: string | null; unitNumber: string | null; why: "number" | "truck-and-day" } | null;
  sameAs: { id: string; driverName: string | null; receivedAt: string | null; reportNumber: string | null } | null;
  audit: AuditLine[];
}

const truthy = (value: unknown) => value === true;

function readMatched(value: unknown): MatchedVehicle | null {
  const fields = asRecord(value);
  if (!fields) return null;
  const number = trimmedOf(fields.number);
  const by = fields.printed === true ? "printed" : fields.vin === true ? "vin" : fields.plate === true ? "plate" : number ? "number" : null;
  return { number, by };
}

export function readProposal(value: unknown): Proposal | null {
  const fields = asRecord(value);
  if (!fields) return null;
  const matched = asRecord(fields.matched);
  return {
    reportNumber: trimmedOf(fields.reportNumber),
    inspectionDate: trimmedOf(fields.inspectionDate),
    timeStarted: trimmedOf(fields.timeStarted),
    timeZone: trimmedOf(fields.timeZone),
    inspectedAt: trimmedOf(fields.inspectedAt),
    level: levelOf(fields.level),
    state: trimmedOf(fields.state),
    location: trimmedOf(fields.location),
    inspectorName: trimmedOf(fields.inspectorName),
    driverName: trimmedOf(fields.driverName),
    driverUserId: idOf(fields.driverUserId),
    unitNumber: trimmedOf(fields.unitNumber),
    trailerNumber: trimmedOf(fields.trailerNumber),
    violations: readEach(fields.violations, (entry) => {
      const line = asRecord(entry);
      if (!line) return null;
      const code = textOf(line.code).trim();
      const description = textOf(line.description).trim();
      if (!code && !description) return null;
      return { code, description, against: line.against === "driver" ? "driver" : "vehicle", outOfService: truthy(line.outOfService) };
    }),
    matchedUnit: readMatched(matched?.unit),
    matchedTrailer: readMatched(matched?.trailer),
    matchedDriverName: trimmedOf(asRecord(matched?.driver)?.name),
    confidence: oneOf(fields.confidence, ["high", "medium", "low"] as const) ?? "low",
    reason: trimmedOf(fields.reason),
  };
}

function readReading(value: unknown): Reading {
  const fields = asRecord(value) ?? {};
  return {
    state: oneOf(fields.state, READING_STATES) ?? "not-read",
    pagesRead: numberOf(fields.pagesRead),
    proposal: readProposal(fields.proposal),
    detail: trimmedOf(fields.detail),
    limited: truthy(fields.limited),
  };
}

export function readReport(value: unknown): Report | null {
  const fields = asRecord(value);
  if (!fields) return null;
  const id = idOf(fields.id);
  const takenAt = trimmedOf(fields.takenAt);
  const receivedAt = trimmedOf(fields.receivedAt);
  const driverName = trimmedOf(fields.driverName);
  const status = oneOf(fields.status, REPORT_STATUSES);
  if (!id || !takenAt || !receivedAt || !driverName || !status) return null;
  const countFrom = asRecord(fields.countFrom) ?? {};
  const recording = asRecord(fields.recording);
  const recorded = asRecord(fields.recorded);
  const dismissal = asRecord(fields.dismissal);
  const lookalike = asRecord(fields.lookalike);
  const sameAs = asRecord(fields.sameAs);
  const expected = numberOf(fields.photosExpected);
  const photos = readEach(fields.photos, (entry): Photo | null => {
    const photo = asRecord(entry);
    const photoId = photo ? idOf(photo.id) : null;
    const page = photo ? numberOf(photo.page) : null;
    if (!photo || !photoId || page === null) return null;
    return { id: photoId, page, mimeType: trimmedOf(photo.mimeType), source: oneOf(photo.source, ["camera", "gallery"] as const) };
  }).sort((a, b) => a.page - b.page);
  return {
    id,
    takenAt,
    receivedAt,
    driverUserId: idOf(fields.driverUserId),
    driverName,
    unitNumber: trimmedOf(fields.unitNumber),
    photosExpected: expected !== null && expected >= 1 && expected <= 4 ? expected : Math.max(1, photos.length),
    photos,
    status,
    reading: readReading(fields.reading),
    countFrom: {
      day: trimmedOf(countFrom.day),
      from: oneOf(countFrom.from, COUNT_FROM),
      readDateSetAside: trimmedOf(countFrom.readDateSetAside),
      readDateFar: truthy(countFrom.readDateFar),
    },
    daysLeft: numberOf(fields.daysLeft),
    dueDate: trimmedOf(fields.dueDate),
    recording: status === "waiting" && recording && trimmedOf(recording.byName) ? { since: trimmedOf(recording.since), byName: trimmedOf(recording.byName)! } : null,
    recorded: recorded
      ? {
          inspectionId: idOf(recorded.inspectionId),
          reportNumber: trimmedOf(recorded.reportNumber),
          how: recorded.how === "attached" ? "attached" : "created",
          at: trimmedOf(recorded.at),
          byName: trimmedOf(recorded.byName),
        }
      : null,
    dismissal: dismissal ? { at: trimmedOf(dismissal.at), byName: trimmedOf(dismissal.byName), reason: trimmedOf(dismissal.reason) } : null,
    lookalike:
      lookalike && idOf(lookalike.inspectionId)
        ? {
            inspectionId: idOf(lookalike.inspectionId)!,
            reportNumber: trimmedOf(lookalike.reportNumber),
            inspectedAt: trimmedOf(lookalike.inspectedAt),
            unitNumber: trimmedOf(lookalike.unitNumber),
            why: lookalike.why === "number" ? "number" : "truck-and-day",
          }
        : null,
    sameAs: sameAs && idOf(sameAs.id) ? { id: idOf(sameAs.id)!, driverName: trimmedOf(sameAs.driverName), receivedAt: trimmedOf(sameAs.receivedAt), reportNumber: trimmedOf(sameAs.reportNumber) } : null,
    audit: readEach(fields.audit, (entry): AuditLine | null => {
      const line = asRecord(entry);
      return line ? { at: trimmedOf(line.at), byName: trimmedOf(line.byName), action: oneOf(line.action, AUDIT_ACTIONS), note: trimmedOf(line.note) } : null;
    }),
  };
}

export interface ReportsPage {
  reports: Report[];
  total: number | null;
  waiting: number | null;
  all: number | null;
}

export function readReportsPage(answer: unknown): ReportsPage {
  const fields = asRecord(answer);
  const counts = asRecord(fields?.counts);
  return {
    reports: listItems(answer).flatMap((entry) => readReport(entry) ?? []),
    total: numberOf(fields?.total),
    waiting: numberOf(counts?.waiting),
    all: numberOf(counts?.all),
  };
}

export const REPORTS_PAGE = 50;
export const REPORTS_NOT_READ = "The reports sent by drivers could not be read just now.";
export const NOTHING_SENT =
  "Nothing sent by drivers yet. Reports appear here once your drivers have the new version of the driver app from Google Play. A driver still on an app installed from a link has to uninstall it once and install it from Google Play.";

export function reportsEmptyText(show: Show, everSent: boolean): string {
  if (!everSent) return NOTHING_SENT;
  return show === "waiting" ? "Nothing waiting. Every report a driver sent is recorded or dismissed." : "Nothing to show here.";
}

/** The reports of a new page that are not shown yet, after those that are. */
export function appendUnseen(held: readonly Report[], more: readonly Report[]): Report[] {
  const seen = new Set(held.map((report) => report.id));
  return [...held, ...more.filter((report) => !seen.has(report.id))];
}

export const POLL_MS = 5_000;
export const POLL_FOR_MS = 5 * 60_000;
export const STILL_READING = "Still reading. Reload the page in a few minutes.";

export function cardLine(report: Report, zone?: string): string {
  const truck = report.unitNumber ? `truck ${report.unitNumber}` : "no truck named";
  return `${report.driverName} · ${truck} · photographed ${formatFleetDateTime(report.takenAt, zone)} · reached the office ${formatFleetDateTime(report.receivedAt, zone)}`;
}

/** What the times say about the phone's clock, or about a report that took long to arrive. */
export function clockLine(takenAt: string, receivedAt: string): string | null {
  const taken = readInstant(takenAt);
  const received = readInstant(receivedAt);
  if (!taken || !received) return null;
  const late = received.getTime() - taken.getTime();
  if (-late > DAY_MS || late > 400 * DAY_MS) return "The phone's clock is wrong.";
  if (late > DAY_MS) {
    const span = late < 2 * DAY_MS ? plural(Math.floor(late / HOUR_MS), "hour") : plural(Math.floor(late / DAY_MS), "day");
    return `Reached the office ${span} after it was taken.`;
  }
  return null;
}

export function photosSoFar(report: Report, rest: "phone" | "inspection"): string | null {
  if (report.photos.length >= report.photosExpected) return null;
  const tail = rest === "phone" ? "The rest is still on the driver's phone and arrives when it has signal." : "The rest is added to the inspection when it arrives.";
  return `${report.photos.length} of ${report.photosExpected} photos so far. ${tail}`;
}

const EXTENSIONS: Record<string, string> = { "image/png": ".png", "image/webp": ".webp", "image/heic": ".heic", "image/heif": ".heic" };

export function photoFileName(reportId: string, photo: Photo): string {
  const id = reportId.replace(/[^A-Za-z0-9-]/g, "");
  return `DOT-inspection-report-${id}-page${photo.page}${EXTENSIONS[photo.mimeType ?? ""] ?? ".jpg"}`;
}

export const photoPath = (reportId: string, photoId: string, thumb = false) =>
  `/roadside-reports/${encodeURIComponent(reportId)}/media/${encodeURIComponent(photoId)}${thumb ? "?size=thumb" : ""}`;

const COUNT_FROM_TEXTS: Record<(typeof COUNT_FROM)[number], string> = {
  reading: "Counted from the inspection date on the report.",
  photo: "Counted from the day the photo was taken, until the report's own date is read.",
  received: "Counted from the day it reached the office, because the phone's clock looked wrong, until the report's own date is read.",
};

export function deadlineLine(report: Report): string {
  const from = report.countFrom.from ? ` ${COUNT_FROM_TEXTS[report.countFrom.from]}` : "";
  return `${daysText(report.daysLeft)}${from}`;
}

/** The warnings about the date the AI read, when it is not the one counted from or is far back. */
export function dateWarnings(report: Report): string[] {
  const read = report.reading.proposal?.inspectionDate ?? null;
  const counted = report.countFrom.from === "received" ? "the day it reached the office" : "the day the photo was taken";
  const check = "Check the date on the report.";
  const warnings: string[] = [];
  const taken = readInstant(report.takenAt);
  if (report.countFrom.readDateSetAside) {
    const date = formatLocalDate(report.countFrom.readDateSetAside);
    const setAside = readInstant(report.countFrom.readDateSetAside);
    const early = setAside && taken && taken.getTime() - setAside.getTime() > 400 * DAY_MS;
    warnings.push(
      early
        ? `The AI read the date as ${date}, more than 400 days before the photo was taken, so it is taken for a misreading. The 15 days are counted from ${counted}. ${check}`
        : `The AI read the date as ${date}, after the photo was taken, so it cannot be the inspection date. The 15 days are counted from ${counted}. ${check}`,
    );
  } else if (report.countFrom.readDateFar && read) {
    warnings.push(`The AI read the date as ${formatLocalDate(read)}, more than 30 days before the photo was taken. The 15 days are counted from it. ${check}`);
  }
  return warnings;
}

export const CONFIDENCE_TEXTS = { high: "Read clearly", medium: "Read, with some doubt", low: "Read poorly" } as const;

/** "h:mm AM/PM" of a 24-hour "H:MM". */
function clock12(text: string | null): string | null {
  const parts = text ? /^(\d{1,2}):(\d{2})$/.exec(text) : null;
  if (!parts) return null;
  const hour = Number(parts[1]);
  if (hour > 23 || Number(parts[2]) > 59) return null;
  return `${hour % 12 === 0 ? 12 : hour % 12}:${parts[2]} ${hour < 12 ? "AM" : "PM"}`;
}

export function proposalSummary(proposal: Proposal): string {
  const when = proposal.inspectionDate
    ? [formatLocalDate(proposal.inspectionDate), [clock12(proposal.timeStarted), proposal.timeZone].filter(Boolean).join(" ")].filter(Boolean).join(", ")
    : null;
  return [proposal.reportNumber ? `Report ${proposal.reportNumber}` : "No report number read", proposal.level ? `Level ${levelRoman(proposal.level)}` : null, when, proposal.state]
    .filter(Boolean)
    .join(" · ");
}

export function violationsSummary(violations: readonly { outOfService: boolean }[]): string {
  if (violations.length === 0) return "No violations";
  const oos = violations.filter((line) => line.outOfService).length;
  return `${plural(violations.length, "violation")}${oos ? `, ${oos} out of service` : ""}`;
}

export function confidenceLine(proposal: Proposal): string {
  return `${CONFIDENCE_TEXTS[proposal.confidence]}.${proposal.reason ? ` ${proposal.reason}` : ""}`;
}

export function pagesReadLine(report: Report): string | null {
  const read = report.reading.pagesRead;
  if (read === null || read >= report.photosExpected) return null;
  const head = `Read from ${read} of ${plural(report.photosExpected, "photo")}.`;
  return report.photos.length > read ? `${head} The rest came after it was read: press Read it again to read them all.` : `${head} The rest is read when it arrives.`;
}

export function notReadText(reading: Reading): string {
  return reading.limited ? "Not read yet: 20 reports were read automatically today, the most in a day." : "Not read yet.";
}

export const READING_ASKED = "Reading the photos. This takes a minute or two.";

export function lookalikeText(report: Report): string | null {
  const like = report.lookalike;
  if (!like) return null;
  const number = like.reportNumber ?? like.inspectionId;
  if (like.why === "number") return `Inspection ${number} is already on file with the number the AI read on this report.`;
  const day = formatLocalDate(like.inspectedAt);
  return like.unitNumber ? `Inspection ${number}, for truck ${like.unitNumber} on ${day}, may be this one.` : `Inspection ${number}, on ${day}, may be this one.`;
}

export function sameAsText(report: Report, zone?: string): string | null {
  const same = report.sameAs;
  if (!same) return null;
  return `${same.driverName ?? "A driver"} sent a report with the same number, ${same.reportNumber ?? NONE}, ${formatFleetDateTime(same.receivedAt, zone)}. Record one of them, then add the other to that inspection.`;
}

export const attachedNotice = (number: string) => `Added. The photos are filed with inspection ${number} as its report.`;

export function statusLine(report: Report, zone?: string): string | null {
  if (report.status === "waiting") return report.recording ? `${report.recording.byName} is recording this report right now.` : null;
  if (report.status === "recorded" && report.recorded) {
    const { reportNumber, inspectionId, byName, at, how } = report.recorded;
    const number = reportNumber ?? inspectionId ?? NONE;
    const tail = `by ${byName ?? "the office"} on ${formatFleetDateTime(at, zone)}.`;
    return how === "attached" ? `Added to inspection ${number} ${tail}` : `Recorded as inspection ${number} ${tail}`;
  }
  if (report.status === "dismissed") {
    const dismissal = report.dismissal;
    return `Dismissed by ${dismissal?.byName ?? "the office"} on ${formatFleetDateTime(dismissal?.at ?? null, zone)}: “${dismissal?.reason ?? NONE}”.`;
  }
  return null;
}

export const DISMISS_REASON_MAX = 300;
export const DISMISS_REASON_MISSING = "Say why in a few words.";
export const DISMISSED = "Dismissed. It stays on file and is off the list and the dashboard.";
export const RESTORED = "Restored. It is waiting again.";

function photoPart(note: string | null): { page: string; of: string } | null {
  const parts = note ? /(\d+)\D+(\d+)/.exec(note) : null;
  return parts ? { page: parts[1], of: parts[2] } : null;
}

/** One line of a report's history: "{when} — {who} — {what}". */
export function historyLine(line: AuditLine, zone?: string): string {
  return `${formatFleetDateTime(line.at, zone)} — ${line.byName ?? "The app"} — ${historyAction(line)}`;
}

export function historyAction({ action, note }: AuditLine): string {
  const number = note && /^[A-Za-z0-9-]+$/.test(note) ? note : null;
  switch (action) {
    case "filed": {
      const part = photoPart(note);
      const missingTruck = note && /truck/i.test(note) ? ". The truck the phone named is not on file" : "";
      return `Sent from the phone${part ? ` (photo ${part.page} of ${part.of})` : ""}${missingTruck}`;
    }
    case "photo-added": {
      const part = photoPart(note);
      const inspection = note ? /inspection (\S+)/i.exec(note)?.[1] : undefined;
      if (!part) return "A photo arrived from the phone";
      return `Photo ${part.page} arrived from the phone${inspection ? ` and was added to inspection ${inspection}` : ""}`;
    }
    case "read-asked":
      return "Asked for the photos to be read";
    case "read":
      return "The AI read the photos";
    case "not-read":
      if (note === "no-ai") return "No AI reading ran: no AI is connected";
      if (note === "limited") return "Not read automatically: the most in a day were read";
      return "The AI could not read the photos";
    case "recorded":
      return number ? `Recorded as inspection ${number}` : "Recorded as an inspection";
    case "attached":
      return number ? `Added to inspection ${number}` : "Added to an inspection";
    case "dismissed":
      return note ? `Dismissed: ${note}` : "Dismissed";
    case "restored":
      return "Restored (was dismissed)";
    case "reopened":
      return number ? `Inspection ${number} was voided, so the report is waiting again` : "The inspection it was recorded on was voided, so the report is waiting again";
    default:
      return NONE;
  }
}

// Inspections.

export const RETURN_HOWS = [
  { value: "fax", label: "By fax", words: "by fax" },
  { value: "email", label: "By email", words: "by email" },
  { value: "mail", label: "By mail", words: "by mail" },
  { value: "portal", label: "On the agency’s website", words: "on the agency’s website" },
  { value: "in_person", label: "In person", words: "in person" },
] as const;
export type ReturnHow = (typeof RETURN_HOWS)[number]["value"];

export const MEDIA_KINDS = { report: "The inspection report", repair: "The repair", signature: "Signature", file: "File" } as const;
export type MediaKind = keyof typeof MEDIA_KINDS;

export interface Violation {
  id: string;
  code: string;
  description: string;
  against: "driver" | "vehicle";
  outOfService: boolean;
  correctedAt: string | null;
  repairedByDriver: boolean;
  correctedBy: string | null;
  correctionNote: string | null;
}

export interface Media {
  id: string;
  kind: MediaKind;
  caption: string | null;
  addedAt: string | null;
  originalName: string | null;
  mimeType: string | null;
  violationId: string | null;
}

export interface PacketPiece {
  key: string;
  label: string;
  ok: boolean;
  need: string | null;
}

export interface Inspection {
  id: string;
  reportNumber: string | null;
  inspectedAt: string | null;
  level: number | null;
  levelLabel: string;
  state: string | null;
  location: string | null;
  unitNumber: string | null;
  trailerNumber: string | null;
  driverName: string | null;
  inspectorName: string | null;
  notes: string | null;
  violations: Violation[];
  outOfService: boolean;
  outstanding: "corrections" | "certification" | "return" | null;
  certificationDueAt: string | null;
  certifiedAt: string | null;
  certifiedByName: string | null;
  returnedAt: string | null;
  returnedByName: string | null;
  returnedHow: ReturnHow | null;
  returnedTo: string | null;
  packet: { daysLeft: number | null; ready: boolean; pieces: PacketPiece[] } | null;
  media: Media[];
}

export function readInspection(value: unknown): Inspection | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  const level = levelOf(fields.level);
  const packet = asRecord(fields.packet);
  return {
    id,
    reportNumber: trimmedOf(fields.reportNumber),
    inspectedAt: trimmedOf(fields.inspectedAt),
    level,
    levelLabel: trimmedOf(fields.levelLabel) ?? levelLabel(level),
    state: trimmedOf(fields.state),
    location: trimmedOf(fields.location),
    unitNumber: trimmedOf(fields.unitNumber),
    trailerNumber: trimmedOf(fields.trailerNumber),
    driverName: trimmedOf(fields.driverName),
    inspectorName: trimmedOf(fields.inspectorName),
    notes: trimmedOf(fields.notes),
    violations: readEach(fields.violations, (entry): Violation | null => {
      const line = asRecord(entry);
      const lineId = line ? idOf(line.id) : null;
      if (!line || !lineId) return null;
      return {
        id: lineId,
        code: textOf(line.code).trim(),
        description: textOf(line.description).trim(),
        against: line.against === "driver" ? "driver" : "vehicle",
        outOfService: truthy(line.outOfService),
        correctedAt: trimmedOf(line.correctedAt),
        repairedByDriver: truthy(line.repairedByDriver),
        correctedBy: trimmedOf(line.correctedBy),
        correctionNote: trimmedOf(line.correctionNote),
      };
    }),
    outOfService: truthy(fields.outOfService),
    outstanding: oneOf(fields.outstanding, ["corrections", "certification", "return"] as const),
    certificationDueAt: trimmedOf(fields.certificationDueAt),
    certifiedAt: trimmedOf(fields.certifiedAt),
    certifiedByName: trimmedOf(fields.certifiedByName),
    returnedAt: trimmedOf(fields.returnedAt),
    returnedByName: trimmedOf(fields.returnedByName),
    returnedHow: oneOf(fields.returnedHow, RETURN_HOWS.map((how) => how.value)),
    returnedTo: trimmedOf(fields.returnedTo),
    packet: packet
      ? {
          daysLeft: numberOf(packet.daysLeft),
          ready: truthy(packet.ready),
          pieces: recordsOf(packet.pieces).flatMap((piece): PacketPiece[] => {
            const key = trimmedOf(piece.key);
            const label = trimmedOf(piece.label);
            return key && label ? [{ key, label, ok: truthy(piece.ok), need: trimmedOf(piece.need) }] : [];
          }),
        }
      : null,
    media: readEach(fields.media, (entry): Media | null => {
      const media = asRecord(entry);
      const mediaId = media ? idOf(media.id) : null;
      if (!media || !mediaId) return null;
      return {
        id: mediaId,
        kind: oneOf(media.kind, Object.keys(MEDIA_KINDS) as MediaKind[]) ?? "file",
        caption: trimmedOf(media.caption),
        addedAt: trimmedOf(media.addedAt),
        originalName: trimmedOf(media.originalName),
        mimeType: trimmedOf(media.mimeType),
        violationId: idOf(media.violationId),
      };
    }),
  };
}

export const readInspections = (answer: unknown): Inspection[] => listItems(answer).flatMap((entry) => readInspection(entry) ?? []);

export const inspectionHref = (id: string) => `/roadside/detail?id=${encodeURIComponent(id)}`;
export const mediaPath = (inspectionId: string, mediaId: string) => `/roadside-inspections/${encodeURIComponent(inspectionId)}/media/${encodeURIComponent(mediaId)}`;

export interface Standing {
  text: string;
  tone: "red" | "amber" | "green" | "grey";
}

/** What is still owed on an inspection, with the days to its deadline. */
export function outstandingSentence(inspection: Inspection, now: number): string | null {
  const open = inspection.violations.filter((line) => !line.correctedAt).length;
  const matter =
    inspection.outstanding === "corrections"
      ? `${plural(open, "violation")} still to correct`
      : inspection.outstanding === "certification"
        ? "The certification is not signed"
        : inspection.outstanding === "return"
          ? "The signed report has not been sent back"
          : null;
  if (!matter) return null;
  const days = daysUntil(inspection.certificationDueAt, now);
  if (days === null) return `${matter}.`;
  return days < 0 ? `${matter} — ${plural(-days, "day")} past the 15-day deadline.` : `${matter} — ${plural(days, "day")} left of the 15.`;
}

export function standing(inspection: Inspection, now: number): Standing {
  const sentence = outstandingSentence(inspection, now);
  if (sentence) {
    const days = daysUntil(inspection.certificationDueAt, now);
    return { text: sentence, tone: days !== null && days < 0 ? "red" : "amber" };
  }
  return inspection.violations.length === 0 ? { text: "Nothing owed", tone: "grey" } : { text: "Corrected, certified and returned", tone: "green" };
}

export const INSPECTIONS_EMPTY =
  "Nothing recorded yet. Clean inspections are worth putting here too — they are what a carrier shows when its score is questioned.";
export const INSPECTIONS_NOT_READ = "Could not read them";

export function violationsCell(inspection: Inspection): string {
  return inspection.violations.length === 0 ? "Clean" : String(inspection.violations.length);
}

export function detailLines(inspection: Inspection, zone?: string): [string, string] {
  const first = [formatFleetDateTime(inspection.inspectedAt, zone), inspection.levelLabel, inspection.state, inspection.location].filter((part) => part && part !== NONE);
  const second = [
    inspection.unitNumber ? `Unit ${inspection.unitNumber}` : null,
    inspection.trailerNumber ? `trailer ${inspection.trailerNumber}` : null,
    inspection.driverName,
    inspection.inspectorName ? `officer ${inspection.inspectorName}` : null,
  ].filter(Boolean);
  return [first.join(" · ") || NONE, second.join(" · ") || NONE];
}

export function summaryLines(inspection: Inspection, now: number, zone?: string): string[] {
  const owed = outstandingSentence(inspection, now);
  // Once nothing is owed the deadline has nothing left to count.
  const lines = owed ? [daysText(daysUntil(inspection.certificationDueAt, now)), owed] : [inspection.violations.length === 0 ? "A clean inspection — nothing is owed on it." : "Corrected, certified and returned."];
  if (inspection.certifiedAt) {
    const certified = `Certified by ${inspection.certifiedByName ?? "the office"} on ${formatFleetDateTime(inspection.certifiedAt, zone)}`;
    lines.push(inspection.returnedAt ? `${certified}, sent back ${formatFleetDateTime(inspection.returnedAt, zone)}.` : `${certified} — not yet sent back.`);
  }
  return lines;
}

export function repairLine(line: Violation): string | null {
  const who = line.repairedByDriver ? (line.correctedBy ? `${line.correctedBy} — the driver himself` : "The driver himself") : line.correctedBy;
  const text = [who, line.correctionNote].filter(Boolean).join(" — ");
  if (!text) return null;
  return line.correctedAt ? text : `${text} (in hand, not yet done)`;
}

export function openSections(inspection: Inspection): string[] {
  return inspection.violations.filter((line) => !line.correctedAt).map((line) => line.code || line.description);
}

export function returnedLine(inspection: Inspection, zone?: string): string {
  const how = RETURN_HOWS.find((choice) => choice.value === inspection.returnedHow)?.words;
  return `Sent back${inspection.returnedByName ? ` by ${inspection.returnedByName}` : ""} on ${formatFleetDateTime(inspection.returnedAt, zone)}${how ? ` ${how}` : ""}${inspection.returnedTo ? ` to ${inspection.returnedTo}` : ""}.`;
}

export function returnConfirmText(inspection: Inspection, how: ReturnHow, to: string): string {
  const words = RETURN_HOWS.find((choice) => choice.value === how)!.words;
  const where = to.trim() ? ` to ${to.trim()}` : "";
  return `Record that the return packet for inspection ${inspection.reportNumber ?? inspection.id} was sent ${words}${where}?\n\nThis is your record of the send — the agency will not confirm receipt. Send the packet first, then press OK.`;
}

// The record form.

export interface ViolationLine {
  code: string;
  description: string;
  against: "driver" | "vehicle";
  outOfService: boolean;
}

export interface RecordForm {
  reportNumber: string;
  inspectedAt: string;
  level: number;
  state: string;
  location: string;
  unitNumber: string;
  trailerNumber: string;
  driverName: string;
  driverUserId: string | null;
  inspectorName: string;
  notes: string;
  violations: ViolationLine[];
}

export const EMPTY_FORM: RecordForm = {
  reportNumber: "",
  inspectedAt: "",
  level: DEFAULT_LEVEL,
  state: "",
  location: "",
  unitNumber: "",
  trailerNumber: "",
  driverName: "",
  driverUserId: null,
  inspectorName: "",
  notes: "",
  violations: [],
};

export const EMPTY_LINE: ViolationLine = { code: "", description: "", against: "vehicle", outOfService: false };

export const RECORD_CHECKS = {
  noNumber: "The inspection number off the report — it is what the state, the FMCSA and any challenge all use for this inspection.",
  noTime: "When was the inspection?",
  unreadable: "That date and time cannot be read.",
  future: "That is in the future. Check the date.",
  level: "Which level was it? The report says, at the top.",
  half: (given: string) => `Each violation needs both the section number and what it says — “${given}” has only one of the two.`,
};

export interface RecordSource {
  driverReportId?: string | null;
  reportDocumentId?: string | null;
  filesChosen?: boolean;
}

/** The body the form sends, or the sentence that stops it. */
export function recordBody(form: RecordForm, now: number, source: RecordSource = {}): { body: Json } | { refusal: string } {
  const reportNumber = form.reportNumber.trim();
  if (!reportNumber) return { refusal: RECORD_CHECKS.noNumber };
  if (!form.inspectedAt.trim()) return { refusal: RECORD_CHECKS.noTime };
  const moment = localMoment(form.inspectedAt);
  if (!moment) return { refusal: RECORD_CHECKS.unreadable };
  if (moment.getTime() - now > 12 * HOUR_MS) return { refusal: RECORD_CHECKS.future };
  if (!levelOf(form.level)) return { refusal: RECORD_CHECKS.level };
  const violations = form.violations
    .map((line) => ({ ...line, code: line.code.trim(), description: line.description.trim() }))
    .filter((line) => line.code || line.description);
  const half = violations.find((line) => !line.code || !line.description);
  if (half) return { refusal: RECORD_CHECKS.half(half.code || half.description) };
  const body: Json = { reportNumber, inspectedAt: moment.toISOString(), level: form.level, violations };
  for (const key of ["state", "location", "unitNumber", "trailerNumber", "driverName", "inspectorName", "notes"] as const) {
    const value = form[key].trim();
    if (value) body[key] = value;
  }
  if (form.driverUserId) body.driverUserId = form.driverUserId;
  if (source.driverReportId) body.driverReportId = source.driverReportId;
  else if (source.reportDocumentId && !source.filesChosen) body.reportDocumentId = source.reportDocumentId;
  return { body };
}

/** The datetime-local text of a proposal's time: its own wall time when it gives one, else the instant here. */
function proposalTime(proposal: Proposal): string | null {
  const day = proposal.inspectionDate && /^\d{4}-\d{2}-\d{2}$/.test(proposal.inspectionDate) ? proposal.inspectionDate : null;
  if (day) {
    const parts = proposal.timeStarted ? /^(\d{1,2}):(\d{2})$/.exec(proposal.timeStarted) : null;
    return `${day}T${parts ? `${parts[1].padStart(2, "0")}:${parts[2]}` : "00:00"}`;
  }
  const at = readInstant(proposal.inspectedAt);
  if (!at) return null;
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${at.getFullYear()}-${pad(at.getMonth() + 1)}-${pad(at.getDate())}T${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

export interface Filled {
  form: RecordForm;
  /** The names of the boxes filled, and "{n} violation(s)" when lines were added. */
  filled: string[];
}

/** The empty boxes filled from what the AI read; nothing typed is overwritten. */
export function fillFromProposal(form: RecordForm, proposal: Proposal): Filled {
  const next: RecordForm = { ...form, violations: [...form.violations] };
  const filled: string[] = [];
  const take = (key: "reportNumber" | "inspectedAt" | "state" | "location" | "unitNumber" | "trailerNumber" | "driverName" | "inspectorName", value: string | null, name: string) => {
    if (value && !next[key].trim()) {
      next[key] = value;
      filled.push(name);
    }
  };
  take("reportNumber", proposal.reportNumber, "inspection number");
  take("inspectedAt", proposalTime(proposal), "when");
  take("state", proposal.state, "state");
  take("location", proposal.location, "where");
  take("unitNumber", proposal.matchedUnit?.number ?? proposal.unitNumber, "truck");
  take("trailerNumber", proposal.matchedTrailer?.number ?? proposal.trailerNumber, "trailer");
  take("driverName", proposal.matchedDriverName ?? proposal.driverName, "driver");
  take("inspectorName", proposal.inspectorName, "officer");
  // The level is no box of its own to fill: it is taken over the default, unnamed.
  if (proposal.level && form.level === DEFAULT_LEVEL && proposal.level !== form.level) next.level = proposal.level;
  if (proposal.driverUserId && !next.driverUserId && next.driverName.trim().toLowerCase() === (proposal.matchedDriverName ?? proposal.driverName ?? "").toLowerCase()) {
    next.driverUserId = proposal.driverUserId;
  }
  const listed = new Set(next.violations.map((line) => line.code.trim().toUpperCase()).filter(Boolean));
  const added = proposal.violations.filter((line) => !listed.has(line.code.toUpperCase()));
  // An empty line left over from "Add a line" gives way to what was read.
  if (added.length) next.violations = [...next.violations.filter((line) => line.code.trim() || line.description.trim()), ...added.map((line) => ({ ...line }))];
  if (added.length) filled.push(plural(added.length, "violation"));
  return { form: next, filled };
}

function matchWords(kind: "truck" | "trailer", vehicle: MatchedVehicle | null): string | null {
  if (!vehicle?.number || !vehicle.by) return null;
  if (vehicle.by === "printed") return `${kind} ${vehicle.number} is as printed — not a unit on this system`;
  const by = vehicle.by === "vin" ? "VIN" : vehicle.by === "plate" ? "PLATE" : "its number";
  return `${kind} ${vehicle.number} matched by ${by}`;
}

export function fillSentence(proposal: Proposal, filled: readonly string[], from: "photos" | "scan"): string {
  const what = filled.length ? `filled ${filled.join(", ")}` : "nothing was empty to fill";
  const matches = [matchWords("truck", proposal.matchedUnit), matchWords("trailer", proposal.matchedTrailer)].filter(Boolean).join("; ");
  const zone = proposal.timeZone ? ` The report’s time is ${proposal.timeZone}; the box shows it as typed.` : "";
  const against = from === "photos" ? "the photos" : "the paper";
  return `${CONFIDENCE_TEXTS[proposal.confidence]} from the ${from} — ${what}.${matches ? ` ${matches}.` : ""}${zone} Check every box against ${against} before recording.`;
}

/** The form opened for a driver's report: who sent it stands for driver and truck. */
export function formForReport(report: Report): { form: RecordForm; prefilled: string | null } {
  const form = { ...EMPTY_FORM, violations: [], driverName: report.driverName, driverUserId: report.driverUserId, unitNumber: report.unitNumber ?? "" };
  const driver = report.driverUserId !== null;
  const prefilled =
    driver && report.unitNumber
      ? "The driver and the truck are filled in from who sent the photos."
      : driver
        ? "The driver is filled in from who sent the photos."
        : report.unitNumber
          ? "The truck is filled in from the one the driver chose in the app."
          : null;
  return { form, prefilled };
}

export function recordingLine(report: Report, zone?: string): string {
  return `Recording the report ${report.driverName} sent ${formatFleetDateTime(report.receivedAt, zone)}. Its photos are filed with the inspection as its report.`;
}

export function driverPhotosLine(report: Report): string {
  const count = Math.max(report.photos.length, 1);
  const which = count === 1 ? `The photo ${report.driverName} sent is` : `The ${count} photos ${report.driverName} sent are`;
  return `${which} filed with this inspection as its report. Add a scan or a PDF too if you have one.`;
}

export const RECORDED_TEXTS = {
  scanMissing: "Recorded, but the scan did not go up. Open the inspection and attach it there.",
  clean: "Recorded. A clean inspection is worth having on file.",
  done: "Recorded. The fifteen days run from the inspection, not from today.",
  failed: "Could not record it",
};

export const attachedTexts = {
  uploaded: (n: string) => `Added. The photos and the scan are filed with inspection ${n} as its report.`,
  uploadFailed: (n: string) => `Added. The photos are filed with inspection ${n} as its report, but the scan did not go up. Open the inspection and attach it there.`,
  noFiles: attachedNotice,
};

export const SCAN_NOT_READ = "The scan could not be read.";
