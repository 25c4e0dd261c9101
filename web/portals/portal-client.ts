// The referral portal's requests: the server address and /api/v1, the portal's own token
// when one is given (never the fleet's), a JSON body.

import { hasApiBase } from "@/core/api-client";
import { asRecord, sendOutside, type Json } from "@/account/public-api";

export const PORTAL_UNREACHABLE = "Could not reach the server. Check your connection and try again.";

export interface PortalAnswer {
  ok: boolean;
  /** 0 when the server could not be reached. */
  status: number;
  /** The parsed answer, or null. */
  body: unknown;
  /** The refusal's sentence: the service's own, the network's, or "Request failed (…)."; "" on success. */
  message: string;
  /** The service's own sentence for a refusal, or null when it gave none. */
  said: string | null;
}

/** The service's words in an answer: `message` as a text, or its texts joined with "; ". */
export function messageOf(body: unknown): string | null {
  const message = asRecord(body)?.message;
  if (typeof message === "string") return message.trim() === "" ? null : message;
  if (Array.isArray(message)) {
    const texts = message.filter((item): item is string => typeof item === "string" && item.trim() !== "");
    return texts.length > 0 ? texts.join("; ") : null;
  }
  return null;
}

export async function portalRequest(method: string, path: string, { token, body }: { token?: string | null; body?: Json } = {}): Promise<PortalAnswer> {
  // Without a server address (a window of its own in the desktop program) there is no server to reach.
  const answer = hasApiBase() ? await sendOutside(method, path, { token, body }) : ({ kind: "unreachable" } as const);
  if (answer.kind === "unreachable") return { ok: false, status: 0, body: null, message: PORTAL_UNREACHABLE, said: null };
  if (answer.kind === "answered") return { ok: true, status: answer.status, body: answer.body, message: "", said: null };
  const said = messageOf(answer.body);
  return { ok: false, status: answer.status, body: answer.body, message: said ?? `Request failed (${answer.status}).`, said };
}

/** What a page shows for a failed request: the service's sentence, the network's, else the page's own. */
export function failureText(answer: PortalAnswer, fallback: string): string {
  if (answer.said !== null) return answer.said;
  return answer.status === 0 ? PORTAL_UNREACHABLE : fallback;
}
