// The composer of a message to drivers: whom it is for, its limits, the preview the
// server makes of it and what the page says about it before the Send button works.

import { asRecord, idOf, numberOf, recordsOf, recordsWithIds, trimmedOf } from "@/shell/answer-records";
import type { Audience } from "./messages-model";

export const MOST_CHARACTERS = 500;
export const PREVIEW_WAIT_MS = 400;
export const PREVIEW_AGAIN_MS = 45_000;
/** A preview older than this no longer lets the message go. */
export const PREVIEW_FRESH_MS = 120_000;
export const CROWDED = 3;
export const REFUSED = 6;
const DAY_MS = 86_400_000;

export const LIFETIMES = [
  { label: "Tomorrow", days: 1 },
  { label: "3 days", days: 3 },
  { label: "A week", days: 7 },
] as const;
export const DEFAULT_DAYS = 3;

export const keptDays = (days: number): number => Math.min(14, Math.max(1, Math.round(Number.isFinite(days) ? days : DEFAULT_DAYS)));

export function expiresAt(now: number, days: number): string {
  return new Date(now + keptDays(days) * DAY_MS).toISOString();
}

// The compose id: one for each visit of the composer.

export interface RandomSource {
  randomUUID?: () => string;
  getRandomValues?: (bytes: Uint8Array) => Uint8Array;
}

export function newComposeId(random: RandomSource | undefined, now: number = Date.now(), roll: () => number = Math.random): string {
  if (typeof random?.randomUUID === "function") return random.randomUUID();
  if (typeof random?.getRandomValues === "function") {
    const bytes = random.getRandomValues(new Uint8Array(16));
    return [...bytes].map((byte) => byte.toString(16).padStart(2, "0")).join("");
  }
  let tail = "";
  for (let n = 0; n < 10; n++) tail += Math.floor(roll() * 36).toString(36);
  return `c${now.toString(36)}${tail}`;
}

// Who it is for.

export type AudienceMode = "people" | "truck" | "trailer";

export interface AudienceForm {
  mode: AudienceMode;
  everyone: boolean;
  chosen: readonly string[];
  unitId: string;
  unitNumber: string;
  trailer: string;
}

export const START_AUDIENCE: AudienceForm = { mode: "people", everyone: true, chosen: [], unitId: "", unitNumber: "", trailer: "" };

export function normaliseTrailer(text: string): string {
  return text.toUpperCase().replace(/[^A-Z0-9]/g, "");
}

export const NO_TRAILER = "Type the trailer number.";
export const SHORT_TRAILER = "That is too short for a trailer number — check it and type it again.";

export function trailerComplaint(text: string): string | null {
  const number = normaliseTrailer(text);
  if (number === "") return NO_TRAILER;
  return number.length < 3 ? SHORT_TRAILER : null;
}

/** The audience the form names, or null while it is not complete. */
export function audienceOf(form: AudienceForm): Audience | null {
  if (form.mode === "people") {
    if (form.everyone) return { kind: "people", people: "all", userIds: [] };
    return form.chosen.length ? { kind: "people", people: "some", userIds: [...form.chosen] } : null;
  }
  if (form.mode === "truck") return form.unitId ? { kind: "unit", unitId: form.unitId, unitNumber: form.unitNumber || null, trailerNumber: null } : null;
  return trailerComplaint(form.trailer) ? null : { kind: "unit", unitId: null, unitNumber: null, trailerNumber: normaliseTrailer(form.trailer) };
}

/** The audience as the server takes it. */
export function audienceBody(audience: Audience): Record<string, unknown> {
  if (audience.kind === "people") return { kind: "people", people: audience.people, userIds: audience.userIds };
  if (audience.unitId) return { kind: "unit", unitId: audience.unitId, unitNumber: audience.unitNumber };
  return { kind: "unit", trailerNumber: audience.trailerNumber };
}

export function composeKey(audience: Audience | null, body: string, urgent: boolean): string {
  let part = "";
  if (audience?.kind === "people") part = `people:${audience.people}:${[...audience.userIds].sort().join(",")}`;
  else if (audience) part = `unit:${audience.unitId ?? ""}:${normaliseTrailer(audience.trailerNumber ?? "")}`;
  return JSON.stringify([part, body.trim(), urgent]);
}

// The message.

export const NO_BODY = "Type the message.";

export function bodyComplaint(body: string): string | null {
  const length = [...body.trim()].length;
  if (length === 0) return NO_BODY;
  return length > MOST_CHARACTERS ? `That is ${length} characters. The limit is 500 — shorten it, or call him.` : null;
}

export const trimmedLength = (body: string): number => [...body.trim()].length;

// The lists the composer chooses from.

export interface Truck {
  id: string;
  label: string;
  unitNumber: string;
}

/** Every unit that is not a trailer, as "{unitNumber} — {make}". */
export function readTrucks(answer: unknown): Truck[] {
  return recordsWithIds(answer, (fields, id) => {
    const unitNumber = trimmedOf(fields.unitNumber);
    if (!unitNumber || fields.type === "trailer") return null;
    const make = trimmedOf(fields.make);
    return { id, unitNumber, label: make ? `${unitNumber} — ${make}` : unitNumber };
  });
}

