// What every page shares of upload batches: their addresses, the summary of
// pages waiting to be validated, and the window event that says batches
// changed. The shell loads it on every route, so it stays this small; the
// records and rules of the batch pages are in batch-record.ts.

import { apiFetch } from "@/core/api-client";
export const BATCHES_CHANGED_EVENT = "druvo:batches-changed";
/** The page of one batch, or the list of batches for none. */
export function batchLink(id: string | null | undefined): string {
  return id ? `/documents/batches?batch=${encodeURIComponent(id)}` : "/documents/batches";
}

export function pagesWaitingLabel(count: number): string {
  return `${count} uploaded ${count === 1 ? "page" : "pages"} waiting to be validated`;
}

export function announceBatchesChanged(): void {
  window.dispatchEvent(new Event(BATCHES_CHANGED_EVENT));
}

/** Returns its own removal. */
export function onBatchesChanged(listener: () => void): () => void {
  window.addEventListener(BATCHES_CHANGED_EVENT, listener);
  return () => window.removeEventListener(BATCHES_CHANGED_EVENT, listener);
}

export interface BatchSummary {
  pages: number;
  batches: number | null;
}

/** The batch summary, kept only when its `pages` is a number. */
export function readBatchSummary(answer: unknown): BatchSummary | null {
  const summary = typeof answer === "object" && answer !== null ? (answer as Record<string, unknown>) : null;
  const pages = finite(summary?.pages);
  if (pages === null) return null;
  return { pages, batches: finite(summary?.batches) };
}

function finite(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** GET the summary; a failure or an answer without a number of pages gives null. */
export async function fetchBatchSummary(): Promise<BatchSummary | null> {
  try {
    return readBatchSummary(await apiFetch("/documents/batches/summary"));
  } catch {
    return null;
  }
}
