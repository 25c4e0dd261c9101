// How receipts come in and how the office chases those that did not finish: the
// vehicles a receipt is sent for, the send's form, the invoices of a bulk upload
// and its answer, the queues of unfinished receipts, their ages, the phone's
// status, the contact line and the messages it prepares.

import { listItems, queryString } from "@/core/api-client";
import { asRecord, idOf, numberOf, trimmedOf } from "@/shell/answer-records";
import { MONTH_NAMES, NONE, formatLocalDate, isoDateIn } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { isManager } from "@/shell/roles";
import { isScanType } from "@/documents/folder-upload-model";
import { isAre, pagesText, readRecord, type MaintenanceRecord } from "./records-model";
import type { Unit } from "./unit-model";

const plural = (n: number, one: string, many = `${one}s`) => `${n} ${n === 1 ? one : many}`;
export const receiptsText = (n: number): string => plural(n, "receipt");

// ---- vehicles ----

/** A unit a receipt can name: one with an id. */
export type Vehicle = Unit & { id: string };

export const vehiclesOf = (units: readonly Unit[]): Vehicle[] => units.filter((unit): unit is Vehicle => unit.id !== null);

const numeric = (text: string | null) => text !== null && /^\d+$/.test(text);

/** By unit number: as numbers when both are, else as text. */
export function byUnitNumber(a: Pick<Unit, "unitNumber">, b: Pick<Unit, "unitNumber">): number {
  if (numeric(a.unitNumber) && numeric(b.unitNumber)) return Number(a.unitNumber) - Number(b.unitNumber);
  return (a.unitNumber ?? "").localeCompare(b.unitNumber ?? "");
}

/** The vehicles a receipt may be sent for: the active ones, in unit-number order. */
export function receiptVehicles(units: readonly Unit[]): Vehicle[] {
  return vehiclesOf(units)
    .filter((unit) => unit.active)
    .sort(byUnitNumber);
}

export const vehiclesPath = (driverHat: boolean): string => `/units${queryString({ active: "true", mine: driverHat ? "true" : "" })}`;

// ---- sending a receipt ----

export interface ReceiptSend {
  photo: Blob & { name?: string };
  day: string;
  unitId: string;
  more: boolean;
  submissionId: string;
  notes: string;
  /** Sent only when the server asked for it. */
  odometer: string | null;
}

export const NOTES_LIMIT = 2000;

export function receiptForm(send: ReceiptSend): FormData {
  const form = new FormData();
  form.append("receipt", send.photo, send.photo.name || "receipt.jpg");
  form.append("date", new Date(`${send.day}T00:00:00.000Z`).toISOString());
  form.append("unitId", send.unitId);
  if (send.more) form.append("morePages", "true");
  form.append("submissionId", send.submissionId);
  const notes = send.notes.trim();
  if (notes) form.append("driverNotes", notes);
  const odometer = send.odometer?.trim();
  if (odometer) form.append("odometerReading", odometer);
  return form;
}

export const DUPLICATE_START = "This exact file is already filed";
export const ASK_ODOMETER = "Please type the odometer reading, then send again.";
export const FINISH_OFFLINE =
  "No signal, so the office has not been told the receipt is complete — and nobody reads it until it is. Keep this page open; it keeps trying.";
export const LEAVE_HELD_PAGE =
  'The page on screen has not gone to the office yet. Send it first — "I have one more page" if there is another sheet after it, or "That\'s the whole receipt" if it is the last — and it goes in with the others.';

export const odometerHint = (unitNumber: string | null): string =>
  unitNumber ? `Truck ${unitNumber} did not report it automatically.` : "The truck did not report it automatically.";

/** After the first 40 seconds the record is read every 4 s instead of every 1.5 s. */
export const READ_FIRST_MS = 1500;
export const READ_SLOW_MS = 4000;
export const READ_PATIENCE_MS = 40_000;

export function nextReadMs(sinceSent: number): number {
  return sinceSent >= READ_PATIENCE_MS ? READ_SLOW_MS : READ_FIRST_MS;
}

export function unfinishedDoneText(pages: number): string {
  return `${pagesText(pages)} of this receipt ${isAre(pages)} at the office, and you said there is more of it. Nothing is read off a receipt until it is complete, so this one waits: open it under My receipts to send the rest, or to say that is the whole of it. The office will ask you for it otherwise.`;
}

// ---- the bulk upload ----

export const PDF_LARGEST = 16 * 1024 * 1024;
export const PHOTO_LARGEST = 25 * 1024 * 1024;
export const BATCH_FILES = 50;
export const BATCH_BYTES = 62_914_560;

export interface Invoice {
  name: string;
  size: number;
  type: string;
}

