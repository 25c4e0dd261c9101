"use client";

// "/users/password-resets": who used "Forgotten password" this week and what became of
// each reset e-mail, so the office can answer the caller at once.

import Link from "next/link";
import { useState } from "react";
import { cleanServerDetail, deliveryResult, linkUsedLine } from "@/account/password-reset";
import { DataTable, type Column } from "@/shell/data-table";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatFleetDateTime } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { Pager } from "@/shell/pager";
import { RESETS_TEXTS, pageCount, readResetPage, requestCount, resetsPath, type ResetRequest } from "./password-resets-model";
import { sendOr } from "./requests";
import styles from "./users.module.css";

export function PasswordResetsPage() {
  const [page, setPage] = useState(1);
  const read = usePageRead(() => sendOr(RESETS_TEXTS.loadFailed, resetsPath(page)).then(readResetPage), [page], RESETS_TEXTS.loadFailed, { keep: true });
  // A failed read empties the table.
  const rows = read.error ? [] : (read.data?.items ?? []);
  const total = read.error ? 0 : (read.data?.total ?? 0);

  const columns: Column<ResetRequest>[] = [
    { key: "when", header: "When", cell: (row) => formatFleetDateTime(row.requestedAt) },
    { key: "address", header: "Address typed", cell: (row) => row.requestedEmail },
    { key: "account", header: "Account", cell: (row) => row.userName ?? <span className={styles.grey}>{RESETS_TEXTS.noAccount}</span> },
    { key: "result", header: "What happened", cell: (row) => <WhatHappened row={row} /> },
  ];

  return (
    <div className="page">
      <Link href="/users" className="back-link">
        ← Users
      </Link>
      <header className="page-header">
        <h1 className="page-title">Password reset requests</h1>
        <ExpandableHint
          short="Who asked for a password reset this week, and what happened."
          details="Everybody who used “Forgotten password” in the last seven days, and what actually became of the email. The screen they saw told them not to wait on it and to call you — so when they do, their row is already here. The fastest answer is almost always to set them a password from Users while they are on the phone."
        />
      </header>
      {read.error ? (
        <div className="notice notice-error" role="alert">
          <p>{read.error}</p>
          <button type="button" className="button button-small" disabled={read.loading} onClick={() => void read.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      <DataTable
        label="Password reset requests"
        columns={columns}
        rows={rows.length === 0 && read.loading ? null : rows}
        rowKey={(row) => row.id}
        loading={read.loading}
        empty={RESETS_TEXTS.none}
      />
      <Pager count={requestCount(total)} page={page} pages={pageCount(total)} onPage={setPage} busy={read.loading} />
    </div>
  );
}

const TONE_CLASS = { green: "tone-green", amber: "tone-amber", red: "tone-red", grey: "tone-grey" } as const;

function WhatHappened({ row }: { row: ResetRequest }) {
  const result = deliveryResult(row.deliveryStatus ?? "");
  const used = linkUsedLine(row, (time) => formatFleetDateTime(time));
  return (
    <span className={styles.stack}>
      <span className={`chip ${TONE_CLASS[result.tone]}`}>{result.label}</span>
      <span>{result.explanation}</span>
      {row.deliveryDetail ? <span className={styles.detail}>{cleanServerDetail(row.deliveryDetail)}</span> : null}
      {used ? <span className={styles.green}>{used}</span> : null}
    </span>
  );
}
