// The register of accidents and incidents: the record as the pages read it, the
// DOT register's eight columns drawn from it, the checks and the body of a new
// record, the sentences of the summary card, the office's answers, and the
// batches files are added in.

import { asRecord, idOf, numberOf, oneOf, readEach, textOf, trimmedOf } from "@/shell/answer-records";
import { listItems } from "@/core/api-client";
import { fleetTimezone } from "@/shell/fleet-time";
import { NONE, formatFleetDateTime, formatLocalDate, isoDateIn, readInstant } from "@/shell/formats";
import { localMoment, parseMoney } from "@/shell/form-values";
import { bareFileName } from "@/core/save-api-file";

export type Kind = "accident" | "incident";
export type MediaKind = "photo" | "video" | "voice" | "file";

export interface Media {
  id: string;
  kind: MediaKind;
  caption: string | null;
  originalName: string | null;
  mimeType: string;
  bytes: number | null;
  addedAt: string | null;
  addedByName: string | null;
}

export interface HistoryLine {
  at: string | null;
  byName: string | null;
  action: string;
  note: string | null;
}

export const YES_NO_FIELDS = ["hazmatReleased", "vehicleTowed", "policeReported", "insuranceReported", "drugTestPerformed"] as const;
export type YesNoField = (typeof YES_NO_FIELDS)[number];
export const TEXT_FIELDS = [
  "policeDepartment",
  "policeReportNumber",
  "insuranceClaimNumber",
  "citations",
  "ownDamage",
  "thirdPartyDamage",
  "injuryNote",
] as const;
export type TextField = (typeof TEXT_FIELDS)[number];

export interface Accident extends Record<YesNoField, boolean | null>, Record<TextField, string | null> {
  id: string;
  kind: Kind;
  occurredAt: string | null;
  unitNumber: string | null;
  driverUserId: string | null;
  driverName: string | null;
  place: { city: string | null; state: string | null; description: string | null };
  description: string | null;
  reportedByName: string | null;
  filedByDriver: boolean;
  createdAt: string | null;
  acknowledgedAt: string | null;
  acknowledgedByName: string | null;
  injuries: number | null;
  fatalities: number | null;
  repairCostUsd: number | null;
  knownRecordable: boolean;
  voided: boolean;
  media: Media[];
  history: HistoryLine[];
}

const MEDIA_KINDS = ["photo", "video", "voice", "file"] as const;

export const MEDIA_LABELS: Record<MediaKind, string> = { photo: "Photograph", video: "Film", voice: "Voice note", file: "File" };

function yesNo(value: unknown): boolean | null {
  return typeof value === "boolean" ? value : null;
}

function count(value: unknown): number | null {
  const n = numberOf(value);
  return n !== null && n >= 0 ? n : null;
}

function readMedia(value: unknown): Media | null {
  const media = asRecord(value);
  const id = idOf(media?.id);
  if (!media || !id) return null;
  return {
    id,
    kind: oneOf(media.kind, MEDIA_KINDS) ?? "file",
    caption: trimmedOf(media.caption),
    originalName: trimmedOf(media.originalName),
    mimeType: textOf(media.mimeType),
    bytes: count(media.bytes),
    addedAt: trimmedOf(media.addedAt),
    addedByName: trimmedOf(media.addedByName),
  };
}

function readHistoryLine(value: unknown): HistoryLine | null {
  const line = asRecord(value);
  if (!line) return null;
  return { at: trimmedOf(line.at), byName: trimmedOf(line.byName), action: textOf(line.action), note: trimmedOf(line.note) };
}

/** A record of GET /accidents or GET /accidents/{id}; null without an id. */
export function readAccident(value: unknown): Accident | null {
  const record = asRecord(value);
  const id = idOf(record?.id);
  if (!record || !id) return null;
  const place = asRecord(record.place);
  const yesNos = Object.fromEntries(YES_NO_FIELDS.map((field) => [field, yesNo(record[field])])) as Record<YesNoField, boolean | null>;
  const texts = Object.fromEntries(TEXT_FIELDS.map((field) => [field, trimmedOf(record[field])])) as Record<TextField, string | null>;
  return {
    id,
    kind: record.kind === "incident" ? "incident" : "accident",
    occurredAt: trimmedOf(record.occurredAt),
    unitNumber: trimmedOf(record.unitNumber),
    driverUserId: idOf(record.driverUserId),
    driverName: trimmedOf(record.driverName),
    place: { city: trimmedOf(place?.city), state: trimmedOf(place?.state), description: trimmedOf(place?.description) },
    description: trimmedOf(record.description),
    reportedByName: trimmedOf(record.reportedByName),
    filedByDriver: record.filedByDriver === true,
    createdAt: trimmedOf(record.createdAt),
    acknowledgedAt: trimmedOf(record.acknowledgedAt),
    acknowledgedByName: trimmedOf(record.acknowledgedByName),
    injuries: count(record.injuries),
    fatalities: count(record.fatalities),
    repairCostUsd: numberOf(record.repairCostUsd),
    knownRecordable: record.knownRecordable === true,
    voided: record.voided === true,
    media: readEach(record.media, readMedia),
    history: readEach(record.history, readHistoryLine),
    ...yesNos,
    ...texts,
  };
}

