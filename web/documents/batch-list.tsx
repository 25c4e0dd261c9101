"use client";

// The list of upload batches: a filter by state and one card per batch.

import Link from "next/link";
import { useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { PageNotice, ProgressBar, StatusChip, formatFleetDateTime, useList } from "@/shell/kit";
import { batchLink } from "./batch-model";
import {
  BATCH_FILTERS,
  UPLOAD_ROUTE,
  batchListPath,
  batchProgress,
  batchStateBadge,
  countParts,
  readBatchList,
  uploaderName,
  type Batch,
} from "./batch-record";
import styles from "./batches.module.css";

export const LIST_HINT = "Each stack of scans, checked before any of it is filed.";
export const LIST_DETAILS =
  "Every pile of files uploaded together is one batch. Each page is read, then shown with what it is, whose file it goes into and what it would change — and nothing reaches a driver’s or a truck’s file until somebody presses Validate. A scan that holds several documents becomes a row for each of them, which you can cut again or join back together. Batches stay here afterwards, with a link to every document they produced.";
export const LIST_FAILED = "The batches could not be loaded.";

function BatchCard({ batch }: { batch: Batch }) {
  const progress = batchProgress(batch.counts);
  const reading = batch.state === "reading";
  return (
    <li>
      <Link href={batchLink(batch.id)} className={styles.batchCard}>
        <span className={styles.cardHead}>
          <span className={styles.batchName}>{batch.name ?? "—"}</span>
          <StatusChip status={batchStateBadge(batch.state)} />
        </span>
        {reading ? <ProgressBar label="Pages read" percent={progress.percent} /> : null}
        <span className={styles.cardLine}>
          {progress.line}
          {countParts(batch.counts).map((part) => (
            <span key={part.text} className={part.bad ? styles.bad : undefined}>
              {part.text}
            </span>
          ))}
        </span>
        <span className={styles.cardWho}>
          {uploaderName(batch)}
          {batch.createdAt ? ` · ${formatFleetDateTime(batch.createdAt)}` : ""}
        </span>
      </Link>
    </li>
  );
}

export function BatchList() {
  const [state, setState] = useState<string | null>(null);
  const batches = useList<Batch>(async () => ({ rows: readBatchList(await apiFetch(batchListPath(state))), done: true }), [state], {
    fallback: LIST_FAILED,
  });
  const { reload } = batches;

  useEffect(() => {
    const onVisible = () => {
      if (document.visibilityState === "visible") reload();
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => document.removeEventListener("visibilitychange", onVisible);
  }, [reload]);

  return (
    <div className="page">
      <header className="page-header">
        <Link href="/documents" className="back-link">
          ← Documents
        </Link>
        <div className="title-row">
          <h1 className="page-title">Upload batches</h1>
          <Link href={UPLOAD_ROUTE} className="button button-primary">
            Upload documents
          </Link>
        </div>
        <ExpandableHint short={LIST_HINT} details={LIST_DETAILS} />
      </header>

      <div className={styles.filters} role="group" aria-label="Which batches">
        {BATCH_FILTERS.map((filter) => (
          <button
            key={filter.label}
            type="button"
            className={`button button-small ${filter.state === state ? "button-primary" : ""}`}
            aria-pressed={filter.state === state}
            onClick={() => setState(filter.state)}
          >
            {filter.label}
          </button>
        ))}
      </div>

      <PageNotice notice={batches.error ? { text: batches.error, tone: "error" } : null} />

      {batches.rows === null ? (
        batches.error ? null : (
          <p className="muted" role="status">
            Loading…
          </p>
        )
      ) : batches.rows.length === 0 ? (
        <p className="empty-state">
          <span>
            No batches yet. Drop a folder on <Link href={UPLOAD_ROUTE}>Upload documents</Link> and it becomes one.
          </span>
        </p>
      ) : (
        <ul className={styles.batchList}>
          {batches.rows.map((batch) => (
            <BatchCard key={batch.id} batch={batch} />
          ))}
        </ul>
      )}
    </div>
  );
}
