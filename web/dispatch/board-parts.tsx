"use client";

// Small pieces the board's cells are drawn with: a "—" that says why, a mark with
// its sentences, and a chip with its tooltip.

import type { ReactNode } from "react";
import styles from "./dispatch.module.css";

/** "—" with the reason as its tooltip and for screen readers. */
export function Explained({ why }: { why: string }) {
  return (
    <span className={styles.none} title={why}>
      <span aria-hidden="true">—</span>
      <span className="sr-only">{why}</span>
    </span>
  );
}

/** A mark ("Check Quarro") whose tooltip and screen-reader text are its sentences, one a line. */
export function Mark({ label, sentences, tone = "amber" }: { label: string; sentences: readonly string[]; tone?: "amber" | "red" }) {
  if (sentences.length === 0) return null;
  return (
    <span className={`chip tone-${tone} ${styles.mark}`} title={sentences.join("\n")}>
      <span aria-hidden="true">{label}</span>
      <span className="sr-only">
        {label}: {sentences.join(" ")}
      </span>
    </span>
  );
}

export function TipChip({ tone, tip, children }: { tone: "grey" | "amber" | "blue" | "red" | "green"; tip: string; children: ReactNode }) {
  return (
    <span className={`chip tone-${tone} ${styles.smallChip}`} title={tip}>
      {children}
      <span className="sr-only">: {tip}</span>
    </span>
  );
}

export function Line({ children, muted = false }: { children: ReactNode; muted?: boolean }) {
  return <span className={muted ? `${styles.line} muted` : styles.line}>{children}</span>;
}
