// The Kelvandor key: the key that lets Kelvandor, the maker's planner, read this fleet's
// alerts and make tasks from them. The service makes it and keeps only its last
// characters; the page shows the key once, right after it was made, and keeps it nowhere.

import { asRecord, trimmedOf } from "@/shell/answer-records";
import { formatLocalDate } from "@/shell/formats";

/** The planner's web address, named in the card's explainer. */
export const KELVANDOR_ADDRESS = "https://kelvandor.com";

/** Where in Kelvandor the key is pasted. */
export const KEY_PLACE = "Kelvandor → Settings → Pommeray";

export interface KelvandorKeyStatus {
  connected: boolean;
  hint: string | null;
  setAt: string | null;
  setByName: string | null;
  lastUsedAt: string | null;
  /** False when its creator is no longer an active manager or administrator: the key no longer works. */
  creatorCanUseIt: boolean | null;
}

const NO_KEY: KelvandorKeyStatus = { connected: false, hint: null, setAt: null, setByName: null, lastUsedAt: null, creatorCanUseIt: null };

/** GET /settings/kelvandor; null when the answer is not a record. Anything but `connected` true is no key. */
export function readKelvandorStatus(answer: unknown): KelvandorKeyStatus | null {
  const fields = asRecord(answer);
  if (!fields) return null;
  if (fields.connected !== true) return NO_KEY;
  const can = fields.creatorCanUseIt;
  return {
    connected: true,
    hint: trimmedOf(fields.hint),
    setAt: trimmedOf(fields.setAt),
    setByName: trimmedOf(fields.setByName),
    lastUsedAt: trimmedOf(fields.lastUsedAt),
    creatorCanUseIt: typeof can === "boolean" ? can : null,
  };
}

/** The new key of a create or replace answer, or null when the answer did not carry one. */
export function newKeyOf(answer: unknown): string | null {
  return trimmedOf(asRecord(answer)?.key);
}

const HOUR_MS = 3_600_000;
const DAY_MS = 24 * HOUR_MS;

/** "not used yet", "last used within the last hour", "last used 3 hrs ago", "last used 2 days ago", "last used on Mar 5, 2026". */
export function useText(lastUsedAt: string | null, now: number, zone?: string): string {
  const at = lastUsedAt ? Date.parse(lastUsedAt) : Number.NaN;
  if (!Number.isFinite(at)) return "not used yet";
  const ago = now - at;
  if (ago < HOUR_MS) return "last used within the last hour";
  if (ago < DAY_MS) {
    const hours = Math.floor(ago / HOUR_MS);
    return `last used ${hours} ${hours === 1 ? "hr" : "hrs"} ago`;
  }
  if (ago < 30 * DAY_MS) {
    const days = Math.floor(ago / DAY_MS);
    return `last used ${days} ${days === 1 ? "day" : "days"} ago`;
  }
  return `last used on ${formatLocalDate(lastUsedAt, zone)}`;
}

/** "Key ••••{hint} · created by {name} on {date} · {use}". */
export function keyLine(status: KelvandorKeyStatus, now: number, zone?: string): string {
  const date = status.setAt ? formatLocalDate(status.setAt, zone) : null;
  const created = status.setByName && date ? `created by ${status.setByName} on ${date}` : status.setByName ? `created by ${status.setByName}` : date ? `created on ${date}` : null;
  return [`Key ••••${status.hint ?? ""}`, created, useText(status.lastUsedAt, now, zone)].filter(Boolean).join(" · ");
}

export const KELVANDOR_TEXTS = {
  readFailed: "Could not read the Kelvandor key.",
  noStatusTitle: "Where Kelvandor stands could not be read",
  noStatusText: "Nothing was changed by that. Try again in a moment.",
  noKey: `No key yet. Kelvandor cannot read this fleet’s alerts until a key is created here and pasted in ${KEY_PLACE}.`,
  replaceQuestion: `Replace the key? The old key stops working now. Paste the new one in ${KEY_PLACE}.`,
  removeQuestion: "Remove the key? Kelvandor stops reading this fleet’s alerts now. The tasks it already made stay in Kelvandor.",
  copyNow: "Copy this key now; it is not shown again.",
  copied: "Copied.",
  notCopied: "Could not copy. Select the key and copy it by hand.",
  hide: "It is in Kelvandor — hide it",
  pasteOnce: `Paste it once in ${KEY_PLACE}.`,
  pasteReplaced: `The old key stops working now. Paste the new one in ${KEY_PLACE}.`,
  keyMissing: "A new key was made, but the answer did not carry it, so it cannot be shown. The old key no longer works: create another one.",
  notCreated: "The key could not be created.",
  removed: "The key is removed. Kelvandor can no longer read this fleet’s alerts.",
  notRemoved: "The key could not be removed.",
} as const;

/** The sentence for a key whose creator can no longer use it. */
export function creatorGoneText(name: string | null): string {
  return `This key no longer works: ${name ?? "The person who created it"} is no longer an active manager or administrator here. Replace it, then paste the new key in ${KEY_PLACE}.`;
}
