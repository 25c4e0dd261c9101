// What every page shares of upload batches: their addresses, the count of pages
// waiting to be validated, and the window event that says batches changed.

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
