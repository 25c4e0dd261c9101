// Where the three credentials are kept. In the desktop program they live in
// memory and in the desktop side's credential store; in a browser they live in
// local storage.

import { deleteCredential, isDesktop, loadCredentials, saveCredential, type CredentialsReply } from "./desktop-bridge";
import { readStored, removeStored, writeStored } from "./storage";

export const API_BASE_KEY = "druvo_api_base";
export const ACCESS_KEY = "accessToken";
export const REFRESH_KEY = "refreshToken";

export type CredentialKey = typeof API_BASE_KEY | typeof ACCESS_KEY | typeof REFRESH_KEY;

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

// Module state: one credential map and one store queue for every page of this load.
const credentials = new Map<CredentialKey, string>();
let desktopMode = false;
let storeWorks = false;
let storeQueue: Promise<void> = Promise.resolve();
let initialising: Promise<void> | null = null;

export function nonEmpty(value: unknown): value is string {
  return typeof value === "string" && value !== "";
}

/** Queues a store call and gives back its outcome; a failed call never stops the queue. */
export function enqueue<T>(task: () => Promise<T>): Promise<T> {
  const done = storeQueue.then(task);
  storeQueue = done.then(
    () => undefined,
    () => undefined,
  );
  return done;
}

export function inDesktopMode(): boolean {
  return desktopMode;
}

/** Whether the desktop side's store answered when the page loaded. */
export function storeAnswers(): boolean {
  return storeWorks;
}

export function readCredential(key: CredentialKey): string | null {
  if (desktopMode) return credentials.get(key) ?? null;
  return readStored("local", key);
}

export function writeCredential(key: CredentialKey, value: string): void {
  if (!desktopMode) {
    writeStored("local", key, value);
    return;
  }
  credentials.set(key, value);
  // A failed save has been logged by the bridge.
  void enqueue(() => saveCredential(STORE_KEY[key], value));
  if (key === API_BASE_KEY && !storeWorks) writeStored("local", API_BASE_KEY, value);
}

/** Settles once the removal reached the store; rejects with the desktop side's refusal. */
export function removeCredential(key: CredentialKey): Promise<void> {
  if (!desktopMode) {
    removeStored("local", key);
    return Promise.resolve();
  }
  credentials.delete(key);
  return enqueue(() => deleteCredential(STORE_KEY[key]));
}

/** Desktop mode: takes a value the desktop side has stored already, without writing it back. */
export function adoptCredential(key: CredentialKey, value: string): void {
  if (desktopMode) credentials.set(key, value);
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
        void enqueue(() => saveCredential(STORE_KEY[key], left));
        if (storeWorks) removeStored("local", key);
      }
    }
  }
  // Tokens never stay in the page's storage in the desktop program; without a
  // working store the address stays there as well, for the next run.
  removeStored("local", ACCESS_KEY);
  removeStored("local", REFRESH_KEY);
}

/** Settles once every credential write queued so far reached the desktop side. */
export function credentialWrites(): Promise<void> {
  return storeQueue;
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
