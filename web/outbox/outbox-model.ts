// What the outbox's pages and every page that mails through it share: the
// address rule, the size texts and the link limit, the sent message with its
// status and what the mail system reported, and the contacts that have an address.

import { listItems, queryString } from "@/core/api-client";
import { asRecord, idOf, numberOf, recordsOf, textOf, trimmedOf } from "@/shell/answer-records";
import { sizeText as viewerSizeText } from "@/shell/document-viewer-item";
import { NONE } from "@/shell/formats";
import type { Status, Tone } from "@/shell/statuses";

/** Above this many bytes in all, documents travel as links whatever was chosen. */
export const LINK_LIMIT_BYTES = 15_728_640;
/** The most documents one message carries. */
export const MOST_DOCUMENTS = 20;

/** What the outbox's pages and the contact page say when a read fails without a sentence. */
export const READ_FAILED = "Could not read it";

// Addresses.

/** The part in angle brackets when there is one; trimmed and in lower case. */
export function normaliseAddress(text: unknown): string {
  if (typeof text !== "string") return "";
  const bracketed = /<([^<>]*)>/.exec(text);
  return (bracketed ? bracketed[1] : text).trim().toLowerCase();
}

const ADDRESS = /^[^@\s]+@[^@\s.]+\.[^@\s]+$/;

export function isValidAddress(text: unknown): boolean {
  return typeof text === "string" && ADDRESS.test(text);
}

export const notAnAddress = (address: string): string => `“${address}” is not an email address.`;

/** The list with `address` added at its end, unless it is empty or already there. */
export function withAddress(list: readonly string[], address: string): string[] {
  return address === "" || list.includes(address) ? [...list] : [...list, address];
}

// Sizes.

/** The viewer's size text (512 B, 1.5 KB, 12 KB, 3.4 MB); "—" for no size. */
export function sizeText(bytes: unknown): string {
  const value = numberOf(bytes);
  return value === null || value < 0 ? NONE : viewerSizeText(Math.round(value));
}

export type TravelMode = "attachment" | "link";

/** Documents above the limit go as links unless links were chosen anyway. */
export function travelsAsLinks(totalBytes: number, mode: string): boolean {
  return mode !== "link" && totalBytes > LINK_LIMIT_BYTES;
}

export interface SizeNote {
  text: string;
  /** Amber and bold: the size overrides the chosen way of sending. */
  warn: boolean;
}

export const tooMuchText = (size: string): string =>
  `These come to ${size}, which is too much to put inside an email — most mail systems refuse it. They will be sent as links instead, which the recipient clicks to open them.`;

/** The line under the choice of how documents travel; none for nothing chosen. */
export function sizeNote(totalBytes: number, mode: string): SizeNote | null {
  if (!(totalBytes > 0)) return null;
  if (totalBytes > LINK_LIMIT_BYTES) return { text: tooMuchText(sizeText(totalBytes)), warn: travelsAsLinks(totalBytes, mode) };
  return { text: `${sizeText(totalBytes)} in all.`, warn: false };
}

// The sent message.

export interface SentFile {
  id: string | null;
  fileName: string;
  bytes: number | null;
  shared: boolean;
  opened: number;
  lastOpenedAt: string | null;
}

export interface MailEvent {
  type: string;
  at: string | null;
  recipients: string[];
  detail: string | null;
}

export interface SentPdf {
  fileName: string | null;
  pages: number | null;
  bytes: number | null;
}

export interface SentMessage {
  id: string;
  subject: string;
  body: string;
  to: string[];
  cc: string[];
  sentByName: string | null;
  sentAt: string | null;
  status: string | null;
  failureDetail: string | null;
  mode: string | null;
  fellBackToLinks: boolean;
  pdf: SentPdf | null;
  podId: string | null;
  files: SentFile[];
  events: MailEvent[];
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.flatMap((entry) => (typeof entry === "string" && entry.trim() !== "" ? [entry.trim()] : [])) : [];
}

function readFile(fields: Record<string, unknown>): SentFile {
  const opened = numberOf(fields.opened);
  return {
    id: idOf(fields.id),
    fileName: textOf(fields.fileName),
    bytes: numberOf(fields.bytes),
    shared: fields.shared === true,
    opened: opened !== null && opened > 0 ? Math.floor(opened) : 0,
    lastOpenedAt: trimmedOf(fields.lastOpenedAt),
  };
}

function readEvent(fields: Record<string, unknown>): MailEvent {
  return { type: textOf(fields.type), at: trimmedOf(fields.at), recipients: texts(fields.recipients), detail: trimmedOf(fields.detail) };
}

function readPdf(value: unknown): SentPdf | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return { fileName: trimmedOf(fields.fileName), pages: numberOf(fields.pages), bytes: numberOf(fields.bytes) };
}

