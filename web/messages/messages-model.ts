// Messages to drivers: the message record and who has read it, and the rules of
// the list and of one message's page.

import { listItems, queryString } from "@/core/api-client";
import { asRecord, idOf, numberOf, recordsOf, textOf, trimmedOf } from "@/shell/answer-records";
import { messageTextStatus } from "@/shell/statuses";

const MINUTE_MS = 60_000;
const HOUR_MS = 60 * MINUTE_MS;
const DAY_MS = 24 * HOUR_MS;
/** A text still "claimed" after this long never came back. */
export const CLAIM_LOST_MS = 120_000;
export const OVERDUE_URGENT_MS = 2 * HOUR_MS;
export const OVERDUE_MS = 12 * HOUR_MS;

export type Audience =
  | { kind: "people"; people: "all" | "some"; userIds: string[] }
  | { kind: "unit"; unitId: string | null; unitNumber: string | null; trailerNumber: string | null };

export interface Recipient {
  userId: string | null;
  name: string;
  phone: string | null;
  acknowledgedAt: string | null;
  /** The delivery status of the text, when one was sent or held back. */
  status: string | null;
  error: string | null;
}

export interface Reader {
  userId: string | null;
  name: string;
  acknowledgedAt: string | null;
}

export interface DriverMessage {
  id: string;
  body: string;
  urgent: boolean;
  createdAt: string | null;
  createdByName: string | null;
  expiresAt: string | null;
  retractedAt: string | null;
  retractedByName: string | null;
  smsBlockedReason: string | null;
  audience: Audience | null;
  acknowledgedCount: number | null;
  recipientCount: number | null;
  recipients: Recipient[];
  alsoRead: Reader[];
}

function texts(value: unknown): string[] {
  return Array.isArray(value) ? value.flatMap((entry) => idOf(entry) ?? []) : [];
}

export function readAudience(value: unknown): Audience | null {
  const fields = asRecord(value);
  if (!fields) return null;
  if (fields.kind === "people" && (fields.people === "all" || fields.people === "some")) {
    return { kind: "people", people: fields.people, userIds: texts(fields.userIds) };
  }
  if (fields.kind === "unit") {
    return { kind: "unit", unitId: idOf(fields.unitId), unitNumber: trimmedOf(fields.unitNumber), trailerNumber: trimmedOf(fields.trailerNumber) };
  }
  return null;
}

function readRecipient(fields: Record<string, unknown>): Recipient {
  const delivery = asRecord(fields.delivery);
  const status = delivery ? trimmedOf(delivery.status) : trimmedOf(fields.delivery);
  return {
    userId: idOf(fields.userId),
    name: trimmedOf(fields.name) ?? "",
    phone: trimmedOf(fields.phone),
    acknowledgedAt: trimmedOf(fields.acknowledgedAt),
    status,
    error: (delivery ? trimmedOf(delivery.error) : null) ?? trimmedOf(fields.deliveryError),
  };
}

const count = (value: unknown): number | null => {
  const number = numberOf(value);
  return number !== null && number >= 0 ? Math.floor(number) : null;
};

export function readMessage(value: unknown): DriverMessage | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  return {
    id,
    body: textOf(fields.body),
    urgent: fields.urgent === true,
    createdAt: trimmedOf(fields.createdAt),
    createdByName: trimmedOf(fields.createdByName),
    expiresAt: trimmedOf(fields.expiresAt),
    retractedAt: trimmedOf(fields.retractedAt),
    retractedByName: trimmedOf(fields.retractedByName),
    smsBlockedReason: trimmedOf(fields.smsBlockedReason),
    audience: readAudience(fields.audience),
    acknowledgedCount: count(fields.acknowledgedCount),
    recipientCount: count(fields.recipientCount),
    recipients: recordsOf(fields.recipients).map(readRecipient),
    alsoRead: recordsOf(fields.alsoRead).map((reader) => ({
      userId: idOf(reader.userId),
      name: trimmedOf(reader.name) ?? "",
      acknowledgedAt: trimmedOf(reader.acknowledgedAt),
    })),
  };
}

