// The folder mode of the upload page: which files it takes, the queue and its
// refusals, the slices the sending pass posts, the walk of a dropped folder and
// the texts it reports with.

export const ACCEPT =
  "image/jpeg,image/png,image/webp,image/heic,application/pdf,.jpg,.jpeg,.png,.webp,.heic,.heif,.pdf";
/** Files in one queue. */
export const QUEUE_ROOM = 1000;
/** Files and bytes in one request. */
export const SLICE_FILES = 50;
export const SLICE_BYTES = 62_914_560;
/** The largest file taken: 25 MiB. */
export const LARGEST_FILE = 26_214_400;
/** Folders this deep or deeper are not entered; the dropped folder is depth 0. */
export const DEEPEST_FOLDER = 24;
/** The most entries read from one folder. */
export const MOST_ENTRIES = 20_000;

const MIME_TYPES = new Set(["application/pdf", "image/jpeg", "image/png", "image/webp", "image/heic", "image/heif"]);
const EXTENSIONS = new Set(["jpg", "jpeg", "png", "webp", "heic", "heif", "pdf"]);
const SYSTEM_NAMES = new Set(["thumbs.db", "desktop.ini", ".ds_store"]);

export interface FileLike {
  name: string;
  size: number;
  type: string;
}

/** A PDF or a picture the reader takes, by its type or else its extension. */
export function isScanType(file: Pick<FileLike, "name" | "type">): boolean {
  if (MIME_TYPES.has(file.type.trim().toLowerCase())) return true;
  const dot = file.name.lastIndexOf(".");
  return dot >= 0 && EXTENSIONS.has(file.name.slice(dot + 1).toLowerCase());
}

export function isAcceptable(file: FileLike): boolean {
  return isScanType(file) && file.size <= LARGEST_FILE;
}

/** Names passed over inside a folder: empty, hidden, or the system's own. */
export function isPassedOver(name: string): boolean {
  return name === "" || name.startsWith(".") || SYSTEM_NAMES.has(name.toLowerCase());
}

export type QueueState = "queued" | "sending" | "filed" | "failed";

export interface QueueItem<F extends FileLike = File> {
  /** The file's name, "|" and its size: two files with the same key are one. */
  key: string;
  name: string;
  size: number;
  state: QueueState;
  reason: string | null;
  file: F;
}

export const QUEUE_LABELS: Record<QueueState, string> = { queued: "Waiting", sending: "Sending", filed: "Added", failed: "Failed" };

export const queueKey = (file: FileLike): string => `${file.name}|${file.size}`;

export interface Queued<F extends FileLike> {
  queue: QueueItem<F>[];
  /** "{name} (over 25 MB)" and the like, for the not-queued list. */
  refused: string[];
}

/** Adds files to the queue: a key already there is ignored, the rest queued or refused. */
export function queueFiles<F extends FileLike>(queue: readonly QueueItem<F>[], files: readonly F[]): Queued<F> {
  const next = [...queue];
  const keys = new Set(queue.map((item) => item.key));
  const refused: string[] = [];
  for (const file of files) {
    const key = queueKey(file);
    if (keys.has(key)) continue;
    if (!isScanType(file)) refused.push(`${file.name} (not a scan or a PDF)`);
    else if (file.size > LARGEST_FILE) refused.push(`${file.name} (over 25 MB)`);
    else if (next.length >= QUEUE_ROOM) refused.push(`${file.name} (this queue holds ${QUEUE_ROOM} files; send the rest in the next run)`);
    else {
      keys.add(key);
      next.push({ key, name: file.name, size: file.size, state: "queued", reason: null, file });
    }
  }
  return { queue: next, refused };
}

export function notQueuedText(refused: readonly string[]): string | null {
  return refused.length > 0 ? `Not queued: ${refused.join(", ")}` : null;
}

/**
 * The next request's files: queued items in queue order, at most 50, stopping
 * before the first that would bring it over 60 MiB; the first is always taken.
 */
export function nextSlice<F extends FileLike>(queue: readonly QueueItem<F>[]): QueueItem<F>[] {
  const slice: QueueItem<F>[] = [];
  let bytes = 0;
  for (const item of queue) {
    if (item.state !== "queued") continue;
    if (slice.length === SLICE_FILES) break;
    if (slice.length > 0 && bytes + item.size > SLICE_BYTES) break;
    slice.push(item);
    bytes += item.size;
  }
  return slice;
}

export interface QueueCounts {
  total: number;
  queued: number;
  sending: number;
  filed: number;
  failed: number;
}

export function queueCounts(queue: readonly Pick<QueueItem<FileLike>, "state">[]): QueueCounts {
  const counts: QueueCounts = { total: queue.length, queued: 0, sending: 0, filed: 0, failed: 0 };
  for (const item of queue) counts[item.state] += 1;
  return counts;
}

/** ⌊100 × (filed + failed) ÷ total⌋. */
export function queuePercent(counts: QueueCounts): number {
  return counts.total === 0 ? 0 : Math.floor((100 * (counts.filed + counts.failed)) / counts.total);
}

export function progressLine(counts: QueueCounts): string {
  if (counts.total === 0) return "Nothing queued yet.";
  const done = counts.queued === 0 && counts.sending === 0;
  let line = `${counts.filed} of ${counts.total} filed`;
  if (counts.failed > 0) line += ` · ${counts.failed} could not be read${done ? "" : " yet"}`;
  if (counts.sending > 0) line += ` · ${counts.sending} sending`;
  if (counts.queued > 0) line += ` · ${counts.queued} waiting`;
  return `${line} (${queuePercent(counts)}%)`;
}

