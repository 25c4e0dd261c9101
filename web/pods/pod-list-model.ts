// The POD list: its filters and their query, the rows each answer adds to those held,
// and the error rule of the POD pages.

import { ApiError } from "@/core/api-client";
import { serviceSentence } from "@/shell/error-text";
import type { Pod, PodPage } from "./pod-record";

export const SHOW_CHOICES = [
  { value: "active", label: "Active" },
  { value: "unconfirmed", label: "Load not confirmed" },
  { value: "flagged", label: "Withdrawn or wrong photo" },
  { value: "all", label: "All" },
] as const;
export type Show = (typeof SHOW_CHOICES)[number]["value"];

export interface PodFilters {
  driverUserId: string;
  unitNumber: string;
  from: string;
  to: string;
  search: string;
  show: Show;
}

export const NO_FILTERS: PodFilters = { driverUserId: "", unitNumber: "", from: "", to: "", search: "", show: "active" };
export const SEARCH_MOST = 60;
export const PAGE_LIMIT = 50;

const DAY_SHAPE = /^\d{4}-\d{2}-\d{2}$/;

/** The filters the page address gives when the page opens. */
export function readPodFilters(query: URLSearchParams): PodFilters {
  const text = (name: string) => query.get(name)?.trim() ?? "";
  const day = (name: string) => (DAY_SHAPE.test(text(name)) ? text(name) : "");
  const show = SHOW_CHOICES.find((choice) => choice.value === text("show"))?.value ?? "active";
  return { driverUserId: text("driverUserId"), unitNumber: text("unitNumber"), from: day("from"), to: day("to"), search: text("search"), show };
}

export function filtersInUse(filters: PodFilters): boolean {
  return (["driverUserId", "unitNumber", "from", "to", "search"] as const).some((key) => filters[key] !== "") || filters.show !== "active";
}

/** The list request's query, in the order the service reads it; `after` is the last row held. */
export function podListQuery(filters: PodFilters, after?: Pick<Pod, "id" | "receivedAt"> | null): string {
  const pairs: [string, string][] = [];
  for (const key of ["driverUserId", "unitNumber", "from", "to"] as const) if (filters[key] !== "") pairs.push([key, filters[key]]);
  if (filters.search.trim() !== "") pairs.push(["search", filters.search.trim()]);
  pairs.push(["show", filters.show], ["limit", String(PAGE_LIMIT)]);
  if (after) pairs.push(["before", after.receivedAt], ["beforeId", after.id]);
  return `?${pairs.map(([key, value]) => `${encodeURIComponent(key)}=${encodeURIComponent(value)}`).join("&")}`;
}

// Merging the answers into the rows held.

export interface HeldList {
  rows: Pod[];
  total: number;
  /** No older row is left to read. */
  end: boolean;
  /** Newer PODs are known to exist than the first row. */
  newer: boolean;
}

/** A is older than B: received earlier, or at the same time with an id that sorts first. */
export function olderThan(a: Pick<Pod, "id" | "receivedAt">, b: Pick<Pod, "id" | "receivedAt">): boolean {
  const at = Date.parse(a.receivedAt);
  const bt = Date.parse(b.receivedAt);
  return at < bt || (at === bt && a.id < b.id);
}

function complete(answer: PodPage): boolean {
  return answer.items.length < answer.limit || answer.items.length >= answer.total;
}

export function firstPage(answer: PodPage): HeldList {
  return { rows: answer.items, total: answer.total, end: complete(answer), newer: false };
}

/** "Show more": only rows older than the last one held are appended. */
export function withMore(held: HeldList, answer: PodPage): HeldList {
  const last = held.rows.at(-1);
  const added = last ? answer.items.filter((item) => olderThan(item, last)) : answer.items;
  return {
    rows: [...held.rows, ...added],
    total: answer.total,
    end: answer.items.length < answer.limit || added.length === 0,
    newer: held.newer || answer.total > held.total,
  };
}

/** A fresh first page laid over the rows held. */
export function withTop(held: HeldList, answer: PodPage): HeldList {
  const lastOfAnswer = answer.items.at(-1);
  const newestHeld = held.rows[0];
  if (complete(answer) || !lastOfAnswer || !newestHeld || olderThan(newestHeld, lastOfAnswer)) return firstPage(answer);
  const older = held.rows.filter((row) => olderThan(row, lastOfAnswer));
  if (older.length === 0) return firstPage(answer);
  const rows = [...answer.items, ...older];
  return { rows, total: answer.total, end: held.end && rows.length >= answer.total, newer: false };
}

/** A row replaced by its new reading. */
export function withRow(held: HeldList, pod: Pod): HeldList {
  return { ...held, rows: held.rows.map((row) => (row.id === pod.id ? pod : row)) };
}

/** The quiet refresh waits 5 s from the page's opening or the last one. */
export const QUIET_REFRESH_MS = 5000;

export function mayRefreshQuietly(now: number, last: number, firstPageLoading: boolean): boolean {
  return !firstPageLoading && now - last >= QUIET_REFRESH_MS;
}

// The error rule: the service's sentence for 400 and 404, else the page's with "Try again".

export interface PodFailure {
  text: string;
  retry: boolean;
}

export const LIST_UNREADABLE = "The PODs could not be read just now.";
export const POD_UNREADABLE = "This POD could not be read just now.";

export function podFailure(error: unknown, fallback: string): PodFailure {
  const sentence = serviceSentence(error);
  if (error instanceof ApiError && (error.status === 400 || error.status === 404) && sentence) return { text: sentence, retry: false };
  return { text: fallback, retry: true };
}

export function isNotFoundOrBad(error: unknown): boolean {
  return error instanceof ApiError && (error.status === 400 || error.status === 404);
}

export const NO_MATCH = "No POD matches these filters.";
export const NO_PODS_YET =
  "No PODs yet. They arrive here once your drivers have the new version of the driver app from Google Play — the one with the POD button. A driver still on an app installed from a link has to uninstall it once and install it from Google Play.";

/** The empty list's text: a filter in use, or drivers on the answer, mean PODs exist somewhere. */
export function emptyText(filters: PodFilters, answerNamesDrivers: boolean): string {
  return filtersInUse(filters) || answerNamesDrivers ? NO_MATCH : NO_PODS_YET;
}