export function readMessages(answer: unknown): DriverMessage[] {
  return listItems(answer).flatMap((entry) => readMessage(entry) ?? []);
}

// Shared rules.

export function audienceLabel(audience: Audience | null): string {
  if (!audience) return "Everyone it was addressed to";
  if (audience.kind === "people") return audience.people === "all" ? "Everyone" : `${audience.userIds.length} chosen`;
  if (audience.trailerNumber) return `Whoever is pulling trailer ${audience.trailerNumber}`;
  if (audience.unitNumber) return `Whoever is driving truck ${audience.unitNumber}`;
  return "Whoever is holding the vehicle";
}

const timeOf = (text: string | null): number | null => {
  if (!text) return null;
  const ms = Date.parse(text);
  return Number.isFinite(ms) ? ms : null;
};

export function isLive(message: Pick<DriverMessage, "retractedAt" | "expiresAt">, now: number): boolean {
  if (message.retractedAt) return false;
  const expires = timeOf(message.expiresAt);
  return expires === null || expires > now;
}

/** Why a message is off the screens; null while it is live. */
export function finishedText(message: Pick<DriverMessage, "retractedAt" | "retractedByName" | "expiresAt">, now: number): string | null {
  if (message.retractedAt) {
    const by = message.retractedByName ? ` by ${message.retractedByName}` : "";
    return `Retracted${by} — it is off every screen. The record of it stays here.`;
  }
  return isLive(message, now) ? null : "Expired — it is off every screen. The record of it stays here.";
}

export interface AcknowledgedLine {
  text: string;
  /** Every addressed person has read it. */
  everyone: boolean;
}

export function acknowledgedLine(message: Pick<DriverMessage, "acknowledgedCount" | "recipientCount" | "recipients" | "audience">): AcknowledgedLine {
  const read = message.acknowledgedCount ?? message.recipients.filter((one) => one.acknowledgedAt).length;
  const total = message.recipientCount ?? message.recipients.length;
  const everyone = total > 0 && read >= total;
  if (message.audience?.kind === "people") return { text: `${read} of ${total} acknowledged`, everyone };
  if (read === 0) return { text: "Nobody has acknowledged this yet.", everyone };
  return { text: read === 1 ? "1 person has acknowledged." : `${read} people have acknowledged.`, everyone };
}

/** "under an hour", "5 hours", "1 day", whole units taken down. */
export function ageText(ms: number | null): string {
  if (ms === null || !Number.isFinite(ms) || ms < HOUR_MS) return "under an hour";
  if (ms < DAY_MS) {
    const hours = Math.floor(ms / HOUR_MS);
    return `${hours} ${hours === 1 ? "hour" : "hours"}`;
  }
  const days = Math.floor(ms / DAY_MS);
  return `${days} ${days === 1 ? "day" : "days"}`;
}

export type RecipientTone = "unreachable" | "quiet" | "waiting" | "read";

export interface RecipientState {
  tone: RecipientTone;
  label: string;
  detail: string;
}

export function recipientState(recipient: Recipient, message: Pick<DriverMessage, "createdAt" | "urgent">, now: number): RecipientState {
  const name = recipient.name || "—";
  const acknowledged = timeOf(recipient.acknowledgedAt);
  if (recipient.acknowledgedAt) {
    return { tone: "read", label: "Read", detail: `${name} pressed the button ${ageText(acknowledged === null ? null : now - acknowledged)} ago.` };
  }
  const created = timeOf(message.createdAt);
  const age = created === null ? 0 : now - created;
  const status = recipient.status;
  if (status === "no_phone") {
    return {
      tone: "unreachable",
      label: "App only — no number",
      detail: `There is no telephone number on ${name}'s account, so no text was ever sent. This has only ever appeared in the app. If it matters today, call him some other way — and put a number on his account under Users.`,
    };
  }
  if (status === "failed") {
    const detail = recipient.error
      ? `The text to ${name} was refused — ${recipient.error}. Assume he has not seen this.`
      : `The text to ${name} was refused. Assume he has not seen this.`;
    return { tone: "unreachable", label: "Text failed", detail };
  }
  if (status === "claimed" && age > CLAIM_LOST_MS) {
    return { tone: "unreachable", label: "Send never came back", detail: `The text to ${name} was started and never confirmed. Treat it as not sent.` };
  }
  const ago = ageText(age);
  if (age > (message.urgent ? OVERDUE_URGENT_MS : OVERDUE_MS)) {
    const detail =
      status === "sent"
        ? `${name} was texted ${ago} ago and has not answered. Call him.`
        : `${name} has had this in the app ${ago} ago and has not answered. Call him.`;
    return { tone: "quiet", label: `No answer for ${ago}`, detail };
  }
  const detail = status === "sent" ? `${name} was texted ${ago} ago. He may well be driving.` : `${name} has this in the app ${ago} ago. He may well be driving.`;
  return { tone: "waiting", label: "Not yet", detail };
}

