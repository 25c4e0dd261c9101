"use client";

// A read that refreshes itself: at once, then every `everyMs` while the page is shown;
// when the page is shown again, at once if it is due. Only the newest answer is taken,
// and what was read stays when a later read fails.

import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";

export interface TimedRead<T> {
  data: T | null;
  /** The last read failed (what was read before is still in `data`). */
  failed: boolean;
  /** The last failure's sentence, or `fallback`. */
  error: string | null;
  /** The last failure's status, when the service answered. */
  status: number | null;
  loading: boolean;
  reload: () => void;
}

export function useTimedRead<T>(path: string | null, normalise: (answer: unknown) => T, everyMs: number, fallback: string): TimedRead<T> {
  const [data, setData] = useState<T | null>(null);
  const [failure, setFailure] = useState<{ error: string; status: number | null } | null>(null);
  const [loading, setLoading] = useState(path !== null);
  const ticket = useRef(0);
  const readAt = useRef(0);
  const latest = useRef({ normalise, fallback });
  latest.current = { normalise, fallback };

  const read = useCallback(() => {
    const mine = ++ticket.current;
    if (path === null) return;
    readAt.current = Date.now();
    setLoading(true);
    apiFetch(path).then(
      (answer) => {
        if (mine !== ticket.current) return;
        setData(latest.current.normalise(answer));
        setFailure(null);
        setLoading(false);
      },
      (error: unknown) => {
        if (mine !== ticket.current) return;
        setFailure({ error: refusalText(error, latest.current.fallback), status: error instanceof ApiError ? error.status : null });
        setLoading(false);
      },
    );
  }, [path]);

  useEffect(() => {
    if (path === null) {
      setLoading(false);
      return;
    }
    read();
    const due = () => Date.now() - readAt.current >= everyMs;
    const timer = setInterval(() => {
      if (document.visibilityState === "visible" && due()) read();
    }, Math.min(everyMs, 15_000));
    const onVisible = () => {
      if (document.visibilityState === "visible" && due()) read();
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      clearInterval(timer);
      document.removeEventListener("visibilitychange", onVisible);
      ticket.current++;
    };
  }, [path, read, everyMs]);

  return { data, failed: failure !== null, error: failure?.error ?? null, status: failure?.status ?? null, loading, reload: read };
}

/** The time now, moved on every `everyMs`, for the "ago" texts. */
export function useClock(everyMs: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), everyMs);
    return () => clearInterval(timer);
  }, [everyMs]);
  return now;
}
