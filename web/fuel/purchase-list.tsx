"use client";

// The pieces both purchase lists are drawn with: one purchase, the period's figures with
// what of it is flagged, and a read's failure.

import type { ReactNode } from "react";
import { FigureCard, FigureGrid } from "@/units/costs-parts";
import { formatFleetDateTime, formatUsd } from "@/shell/formats";
import type { ReadFailure } from "./period-choice";
import { averagePrice, flaggedNote, gallonsText, purchaseAmount, purchaseWhere, type PurchaseItem, type PurchaseTotals } from "./purchases-model";
import styles from "./purchases.module.css";

/** One purchase: when, flagged or not, what it cost; the pump and who; the gallons and their price. */
export function PurchaseRow({ item, who }: { item: PurchaseItem; who: string | null }) {
  return (
    <li className={styles.purchase}>
      <div className={styles.purchaseHead}>
        <span>
          {formatFleetDateTime(item.purchasedAt)}
          {item.flagged ? <span className={`chip tone-red ${styles.flag}`}>Flagged</span> : null}
        </span>
        <span className={styles.cost}>{formatUsd(item.cost)}</span>
      </div>
      <p className={styles.purchaseLine}>{purchaseWhere(item, who)}</p>
      <p className={styles.purchaseLine}>{purchaseAmount(item)}</p>
    </li>
  );
}

/** Spent, gallons, fill-ups and the average price; then what of it is flagged, and where to answer it. */
export function PurchaseFigures({ totals, fuelCheck }: { totals: PurchaseTotals; fuelCheck: ReactNode }) {
  const flagged = flaggedNote(totals.flagged);
  return (
    <>
      <FigureGrid>
        <FigureCard label="Spent" value={formatUsd(totals.cost)} />
        <FigureCard label="Gallons" value={gallonsText(totals.gallons)} />
        <FigureCard label="Fill-ups" value={String(totals.count)} />
        <FigureCard label="Average $/gal" value={averagePrice(totals.cost, totals.gallons)} />
      </FigureGrid>
      {flagged ? (
        <p className={styles.flagged}>
          {flagged} — {fuelCheck}
        </p>
      ) : null}
    </>
  );
}

/** A read that failed: its sentence, and "Try again" unless the service refused the range itself. */
export function FuelReadFailure({ failure, loading, onRetry }: { failure: ReadFailure; loading: boolean; onRetry: () => void }) {
  return (
    <div className="notice notice-error table-failure" role="alert">
      <p>{failure.text}</p>
      {failure.retry ? (
        <button type="button" className="button button-small" disabled={loading} onClick={onRetry}>
          Try again
        </button>
      ) : null}
    </div>
  );
}
