"use client";

// The small pieces the fuel-and-tanks card and its large view draw a tank with.

import type { CSSProperties } from "react";
import { levelBand } from "./tanks-model";
import styles from "./tanks.module.css";

/** A tank's level as a bar in its band's colour, faded when the reading is old. */
export function LevelBar({ percent, stale }: { percent: number | null; stale: boolean }) {
  const band = levelBand(percent);
  const width = percent === null ? 0 : Math.min(100, Math.max(0, percent));
  return (
    <span className={`${styles.bar} ${stale ? styles.stale : ""}`} aria-hidden="true">
      <span className={`${styles.barFill} ${band ? styles[`band-${band}`] : ""}`} style={{ "--level": `${width}%` } as CSSProperties} />
    </span>
  );
}

/** The warning sign: named where it stands alone, else beside words that say it. */
export const Warning = ({ label }: { label?: string }) =>
  label ? (
    <span className={styles.warning} role="img" aria-label={label}>
      ⚠
    </span>
  ) : (
    <span className={styles.warning} aria-hidden="true">
      ⚠
    </span>
  );

