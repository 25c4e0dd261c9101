"use client";

// An administrator's time-limited, read-only look at the application as one
// driver sees it. Held in this tab's session storage; while it is open it
// stands in for the token, the user record and sign-out (the API client
// consults it).

import { useSyncExternalStore } from "react";
import { loadPage } from "@/core/page-load";
import { readStored, removeStored, writeStored } from "@/core/storage";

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

/** A view record, or null when any of its four texts is missing (or the token is empty). */
export function asView(record: unknown): ReadOnlyView | null {
  if (typeof record !== "object" || record === null) return null;
  const { accessToken, expiresAt, viewing } = record as Record<string, unknown>;
  if (!isText(accessToken) || accessToken === "" || !isText(expiresAt)) return null;
  if (typeof viewing !== "object" || viewing === null) return null;
  const { id, name } = viewing as Record<string, unknown>;
  if (!isText(id) || !isText(name)) return null;
  return { accessToken, expiresAt, viewing: { id, name } };
}

function parseView(raw: string | null): ReadOnlyView | null {
  if (raw === null) return null;
  try {
    return asView(JSON.parse(raw));
  } catch {
    return null;
  }
}

/** The stored view, or null when none is stored or the record is incomplete. */
export function readView(): ReadOnlyView | null {
  return parseView(readStored("session", READ_ONLY_VIEW_KEY));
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

/** The list filter pages add while a view is open. */
export function viewQuery(): { mine?: true } {
  return readView() ? { mine: true } : {};
}

// The snapshot is kept while the stored text is unchanged, as React requires.
let snapshot: { raw: string | null; view: ReadOnlyView | null } = { raw: null, view: null };

function currentView(): ReadOnlyView | null {
  const raw = readStored("session", READ_ONLY_VIEW_KEY);
  if (raw !== snapshot.raw) snapshot = { raw, view: parseView(raw) };
  return snapshot.view;
}

function follow(changed: () => void): () => void {
  window.addEventListener(READ_ONLY_VIEW_EVENT, changed);
  return () => window.removeEventListener(READ_ONLY_VIEW_EVENT, changed);
}

/** The open view, following its start and end. */
export function useReadOnlyView(): ReadOnlyView | null {
  return useSyncExternalStore(follow, currentView, () => null);
}

export const viewLabel = (name: string): string =>
  `Viewing as ${name}. Read only: nothing you do here is saved or sent.`;
export const authenticateAsLabel = (name: string): string => `Authenticate as ${name} (read only)`;

interface Person {
  id?: unknown;
  role?: unknown;
  active?: unknown;
  candidate?: unknown;
  alsoDrives?: unknown;
}

/** Only an administrator, and only for another active user who drives and is no candidate. */
export function mayAuthenticateAs(me: Person | null | undefined, target: Person | null | undefined): boolean {
  if (!me || !target || me.role !== "admin") return false;
  if (target.id === undefined || target.id === null || String(target.id) === String(me.id ?? "")) return false;
  if (target.active !== true || target.candidate === true) return false;
  if (target.role === "admin" || target.role === "auditor") return false;
  return target.role === "driver" || target.alsoDrives === true;
}
