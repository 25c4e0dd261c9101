"use client";

// A user's arrangement of an office dashboard, kept on the server: read once a page load
// (a read that takes over 3 s gives the default for this visit), and saved.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { serviceSentence } from "@/shell/error-text";
import { CANNOT_ARRANGE, defaultLayout, layoutToSave, mergedLayout, readLayout, type LayoutEntry, type Widget } from "./layout-model";

export const LAYOUT_PATH = "/dashboard/layout";
export const LAYOUT_WAIT_MS = 3000;

// One a page load: the last entries read or saved, and whose they are.
let cache: { userId: string; entries: LayoutEntry[] } | null = null;

/** For tests: the next page load reads afresh. */
export function forgetLayoutCache(): void {
  cache = null;
}

export interface DashboardLayout {
  ready: boolean;
  /** The catalogue as the user arranged it (the default until read). */
  layout: LayoutEntry[];
  /** Saves a new arrangement; rejects with the sentence the panel shows after "not saved". */
  save: (next: readonly LayoutEntry[]) => Promise<void>;
}

export function useDashboardLayout(catalogue: readonly Widget[], userId: string | null, mayArrange: boolean): DashboardLayout {
  const arranges = mayArrange && userId !== null;
  const cached = arranges && cache?.userId === userId ? cache.entries : null;
  const [stored, setStored] = useState<LayoutEntry[] | null>(cached);
  const [ready, setReady] = useState(!arranges || cached !== null);
  // Set once a save starts: a read answered after it is ignored.
  const saving = useRef(false);

  useEffect(() => {
    if (!arranges) {
      setReady(true);
      return;
    }
    if (cache?.userId === userId) {
      setStored(cache.entries);
      setReady(true);
      return;
    }
    setReady(false);
    let abandoned = false;
    const timer = window.setTimeout(() => {
      abandoned = true;
      setReady(true);
    }, LAYOUT_WAIT_MS);
    apiFetch(LAYOUT_PATH).then(
      (answer) => {
        if (abandoned || saving.current) return;
        const entries = readLayout(answer) ?? [];
        cache = { userId: userId!, entries };
        setStored(entries);
      },
      () => undefined,
    ).finally(() => {
      if (abandoned) return;
      window.clearTimeout(timer);
      setReady(true);
    });
    return () => {
      abandoned = true;
      window.clearTimeout(timer);
    };
  }, [arranges, userId]);

  const layout = useMemo(() => (arranges && stored ? mergedLayout(catalogue, stored) : defaultLayout(catalogue)), [arranges, catalogue, stored]);

  const save = useCallback(
    async (next: readonly LayoutEntry[]) => {
      if (!arranges) throw new Error(CANNOT_ARRANGE);
      saving.current = true;
      const widgets = layoutToSave(catalogue, stored ?? [], next);
      let answer: unknown;
      try {
        answer = await apiFetch(LAYOUT_PATH, { method: "PUT", body: JSON.stringify({ widgets }) });
      } catch (error) {
        throw new Error(serviceSentence(error) ?? "");
      }
      const entries = readLayout(answer) ?? widgets;
      cache = { userId: userId!, entries };
      setStored(entries);
    },
    [arranges, catalogue, stored, userId],
  );

  return { ready, layout, save };
}
