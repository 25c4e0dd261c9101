// A document that was renewed but whose new copy is not filed yet: the lines
// that describe such a renewal, the form that records one, and the requests.

import { apiFetch } from "@/core/api-client";
import { formatDate, formatLocalDate } from "./formats";

export const RENEWED_ACTION = "It was renewed — the copy is not on file yet";
export const NOT_RENEWED_ACTION = "It has not been renewed after all";
export const UPLOAD_COPY = "Upload the copy";

export const NOTE_MISSING = "Say what tells you it was renewed — a few words a stranger could read back in a year.";
export const EXPIRY_BEFORE_RENEWAL = "The new expiration date comes before the day it was renewed.";

/** A recorded renewal as the server gives it. */
export interface RenewalRecord {
  id?: unknown;
  renewedOn?: unknown;
  newExpiryDate?: unknown;
  note?: unknown;
  recordedByName?: unknown;
  recordedAt?: unknown;
  standsUntil?: unknown;
}

function given(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "";
}

function time(value: string): number | null {
  const ms = new Date(value.trim()).getTime();
  return Number.isNaN(ms) ? null : ms;
}

/** "Renewed Mar 5, 2026, valid to Mar 5, 2030 — the copy is not on file yet" */
export function renewalLine(renewal: RenewalRecord): string {
  let line = given(renewal.renewedOn) ? `Renewed ${formatDate(renewal.renewedOn)}` : "Renewed";
  if (given(renewal.newExpiryDate)) line += `, valid to ${formatDate(renewal.newExpiryDate)}`;
  return `${line} — the copy is not on file yet`;
}

/** Who recorded it and when, or "" when neither is known. */
export function recorderLine(renewal: RenewalRecord): string {
  const name = given(renewal.recordedByName) ? renewal.recordedByName.trim() : null;
  const date = given(renewal.recordedAt) ? formatLocalDate(renewal.recordedAt) : null;
  if (name && date) return `Recorded by ${name} on ${date}`;
  if (name) return `Recorded by ${name}`;
  if (date) return `Recorded on ${date}`;
  return "";
}

export function standingLine(renewal: RenewalRecord): string {
  return given(renewal.standsUntil)
    ? `This stands until ${formatDate(renewal.standsUntil)}; after that the row reads expired again.`
    : "";
}

/** The line for a renewal that ran out before its copy was filed. */
export function runOutLine(renewal: RenewalRecord): string {
  let line = "A renewal was recorded";
  if (given(renewal.recordedByName)) line += ` by ${renewal.recordedByName.trim()}`;
  if (given(renewal.recordedAt)) line += ` on ${formatLocalDate(renewal.recordedAt)}`;
  const stated = given(renewal.newExpiryDate) ? time(renewal.newExpiryDate) : null;
  const stands = given(renewal.standsUntil) ? time(renewal.standsUntil) : null;
  if (stated !== null && stands !== null && stated < stands) {
    return `${line}, and the expiration it stated has now passed. The copy was never filed.`;
  }
  if (given(renewal.standsUntil)) {
    return `${line}. It stood until ${formatDate(renewal.standsUntil)} and has run out — the copy was never filed.`;
  }
  return `${line}, and it has run out — the copy was never filed.`;
}

/** Whose document it is: a driver's or a unit's. */
export interface RenewalTarget {
  scope: string;
  typeCode: string;
  driverUserId?: string;
  unitNumber?: string;
}

export interface RenewalForm {
  renewedOn: string;
  newExpiryDate: string;
  note: string;
}

export const EMPTY_RENEWAL_FORM: RenewalForm = { renewedOn: "", newExpiryDate: "", note: "" };

/** What is wrong with the form, checked before anything is sent; null when nothing is. */
export function renewalComplaint(form: RenewalForm): string | null {
  if (form.note.trim() === "") return NOTE_MISSING;
  if (given(form.renewedOn) && given(form.newExpiryDate)) {
    const renewed = time(form.renewedOn);
    const expires = time(form.newExpiryDate);
    if (renewed !== null && expires !== null && expires < renewed) return EXPIRY_BEFORE_RENEWAL;
  }
  return null;
}

export function renewalBody(target: RenewalTarget, form: RenewalForm): Record<string, string> {
  const body: Record<string, string> = { scope: target.scope, typeCode: target.typeCode, note: form.note.trim() };
  if (target.scope === "driver" && target.driverUserId !== undefined) body.driverUserId = target.driverUserId;
  if (target.scope === "unit" && target.unitNumber !== undefined) body.unitNumber = target.unitNumber;
  if (given(form.renewedOn)) body.renewedOn = form.renewedOn.trim();
  if (given(form.newExpiryDate)) body.newExpiryDate = form.newExpiryDate.trim();
  return body;
}

/** Refused before sending: the form's complaint. */
export class RenewalComplaint extends Error {
  constructor(message: string) {
    super(message);
    this.name = "RenewalComplaint";
  }
}

export async function recordRenewal(target: RenewalTarget, form: RenewalForm): Promise<unknown> {
  const complaint = renewalComplaint(form);
  if (complaint) throw new RenewalComplaint(complaint);
  return apiFetch("/documents/readiness/renewals", { method: "POST", body: JSON.stringify(renewalBody(target, form)) });
}

export async function clearRenewal(id: string): Promise<void> {
  await apiFetch(`/documents/readiness/renewals/${encodeURIComponent(id)}`, { method: "DELETE" });
}

/** The renewal fields an alert carries. */
export interface RenewalAlert {
  documentState?: unknown;
  documentRenewalId?: unknown;
  documentMissingCount?: unknown;
  documentScope?: unknown;
  documentTypeCode?: unknown;
  driverUserId?: unknown;
  unitNumber?: unknown;
}

function idOf(value: unknown): string | undefined {
  if (typeof value === "string" && value.trim() !== "") return value.trim();
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return undefined;
}

/** The document an alert is about, or null without scope and type code. */
export function alertRenewalTarget(alert: RenewalAlert): RenewalTarget | null {
  if (!given(alert.documentScope) || !given(alert.documentTypeCode)) return null;
  const target: RenewalTarget = { scope: alert.documentScope, typeCode: alert.documentTypeCode };
  const driver = idOf(alert.driverUserId);
  const unit = idOf(alert.unitNumber);
  if (driver !== undefined) target.driverUserId = driver;
  if (unit !== undefined) target.unitNumber = unit;
  return target;
}

/** What an alert offers: clearing its recorded renewal, recording one, or nothing. */
export function alertRenewalAction(alert: RenewalAlert): "clear" | "record" | null {
  if (alert.documentState === "awaiting_copy") return idOf(alert.documentRenewalId) !== undefined ? "clear" : null;
  if (typeof alert.documentMissingCount === "number") return null;
  const target = alertRenewalTarget(alert);
  if (!target) return null;
  if (target.scope === "driver" && target.driverUserId === undefined) return null;
  if (target.scope === "unit" && target.unitNumber === undefined) return null;
  return alert.documentState === "expired" || alert.documentState === "missing" ? "record" : null;
}
