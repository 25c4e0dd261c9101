// Starting a fleet: the office time zones offered, the sign-up request as it is sent, the
// outcomes of asking for the link and the confirmation's answer.

import { asRecord, textOf } from "@/shell/answer-records";
import { PRODUCT_NAME } from "@/shell/brand";
import { messageOf } from "./portal-client";

export const TIME_ZONES: readonly { value: string; label: string }[] = [
  { value: "America/New_York", label: "Eastern — New York" },
  { value: "America/Chicago", label: "Central — Chicago" },
  { value: "America/Denver", label: "Mountain — Denver" },
  { value: "America/Phoenix", label: "Arizona — Phoenix (no daylight saving)" },
  { value: "America/Los_Angeles", label: "Pacific — Los Angeles" },
  { value: "America/Anchorage", label: "Alaska — Anchorage" },
  { value: "Pacific/Honolulu", label: "Hawaii — Honolulu" },
];

const FALLBACK_ZONE = "America/Phoenix";

/** The browser's own zone when it is one of those offered, else Phoenix. */
export function defaultTimeZone(browserZone: string | undefined): string {
  return TIME_ZONES.some((zone) => zone.value === browserZone) ? (browserZone as string) : FALLBACK_ZONE;
}

export const LIMITS = { companyName: 120, usdot: 12, adminName: 120, adminEmail: 254, phone: 20, referralCode: 40 } as const;

export interface SignupForm {
  companyName: string;
  usdot: string;
  timezone: string;
  adminName: string;
  adminEmail: string;
  adminPassword: string;
  repeatPassword: string;
  phone: string;
  referralCode: string;
}

export const PASSWORDS_DIFFER = "The two passwords are not the same. Please type them again.";
export const PASSWORD_TOO_SHORT = "Your password must be at least 8 characters long.";

/** The complaint about a new password and its repetition, or null; the two are compared first. */
export function passwordComplaint(password: string, repeated: string): string | null {
  if (password !== repeated) return PASSWORDS_DIFFER;
  if (password.length < 8) return PASSWORD_TOO_SHORT;
  return null;
}

/** The body of POST /signup: trimmed, the optional fields left out when blank. */
export function signupBody(form: SignupForm): Record<string, string> {
  const body: Record<string, string> = {
    companyName: form.companyName.trim(),
    timezone: form.timezone,
    adminName: form.adminName.trim(),
    adminEmail: form.adminEmail.trim(),
    adminPassword: form.adminPassword,
  };
  const optional = { usdot: form.usdot, phone: form.phone, referralCode: form.referralCode } as const;
  for (const [key, value] of Object.entries(optional)) {
    if (value.trim() !== "") body[key] = value.trim();
  }
  return body;
}

export type Outcome = "emailed" | "no_email_possible";

export const SIGNUP_OUTCOMES: Record<Outcome, { heading: string; text: string }> = {
  emailed: {
    heading: "Now check your email",
    text: "If that address can start a fleet here, an email is on its way with a link that finishes setting it up. Nothing has been created yet — opening the link is what creates it.",
  },
  no_email_possible: {
    heading: "No link can be sent",
    text: "That address cannot receive mail, so no link can be sent to it and nothing has been created. Sign up again with an address that can receive email.",
  },
};

export interface Sent {
  outcome: Outcome;
  /** The service's message when it gave a non-blank one, else null. */
  message: string | null;
}

/** What asking for a link answered: only `no_email_possible` says no mail went out. */
export function readSent(body: unknown): Sent {
  const fields = asRecord(body) ?? {};
  const message = textOf(fields.message);
  return { outcome: fields.outcome === "no_email_possible" ? "no_email_possible" : "emailed", message: message.trim() === "" ? null : message };
}

export type Confirmation =
  | { state: "done"; name: string; adminEmail: string | null }
  | { state: "dead" | "refused"; text: string };

export const DEAD_SIGNUP_LINK =
  "That sign-up link has expired or has already been used, so nothing was created. Start again from the sign-up page and a fresh link is sent.";
export const CONFIRM_UNREACHABLE =
  "The server could not be reached, so we cannot tell whether your fleet was created. Open the link from the email once more: if it says it has already been used, the fleet exists and you can sign in with the address and password you signed up with.";

/** The confirmation's outcome: a success naming the company is done; 400 is a dead link. */
export function readConfirmation(answer: { ok: boolean; status: number; body: unknown }): Confirmation {
  if (answer.status === 0) return { state: "refused", text: CONFIRM_UNREACHABLE };
  const fields = asRecord(answer.body) ?? {};
  if (answer.ok && typeof fields.name === "string") {
    const adminEmail = textOf(fields.adminEmail).trim();
    return { state: "done", name: fields.name, adminEmail: adminEmail === "" ? null : adminEmail };
  }
  return { state: answer.status === 400 ? "dead" : "refused", text: messageOf(answer.body) ?? DEAD_SIGNUP_LINK };
}

export const SIGNUP_LEAD = `${PRODUCT_NAME} — driver files, vehicle paperwork and the audit file, for one trucking company.`;
