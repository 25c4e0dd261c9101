// The sentence a sign-out leaves for the sign-in page when the desktop side's
// store kept the sign-in: held in this tab's session storage, shown once.

import { readStored, removeStored, writeStored } from "./storage";

export const SIGN_OUT_NOTICE_KEY = "druvo.signOutNotice";

export const SIGN_IN_KEPT =
  "Vantrelle could not remove the sign-in saved on this computer, so it may sign you in again the next time it starts.";

/** The sentence of a refused `delete_credential`: the desktop side's own when it gave one. */
export function signInKeptText(refusal: unknown): string {
  return typeof refusal === "string" && refusal !== "" ? refusal : SIGN_IN_KEPT;
}

export function keepSignOutNotice(sentence: string): void {
  writeStored("session", SIGN_OUT_NOTICE_KEY, sentence);
}

export function takeSignOutNotice(): string | null {
  const notice = readStored("session", SIGN_OUT_NOTICE_KEY);
  if (notice !== null) removeStored("session", SIGN_OUT_NOTICE_KEY);
  return notice;
}