export function readAccidents(answer: unknown): Accident[] {
  return listItems(answer).flatMap((entry) => readAccident(entry) ?? []);
}

// The register's columns.

export const REGISTER_COLUMNS = [
  "Accident Date",
  "Time of Day",
  "City/Town",
  "State",
  "Driver Name",
  "Injuries? (Qty)",
  "Fatalities? (Qty)",
  "Hazardous Mat. Released? (Y/N)",
] as const;

const clocks = new Map<string, Intl.DateTimeFormat>();

function timeOfDay(date: Date, zone: string): string {
  let format = clocks.get(zone);
  if (!format) {
    format = new Intl.DateTimeFormat("en-US", { hour: "numeric", minute: "2-digit", hour12: true, timeZone: zone });
    clocks.set(zone, format);
  }
  return format.format(date);
}

/** The register's eight cells; "" is a cell left blank, an incident's unanswered last three. */
export function registerCells(record: Accident, zone: string = fleetTimezone()): string[] {
  const date = readInstant(record.occurredAt);
  const unanswered = record.kind === "incident" ? "" : NONE;
  const number = (value: number | null) => (value === null ? unanswered : String(value));
  return [
    date ? isoDateIn(date, zone) : NONE,
    date ? timeOfDay(date, zone) : NONE,
    record.place.city ?? NONE,
    record.place.state ?? NONE,
    record.driverName ?? NONE,
    number(record.injuries),
    number(record.fatalities),
    record.hazmatReleased === null ? unanswered : record.hazmatReleased ? "Yes" : "No",
  ];
}

export type ListFilter = "all" | "accident" | "incident";

export const LIST_FILTERS: readonly { value: ListFilter; label: string }[] = [
  { value: "all", label: "All" },
  { value: "accident", label: "Accidents" },
  { value: "incident", label: "Incidents" },
];

export const EMPTY_TEXTS: Record<ListFilter, string> = {
  accident: "No accidents on the register.",
  incident: "No incidents on file.",
  all: "Nothing on file. That is the good state — and if you know of one that is missing, record it here rather than in a folder.",
};

export const DRIVER_EMPTY =
  "Nothing here, which is the good state. If something happens on the road, report it from this screen or from the app — the sooner the better, while you are still standing there.";

export function filtered(records: readonly Accident[], filter: ListFilter): Accident[] {
  return filter === "all" ? [...records] : records.filter((record) => record.kind === filter);
}

export const filesText = (n: number) => `${n} file(s)`;

export function isNewFromDriver(record: Pick<Accident, "filedByDriver" | "acknowledgedAt">): boolean {
  return record.filedByDriver && !record.acknowledgedAt;
}

/** The office list's marks beside "Open". */
export function officeMarks(record: Accident): string[] {
  const marks: string[] = [];
  if (record.kind === "incident") marks.push("Incident");
  if (isNewFromDriver(record)) marks.push("New from a driver");
  if (record.media.length > 0) marks.push(filesText(record.media.length));
  return marks;
}

const at = (time: string | null | undefined) => formatFleetDateTime(time);

export function placeWords(place: Accident["place"]): string {
  const town = [place.city, place.state].filter(Boolean).join(", ");
  return [town, place.description].filter(Boolean).join(" · ");
}

/** The driver list's first line: "{date-time} · Unit {n}". */
export function driverRowTitle(record: Accident): string {
  return record.unitNumber ? `${at(record.occurredAt)} · Unit ${record.unitNumber}` : at(record.occurredAt);
}

export type Standing = { text: string; tone: "green" | null };

export function driverStanding(record: Pick<Accident, "filedByDriver" | "acknowledgedAt">): Standing {
  if (record.acknowledgedAt) return { text: "The office has seen this.", tone: "green" };
  return record.filedByDriver ? { text: "Waiting for the office to open it.", tone: null } : { text: "Filed by the office.", tone: null };
}

