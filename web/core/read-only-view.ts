// The administrator's read-only view of a driver, as the API client needs it:
// held in this tab's session storage, it replaces the token, the user record
// and sign-out while it is open.

import { loadPage } from "./page-load";
import { readStored, removeStored, writeStored } from "./storage";

export interface ReadOnlyView {
  accessToken: string;
  expiresAt: string;
  viewing: { id: string; name: string };
}

export const READ_ONLY_VIEW_KEY = "druvo.readOnlyView";
export const READ_ONLY_VIEW_USER_KEY = "druvo.readOnlyView.user";
export const READ_ONLY_VIEW_NOTICE_KEY = "druvo.readOnlyView.notice";
/** Browser event raised whenever a view starts or ends. */
export const READ_ONLY_VIEW_EVENT = "druvo.readOnlyView";

export const VIEW_ENDED_NOTICE =
  "The read-only view has ended, so you are back on your own account. Nothing was saved or sent while it was open.";

function isText(value: unknown): value is string {
  return typeof value === "string";
}

/** The stored view, or null when none is stored or the record is incomplete. */
export function readView(): ReadOnlyView | null {
  const raw = readStored("session", READ_ONLY_VIEW_KEY);
  if (raw === null) return null;
  try {
    const record: unknown = JSON.parse(raw);
    if (typeof record !== "object" || record === null) return null;
    const { accessToken, expiresAt, viewing } = record as Record<string, unknown>;
    if (!isText(accessToken) || accessToken === "" || !isText(expiresAt)) return null;
    if (typeof viewing !== "object" || viewing === null) return null;
    const { id, name } = viewing as Record<string, unknown>;
    if (!isText(id) || !isText(name)) return null;
    return { accessToken, expiresAt, viewing: { id, name } };
  } catch {
    return null;
  }
}

function announce(): void {
  if (typeof window !== "undefined") window.dispatchEvent(new Event(READ_ONLY_VIEW_EVENT));
}

export function startView(record: ReadOnlyView): void {
  writeStored("session", READ_ONLY_VIEW_KEY, JSON.stringify(record));
  removeStored("session", READ_ONLY_VIEW_USER_KEY);
  removeStored("session", READ_ONLY_VIEW_NOTICE_KEY);
  announce();
}

/** Ends a view silently; nothing happens when none is stored. */
export function dropView(): void {
  if (readStored("session", READ_ONLY_VIEW_KEY) === null) return;
  removeStored("session", READ_ONLY_VIEW_KEY);
  removeStored("session", READ_ONLY_VIEW_USER_KEY);
  announce();
}

/** Ends the view and goes back to the viewed driver's file (or home). */
export function endView(notice?: string): void {
  const view = readView();
  dropView();
  if (notice) writeStored("session", READ_ONLY_VIEW_NOTICE_KEY, notice);
  loadPage(view ? `/drivers/detail?id=${encodeURIComponent(view.viewing.id)}` : "/");
}

export function takeViewNotice(): string | null {
  const notice = readStored("session", READ_ONLY_VIEW_NOTICE_KEY);
  if (notice !== null) removeStored("session", READ_ONLY_VIEW_NOTICE_KEY);
  return notice;
}

export function readViewUser(): string | null {
  return readStored("session", READ_ONLY_VIEW_USER_KEY);
}

export function writeViewUser(json: string): void {
  writeStored("session", READ_ONLY_VIEW_USER_KEY, json);
}
