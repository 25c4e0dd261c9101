// The sign-ins of the referral portal and the operator console, each kept apart from the
// fleet's: a token, who it is, and when it runs out. Without a token, or once it has run
// out, the visitor is signed out.

import { readStored, removeStored, writeStored } from "@/core/storage";

export const REFERRER_SESSION_KEY = "druvo_referrer_session";
export const PLATFORM_SESSION_KEY = "druvo_platform_session";

export interface SignInRecord {
  token: string;
  email: string;
  name?: string;
  /** Milliseconds since the epoch. */
  expiresAt: number;
}

export function readSignIn(key: string, now = Date.now()): SignInRecord | null {
  const raw = readStored("local", key);
  if (raw === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return null;
  }
  if (typeof value !== "object" || value === null) return null;
  const { token, email, name, expiresAt } = value as Record<string, unknown>;
  if (typeof token !== "string" || token === "") return null;
  if (typeof expiresAt !== "number" || !(expiresAt > now)) return null;
  return {
    token,
    email: typeof email === "string" ? email : "",
    ...(typeof name === "string" ? { name } : {}),
    expiresAt,
  };
}

/** Keeps a sign-in answered with `expiresInSeconds`; a sign-in without a lifetime is kept for none. */
export function keepSignIn(key: string, fields: { token: string; email: string; name?: string }, expiresInSeconds: unknown, now = Date.now()): void {
  const seconds = typeof expiresInSeconds === "number" && Number.isFinite(expiresInSeconds) ? expiresInSeconds : 0;
  writeStored("local", key, JSON.stringify({ ...fields, expiresAt: now + seconds * 1000 }));
}

export function forgetSignIn(key: string): void {
  removeStored("local", key);
}
