// The operator console's requests: the server address and /api/v1, with the operator's own
// token while one is signed in (never the fleet's).

import { asRecord } from "@/shell/answer-records";
import { portalRequest, type PortalAnswer } from "./portal-client";
import { PLATFORM_SESSION_KEY, readSignIn } from "./sign-in-record";
import type { Json } from "@/account/public-api";

export const PLATFORM_UNREACHABLE = "This browser could not reach the platform.";

export function consoleSend(method: string, path: string, body?: Json): Promise<PortalAnswer> {
  return portalRequest(method, path, { token: readSignIn(PLATFORM_SESSION_KEY)?.token ?? null, body });
}

/** A refusal's sentence as the console raises it: the service's text, else "Request failed ({status})". */
export function consoleRefusal(answer: PortalAnswer): string {
  if (answer.status === 0) return PLATFORM_UNREACHABLE;
  const message = asRecord(answer.body)?.message;
  return typeof message === "string" && message.trim() !== "" ? message : `Request failed (${answer.status})`;
}

/** A read of the console: the answer read by `read`, or an Error with the refusal's sentence. */
export async function consoleRead<T>(path: string, read: (answer: unknown) => T): Promise<T> {
  const answer = await consoleSend("GET", path);
  if (!answer.ok) throw new Error(consoleRefusal(answer));
  return read(answer.body);
}
