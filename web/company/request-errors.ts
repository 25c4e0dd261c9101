// How a refused or lost request of the company pages reads: the server's own
// sentence, else a sentence for the status or the lost connection, else the
// action's own text.

import { ApiError } from "@/core/api-client";
import { isGenericMessage, isNetworkFailure } from "@/signing/company-signing-model";

export interface ActionTexts {
  /** "The paper could not be saved": "{action} (error {status})." and "{action}. Try again.". */
  action: string;
  /** For 502, 503 and 504. */
  timeout?: string;
  network?: string;
  /** For 404, where the action says what a missing record means. */
  notFound?: string;
}

export const SLOW_SERVER = "The server did not answer in time. Try again in a minute.";
export const NO_CONNECTION = "Could not reach the server. Check the connection and try again.";

export function actionErrorText(error: unknown, texts: ActionTexts): string {
  if (error instanceof ApiError) {
    if (error.message && !isGenericMessage(error.message, error.status)) return error.message;
    if (error.status === 404 && texts.notFound) return texts.notFound;
    if (error.status >= 502 && error.status <= 504) return texts.timeout ?? SLOW_SERVER;
    return `${texts.action} (error ${error.status}).`;
  }
  if (isNetworkFailure(error)) return texts.network ?? NO_CONNECTION;
  if (error instanceof Error && error.message) return error.message;
  return `${texts.action}. Try again.`;
}

/** A refusal that happens before any request, with its own sentence. */
export class RequestRefused extends Error {}

/** A path segment: trimmed and URI-encoded; an empty id, "." or ".." is refused with `refusal`. */
export function idSegment(id: unknown, refusal: string): string {
  const text = typeof id === "string" ? id.trim() : typeof id === "number" && Number.isFinite(id) ? String(id) : "";
  if (text === "" || text === "." || text === "..") throw new RequestRefused(refusal);
  return encodeURIComponent(text);
}
