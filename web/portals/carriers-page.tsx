"use client";

// /platform: every carrier on the platform with what could be counted of it when the list
// was read.

import Link from "next/link";
import { useMemo, useState } from "react";
import { DataTable, type Column } from "@/shell/data-table";
import { NONE, formatRelative } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { StatusChip } from "@/shell/status-chip";
import { consoleRead } from "./console-client";
import {
  CARRIER_SORTS,
  CARRIER_STATUS_OPTIONS,
  carrierStatus,
  countCell,
  filterCarriers,
  readCarriers,
  type Carrier,
  type Count,
} from "./console-model";
import styles from "./console.module.css";

function CountCell({ count }: { count: Count }) {
  const cell = countCell(count);
  return (
    <span className={cell.unreadable ? styles.unreadable : undefined} title={cell.title}>
      {cell.text}
    </span>
  );
}

function syncText(row: Carrier): string {
  if (row.eldLastSyncAt) return formatRelative(row.eldLastSyncAt);
  return row.eldConnected ? "connected, never synced" : "no ELD";
}

const NOT_MEASURED = <span className="muted">not measured</span>;

const COLUMNS: Column<Carrier>[] = [
  {
    key: "name",
    header: "Carrier",
    sort: CARRIER_SORTS.name,
    cell: (row) => (
      <span className={styles.twoLines}>
        <Link href={`/platform/carriers/${encodeURIComponent(row.id)}`}>{row.name || NONE}</Link>
        <span className="muted">{row.slug}</span>
      </span>
    ),
  },
  { key: "status", header: "Status", sort: CARRIER_SORTS.status, cell: (row) => <StatusChip status={carrierStatus(row.status)} /> },
  { key: "units", header: "Power units", sort: CARRIER_SORTS.units, cell: (row) => <CountCell count={row.units} /> },
  { key: "drivers", header: "Drivers", sort: CARRIER_SORTS.drivers, cell: (row) => <CountCell count={row.drivers} /> },
  { key: "sync", header: "ELD last synced", sort: CARRIER_SORTS.sync, cell: syncText },
  { key: "alerts", header: "Open alerts", cell: () => NOT_MEASURED },
  { key: "storage", header: "Receipt storage", cell: () => NOT_MEASURED },
];

export function CarriersPage() {
  const read = usePageRead(() => consoleRead("/platform/carriers", readCarriers), [], "Could not be read");
  const [text, setText] = useState("");
  const [status, setStatus] = useState("");
  const shown = useMemo(() => filterCarriers(read.data ?? [], text, status), [read.data, text, status]);

  if (read.data === null) {
    if (read.error !== null) {
      return (
        <div className="error-state" role="alert">
          <p>{`The carrier list could not be read: ${read.error}`}</p>
          <Link className="button button-primary" href="/platform/login/">
            Sign in again
          </Link>
        </div>
      );
    }
    return <p role="status">Loading carriers…</p>;
  }

  return (
    <div className={styles.pageBody}>
      <div className={styles.titleRow}>
        <h1 className={styles.pageTitle}>Carriers</h1>
        <span className="muted">{`${shown.length} of ${read.data.length}`}</span>
      </div>
      <div className={styles.filters}>
        <div className="field">
          <label htmlFor="carrier-text">Name or slug</label>
          <input id="carrier-text" value={text} onChange={(event) => setText(event.target.value)} />
        </div>
        <div className="field">
          <label htmlFor="carrier-status">Status</label>
          <select id="carrier-status" value={status} onChange={(event) => setStatus(event.target.value)}>
            <option value="">Every status</option>
            {CARRIER_STATUS_OPTIONS.map((option) => (
              <option key={option.value} value={option.value}>
                {option.label}
              </option>
            ))}
          </select>
        </div>
      </div>
      <DataTable
        label="Carriers"
        columns={COLUMNS}
        rows={shown}
        rowKey={(row) => row.id}
        loading={read.loading}
        error={read.error}
        onRetry={() => void read.reload()}
        empty="No carrier matches those filters."
        defaultSort={{ key: "name", direction: "asc" }}
      />
      <p className="hint">
        Power units and drivers are counted inside each carrier’s own database when this list is read. A cell that says “unreadable” is a count
        the server could not take — hover it for the reason — and it is never a 0. A cell reading “at least” a number is a count that stopped
        at its ceiling.
      </p>
      <p className="hint">
        Open alerts and receipt storage are not measured on this list: working them out for every carrier costs too much while the list is
        drawn. They are left blank rather than shown as 0, because a 0 in the alerts column would read as nothing wrong.
      </p>
    </div>
  );
}