// The record form.

export interface RecordForm {
  kind: Kind;
  occurredAt: string;
  unitNumber: string;
  driverName: string;
  city: string;
  state: string;
  locationDescription: string;
  description: string;
}

export const EMPTY_RECORD: RecordForm = { kind: "accident", occurredAt: "", unitNumber: "", driverName: "", city: "", state: "", locationDescription: "", description: "" };

export const RECORD_CHECKS = {
  noTime: "When did it happen?",
  unreadable: "That date and time cannot be read.",
  future: "That is in the future. Check the date — a year typed wrong is the usual cause.",
  nowhere: "Say where — a town, or something like “I-80 Exit 42” or “Love’s Truck Stop”.",
} as const;

const TWELVE_HOURS = 12 * 3_600_000;
export function recordRefusal(form: RecordForm, now: number): string | null {
  if (form.occurredAt.trim() === "") return RECORD_CHECKS.noTime;
  const moment = localMoment(form.occurredAt);
  if (!moment) return RECORD_CHECKS.unreadable;
  if (moment.getTime() - now > TWELVE_HOURS) return RECORD_CHECKS.future;
  if (![form.city, form.state, form.locationDescription].some((text) => text.trim() !== "")) return RECORD_CHECKS.nowhere;
  return null;
}

export interface Position {
  lat: number;
  lon: number;
  accuracyMetres: number | null;
  fixedAt: string | null;
}

export interface RecordParts {
  fields: [string, string][];
  files: File[];
}

/** The text parts of a new record, in order, then one `files` part per file. */
export function recordParts(
  form: RecordForm,
  options: { office: boolean; driverUserId?: string | null; position?: Position | null; evenIfDuplicate?: boolean; files?: File[] },
): RecordParts {
  const fields: [string, string][] = [["occurredAt", localMoment(form.occurredAt)?.toISOString() ?? ""]];
  if (options.office) fields.push(["kind", form.kind]);
  const texts: [string, string | null | undefined][] = [
    ["unitNumber", form.unitNumber],
    ["driverUserId", options.driverUserId],
    ["driverName", form.driverName],
    ["city", form.city],
    ["state", form.state],
    ["locationDescription", form.locationDescription],
    ["description", form.description],
  ];
  for (const [name, value] of texts) if (value && value.trim() !== "") fields.push([name, value.trim()]);
  const position = options.position;
  if (position) {
    fields.push(["lat", String(position.lat)], ["lon", String(position.lon)]);
    if (position.accuracyMetres !== null) fields.push(["accuracyMetres", String(position.accuracyMetres)]);
    if (position.fixedAt) fields.push(["fixedAt", position.fixedAt]);
  }
  if (options.evenIfDuplicate) fields.push(["evenIfDuplicate", "true"]);
  return { fields, files: options.files ?? [] };
}

export interface FailedFile {
  fileName: string;
  reason: string;
}

export function readFailedFiles(answer: unknown): FailedFile[] {
  const list = asRecord(answer)?.failedFiles;
  return Array.isArray(list)
    ? list.flatMap((entry) => {
        const failed = asRecord(entry);
        return failed ? [{ fileName: textOf(failed.fileName), reason: textOf(failed.reason) }] : [];
      })
    : [];
}

export function filedText(kind: Kind, failed: readonly FailedFile[]): string {
  if (failed.length > 0) return `Filed, but ${filesText(failed.length)} would not go: ${failed.map((one) => `${one.fileName} — ${one.reason}`).join("; ")}`;
  return kind === "incident" ? "Filed as an incident. It is not in the DOT accident register." : "Filed. It is on the register now.";
}

export const FILE_FAILED = "Could not file it";

/** A refusal that says the accident is already on file, which the user may file anyway. */
export function isDuplicateRefusal(sentence: string | null): boolean {
  return sentence !== null && sentence.includes("already on file");
}

// The detail page.

export function detailHeading(record: Pick<Accident, "unitNumber" | "driverName" | "kind">): string {
  const parts = [record.unitNumber ? `Unit ${record.unitNumber}` : null, record.driverName].filter(Boolean);
  if (parts.length) return parts.join(" — ");
  return record.kind === "incident" ? "Incident" : "Accident";
}

export function detailSubline(record: Accident): string {
  const town = [record.place.city, record.place.state].filter(Boolean).join(", ");
  return [at(record.occurredAt), record.place.description, town].filter(Boolean).join(" · ");
}

