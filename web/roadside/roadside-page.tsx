"use client";

// "/roadside": DOT inspections of the fleet's trucks, the reports drivers sent from
// the road, the form that records one, and every inspection with what it still owes.

import Link from "next/link";
import { useCallback, useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DataTable, type Column } from "@/shell/data-table";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatFleetDateTime } from "@/shell/formats";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { useQueryParam } from "@/shell/query";
import { useList } from "@/shell/use-list";
import { RecordForm } from "./record-form";
import { ReportsSection } from "./reports-section";
import {
  INSPECTIONS_EMPTY,
  INSPECTIONS_NOT_READ,
  inspectionHref,
  levelRoman,
  readInspections,
  readReport,
  standing,
  statusLine,
  violationsCell,
  type Inspection,
  type Report,
} from "./roadside-model";
import styles from "./roadside.module.css";

type Opened = { kind: "closed" } | { kind: "hand" } | { kind: "report"; report: Report } | { kind: "document"; documentId: string };

export function RoadsidePage() {
  const driverReport = useQueryParam("driverReport");
  const fromDocument = useQueryParam("fromDocument");
  const [opened, setOpened] = useState<Opened>({ kind: "closed" });
  const [notWaiting, setNotWaiting] = useState<Report | null>(null);
  const [changed, setChanged] = useState(0);
  const notice = useNotice(0);
  const read = useCallback(async () => ({ rows: readInspections(await apiFetch("/roadside-inspections")), done: true }), []);
  const list = useList<Inspection>(read, [], { fallback: INSPECTIONS_NOT_READ });
  const { reload } = list;

  useEffect(() => {
    const visible = () => {
      if (document.visibilityState !== "visible") return;
      reload();
      setChanged((n) => n + 1);
    };
    document.addEventListener("visibilitychange", visible);
    return () => document.removeEventListener("visibilitychange", visible);
  }, [reload]);

  // A link from an alert or the dashboard opens its report, or the form for a filed document.
  useEffect(() => {
    if (fromDocument) {
      setOpened({ kind: "document", documentId: fromDocument });
      return;
    }
    if (!driverReport) return;
    let gone = false;
    apiFetch(`/roadside-reports/${encodeURIComponent(driverReport)}`).then(
      (answer) => {
        const report = readReport(answer);
        if (gone || !report) return;
        if (report.status === "waiting") setOpened({ kind: "report", report });
        else setNotWaiting(report);
      },
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, [driverReport, fromDocument]);

  const open = opened.kind !== "closed";
  const done = (text: string, tone: "success" | "warning") => {
    setOpened({ kind: "closed" });
    notice.show(text, tone);
    reload();
    setChanged((n) => n + 1);
  };

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">DOT inspections</h1>
          <button type="button" className={open ? "button" : "button button-primary"} aria-expanded={open} onClick={() => setOpened(open ? { kind: "closed" } : { kind: "hand" })}>
            {open ? "Close" : "Record an inspection"}
          </button>
        </div>
        <ExpandableHint
          short="Inspections by DOT officers, their violations and the repairs."
          details="Inspections carried out on this fleet by state officers, the violations written on each report, and the work that put them right. Not the drivers’ own daily inspections — those are on each vehicle’s file."
        />
        <p className={styles.rule}>
          Every violation has to be corrected, the certification on the back of the report signed, and the report returned to the agency that issued it — within 15 days of the inspection (49 CFR 396.9(d)(3)).
        </p>
      </header>

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />
      {notWaiting ? (
        <div className="notice notice-warning" role="status">
          <p>That report is not waiting anymore.</p>
          <p>
            {statusLine(notWaiting)}{" "}
            {notWaiting.recorded?.inspectionId ? <Link href={inspectionHref(notWaiting.recorded.inspectionId)}>Open the inspection</Link> : null}
          </p>
        </div>
      ) : null}

      <ReportsSection changed={changed} onNotice={(text, tone) => notice.show(text, tone)} onRecord={(report) => setOpened({ kind: "report", report })} />

      {open ? (
        <RecordForm
          key={opened.kind === "report" ? opened.report.id : opened.kind}
          report={opened.kind === "report" ? opened.report : null}
          fromDocument={opened.kind === "document" ? opened.documentId : null}
          onDone={done}
        />
      ) : null}

      <InspectionTable list={list} />
    </div>
  );
}

function InspectionTable({ list }: { list: ReturnType<typeof useList<Inspection>> }) {
  const now = Date.now();
  const columns: Column<Inspection>[] = [
    {
      key: "inspection",
      header: "Inspection",
      cell: (row) => (
        <span className={styles.stack}>
          <strong>{row.reportNumber ?? "—"}</strong>
          <span className="hint">{row.state ?? "—"}</span>
        </span>
      ),
    },
    { key: "when", header: "When", cell: (row) => formatFleetDateTime(row.inspectedAt), className: styles.nowrap },
    {
      key: "unit",
      header: "Unit",
      cell: (row) => (
        <span className={styles.stack}>
          <span>{row.unitNumber ?? "—"}</span>
          {row.driverName ? <span className="hint">{row.driverName}</span> : null}
        </span>
      ),
    },
    { key: "level", header: "Level", cell: (row) => levelRoman(row.level) },
    {
      key: "violations",
      header: "Violations",
      cell: (row) => (
        <span className={styles.stack}>
          <span>{violationsCell(row)}</span>
          {row.outOfService ? <span className="chip tone-red">Out of service</span> : null}
        </span>
      ),
    },
    {
      key: "stands",
      header: "Where it stands",
      cell: (row) => {
        const stands = standing(row, now);
        return <span className={stands.tone === "red" ? styles.late : stands.tone === "amber" ? styles.owed : stands.tone === "green" ? styles.settled : "hint"}>{stands.text}</span>;
      },
    },
    {
      key: "open",
      header: <span className="sr-only">Open</span>,
      cell: (row) => (
        <Link className="button button-small" href={inspectionHref(row.id)}>
          Open
        </Link>
      ),
    },
  ];
  return (
    <DataTable
      label="DOT inspections"
      columns={columns}
      rows={list.rows}
      rowKey={(row) => row.id}
      loading={list.loading}
      error={list.error}
      onRetry={list.reload}
      empty={INSPECTIONS_EMPTY}
    />
  );
}
