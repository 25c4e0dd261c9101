"use client";

// The loader every financials tab reads its figures with: the newest answer only,
// nothing after the tab is left, again when the page becomes visible and every
// five minutes while it is.

import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { apiErrorText } from "@/shell/error-text";

export const FIGURES_NOT_READ = "Could not read the figures. Please try again.";
export const FIGURES_REFRESH_MS = 300_000;

export interface FinancialFigures<T> {
  /** The last normalised answer; null until one came. */
  figures: T | null;
  loading: boolean;
  error: string | null;
  reload: () => void;
}

/** Reads `path` now, when it changes, when the page shows again and every 5 minutes while it shows. */
export function useFinancialFigures<T>(path: string, normalise: (answer: unknown) => T): FinancialFigures<T> {
  const [figures, setFigures] = useState<T | null>(null);
  const [running, setRunning] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);
  const live = useRef(true);
  const reader = useRef({ path, normalise });
  reader.current = { path, normalise };

  const reload = useCallback(() => {
    const mine = ++ticket.current;
    const { path: asked, normalise: read } = reader.current;
    setRunning((count) => count + 1);
    apiFetch(asked)
      .then(
        (answer) => {
          if (!live.current || mine !== ticket.current) return;
          setFigures(read(answer));
          setError(null);
        },
        (failure: unknown) => {
          if (!live.current || mine !== ticket.current) return;
          setError(apiErrorText(failure, FIGURES_NOT_READ));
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
    const timer = setInterval(onShown, FIGURES_REFRESH_MS);
    return () => {
      document.removeEventListener("visibilitychange", onShown);
      clearInterval(timer);
    };
  }, [reload]);

  return { figures, loading: running > 0, error, reload };
}
