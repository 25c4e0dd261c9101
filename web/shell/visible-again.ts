"use client";

// Pages read their data again when the window is shown again.

import { useEffect, useRef } from "react";

/** Calls `onVisible` each time the document becomes visible again. */
export function useVisibleAgain(onVisible: () => void): void {
  const latest = useRef(onVisible);
  latest.current = onVisible;
  useEffect(() => {
    const changed = () => {
      if (document.visibilityState === "visible") latest.current();
    };
    document.addEventListener("visibilitychange", changed);
    return () => document.removeEventListener("visibilitychange", changed);
  }, []);
}