/** A sent message, or null without an id. */
export function readSentMessage(value: unknown): SentMessage | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  return {
    id,
    subject: textOf(fields.subject),
    body: textOf(fields.body),
    to: texts(fields.to),
    cc: texts(fields.cc),
    sentByName: trimmedOf(fields.sentByName),
    sentAt: trimmedOf(fields.sentAt),
    status: trimmedOf(fields.status),
    failureDetail: trimmedOf(fields.failureDetail),
    mode: trimmedOf(fields.mode),
    fellBackToLinks: fields.fellBackToLinks === true,
    pdf: readPdf(fields.pdf),
    podId: idOf(fields.podId),
    files: recordsOf(fields.files).map(readFile),
    events: recordsOf(fields.events).map(readEvent),
  };
}

/** The sent messages of a list that comes bare or under `items`, in the server's order. */
export function readSentMessages(answer: unknown): SentMessage[] {
  return listItems(answer).flatMap((entry) => readSentMessage(entry) ?? []);
}

const STATUSES: Record<string, Status> = {
  queued: { label: "Sending…", tone: "amber" },
  sent: { label: "Sent", tone: "green" },
  delivered: { label: "Delivered", tone: "green" },
  bounced: { label: "Came back — the address did not accept it", tone: "red" },
  complained: { label: "Marked as spam by the recipient", tone: "amber" },
};

/** A sent message's status in its colour. */
export function sentStatus(message: Pick<SentMessage, "status" | "failureDetail">): Status {
  const { status, failureDetail } = message;
  if (status === null) return { label: NONE, tone: "grey" };
  if (status === "failed") return { label: failureDetail ? `Not sent — ${failureDetail}` : "Not sent", tone: "red" };
  return Object.hasOwn(STATUSES, status) ? STATUSES[status] : { label: status, tone: "green" };
}

const EVENTS: Record<string, Status> = {
  Delivery: { label: "Their mail server accepted it", tone: "green" },
  Bounce: { label: "Refused by their mail server", tone: "red" },
  Complaint: { label: "Marked as spam by the recipient", tone: "amber" },
  Reject: { label: "Refused before it left", tone: "red" },
  Send: { label: "Handed to Amazon for sending", tone: "green" },
};

/** A mail system report's label in its colour. */
export function mailEventStatus(type: string): Status {
  if (type === "") return { label: NONE, tone: "grey" };
  return Object.hasOwn(EVENTS, type) ? EVENTS[type] : { label: type, tone: "green" as Tone };
}

/** "To a@x.com, b@y.com · CC c@z.com" */
export function addressLine(message: Pick<SentMessage, "to" | "cc">): string {
  const to = `To ${message.to.length ? message.to.join(", ") : NONE}`;
  return message.cc.length ? `${to} · CC ${message.cc.join(", ")}` : to;
}

/** How the documents went, after the sender and time in the list; "" for attachments as chosen. */
export function modeNote(message: Pick<SentMessage, "mode" | "fellBackToLinks" | "status">): string {
  if (message.fellBackToLinks && message.status === "failed") return " · tried again as links, and those could not be sent either";
  if (message.fellBackToLinks) return " · sent as links (the attachments could not be sent from this server)";
  if (message.mode === "pdf") return " · as one PDF";
  if (message.mode === "link") return " · sent as links";
  return "";
}

/** " (opened 2×)" for a shared file that was opened; "" otherwise. */
export function openedSuffix(file: Pick<SentFile, "shared" | "opened">): string {
  return file.shared && file.opened > 0 ? ` (opened ${file.opened}×)` : "";
}

/** The file names joined by ", ", each with how often it was opened. */
export function fileNamesLine(files: readonly SentFile[]): string {
  return files.map((file) => `${file.fileName || NONE}${openedSuffix(file)}`).join(", ");
}

// Contacts with an address.

export interface EmailContact {
  id: string | null;
  name: string;
  company: string;
  email: string;
}

/** The contacts whose `email` is not blank (trimmed), in the server's order. */
export function readEmailContacts(answer: unknown): EmailContact[] {
  return listItems(answer).flatMap((entry) => {
    const fields = asRecord(entry);
    const email = fields ? trimmedOf(fields.email) : null;
    if (!fields || !email) return [];
    return [{ id: idOf(fields.id), name: trimmedOf(fields.name) ?? "", company: trimmedOf(fields.company) ?? "", email }];
  });
}

/** "{name — company} ({email})", or the address alone for a contact with neither. */
export function contactChoiceLabel(contact: Pick<EmailContact, "name" | "company" | "email">): string {
  const who = [contact.name, contact.company].filter((part) => part.trim() !== "").join(" — ");
  return who ? `${who} (${contact.email})` : contact.email;
}

// Addresses of the outbox's pages; every value is URL-encoded.

export const OUTBOX_ROUTE = "/outbox";

/** The compose page, optionally for an address or an accident's documents. */
export function outboxHref(start: { to?: string | null; accidentId?: string | null } = {}): string {
  return `${OUTBOX_ROUTE}${queryString({ to: start.to ?? "", accidentId: start.accidentId ?? "" })}`;
}

export function sentMessageHref(id: string | null | undefined): string {
  return id ? `${OUTBOX_ROUTE}/detail${queryString({ id })}` : OUTBOX_ROUTE;
}

/** The sent messages to one address, or about one POD. */
export function sentMessagesPath(filter: { to?: string; podId?: string }): string {
  return `/outbox${queryString({ to: filter.to ?? "", podId: filter.podId ?? "" })}`;
}