const isPdfFile = (file: Invoice) => file.type.trim().toLowerCase() === "application/pdf" || /\.pdf$/i.test(file.name);

export interface Chosen<F extends Invoice> {
  files: F[];
  skipped: string[];
  /** Files that would take the batch past 50 files or 60 MB. */
  overflow: string[];
}

/** Adds invoices to the batch: the same name and size again is ignored; the rest taken, skipped or past the limit. */
export function chooseInvoices<F extends Invoice>(held: readonly F[], incoming: readonly F[]): Chosen<F> {
  const files = [...held];
  const keys = new Set(held.map((file) => `${file.name}|${file.size}`));
  let bytes = held.reduce((sum, file) => sum + file.size, 0);
  const skipped: string[] = [];
  const overflow: string[] = [];
  for (const file of incoming) {
    const key = `${file.name}|${file.size}`;
    if (keys.has(key)) continue;
    if (!isScanType(file)) skipped.push(`${file.name} (not a scan or a PDF)`);
    else if (isPdfFile(file) && file.size > PDF_LARGEST) skipped.push(`${file.name} (over 16 MB)`);
    else if (!isPdfFile(file) && file.size > PHOTO_LARGEST) skipped.push(`${file.name} (over 25 MB)`);
    else if (files.length >= BATCH_FILES || bytes + file.size > BATCH_BYTES) overflow.push(file.name);
    else {
      keys.add(key);
      files.push(file);
      bytes += file.size;
    }
  }
  return { files, skipped, overflow };
}

export function skippedText(skipped: readonly string[]): string | null {
  return skipped.length ? `Skipped: ${skipped.join(", ")}` : null;
}

export function overflowText(names: readonly string[]): string | null {
  return names.length ? `${names.join(", ")} — this batch is full (50 files or 60 MB); send them in the next one` : null;
}

export const invoicesText = (n: number): string => plural(n, "invoice");

export function bulkForm(files: readonly File[]): FormData {
  const form = new FormData();
  for (const file of files) form.append("receipts", file, file.name);
  return form;
}

export interface BulkDuplicate {
  fileName: string;
  vendor: string | null;
  unitNumber: string | null;
  filedOn: string | null;
  recordId: string | null;
}

export interface BulkResult {
  created: number;
  total: number;
  duplicates: BulkDuplicate[];
  failed: { fileName: string; reason: string | null }[];
}

const countOf = (value: unknown) => {
  const n = numberOf(value);
  return n !== null && n >= 0 ? Math.trunc(n) : 0;
};

export function readBulkResult(answer: unknown, sent: number): BulkResult {
  const body = asRecord(answer);
  const entries = (value: unknown) => (Array.isArray(value) ? value.flatMap((v) => (asRecord(v) ? [asRecord(v)!] : [])) : []);
  return {
    created: countOf(body?.created),
    total: numberOf(body?.total) === null ? sent : countOf(body?.total),
    duplicates: entries(body?.duplicates).map((d) => ({
      fileName: trimmedOf(d.fileName) ?? NONE,
      vendor: trimmedOf(d.vendor),
      unitNumber: idOf(d.unitNumber),
      filedOn: trimmedOf(d.filedOn),
      recordId: idOf(d.recordId),
    })),
    failed: entries(body?.failed).map((f) => ({
      fileName: trimmedOf(f.fileName) ?? trimmedOf(f.name) ?? NONE,
      reason: trimmedOf(f.reason) ?? trimmedOf(f.message) ?? trimmedOf(f.error),
    })),
  };
}

export function bulkLine(result: BulkResult): string {
  let line = `Uploaded ${result.created} of ${result.total}`;
  if (result.duplicates.length) line += ` · ${result.duplicates.length} already on file`;
  if (result.failed.length) line += ` · ${result.failed.length} could not be read`;
  return line;
}

/** "5 Mar 2026": a calendar date as the day it names, a time as its day in the fleet's zone. */
export function dayMonthYear(value: string | null): string {
  if (!value) return NONE;
  const text = value.trim();
  const time = Date.parse(text);
  const iso = /^\d{4}-\d{2}-\d{2}$/.test(text) ? text : Number.isNaN(time) ? null : isoDateIn(new Date(time), fleetTimezone());
  const parts = iso ? /^(\d{4})-(\d{2})-(\d{2})$/.exec(iso) : null;
  if (!parts) return value;
  return `${Number(parts[3])} ${MONTH_NAMES[Number(parts[2]) - 1]} ${parts[1]}`;
}

