// Requests of the pages that work before anybody is signed in: straight to
// the server, never with a token, and never through a renewal.

import { apiUrl } from "@/core/api-client";

export type Json = Record<string, unknown>;

export function asRecord(value: unknown): Json | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Json) : null;
}

export function nonBlank(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "";
}

/** The service's own words for a refusal: a text, or a list joined with "; ". */
export function errorText(body: unknown, fallback: string): string {
  const message = asRecord(body)?.message;
  if (typeof message === "string" && message !== "") return message;
  if (Array.isArray(message)) {
    const texts = message.filter((item): item is string => typeof item === "string" && item !== "");
    if (texts.length > 0) return texts.join("; ");
  }
  return fallback;
}

export type PublicAnswer =
  | { kind: "answered"; status: number; body: unknown }
  | { kind: "refused"; status: number; body: unknown }
  | { kind: "unreachable"; message: string };

async function readBody(answer: Response): Promise<unknown> {
  try {
    return JSON.parse(await answer.text());
  } catch {
    return null;
  }
}

async function send(path: string, init: RequestInit): Promise<PublicAnswer> {
  let answer: Response;
  try {
    answer = await fetch(apiUrl(path), init);
  } catch (error) {
    return { kind: "unreachable", message: error instanceof Error ? error.message : "" };
  }
  const body = await readBody(answer);
  return { kind: answer.ok ? "answered" : "refused", status: answer.status, body };
}

export function postPublic(path: string, body: Json): Promise<PublicAnswer> {
  return sendOutside("POST", path, { body });
}

/**
 * A request of a page with a sign-in of its own (the referral portal, the operator
 * console): straight to the server with that sign-in's token when one is given, never
 * the fleet's, and never through the fleet's renewal.
 */
export function sendOutside(method: string, path: string, { body, token }: { body?: Json; token?: string | null } = {}): Promise<PublicAnswer> {
  const headers: Record<string, string> = {};
  if (body !== undefined) headers["Content-Type"] = "application/json";
  if (token) headers.Authorization = `Bearer ${token}`;
  return send(path, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
}

export interface PublicConfig {
  demoEnabled: boolean;
  signupEnabled: boolean;
  fleetPhoneNumber: string | null;
  fleetPhoneNumberFormatted: string | null;
}

/** GET /config/public; any failure reads as no configuration. */
export async function loadPublicConfig(): Promise<PublicConfig | null> {
  const answer = await send("/config/public", { method: "GET" });
  if (answer.kind !== "answered") return null;
  const body = asRecord(answer.body);
  if (!body) return null;
  return {
    demoEnabled: body.demoEnabled === true,
    signupEnabled: body.signupEnabled === true,
    fleetPhoneNumber: nonBlank(body.fleetPhoneNumber) ? body.fleetPhoneNumber.trim() : null,
    fleetPhoneNumberFormatted: nonBlank(body.fleetPhoneNumberFormatted) ? body.fleetPhoneNumberFormatted.trim() : null,
  };
}
