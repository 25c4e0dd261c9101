"use client";

// The Bank tab: the carrier's bank record, from the bank's own statements and
// the lines added by hand, in three views, with the upload panel above them.

import { useEffect, useRef, useState } from "react";
import { BankDashboard } from "./bank-dashboard";
import { BankImports } from "./bank-imports";
import { coverageLine, needCategoryLine, NO_FILTER, type BankLineFilter } from "./bank-model";
import { BankTransactions } from "./bank-transactions";
import { BankUpload } from "./bank-upload";
import { FigureError, NotConnected } from "./figure-states";
import { readCashFlow, readCoverage } from "./statement-model";
import { useFinancialFigures } from "./use-financial-figures";
import styles from "./financials.module.css";

export const BANK_PATH = "/financials/cash-flow?view=bank";

const NO_COVERAGE = readCoverage(null);

type View = "dashboard" | "transactions" | "imports";

const VIEWS: readonly { key: View; label: string }[] = [
  { key: "dashboard", label: "Dashboard" },
  { key: "transactions", label: "Transactions" },
  { key: "imports", label: "Imports" },
];

export function BankTab() {
  const { figures, loading, error, reload } = useFinancialFigures(BANK_PATH, readCashFlow);
  const [view, setView] = useState<View>("dashboard");
  const [filter, setFilter] = useState<BankLineFilter>(NO_FILTER);
  const [uploading, setUploading] = useState(false);
  // Refresh, uploads and line changes read the record again; the list follows Refresh and uploads.
  const [refreshes, setRefreshes] = useState(0);
  const [linesCounter, setLinesCounter] = useState(0);
  const uploadButton = useRef<HTMLButtonElement>(null);
  const seen = useRef(refreshes);

  useEffect(() => {
    if (seen.current === refreshes) return;
    seen.current = refreshes;
    reload();
  }, [refreshes, reload]);

  const refreshAll = () => {
    setRefreshes((count) => count + 1);
    setLinesCounter((count) => count + 1);
  };
  const closeUpload = () => {
    setUploading(false);
    requestAnimationFrame(() => uploadButton.current?.focus());
  };
  const showUncategorised = () => {
    setFilter({ ...NO_FILTER, category: "none" });
    setView("transactions");
  };

  if (figures && !figures.linked) return <NotConnected />;
  const coverage = figures?.bank ?? null;

  return (
    <div className={styles.tab}>
      <div className={styles.refreshRow}>
        <div className={styles.refreshText}>
          <p className={styles.intro}>The real record: when money moved, from the bank’s own statements.</p>
          {coverage ? <p className={styles.readLine}>{coverageLine(coverage)}</p> : null}
        </div>
        <div className={styles.refreshActions}>
          <button ref={uploadButton} type="button" className="button button-primary" aria-expanded={uploading} onClick={() => (uploading ? closeUpload() : setUploading(true))}>
            Upload statement
          </button>
          <button type="button" className="button" disabled={loading} onClick={refreshAll}>
            {loading ? "Reading…" : "Refresh"}
          </button>
        </div>
      </div>
      <FigureError error={error} shown={figures !== null} />
      {view !== "dashboard" && coverage && coverage.lines > 0 ? (
        <div className={styles.needLine}>
          <p>{needCategoryLine(coverage.needCategory)}</p>
          {coverage.needCategory.count > 0 ? (
            <button type="button" className="button button-small" onClick={showUncategorised}>
              Show them
            </button>
          ) : null}
        </div>
      ) : null}
      {uploading ? (
        <BankUpload
          onClose={closeUpload}
          onAdded={() => {
            setRefreshes((count) => count + 1);
            setLinesCounter((count) => count + 1);
          }}
        />
      ) : null}
      <div role="group" aria-label="Show" className={styles.viewSwitch}>
        {VIEWS.map((one) => (
          <button key={one.key} type="button" className={styles.viewButton} aria-pressed={view === one.key} onClick={() => setView(one.key)}>
            {one.label}
          </button>
        ))}
      </div>
      {view === "dashboard" ? (
        figures ? (
          <BankDashboard figures={figures} onShowUncategorised={showUncategorised} />
        ) : loading ? (
          <p className="muted" role="status">
            Loading…
          </p>
        ) : null
      ) : null}
      {view === "transactions" ? (
        <BankTransactions
          coverage={coverage ?? NO_COVERAGE}
          filter={filter}
          onFilter={setFilter}
          linesCounter={linesCounter}
          onLineChanged={() => setRefreshes((count) => count + 1)}
        />
      ) : null}
      {view === "imports" ? (
        <BankImports
          refresh={refreshes}
          onUndone={() => {
            setRefreshes((count) => count + 1);
            setLinesCounter((count) => count + 1);
          }}
        />
      ) : null}
    </div>
  );
}
