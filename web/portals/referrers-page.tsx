"use client";

// /platform/referrers: everyone in the referral programme with what they earned, and the
// commission lines whose payment went through but which could not be written.

import Link from "next/link";
import { useState } from "react";
import { DataTable, type Column } from "@/shell/data-table";
import { NONE, formatLocalDate } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { asRecord, textOf } from "@/shell/answer-records";
import { consoleRead, consoleSend } from "./console-client";
import {
  failureAmount,
  failureKind,
  failureWhen,
  failuresHeading,
  payableSum,
  readFailures,
  readReferrers,
  type Failure,
  type ReferrerRow,
} from "./console-model";
import { messageOf } from "./portal-client";
import { centsText } from "./referral-model";
import styles from "./console.module.css";

async function readBoth() {
  const [referrers, failures] = await Promise.all([
    consoleRead("/platform/referrers", readReferrers),
    consoleRead("/platform/referrers/failures", readFailures),
  ]);
  return { referrers, failures };
}

function Money({ cents }: { cents: number | null }) {
  return <span className={cents !== null && cents < 0 ? styles.negative : undefined}>{centsText(cents)}</span>;
}

const REFERRER_COLUMNS: Column<ReferrerRow>[] = [
  {
    key: "referrer",
    header: "Referrer",
    cell: (row) => (
      <span className={styles.twoLines}>
        <Link href={`/platform/referrers/${encodeURIComponent(row.id)}`}>{row.name || NONE}</Link>
        <span className="muted">{row.email}</span>
      </span>
    ),
  },
  { key: "code", header: "Code", cell: (row) => <code>{row.code}</code> },
  { key: "kind", header: "Signed in by", cell: (row) => (row.standalone ? "Their own account" : "Inside a fleet") },
  { key: "standing", header: "Standing", cell: (row) => (row.suspended ? <span className={styles.negative}>Suspended</span> : "Active") },
  { key: "firms", header: "Firms", cell: (row) => row.firmCount },
  { key: "pending", header: "Pending", cell: (row) => <Money cents={row.pendingCents} /> },
  { key: "payable", header: "Payable", cell: (row) => <Money cents={row.payableCents} /> },
  { key: "paid", header: "Paid", cell: (row) => <Money cents={row.paidCents} /> },
  { key: "earned", header: "Earned", cell: (row) => <Money cents={row.earnedCents} /> },
  { key: "since", header: "Since", cell: (row) => formatLocalDate(row.createdAt) },
];

type RetryNote = { text: string; failed: boolean };

function Failures({ failures, trying, onRetry }: { failures: Failure[]; trying: string | null; onRetry: (line: Failure) => void }) {
  const columns: Column<Failure>[] = [
    { key: "company", header: "Company", cell: (line) => line.carrierName },
    { key: "what", header: "What", cell: (line) => failureKind(line.kind) },
    { key: "invoice", header: "Invoice", cell: (line) => <code>{line.invoiceId}</code> },
    { key: "amount", header: "Amount", cell: (line) => failureAmount(line, centsText) },
    { key: "when", header: "When", cell: (line) => formatLocalDate(failureWhen(line)) },
    { key: "why", header: "Why", cell: (line) => line.why },
    { key: "attempts", header: "Attempts", cell: (line) => line.attempts },
    {
      key: "retry",
      header: "Retry",
      cell: (line) => (
        <button type="button" className="button button-small" disabled={trying !== null} onClick={() => onRetry(line)}>
          {trying === line.id ? "Trying…" : "Retry"}
        </button>
      ),
    },
  ];

  return (
    <section className={styles.failures} aria-labelledby="failures-title">
      <h2 id="failures-title">{failuresHeading(failures.length)}</h2>
      <p>
        The payment behind each line went through, but its commission was not written, so nothing tries these again by itself. Retry writes
        each one from what was recorded, and pressing it twice does it once. Where a refund waits on an invoice, retry the invoice first.
      </p>
      <DataTable label="Commissions that could not be written" columns={columns} rows={failures} rowKey={(line) => line.id} empty="" />
    </section>
  );
}

export function ReferrersPage() {
  const read = usePageRead(readBoth, [], "Could not be read");
  const [trying, setTrying] = useState<string | null>(null);
  const [note, setNote] = useState<RetryNote | null>(null);

  // One retry at a time; its note stays once the reload has taken the line away.
  async function retry(line: Failure) {
    if (trying !== null) return;
    setTrying(line.id);
    setNote(null);
    const answer = await consoleSend("POST", `/platform/referrers/failures/${encodeURIComponent(line.id)}/retry`);
    setNote(answer.ok ? { text: textOf(asRecord(answer.body)?.note) || "Done.", failed: false } : { text: messageOf(answer.body) ?? "That did not go through.", failed: true });
    await read.reload();
    setTrying(null);
  }

  if (read.data === null) {
    if (read.error !== null) {
      return (
        <div className="error-state" role="alert">
          <p>{read.error}</p>
          <button type="button" className="button button-primary" onClick={() => void read.reload()}>
            Try again
          </button>
        </div>
      );
    }
    return <p role="status">Loading referrers…</p>;
  }

  const { referrers, failures } = read.data;
  return (
    <div className={styles.pageBody}>
      <div className={styles.titleRow}>
        <h1 className={styles.pageTitle}>Referrers</h1>
        <span className="muted">{`${referrers.length} ${referrers.length === 1 ? "referrer" : "referrers"}, ${centsText(payableSum(referrers))} payable`}</span>
        <span className={styles.spacer} />
        <Link href="/platform/settings/">The program’s defaults →</Link>
      </div>
      {read.error && (
        <p className="notice notice-error" role="alert">
          {read.error}
        </p>
      )}
      {note && (
        <p className={note.failed ? styles.retryFailed : styles.retryDone} role="status">
          {note.text}
        </p>
      )}
      {failures.length > 0 && <Failures failures={failures} trying={trying} onRetry={(line) => void retry(line)} />}
      <DataTable
        label="Referrers"
        columns={REFERRER_COLUMNS}
        rows={referrers}
        rowKey={(row) => row.id}
        empty="Nobody has joined the program yet. It is open at /refer, and every signed-in user has Refer & earn in the account menu."
      />
    </div>
  );
}
