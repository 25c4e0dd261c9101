"use client";

// Reading a list page by page: the first read, "Try again", and "load more".
// Each read is numbered and only the newest one's answer is taken; nothing is
// taken after the page is left.

import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";
import { errorText } from "./error-text";

export interface ListPage<T> {
  /** The rows to add to those already held (the page leaves out any it holds). */
  rows: readonly T[];
  /** No further page exists. */
  done: boolean;
}

/** Reads the next page, given the rows held so far (their count or the last one's cursor). */
export type ReadPage<T> = (held: readonly T[]) => Promise<ListPage<T>>;

export interface ListOptions {
  /** Shown for a failure that carries no message of its own. */
  fallback?: string;
}

export interface ListReader<T> {
  /** Null until the first read has answered. */
  rows: readonly T[] | null;
  loading: boolean;
  loadingMore: boolean;
  error: string | null;
  /** The last read failed while it was fetching more, not the first page. */
  failedMore: boolean;
  done: boolean;
  /** The first page again, keeping the rows shown until it answers. */
  reload: () => void;
  more: () => void;
}

export const LIST_NOT_READ = "The list could not be read just now.";

/** Reads the first page now and whenever `deps` change (then the rows held are dropped). */
export function useList<T>(read: ReadPage<T>, deps: DependencyList, { fallback = LIST_NOT_READ }: ListOptions = {}): ListReader<T> {
  const [rows, setRows] = useState<readonly T[] | null>(null);
  const [running, setRunning] = useState<"first" | "more" | null>("first");
  const [error, setError] = useState<string | null>(null);
  const [failedMore, setFailedMore] = useState(false);
  const [done, setDone] = useState(false);
  const ticket = useRef(0);
  const busy = useRef(false);
  const ended = useRef(false);
  const held = useRef<readonly T[]>([]);
  const reader = useRef(read);
  reader.current = read;

  const start = useCallback(
    (kind: "first" | "more") => {
      const mine = ++ticket.current;
      busy.current = true;
      setRunning(kind);
      setError(null);
      setFailedMore(false);
      const before = kind === "first" ? [] : held.current;
      void Promise.resolve()
        .then(() => reader.current(before))
        .then(
          (page) => {
            if (mine !== ticket.current) return;
            const added = Array.isArray(page?.rows) ? page.rows : [];
            held.current = [...before, ...added];
            setRows(held.current);
            ended.current = page?.done === true || (kind === "more" && added.length === 0);
            setDone(ended.current);
          },
          (failure: unknown) => {
            if (mine !== ticket.current) return;
            setError(errorText(failure, fallback));
            setFailedMore(kind === "more");
          },
        )
        .finally(() => {
          if (mine !== ticket.current) return;
          busy.current = false;
          setRunning(null);
        });
    },
    [fallback],
  );

  useEffect(() => {
    held.current = [];
    ended.current = false;
    setRows(null);
    setDone(false);
    start("first");
    return () => {
      // Answers that arrive after the page or the choice changed are dropped.
      ticket.current++;
    };
    // The caller's dependencies decide when the list starts over.
  }, deps);

  const reload = useCallback(() => start("first"), [start]);
  // One read at a time: a press of "load more" while one runs is ignored.
  const more = useCallback(() => {
    if (ended.current || busy.current) return;
    start("more");
  }, [start]);

  return { rows, loading: running === "first", loadingMore: running === "more", error, failedMore, done, reload, more };
}
