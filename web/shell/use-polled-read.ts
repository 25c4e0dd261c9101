"use client";

// Reading one answer a page shows whole, and keeps current: the newest answer only,
// nothing after the page is left, again when the page becomes visible and every
// `everyMs` while it is.

import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { apiErrorText } from "./error-text";

export interface PolledRead<T> {
  /** The last normalised answer; null until one came. */
  value: T | null;
  loading: boolean;
  /** The last read's failure (the server's sentence, else `fallback`); null after a read that worked. */
  error: string | null;
  reload: () => void;
}

export interface PolledReadOptions {
  everyMs: number;
  fallback: string;
}

/** Reads `path` now, when it changes, when the page shows again and every `everyMs` while it shows. */
export function usePolledRead<T>(path: string, normalise: (answer: unknown) => T, { everyMs, fallback }: PolledReadOptions): PolledRead<T> {
  const [value, setValue] = useState<T | null>(null);
  const [running, setRunning] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);
  const live = useRef(true);
  const reader = useRef({ path, normalise, fallback });
  reader.current = { path, normalise, fallback };

  const reload = useCallback(() => {
    const mine = ++ticket.current;
    const { path: asked, normalise: read, fallback: otherwise } = reader.current;
    setRunning((count) => count + 1);
    apiFetch(asked)
      .then(
        (answer) => {
          if (!live.current || mine !== ticket.current) return;
          setValue(read(answer));
          setError(null);
        },
        (failure: unknown) => {
          if (!live.current || mine !== ticket.current) return;
          setError(apiErrorText(failure, otherwise));
        },
      )
      .finally(() => {
        if (live.current) setRunning((count) => count - 1);
      });
  }, []);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  useEffect(() => {
    reload();
    return () => {
      // Answers that arrive for the old path are dropped.
      ticket.current++;
    };
  }, [path, reload]);

  useEffect(() => {
    const visible = () => document.visibilityState === "visible";
    const onShown = () => {
      if (visible()) reload();
    };
    document.addEventListener("visibilitychange", onShown);
    const timer = setInterval(onShown, everyMs);
    return () => {
      document.removeEventListener("visibilitychange", onShown);
      clearInterval(timer);
    };
  }, [reload, everyMs]);

  return { value, loading: running > 0, error, reload };
}
