// What the sign-in page needs to take a phone hand-off: where it may send the
// user afterwards, and whether it runs inside the office's Android app.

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

export const PHONE_ARRIVAL_KEY = "phone-office-arrival";
