"use client";

// Sending what may not get through at once: a failure that is worth another try
// waits 2, 4, 8, 16, then 30 seconds and tries again by itself, and at once when
// the network comes back or the page is shown again; and leaving a page that holds
// something unsent asks first.

import { useCallback, useEffect, useRef, useState } from "react";
import { retryDelayMs, sendFailure, type SendFailure } from "./records-model";

export interface Sending {
  sending: boolean;
  /** Failed tries of the send in hand. */
  failures: number;
  /** A failure that is being tried again: its text. */
  retryText: string | null;
  /** Whole seconds until the next try. */
  secondsLeft: number;
  /** The failure that ended the send. */
  finalText: string | null;
}

const IDLE: Sending = { sending: false, failures: 0, retryText: null, secondsLeft: 0, finalText: null };

export interface SendTexts {
  offline: string;
  busy: string;
  server: string;
}

export interface RetryingSend {
  state: Sending;
  /** Starts `task`, which throws on failure; `onFinal` hears a failure not worth another try. */
  start: (task: () => Promise<void>, onFinal?: (failure: SendFailure) => void) => void;
  tryNow: () => void;
  /** Forgets the send in hand (its photo was thrown away). */
  stop: () => void;
}

export function useRetryingSend(texts?: SendTexts): RetryingSend {
  const [state, setState] = useState<Sending>(IDLE);
  const task = useRef<(() => Promise<void>) | null>(null);
  const final = useRef<((failure: SendFailure) => void) | undefined>(undefined);
  const failures = useRef(0);
  const busy = useRef(false);
  const due = useRef<number | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const ticker = useRef<ReturnType<typeof setInterval> | undefined>(undefined);
  const gone = useRef(false);
  const textsRef = useRef(texts);
  textsRef.current = texts;

  const stopClocks = () => {
    clearTimeout(timer.current);
    clearInterval(ticker.current);
    due.current = null;
  };

  const attempt = useCallback(async () => {
    const run = task.current;
    if (!run || busy.current || gone.current) return;
    busy.current = true;
    stopClocks();
    setState((held) => ({ ...held, sending: true, secondsLeft: 0, finalText: null }));
    try {
      await run();
      if (task.current === run) task.current = null;
      failures.current = 0;
      if (!gone.current) setState(IDLE);
    } catch (error) {
      if (gone.current || task.current !== run) return;
      const failure = sendFailure(error, textsRef.current);
      if (!failure.retry) {
        task.current = null;
        failures.current = 0;
        setState({ ...IDLE, finalText: failure.text });
        final.current?.(failure);
        return;
      }
      failures.current += 1;
      const wait = retryDelayMs(failures.current);
      due.current = Date.now() + wait;
      setState({ sending: false, failures: failures.current, retryText: failure.text, secondsLeft: Math.ceil(wait / 1000), finalText: null });
      timer.current = setTimeout(() => void attempt(), wait);
      ticker.current = setInterval(() => {
        if (due.current === null) return;
        const left = Math.max(0, Math.ceil((due.current - Date.now()) / 1000));
        setState((held) => (held.secondsLeft === left ? held : { ...held, secondsLeft: left }));
      }, 1000);
    } finally {
      busy.current = false;
    }
  }, []);

  const start = useCallback(
    (run: () => Promise<void>, onFinal?: (failure: SendFailure) => void) => {
      task.current = run;
      final.current = onFinal;
      failures.current = 0;
      void attempt();
    },
    [attempt],
  );

  const tryNow = useCallback(() => void attempt(), [attempt]);
  const stop = useCallback(() => {
    task.current = null;
    failures.current = 0;
    stopClocks();
    setState(IDLE);
  }, []);

  useEffect(() => {
    gone.current = false;
    const again = () => {
      if (task.current && due.current !== null) void attempt();
    };
    const visible = () => document.visibilityState === "visible" && again();
    window.addEventListener("online", again);
    document.addEventListener("visibilitychange", visible);
    return () => {
      gone.current = true;
      stopClocks();
      window.removeEventListener("online", again);
      document.removeEventListener("visibilitychange", visible);
    };
  }, [attempt]);

  return { state, start, tryNow, stop };
}

/**
 * While `message` is given, leaving the page asks first: a reload or a closing
 * through the browser's own question, a link inside the page through a confirm.
 */
export function useLeaveGuard(message: string | null): void {
  useEffect(() => {
    if (!message) return;
    const unload = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = message;
      return message;
    };
    const click = (event: MouseEvent) => {
      if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.ctrlKey || event.shiftKey || event.altKey) return;
      const link = (event.target as Element | null)?.closest?.("a[href]");
      if (!link || link.getAttribute("target") === "_blank" || /^(tel|mailto|sms):/i.test(link.getAttribute("href") ?? "")) return;
      if (!window.confirm(message)) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    window.addEventListener("beforeunload", unload);
    document.addEventListener("click", click, true);
    return () => {
      window.removeEventListener("beforeunload", unload);
      document.removeEventListener("click", click, true);
    };
  }, [message]);
}
