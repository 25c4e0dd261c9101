"use client";

// One section of the carrier settings: its card with the anchor the search palette
// lands on, its heading and explainer, one error line and one notice line above its
// body; the read of its setting, which tells a refusal apart from a failure; and the
// running of its changes, one at a time.

import { useCallback, useEffect, useRef, useState, type ReactNode } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead, type PageRead } from "@/shell/page-read";
import type { RuleState } from "./rule-state";
import styles from "./settings.module.css";

export interface SettingSectionProps {
  /** The anchor, "settings-…". */
  id: string;
  title: string;
  /** The explainer's line and its longer text. */
  hint?: { short: ReactNode; details: ReactNode };
  /** A plain sentence under the heading, for a section without an explainer. */
  description?: string;
  error?: string | null;
  notice?: { text: string; tone: "success" | "warning" } | null;
  children?: ReactNode;
}

export function SettingSection({ id, title, hint, description, error, notice, children }: SettingSectionProps) {
  return (
    <section id={id} className={`card ${styles.section}`} aria-labelledby={`${id}-title`}>
      <header className={styles.sectionHead}>
        <h2 id={`${id}-title`} className="card-title">
          {title}
        </h2>
        {hint ? <ExpandableHint short={hint.short} details={hint.details} /> : null}
        {description ? <p className="hint">{description}</p> : null}
      </header>
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      {notice ? (
        <p className={`notice ${notice.tone === "success" ? "notice-success" : "notice-warning"}`} role="status">
          {notice.text}
        </p>
      ) : null}
      {children}
    </section>
  );
}

/** What a rule section says of its setting: the headline, the sentences and who changed it. */
export function RuleStateView({ state }: { state: RuleState }) {
  return (
    <div className={styles.state}>
      <p className={state.amber ? styles.headlineAmber : styles.headline}>{state.headline}</p>
      {state.details.map((sentence) => (
        <p key={sentence}>{sentence}</p>
      ))}
      {state.attribution ? <p className="hint">{state.attribution}</p> : null}
    </div>
  );
}

/** A button with the line under it that says what pressing it does. */
export function ChangeButton({ label, busyLabel, busy, disabled, primary = false, hint, onClick }: { label: string; busyLabel: string; busy: boolean; disabled?: boolean; primary?: boolean; hint?: ReactNode; onClick: () => void }) {
  return (
    <div className={styles.change}>
      <button type="button" className={`button ${primary ? "button-primary" : "button-secondary"}`} disabled={busy || disabled} onClick={onClick}>
        {busy ? busyLabel : label}
      </button>
      {hint ? <p className="hint">{hint}</p> : null}
    </div>
  );
}

export type SettingReading<T> = { refused: true } | { refused: false; value: T };

export interface SettingRead<T> extends PageRead<SettingReading<T>> {
  /** The reading, once one has answered and unless the service refused to show it. */
  value: T | null;
  /** The service answered 401 or 403: the section says who may see it instead. */
  refused: boolean;
}

/**
 * Reads the section's setting at `path` through `read`. With `refusal` on, a 401 or 403
 * reads as a refusal rather than a failure; any other failure becomes `failure(error)`.
 */
export function useSetting<T>(path: string, read: (answer: unknown) => T, failure: (error: unknown) => string, { refusal = true, enabled = true } = {}): SettingRead<T> {
  const reading = usePageRead<SettingReading<T>>(
    async () => {
      try {
        return { refused: false, value: read(await apiFetch(path)) };
      } catch (error) {
        if (refusal && error instanceof ApiError && (error.status === 401 || error.status === 403)) return { refused: true };
        throw new Error(failure(error));
      }
    },
    [path],
    failure(null),
    { enabled },
  );
  const data = reading.data;
  return { ...reading, value: data && !data.refused ? data.value : null, refused: data?.refused === true };
}

/** The value a read that followed a change gave, or null when it gave none. */
export function readValue<T>(reading: SettingReading<T> | undefined): T | null {
  return reading && !reading.refused ? reading.value : null;
}

export interface Change {
  /** The change that runs, by the name its button gave it; null when none does. */
  running: string | null;
  error: string | null;
  notice: { text: string; tone: "success" | "warning" } | null;
  /**
   * Runs `change` unless another runs; its answer is the notice to show (null for none),
   * and a failure shows `failureText(error)`. Each run clears the last error and notice.
   */
  run: (name: string, change: () => Promise<string | null>, failureText: (error: unknown) => string) => Promise<boolean>;
  say: (text: string | null, tone?: "success" | "warning") => void;
  fail: (text: string | null) => void;
  /** Forgets a change left running (a page brought back from the browser's cache). */
  reset: () => void;
}

export function useChange(): Change {
  const [running, setRunning] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [notice, setNotice] = useState<Change["notice"]>(null);
  const busy = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const run = useCallback(async (name: string, change: () => Promise<string | null>, failureText: (error: unknown) => string) => {
    if (busy.current) return false;
    busy.current = true;
    setRunning(name);
    setError(null);
    setNotice(null);
    try {
      const said = await change();
      if (mounted.current && said) setNotice({ text: said, tone: "success" });
      return true;
    } catch (failure) {
      if (mounted.current) setError(failureText(failure));
      return false;
    } finally {
      busy.current = false;
      if (mounted.current) setRunning(null);
    }
  }, []);

  const say = useCallback((text: string | null, tone: "success" | "warning" = "success") => setNotice(text ? { text, tone } : null), []);
  const reset = useCallback(() => {
    busy.current = false;
    setRunning(null);
  }, []);
  return { running, error, notice, run, say, fail: setError, reset };
}

/** A POST of `body` to `path`. */
export function post(path: string, body: unknown): Promise<unknown> {
  return apiFetch(path, { method: "POST", body: JSON.stringify(body) });
}