export interface Trailer {
  number: string;
  onUnitNumber: string | null;
}

/** The active trailers, those on a truck first, then by number; at most 12. */
export function readTrailers(answer: unknown): Trailer[] {
  const fields = asRecord(answer);
  const list = fields && Array.isArray(fields.trailers) ? fields.trailers : [];
  return recordsOf(list)
    .flatMap((trailer) => {
      const number = trimmedOf(trailer.number);
      return number ? [{ number, onUnitNumber: trimmedOf(trailer.onUnitNumber) }] : [];
    })
    .sort((a, b) => Number(b.onUnitNumber !== null) - Number(a.onUnitNumber !== null) || a.number.localeCompare(b.number, "en-US", { numeric: true }))
    .slice(0, 12);
}

// The preview.

export interface PreviewRecipient {
  userId: string | null;
  name: string;
  hasPhone: boolean;
  willText: boolean;
  reason: string | null;
  unacknowledged: number;
}

export interface Preview {
  recipients: PreviewRecipient[];
  smsCount: number;
  segmentsPerText: number;
  /** Null when the answer gave none: the recipients without a phone stand in. */
  noPhone: string[] | null;
  crowded: { userId: string | null; name: string; unacknowledged: number }[];
  trailerNote: string | null;
  smsText: string | null;
}

const whole = (value: unknown): number => {
  const number = numberOf(value);
  return number !== null && number > 0 ? Math.floor(number) : 0;
};

export function readPreview(answer: unknown): Preview {
  const fields = asRecord(answer) ?? {};
  return {
    recipients: recordsOf(fields.recipients).map((one) => ({
      userId: idOf(one.userId),
      name: trimmedOf(one.name) ?? "",
      hasPhone: one.hasPhone !== false,
      willText: one.willText === true,
      reason: trimmedOf(one.reason),
      unacknowledged: whole(one.unacknowledged),
    })),
    smsCount: whole(fields.smsCount),
    segmentsPerText: Math.max(1, whole(fields.segmentsPerText)),
    noPhone: Array.isArray(fields.noPhone) ? fields.noPhone.flatMap((name) => trimmedOf(name) ?? []) : null,
    crowded: recordsOf(fields.crowded).map((one) => ({ userId: idOf(one.userId), name: trimmedOf(one.name) ?? "", unacknowledged: whole(one.unacknowledged) })),
    trailerNote: trimmedOf(fields.trailerNote),
    smsText: typeof fields.smsText === "string" ? fields.smsText : null,
  };
}

export interface HeldPreview {
  key: string;
  at: number;
  preview: Preview;
}

/** The preview made for this very key, while it is fresh. */
export function currentPreview(held: HeldPreview | null, key: string, now: number): Preview | null {
  return held && held.key === key && now - held.at <= PREVIEW_FRESH_MS ? held.preview : null;
}

// What the page says about it.

export function reachText(preview: Preview): string {
  const n = preview.recipients.length;
  if (n === 0) return "This reaches nobody right now.";
  return n === 1 ? "This reaches 1 person." : `This reaches ${n} people.`;
}

export function textsOf(preview: Preview, urgent: boolean): { texts: number; segments: number; billed: number } {
  const texts = urgent ? preview.smsCount : 0;
  const segments = Math.max(1, preview.segmentsPerText);
  return { texts, segments, billed: texts * segments };
}

const textMessages = (n: number) => (n === 1 ? "text message" : "text messages");

export function spendText(preview: Preview, urgent: boolean): string {
  if (!urgent) return "No text messages. This appears in the app the next time each of them opens it.";
  const { texts, segments, billed } = textsOf(preview, urgent);
  if (texts === 0) return "No text messages — there is nobody with a phone number to send one to.";
  const head = `This sends ${texts} ${textMessages(texts)}`;
  return segments > 1 ? `${head}, each of them billed as ${segments} — ${billed} in all. A curly quote or an emoji is usually what does that.` : `${head} — one text each.`;
}

/** The trailer audience's note; null for anybody else. */
export function trailerNote(audience: Audience | null, preview: Preview): string | null {
  if (audience?.kind !== "unit" || !audience.trailerNumber) return null;
  if (preview.trailerNote) return preview.trailerNote;
  const number = audience.trailerNumber;
  return preview.recipients.length === 0
    ? `Nobody is pulling ${number} right now — no text will go out. Whoever hooks it will see this in the app.`
    : `This texts whoever is pulling ${number} right now. Whoever hooks it later sees it in the app, not by text.`;
}

/** "a", "a and b", "a, b and c". */
export function joinNames(names: readonly string[]): string {
  if (names.length <= 1) return names.join("");
  return `${names.slice(0, -1).join(", ")} and ${names[names.length - 1]}`;
}