export const SENDING_TEXT = "Sending batch by batch — you can stop and pick it up again.";
export const UPLOAD_FAILED = "The upload could not be completed.";

/** The request's body: the name first when a new batch is made, then one `documents` part a file. */
export function sliceForm(files: readonly File[], name: string | null): FormData {
  const form = new FormData();
  if (name) form.append("name", name);
  for (const file of files) form.append("documents", file, file.name);
  return form;
}

// ---- reading a dropped or chosen folder ----

/** A folder or a file of a dropped folder, as the walk sees it. */
export interface FolderEntry<F extends FileLike = File> {
  name: string;
  isFile: boolean;
  /** A file's content. */
  file?: () => Promise<F>;
  /** A folder's entries, a batch at a time; an empty batch ends them. */
  reader?: () => { next: () => Promise<FolderEntry<F>[]> };
}

export interface FolderRead<F extends FileLike> {
  files: F[];
  /** Files passed over: hidden or system names, or not a scan or a PDF. */
  passed: number;
  /** An acceptable file was left because the queue's room was full. */
  roomRanOut: boolean;
}

async function entriesOf<F extends FileLike>(folder: FolderEntry<F>): Promise<FolderEntry<F>[]> {
  const reader = folder.reader?.();
  if (!reader) return [];
  const entries: FolderEntry<F>[] = [];
  while (entries.length < MOST_ENTRIES) {
    const batch = await reader.next();
    if (batch.length === 0) break;
    entries.push(...batch.slice(0, MOST_ENTRIES - entries.length));
  }
  return entries.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
}

/**
 * Walks the dropped folders breadth first, each folder's entries by name, taking
 * the acceptable files until `room` of them are taken.
 */
export async function walkFolders<F extends FileLike>(folders: readonly FolderEntry<F>[], room: number): Promise<FolderRead<F>> {
  const read: FolderRead<F> = { files: [], passed: 0, roomRanOut: false };
  const waiting: { folder: FolderEntry<F>; depth: number }[] = folders.map((folder) => ({ folder, depth: 0 }));
  while (waiting.length > 0) {
    const { folder, depth } = waiting.shift()!;
    for (const entry of await entriesOf(folder)) {
      if (isPassedOver(entry.name)) {
        if (entry.isFile) read.passed += 1;
        continue;
      }
      if (!entry.isFile) {
        if (depth + 1 < DEEPEST_FOLDER) waiting.push({ folder: entry, depth: depth + 1 });
        continue;
      }
      const file = await entry.file?.().catch(() => null);
      if (!file || !isAcceptable(file)) {
        read.passed += 1;
        continue;
      }
      if (read.files.length >= room) {
        read.roomRanOut = true;
        return read;
      }
      read.files.push(file);
    }
  }
  return read;
}

/** The folders of a chosen folder's files, from their relative paths, as the walk takes them. */
export function foldersOfPaths<F extends FileLike & { webkitRelativePath?: string }>(files: readonly F[]): FolderEntry<F>[] {
  interface Node {
    name: string;
    children: Map<string, Node>;
    files: F[];
  }
  const roots = new Map<string, Node>();
  const node = (parent: Map<string, Node>, name: string) => {
    let found = parent.get(name);
    if (!found) parent.set(name, (found = { name, children: new Map(), files: [] }));
    return found;
  };
  for (const file of files) {
    const parts = (file.webkitRelativePath || file.name).split("/");
    let at = node(roots, parts.length > 1 ? parts[0] : "");
    for (const part of parts.slice(1, -1)) at = node(at.children, part);
    at.files.push(file);
  }
  const entry = (folder: Node): FolderEntry<F> => ({
    name: folder.name,
    isFile: false,
    reader: () => {
      let given = false;
      return {
        next: async () => {
          if (given) return [];
          given = true;
          return [
            ...[...folder.children.values()].map(entry),
            ...folder.files.map((file): FolderEntry<F> => ({ name: file.name, isFile: true, file: async () => file })),
          ];
        },
      };
    },
  });
  return [...roots.values()].map(entry);
}

const files = (n: number) => `${n} ${n === 1 ? "file" : "files"}`;

/** What a folder read reports; `folders` are the names of the folders read, `ceiling` the most one run takes. */
export function folderReport(folders: readonly string[], read: { taken: number; passed: number; roomRanOut: boolean }, ceiling = QUEUE_ROOM): string {
  const one = folders.length === 1;
  const named = one ? `“${folders[0]}”` : `those ${folders.length} folders`;
  const Named = one ? named : `Those ${folders.length} folders`;
  const passed = `${files(read.passed)} passed over — hidden or system files, or not scans or PDFs.`;
  if (read.taken === 0) {
    if (read.passed === 0) return one ? `${Named} has nothing in it to file.` : `${Named} have nothing in them to file.`;
    return `Nothing in ${named} could be filed: ${passed}`;
  }
  const parts = [`${files(read.taken)} from ${named}.`];
  if (read.roomRanOut) {
    parts.push(`${Named} ${one ? "holds" : "hold"} more than this takes at once (${ceiling}) — send the rest in the next run.`);
  }
  if (read.passed > 0) parts.push(passed);
  return parts.join(" ");
}

export const READING_FOLDER = "Opening the folder… a large one takes a moment. You can drop another while this one is being read.";
export const NO_FOLDER_ACCESS = "Nothing arrived. This browser does not hand a dropped folder to a page — use “Choose a folder”.";

/** The notice when a stack arrives while "One document" is chosen. */
export function stackNotice(folder: boolean, count: number): string {
  const rest = "queued here rather than filed one at a time. Nothing goes anywhere until you press Start filing.";
  return folder ? `A folder is a stack, so it is ${rest}` : `${count} files at once are a stack, so they are ${rest}`;
}
