// The fleet's phone for text messages: texts to drivers go out from the carrier's own
// Android phone running Corvessa, paired with the service by a QR code. The readers of
// the service's answers and the sentences of the section.

import { asRecord, idOf, textOf, trimmedOf } from "@/shell/answer-records";
import { formatLocalDate, formatRelative, readInstant } from "@/shell/formats";

export const TEXT_MESSAGES_PATH = "/settings/text-messages";
export const PAIRING_PATH = `${TEXT_MESSAGES_PATH}/pairing`;
export const TEST_PATH = `${TEXT_MESSAGES_PATH}/test`;
export const testPath = (id: string) => `${TEST_PATH}/${encodeURIComponent(id)}`;

export const PHONE_STATES = ["unavailable", "not_connected", "pairing", "connected"] as const;
export type PhoneState = (typeof PHONE_STATES)[number];

/** How often the page asks whether the phone has scanned the code, after each answer. */
export const PAIRING_POLL_MS = 3000;
/** How often the page asks about a test text still on its way, and how many times. */
export const TEST_POLL_MS = 4000;
export const TEST_ASKS = 15;
export const MOST_NUMBER_CHARACTERS = 30;

export interface Pairing {
  /** The text the code carries; the page only draws it. */
  qrData: string;
  expiresAt: string;
  startedByName: string | null;
}

export interface Phone {
  name: string | null;
  /** Null when Corvessa does not report the phone's state. */
  online: boolean | null;
  lastSeenAt: string | null;
}

export interface TextPhoneStatus {
  state: PhoneState;
  phone: Phone | null;
  connectedAt: string | null;
  connectedByName: string | null;
  pairing: Pairing | null;
  /** Also text the first notice of a form to sign or a tutorial. */
  textNewItems: boolean;
  /** Until a phone is connected, texts go out through Twilio. */
  twilioFallback: boolean;
  /** When Corvessa refused the carrier's key. */
  refusedAt: string | null;
  message: string;
}

const time = (value: unknown): string | null => {
  const text = trimmedOf(value);
  return text && readInstant(text) ? text : null;
};

function readPairing(value: unknown): Pairing | null {
  const pairing = asRecord(value);
  const qrData = typeof pairing?.qrData === "string" && pairing.qrData !== "" ? pairing.qrData : null;
  const expiresAt = time(pairing?.expiresAt);
  if (!pairing || !qrData || !expiresAt) return null;
  return { qrData, expiresAt, startedByName: trimmedOf(pairing.startedByName) };
}

function readPhone(value: unknown): Phone | null {
  const phone = asRecord(value);
  if (!phone) return null;
  return { name: trimmedOf(phone.name), online: typeof phone.online === "boolean" ? phone.online : null, lastSeenAt: time(phone.lastSeenAt) };
}

/** The answer of GET /settings/text-messages and of every action; null when its state is none of the four. */
export function readTextPhoneStatus(answer: unknown): TextPhoneStatus | null {
  const fields = asRecord(answer);
  const state = PHONE_STATES.find((one) => one === fields?.state);
  if (!fields || !state) return null;
  return {
    state,
    phone: readPhone(fields.phone),
    connectedAt: time(fields.connectedAt),
    connectedByName: trimmedOf(fields.connectedByName),
    pairing: state === "pairing" || state === "connected" ? readPairing(fields.pairing) : null,
    textNewItems: fields.textNewItems === true,
    twilioFallback: fields.twilioFallback === true,
    refusedAt: time(fields.refusedAt),
    message: textOf(fields.message).trim(),
  };
}

export interface TestText {
  id: string;
  toNumber: string | null;
  pending: boolean;
  deliveryNote: string | null;
}

/** The answer about a test text, as it comes or under `message`; null without an id. */
export function readTestText(answer: unknown): TestText | null {
  const outer = asRecord(answer);
  const fields = outer && idOf(outer.id) ? outer : asRecord(outer?.message);
  const id = idOf(fields?.id);
  if (!fields || !id) return null;
  return { id, toNumber: trimmedOf(fields.toNumber), pending: fields.pending === true, deliveryNote: trimmedOf(fields.deliveryNote) };
}

/** Whether a code is there to scan at `now`. */
export const codeLive = (pairing: Pairing | null, now: number): boolean => pairing !== null && Date.parse(pairing.expiresAt) > now;

/** The line under the heading, or null for none; `amber` when nothing reaches the drivers. */
export function stateLine(status: TextPhoneStatus): { text: string; amber: boolean } | null {
  if (status.state === "connected" && status.refusedAt) return null;
  if (status.message) return { text: status.message, amber: false };
  switch (status.state) {
    case "unavailable":
      return { text: "Texting through a phone is not set up on this server.", amber: false };
    case "not_connected":
      return status.twilioFallback
        ? { text: "Until a phone is connected, texts to drivers go out through Twilio, as they do now.", amber: false }
        : { text: "Until a phone is connected, no texts go out to drivers.", amber: true };
    case "pairing":
      return { text: SCAN_HERE, amber: false };
    default:
      return null;
  }
}

export const SCAN_HERE = "On the fleet’s Android phone, open Corvessa and scan this code.";

/** The connect button: its label, and the question asked first when a phone already sends. */
export function connectAction(status: TextPhoneStatus, codeShown: boolean): { label: string; question: string | null } {
  if (status.state === "pairing" || codeShown) return { label: "Get a new code", question: null };
  if (status.state === "connected" && status.refusedAt) return { label: "Connect the phone again", question: null };
  if (status.state === "connected") {
    return { label: "Connect a different phone", question: "Connect a different phone? The current phone keeps sending the fleet’s texts until the new one scans the code." };
  }
  return { label: "Connect a phone", question: null };
}