export function duplicateText(duplicate: BulkDuplicate): string {
  return `${duplicate.fileName} — this exact file is already on record (${duplicate.vendor ?? NONE}, unit ${duplicate.unitNumber ?? NONE}, filed ${dayMonthYear(duplicate.filedOn)}).`;
}

// ---- ages ----

export type AgeTone = "fresh" | "aging" | "overdue";

const HOUR = 3_600_000;
const DAY = 24 * HOUR;

/** "under an hour", "5 hours", "3 days", with its tone; null without a readable time. */
export function ageOf(since: string | null, now: number): { text: string; tone: AgeTone } | null {
  const at = since ? Date.parse(since) : Number.NaN;
  if (Number.isNaN(at)) return null;
  const age = Math.max(0, now - at);
  const text = age < HOUR ? "under an hour" : age < DAY ? plural(Math.floor(age / HOUR), "hour") : plural(Math.floor(age / DAY), "day");
  const tone: AgeTone = age < DAY ? "fresh" : age < 3 * DAY ? "aging" : "overdue";
  return { text, tone };
}

export const recordSince = (record: Pick<MaintenanceRecord, "queuedAt" | "createdAt">): string | null => record.queuedAt ?? record.createdAt;

export const AGE_TONES: Record<AgeTone, "green" | "amber" | "red"> = { fresh: "green", aging: "amber", overdue: "red" };

// ---- the unfinished receipts ----

export interface PhoneQueue {
  userId: string | null;
  driverName: string | null;
  phone: string | null;
  pending: number;
  capacity: number | null;
  full: boolean;
  stale: boolean;
  oldestQueuedAt: string | null;
  reportedAt: string | null;
  platform: string | null;
}

export interface Unfinished {
  queues: PhoneQueue[];
  awaitingPages: MaintenanceRecord[];
  unconfirmed: MaintenanceRecord[];
  unconfirmedTotal: number;
}

const recordsOf = (value: unknown) => listItems(value).flatMap((row) => readRecord(row) ?? []);

export function readUnfinished(answer: unknown): Unfinished {
  const body = asRecord(answer);
  const queues = listItems(body?.driverQueues).flatMap((entry): PhoneQueue[] => {
    const q = asRecord(entry);
    if (!q) return [];
    return [
      {
        userId: idOf(q.userId),
        driverName: trimmedOf(q.driverName),
        phone: trimmedOf(q.phone),
        pending: countOf(q.pending),
        capacity: numberOf(q.capacity),
        full: q.full === true,
        stale: q.stale === true,
        oldestQueuedAt: trimmedOf(q.oldestQueuedAt),
        reportedAt: trimmedOf(q.reportedAt),
        platform: trimmedOf(q.platform),
      },
    ];
  });
  const unconfirmed = recordsOf(body?.unconfirmedRecords);
  const total = numberOf(asRecord(body?.unconfirmedRecords)?.total);
  return {
    queues,
    awaitingPages: recordsOf(body?.awaitingPages ?? body?.awaitingPagesRecords),
    unconfirmed,
    unconfirmedTotal: total !== null && total >= unconfirmed.length ? Math.trunc(total) : unconfirmed.length,
  };
}

export type PhoneState = "quiet" | "full" | "stuck" | "waiting";

export interface PhoneStatus {
  state: PhoneState;
  title: string;
  text: string;
  tone: "darkred" | "red" | "amber";
}

/** What a phone's report means, by the first that applies: gone quiet, full, not getting out, waiting. */
export function phoneStatus(queue: PhoneQueue, now: number): PhoneStatus {
  const age = ageOf(queue.oldestQueuedAt, now);
  const oldest = age ? ` The oldest was photographed ${age.text} ago.` : "";
  const holding = receiptsText(queue.pending);
  if (queue.stale) {
    return {
      state: "quiet",
      title: "Phone has gone quiet",
      tone: "darkred",
      text: `The last word from this phone was that it was holding ${holding}, and that was more than a day ago. Nothing since — it may have sent them, or it may be holding more by now. The office does not have these receipts and nobody else does either: they are photographs on one phone. Call the driver.`,
    };
  }
  if (queue.full) {
    return {
      state: "full",
      title: "Phone is full",
      tone: "red",
      text: `This phone is holding ${queue.pending} of ${queue.capacity ?? queue.pending} — all it can — so it is refusing to take another photograph. Anything the driver buys from now on has to be kept on paper until these get out. Call him and get him somewhere with signal.${oldest}`,
    };
  }
  if (age && age.tone !== "fresh") {
    return {
      state: "stuck",
      title: "Not getting out",
      tone: "red",
      text: `This phone has been holding ${holding} for ${age.text}. It is still reporting in, so it has signal enough to talk to us and the receipts are still not arriving. Call the driver and have him open the app.`,
    };
  }
  return {
    state: "waiting",
    title: "Waiting for signal",
    tone: "amber",
    text: `This phone says it is holding ${holding} and will send them when it has signal. Nothing to do yet.${oldest}`,
  };
}

