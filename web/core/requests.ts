// Authorised requests to the service's server and the errors they give.

import { apiUrl, nonEmpty } from "./credentials";
import { VIEW_ENDED_NOTICE, endView, readView } from "@/shell/read-only-view";
import { sharedRenewal } from "./renewal";
import { getAccessToken, logout } from "./session";

export class ApiError extends Error {
  readonly status: number;
  readonly code: string | undefined;

  constructor(status: number, message: string, code?: string) {
    super(message);
    this.name = "ApiError";
    this.status = status;
    this.code = code;
  }
}

export const RENEWAL_UNREACHABLE = "Could not reach the server to renew the sign-in. Please try again.";
export const SESSION_EXPIRED = "Session expired. Please sign in again.";

// Module state: one sign-out for every request of this load refused together.
let endingSession: Promise<void> | null = null;

function withToken(options: RequestInit, token: string | null): RequestInit {
  const headers = new Headers(options.headers);
  if (token) headers.set("Authorization", `Bearer ${token}`);
  return { ...options, headers };
}

export async function authorisedRequest(path: string, options: RequestInit): Promise<Response> {
  const inView = readView() !== null;
  const token = getAccessToken();
  const answer = await fetch(apiUrl(path), withToken(options, token));
  if (answer.status !== 401) return answer;

  if (inView) {
    if (readView()) endView(VIEW_ENDED_NOTICE);
    throw new ApiError(401, VIEW_ENDED_NOTICE);
  }

  // A renewal that ended while this request was out has left a new token.
  const current = getAccessToken();
  const outcome = current && current !== token ? "renewed" : await sharedRenewal();
  if (outcome === "failed") throw new ApiError(503, RENEWAL_UNREACHABLE);
  if (outcome === "renewed") {
    const again = await fetch(apiUrl(path), withToken(options, getAccessToken()));
    if (again.status !== 401) return again;
  }
  // Several requests refused together sign out once.
  endingSession ??= logout();
  throw new ApiError(401, SESSION_EXPIRED);
}

function messageOf(body: Record<string, unknown> | null, fallback: string): string {
  const message = body?.message;
  if (typeof message === "string" && message !== "") return message;
  if (Array.isArray(message) && message.length > 0) return message.join("; ");
  return fallback;
}

function codeOf(body: unknown, depth = 0): string | undefined {
  if (typeof body !== "object" || body === null || Array.isArray(body) || depth > 8) return undefined;
  const { code, message } = body as Record<string, unknown>;
  if (nonEmpty(code)) return code;
  return codeOf(message, depth + 1);
}

async function readErrorBody(answer: Response): Promise<Record<string, unknown> | null> {
  try {
    const body: unknown = JSON.parse(await answer.text());
    return typeof body === "object" && body !== null && !Array.isArray(body) ? (body as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

async function refusal(answer: Response, fallback: string): Promise<ApiError> {
  const body = await readErrorBody(answer);
  return new ApiError(answer.status, messageOf(body, fallback), codeOf(body));
}

/** An authorised request that expects JSON; nothing for 204 or a body that is not JSON. */
export async function apiFetch<T = unknown>(path: string, options: RequestInit = {}): Promise<T | undefined> {
  let request = options;
  const headers = new Headers(options.headers);
  const isForm = typeof FormData !== "undefined" && options.body instanceof FormData;
  if (options.body != null && !isForm && !headers.has("Content-Type")) {
    headers.set("Content-Type", "application/json");
    request = { ...options, headers };
  }
  const answer = await authorisedRequest(path, request);
  if (!answer.ok) throw await refusal(answer, `Request failed (${answer.status})`);
  if (answer.status === 204 || !(answer.headers.get("Content-Type") ?? "").includes("application/json")) {
    return undefined;
  }
  // A body that only claims to be JSON (empty, cut short) gives nothing, not a parse error.
  const text = await answer.text();
  try {
    return JSON.parse(text) as T;
  } catch {
    return undefined;
  }
}

/** An authorised GET whose answer comes back unread (for files). */
export async function apiResponse(path: string): Promise<Response> {
  const answer = await authorisedRequest(path, {});
  if (!answer.ok) throw await refusal(answer, `Failed to load resource (${answer.status})`);
  return answer;
}

export async function apiBlob(path: string): Promise<Blob> {
  return (await apiResponse(path)).blob();
}

export function getConfig<T = unknown>(): Promise<T | undefined> {
  return apiFetch<T>("/config");
}
