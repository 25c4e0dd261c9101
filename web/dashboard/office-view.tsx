"use client";

// The two office dashboards: the manager's (costs, records and money) and the
// dispatcher's (activity, records and alerts), each made of the widgets its user arranged.

import Link from "next/link";
import { useMemo, useRef, useState, type ReactNode } from "react";
import { AlertList } from "@/alerts/alert-list";
import type { Alert } from "@/alerts/alert-model";
import { apiFetch } from "@/core/api-client";
import { FuelTanksCard } from "@/fuel/fuel-tanks-card";
import { errorText } from "@/shell/error-text";
import { DayFilterField } from "@/shell/form-kit";
import { formatUsd, NONE } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { FLEET_SUBTITLE_SUFFIX, readOwnerCosts, type OwnerCosts } from "@/units/costs-model";
import { FigureCard, FigureGrid } from "@/units/costs-parts";
import { useCategories } from "@/units/records-data";
import { DispatchBanner, NextThirtyBanner } from "./banners";
import { CustomizePanel } from "./customize-panel";
import { FuelEconomy } from "./fuel-economy";
import { ALL_HIDDEN, catalogueOf, shownWidgets, type OfficeView as View, type WidgetId } from "./layout-model";
import { CostTables, FinancialsWidget, OwnerCostsCard, QuickLinks, UnfinishedReceipts } from "./office-widgets";
import { RECORDS_NOT_LOADED, STATS_NOT_LOADED, readFuelEconomy, readTotal, recordCountPath, recordsHref, statsPath, type RecordStatus } from "./office-model";
import { useDashboardLayout } from "./use-dashboard-layout";
import { useOfficeAlerts } from "./use-office-alerts";
import styles from "./dashboard.module.css";

function useRead<T>(path: string, normalise: (answer: unknown) => T, enabled: boolean, fallback = "") {
  return usePageRead(
    () =>
      apiFetch(path).then(normalise, (failure: unknown) => {
        throw new Error(errorText(failure, fallback));
      }),
    [path],
    fallback,
    { keep: true, enabled },
  );
}

function readSummary(answer: unknown): OwnerCosts {
  const costs = readOwnerCosts(answer);
  if (!costs) throw new Error(STATS_NOT_LOADED);
  return costs;
}

const COUNTED: readonly RecordStatus[] = ["", "pending_review", "extraction_failed"];

