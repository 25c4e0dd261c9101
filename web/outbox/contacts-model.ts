// The phone book and the fleet line: contacts with their form, and the calls and
// text messages with their statuses, transcripts and the checks before one goes.

import { queryString } from "@/core/api-client";
import { idOf, numberOf, recordsOf, recordsWithIds, textOf, trimmedOf } from "@/shell/answer-records";
import { NONE } from "@/shell/formats";
import { contactKindLabel, isE164 } from "@/shell/labels";
import type { Tone } from "@/shell/statuses";

export const CONTACT_KINDS = ["driver", "customer", "vendor", "other"] as const;
export type ContactKind = (typeof CONTACT_KINDS)[number];

export interface Contact {
  id: string;
  name: string;
  phone: string | null;
  kind: string | null;
  company: string | null;
  email: string | null;
  unitNumber: string | null;
  notes: string | null;
  active: boolean;
}

/** The contacts of a list that comes bare or under `items`; an entry without an id is dropped. */
export function readContacts(answer: unknown): Contact[] {
  return recordsWithIds(answer, (fields, id) => ({
    id,
    name: trimmedOf(fields.name) ?? "",
    phone: trimmedOf(fields.phone),
    kind: trimmedOf(fields.kind),
    company: trimmedOf(fields.company),
    email: trimmedOf(fields.email),
    unitNumber: trimmedOf(fields.unitNumber),
    notes: trimmedOf(fields.notes),
    // Only an explicit false is inactive.
    active: fields.active !== false,
  }));
}

export interface ContactFilters {
  search: string;
  kind: string;
  /** "", "true" or "false". */
  active: string;
}

export function contactsPath(filters: ContactFilters): string {
  return `/contacts${queryString({ kind: filters.kind, search: filters.search.trim(), active: filters.active })}`;
}

/** How long a typed search waits before it is asked; a change of the lists goes at once. */
export const SEARCH_WAIT_MS = 300;

/** The chip class of a kind: the brand accent, blue, violet or grey. */
export type KindTone = "accent" | "blue" | "violet" | "grey";

export function kindTone(kind: unknown): KindTone {
  if (kind === "driver") return "accent";
  if (kind === "customer") return "blue";
  if (kind === "vendor") return "violet";
  return "grey";
}

export { contactKindLabel };

export function contactById(contacts: readonly Contact[], id: string | null): Contact | null {
  return id ? (contacts.find((contact) => contact.id === id) ?? null) : null;
}

/** "{company} · {kind} · unit {number}" of what is known. */
export function contactLine(contact: Contact): string {
  const kind = contact.kind ? contactKindLabel(contact.kind) : null;
  return [contact.company, kind, contact.unitNumber ? `unit ${contact.unitNumber}` : null].filter(Boolean).join(" · ");
}

// The form.

export interface ContactForm {
  name: string;
  phone: string;
  kind: string;
  company: string;
  email: string;
  unitNumber: string;
  notes: string;
  active: boolean;
}

export const EMPTY_CONTACT: ContactForm = { name: "", phone: "", kind: "driver", company: "", email: "", unitNumber: "", notes: "", active: true };

export function formOf(contact: Contact): ContactForm {
  return {
    name: contact.name,
    phone: contact.phone ?? "",
    kind: contact.kind ?? "driver",
    company: contact.company ?? "",
    email: contact.email ?? "",
    unitNumber: contact.unitNumber ?? "",
    notes: contact.notes ?? "",
    active: contact.active,
  };
}

export const NOT_E164 = "Phone must be in E.164 format, e.g. +16025551234 (a + followed by country code and number).";

export function contactFormRefusal(form: ContactForm): string | null {
  return isE164(form.phone) ? null : NOT_E164;
}

/** The request's body: trimmed values, blank optional ones left out, `active` only when editing. */
export function contactBody(form: ContactForm, editing: boolean): Record<string, unknown> {
  const body: Record<string, unknown> = { name: form.name.trim(), phone: form.phone.trim(), kind: form.kind };
  for (const key of ["company", "email", "unitNumber", "notes"] as const) {
    const value = form[key].trim();
    if (value) body[key] = value;
  }
  if (editing) body.active = form.active;
  return body;
}

export const deleteQuestion = (contact: Pick<Contact, "name" | "phone">): string =>
  `Delete contact "${contact.name}" (${contact.phone ?? NONE})? This cannot be undone.`;

// Calls and text messages.

const STATUS_TONES: Readonly<Record<string, Tone>> = {
  completed: "green",
  delivered: "green",
  sent: "green",
  received: "green",
  answered: "green",
  failed: "red",
  busy: "red",
  "no-answer": "red",
  canceled: "red",
  undelivered: "red",
  queued: "amber",
  initiated: "amber",
  ringing: "amber",
  "in-progress": "amber",
  sending: "amber",
  accepted: "amber",
};

/** A call's or a text's status as it comes, in its colour; "—" for none. */
export function lineStatus(status: unknown): { label: string; tone: Tone } {
  const text = typeof status === "string" ? status.trim() : "";
  if (!text) return { label: NONE, tone: "grey" };
  const key = text.toLowerCase();
  return { label: text, tone: Object.hasOwn(STATUS_TONES, key) ? STATUS_TONES[key] : "grey" };
}

