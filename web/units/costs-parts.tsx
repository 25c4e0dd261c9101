// The two pieces the owner's costs and the dashboard's cost sections are drawn
// with: a figure card, and a list of costs drawn as bars.

import Link from "next/link";
import type { ReactNode } from "react";
import { formatUsd } from "@/shell/formats";
import { barShares, type BarRow } from "./costs-model";
import styles from "./costs.module.css";

export interface FigureCardProps {
  label: string;
  value: string;
  hint?: string | null;
  /** The whole card links there. */
  href?: string;
  /** Under the hint: a link of its own, say. */
  children?: ReactNode;
}

export function FigureCard({ label, value, hint, href, children }: FigureCardProps) {
  const content = (
    <>
      <span className={styles.figureLabel}>{label}</span>
      <span className={styles.figureValue}>{value}</span>
      {hint ? <span className={styles.figureHint}>{hint}</span> : null}
      {children}
    </>
  );
  return href ? (
    <Link href={href} className={`card ${styles.figure} ${styles.figureLink}`}>
      {content}
    </Link>
  ) : (
    <div className={`card ${styles.figure}`}>{content}</div>
  );
}

/** Cards in a grid of columns at least 13.5rem wide. */
export function FigureGrid({ children }: { children: ReactNode }) {
  return <div className={styles.figures}>{children}</div>;
}

export function CostBars({ title, rows }: { title: string; rows: readonly BarRow[] }) {
  const shares = barShares(rows);
  return (
    <section className={`card ${styles.bars}`} aria-label={title}>
      <h2 className="card-title">{title}</h2>
      {rows.length === 0 ? (
        <p className="muted">No data yet.</p>
      ) : (
        <table className={styles.barTable}>
          <thead>
            <tr>
              <th scope="col">
                <span className="sr-only">{title}</span>
              </th>
              <th scope="col">Cost</th>
              <th scope="col" className={styles.number}>
                Amount
              </th>
              <th scope="col" className={styles.number}>
                Records
              </th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row, index) => (
              <tr key={`${row.label}|${index}`}>
                <td className={styles.barLabel}>{row.href ? <Link href={row.href}>{row.label}</Link> : row.label}</td>
                <td className={styles.barCell}>
                  <span className={styles.track}>
                    <span className={styles.bar} style={{ width: `${shares[index]}%` }} />
                  </span>
                </td>
                <td className={styles.number}>{formatUsd(row.cost)}</td>
                <td className={styles.number}>{row.count}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
