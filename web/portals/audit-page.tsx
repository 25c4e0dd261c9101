"use client";

// /platform/audit: what operators did to carriers, newest first; ?carrier= narrows it to one.

import Link from "next/link";
import { DataTable, type Column } from "@/shell/data-table";
import { NONE, formatFleetDateTime } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { useQueryParam } from "@/shell/query";
import { StatusChip } from "@/shell/status-chip";
import { consoleRead } from "./console-client";
import { auditAction, changedText, impactText, readAudit, type AuditLine } from "./console-model";
import styles from "./console.module.css";

const COLUMNS: Column<AuditLine>[] = [
  { key: "at", header: "When", cell: (line) => formatFleetDateTime(line.at) },
  { key: "operator", header: "Operator", cell: (line) => line.operatorEmail },
  { key: "action", header: "Action", cell: (line) => <StatusChip status={auditAction(line.action)} /> },
  {
    key: "carrier",
    header: "Carrier",
    cell: (line) =>
      line.carrierId ? (
        <span className={styles.twoLines}>
          <Link href={`/platform/carriers/${encodeURIComponent(line.carrierId)}`}>{line.carrierName || line.carrierId}</Link>
          <span className="muted">{line.carrierSlug}</span>
        </span>
      ) : (
        line.carrierName
      ),
  },
  { key: "changed", header: "Changed", cell: changedText },
  { key: "reason", header: "Reason", cell: (line) => line.reason },
  {
    key: "impact",
    header: "Counted at the time",
    cell: (line) =>
      line.impact.length === 0 ? (
        NONE
      ) : (
        <ul className={styles.impact}>
          {line.impact.map((entry) => (
            <li key={entry[0]}>{impactText(entry)}</li>
          ))}
        </ul>
      ),
  },
];

export function AuditPage() {
  const carrier = useQueryParam("carrier")?.trim() || null;
  const path = `/platform/audit?limit=200${carrier ? `&carrier=${encodeURIComponent(carrier)}` : ""}`;
  const read = usePageRead(() => consoleRead(path, readAudit), [path], "Could not be read");

  return (
    <div className={styles.pageBody}>
      <div className={styles.titleRow}>
        <h1 className={styles.pageTitle}>Audit trail</h1>
        {carrier && (
          <>
            <span className="muted">{`${read.data?.[0]?.carrierName || "one carrier"} only`}</span>
            <Link href="/platform/audit/">Show every carrier</Link>
          </>
        )}
      </div>
      <DataTable
        label="Audit trail"
        columns={COLUMNS}
        rows={read.data}
        rowKey={(line) => line.id}
        loading={read.loading}
        error={read.error && `The trail could not be read: ${read.error}`}
        onRetry={() => void read.reload()}
        loadingText="Loading the trail…"
        empty="Nothing has been done to a carrier from this console yet."
        presorted
      />
      <p className="hint">The newest 200 lines, newest first. Older lines are still there — filter by a carrier from her own page to read hers.</p>
    </div>
  );
}