export interface TranscriptLine {
  /** The assistant speaks on the left, the caller on the right. */
  assistant: boolean;
  text: string;
}

export interface Call {
  id: string;
  inbound: boolean;
  contactName: string | null;
  fromNumber: string | null;
  toNumber: string | null;
  notes: string | null;
  status: string | null;
  durationSeconds: number | null;
  createdAt: string | null;
  hasRecording: boolean;
  /** Every item as it came; `spokenLines` leaves out the system's own notes. */
  transcript: TranscriptLine[];
}

export function readCalls(answer: unknown): Call[] {
  return recordsWithIds(answer, (fields, id) => {
    const transcript = recordsOf(fields.transcript).flatMap((line) =>
      typeof line.text === "string" ? [{ assistant: line.role === "assistant", text: line.text }] : [],
    );
    return {
      id,
      inbound: fields.direction === "inbound",
      contactName: trimmedOf(fields.contactName),
      fromNumber: trimmedOf(fields.fromNumber),
      toNumber: trimmedOf(fields.toNumber),
      notes: trimmedOf(fields.notes),
      status: trimmedOf(fields.status),
      durationSeconds: numberOf(fields.durationSeconds),
      createdAt: trimmedOf(fields.createdAt),
      hasRecording: trimmedOf(fields.recordingUrl) !== null,
      transcript,
    };
  });
}

export const directionLabel = (inbound: boolean): string => (inbound ? "↙ Inbound" : "↗ Outbound");

/** The other end's number: the caller's for an inbound call, the number called otherwise. */
export function otherNumber(line: { inbound: boolean; fromNumber: string | null; toNumber: string | null }): string | null {
  return line.inbound ? line.fromNumber : line.toNumber;
}

/** What the call said: the assistant's conversation, its notes, or "—". */
export function callMessage(call: Pick<Call, "transcript" | "notes">): string {
  if (call.transcript.length) return "🤖 AI conversation";
  return call.notes ?? NONE;
}

export function hasDetails(call: Pick<Call, "hasRecording" | "transcript">): boolean {
  return call.hasRecording || call.transcript.length > 0;
}

/** The transcript without the system's notes ("[call ended]"). */
export function spokenLines(call: Pick<Call, "transcript">): TranscriptLine[] {
  return call.transcript.filter((line) => !line.text.startsWith("["));
}

export const recordingPath = (id: string): string => `/calls/${encodeURIComponent(id)}/recording`;

export interface TextMessage {
  id: string;
  inbound: boolean;
  contactId: string | null;
  fromNumber: string | null;
  toNumber: string | null;
  body: string;
  status: string | null;
  deliveryNote: string | null;
  /** Carried by the fleet's own phone. */
  viaPhone: boolean;
  createdAt: string | null;
}

export function readTexts(answer: unknown): TextMessage[] {
  return recordsWithIds(answer, (fields, id) => ({
    id,
    inbound: fields.direction === "inbound",
    contactId: idOf(fields.contactId),
    fromNumber: trimmedOf(fields.fromNumber),
    toNumber: trimmedOf(fields.toNumber),
    body: textOf(fields.body),
    status: trimmedOf(fields.status),
    deliveryNote: trimmedOf(fields.deliveryNote),
    viaPhone: fields.provider === "corvessa",
    createdAt: trimmedOf(fields.createdAt),
  }));
}

// A new call or text.

/** The contact list's choice: none, a number typed by hand, or a contact's id. */
export const MANUAL = "manual";

export const NOTHING_CHOSEN = 'Select a contact or choose "Enter a number manually".';
export const MANUAL_NOT_E164 = "Phone number must be in E.164 format, e.g. +16025551234.";
export const CONTACT_WITHOUT_PHONE = "The selected contact has no phone number.";
export const NO_CALL_MESSAGE = "Enter the message to be spoken on the call.";
export const NO_SMS_TEXT = "Enter the SMS text.";

export type Recipient = { refusal: string } | { number: string; target: { contactId: string } | { to: string } };

/** Where a call or a text goes, or why it cannot go. */
export function recipientOf(choice: string, manualNumber: string, contacts: readonly Contact[]): Recipient {
  if (choice === "") return { refusal: NOTHING_CHOSEN };
  if (choice === MANUAL) {
    const number = manualNumber.trim();
    return isE164(number) ? { number, target: { to: number } } : { refusal: MANUAL_NOT_E164 };
  }
  const contact = contactById(contacts, choice);
  if (!contact?.phone) return { refusal: CONTACT_WITHOUT_PHONE };
  return { number: contact.phone, target: { contactId: contact.id } };
}

export const callQuestion = (number: string): string => `This will place a real phone call to ${number}. Continue?`;

export function contactChoiceText(contact: Contact): string {
  return `${contact.name} (${contactKindLabel(contact.kind)}) — ${contact.phone ?? NONE}`;
}

/** What the address hands the calls page: a number only when it is E.164, and a message. */
export function callsStart(to: string | null, message: string | null): { number: string | null; message: string } {
  return { number: to !== null && isE164(to) ? to.trim() : null, message: message ?? "" };
}

/** The calls page for a number and a message; both URL-encoded. */
export function callsHref(to: string, message: string): string {
  return `/calls${queryString({ to, message })}`;
}

export const contactHref = (id: string): string => `/contacts/detail${queryString({ id })}`;
