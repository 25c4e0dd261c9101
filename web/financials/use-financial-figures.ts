"use client";

// The loader every financials tab reads its figures with: the kit's page read,
// keeping the figures shown while new ones come, and every five minutes while the
// page shows.

import { readAnswer, usePageRead } from "@/shell/page-read";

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
  const { data, loading, error, reload } = usePageRead(() => readAnswer(path, normalise, FIGURES_NOT_READ), [path], FIGURES_NOT_READ, {
    keep: true,
    everyMs: FIGURES_REFRESH_MS,
  });
  return { figures: data, loading, error, reload: () => void reload() };
}
