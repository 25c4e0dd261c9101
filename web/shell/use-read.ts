"use client";

// One read of a page: numbered, so only the newest answer is taken (and nothing
// after the page is left); read again when the page becomes visible. The value
// shown stays while a new read runs, and a failed read keeps it.

import { useCallback, useEffect, useRef, useState, type DependencyList } from "react";
import { errorText } from "./error-text";

export interface Read<T> {
  /** Null until a read has answered. */
  value: T | null;
  /** The last read's failure; null once one answered. */
  error: string | null;
  loading: boolean;
  reload: () => Promise<void>;
}

export interface ReadOptions {
  /** Shown for a failure that carries no sentence of its own. */
  fallback: string;
  /** Nothing is read while false. */
  enabled?: boolean;
}

/** Reads now, whenever `deps` change (the value held is dropped) and when the page is shown again. */
export function useRead<T>(read: () => Promise<T>, deps: DependencyList, { fallback, enabled = true }: ReadOptions): Read<T> {
  const [value, setValue] = useState<T | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(enabled);
  const ticket = useRef(0);
  const reader = useRef(read);
  reader.current = read;

  const reload = useCallback(async () => {
    const mine = ++ticket.current;
    setLoading(true);
    try {
      const answer = await reader.current();
      if (mine !== ticket.current) return;
      setValue(answer);
      setError(null);
    } catch (failure) {
      if (mine === ticket.current) setError(errorText(failure, fallback));
    } finally {
      if (mine === ticket.current) setLoading(false);
    }
  }, [fallback]);

  useEffect(() => {
    setValue(null);
    setError(null);
    if (!enabled) {
      ticket.current++;
      setLoading(false);
      return;
    }
    void reload();
    const onVisible = () => document.visibilityState === "visible" && void reload();
    document.addEventListener("visibilitychange", onVisible);
    return () => {
      ticket.current++;
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [enabled, reload, ...deps]);

  return { value, error, loading, reload };
}
