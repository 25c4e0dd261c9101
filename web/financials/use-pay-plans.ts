"use client";

// The pay plans of the Driver pay tab: read from the service, saved for everyone
// who opens Financials, and handed to the comparison, the outlook and the estimate.

import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { readStored } from "@/core/storage";
import { fleetTimezone } from "@/shell/fleet-time";
import { useShell } from "@/shell/shell-context";
import type { DriverStatement } from "./pay-model";
import { LOCAL_PLAN_KEY, fallbackPlans, readLocalPlan, type PayPlans } from "./pay-plans";
import { PlanSaver, READING_SAVED, WRITE_TIMEOUT_MS, type PlanView } from "./plan-saver";

export const PAY_PLANS_PATH = "/financials/pay-plans";

/** PUT the plans: kept alive past the page, and given up after 15 seconds. */
async function writePlans(body: string): Promise<unknown> {
  const stop = new AbortController();
  const timer = setTimeout(() => stop.abort(), WRITE_TIMEOUT_MS);
  try {
    return await apiFetch(PAY_PLANS_PATH, { method: "PUT", body, keepalive: true, signal: stop.signal });
  } finally {
    clearTimeout(timer);
  }
}

export interface PayPlansReader extends Omit<PlanView, "retry"> {
  change: (plans: PayPlans) => void;
  /** "Try again", when `retryKind` offers it. */
  retry: () => void;
  retryKind: PlanView["retry"];
}

const LOADING: PlanView = { plans: null, state: "loading", status: READING_SAVED, note: null, retry: null, saves: false };

/** `statements`: the chosen period's, for the current plan when nothing is saved. */
export function usePayPlans(statements: readonly DriverStatement[]): PayPlansReader {
  const { readOnly } = useShell();
  const [view, setView] = useState<PlanView>(LOADING);
  const saver = useRef<PlanSaver | null>(null);
  const current = useRef(statements);
  current.current = statements;

  useEffect(() => {
    const local = readLocalPlan(readStored("local", LOCAL_PLAN_KEY));
    const mine = new PlanSaver({
      read: () => apiFetch(PAY_PLANS_PATH),
      write: writePlans,
      fallback: () => fallbackPlans(current.current, local),
      local,
      readOnly,
      onView: setView,
      zone: fleetTimezone(),
    });
    saver.current = mine;
    mine.open();
    const onVisibility = () => (document.visibilityState === "hidden" ? mine.flush() : mine.reread());
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      document.removeEventListener("visibilitychange", onVisibility);
      mine.close();
      saver.current = null;
    };
  }, [readOnly]);

  // A new period's drivers: read again quietly (the saved plans may not have changed).
  const drivers = statements.map((statement) => statement.name).join("\n");
  const first = useRef(true);
  useEffect(() => {
    if (first.current) {
      first.current = false;
      return;
    }
    saver.current?.reread();
  }, [drivers]);

  const change = useCallback((plans: PayPlans) => saver.current?.change(plans), []);
  const retry = useCallback(() => saver.current?.retry(), []);
  return { ...view, change, retry, retryKind: view.retry };
}
