// The phone hand-off: the office's Android app shows these pages in a web view
// whose older versions cannot open a file picker, so a click on a file input
// offers the same page in the phone's browser, already signed in.

import { ApiError, apiFetch } from "@/core/api-client";
import { CURRENT_HOST, CURRENT_ORIGIN, RETIRED_HOSTS } from "./brand";

/** Set by the sign-in page when it was opened from the Android app. */
export const PHONE_ARRIVAL_KEY = "phone-office-arrival";
/** Versions of the app that can pick files say so in their user agent. */
const FILE_PICKING_APP = "MarlowinOffice/files";
/** How long a link may be followed after it was made. */
export const HANDOFF_LINK_MS = 30_000;

export const HANDOFF_TITLE = "Choose the file in your browser";
export const HANDOFF_TEXT_WITH_LINK =
  "This version of the app can’t open files from your phone. Continue in your browser, already signed in, on this same page.";
export const HANDOFF_TEXT_WITHOUT_LINK =
  "This version of the app can’t open files from your phone. Open this page in your browser to choose the file.";
export const HANDOFF_FAILED = "The browser link could not be made. Check the connection and try again.";

const DUMMY_ORIGIN = "https://dummy.invalid";

/**
 * A `next` target that stays on this site and does not lead back to the
 * sign-in page: its path, query and fragment, or null.
 */
export function safePath(text: string | null | undefined): string | null {
  if (typeof text !== "string") return null;
  if (!text.startsWith("/") || text.startsWith("//")) return null;
  if (/[\\\u0000-\u001f\u007f]/.test(text)) return null;
  let url: URL;
  try {
    url = new URL(text, DUMMY_ORIGIN);
  } catch {
    return null;
  }
  if (url.origin !== DUMMY_ORIGIN || url.pathname.startsWith("//")) return null;
  if (url.pathname === "/login" || url.pathname.startsWith("/login/")) return null;
  return url.pathname + url.search + url.hash;
}

/** The user agent of an Android web view ("…; wv)"). */
export function isAndroidWebView(userAgent: string): boolean {
  return userAgent.includes("Android") && /;\s*wv\)/.test(userAgent);
}

/** Whether clicks on file inputs are to be handed to the phone's browser. */
export function handoffNeeded(userAgent: string, arrival: string | null): boolean {
  return isAndroidWebView(userAgent) && !userAgent.includes(FILE_PICKING_APP) && arrival === "1";
}

/**
 * The browser origin the page can continue on: a retired host leads to the
 * current origin, the current host to the retired "Pommeray" one; any other
 * host (the desktop program's included) has none.
 */
export function browserOrigin(host: string): string | null {
  const name = host.toLowerCase();
  if (RETIRED_HOSTS.some((retired) => retired.host === name)) return CURRENT_ORIGIN;
  if (name === CURRENT_HOST) {
    const pommeray = RETIRED_HOSTS.find((retired) => retired.name === "Pommeray");
    return pommeray ? `https://${pommeray.host}` : null;
  }
  return null;
}

/** The sign-in link that redeems `code` and comes back to `current` (path and query). */
export function handoffLink(origin: string, code: string, current: string): string {
  const next = safePath(current);
  const query = `handoff=${encodeURIComponent(code)}${next ? `&next=${encodeURIComponent(next)}` : ""}`;
  return `${origin}/login?${query}`;
}

/** A one-time sign-in code for the browser. */
export async function requestHandoffCode(): Promise<string> {
  const answer = await apiFetch("/auth/office-handoff", { method: "POST" });
  const code = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>).code : undefined;
  if (typeof code !== "string" || code === "") throw new Error(HANDOFF_FAILED);
  return code;
}

export function handoffFailure(error: unknown): string {
  return error instanceof ApiError && error.message ? error.message : HANDOFF_FAILED;
}
