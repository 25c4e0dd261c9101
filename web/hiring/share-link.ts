// What the share-link box says and where its buttons go: the wording of an application
// link, of an employment application for a driver already hired, and of the careers page;
// the addresses of the apps the office passes the link on with.

import { fleetTimezone } from "@/shell/fleet-time";
import { formatLocalDate, readInstant } from "@/shell/formats";
import { phoneShown } from "./phone-number";

const DAY_MS = 86_400_000;

export type Wording =
  | { kind: "invitation"; carrierName: string | null; position?: string | null; expiresAt?: string | null }
  | { kind: "employment"; carrierName: string | null; expiresAt?: string | null }
  | { kind: "careers"; carrierName: string | null };

export interface ShareMessage {
  subject: string;
  lead: string;
  tail: string | null;
}

function linkTail(expiresAt: string | null | undefined, now: number): string {
  const expiry = readInstant(expiresAt ?? null);
  if (!expiry || expiry.getTime() <= now) return "The link is only for you.";
  const days = Math.max(1, Math.ceil((expiry.getTime() - now) / DAY_MS));
  return `The link works for ${days} ${days === 1 ? "day" : "days"}, until ${formatLocalDate(expiry, fleetTimezone())}, and is only for you.`;
}

export function shareMessage(wording: Wording, now: number = Date.now()): ShareMessage {
  const carrier = wording.carrierName?.trim() || null;
  switch (wording.kind) {
    case "invitation": {
      const position = wording.position?.trim();
      const opening = carrier ? `${carrier} invites you` : "You are invited";
      return {
        subject: carrier ? `${carrier}: your application link` : "Your application link",
        lead: `${opening} to fill in your application to drive${position ? ` for ${position}` : ""}. You can do all of it on your phone.`,
        tail: linkTail(wording.expiresAt, now),
      };
    }
    case "employment":
      return {
        subject: carrier ? `${carrier}: your employment application` : "Your employment application",
        lead: `${carrier ? `${carrier} asks you` : "You are asked"} to fill in and sign your employment application for your driver file. You can do all of it on your phone.`,
        tail: linkTail(wording.expiresAt, now),
      };
    case "careers":
      return {
        subject: carrier ? `${carrier} is hiring drivers` : "Drivers wanted",
        lead: `${carrier ? `${carrier} is hiring drivers` : "We are hiring drivers"}. Leave your name and phone number, and we will send you the application to fill in on your phone.`,
        tail: null,
      };
  }
}

/** The lead, the address and the tail, each on its own line. */
export function messageText(message: ShareMessage, url: string, lineEnd = "\n"): string {
  return [message.lead, url, message.tail].filter((line): line is string => Boolean(line)).join(lineEnd);
}

/** What the system share sheet is handed. */
export function shareSheetData(message: ShareMessage, url: string): ShareData {
  return { title: message.subject, text: [message.lead, message.tail].filter(Boolean).join(" "), url };
}

/** The number WhatsApp and a phone's texts take: the digits with the country code, or null. */
export function shareNumber(phone: string | null | undefined): string | null {
  const text = (phone ?? "").trim();
  if (text === "") return null;
  const digits = text.replace(/\D/g, "");
  if (text.startsWith("+") && digits.length >= 8 && digits.length <= 15) return digits;
  if (digits.length === 10) return `1${digits}`;
  if (digits.length === 11 && digits.startsWith("1")) return digits;
  return null;
}

export function whatsAppAddress(phone: string | null | undefined, text: string): string {
  const number = shareNumber(phone);
  return `https://wa.me/${number ?? ""}?text=${encodeURIComponent(text)}`;
}

export function smsAddress(phone: string | null | undefined, text: string): string {
  const number = shareNumber(phone);
  return `sms:${number ? `+${number}` : ""}?body=${encodeURIComponent(text)}`;
}

/** A mail link; its body's lines end in CR LF, as mail has them. */
export function mailAddress(email: string | null | undefined, subject: string, body: string): string {
  const crlf = body.replace(/\r?\n/g, "\r\n");
  return `mailto:${encodeURIComponent((email ?? "").trim()).replace(/%40/g, "@")}?subject=${encodeURIComponent(subject)}&body=${encodeURIComponent(crlf)}`;
}

export const facebookAddress = (url: string) => `https://www.facebook.com/sharer/sharer.php?u=${encodeURIComponent(url)}`;

export const messengerAddress = (url: string) => `fb-messenger://share/?link=${encodeURIComponent(url)}`;

/** A phone or a tablet, where the Messenger app takes a shared link (an iPad says it is a Mac with touch). */
export function isHandheld(userAgent: string, maxTouchPoints: number): boolean {
  return /Android|iPhone|iPad|iPod|Mobile/i.test(userAgent) || (/Macintosh/.test(userAgent) && maxTouchPoints > 1);
}

const ANY_MESSAGE = "WhatsApp, Messenger or any message";

export function copiedText(into: "any" | "messenger", selectedOnly: boolean): string {
  const where = into === "messenger" ? "Messenger" : ANY_MESSAGE;
  return selectedOnly
    ? `The link is selected above. Copy it by hand — Ctrl+C, or press and hold on a phone — and paste it into ${where}.`
    : `Link copied. Paste it into ${where}.`;
}

export const SHARE_FAILED = "The share menu did not open. Copy the link and paste it into your message instead.";

/** The spoken names of the box's buttons, for the contact the link is for. */
export function buttonNames(phone: string | null | undefined, email: string | null | undefined, handheld: boolean) {
  const to = (value: string | null | undefined, shown: (text: string) => string = (text) => text) => (value && value.trim() ? ` to ${shown(value.trim())}` : "");
  return {
    copy: "Copy link",
    share: "Share the link with another app",
    whatsApp: `WhatsApp: send the link${to(phone, phoneShown)}`,
    messenger: handheld ? "Messenger: send the link" : "Messenger: copy the link to paste into it",
    sms: `SMS from my phone: send the link${to(phone, phoneShown)}`,
    email: `E-mail the link${to(email)}`,
    facebook: "Facebook: post the link",
  };
}