export function tutorialHref(record: Pick<Accident, "id" | "driverUserId">): string | null {
  if (!record.driverUserId) return null;
  return `/training?send=&driver=${encodeURIComponent(record.driverUserId)}&reason=accident&accident=${encodeURIComponent(record.id)}`;
}

export const KIND_CHANGED: Record<Kind, string> = {
  incident: "Now an incident. It is no longer in the DOT accident register.",
  accident: "Now an accident. It is in the DOT accident register.",
};

export function recordability(record: Accident): string {
  if (record.kind === "incident") {
    return "An incident, not an accident: it is kept with the driver’s and the truck’s history and is not in the DOT accident register.";
  }
  if (record.knownRecordable) {
    return "This is a DOT-recordable accident (49 CFR 390.5) — a fatality or a vehicle towed from the scene. It belongs on the register you hand an inspector.";
  }
  if (record.vehicleTowed === null || record.injuries === null) {
    return "Whether this is DOT-recordable is not settled yet. It is, if anybody was killed, if anybody was treated for injuries away from the scene, or if a vehicle was towed from it.";
  }
  if (record.injuries > 0) {
    return "Somebody was hurt. If any of them were treated away from the scene, this is DOT-recordable (49 CFR 390.5) even though nothing was towed.";
  }
  return "Nothing here makes it DOT-recordable: nobody was killed, nothing was towed.";
}

const number = (value: string | null) => (value ? ` (${value})` : "");

export function reportingLine(record: Accident): string | null {
  if (record.kind !== "accident") return null;
  const police =
    record.policeReported === null
      ? "nobody has said whether the police were told"
      : record.policeReported
        ? `reported to the police${number(record.policeReportNumber)}`
        : "not reported to the police";
  const insurance =
    record.insuranceReported === null
      ? "nor whether the insurer was"
      : record.insuranceReported
        ? `claimed on the insurance${number(record.insuranceClaimNumber)}`
        : "not claimed on the insurance";
  const line = `${police}, ${insurance}.`;
  return line.charAt(0).toUpperCase() + line.slice(1);
}

export function stillToAnswer(record: Accident): string | null {
  if (record.kind !== "accident") return null;
  const missing = [
    record.injuries === null ? "injuries" : null,
    record.fatalities === null ? "fatalities" : null,
    record.hazmatReleased === null ? "hazardous material" : null,
    record.vehicleTowed === null ? "whether it was towed" : null,
    record.policeReported === null ? "whether the police were told" : null,
    record.insuranceReported === null ? "whether the insurer was told" : null,
  ].filter(Boolean);
  return missing.length ? `Still to answer: ${missing.join(", ")}.` : null;
}

export function seenLine(record: Pick<Accident, "acknowledgedAt" | "acknowledgedByName">): string | null {
  if (!record.acknowledgedAt) return null;
  return `Seen by ${record.acknowledgedByName ?? "the office"} on ${at(record.acknowledgedAt)}.`;
}

export function filedByLine(record: Pick<Accident, "reportedByName" | "filedByDriver" | "createdAt">): string {
  const app = record.filedByDriver ? ", from the driver app" : "";
  const on = record.createdAt ? ` on ${at(record.createdAt)}` : "";
  return `Filed by ${record.reportedByName ?? "somebody"}${app}${on}.`;
}

export function historyText(line: HistoryLine): string {
  const kind = line.action === "kind-changed" ? line.note : null;
  const action = kind === "incident" ? "Changed to an incident" : kind === "accident" ? "Changed to an accident" : line.action;
  return [at(line.at), line.byName ?? NONE, action].join(" · ");
}

export function removeTexts(kind: Kind): { open: string; note: string } {
  return kind === "incident"
    ? { open: "Remove this incident", note: "It stays on file, marked as removed. Say why, so anyone who reads it later knows." }
    : {
        open: "Take this accident off the register",
        note: "It stays on file and stops counting. The register is kept three years (49 CFR 390.15(b)), so the reason is what an inspector is shown if anybody asks where the row went.",
      };
}

export const SAY_WHY = "Say why. It stays on the record.";

// The office's answers.

export type AnswersForm = Record<"injuries" | "fatalities" | "repairCostUsd" | TextField, string> & Record<YesNoField, "" | "yes" | "no">;

