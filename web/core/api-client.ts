// The one road from the pages to the service's server, and the keeper of the
// sign-in. In the desktop program the three credentials live in memory and in
// the desktop side's credential store; in a browser they live in local storage.

import {
  deleteCredential,
  forgetPinAndSession,
  isDesktop,
  loadCredentials,
  saveCredential,
  type CredentialsReply,
} from "./desktop-bridge";
import { loadPage } from "./page-load";
import { VIEW_ENDED_NOTICE, dropView, endView, readView, readViewUser, writeViewUser } from "./read-only-view";
import { readStored, removeStored, writeStored } from "./storage";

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

export type RenewalOutcome = "renewed" | "signed-out" | "failed";

export const RENEWAL_UNREACHABLE = "Could not reach the server to renew the sign-in. Please try again.";
export const SESSION_EXPIRED = "Session expired. Please sign in again.";

const API_BASE_KEY = "druvo_api_base";
const ACCESS_KEY = "accessToken";
const REFRESH_KEY = "refreshToken";
const USER_KEY = "user";

type CredentialKey = typeof API_BASE_KEY | typeof ACCESS_KEY | typeof REFRESH_KEY;

const STORE_KEY: Record<CredentialKey, string> = {
  [API_BASE_KEY]: "server_url",
  [ACCESS_KEY]: "access_token",
  [REFRESH_KEY]: "refresh_token",
};

const REPLY_FIELD: Record<CredentialKey, keyof Omit<CredentialsReply, "available">> = {
  [API_BASE_KEY]: "serverUrl",
  [ACCESS_KEY]: "accessToken",
  [REFRESH_KEY]: "refreshToken",
};

const CREDENTIAL_KEYS: CredentialKey[] = [API_BASE_KEY, ACCESS_KEY, REFRESH_KEY];

// Module state: one credential map, one store queue and one renewal slot for
// every page of this load.
const credentials = new Map<CredentialKey, string>();
let desktopMode = false;
let storeWorks = false;
let storeQueue: Promise<void> = Promise.resolve();
let renewal: Promise<RenewalOutcome> | null = null;
let initialising: Promise<void> | null = null;
let endingSession: Promise<void> | null = null;

