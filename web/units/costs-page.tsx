"use client";

// "/costs": what the approved maintenance of the user's own trucks has cost over
// a period — three figures, and the costs by truck, by work and by month.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import { DayFilterField } from "@/shell/form-kit";
import { formatUsd } from "@/shell/formats";
import { useShell } from "@/shell/shell-context";
import { CostBars, FigureCard, FigureGrid } from "./costs-parts";
import {
  COSTS_NOT_LOADED,
  COSTS_SUBTITLE,
  categoryBars,
  costsHeading,
  monthBars,
  ownerCostsPath,
  pendingHint,
  periodLine,
  readOwnerCosts,
  unitBars,
  type OwnerCosts,
} from "./costs-model";
import { useCategories } from "./records-data";
import { categoryLabel } from "./records-model";
import styles from "./costs.module.css";

export function CostsPage() {
  const { user } = useShell();
  const known = user !== null;
  const [from, setFrom] = useState("");
  const [to, setTo] = useState("");
  const [costs, setCosts] = useState<OwnerCosts | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const ticket = useRef(0);
  const categories = useCategories(known);

  useEffect(() => {
    if (!known) return;
    const mine = ++ticket.current;
    setLoading(true);
    apiFetch(ownerCostsPath(from, to)).then(
      (answer) => {
        if (mine !== ticket.current) return;
        const read = readOwnerCosts(answer);
        setCosts(read);
        setError(read ? null : COSTS_NOT_LOADED);
        setLoading(false);
      },
      (failure: unknown) => {
        if (mine !== ticket.current) return;
        setCosts(null);
        setError(errorText(failure, "").trim() || COSTS_NOT_LOADED);
        setLoading(false);
      },
    );
    return () => {
      // An answer after a newer request, or after the page was left, is dropped.
      ticket.current++;
    };
  }, [from, to, known]);

  const label = (slug: string) => categoryLabel(categories.list, slug);

  return (
    <div className="page">
      <header className={`title-row ${styles.head}`}>
        <div className="page-header">
          <h1 className="page-title">{costsHeading(costs)}</h1>
          <p className="page-subline">{COSTS_SUBTITLE}</p>
          <p className={styles.period}>{periodLine(costs)}</p>
        </div>
        <div className={styles.dates}>
          <DayFilterField label="From" value={from} onChange={setFrom} />
          <DayFilterField label="To" value={to} onChange={setTo} />
        </div>
      </header>

      {loading && !costs ? (
        <p className="muted" role="status">
          Loading…
        </p>
      ) : null}
      {error ? (
        <div className="card" role="alert">
          <p>{error}</p>
        </div>
      ) : null}
      {costs ? (
        <>
          <FigureGrid>
            <FigureCard label="Total cost" value={formatUsd(costs.totalCost)} hint="Approved records" />
            <FigureCard label="Records" value={String(costs.recordCount)} hint="Approved records" />
            <FigureCard label="Not approved yet" value={String(costs.pendingReviewCount)} hint={pendingHint(costs.pendingReviewCount)} />
          </FigureGrid>
          <div className="two-columns">
            <CostBars title="Cost by unit" rows={unitBars(costs)} />
            <CostBars title="Cost by category" rows={categoryBars(costs, label)} />
          </div>
          <CostBars title="Cost by month" rows={monthBars(costs)} />
        </>
      ) : null}
    </div>
  );
}
