"use client";

// A vehicle's repair history on its file: the records ten at a time, each with its
// receipt, fetched only as it comes near the view.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { fileSizeText } from "@/documents/batch-record";
import { useApiFile } from "@/shell/api-file";
import { useDocumentViewer } from "@/shell/document-viewer";
import { NONE, formatDate, formatFleetDateTime, formatMiles, formatUsd } from "@/shell/formats";
import { StatusChip } from "@/shell/status-chip";
import { useList } from "@/shell/use-list";
import { useCategories } from "./records-data";
import { categoryLabels, isPdf, readRecordList, recordBadge, recordHref, recordPath, type MaintenanceRecord } from "./records-model";
import { useNear } from "./records-receipt-pages";
import { useFirstPage } from "./receipt-preview";
import { REPAIRS_PAGE, receiptFileName, repairsPath } from "./unit-detail-model";
import styles from "./unit-detail.module.css";

const HISTORY_NOT_LOADED = "Failed to load the history";
const PREVIEW_HEIGHT_REM = 26;

function rootPx(): number {
  const size = typeof window === "undefined" ? 16 : Number.parseFloat(getComputedStyle(document.documentElement).fontSize);
  return Number.isFinite(size) && size > 0 ? size : 16;
}

function ReceiptPreview({ record, unitNumber }: { record: MaintenanceRecord; unitNumber: string | null }) {
  const viewer = useDocumentViewer();
  const [box, near] = useNear();
  const receipt = record.receipt;
  const pdf = isPdf(receipt?.mimeType ?? null);
  const path = recordPath(record.id, "/receipt");
  const image = useApiFile(near && receipt && !pdf ? path : null);
  const width = near && box.current ? box.current.getBoundingClientRect().width : 0;
  const drawn = useFirstPage(near && receipt && pdf ? path : null, width > 0 ? { width, height: PREVIEW_HEIGHT_REM * rootPx() } : null);
  if (!receipt) return null;
  const item = {
    apiPath: path,
    title: `Receipt — ${formatDate(record.date)}`,
    caption: `${record.vendor ?? NONE} · ${formatUsd(record.cost)}`,
    fileName: receiptFileName(receipt.originalName, unitNumber, record.date, pdf),
    mimeType: receipt.mimeType ?? (pdf ? "application/pdf" : "image/jpeg"),
    bytes: receipt.size ?? undefined,
  };

  let inside;
  if (pdf) {
    inside = (
      <>
        <button type="button" className={styles.receipt} aria-label="Open the PDF full screen" onClick={() => viewer.openPdf(item)}>
          {drawn.state === "drawn" ? <img src={drawn.address} alt={item.title} /> : <span className={styles.fileIcon} aria-hidden="true">📄</span>}
        </button>
        <p className={styles.small}>
          {`PDF · ${fileSizeText(receipt.size)}`}{" "}
          <button type="button" className={styles.linkButton} onClick={() => viewer.openPdf(item)}>
            Open the PDF
          </button>
        </p>
      </>
    );
  } else if (image.file.state === "shown") {
    inside = (
      <button type="button" className={styles.receipt} aria-label="Open the receipt full screen" onClick={() => viewer.openMedia({ ...item, rotationDeg: receipt.rotationDeg })}>
        <img src={image.file.address} alt={item.title} style={{ transform: `rotate(${receipt.rotationDeg}deg)` }} />
      </button>
    );
  } else if (image.file.state === "failed") inside = <p className={styles.bad}>Receipt unavailable</p>;
  else inside = <p className="muted">Loading receipt…</p>;
  return (
    <div ref={box} className={styles.receiptBox}>
      {inside}
    </div>
  );
}

function RepairEntry({ record, unitNumber, categories }: { record: MaintenanceRecord; unitNumber: string | null; categories: Parameters<typeof categoryLabels>[0] }) {
  const labels = record.serviceCategories.length ? categoryLabels(categories, record.serviceCategories) : "Work not identified yet";
  return (
    <li className={styles.repair}>
      <div className={styles.repairHead}>
        <Link href={recordHref(record.id)}>{formatDate(record.date)}</Link>
        <StatusChip status={recordBadge(record)} />
        <span>{labels}</span>
      </div>
      <dl className={styles.facts}>
        <div>
          <dt>Odometer</dt>
          <dd>{formatMiles(record.odometerReading)}</dd>
        </div>
        <div>
          <dt>Vendor</dt>
          <dd>{record.vendor ?? NONE}</dd>
        </div>
        <div>
          <dt>Cost</dt>
          <dd>{formatUsd(record.cost)}</dd>
        </div>
        <div>
          <dt>Logged by</dt>
          <dd>{record.driverName ?? NONE}</dd>
        </div>
      </dl>
      {record.descriptionOfService ? <p>{record.descriptionOfService}</p> : null}
      {record.driverNotes ? <p className={styles.driverNotes}>{record.driverNotes}</p> : null}
      <p className={styles.small}>{`Logged ${formatFleetDateTime(record.createdAt)}`}</p>
      <ReceiptPreview record={record} unitNumber={unitNumber} />
    </li>
  );
}

export function UnitRepairs({ unitId, unitNumber }: { unitId: string; unitNumber: string | null }) {
  const [total, setTotal] = useState<number | null>(null);
  const categories = useCategories().list;
  const list = useList<MaintenanceRecord>(
    async (held) => {
      const page = readRecordList(await apiFetch(repairsPath(unitId, Math.floor(held.length / REPAIRS_PAGE) + 1)));
      setTotal(page.total);
      return { rows: page.rows.filter((row) => !held.some((one) => one.id === row.id)), done: held.length + page.rows.length >= page.total };
    },
    [unitId],
    { fallback: HISTORY_NOT_LOADED },
  );
  const rows = list.rows;
  return (
    <section className="card" aria-labelledby="unit-repairs-title">
      <div className="card-head">
        <h2 id="unit-repairs-title" className="card-title">
          {`Repair history (${total ?? NONE})`}
        </h2>
        <Link href={`/records?unitId=${encodeURIComponent(unitId)}`}>Open in Records →</Link>
      </div>
      {list.error && !list.failedMore ? <p className={styles.bad}>{list.error}</p> : null}
      {rows === null && !list.error ? <p className="muted">Loading…</p> : null}
      {rows !== null && rows.length === 0 ? <p className="muted">Nothing has been logged for this vehicle yet.</p> : null}
      {rows !== null && rows.length > 0 ? (
        <>
          <ul className={styles.repairs}>
            {rows.map((record) => (
              <RepairEntry key={record.id} record={record} unitNumber={unitNumber} categories={categories} />
            ))}
          </ul>
          {!list.done ? (
            <button type="button" className="button button-small" disabled={list.loadingMore} onClick={list.more}>
              {list.loadingMore ? "Loading…" : "Load more"}
            </button>
          ) : null}
          {list.failedMore && list.error ? <p className={styles.bad}>{list.error}</p> : null}
          {total !== null ? <p className={styles.small}>{`Showing ${rows.length} of ${total}`}</p> : null}
        </>
      ) : null}
    </section>
  );
}