/** The title and instruction over a code shown while a phone is connected. */
export function pairingHeading(status: TextPhoneStatus): { title: string; instruction: string } | null {
  if (status.state !== "connected") return null;
  return status.refusedAt
    ? { title: "Connecting the phone again", instruction: SCAN_HERE }
    : { title: "Connecting a different phone", instruction: "On the new phone, open Corvessa and scan this code." };
}

const DAY_MS = 86_400_000;

/** "just now", "5 min ago", "1 hr ago", "3 days ago", else "on {date}". */
export function seenText(at: string, now: number, zone?: string): string {
  const ago = now - Date.parse(at);
  return ago >= 30 * DAY_MS ? `on ${formatLocalDate(at, zone)}` : formatRelative(at, { now, zone });
}

/** "{name} · online", "… · offline, last seen …", or that Corvessa does not say. */
export function phoneLine(phone: Phone | null, now: number, zone?: string): string {
  const name = phone?.name ?? "The fleet’s phone";
  if (phone?.online === true) return `${name} · online`;
  if (phone?.online === false) return phone.lastSeenAt ? `${name} · offline, last seen ${seenText(phone.lastSeenAt, now, zone)}` : `${name} · offline`;
  return `${name} · Corvessa does not report this phone’s state right now`;
}

export const OFFLINE_NOTE = "While the phone is offline, texts wait for it, for up to three days.";

/** "Connected on {date} by {name}", with the parts that are known; null with neither. */
export function connectedLine(status: TextPhoneStatus, zone?: string): string | null {
  const date = status.connectedAt ? formatLocalDate(status.connectedAt, zone) : null;
  if (date && status.connectedByName) return `Connected on ${date} by ${status.connectedByName}`;
  if (date) return `Connected on ${date}`;
  return status.connectedByName ? `Connected by ${status.connectedByName}` : null;
}

export function refusedText(refusedAt: string, codeShown: boolean, zone?: string): string {
  return `Corvessa refused this fleet’s key on ${formatLocalDate(refusedAt, zone)}, so texts to drivers are not going out through the phone. ${
    codeShown ? "Scan the code below with the phone to connect it again." : "The phone has to be connected again: press Connect the phone again and scan the new code with it."
  }`;
}

/** "This code works until 2:07 PM.", en-US with the spaces non-breaking. */
export function expiryText(expiresAt: string, zone?: string): string {
  const at = new Intl.DateTimeFormat("en-US", { hour: "numeric", minute: "2-digit", hour12: true, timeZone: zone }).format(new Date(expiresAt));
  return `This code works until ${at.replace(/[\s\u202f]/g, "\u00a0")}.`;
}

/** A read that shows the pairing ended with the phone connected, for the first time or anew. */
export function newlyConnected(before: TextPhoneStatus, after: TextPhoneStatus): boolean {
  if (!before.pairing || after.pairing || after.state !== "connected") return false;
  return before.state !== "connected" || before.connectedAt !== after.connectedAt;
}

export const switchSavedText = (on: boolean) =>
  on ? "Saved. Drivers are also texted the first notice about a form to sign or a tutorial." : "Saved. Forms and tutorials reach drivers in the app only.";

export const testHeading = (text: TestText) => (text.toNumber ? `Test text to ${text.toNumber}` : "Test text");

export const TEXT_TEXTS = {
  adminsOnly: "Only an administrator can connect the fleet’s phone for text messages.",
  readFailed: "Could not read the text-message settings.",
  noStatusTitle: "Where text messages stand could not be read",
  noStatusText: "Nothing was changed by that. Try again in a moment.",
  noCode: "A code could not be made.",
  notCanceled: "The code could not be canceled.",
  connected: "The phone is connected. Texts to drivers now go out from it.",
  pollUnreadable: "The server’s answer about the phone could not be read.",
  pollFailed: "Could not ask whether the phone has scanned the code.",
  waiting: "Waiting for the phone…",
  stopped: "Stopped checking whether the phone has scanned the code.",
  expired: "This code has expired. Get a new code to connect the phone.",
  undrawable: "The code to scan cannot be shown. Get a new code.",
  disconnectQuestion: "Disconnect the phone? Texts to drivers stop going through it. The texts it already sent stay in the Calls & SMS log.",
  disconnected: "The phone is disconnected. Texts to drivers no longer go through it, even if the Corvessa app on it still shows it linked.",
  notDisconnected: "The phone could not be disconnected.",
  switchLabel: "Also text drivers when a form to sign or a tutorial is sent to them",
  switchHint: "Only the first notice is texted; reminders stay in the app. Off, forms and tutorials reach drivers in the app only.",
  switchFailed: "The switch could not be saved.",
  testHint: "For example +1 602 555 0100. The test goes out through the fleet’s phone, like every text to a driver.",
  testUnreadable: "The server took the test text, but its answer could not be read here. Look for it in the Calls & SMS log.",
  testFailed: "The test text could not be sent.",
  noNote: "The server did not say where this text stands yet.",
  checkingAgain: "Checking again in a few seconds…",
  notConfirmed:
    "The fleet’s phone has not confirmed this text yet. If it is off or offline, Corvessa keeps the text for up to three days and the phone sends it when it is back online. The Calls & SMS log shows what became of it.",
  askFailed: "Could not ask about the test text again.",
} as const;

export const CONNECT_STEPS = ["On the fleet’s Android phone, install Corvessa from Google Play.", "Press Connect a phone.", "In Corvessa, scan the code."] as const;
