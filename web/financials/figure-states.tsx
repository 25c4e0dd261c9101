"use client";

// What every Quarro-fed tab shows above its figures: the refresh row, the error
// box, and the states before there are figures to show.

import type { ReactNode } from "react";
import styles from "./financials.module.css";

export const LAST_ONES_READ = " The figures below are the last ones read.";
export const NOT_CONNECTED_TITLE = "Financials are read from Quarro";
export const NOT_CONNECTED_TEXT = "This carrier isn’t connected to Quarro TMS, so there are no figures to show here.";
export const NO_FIGURES_TITLE = "No figures yet";

/** "{what} hasn’t been read from Quarro yet. …" */
export function noFiguresText(what: string): string {
  return `${what} hasn’t been read from Quarro yet. The office computer reads it about every quarter of an hour; this page will fill in on its own.`;
}

export interface RefreshRowProps {
  intro: ReactNode;
  /** The read line, shown once there are figures. */
  line?: ReactNode;
  busy: boolean;
  onRefresh: () => void;
  /** More buttons beside "Refresh". */
  actions?: ReactNode;
}

export function RefreshRow({ intro, line, busy, onRefresh, actions }: RefreshRowProps) {
  return (
    <div className={styles.refreshRow}>
      <div className={styles.refreshText}>
        <p className={styles.intro}>{intro}</p>
        {line ? <p className={styles.readLine}>{line}</p> : null}
      </div>
      <div className={styles.refreshActions}>
        {actions}
        <button type="button" className="button" disabled={busy} onClick={onRefresh}>
          {busy ? "Reading…" : "Refresh"}
        </button>
      </div>
    </div>
  );
}

/** The error sentence, and that what shows is the last read when something shows. */
export function FigureError({ error, shown }: { error: string | null; shown: boolean }) {
  if (!error) return null;
  return (
    <div className="notice notice-error" role="alert">
      <p>
        {error}
        {shown ? LAST_ONES_READ : ""}
      </p>
    </div>
  );
}

export function StateBox({ title, children }: { title: string; children: ReactNode }) {
  return (
    <section className={`empty-state ${styles.stateBox}`} aria-label={title}>
      <h2 className="state-title">{title}</h2>
      {typeof children === "string" ? <p className="muted">{children}</p> : children}
    </section>
  );
}

export function NotConnected() {
  return <StateBox title={NOT_CONNECTED_TITLE}>{NOT_CONNECTED_TEXT}</StateBox>;
}

export function NoFiguresYet({ what }: { what: string }) {
  return <StateBox title={NO_FIGURES_TITLE}>{noFiguresText(what)}</StateBox>;
}

export interface FigureStatesProps {
  intro: ReactNode;
  /** The read line, given once there are figures. */
  line?: ReactNode;
  loading: boolean;
  error: string | null;
  onRefresh: () => void;
  actions?: ReactNode;
  /** Null until the first answer: then whether the carrier is linked and whether anything was read. */
  read: { linked: boolean; filled: boolean } | null;
  /** What the tab shows, in "{what} hasn’t been read from Quarro yet." */
  what: string;
  /** The tab's figures, drawn once they exist. */
  children?: ReactNode;
}

/** The refresh row, the error box, then "Loading…", not connected, nothing read yet, or the figures. */
export function FigureStates({ intro, line, loading, error, onRefresh, actions, read, what, children }: FigureStatesProps) {
  let body: ReactNode = null;
  if (read === null) {
    body = loading ? (
      <p className="muted" role="status">
        Loading…
      </p>
    ) : null;
  } else if (!read.linked) body = <NotConnected />;
  else if (!read.filled) body = <NoFiguresYet what={what} />;
  else body = children;
  return (
    <div className={styles.tab}>
      <RefreshRow intro={intro} line={read ? line : null} busy={loading} onRefresh={onRefresh} actions={actions} />
      <FigureError error={error} shown={read !== null} />
      {body}
    </div>
  );
}
