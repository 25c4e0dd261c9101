"use client";

// A page's own read: started when the page opens and whenever its inputs change,
// read again when the page becomes visible, and only the newest answer taken.

import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";
import { errorText } from "./error-text";

export interface PageRead<T> {
  /** Null until a read has answered (and again once the inputs changed). */
  data: T | null;
  /** The last read's failure; what was read before stays in `data`. */
  error: string | null;
  loading: boolean;
  /** Reads again, keeping what is shown until the answer comes; resolves once it is taken. */
  reload: () => Promise<void>;
}

export interface PageReadOptions {
  /** A change of the inputs keeps what is shown until the new answer comes (a filtered list). */
  keep?: boolean;
}

export function usePageRead<T>(read: () => Promise<T>, deps: DependencyList, fallback: string, { keep = false }: PageReadOptions = {}): PageRead<T> {
  const [data, setData] = useState<T | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const ticket = useRef(0);
  const reader = useRef(read);
  reader.current = read;

  const reload = useCallback(async () => {
    const mine = ++ticket.current;
    setLoading(true);
    try {
      const answer = await reader.current();
      if (mine !== ticket.current) return;
      setData(answer);
      setError(null);
    } catch (failure) {
      if (mine === ticket.current) setError(errorText(failure, fallback));
    } finally {
      if (mine === ticket.current) setLoading(false);
    }
  }, [fallback]);

  useEffect(() => {
    if (!keep) {
      setData(null);
      setError(null);
    }
    void reload();
    const onVisible = () => {
      if (document.visibilityState === "visible") void reload();
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      // Answers that come after the page or its inputs changed are dropped.
      ticket.current++;
      document.removeEventListener("visibilitychange", onVisible);
    };
    // The caller's inputs decide when the page reads afresh.
  }, [...deps, reload]);

  return { data, error, loading, reload };
}
