"use client";

// The folder mode of the upload page: files and folders queue up here, and a
// sending pass posts them into one batch, fifty files or 60 MiB at a time.

import { useRouter } from "next/navigation";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { FileDrop, PageNotice, ProgressBar, errorText, type FileSource } from "@/shell/kit";
import { announceBatchesChanged, batchLink } from "./batch-model";
import { answeredBatchId, batchUploadPath, fileSizeText } from "./batch-record";
import {
  ACCEPT,
  NO_FOLDER_ACCESS,
  QUEUE_LABELS,
  QUEUE_ROOM,
  READING_FOLDER,
  SENDING_TEXT,
  UPLOAD_FAILED,
  folderReport,
  foldersOfPaths,
  nextSlice,
  notQueuedText,
  progressLine,
  queueCounts,
  queueFiles,
  queuePercent,
  sliceForm,
  walkFolders,
  type FolderEntry,
  type QueueItem,
} from "./folder-upload-model";
import styles from "./batches.module.css";

/** What arrives at the folder mode: files, and the folders of a drop to walk. */
export interface Arrival {
  files: File[];
  folders: FolderEntry[];
  /** The browser gave a drop without its folders. */
  noFolderAccess?: boolean;
  /** Said before the folder's own report ("A folder is a stack, …"). */
  notice?: string;
}

interface FsEntry {
  name: string;
  isFile: boolean;
  isDirectory: boolean;
  file?: (done: (file: File) => void, failed: (error: unknown) => void) => void;
  createReader?: () => { readEntries: (done: (entries: FsEntry[]) => void, failed: (error: unknown) => void) => void };
}

function folderEntry(entry: FsEntry): FolderEntry {
  return {
    name: entry.name,
    isFile: entry.isFile,
    file: entry.file ? () => new Promise<File>((done, failed) => entry.file!(done, failed)) : undefined,
    reader: entry.createReader
      ? () => {
          const reader = entry.createReader!();
          return {
            next: () =>
              new Promise<FolderEntry[]>((done, failed) => reader.readEntries((entries) => done(entries.map(folderEntry)), failed)).catch(
                () => [],
              ),
          };
        }
      : undefined,
  };
}

/** The files and folders of a drop, taken while the drop event lasts. */
export function dropArrival(data: DataTransfer): Arrival {
  const items = [...(data.items ?? [])].filter((item) => item.kind === "file");
  const entries = items.map((item) => (item as { webkitGetAsEntry?: () => FsEntry | null }).webkitGetAsEntry?.() ?? null);
  if (items.length === 0 || entries.some((entry) => entry === null)) {
    const files = [...data.files];
    return { files, folders: [], noFolderAccess: files.length === 0 };
  }
  const files: File[] = [];
  const folders: FolderEntry[] = [];
  entries.forEach((entry, at) => {
    if (entry!.isDirectory) folders.push(folderEntry(entry!));
    else {
      const file = items[at].getAsFile();
      if (file) files.push(file);
    }
  });
  return { files, folders };
}

/** A drop of more than one file, or of a folder: a stack for the folder mode. */
export function isStackDrop(data: DataTransfer): boolean {
  const items = [...(data.items ?? [])].filter((item) => item.kind === "file");
  if (items.length > 1 || data.files.length > 1) return true;
  const entry = (items[0] as { webkitGetAsEntry?: () => FsEntry | null } | undefined)?.webkitGetAsEntry?.();
  return entry?.isDirectory === true;
}