function nonEmpty(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

function enqueue(task: () => Promise<unknown>): void {
  // A failed call never stops the queue; the bridge has logged it.
  storeQueue = storeQueue.then(task).then(
    () => undefined,
    () => undefined,
  );
}

function readCredential(key: CredentialKey): string | null {
  if (desktopMode) return credentials.get(key) ?? null;
  return readStored("local", key);
}

function writeCredential(key: CredentialKey, value: string): void {
  if (!desktopMode) {
    writeStored("local", key, value);
    return;
  }
  credentials.set(key, value);
  enqueue(() => saveCredential(STORE_KEY[key], value));
  if (key === API_BASE_KEY && !storeWorks) writeStored("local", API_BASE_KEY, value);
}

function removeCredential(key: CredentialKey): void {
  if (!desktopMode) {
    removeStored("local", key);
    return;
  }
  credentials.delete(key);
  enqueue(() => deleteCredential(STORE_KEY[key]));
}

/** Desktop mode: loads the stored sign-in once, before any page renders. */
export function initApiClient(): Promise<void> {
  if (!isDesktop()) return Promise.resolve();
  initialising ??= loadFromDesktop();
  return initialising;
}

async function loadFromDesktop(): Promise<void> {
  desktopMode = true;
  const reply = await loadCredentials();
  storeWorks = reply?.available === true;
  for (const key of CREDENTIAL_KEYS) {
    const answered = reply?.[REPLY_FIELD[key]];
    if (nonEmpty(answered)) {
      credentials.set(key, answered);
    } else {
      // A value an earlier version left in local storage moves to the store.
      const left = readStored("local", key);
      if (nonEmpty(left)) {
        credentials.set(key, left);
        enqueue(() => saveCredential(STORE_KEY[key], left));
        if (storeWorks) removeStored("local", key);
      }
    }
  }
  // Tokens never stay in the page's storage in the desktop program; without a
  // working store the address stays there as well, for the next run.
  removeStored("local", ACCESS_KEY);
  removeStored("local", REFRESH_KEY);
}

export function setApiBase(address: string): void {
  writeCredential(API_BASE_KEY, address.trim().replace(/\/+$/, ""));
}

export function hasApiBase(): boolean {
  return nonEmpty(readCredential(API_BASE_KEY));
}

export function apiUrl(path: string): string {
  const base = (readCredential(API_BASE_KEY) ?? "").replace(/\/+$/, "");
  return `${base}/api/v1${path}`;
}

export function getAccessToken(): string | null {
  const view = readView();
  if (view) return view.accessToken;
  const token = readCredential(ACCESS_KEY);
  return nonEmpty(token) ? token : null;
}

function getRefreshToken(): string | null {
  if (readView()) return null;
  const token = readCredential(REFRESH_KEY);
  return nonEmpty(token) ? token : null;
}

export function setTokens(access: string, refresh: string): void {
  dropView();
  writeCredential(ACCESS_KEY, access);
  writeCredential(REFRESH_KEY, refresh);
}

function parseUser(raw: string | null): Record<string, unknown> | null {
  if (raw === null) return null;
  try {
    const user: unknown = JSON.parse(raw);
    return typeof user === "object" && user !== null && !Array.isArray(user) ? (user as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

export function getUser<T = Record<string, unknown>>(): T | null {
  return parseUser(readView() ? readViewUser() : readStored("local", USER_KEY)) as T | null;
}

export function setUser(record: unknown): void {
  const json = JSON.stringify(record);
  if (readView()) writeViewUser(json);
  else writeStored("local", USER_KEY, json);
}

/** Settles once every credential write queued so far reached the desktop side. */
export function credentialWrites(): Promise<void> {
  return storeQueue;
}

export async function logout(): Promise<void> {
  if (readView()) {
    endView();
    return;
  }
  const access = getAccessToken();
  const refresh = getRefreshToken();
  if (access || refresh) {
    const headers: Record<string, string> = { "Content-Type": "application/json" };
    if (access) headers.Authorization = `Bearer ${access}`;
    // Not awaited and allowed to outlive the page: its answer changes nothing.
    fetch(apiUrl("/auth/logout"), {
      method: "POST",
      headers,
      body: JSON.stringify(refresh ? { refreshToken: refresh } : {}),
      keepalive: true,
    }).catch(() => undefined);
  }
  removeCredential(ACCESS_KEY);
  removeCredential(REFRESH_KEY);
  removeStored("local", USER_KEY);
  if (desktopMode) enqueue(() => forgetPinAndSession());
  await credentialWrites();
  loadPage("/login/");
}

/** Runs the renewal, or joins the one already running. */
export async function renewSession(): Promise<boolean> {
  return (await sharedRenewal()) === "renewed";
}

function sharedRenewal(): Promise<RenewalOutcome> {
  renewal ??= renew().finally(() => {
    renewal = null;
  });
  return renewal;
}

async function renew(): Promise<RenewalOutcome> {
  const sent = getRefreshToken();
  if (!sent) return "signed-out";
  let answer: Response;
  try {
    answer = await fetch(apiUrl("/auth/refresh"), {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ refreshToken: sent }),
    });
  } catch {
    return "failed";
  }
  if (answer.status === 401) return (await newerStoredPair(sent)) ? "renewed" : "signed-out";
  if (!answer.ok) return "failed";
  let body: unknown;
  try {
    body = await answer.json();
  } catch {
    return "failed";
  }
  const pair = (typeof body === "object" && body !== null ? body : {}) as Record<string, unknown>;
  if (!nonEmpty(pair.accessToken) || !nonEmpty(pair.refreshToken)) return "failed";
  setTokens(pair.accessToken, pair.refreshToken);
  return "renewed";
}

// The desktop side may have renewed with the same refresh token while ours was
// on its way, which rotates it and makes the server refuse ours. Before giving
// up, look at what the store holds now.
async function newerStoredPair(sent: string): Promise<boolean> {
  if (!desktopMode) return false;
  await credentialWrites();
  const reply = await loadCredentials();
  if (!reply || !nonEmpty(reply.accessToken) || !nonEmpty(reply.refreshToken) || reply.refreshToken === sent) {
    return false;
  }
  credentials.set(ACCESS_KEY, reply.accessToken);
  credentials.set(REFRESH_KEY, reply.refreshToken);
  return true;
}

/** The handler of the desktop side's "session://renewed". */
export async function takeRenewedSession(payload: unknown): Promise<void> {
  if (!desktopMode) return;
  const pair = (typeof payload === "object" && payload !== null ? payload : {}) as Record<string, unknown>;
  const access = pair.accessToken;
  const refresh = pair.refreshToken;
  if (nonEmpty(access) || nonEmpty(refresh)) {
    // The desktop side has stored them already.
    if (nonEmpty(access)) credentials.set(ACCESS_KEY, access);
    if (nonEmpty(refresh)) credentials.set(REFRESH_KEY, refresh);
    return;
  }
  if (!storeWorks) return;
  const reply = await loadCredentials();
  if (nonEmpty(reply?.accessToken)) credentials.set(ACCESS_KEY, reply.accessToken);
  if (nonEmpty(reply?.refreshToken)) credentials.set(REFRESH_KEY, reply.refreshToken);
}

function withToken(options: RequestInit, token: string | null): RequestInit {
  const headers = new Headers(options.headers);
  if (token) headers.set("Authorization", `Bearer ${token}`);
  return { ...options, headers };
}

async function authorisedRequest(path: string, options: RequestInit): Promise<Response> {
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

export function queryString(values: Record<string, unknown>): string {
  const parts: string[] = [];
  for (const [key, value] of Object.entries(values)) {
    if (value === null || value === undefined || value === "") continue;
    parts.push(`${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`);
  }
  return parts.length ? `?${parts.join("&")}` : "";
}

export function listItems<T = unknown>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  if (typeof answer === "object" && answer !== null) {
    const items = (answer as Record<string, unknown>).items;
    if (Array.isArray(items)) return items as T[];
  }
  return [];
}

const PAGE_SIZE = 100;
const MOST_PAGES = 50;

/** Every row of a paged list, at most 50 pages of 100. */
export async function fetchAllPages<T = unknown>(path: string): Promise<T[]> {
  const joiner = path.includes("?") ? "&" : "?";
  const rows: T[] = [];
  for (let page = 1; page <= MOST_PAGES; page++) {
    const items = listItems<T>(await apiFetch(`${path}${joiner}limit=${PAGE_SIZE}&page=${page}`));
    rows.push(...items);
    if (items.length < PAGE_SIZE) break;
  }
  return rows;
}

/** The whole client under one name. */
export const ApiClient = {
  initApiClient,
  setApiBase,
  hasApiBase,
  apiUrl,
  getAccessToken,
  setTokens,
  getUser,
  setUser,
  logout,
  renewSession,
  takeRenewedSession,
  credentialWrites,
  apiFetch,
  apiResponse,
  apiBlob,
  getConfig,
  queryString,
  listItems,
  fetchAllPages,
} as const;