export function answersForm(record: Accident): AnswersForm {
  const yesNos = Object.fromEntries(YES_NO_FIELDS.map((field) => [field, record[field] === null ? "" : record[field] ? "yes" : "no"]));
  const texts = Object.fromEntries(TEXT_FIELDS.map((field) => [field, record[field] ?? ""]));
  const figure = (value: number | null) => (value === null ? "" : String(value));
  return { injuries: figure(record.injuries), fatalities: figure(record.fatalities), repairCostUsd: figure(record.repairCostUsd), ...yesNos, ...texts } as AnswersForm;
}

const WHOLE = /^\d+$/;

/** The boxes that hold an answer: yes/no as booleans, counts and cost as numbers, the rest as text. */
export function answersBody(form: AnswersForm): Record<string, string | number | boolean> {
  const body: Record<string, string | number | boolean> = {};
  for (const field of ["injuries", "fatalities"] as const) {
    const text = form[field].trim();
    if (WHOLE.test(text)) body[field] = Number(text);
  }
  const cost = form.repairCostUsd.trim() === "" ? null : parseMoney(form.repairCostUsd);
  if (cost !== null) body.repairCostUsd = cost;
  for (const field of YES_NO_FIELDS) if (form[field] !== "") body[field] = form[field] === "yes";
  for (const field of TEXT_FIELDS) if (form[field].trim() !== "") body[field] = form[field].trim();
  return body;
}

export const ANSWER_INTRO: Record<Kind, string> = {
  incident: "Fill in what applies. An empty box means nobody has answered yet, which is not the same as zero.",
  accident: "The register wants counts; an empty box means nobody has answered yet, which is not the same as zero.",
};

export const FACTUAL_SUMMARY = "Give a factual summary of the events. Avoid admitting fault — use objective language like “Contact occurred between…”.";

// Media.

export const MOST_FILES_A_BATCH = 12;
export const MOST_BYTES_A_BATCH = 20_971_520;

/** Files in the batches they are sent in: a batch closes before a file that would take it over. */
export function batches<T extends { size: number }>(files: readonly T[]): T[][] {
  const out: T[][] = [];
  let batch: T[] = [];
  let bytes = 0;
  for (const file of files) {
    if (batch.length > 0 && (batch.length === MOST_FILES_A_BATCH || bytes + file.size > MOST_BYTES_A_BATCH)) {
      out.push(batch);
      batch = [];
      bytes = 0;
    }
    batch.push(file);
    bytes += file.size;
  }
  if (batch.length > 0) out.push(batch);
  return out;
}

export function refusedFilesText(failed: readonly FailedFile[]): string {
  return failed.map((one) => `${one.fileName}: ${one.reason}`).join(" ");
}

/** "{n} B", "{n} KB", "{x.x} MB". */
export function mediaSize(bytes: number | null): string {
  if (bytes === null) return NONE;
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / (1024 * 1024)).toFixed(1)} MB`;
}

const EXTENSIONS: Record<string, string> = {
  "application/pdf": ".pdf",
  "image/jpeg": ".jpg",
  "image/png": ".png",
  "image/heic": ".heic",
  "video/mp4": ".mp4",
  "video/quicktime": ".mov",
  "audio/mp4": ".m4a",
  "audio/x-m4a": ".m4a",
  "audio/mpeg": ".mp3",
};

/** The name a file of the record is saved under: its own name as a bare name, else its kind and type. */
export function mediaFileName(media: Pick<Media, "originalName" | "kind" | "mimeType">): string {
  const own = bareFileName(media.originalName ?? "", "");
  if (own) return own;
  const type = media.mimeType.trim().toLowerCase();
  return MEDIA_LABELS[media.kind] + (Object.hasOwn(EXTENSIONS, type) ? EXTENSIONS[type] : "");
}

export function mediaTitle(media: Pick<Media, "caption" | "kind" | "addedAt">): string {
  const date = media.addedAt ? formatLocalDate(media.addedAt, fleetTimezone()) : null;
  return [media.caption ?? MEDIA_LABELS[media.kind], date].filter(Boolean).join(" · ");
}

export function mediaDetail(media: Pick<Media, "bytes" | "addedByName">): string {
  return [mediaSize(media.bytes), media.addedByName].filter(Boolean).join(" · ");
}

export const MEDIA_EMPTY = "Nothing yet. Photographs of both vehicles, the damage close up, the plates and the wider scene are what an adjuster asks for.";

// Paths: ids are URL-encoded in every one.

export const accidentPath = (id: string) => `/accidents/${encodeURIComponent(id)}`;
export const mediaPath = (id: string, mediaId: string) => `${accidentPath(id)}/media/${encodeURIComponent(mediaId)}`;
export const accidentHref = (id: string) => `/accidents/detail?id=${encodeURIComponent(id)}`;
