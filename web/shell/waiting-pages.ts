"use client";

// The count of uploaded pages waiting to be validated, for the menu's
// "Documents" entry: fetched at start, when the page is shown again, and
// whenever a page says the batches changed.

import { useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { BATCHES_CHANGED_EVENT, waitingPages } from "./shell-data";

export function useWaitingPages(enabled: boolean): number | null {
  const [count, setCount] = useState<number | null>(null);

  useEffect(() => {
    setCount(null);
    if (!enabled) return;
    let latest = 0;
    let mounted = true;
    const fetchCount = () => {
      const mine = ++latest;
      const take = (value: number | null) => {
        if (mounted && mine === latest) setCount(value);
      };
      apiFetch("/documents/batches/summary").then(
        (answer) => take(waitingPages(answer)),
        () => take(null),
      );
    };
    const onVisible = () => {
      if (document.visibilityState === "visible") fetchCount();
    };
    fetchCount();
    document.addEventListener("visibilitychange", onVisible);
    window.addEventListener(BATCHES_CHANGED_EVENT, fetchCount);
    return () => {
      mounted = false;
      document.removeEventListener("visibilitychange", onVisible);
      window.removeEventListener(BATCHES_CHANGED_EVENT, fetchCount);
    };
  }, [enabled]);

  return count;
}