const STATE_ORDER: Record<PhoneState, number> = { quiet: 0, full: 1, stuck: 1, waiting: 2 };

/** Unheard phones first, then stuck ones, then those waiting; longest waiting first within each. */
export function sortedQueues(queues: readonly PhoneQueue[], now: number): PhoneQueue[] {
  const since = (q: PhoneQueue) => {
    const at = q.oldestQueuedAt ? Date.parse(q.oldestQueuedAt) : Number.NaN;
    return Number.isNaN(at) ? Number.POSITIVE_INFINITY : at;
  };
  return [...queues].sort((a, b) => STATE_ORDER[phoneStatus(a, now).state] - STATE_ORDER[phoneStatus(b, now).state] || since(a) - since(b));
}

export function platformText(platform: string | null): string {
  if (!platform) return "The phone did not say";
  return platform.toLowerCase() === "android" ? "Android" : platform;
}

const photographedOn = (record: MaintenanceRecord) => formatLocalDate(recordSince(record), fleetTimezone());

export function unfinishedUploadText(record: MaintenanceRecord, pages: number, now: number): string {
  const age = ageOf(recordSince(record), now);
  const since = age ? ` It has been like this for ${age.text}.` : "";
  return `${record.driverName ?? "The sender"} said more pages were coming, so only ${pagesText(pages)} of this invoice ${isAre(pages)} here and nothing has read ${
    pages === 1 ? "it" : "them"
  }.${since} Nothing will, either — it waits for a person, not a timer. Get the rest of the pages from him, or say the document is complete and it goes to be read as it stands.`;
}

function receiptWords(record: MaintenanceRecord): string {
  return `Your receipt${record.vendor ? ` from ${record.vendor}` : ""}${record.unitNumber ? ` for truck ${record.unitNumber}` : ""}, photographed ${photographedOn(record)}`;
}

export function unfinishedUploadMessage(record: MaintenanceRecord, pages: number): string {
  return `This is the office. ${receiptWords(record)}, only reached us as ${pagesText(pages)} and you said there were more coming. Nothing has been read off it until the rest arrive. Please open the Vantrelle app and send the remaining pages — or tell me there are none and I will finish it from here.`;
}

export function unconfirmedMessage(record: MaintenanceRecord): string {
  return `This is the office. ${receiptWords(record)}, has been read and is waiting for you to confirm it. Please open the Vantrelle app and check it over.`;
}

export function phoneQueueMessage(queue: PhoneQueue): string {
  return `This is the office. Your phone is still holding ${receiptsText(queue.pending)} that ${queue.pending === 1 ? "has" : "have"} not reached us. Please open the Vantrelle app somewhere with a signal and leave it open for a moment so they can be sent.`;
}

/** The calls page with the number and the prepared message, each encoded. */
export function callsHref(phone: string, message: string): string {
  return `/calls${queryString({ to: phone, message })}`;
}

export const telHref = (phone: string): string => `tel:${phone.replace(/[^+\d]/g, "")}`;

export const NO_NUMBER_MANAGER = "No number on this driver’s account — add one under Users.";
export const NO_NUMBER_OTHERS = "Number not shown to your role. Ask a manager, or dial it from Calls & SMS.";

export type ContactLine = { kind: "number"; phone: string; tel: string; calls: string } | { kind: "none"; text: string };

export function contactLine(phone: string | null, message: string, role: unknown): ContactLine {
  if (phone) return { kind: "number", phone, tel: telHref(phone), calls: callsHref(phone, message) };
  return { kind: "none", text: isManager(role) ? NO_NUMBER_MANAGER : NO_NUMBER_OTHERS };
}

/** The users' numbers by id, from GET /users. */
export function readPhoneBook(answer: unknown): Map<string, string> {
  const book = new Map<string, string>();
  for (const entry of listItems(answer)) {
    const user = asRecord(entry);
    const id = idOf(user?.id);
    const phone = trimmedOf(user?.phone);
    if (id && phone) book.set(id, phone);
  }
  return book;
}

/** A driver's number: the record's own, the phone queue's, then (for managers) the users list's. */
export function driverPhone(record: MaintenanceRecord, queues: readonly PhoneQueue[], book: ReadonlyMap<string, string>): string | null {
  if (record.driverPhone) return record.driverPhone;
  const id = record.driverId;
  if (!id) return null;
  return queues.find((q) => q.userId === id && q.phone)?.phone ?? book.get(id) ?? null;
}