export function noPhoneText(preview: Preview): string | null {
  const names = preview.noPhone ?? preview.recipients.filter((one) => !one.hasPhone).map((one) => one.name);
  if (names.length === 0) return null;
  return names.length === 1
    ? `${names[0]} has no phone number — he will only see this in the app.`
    : `${joinNames(names)} have no phone number — they will only see this in the app.`;
}

export interface PileUp {
  /** "{name} already has {n} unacknowledged messages from the office; …." */
  line: string;
  /** One of them has so many that the server refuses another. */
  refused: boolean;
}

export function pileUp(preview: Preview): PileUp | null {
  const people = [...preview.crowded];
  for (const one of preview.recipients) {
    if (!people.some((listed) => (listed.userId !== null && listed.userId === one.userId) || (listed.userId === null && listed.name === one.name))) {
      people.push({ userId: one.userId, name: one.name, unacknowledged: one.unacknowledged });
    }
  }
  const crowded = people.filter((one) => one.unacknowledged >= CROWDED).sort((a, b) => b.unacknowledged - a.unacknowledged);
  if (crowded.length === 0) return null;
  const line = `${crowded
    .map((one) => `${one.name} already has ${one.unacknowledged} unacknowledged ${one.unacknowledged === 1 ? "message" : "messages"} from the office`)
    .join("; ")}.`;
  return { line, refused: crowded.some((one) => one.unacknowledged >= REFUSED) };
}

export function pileUpText(pile: PileUp): string {
  return `${pile.line}${pile.refused ? " Retract one of those before sending another." : " Another one may not be read at all."}`;
}

export function whoExactly(preview: Preview, urgent: boolean): string[] {
  return preview.recipients.map((one) => {
    const how = one.willText && urgent ? " — texted" : !one.hasPhone ? " — in the app (no phone number)" : " — in the app";
    return `${one.name}${how}${one.reason ? ` · ${one.reason}` : ""}`;
  });
}

export interface SendButton {
  label: string;
  enabled: boolean;
  /** Said beside the button while it is off. */
  why: string | null;
}

export const NOBODY_TO_SEND = "There is nobody to send this to right now.";

export function sendButton(state: { sending: boolean; body: string; audience: Audience | null; urgent: boolean; preview: Preview | null }): SendButton {
  if (state.sending) return { label: "Sending…", enabled: false, why: null };
  const complaint = bodyComplaint(state.body);
  if (complaint) return { label: "Send", enabled: false, why: complaint };
  const preview = state.preview;
  if (!preview) return { label: "Checking who this reaches…", enabled: false, why: null };
  if (preview.recipients.length === 0) {
    return { label: "Send", enabled: false, why: trailerNote(state.audience, preview) ?? preview.trailerNote ?? NOBODY_TO_SEND };
  }
  const pile = pileUp(preview);
  if (pile?.refused) return { label: "Send", enabled: false, why: `${pile.line} Retract one of those first — the server refuses a seventh.` };
  if (!state.urgent) return { label: "Send — in the app only, no texts", enabled: true, why: null };
  const { texts, segments, billed } = textsOf(preview, state.urgent);
  if (texts === 0) return { label: "Send — in the app only, nobody can be texted", enabled: true, why: null };
  return { label: `Send — ${texts} ${textMessages(texts)}${segments > 1 ? `, billed as ${billed}` : ""}`, enabled: true, why: null };
}

export interface SendRequest {
  composeId: string;
  audience: Record<string, unknown>;
  body: string;
  urgent: boolean;
  expiresAt: string;
  expiresInDays: number;
  expect: { smsCount: number; userIds: string[] };
}

export function sendRequest(input: { composeId: string; audience: Audience; body: string; urgent: boolean; days: number; now: number; preview: Preview }): SendRequest {
  return {
    composeId: input.composeId,
    audience: audienceBody(input.audience),
    body: input.body.trim(),
    urgent: input.urgent,
    expiresAt: expiresAt(input.now, input.days),
    expiresInDays: keptDays(input.days),
    expect: { smsCount: textsOf(input.preview, input.urgent).texts, userIds: input.preview.recipients.flatMap((one) => one.userId ?? []) },
  };
}

export interface SendAnswer {
  id: string | null;
  sent: number;
  planned: number;
  again: boolean;
}

export function readSendAnswer(answer: unknown): SendAnswer {
  const fields = asRecord(answer) ?? {};
  const message = asRecord(fields.message);
  return { id: message ? idOf(message.id) : null, sent: whole(fields.smsSent), planned: whole(fields.smsPlanned), again: fields.duplicate === true };
}

export const NOT_SENT = "The message was not sent.";

export const sendFailedText = (message: string | null): string => `${message || NOT_SENT} Pressing Send again is safe — it will not send anything twice.`;

export const DRIVERS_NOT_LOADED = "Could not load the list of drivers. You can still send to everyone.";
export const previewFailedList = (message: string | null): string => (message ? `${message} You can still send to everyone.` : DRIVERS_NOT_LOADED);
export const PREVIEW_FAILED = "Could not work out who this reaches.";

export function driversLabel(n: number): string {
  return `(${n} ${n === 1 ? "driver" : "drivers"})`;
}

