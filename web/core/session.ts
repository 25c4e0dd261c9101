// The sign-in as the pages see it: the tokens, the user record and sign-out.
// An open read-only view stands in for all three.

import {
  ACCESS_KEY,
  REFRESH_KEY,
  apiUrl,
  credentialWrites,
  enqueue,
  inDesktopMode,
  nonEmpty,
  readCredential,
  removeCredential,
  writeCredential,
} from "./credentials";
import { forgetPinAndSession } from "./desktop-bridge";
import { loadPage } from "./page-load";
import { dropView, endView, readView, readViewUser, writeViewUser } from "@/shell/read-only-view";
import { keepSignOutNotice, signInKeptText } from "./sign-out-notice";
import { readStored, removeStored, writeStored } from "./storage";

const USER_KEY = "user";

export function getAccessToken(): string | null {
  const view = readView();
  if (view) return view.accessToken;
  const token = readCredential(ACCESS_KEY);
  return nonEmpty(token) ? token : null;
}

export function getRefreshToken(): string | null {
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
  const removals = Promise.allSettled([removeCredential(ACCESS_KEY), removeCredential(REFRESH_KEY)]);
  removeStored("local", USER_KEY);
  if (inDesktopMode()) void enqueue(() => forgetPinAndSession());
  await credentialWrites();
  // A store that kept the sign-in may sign the user in again at the next start: the sign-in page says so.
  const refused = (await removals).find((outcome) => outcome.status === "rejected");
  if (refused) keepSignOutNotice(signInKeptText(refused.reason));
  loadPage("/login/");
}
