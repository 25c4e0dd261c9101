"use client";

// The audit notes of a document, a driver or a unit: the auditor's verdict and the
// notes the auditor and the office exchange about it.

import { useEffect, useId, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { formatFleetDateTime } from "@/shell/formats";
import { useAction } from "@/shell/form-kit";
import { isAuditor, officeOrAuditor } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { EMPTY_REVIEW, NOTE_MOST, auditReviewPath, readAuditReview, type AuditKind, type AuditReview, type Verdict } from "./drawer-model";
import styles from "./documents.module.css";

const NOT_SAVED = "Could not save";

export function AuditNotes({ kind, subjectId }: { kind: AuditKind; subjectId: string }) {
  const { role } = useShell();
  const [review, setReview] = useState<AuditReview>(EMPTY_REVIEW);
  const [note, setNote] = useState("");
  const titleId = useId();
  const paths = auditReviewPath(kind, subjectId);
  const auditor = isAuditor(role);
  const writes = auditor || role === "admin";
  const shown = officeOrAuditor(role);

  useEffect(() => {
    if (!shown) return;
    let gone = false;
    setReview(EMPTY_REVIEW);
    apiFetch(paths.read).then(
      (answer) => !gone && setReview(readAuditReview(answer)),
      () => !gone && setReview(EMPTY_REVIEW),
    );
    return () => {
      gone = true;
    };
  }, [paths.read, shown]);

  const save = useAction(async (body: { verdict: Verdict | null } | { note: string }) => {
    setReview(readAuditReview(await apiFetch(paths.write, { method: "PUT", body: JSON.stringify(body) })));
    if ("note" in body) setNote("");
  }, NOT_SAVED);

  if (!shown) return null;
  const verdictLabel = review.verdict === "ok" ? "OK" : review.verdict === "not_ok" ? "Not OK" : null;

  return (
    <section className={styles.auditNotes} aria-labelledby={titleId}>
      <h3 id={titleId} className={styles.sectionTitle}>
        Audit notes
      </h3>
      {auditor ? (
        <div className={styles.verdicts} role="group" aria-label="Verdict">
          {(["ok", "not_ok"] as const).map((verdict) => (
            <button
              key={verdict}
              type="button"
              className={`button button-small${review.verdict === verdict ? " button-primary" : ""}`}
              aria-pressed={review.verdict === verdict}
              disabled={save.busy}
              onClick={() => void save.run({ verdict: review.verdict === verdict ? null : verdict })}
            >
              {verdict === "ok" ? "OK" : "Not OK"}
            </button>
          ))}
        </div>
      ) : verdictLabel ? (
        <p>
          <span className={`chip ${review.verdict === "ok" ? "tone-green" : "tone-red"}`}>{verdictLabel}</span>
          {review.verdictByName ? ` — ${review.verdictByName}` : null}
        </p>
      ) : null}
      {review.comments.length > 0 ? (
        <ul className={styles.comments}>
          {review.comments.map((comment, index) => (
            <li key={index}>
              <span className={styles.small}>
                {comment.byName ?? "—"} · {formatFleetDateTime(comment.at)}
              </span>
              <p>{comment.note}</p>
            </li>
          ))}
        </ul>
      ) : null}
      {writes ? (
        <form
          className={styles.noteForm}
          onSubmit={(event) => {
            event.preventDefault();
            if (note.trim()) void save.run({ note: note.trim() });
          }}
        >
          <textarea
            aria-label="Audit note"
            rows={2}
            maxLength={NOTE_MOST}
            placeholder={auditor ? "Add a note…" : "Answer the auditor here…"}
            value={note}
            onChange={(event) => setNote(event.target.value)}
          />
          <div>
            <button type="submit" className="button button-small" disabled={save.busy || note.trim() === ""}>
              {save.busy ? "Saving…" : "Add note"}
            </button>
          </div>
        </form>
      ) : null}
      {save.error ? (
        <p className="field-error" role="alert">
          {save.error}
        </p>
      ) : null}
    </section>
  );
}
