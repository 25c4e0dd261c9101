"use client";

// The loader every financials tab reads its figures with: the kit's polled read,
// every five minutes while the page shows.

import { usePolledRead } from "@/shell/use-polled-read";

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
  const { value, loading, error, reload } = usePolledRead(path, normalise, { everyMs: FIGURES_REFRESH_MS, fallback: FIGURES_NOT_READ });
  return { figures: value, loading, error, reload };
}
