// A few downloads at a time for a whole page: a further one waits in arrival order
// and starts when one ends, whichever way it ended; two requests of the same path
// while it is still out share the one download. A download nobody waits for any
// more, and that has not started, is never made.

export interface QueuedDownload<T> {
  promise: Promise<T>;
  /** The caller no longer wants it. */
  release: () => void;
}

interface Entry<T> {
  path: string;
  waiting: number;
  started: boolean;
  promise: Promise<T>;
  resolve: (value: T) => void;
  reject: (reason: unknown) => void;
}

export interface DownloadQueue<T> {
  request: (path: string) => QueuedDownload<T>;
  /** Downloads running now, and waiting to run (for tests). */
  running: () => number;
  queued: () => number;
}

export function downloadQueue<T>(limit: number, fetch: (path: string) => Promise<T>): DownloadQueue<T> {
  const byPath = new Map<string, Entry<T>>();
  const line: Entry<T>[] = [];
  let active = 0;

  const next = () => {
    while (active < limit && line.length > 0) {
      const entry = line.shift()!;
      if (entry.waiting === 0) {
        byPath.delete(entry.path);
        entry.reject(new Error("Not wanted any more."));
        continue;
      }
      entry.started = true;
      active++;
      Promise.resolve()
        .then(() => fetch(entry.path))
        .then(entry.resolve, entry.reject)
        .finally(() => {
          active--;
          if (byPath.get(entry.path) === entry) byPath.delete(entry.path);
          next();
        });
    }
  };

  const request = (path: string): QueuedDownload<T> => {
    let entry = byPath.get(path);
    if (!entry) {
      let resolve!: (value: T) => void;
      let reject!: (reason: unknown) => void;
      const promise = new Promise<T>((yes, no) => {
        resolve = yes;
        reject = no;
      });
      // A download given up before it started rejects without anybody listening.
      promise.catch(() => undefined);
      entry = { path, waiting: 0, started: false, promise, resolve, reject };
      byPath.set(path, entry);
      line.push(entry);
    }
    const held = entry;
    held.waiting++;
    let released = false;
    next();
    return {
      promise: held.promise,
      release: () => {
        if (released) return;
        released = true;
        held.waiting--;
      },
    };
  };

  return { request, running: () => active, queued: () => line.length };
}