export function OfficeDashboard({ view }: { view: View }) {
  const { user, role, readOnly } = useShell();
  const owns = user?.ownerViewAvailable === true;
  const catalogue = useMemo(() => catalogueOf(view, owns), [view, owns]);
  const mayArrange = isOffice(role) && !readOnly;
  const { ready, layout, save } = useDashboardLayout(catalogue, user?.id ?? null, mayArrange);
  const [customizing, setCustomizing] = useState(false);
  const customizeButton = useRef<HTMLButtonElement>(null);
  const shown = shownWidgets(catalogue, layout);
  // Until the layout is known, what the default shows is read.
  const wants = (id: WidgetId) => !ready || shown.includes(id);
  const manager = view === "manager";

  const alerts = useOfficeAlerts();
  const [from, setFrom] = useState("");
  const [to, setTo] = useState("");
  const stats = useRead(statsPath(from, to), readSummary, manager && (wants("stats") || wants("cost-tables")), STATS_NOT_LOADED);
  const failedCount = useRead(recordCountPath("extraction_failed"), readTotal, manager && wants("stats"));
  const counts = usePageRead(
    () =>
      Promise.all(COUNTED.map((status) => apiFetch(recordCountPath(status)).then(readTotal))).catch((failure: unknown) => {
        throw new Error(errorText(failure, RECORDS_NOT_LOADED));
      }),
    [],
    RECORDS_NOT_LOADED,
    { keep: true, enabled: !manager && wants("stats") },
  );
  const economy = useRead("/fuel-economy", readFuelEconomy, wants("fuel-economy"));
  const categories = useCategories(manager);

  const close = () => {
    setCustomizing(false);
    requestAnimationFrame(() => customizeButton.current?.focus());
  };

  const widget = (id: WidgetId): ReactNode => {
    switch (id) {
      case "financials":
        return <FinancialsWidget />;
      case "stats":
        return manager ? <ManagerStats costs={stats.data} failed={failedCount.data} broken={stats.error !== null} /> : <DispatcherStats counts={counts.data} />;
      case "unfinished-receipts":
        return <UnfinishedReceipts />;
      case "quick-links":
        return <QuickLinks role={role} />;
      case "owner-costs":
        return <OwnerCostsCard />;
      case "fuel-live":
        return <FuelTanksCard measure={manager ? "cost" : "gallons"} />;
      case "fuel-economy":
        return <FuelEconomy rows={economy.data ?? []} />;
      case "alerts":
        return <AlertsWidget alerts={alerts ?? []} always={!manager} />;
      case "cost-tables":
        return stats.data ? <CostTables costs={stats.data} categories={categories.list} /> : null;
    }
  };

  const statsFailure = manager ? (wants("stats") || wants("cost-tables") ? stats.error : null) : wants("stats") ? counts.error : null;

  return (
    <div className={`page ${styles.dashboard}`}>
      <DispatchBanner />
      <NextThirtyBanner alerts={alerts ?? []} />
      <header className={`title-row ${styles.officeHead}`}>
        <div className="page-header">
          <h1 className="page-title">Dashboard</h1>
          <p className="page-subline">{manager ? `Maintenance cost overview (approved records). ${FLEET_SUBTITLE_SUFFIX}` : "Fleet activity, records and alerts"}</p>
        </div>
        <div className={styles.headTools}>
          {manager && (!ready || shown.includes("stats") || shown.includes("cost-tables")) ? (
            <div className={styles.dateFields}>
              <DayFilterField label="From" value={from} onChange={setFrom} />
              <DayFilterField label="To" value={to} onChange={setTo} />
            </div>
          ) : null}
          {mayArrange && ready ? (
            <button type="button" ref={customizeButton} className="button" aria-expanded={customizing} onClick={() => (customizing ? close() : setCustomizing(true))}>
              Customize
            </button>
          ) : null}
        </div>
      </header>
      {customizing ? <CustomizePanel catalogue={catalogue} layout={layout} onSave={save} onClose={close} /> : null}
      {statsFailure ? (
        <div className="notice notice-error" role="alert">
          {statsFailure}
        </div>
      ) : null}
      {!ready ? (
        <p className="muted">Loading…</p>
      ) : shown.length === 0 ? (
        <p className="empty-state">{ALL_HIDDEN}</p>
      ) : (
        <div className={styles.widgets}>
          {shown.map((id) => (
            <div key={id} className={styles.widget} data-widget={id}>
              {widget(id)}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}

function ManagerStats({ costs, failed, broken }: { costs: OwnerCosts | null; failed: number | null; broken: boolean }) {
  // A failed read shows its red box above the widgets instead.
  if (!costs) return broken ? null : <p className="muted">Loading…</p>;
  return (
    <FigureGrid>
      <FigureCard label="Total cost" value={formatUsd(costs.totalCost)} hint="Approved records" />
      <FigureCard label="Records" value={String(costs.recordCount)} hint="Approved records" />
      <FigureCard label="Pending review" value={String(costs.pendingReviewCount)}>
        <Link href={recordsHref("pending_review")}>Open review queue →</Link>
      </FigureCard>
      <FigureCard label="Extraction failed" value={failed === null ? NONE : String(failed)} hint="Need attention" href={recordsHref("extraction_failed")} />
    </FigureGrid>
  );
}

function DispatcherStats({ counts }: { counts: number[] | null }) {
  const [all, pending, failed] = counts ?? [null, null, null];
  const value = (count: number | null) => (count === null ? NONE : String(count));
  return (
    <FigureGrid>
      <FigureCard label="Total records" value={value(all)} hint="All maintenance records" href={recordsHref("")} />
      <FigureCard label="Pending review" value={value(pending)} hint="Awaiting a manager" href={recordsHref("pending_review")} />
      <FigureCard label="Extraction failed" value={value(failed)} hint="Need attention" href={recordsHref("extraction_failed")} />
    </FigureGrid>
  );
}

function AlertsWidget({ alerts, always }: { alerts: readonly Alert[]; always: boolean }) {
  if (!always && alerts.length === 0) return null;
  return (
    <section className={`card ${styles.section}`} aria-labelledby="office-alerts-title">
      <div className={styles.sectionHead}>
        <h2 id="office-alerts-title" className="card-title">
          Alerts
        </h2>
        <Link href="/alerts">View all →</Link>
      </div>
      <AlertList alerts={alerts} />
    </section>
  );
}
