"use client";

// Reading the pay check, and marking its items checked or open again. Marks made
// here stay laid over every later answer for as long as this view is open.

import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { apiErrorText } from "@/shell/error-text";
import {
  CHECK_CONNECTION,
  MARK_NOT_SAVED,
  NOT_REOPENED,
  PAY_CHECK_NOT_READ,
  applyMarks,
  markBody,
  markFromAnswer,
  readPayCheck,
  type CheckItem,
  type CheckMark,
  type PayCheck,
} from "./pay-check-model";
import { FIGURES_REFRESH_MS } from "./use-financial-figures";

export const PAY_CHECK_PATH = "/financials/pay-check";

export const itemPath = (key: string) => `${PAY_CHECK_PATH}/items/${encodeURIComponent(key)}`;

export interface PayCheckReader {
  /** Drawn only once an answer says the carrier is linked and the service has the feature. */
  shown: boolean;
  /** Null when the answer held no check yet. */
  check: PayCheck | null;
  /** "The pay check could not be read just now." when nothing was read. */
  error: string | null;
  loading: boolean;
  /** Keys of the items marked or reopened in this view. */
  touched: ReadonlySet<string>;
  reload: () => void;
  /** Saves a mark; rejects with the sentence to show under the item. */
  mark: (item: CheckItem, note: string) => Promise<void>;
  reopen: (item: CheckItem) => Promise<void>;
}

type Answered = { kind: "none" } | { kind: "hidden" } | { kind: "failed" } | { kind: "read"; check: PayCheck | null };

export function usePayCheck(): PayCheckReader {
  const [answered, setAnswered] = useState<Answered>({ kind: "none" });
  const [running, setRunning] = useState(0);
  const [marks, setMarks] = useState<ReadonlyMap<string, { fingerprint: string; mark: CheckMark | null }>>(new Map());
  const [touched, setTouched] = useState<ReadonlySet<string>>(new Set());
  const ticket = useRef(0);
  const live = useRef(true);

  const reload = useCallback(() => {
    const mine = ++ticket.current;
    setRunning((count) => count + 1);
    apiFetch(PAY_CHECK_PATH)
      .then(
        (raw) => {
          if (!live.current || mine !== ticket.current) return;
          const answer = readPayCheck(raw);
          setAnswered(answer.linked ? { kind: "read", check: answer.check } : { kind: "hidden" });
        },
        (failure: unknown) => {
          if (!live.current || mine !== ticket.current) return;
          // A service without the pay check answers 403 or 404: it is not drawn.
          if (failure instanceof ApiError && (failure.status === 403 || failure.status === 404)) setAnswered({ kind: "hidden" });
          else setAnswered((held) => (held.kind === "none" || held.kind === "failed" ? { kind: "failed" } : held));
        },
      )
      .finally(() => {
        if (live.current) setRunning((count) => count - 1);
      });
  }, []);

  useEffect(() => {
    live.current = true;
    reload();
    const onShown = () => {
      if (document.visibilityState === "visible") reload();
    };
    document.addEventListener("visibilitychange", onShown);
    const timer = setInterval(onShown, FIGURES_REFRESH_MS);
    return () => {
      live.current = false;
      document.removeEventListener("visibilitychange", onShown);
      clearInterval(timer);
    };
  }, [reload]);

  const remember = (item: CheckItem, mark: CheckMark | null) => {
    if (!live.current) return;
    setMarks((held) => new Map(held).set(item.key, { fingerprint: item.fingerprint, mark }));
    setTouched((held) => new Set(held).add(item.key));
  };

  const mark = async (item: CheckItem, note: string) => {
    const body = markBody(item, note);
    try {
      const answer = await apiFetch(itemPath(item.key), { method: "PUT", body: JSON.stringify(body) });
      remember(item, markFromAnswer(answer, body.note, new Date()));
    } catch (failure) {
      // The item changed since it was read: read it again.
      if (failure instanceof ApiError && failure.status === 409) reload();
      throw new Error(`${MARK_NOT_SAVED} ${apiErrorText(failure, CHECK_CONNECTION)}`);
    }
  };

  const reopen = async (item: CheckItem) => {
    try {
      await apiFetch(itemPath(item.key), { method: "DELETE" });
      remember(item, null);
    } catch (failure) {
      throw new Error(`${NOT_REOPENED} ${apiErrorText(failure, CHECK_CONNECTION)}`);
    }
  };

  const read = answered.kind === "read";
  return {
    shown: read || answered.kind === "failed",
    check: read && answered.check ? applyMarks(answered.check, marks) : null,
    error: answered.kind === "failed" ? PAY_CHECK_NOT_READ : null,
    loading: running > 0,
    touched,
    reload,
    mark,
    reopen,
  };
}
