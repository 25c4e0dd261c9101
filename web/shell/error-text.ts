// What a page shows for a failure: the error's own sentence, or the page's.

import { ApiError } from "@/core/api-client";

/** The message of any error that has one, else `fallback`. */
export function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

/** The server's sentence (the API client's error), else `fallback`. */
export function apiErrorText(error: unknown, fallback: string): string {
  return error instanceof ApiError && error.message ? error.message : fallback;
}

/**
 * The sentence the service gave with its refusal, or null when it gave none (the API
 * client's own "Request failed (…)" stands for none).
 */
export function serviceSentence(error: unknown): string | null {
  if (!(error instanceof ApiError) || error.message === "" || error.message === `Request failed (${error.status})`) return null;
  return error.message;
}

/** The service's sentence for a refusal, else the page's own `fallback` (a network failure included). */
export function refusalText(error: unknown, fallback: string): string {
  return serviceSentence(error) ?? fallback;
}
