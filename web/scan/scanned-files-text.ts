// What the scanned files page shows of the queue: its heading, its notice, the
// order and lines of its rows, and the validation box of the batch summary.

import type { QueueCounts, QueueItem, QueueItemState, QueueView } from "@/core/desktop-bridge";
import { batchLink, pagesWaitingLabel, type BatchSummary } from "@/documents/batch-model";

export type Tone = "grey" | "blue" | "green" | "red";

export const STATE_BADGES: Record<QueueItemState, { label: string; tone: Tone }> = {
  waiting: { label: "Waiting", tone: "grey" },
  sending: { label: "Going up", tone: "blue" },
  landed: { label: "In a batch", tone: "green" },
  failed: { label: "Not sent", tone: "red" },
};

export function stateBadge(state: string): { label: string; tone: Tone } {
  return STATE_BADGES[state as QueueItemState] ?? { label: state, tone: "grey" };
}

export const NOTHING_YET = "Nothing has come out of the folder yet.";

/** "2 could not be sent, 3 on the way, 7 in a batch." */
export function countsSentence(counts: QueueCounts): string {
  const parts: string[] = [];
  if (counts.failed > 0) parts.push(`${counts.failed} could not be sent`);
  const moving = counts.waiting + counts.sending;
  if (moving > 0) parts.push(`${moving} on the way`);
  if (counts.landed > 0) parts.push(`${counts.landed} in a batch`);
  if (parts.length === 0) return NOTHING_YET;
  const sentence = parts.join(", ");
  return `${sentence.charAt(0).toUpperCase()}${sentence.slice(1)}.`;
}

type NoticeView = Pick<QueueView, "folder" | "serverUrl" | "signedIn" | "watching" | "counts">;

/** Why nothing (new) is moving, or null when all is as it should be. */
export function statusNotice(view: NoticeView): string | null {
  if (!view.folder) {
    return "No folder has been chosen yet. Choose the folder your scanner saves into and nothing else has to be done — everything that lands there goes up on its own.";
  }
  if (!view.serverUrl) return "This computer is not connected to a server yet, so nothing can be sent.";
  if (!view.signedIn) {
    return "Nobody is signed in on this computer, so nothing is being sent. Sign in and the queue starts moving on its own.";
  }
  if (!view.watching) {
    return view.counts.waiting + view.counts.sending > 0
      ? "Watching is off. What is already in the queue will still be sent; nothing new will be picked up."
      : "Watching is off. Nothing new is being picked up from the folder.";
  }
  return null;
}

const RANK: Record<string, number> = { failed: 0, sending: 1, waiting: 2, landed: 3 };

const rank = (item: QueueItem) => RANK[item.state] ?? 4;
const when = (item: QueueItem) => item.finishedAt ?? item.addedAt;

/** Failed first, then going up, waiting and in a batch; the latest first within each. */
export function rowOrder(items: readonly QueueItem[]): QueueItem[] {
  return [...items].sort((a, b) => rank(a) - rank(b) || when(b) - when(a));
}

export function sizeText(size: number): string {
  if (!Number.isFinite(size) || size <= 0) return "";
  if (size < 1024) return `${size} B`;
  if (size < 1_048_576) return `${Math.round(size / 1024)} KB`;
  return `${(size / 1_048_576).toFixed(1)} MB`;
}

export interface DetailLine {
  text: string;
  tone: "bad" | "muted";
}

export function detailLine(item: QueueItem): DetailLine | null {
  if (item.state === "failed") return { text: item.reason ?? "It could not be sent.", tone: "bad" };
  if (item.note) return { text: item.note, tone: "muted" };
  if (item.state === "landed" && typeof item.pages === "number") {
    const images = item.pages === 1 ? "image" : "images";
    return { text: `Sent with ${item.pages} page ${images} drawn on this computer.`, tone: "muted" };
  }
  return null;
}

/** When a failed row is tried again, counted from `now` (ms since the epoch). */
export function retryLine(item: Pick<QueueItem, "attempts" | "retryAt">, now: number): string {
  if (typeof item.retryAt !== "number") {
    return item.attempts > 1
      ? `Tried ${item.attempts} times. It will not try again on its own.`
      : "It will not try again on its own.";
  }
  const seconds = Math.max(0, Math.round((item.retryAt - now) / 1000));
  if (seconds === 0) return "Trying again now…";
  if (seconds < 60) return `Trying again in ${seconds} seconds.`;
  const minutes = Math.round(seconds / 60);
  return minutes === 1 ? "Trying again in 1 minute." : `Trying again in ${minutes} minutes.`;
}

export function rememberedText(count: number): string {
  return `This computer remembers ${count.toLocaleString()} ${count === 1 ? "file" : "files"} it has already sent, so nothing in the folder goes up twice. A file that is re-scanned over the top of an old one counts as new and goes again by itself.`;
}

export function forgetConfirmText(count: number): string {
  return `Send all ${count.toLocaleString()} files in the folder again? Anything already in a batch will be there twice.`;
}

export interface ValidationBox {
  text: string;
  href: string;
}

/** The box about uploaded pages waiting to be validated, or null when none wait. */
export function validationBox(summary: BatchSummary | null, batchId: string | null): ValidationBox | null {
  if (!summary || !(summary.pages > 0)) return null;
  const across = summary.batches !== null && summary.batches > 1 ? `, across ${summary.batches} batches` : "";
  return {
    text: `${pagesWaitingLabel(summary.pages)}${across}. Nothing is in anybody's file until you do.`,
    href: batchLink(summary.batches === 1 ? batchId : null),
  };
}
