"use client";

// The fleet's alerts for the office dashboards: read at once, every 15 minutes while the
// window shows, and when it shows again or gets the focus, never twice within 5 s and
// never while it is hidden. A failed read keeps what was shown.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { readAlerts, type Alert } from "@/alerts/alert-model";

export const ALERTS_EVERY_MS = 900_000;
export const ALERTS_AT_MOST_EVERY_MS = 5_000;

/** Null until the first answer. */
export function useOfficeAlerts(): Alert[] | null {
  const [alerts, setAlerts] = useState<Alert[] | null>(null);
  const lastAt = useRef<number | null>(null);
  const ticket = useRef(0);

  useEffect(() => {
    let gone = false;
    const read = () => {
      if (gone || document.visibilityState === "hidden") return;
      const now = Date.now();
      if (lastAt.current !== null && now - lastAt.current < ALERTS_AT_MOST_EVERY_MS) return;
      lastAt.current = now;
      const mine = ++ticket.current;
      apiFetch("/alerts").then(
        (answer) => {
          if (!gone && mine === ticket.current) setAlerts(readAlerts(answer));
        },
        () => undefined,
      );
    };
    read();
    const timer = window.setInterval(read, ALERTS_EVERY_MS);
    const onVisible = () => {
      if (document.visibilityState === "visible") read();
    };
    document.addEventListener("visibilitychange", onVisible);
    window.addEventListener("focus", read);
    return () => {
      gone = true;
      window.clearInterval(timer);
      document.removeEventListener("visibilitychange", onVisible);
      window.removeEventListener("focus", read);
    };
  }, []);

  return alerts;
}