const TONE_ORDER: Record<RecipientTone, number> = { unreachable: 0, quiet: 1, waiting: 2, read: 3 };

/** Unreachable, quiet, waiting, read; the latest readers first, the rest as they came. */
export function orderedRecipients(message: DriverMessage, now: number): { recipient: Recipient; state: RecipientState }[] {
  return message.recipients
    .map((recipient) => ({ recipient, state: recipientState(recipient, message, now) }))
    .sort((a, b) => {
      const byTone = TONE_ORDER[a.state.tone] - TONE_ORDER[b.state.tone];
      if (byTone !== 0 || a.state.tone !== "read") return byTone;
      return (timeOf(b.recipient.acknowledgedAt) ?? 0) - (timeOf(a.recipient.acknowledgedAt) ?? 0);
    });
}

const COUNTED = ["sent", "no_phone", "failed", "claimed"] as const;

/** For an urgent message, "{count} · {status label}" of each delivery status that has any. */
export function urgentCounts(message: Pick<DriverMessage, "urgent" | "recipients">): { status: string; text: string; tone: string }[] {
  if (!message.urgent) return [];
  return COUNTED.flatMap((status) => {
    const n = message.recipients.filter((one) => one.status === status).length;
    const { label, tone } = messageTextStatus(status);
    return n > 0 ? [{ status, text: `${n} · ${label}`, tone }] : [];
  });
}

/** The text offered to the calls page for a driver who has not answered. */
export const chaseText = (body: string): string => `This is the office. ${body} Please open the Vantrelle app and confirm you have read it.`;

export const NO_NUMBER_SHOWN = "Number not shown to your role. Ask a manager, or dial it from Calls & SMS.";

// The result of a send, from the detail page's address.

function whole(text: string | null): number {
  return text !== null && /^\d+$/.test(text.trim()) ? Number(text.trim()) : 0;
}

export interface SendBanner {
  text: string;
  tone: "grey" | "green" | "amber";
}

export function sendBanner(params: { sent: string | null; planned: string | null; again: string | null }): SendBanner | null {
  if (params.sent === null && params.planned === null && params.again === null) return null;
  const sent = whole(params.sent);
  const planned = whole(params.planned);
  const texts = (n: number) => (n === 1 ? "text message" : "text messages");
  if (params.again !== null) {
    const owed = sent > 0 ? ` The ${sent} ${texts(sent)} it still owed went out just now.` : "";
    return { text: `That had already been sent a moment ago — pressing Send again did not send it twice.${owed}`, tone: "grey" };
  }
  if (planned === 0) return { text: "Sent. No text messages — it is in the app.", tone: "green" };
  if (sent < planned) {
    return {
      text: `Sent — but only ${sent} of ${planned} ${texts(planned)} went out. Why is said under the message; everybody else has this in the app only.`,
      tone: "amber",
    };
  }
  return { text: `Sent. ${sent} ${texts(sent)} went out.`, tone: "green" };
}

export const MESSAGES_ROUTE = "/messages";

export function messageHref(id: string, result?: { sent: number; planned: number; again: boolean }): string {
  if (!result) return `${MESSAGES_ROUTE}/detail${queryString({ id })}`;
  return `${MESSAGES_ROUTE}/detail${queryString({ id, sent: result.sent, planned: result.planned, again: result.again ? 1 : "" })}`;
}
