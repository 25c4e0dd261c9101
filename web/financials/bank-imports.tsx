"use client";

// The Imports view of the Bank tab: the uploads, newest first, and the undoing of one.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { apiErrorText } from "@/shell/error-text";
import { formatFleetDateTime } from "@/shell/formats";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { IMPORT_BADGES, importLine, linesText, readImportRecords, readRemoved, type ImportRecord } from "./bank-model";
import styles from "./financials.module.css";

export const UPLOADS_NOT_READ = "Could not read the uploads. Please try again.";
export const NOT_UNDONE = "The upload was not undone. Check the connection and try again.";

const BADGE_TONES: Record<ImportRecord["status"], string> = { done: "tone-green", undone: "tone-grey", pending: "tone-amber" };

export function BankImports({ refresh, onUndone }: { refresh: number; onUndone: () => void }) {
  const [records, setRecords] = useState<ImportRecord[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [undoing, setUndoing] = useState<ImportRecord | null>(null);
  const { notice, show } = useNotice();
  const ticket = useRef(0);

  useEffect(() => {
    const mine = ++ticket.current;
    setError(null);
    apiFetch("/financials/bank/imports").then(
      (answer) => {
        if (mine === ticket.current) setRecords(readImportRecords(answer));
      },
      (failure: unknown) => {
        if (mine === ticket.current) setError(apiErrorText(failure, UPLOADS_NOT_READ));
      },
    );
    return () => {
      ticket.current++;
    };
  }, [refresh]);

  const undo = async (record: ImportRecord) => {
    let answer: unknown;
    try {
      answer = await apiFetch(`/financials/bank/imports/${encodeURIComponent(record.id)}`, { method: "DELETE" });
    } catch (failure) {
      throw new Error(apiErrorText(failure, NOT_UNDONE));
    }
    const removed = readRemoved(answer) ?? record.added;
    setRecords((held) => (held ?? []).map((one) => (one.id === record.id ? { ...one, status: "undone" } : one)));
    show(`${record.fileName ?? "The upload"} is undone: ${linesText(removed)} taken out.`);
    onUndone();
  };

  return (
    <section className={styles.section} aria-labelledby="bank-imports">
      <h2 id="bank-imports" className={styles.sectionTitle}>
        Imports
      </h2>
      <PageNotice notice={notice} />
      {error ? (
        <div className="notice notice-error" role="alert">
          <p>{error}</p>
        </div>
      ) : null}
      {records === null ? (
        error ? null : (
          <p className="muted" role="status">
            Loading…
          </p>
        )
      ) : records.length === 0 ? (
        <p className="muted">No statement has been uploaded yet.</p>
      ) : (
        <ul className={styles.recordList}>
          {records.map((record) => (
            <li key={record.id} className={styles.importRow}>
              <div className={styles.importText}>
                <span className={styles.strong}>{record.fileName ?? "A file with no name"}</span>
                <span>{importLine(record)}</span>
                <span className="muted">
                  {record.createdBy ? `Uploaded by ${record.createdBy} · ` : "Uploaded · "}
                  {formatFleetDateTime(record.createdAt)}
                </span>
                {record.status === "undone" ? (
                  <span className="muted">
                    {record.undoneBy ? `Undone by ${record.undoneBy} · ` : "Undone · "}
                    {formatFleetDateTime(record.undoneAt)}
                  </span>
                ) : null}
              </div>
              <span className={`chip ${BADGE_TONES[record.status]}`}>{IMPORT_BADGES[record.status]}</span>
              {record.status === "done" ? (
                <button type="button" className="button button-small" aria-label={`Undo ${record.fileName ?? "the upload"}`} onClick={() => setUndoing(record)}>
                  Undo
                </button>
              ) : null}
            </li>
          ))}
        </ul>
      )}
      <p className="muted">The last 50 uploads, newest first. A file read but never added is forgotten within a day.</p>
      {undoing ? (
        <ConfirmDialog
          title={`Take out the ${linesText(undoing.added)} this file added?`}
          text="They leave the bank record and every figure on this page, with any category or note given them since. The file can be uploaded again."
          confirmLabel="Take them out"
          busyLabel="Taking them out…"
          cancelLabel="Keep them"
          danger
          failureText={NOT_UNDONE}
          onClose={() => setUndoing(null)}
          onConfirm={() => undo(undoing)}
        />
      ) : null}
    </section>
  );
}