export function FolderUpload({ active, arrival }: { active: boolean; arrival: { serial: number; arrival: Arrival } | null }) {
  const router = useRouter();
  const queueRef = useRef<QueueItem[]>([]);
  const [queue, setQueueState] = useState<QueueItem[]>([]);
  const [refused, setRefused] = useState<string[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const [reading, setReading] = useState(0);
  const [sending, setSending] = useState(false);
  const batchRef = useRef<string | null>(null);
  const [batchId, setBatchId] = useState<string | null>(null);
  const nameRef = useRef<string | null>(null);
  const stopRef = useRef(false);
  const gone = useRef(false);
  // Clearing starts a new run: what a read of the old one brings is not taken.
  const run = useRef(0);

  useEffect(() => {
    gone.current = false;
    return () => {
      gone.current = true;
    };
  }, []);

  const setQueue = useCallback((next: QueueItem[]) => {
    queueRef.current = next;
    if (!gone.current) setQueueState(next);
  }, []);

  const enqueue = useCallback(
    (files: File[]) => {
      const added = queueFiles(queueRef.current, files);
      setQueue(added.queue);
      if (added.refused.length > 0) setRefused((before) => [...before, ...added.refused.filter((entry) => !before.includes(entry))]);
    },
    [setQueue],
  );

  const takeFolders = useCallback(
    async (folders: FolderEntry[], before: string | undefined) => {
      const mine = run.current;
      setReading((n) => n + 1);
      try {
        const room = QUEUE_ROOM - queueRef.current.length;
        const read = await walkFolders(folders, Math.max(0, room));
        if (gone.current || mine !== run.current) return;
        const names = folders.map((folder) => folder.name);
        nameRef.current ??= names[0] ?? null;
        enqueue(read.files);
        const report = folderReport(names, { taken: read.files.length, passed: read.passed, roomRanOut: read.roomRanOut });
        setNotice(before ? `${before} ${report}` : report);
      } finally {
        if (!gone.current) setReading((n) => n - 1);
      }
    },
    [enqueue],
  );

  const take = useCallback(
    (incoming: Arrival) => {
      if (incoming.noFolderAccess) {
        setNotice(NO_FOLDER_ACCESS);
        return;
      }
      if (incoming.files.length > 0) enqueue(incoming.files);
      if (incoming.folders.length > 0) void takeFolders(incoming.folders, incoming.notice);
      else if (incoming.notice) setNotice(incoming.notice);
    },
    [enqueue, takeFolders],
  );

  useEffect(() => {
    if (arrival) take(arrival.arrival);
  }, [arrival, take]);

  const takeDrop = (data: DataTransfer) => {
    take(dropArrival(data));
    return true;
  };
  const onFiles = (files: File[], source: FileSource) => {
    if (source === "folder") take({ files: [], folders: foldersOfPaths(files) });
    else take({ files, folders: [] });
  };

  const mark = (keys: ReadonlySet<string>, state: QueueItem["state"], reason: string | null = null) =>
    setQueue(queueRef.current.map((item) => (keys.has(item.key) ? { ...item, state, reason } : item)));

  const send = async () => {
    if (sending) return;
    stopRef.current = false;
    setSending(true);
    let failed = false;
    let filed = false;
    try {
      while (!stopRef.current && !gone.current) {
        const slice = nextSlice(queueRef.current);
        if (slice.length === 0) break;
        const keys = new Set(slice.map((item) => item.key));
        mark(keys, "sending");
        const into = batchRef.current;
        try {
          const answer = await apiFetch(batchUploadPath(into), { method: "POST", body: sliceForm(slice.map((item) => item.file), into ? null : nameRef.current) });
          const id = answeredBatchId(answer);
          if (id) {
            batchRef.current = id;
            if (!gone.current) setBatchId(id);
          }
          mark(keys, "filed");
          filed = true;
        } catch (error) {
          mark(keys, "failed", errorText(error, UPLOAD_FAILED));
          failed = true;
        }
      }
    } finally {
      const stopped = stopRef.current;
      announceBatchesChanged();
      if (!gone.current) {
        setSending(false);
        if (batchRef.current && !failed && filed && !stopped) router.push(batchLink(batchRef.current));
      }
    }
  };

  const retry = () => setQueue(queueRef.current.map((item) => (item.state === "failed" ? { ...item, state: "queued", reason: null } : item)));
  const clear = () => {
    run.current += 1;
    setQueue([]);
    setRefused([]);
    setNotice(null);
    batchRef.current = null;
    setBatchId(null);
    nameRef.current = null;
  };

  const counts = queueCounts(queue);
  const notQueued = notQueuedText(refused);
  const started = counts.filed > 0 || counts.failed > 0;

  return (
    <section className={styles.folderMode} hidden={!active} aria-label="A whole folder">
      <FileDrop onFiles={onFiles} accept={ACCEPT} multiple folder wholePage disabled={!active} onDropData={takeDrop} />

      <PageNotice notice={reading > 0 ? { text: READING_FOLDER, tone: "info" } : null} />
      <PageNotice notice={notice ? { text: notice, tone: "info" } : null} />
      {notQueued ? <p className={styles.warn}>{notQueued}</p> : null}

      <div className={styles.progressBlock}>
        <p className={styles.progressLine}>{progressLine(counts)}</p>
        {counts.total > 0 ? <ProgressBar label="Documents filed" percent={queuePercent(counts)} /> : null}
        {sending ? <p className="muted">{SENDING_TEXT}</p> : null}
      </div>

      <div className={styles.actionButtons}>
        <button type="button" className="button button-primary" disabled={sending || counts.queued === 0} onClick={() => void send()}>
          {started ? "Resume" : "Start filing"}
        </button>
        <button type="button" className="button" disabled={!sending} onClick={() => {
            stopRef.current = true;
          }}
        >
          Stop after this batch
        </button>
        <button type="button" className="button" disabled={sending || counts.failed === 0} onClick={retry}>
          Retry {counts.failed} failed
        </button>
        <button type="button" className="button" disabled={sending} onClick={clear}>
          Clear the queue
        </button>
        {batchId ? (
          <button type="button" className="button" onClick={() => router.push(batchLink(batchId))}>
            Check the batch
          </button>
        ) : null}
      </div>

      {queue.length > 0 ? (
        <ul className={styles.queue} aria-label="The queue">
          {queue.map((item) => (
            <li key={item.key} className={styles.queueItem}>
              <span className={styles.rowName}>{item.name}</span>
              <span className="muted">{fileSizeText(item.size)}</span>
              <span className={item.state === "failed" ? styles.bad : undefined}>{QUEUE_LABELS[item.state]}</span>
              {item.reason ? <span className={styles.bad}>{item.reason}</span> : null}
            </li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}
