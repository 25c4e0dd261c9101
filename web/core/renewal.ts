// Renewing the sign-in: one renewal at a time for the whole page load, and
// the pairs the desktop side renews on its own.

import {
  ACCESS_KEY,
  REFRESH_KEY,
  adoptCredential,
  apiUrl,
  credentialWrites,
  inDesktopMode,
  nonEmpty,
  storeAnswers,
} from "./credentials";
import { loadCredentials } from "./desktop-bridge";
import { getRefreshToken, setTokens } from "./session";

export type RenewalOutcome = "renewed" | "signed-out" | "failed";

// Module state: one renewal slot for every page of this load.
let renewal: Promise<RenewalOutcome> | null = null;

/** Runs the renewal, or joins the one already running. */
export async function renewSession(): Promise<boolean> {
  return (await sharedRenewal()) === "renewed";
}

export function sharedRenewal(): Promise<RenewalOutcome> {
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
  if (!inDesktopMode()) return false;
  await credentialWrites();
  const reply = await loadCredentials();
  if (!reply || !nonEmpty(reply.accessToken) || !nonEmpty(reply.refreshToken) || reply.refreshToken === sent) {
    return false;
  }
  adoptCredential(ACCESS_KEY, reply.accessToken);
  adoptCredential(REFRESH_KEY, reply.refreshToken);
  return true;
}

/** The handler of the desktop side's "session://renewed". */
export async function takeRenewedSession(payload: unknown): Promise<void> {
  if (!inDesktopMode()) return;
  const pair = (typeof payload === "object" && payload !== null ? payload : {}) as Record<string, unknown>;
  const access = pair.accessToken;
  const refresh = pair.refreshToken;
  if (nonEmpty(access) || nonEmpty(refresh)) {
    // The desktop side has stored them already.
    if (nonEmpty(access)) adoptCredential(ACCESS_KEY, access);
    if (nonEmpty(refresh)) adoptCredential(REFRESH_KEY, refresh);
    return;
  }
  if (!storeAnswers()) return;
  const reply = await loadCredentials();
  if (nonEmpty(reply?.accessToken)) adoptCredential(ACCESS_KEY, reply.accessToken);
  if (nonEmpty(reply?.refreshToken)) adoptCredential(REFRESH_KEY, reply.refreshToken);
}
