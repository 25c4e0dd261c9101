"use client";

// The count of uploaded pages waiting to be validated, for the menu's
// "Documents" entry: fetched at start, when the page is shown again, and
// whenever a page says the batches changed.

import { useEffect, useState } from "react";
import { fetchBatchSummary, onBatchesChanged } from "@/documents/batch-model";

export function useWaitingPages(enabled: boolean): number | null {
  const [count, setCount] = useState<number | null>(null);

  useEffect(() => {
    setCount(null);
    if (!enabled) return;
    let latest = 0;
    let mounted = true;
    const fetchCount = () => {
      const mine = ++latest;
      void fetchBatchSummary().then((summary) => {
        if (mounted && mine === latest) setCount(summary?.pages ?? null);
      });
    };
    const onVisible = () => {
      if (document.visibilityState === "visible") fetchCount();
    };
    fetchCount();
    document.addEventListener("visibilitychange", onVisible);
    const endChanges = onBatchesChanged(fetchCount);
    return () => {
      mounted = false;
      document.removeEventListener("visibilitychange", onVisible);
      endChanges();
    };
  }, [enabled]);

  return count;
}
