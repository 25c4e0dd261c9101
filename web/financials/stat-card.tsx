// A figure with its label, drawn with the accent colour as its left border.

import type { CSSProperties, ReactNode } from "react";
import styles from "./financials.module.css";

/** The value class of a loss: red. */
export const LOSS_CLASS = styles.loss;

export interface StatCardProps {
  label: ReactNode;
  value: ReactNode;
  /** A colour ("#2c7f96"). */
  accent: string;
  hint?: ReactNode;
  /** A class for the value (`LOSS_CLASS` for a loss). */
  valueClass?: string;
}

export function StatCard({ label, value, accent, hint, valueClass }: StatCardProps) {
  return (
    <div className={styles.statCard} style={{ "--stat-accent": accent } as CSSProperties}>
      <p className={styles.statLabel}>{label}</p>
      <p className={valueClass ? `${styles.statValue} ${valueClass}` : styles.statValue}>{value}</p>
      {hint ? <p className={styles.statHint}>{hint}</p> : null}
    </div>
  );
}

/** Stat cards side by side, wrapping on a narrow window. */
export function StatCards({ children, label }: { children: ReactNode; label?: string }) {
  return (
    <div className={styles.statCards} role={label ? "group" : undefined} aria-label={label}>
      {children}
    </div>
  );
}
