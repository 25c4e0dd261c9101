"use client";

// "/records": the maintenance records, narrowed by state, vehicle, work, dates
// and words, twenty a page; a row opens the record.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DataTable, type Column } from "@/shell/data-table";
import { ExpandableHint } from "@/shell/expandable-hint";
import { DayFilterField, Field } from "@/shell/form-kit";
import { NONE, formatDate, formatUsd } from "@/shell/formats";
import { useQuery } from "@/shell/query";
import { driverOrManager, isAuditor, isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { Pager } from "@/shell/pager";
import { StatusChip } from "@/shell/status-chip";
import { UnitLink } from "@/shell/unit-link";
import { usePageRead } from "@/shell/page-read";
import { useCategories, useVehicles } from "./records-data";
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

  // A link to this page with another state or vehicle sets the filters again.
  useEffect(() => {
    const preset = filtersOfQuery(new URLSearchParams(search));
    setFilters((held) => (held.status === preset.status && held.unitId === preset.unitId ? held : { ...held, status: preset.status, unitId: preset.unitId }));
    setPage(1);
  }, [search]);

  const known = user !== null;
  const path = recordListPath(filters, page, { role, driverHat });
  const list = usePageRead(() => (known ? apiFetch(path).then(readRecordList) : new Promise<never>(() => undefined)), [path, known], LIST_FAILED, { keep: true });

  const categories = useCategories(known);
  const vehicles = useVehicles(driverHat && !auditor ? { mine: "true" } : {}, known);

  const set = <K extends keyof RecordFilters>(key: K, value: RecordFilters[K]) => {
    setFilters((held) => ({ ...held, [key]: value }));
    setPage(1);
  };
  const open = (row: MaintenanceRecord) => router.push(recordHref(row.id));

  const columns: Column<MaintenanceRecord>[] = [
    { key: "date", header: "Date", cell: (row) => formatDate(row.date), className: styles.nowrap },
    { key: "unit", header: "Unit", cell: (row) => (row.unitNumber ? <UnitLink unitNumber={row.unitNumber} unitId={row.unitId ?? undefined} nested /> : null) },
  ];
  if (!auditor) columns.push({ key: "driver", header: "Driver", cell: (row) => row.driverName, className: styles.nowrap });
  columns.push(
    { key: "category", header: "Category", cell: (row) => categoryLabels(categories.list, row.serviceCategories) },
    { key: "vendor", header: "Vendor", cell: (row) => row.vendor },
    { key: "cost", header: "Cost", cell: (row) => formatUsd(row.cost), className: styles.number },
    { key: "status", header: "Status", cell: (row) => <RecordBadges record={row} /> },
  );

  const total = list.data?.total ?? 0;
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
        className={`filter-panel ${styles.filters}`}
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

      <div className="list-wide">
        <DataTable
          label="Maintenance records"
          columns={columns}
          rows={list.data?.rows ?? null}
          rowKey={(row) => row.id}
          loading={list.loading}
          error={list.error}
          onRetry={list.reload}
          empty="No records found."
          onRowClick={open}
        />
      </div>
      <ul className="list-cards" aria-label="Maintenance records">
        {(list.data?.rows ?? []).map((row) => (
          <li key={row.id}>
            <button type="button" className="card list-card" onClick={() => open(row)}>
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

      <Pager count={recordCountText(total)} page={page} pages={pages} onPage={setPage} />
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
