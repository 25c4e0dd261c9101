"use client";

// Reading one answer a page shows whole (not a list of pages): only the newest read
// counts, a failed read again keeps what was shown, and an answer the page got
// otherwise (the answer of its own request) can take its place.

import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";
import { errorText } from "./error-text";

export interface Read<T> {
  /** Null until the first answer. */
  value: T | null;
  error: string | null;
  loading: boolean;
  /** When the value shown was read, in milliseconds. */
  readAt: number | null;
  reload: () => void;
  /** Shows `value` as the newest answer; a read still running is dropped. */
  replace: (value: T) => void;
}

export function useRead<T>(read: () => Promise<T>, deps: DependencyList, { fallback, now = Date.now }: { fallback: string; now?: () => number }): Read<T> {
  const [value, setValue] = useState<T | null>(null);
  const [readAt, setReadAt] = useState<number | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(true);
  const ticket = useRef(0);
  const reader = useRef(read);
  reader.current = read;
  const clock = useRef(now);
  clock.current = now;

  const start = useCallback(() => {
    const mine = ++ticket.current;
    setLoading(true);
    void Promise.resolve()
      .then(() => reader.current())
      .then(
        (answer) => {
          if (mine !== ticket.current) return;
          setValue(answer);
          setReadAt(clock.current());
          setError(null);
          setLoading(false);
        },
        (failure: unknown) => {
          if (mine !== ticket.current) return;
          setError(errorText(failure, fallback));
          setLoading(false);
        },
      );
  }, [fallback]);

  useEffect(() => {
    start();
    return () => {
      // Nothing is taken after the page is left or its inputs changed.
      ticket.current++;
    };
    // The caller's dependencies decide when the answer is read afresh.
  }, deps);

  const replace = useCallback((answer: T) => {
    ticket.current++;
    setValue(answer);
    setReadAt(clock.current());
    setError(null);
    setLoading(false);
  }, []);

  return { value, error, loading, readAt, reload: start, replace };
}
