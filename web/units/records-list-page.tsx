"use client";

// "/records": the maintenance records, narrowed by state, vehicle, work, dates
// and words, twenty a page; a row opens the record.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DataTable, type Column } from "@/shell/data-table";
import { errorText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { DayFilterField, Field } from "@/shell/form-kit";
import { NONE, formatDate, formatUsd } from "@/shell/formats";
import { useQuery } from "@/shell/query";
import { driverOrManager, isAuditor, isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { StatusChip } from "@/shell/status-chip";
import { UnitLink } from "@/shell/unit-link";
import { useCategories, useRefreshOnVisible, useVehicles } from "./records-data";
import {
  categoryLabels,
  filtersOfQuery,
  pageCountOf,
  readRecordList,
  recordBadge,
  recordCountText,
  recordHref,
  recordListPath,
  rowFlag,
  statusChoices,
  type MaintenanceRecord,
  type RecordFilters,
} from "./records-model";
import styles from "./records.module.css";

const LIST_FAILED = "Failed to load records";
const AUDITOR_HINT = {
  short: "Every repair approved into each vehicle’s maintenance file.",
  details:
    "The record of repairs kept for each vehicle under 49 CFR 396.3(b)(3) — every repair approved into the maintenance file, with the invoice behind it. Open a row to read the invoice.",
};

interface Shown {
  rows: MaintenanceRecord[];
  total: number;
}

export function RecordsListPage() {
  const { role, driverScreen, user } = useShell();
  const router = useRouter();
  const query = useQuery();
  const search = query.toString();
  const auditor = isAuditor(role);
  // The driver hat: a user who drives looking at their own trucks, or a read-only view.
  const driverHat = driverScreen;
  const driverView = role === "driver" || driverHat;
  const [filters, setFilters] = useState<RecordFilters>(() => filtersOfQuery(query));
  const [searchBox, setSearchBox] = useState(filters.search);
  const [page, setPage] = useState(1);
  const [shown, setShown] = useState<Shown | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [round, setRound] = useState(0);
  const ticket = useRef(0);

  // A link to this page with another state or vehicle sets the filters again.
  useEffect(() => {
    const preset = filtersOfQuery(new URLSearchParams(search));
    setFilters((held) => (held.status === preset.status && held.unitId === preset.unitId ? held : { ...held, status: preset.status, unitId: preset.unitId }));
    setPage(1);
  }, [search]);

  const known = user !== null;
  const path = recordListPath(filters, page, { role, driverHat });
  useEffect(() => {
    if (!known) return;
    const mine = ++ticket.current;
    setLoading(true);
    apiFetch(path).then(
      (answer) => {
        if (mine !== ticket.current) return;
        setShown(readRecordList(answer));
        setError(null);
        setLoading(false);
      },
      (failure: unknown) => {
        if (mine !== ticket.current) return;
        setShown({ rows: [], total: 0 });
        setError(errorText(failure, LIST_FAILED));
        setLoading(false);
      },
    );
    return () => {
      ticket.current++;
    };
  }, [path, known, round]);
  const reload = useCallback(() => setRound((n) => n + 1), []);
  useRefreshOnVisible(reload);

  const categories = useCategories(known);
  const vehicles = useVehicles(driverHat && !auditor ? { mine: "true" } : {}, known);

  const set = <K extends keyof RecordFilters>(key: K, value: RecordFilters[K]) => {
    setFilters((held) => ({ ...held, [key]: value }));
    setPage(1);
  };
  const open = (row: MaintenanceRecord) => router.push(recordHref(row.id));

  const columns: Column<MaintenanceRecord>[] = [
    { key: "date", header: "Date", cell: (row) => formatDate(row.date) },
    { key: "unit", header: "Unit", cell: (row) => (row.unitNumber ? <UnitLink unitNumber={row.unitNumber} unitId={row.unitId ?? undefined} nested /> : null) },
  ];
  if (!auditor) columns.push({ key: "driver", header: "Driver", cell: (row) => row.driverName });
  columns.push(
    { key: "category", header: "Category", cell: (row) => categoryLabels(categories.list, row.serviceCategories) },
    { key: "vendor", header: "Vendor", cell: (row) => row.vendor },
    { key: "cost", header: "Cost", cell: (row) => formatUsd(row.cost), className: styles.number },
    { key: "status", header: "Status", cell: (row) => <RecordBadges record={row} /> },
  );

  const total = shown?.total ?? 0;
  const pages = pageCountOf(total);
  const hint = auditor ? null : driverView ? "Receipts you sent, and the service history of your vehicles" : "Review, edit and approve receipts submitted by drivers";

  return (
    <div className="page">
      <header className="title-row">
        <div className="page-header">
          <h1 className="page-title">{driverView ? "Service history" : "Maintenance records"}</h1>
          {auditor ? <ExpandableHint short={AUDITOR_HINT.short} details={AUDITOR_HINT.details} /> : <p className="page-subline">{hint}</p>}
        </div>
        <div className={styles.headButtons}>
          {driverView && driverOrManager(role) ? (
            <Link className="button button-primary" href="/records/new">
              Send a receipt
            </Link>
          ) : null}
          {!driverView && isManager(role) ? (
            <Link className="button button-primary" href="/records/upload">
              Upload invoices
            </Link>
          ) : null}
        </div>
      </header>

      <form
        className={styles.filters}
        role="search"
        aria-label="Filter the records"
        onSubmit={(event) => {
          event.preventDefault();
          set("search", searchBox.trim());
        }}
      >
        {!auditor ? (
          <Field label="Status">
            {(control) => (
              <select {...control} value={filters.status} onChange={(event) => set("status", event.target.value)}>
                <option value="">All</option>
                {statusChoices(role).map((choice) => (
                  <option key={choice.value} value={choice.value}>
                    {choice.label}
                  </option>
                ))}
              </select>
            )}
          </Field>
        ) : null}
        <Field label="Unit">
          {(control) => (
            <select {...control} value={filters.unitId} onChange={(event) => set("unitId", event.target.value)}>
              <option value="">All</option>
              {vehicles.map((vehicle) => (
                <option key={vehicle.id} value={vehicle.id}>
                  {vehicle.unitNumber}
                </option>
              ))}
              {filters.unitId && !vehicles.some((vehicle) => vehicle.id === filters.unitId) ? <option value={filters.unitId}>{NONE}</option> : null}
            </select>
          )}
        </Field>
        {!auditor ? (
          <Field label="Category">
            {(control) => (
              <select {...control} value={filters.category} onChange={(event) => set("category", event.target.value)}>
                <option value="">All</option>
                {categories.list.map((category) => (
                  <option key={category.slug} value={category.slug}>
                    {category.active ? category.label : `${category.label} (retired)`}
                  </option>
                ))}
              </select>
            )}
          </Field>
        ) : null}
        <DayFilterField label="From" value={filters.from} onChange={(day) => set("from", day)} />
        <DayFilterField label="To" value={filters.to} onChange={(day) => set("to", day)} />
        <Field label="Search">
          {(control) => (
            <input
              {...control}
              type="search"
              placeholder={auditor ? "Vendor, unit…" : "Vendor, driver…"}
              value={searchBox}
              onChange={(event) => setSearchBox(event.target.value)}
            />
          )}
        </Field>
      </form>

      <div className={styles.wide}>
        <DataTable
          label="Maintenance records"
          columns={columns}
          rows={error ? null : (shown?.rows ?? null)}
          rowKey={(row) => row.id}
          loading={loading}
          error={error}
          onRetry={reload}
          empty="No records found."
          onRowClick={open}
        />
      </div>
      <ul className={styles.cards} aria-label="Maintenance records">
        {(shown?.rows ?? []).map((row) => (
          <li key={row.id}>
            <button type="button" className={`card ${styles.card}`} onClick={() => open(row)}>
              <span>
                <strong>{row.unitNumber ? `Unit ${row.unitNumber}` : "No vehicle"}</strong> · {formatDate(row.date)}
              </span>
              <RecordBadges record={row} />
              <span className={styles.small}>{categoryLabels(categories.list, row.serviceCategories)}</span>
              <span className={styles.small}>
                {row.vendor ?? NONE} · {formatUsd(row.cost)} · {row.driverName ?? NONE}
              </span>
            </button>
          </li>
        ))}
      </ul>

      <nav className={styles.pager} aria-label="Pages">
        <span>{recordCountText(total)}</span>
        <button type="button" className="button button-small" disabled={page <= 1} onClick={() => setPage(page - 1)}>
          Previous
        </button>
        <span>
          Page {Math.min(page, pages)} of {pages}
        </span>
        <button type="button" className="button button-small" disabled={page >= pages} onClick={() => setPage(page + 1)}>
          Next
        </button>
      </nav>
    </div>
  );
}

export function RecordBadges({ record }: { record: MaintenanceRecord }) {
  const badge = recordBadge(record);
  const flag = rowFlag(record);
  return (
    <span className={styles.badges}>
      <StatusChip status={badge} title={badge.reason} />
      {flag ? (
        <span className="chip tone-amber" title={flag.tip}>
          {flag.text}
        </span>
      ) : null}
    </span>
  );
}
