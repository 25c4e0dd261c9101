// Referral codes: their shape, the one in the address, the one remembered from an earlier
// visit, and the service's check of a code. The sign-up page uses them too.

import { readStored, removeStored, writeStored } from "@/core/storage";
import { portalRequest } from "./portal-client";

export const REMEMBERED_CODE_KEY = "druvo_referral_code";
/** How long a code carried in by a link is remembered: 30 days. */
export const REMEMBER_MS = 2_592_000_000;

const CODE_SHAPE = /^[A-Z0-9]{3,20}$/;

/** The code as the service knows it (trimmed, upper case, 3 to 20 letters or digits), or null. */
export function normaliseReferralCode(value: unknown): string | null {
  if (typeof value !== "string") return null;
  const code = value.trim().toUpperCase();
  return CODE_SHAPE.test(code) ? code : null;
}

/** The code the address carries as `ref`, when it has the shape of one. */
export function referralCodeFromAddress(search: string): string | null {
  return normaliseReferralCode(new URLSearchParams(search).get("ref"));
}

export function rememberReferralCode(code: string, now = Date.now()): void {
  const normal = normaliseReferralCode(code);
  if (normal === null) return;
  writeStored("local", REMEMBERED_CODE_KEY, JSON.stringify({ code: normal, until: now + REMEMBER_MS }));
}

/** The remembered code that has not run out; one that has, or that does not read, is removed. */
export function rememberedReferralCode(now = Date.now()): string | null {
  const raw = readStored("local", REMEMBERED_CODE_KEY);
  if (raw === null) return null;
  let entry: unknown = null;
  try {
    entry = JSON.parse(raw);
  } catch {
    // unreadable: dropped below
  }
  const fields = typeof entry === "object" && entry !== null ? (entry as Record<string, unknown>) : {};
  const code = normaliseReferralCode(fields.code);
  if (code === null || typeof fields.until !== "number" || !(fields.until > now)) {
    removeStored("local", REMEMBERED_CODE_KEY);
    return null;
  }
  return code;
}

export type CodeCheck = { valid: true; name: string } | { valid: false };

/**
 * The service's word on a typed code: a code that does not have the shape of one is not
 * valid without asking; null when the check could not be made.
 */
export async function checkReferralCode(typed: string): Promise<CodeCheck | null> {
  const code = normaliseReferralCode(typed);
  if (code === null) return { valid: false };
  const answer = await portalRequest("GET", `/referrer/codes/${encodeURIComponent(code)}`);
  if (!answer.ok) return null;
  const body = answer.body as Record<string, unknown> | null;
  if (body?.valid === true) return { valid: true, name: typeof body.name === "string" ? body.name : "" };
  return { valid: false };
}

export const codeValidText = (name: string) =>
  `Referred by ${name}. They will see your company name, whether you subscribe, and the commission they earn from it.`;
export const CODE_UNKNOWN_TEXT = "We do not recognize that code, so it will be ignored. You can still sign up.";
