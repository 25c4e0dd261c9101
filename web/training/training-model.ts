// Training films: the films, one film's sends and drivers, the send dialog's
// audience and rules, the upload's checks and texts, and a driver's own list.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, trimmedOf } from "@/documents/document-model";
import { dayLabel, parseCalendarDate } from "@/shell/calendar";
import { fleetTimezone } from "@/shell/fleet-time";
import { NONE, formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import type { Tone } from "@/shell/statuses";
import { filmLine, filmSize } from "@/signing/film-rules";


const count = (value: unknown): number => {
  const number = numberOf(value);
  return number !== null && number > 0 ? Math.floor(number) : 0;
};
const amount = (value: unknown): number | null => {
  const number = numberOf(value);
  return number !== null && number >= 0 ? number : null;
};
const plural = (n: number, one: string, many: string) => `${n.toLocaleString("en-US")} ${n === 1 ? one : many}`;
/** A date-time or a day, as the fleet's day. */
export const fleetDate = (value: string | null): string => formatLocalDate(value, fleetTimezone());

export type Reason = "monthly" | "new_driver" | "accident" | "other";
const REASONS: Readonly<Record<Reason, string>> = {
  monthly: "Monthly",
  new_driver: "New driver",
  accident: "After an accident",
  other: "Other",
};

export function readReason(value: unknown): Reason | null {
  return typeof value === "string" && Object.hasOwn(REASONS, value) ? (value as Reason) : null;
}

export function reasonLabel(reason: Reason): string {
  return REASONS[reason];
}

// Films.

export interface Counts {
  assigned: number;
  waiting: number;
  watched: number;
  signed: number;
  declined: number;
}

export type ScheduleStatus = "pending" | "sent" | "cancelled";

export interface Schedule {
  id: string;
  sendOn: string | null;
  audience: "all" | "some";
  driverCount: number | null;
  note: string | null;
  reason: Reason | null;
  status: ScheduleStatus;
  sentAt: string | null;
  sentCount: number;
  failedCount: number;
}

export interface Film {
  id: string;
  title: string;
  description: string | null;
  originalName: string | null;
  mimeType: string | null;
  size: number | null;
  durationSec: number | null;
  version: string | null;
  uploadedAt: string | null;
  uploadedByName: string | null;
  retiredAt: string | null;
  counts: Counts;
  schedules: Schedule[];
}

const SCHEDULE_STATUSES: readonly ScheduleStatus[] = ["pending", "sent", "cancelled"];

function readSchedule(entry: unknown): Schedule | null {
  const schedule = asRecord(entry);
  const id = idOf(schedule?.id);
  const status = SCHEDULE_STATUSES.find((known) => known === schedule?.status);
  if (!schedule || !id || !status) return null;
  const driverCount = numberOf(schedule.driverCount);
  return {
    id,
    sendOn: trimmedOf(schedule.sendOn),
    audience: schedule.audience === "some" ? "some" : "all",
    driverCount: driverCount !== null && driverCount >= 0 ? Math.floor(driverCount) : null,
    note: trimmedOf(schedule.note),
    reason: readReason(schedule.reason),
    status,
    sentAt: trimmedOf(schedule.sentAt),
    sentCount: count(schedule.sentCount),
    failedCount: count(schedule.failedCount),
  };
}

export function readFilm(entry: unknown): Film | null {
  const film = asRecord(entry);
  const id = idOf(film?.id);
  const title = trimmedOf(film?.title);
  if (!film || !id || !title) return null;
  const counts = asRecord(film.counts);
  return {
    id,
    title,
    description: trimmedOf(film.description),
    originalName: trimmedOf(film.originalName),
    mimeType: trimmedOf(film.mimeType),
    size: amount(film.size),
    durationSec: amount(film.durationSec),
    version: idOf(film.version),
    uploadedAt: trimmedOf(film.uploadedAt),
    uploadedByName: trimmedOf(film.uploadedByName),
    retiredAt: trimmedOf(film.retiredAt),
    counts: {
      assigned: count(counts?.assigned),
      waiting: count(counts?.waiting),
      watched: count(counts?.watched),
      signed: count(counts?.signed),
      declined: count(counts?.declined),
    },
    schedules: Array.isArray(film.schedules) ? film.schedules.flatMap((one) => readSchedule(one) ?? []) : [],
  };
}

export function readFilms(answer: unknown): Film[] {
  return listItems(answer).flatMap((entry) => readFilm(entry) ?? []);
}

export function uploadedLine(film: Film): string {
  return `${filmLine(film.durationSec, film.size)} · Uploaded ${fleetDate(film.uploadedAt)}${film.uploadedByName ? ` by ${film.uploadedByName}` : ""}`;
}

export function countsLine({ assigned, signed, waiting, declined }: Counts): string {
  if (assigned === 0) return "Not sent to anybody yet";
  let line = `${signed.toLocaleString("en-US")} of ${assigned.toLocaleString("en-US")} signed`;
  if (waiting > 0) line += ` · ${waiting.toLocaleString("en-US")} waiting`;
  if (declined > 0) line += ` · ${declined.toLocaleString("en-US")} declined, ${declined === 1 ? "needs" : "need"} paper`;
  return line;
}

export function audienceText(schedule: Pick<Schedule, "audience" | "driverCount">): string {
  if (schedule.audience === "all") return "all drivers";
  return schedule.driverCount === null ? "the drivers chosen" : plural(schedule.driverCount, "driver", "drivers");
}

/** The sends still to go out, earliest first. */
export function pendingSchedules(film: Film): Schedule[] {
  return film.schedules.filter((one) => one.status === "pending").sort((a, b) => (a.sendOn ?? "").localeCompare(b.sendOn ?? ""));
}

const day = (text: string | null) => dayLabel(text) || NONE;

export function goesOutLine(schedule: Schedule): string {
  return `Goes out ${day(schedule.sendOn)} to ${audienceText(schedule)}`;
}

export function retireConfirm(film: Film): string {
  const pending = pendingSchedules(film).length;
  let text = `Retire “${film.title}”?\n\nIt comes off the list and cannot be sent. Drivers who already have it can still watch it and sign.`;
  if (pending === 1) text += "\n\nThe send scheduled for it is canceled, and restoring the film does not bring it back.";
  if (pending > 1) text += `\n\nThe ${pending} sends scheduled for it are canceled, and restoring the film does not bring them back.`;
  return text;
}

export function restoreConfirm(film: Film): string {
  return `Put “${film.title}” back on the list? It can be sent again.`;
}

export function cancelSendConfirm(schedule: Schedule): string {
  return `Cancel the send on ${day(schedule.sendOn)} to ${audienceText(schedule)}? Nothing goes out that day.`;
}

export function failedSendLine(schedule: Schedule): string {
  const whom = schedule.failedCount === 1 ? "one driver" : `${schedule.failedCount.toLocaleString("en-US")} drivers`;
  return `The send of ${day(schedule.sendOn)} could not reach ${whom}. Send it again to all drivers: anyone who already has it is skipped.`;
}

// One film's detail.

export type AssignmentState = "waiting" | "watched" | "signed" | "declined" | "withdrawn";
const STATE_ORDER: readonly AssignmentState[] = ["waiting", "watched", "signed", "declined", "withdrawn"];

export interface Assignment {
  requestId: string | null;
  driverUserId: string | null;
  driverName: string;
  driverActive: boolean;
  status: "sent" | "signed" | "declined" | "cancelled";
  requestedAt: string | null;
  requestedByName: string | null;
  raisedAutomatically: boolean;
  note: string | null;
  reason: Reason | null;
  accidentId: string | null;
  openedAt: string | null;
  watchedUpToSec: number;
  watchedPercent: number;
  watchedAt: string | null;
  signedAt: string | null;
  documentId: string | null;
  remindersSent: number;
  lastRemindedAt: string | null;
}

export interface FilmDetail {
  film: Film;
  streamPath: string | null;
  streamExpiresAt: string | null;
  assignments: Assignment[];
}

const REQUEST_STATUSES = ["sent", "signed", "declined", "cancelled"] as const;

function readAssignment(entry: unknown): Assignment | null {
  const row = asRecord(entry);
  if (!row) return null;
  const percent = numberOf(row.watchedPercent);
  return {
    requestId: idOf(row.requestId),
    driverUserId: idOf(row.driverUserId),
    driverName: trimmedOf(row.driverName) ?? "Unknown driver",
    driverActive: row.driverActive !== false,
    status: REQUEST_STATUSES.find((known) => known === row.status) ?? "sent",
    requestedAt: trimmedOf(row.requestedAt),
    requestedByName: trimmedOf(row.requestedByName),
    raisedAutomatically: row.raisedAutomatically === true,
    note: trimmedOf(row.note),
    reason: readReason(row.reason),
    accidentId: idOf(row.accidentId),
    openedAt: trimmedOf(row.openedAt),
    watchedUpToSec: amount(row.watchedUpToSec) ?? 0,
    watchedPercent: percent === null ? 0 : Math.min(100, Math.max(0, percent)),
    watchedAt: trimmedOf(row.watchedAt),
    signedAt: trimmedOf(row.signedAt),
    documentId: idOf(row.documentId),
    remindersSent: count(row.remindersSent),
    lastRemindedAt: trimmedOf(row.lastRemindedAt),
  };
}

/** The detail of one film; null when the answer holds no readable film. */
export function readFilmDetail(answer: unknown): FilmDetail | null {
  const detail = asRecord(answer);
  const film = readFilm(detail?.video);
  if (!detail || !film) return null;
  return {
    film,
    streamPath: trimmedOf(detail.streamPath),
    streamExpiresAt: trimmedOf(detail.streamExpiresAt),
    assignments: Array.isArray(detail.assignments) ? detail.assignments.flatMap((one) => readAssignment(one) ?? []) : [],
  };
}

export function assignmentState(row: Pick<Assignment, "status" | "watchedAt" | "watchedPercent">): AssignmentState {
  if (row.status === "signed") return "signed";
  if (row.status === "declined") return "declined";
  if (row.status === "cancelled") return "withdrawn";
  return row.watchedAt || row.watchedPercent >= 100 ? "watched" : "waiting";
}

// The style sheet has no rose: withdrawn takes orange, apart from declined's red.
const STATE_TONES: Readonly<Record<AssignmentState, Tone>> = {
  waiting: "amber",
  watched: "amber",
  signed: "green",
  declined: "red",
  withdrawn: "orange",
};

export function assignmentBadge(row: Assignment): { label: string; tone: Tone } {
  const state = assignmentState(row);
  const percent = Math.round(row.watchedPercent);
  const labels: Record<AssignmentState, string> = {
    signed: "Signed",
    watched: "Watched, not signed",
    declined: "Declined, needs paper",
    withdrawn: "Withdrawn",
    waiting: percent > 0 ? `Waiting, watched ${percent}%` : "Waiting, not watched",
  };
  return { label: labels[state], tone: STATE_TONES[state] };
}

/** By state; waiting and watched ones by when they were sent; then by name. */
export function sortAssignments(rows: readonly Assignment[]): Assignment[] {
  return [...rows].sort((a, b) => {
    const sa = assignmentState(a);
    const sb = assignmentState(b);
    const byState = STATE_ORDER.indexOf(sa) - STATE_ORDER.indexOf(sb);
    if (byState !== 0) return byState;
    if (sa === "waiting" || sa === "watched") {
      const byTime = (a.requestedAt ?? "").localeCompare(b.requestedAt ?? "");
      if (byTime !== 0) return byTime;
    }
    return a.driverName.localeCompare(b.driverName, "en-US");
  });
}

export function sentLine(row: Assignment): string {
  const by = row.raisedAutomatically ? " on schedule" : row.requestedByName ? ` by ${row.requestedByName}` : "";
  return `Sent ${fleetDate(row.requestedAt)}${by}${row.reason ? ` · ${reasonLabel(row.reason)}` : ""}`;
}

export function reminderLine(row: Assignment): string | null {
  const last = row.lastRemindedAt ? `, last ${fleetDate(row.lastRemindedAt)}` : "";
  if (row.remindersSent === 1) return `Reminded once${last}`;
  if (row.remindersSent > 1) return `Reminded ${row.remindersSent.toLocaleString("en-US")} times${last}`;
  return row.status === "sent" ? "Not reminded yet" : null;
}

export function signedLine(row: Assignment): string | null {
  return row.signedAt ? `Signed ${formatFleetDateTime(row.signedAt)}` : null;
}

export function withdrawConfirm(title: string, driver: string): string {
  return `Withdraw “${title}” from ${driver}?\n\nIt comes off their list and they can no longer sign it. The row stays here as withdrawn.`;
}

export function signedSheetName(title: string, driver: string): string {
  return `${title}-${driver}.pdf`;
}

// The send dialog.

export interface AudienceDriver {
  id: string;
  name: string;
  hiredOn: string | null;
  isNew: boolean;
  lastAccidentAt: string | null;
  accidentsRecent: number;
  unitNumbers: string[];
}

export interface Audience {
  newDriverDays: number;
  accidentMonths: number;
  drivers: AudienceDriver[];
}

export function readAudience(answer: unknown): Audience {
  const audience = asRecord(answer);
  const whole = (value: unknown, fallback: number) => {
    const number = numberOf(value);
    return number !== null && number > 0 ? Math.floor(number) : fallback;
  };
  const drivers = Array.isArray(audience?.drivers) ? audience.drivers : [];
  return {
    newDriverDays: whole(audience?.newDriverDays, 90),
    accidentMonths: whole(audience?.accidentMonths, 12),
    drivers: drivers.flatMap((entry) => {
      const driver = asRecord(entry);
      const id = idOf(driver?.id);
      if (!driver || !id) return [];
      const units = Array.isArray(driver.unitNumbers) ? driver.unitNumbers.flatMap((unit) => idOf(unit) ?? []) : [];
      return [
        {
          id,
          name: trimmedOf(driver.name) ?? NONE,
          hiredOn: trimmedOf(driver.hiredOn),
          isNew: driver.isNew === true,
          lastAccidentAt: trimmedOf(driver.lastAccidentAt),
          accidentsRecent: count(driver.accidentsRecent),
          unitNumbers: units,
        },
      ];
    }),
  };
}

export type AudienceFilter = "everyone" | "new" | "accident";

export function filterDrivers(drivers: readonly AudienceDriver[], filter: AudienceFilter): AudienceDriver[] {
  if (filter === "new") return drivers.filter((driver) => driver.isNew);
  if (filter === "accident") return drivers.filter((driver) => driver.accidentsRecent > 0);
  return [...drivers];
}

const folded = (text: string) =>
  text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase();

/** Names and unit numbers, case and accents left aside. */
export function searchDrivers(drivers: readonly AudienceDriver[], query: string): AudienceDriver[] {
  const wanted = folded(query.trim());
  if (wanted === "") return [...drivers];
  return drivers.filter((driver) => folded(driver.name).includes(wanted) || driver.unitNumbers.some((unit) => folded(unit).includes(wanted)));
}

export function driverLine(driver: AudienceDriver): string {
  const parts: string[] = [];
  if (driver.isNew) parts.push(driver.hiredOn ? `New: hired ${dayLabel(driver.hiredOn) || fleetDate(driver.hiredOn)}` : "New driver");
  if (driver.accidentsRecent > 0) {
    const last = driver.lastAccidentAt ? `, last ${fleetDate(driver.lastAccidentAt)}` : "";
    parts.push(`${plural(driver.accidentsRecent, "accident", "accidents")}${last}`);
  }
  if (driver.unitNumbers.length > 0) parts.push(`Unit ${driver.unitNumbers.join(", ")}`);
  return parts.join(" · ");
}

export function filterLabel(filter: AudienceFilter, audience: Audience): string {
  const n = filterDrivers(audience.drivers, filter).length;
  if (filter === "new") return `New drivers, last ${audience.newDriverDays} days (${n})`;
  if (filter === "accident") return `Had an accident, last ${audience.accidentMonths} months (${n})`;
  return `Everyone (${n})`;
}

/** The reason the send is recorded with, when one applies. */
export function derivedReason(linked: Reason | null, filter: AudienceFilter, ticked: readonly string[], audience: Audience | null): Reason | null {
  if (linked) return linked;
  if (!audience || ticked.length === 0) return null;
  const chosen = ticked.map((id) => audience.drivers.find((driver) => driver.id === id));
  if (chosen.some((driver) => driver === undefined)) return null;
  const drivers = chosen as AudienceDriver[];
  if (filter === "new" && drivers.every((driver) => driver.isNew)) return "new_driver";
  if (filter === "accident" && drivers.every((driver) => driver.accidentsRecent > 0)) return "accident";
  return null;
}

export const NOTE_MOST = 500;

/** The first day of the month after `today`. */
export function firstOfNextMonth(today: string): string {
  const date = parseCalendarDate(today);
  if (!date) return today;
  return new Date(Date.UTC(date.getUTCFullYear(), date.getUTCMonth() + 1, 1)).toISOString().slice(0, 10);
}

export interface SendForm {
  audience: "all" | "some";
  ticked: string[];
  note: string;
  when: "now" | "day";
  day: string;
  again: boolean;
}

export function sendCheck(form: SendForm, today: string): string | null {
  if (form.audience === "some" && form.ticked.length === 0) return "Check at least one driver.";
  if (form.note.length > NOTE_MOST) return "Keep the note to 500 characters. It is printed on the sheet the driver signs.";
  if (form.when === "day") {
    if (!parseCalendarDate(form.day)) return "Pick the day it goes out.";
    if (form.day < today) return "That day has passed. Pick today or a later day.";
  }
  return null;
}

/** Whether the send waits for a later day. */
export function isLater(form: SendForm, today: string): boolean {
  return form.when === "day" && parseCalendarDate(form.day) !== null && form.day > today;
}

export function sendButtonLabel(form: SendForm, today: string): string {
  if (isLater(form, today)) return `Schedule for ${dayLabel(form.day)}`;
  if (form.audience === "all") return "Send to all drivers";
  return `Send to ${plural(form.ticked.length, "driver", "drivers")}`;
}

export function dayLine(form: SendForm, today: string): string | null {
  if (!parseCalendarDate(form.day)) return null;
  return form.day === today ? "Today goes out now." : `It goes out on ${dayLabel(form.day)}.`;
}

export interface SendBody {
  audience: "all" | "some";
  driverUserIds?: string[];
  note?: string;
  reason?: Reason;
  accidentId?: string;
  sendOn?: string;
  again?: true;
}

export function sendBody(form: SendForm, today: string, reason: Reason | null, accident: { id: string; driverId: string } | null): SendBody {
  const body: SendBody = { audience: form.audience };
  if (form.audience === "some") body.driverUserIds = [...form.ticked];
  const note = form.note.trim();
  if (note) body.note = note;
  if (reason) body.reason = reason;
  if (accident && form.audience === "some" && form.ticked.length === 1 && form.ticked[0] === accident.driverId) body.accidentId = accident.id;
  if (isLater(form, today)) body.sendOn = form.day;
  if (form.again) body.again = true;
  return body;
}

export interface SendResultLine {
  text: string;
  tone: "plain" | "amber";
}

const nameOr = (value: unknown, fallback: string) => trimmedOf(value) ?? fallback;

/** What the dialog says after a send. */
export function sendResult(answer: unknown, audience: "all" | "some", tickedCount: number): SendResultLine[] {
  const result = asRecord(answer);
  if (result?.scheduled === true) {
    const schedule = asRecord(result.schedule);
    const sendOn = trimmedOf(schedule?.sendOn);
    if (!sendOn) return [{ text: "Scheduled.", tone: "plain" }];
    const driverCount = numberOf(schedule?.driverCount);
    const whom = audience === "all" ? "all drivers" : plural(driverCount ?? tickedCount, "driver", "drivers");
    return [{ text: `Scheduled. It goes out ${dayLabel(sendOn)} to ${whom}.`, tone: "plain" }];
  }
  const rows = (key: string): Record<string, unknown>[] =>
    Array.isArray(result?.[key]) ? (result![key] as unknown[]).flatMap((one): Record<string, unknown>[] => {
          const row = asRecord(one);
          return row ? [row] : [];
        })
      : [];
  const sent = rows("sent");
  const already = rows("already");
  const failed = rows("failed");
  const lines: SendResultLine[] = [];
  if (sent.length > 0) lines.push({ text: `Sent to ${plural(sent.length, "driver", "drivers")}.`, tone: "plain" });
  else if (already.length > 0) lines.push({ text: "It was not sent to anybody new.", tone: "plain" });
  else if (failed.length === 0) lines.push({ text: "There was nobody to send it to.", tone: "plain" });
  if (already.length > 0) lines.push({ text: `${plural(already.length, "driver", "drivers")} already had it.`, tone: "plain" });
  for (const one of failed) {
    lines.push({ text: `Not sent to ${nameOr(one.driverName, "one driver")}: ${nameOr(one.reason, "It could not be sent.")}`, tone: "amber" });
  }
  for (const one of sent) {
    if (one.told === false) {
      lines.push({ text: `${nameOr(one.driverName, "One driver")} has it waiting but was not told: ${nameOr(one.toldReason, "the message could not be sent.")} Call them.`, tone: "amber" });
    }
  }
  return lines;
}

// The upload.

export const MOST_FILM_BYTES = 1_073_741_824;
export const TITLE_MOST = 120;
export const DESCRIPTION_MOST = 1000;

export function isFilm(file: Pick<File, "name" | "type">): boolean {
  const type = file.type.toLowerCase();
  return type === "video/mp4" || type === "video/quicktime" || /\.(mp4|mov)$/i.test(file.name);
}

/** What is wrong with the chosen file; null when it may go up. */
export function fileProblem(file: Pick<File, "name" | "type" | "size">): string | null {
  if (!isFilm(file)) return "This is not a film this app takes. Use MP4 or MOV, which play on every driver’s phone.";
  if (file.size === 0) return "This file is empty.";
  if (file.size > MOST_FILM_BYTES) {
    return `This file is ${filmSize(file.size)} and a film can be at most 1 GB. Export it smaller first: 5 minutes at 720p is about 150 MB.`;
  }
  return null;
}

export function uploadCheck(file: File | null, title: string): string | null {
  if (!file) return "Choose a film.";
  if (title.trim() === "") return "Give it a title, so the drivers know what it is.";
  return null;
}

/** The share sent, in whole per cent, at most 99 until the server answers. */
export function uploadPercent(loaded: number, total: number): number {
  if (!(total > 0)) return 0;
  return Math.min(99, Math.max(0, Math.floor((loaded / total) * 100)));
}

export function progressText(loaded: number | null, total: number | null, allSent: boolean): string {
  if (allSent) return "Uploaded. The server is saving it. This can take a minute.";
  if (loaded === null || !total) return "Starting…";
  return `Uploading ${uploadPercent(loaded, total)}%: ${filmSize(loaded)} of ${filmSize(total)}`;
}

export type UploadOutcome =
  | { kind: "ok"; body: unknown }
  | { kind: "refused"; status: number; body: unknown }
  | { kind: "dropped" }
  | { kind: "aborted" }
  | { kind: "failed" };

/** What the page says after an upload; null for one the user cancelled. */
export function uploadResult(outcome: UploadOutcome): { text: string; film: Film | null } | null {
  switch (outcome.kind) {
    case "aborted":
      return null;
    case "ok": {
      const film = readFilm(outcome.body);
      return film
        ? { text: `“${film.title}” is on the list. Press Send on it to choose who gets it, and when.`, film }
        : { text: "The film went up, but the answer could not be read. Reload the list before uploading it again.", film: null };
    }
    case "refused": {
      const message = asRecord(outcome.body)?.message;
      if (typeof message === "string" && message.trim() !== "") return { text: message, film: null };
      if (Array.isArray(message) && message.length > 0) return { text: message.join("; "), film: null };
      if (outcome.status === 413) return { text: "The server would not take a file this size. A film can be at most 1 GB. Nothing was saved.", film: null };
      return { text: `The upload failed (${outcome.status}). Nothing was saved. Try again.`, film: null };
    }
    case "dropped":
      return { text: "The connection dropped before the film finished going up. Nothing was saved. Try again.", film: null };
    default:
      return { text: "The upload failed. Try again.", film: null };
  }
}

// A driver's own tutorials.

export interface MyTutorial {
  requestId: string;
  title: string;
  description: string | null;
  note: string | null;
  durationSec: number | null;
  size: number | null;
  status: "sent" | "signed" | "declined";
  requestedAt: string | null;
  watched: boolean;
  watchedUpToSec: number;
  requiredSec: number | null;
  watchedAt: string | null;
  signedAt: string | null;
  documentId: string | null;
  streamPath: string | null;
  streamExpiresAt: string | null;
}

export function readMyTutorials(answer: unknown): MyTutorial[] {
  return listItems(answer).flatMap((entry) => {
    const row = asRecord(entry);
    const requestId = idOf(row?.requestId);
    if (!row || !requestId) return [];
    const status = row.status === "signed" || row.status === "declined" ? row.status : "sent";
    return [
      {
        requestId,
        title: trimmedOf(row.title) ?? "Tutorial",
        description: trimmedOf(row.description),
        note: trimmedOf(row.note),
        durationSec: amount(row.durationSec),
        size: amount(row.size),
        status,
        requestedAt: trimmedOf(row.requestedAt),
        watched: row.watched === true,
        watchedUpToSec: amount(row.watchedUpToSec) ?? 0,
        requiredSec: amount(row.requiredSec),
        watchedAt: trimmedOf(row.watchedAt),
        signedAt: trimmedOf(row.signedAt),
        documentId: idOf(row.documentId),
        streamPath: trimmedOf(row.streamPath),
        streamExpiresAt: trimmedOf(row.streamExpiresAt),
      },
    ];
  });
}

export function myStatusText(item: MyTutorial): string {
  if (item.status === "signed") return item.signedAt ? `Signed on ${formatFleetDateTime(item.signedAt)}` : "Signed";
  if (item.status === "declined") return "On paper, with the office";
  return item.watched ? "Watched, not signed" : "To watch";
}

/** The link to sign for one still waiting; null for one signed or declined. */
export function myLink(item: MyTutorial): { href: string; label: string } | null {
  if (item.status !== "sent") return null;
  return { href: `/sign?id=${encodeURIComponent(item.requestId)}`, label: item.watched ? "Sign for it →" : "Watch it and sign →" };
}
