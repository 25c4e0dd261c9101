// Queue records as the desktop side writes them, with every key present.
import type { QueueCounts, QueueItem, QueueView } from "@/core/desktop-bridge";

export const at = (time: string) => Date.parse(`2026-03-02T${time}:00Z`);

export function queueItem(fields: Partial<QueueItem> = {}): QueueItem {
  return {
    id: "a",
    path: "/home/dana/Scans/a.pdf",
    name: "a.pdf",
    size: 1000,
    digest: "00",
    addedAt: at("10:00"),
    state: "waiting",
    attempts: 0,
    reason: null,
    note: null,
    batchId: null,
    pages: null,
    finishedAt: null,
    retryAt: null,
    ...fields,
  };
}

export const counts = (fields: Partial<QueueCounts> = {}): QueueCounts => ({ waiting: 0, sending: 0, landed: 0, failed: 0, ...fields });

/** A view whose counts follow its items unless given. */
export function queueView(fields: Partial<QueueView> = {}): QueueView {
  const items = fields.items ?? [];
  const tally = counts();
  for (const item of items) tally[item.state] += 1;
  return {
    items,
    counts: tally,
    watching: true,
    folder: "/home/dana/Scans",
    status: { at: at("09:00"), ok: true, message: "Watching /home/dana/Scans: 3 files.", files: 3 },
    serverUrl: "https://fleet.example.com",
    signedIn: true,
    batchId: null,
    sentRemembered: 3,
    ...fields,
  };
}
