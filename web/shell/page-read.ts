"use client";

// A page's own read: started when the page opens and whenever its inputs change,
// read again when the page becomes visible, and only the newest answer taken.

import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";
import { apiFetch } from "@/core/api-client";
import { apiErrorText, errorText } from "./error-text";

export interface PageRead<T> {
  /** Null until a read has answered (and again once the inputs changed). */
  data: T | null;
  /** The last read's failure; what was read before stays in `data`. */
  error: string | null;
  loading: boolean;
  /** When what `data` holds was read, in milliseconds. */
  readAt: number | null;
  /** Reads again, keeping what is shown until the answer comes; resolves once it is taken, with
   * the answer, or undefined when the read failed or a newer one overtook it. */
  reload: () => Promise<T | undefined>;
  /** Shows `value` as the newest answer (say, the answer of the page's own request); a read still running is dropped. */
  replace: (value: T) => void;
}

export interface PageReadOptions {
  /** A change of the inputs keeps what is shown until the new answer comes (a filtered list). */
  keep?: boolean;
  /** Reads again this often while the page shows (figures that move on their own). */
  everyMs?: number;
  /** Nothing is read while false (the page lacks what it would read by). */
  enabled?: boolean;
}

export function usePageRead<T>(read: () => Promise<T>, deps: DependencyList, fallback: string, { keep = false, everyMs, enabled = true }: PageReadOptions = {}): PageRead<T> {
  const [data, setData] = useState<T | null>(null);
  const [readAt, setReadAt] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(enabled);
  const ticket = useRef(0);
  const reader = useRef(read);
  reader.current = read;

  const reload = useCallback(async (): Promise<T | undefined> => {
    const mine = ++ticket.current;
    setLoading(true);
    try {
      const answer = await reader.current();
      if (mine !== ticket.current) return undefined;
      setData(answer);
      setReadAt(Date.now());
      setError(null);
      return answer;
    } catch (failure) {
      if (mine === ticket.current) setError(errorText(failure, fallback));
      return undefined;
    } finally {
      if (mine === ticket.current) setLoading(false);
    }
  }, [fallback]);

  useEffect(() => {
    if (!keep) {
      setData(null);
      setReadAt(null);
      setError(null);
    }
    if (!enabled) {
      ticket.current++;
      setLoading(false);
      return;
    }
    void reload();
    const onVisible = () => {
      if (document.visibilityState === "visible") void reload();
    };
    document.addEventListener("visibilitychange", onVisible);
    const timer = everyMs === undefined ? undefined : setInterval(onVisible, everyMs);
    return () => {
      clearInterval(timer);
      // Answers that come after the page or its inputs changed are dropped.
      ticket.current++;
      document.removeEventListener("visibilitychange", onVisible);
    };
    // The caller's inputs decide when the page reads afresh.
  }, [...deps, enabled, reload, everyMs]);

  const replace = useCallback((value: T) => {
    ticket.current++;
    setData(value);
    setReadAt(Date.now());
    setError(null);
    setLoading(false);
  }, []);

  return { data, error, loading, readAt, reload, replace };
}

/** Reads `path` and normalises the answer; a failure that carries no sentence of the server's becomes `fallback`. */
export function readAnswer<T>(path: string, normalise: (answer: unknown) => T, fallback: string): Promise<T> {
  return apiFetch(path).then(normalise, (failure: unknown) => {
    throw new Error(apiErrorText(failure, fallback));
  });
}
