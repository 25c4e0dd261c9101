"use client";

// "/training/detail?id=": one film, its player, its scheduled sends and the drivers
// who have it, with what each did.

import Link from "next/link";
import { Suspense, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { useDocumentViewer } from "@/shell/document-viewer";
import { apiErrorText } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { PageNotice, type Notice } from "@/shell/page-notice";
import { useQueryParam } from "@/shell/query";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { StatusChip } from "@/shell/status-chip";
import { usePageRead } from "@/shell/page-read";
import { FilmPlayer } from "./film-player";
import { SendDialog } from "./send-dialog";
import {
  DESCRIPTION_MOST,
  TITLE_MOST,
  assignmentBadge,
  cancelSendConfirm,
  countsLine,
  failedSendLine,
  fleetDate,
  goesOutLine,
  pendingSchedules,
  readFilmDetail,
  reminderLine,
  sentLine,
  signedLine,
  signedSheetName,
  sortAssignments,
  uploadedLine,
  withdrawConfirm,
  type Assignment,
  type Film,
  type FilmDetail,
} from "./training-model";
import { retireOrRestore } from "./film-actions";
import styles from "./training.module.css";

export function TrainingDetailPage() {
  return (
    <div className="page">
      <Link href="/training" className="back-link">
        ← Tutorials
      </Link>
      <Suspense fallback={null}>
        <Detail />
      </Suspense>
    </div>
  );
}

const NOT_READ = "This tutorial could not be read.";

function Detail() {
  const id = useQueryParam("id");
  const read = usePageRead(
    async () => {
      let answer: unknown;
      try {
        answer = await apiFetch(`/training/videos/${encodeURIComponent(id!)}`);
      } catch (error) {
        throw new Error(apiErrorText(error, "Could not load this tutorial."));
      }
      const detail = readFilmDetail(answer);
      if (!detail) throw new Error(NOT_READ);
      return detail;
    },
    [id],
    "Could not load this tutorial.",
    { enabled: id !== null },
  );
  if (!id) return <p className="muted">No tutorial was named.</p>;
  if (!read.data) {
    return read.error ? (
      <p className="notice notice-error" role="alert">
        {read.error}
      </p>
    ) : (
      <p className="muted">Loading…</p>
    );
  }
  return <FilmView detail={read.data} error={read.error} reload={read.reload} />;
}

function FilmView({ detail, error, reload }: { detail: FilmDetail; error: string | null; reload: () => Promise<FilmDetail | undefined> }) {
  const { role } = useShell();
  const manager = isManager(role);
  const viewer = useDocumentViewer();
  const film = detail.film;
  const [editing, setEditing] = useState(false);
  const [sending, setSending] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [busy, setBusy] = useState<string | null>(null);

  const change = async (retire: boolean) => {
    setBusy("retire");
    const failure = await retireOrRestore(film, retire);
    setBusy(null);
    if (failure) setNotice({ text: failure, tone: "error" });
    else await reload();
  };

  const act = async (key: string, question: string, path: string, fallback: string) => {
    if (!window.confirm(question)) return;
    setBusy(key);
    try {
      await apiFetch(path, { method: "POST" });
      await reload();
    } catch (failure) {
      setNotice({ text: apiErrorText(failure, fallback), tone: "error" });
    } finally {
      setBusy(null);
    }
  };

  // A fresh stream address: the detail read again.
  const renew = async () => {
    const fresh = await reload();
    return fresh?.streamPath ? { path: fresh.streamPath, expiresAt: fresh.streamExpiresAt } : null;
  };

  const failed = film.schedules.filter((schedule) => schedule.failedCount > 0);
  const pending = pendingSchedules(film);
  const rows = sortAssignments(detail.assignments);

  return (
    <>
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">{film.title}</h1>
          {!film.retiredAt ? (
            <button type="button" className="button button-primary" onClick={() => setSending(true)}>
              Send
            </button>
          ) : null}
          {manager ? (
            <>
              <button type="button" className="button" disabled={editing} onClick={() => setEditing(true)}>
                Edit
              </button>
              <button type="button" className="button button-quiet" disabled={busy === "retire"} onClick={() => void change(!film.retiredAt)}>
                {film.retiredAt ? "Restore" : "Retire"}
              </button>
            </>
          ) : null}
        </div>
        <p className="page-subline">{uploadedLine(film)}</p>
        {film.retiredAt ? <p className={styles.amberLine}>Retired {fleetDate(film.retiredAt)}. It cannot be sent until it is restored.</p> : null}
      </header>
      {error ? <PageNotice notice={{ text: error, tone: "error" }} /> : null}
      <PageNotice notice={notice} onDismiss={() => setNotice(null)} />

      {editing ? <EditForm film={film} onDone={() => setEditing(false)} reload={reload} /> : null}

      <section className={`card ${styles.section}`} aria-label="The film">
        {detail.streamPath ? (
          <FilmPlayer stream={{ path: detail.streamPath, expiresAt: detail.streamExpiresAt }} renew={renew} />
        ) : (
          <p className="muted">The film could not be opened from here.</p>
        )}
        {film.description ? <p>{film.description}</p> : null}
      </section>

      {failed.map((schedule) => (
        <p key={schedule.id} className="notice notice-warning">
          {failedSendLine(schedule)}
        </p>
      ))}

      {pending.length > 0 ? (
        <section className={styles.section} aria-labelledby="scheduled-heading">
          <h2 id="scheduled-heading" className={styles.sectionTitle}>
            Scheduled sends
          </h2>
          <ul className={styles.cards}>
            {pending.map((schedule) => (
              <li key={schedule.id} className={`card ${styles.card}`}>
                <div className={styles.cardText}>
                  <p>{goesOutLine(schedule)}</p>
                  {schedule.note ? <p className="muted">Note: {schedule.note}</p> : null}
                </div>
                <div className={styles.cardActions}>
                  <button
                    type="button"
                    className="button button-small"
                    disabled={busy === schedule.id}
                    onClick={() =>
                      void act(
                        schedule.id,
                        cancelSendConfirm(schedule),
                        `/training/videos/${encodeURIComponent(film.id)}/schedules/${encodeURIComponent(schedule.id)}/cancel`,
                        "Could not cancel it.",
                      )
                    }
                  >
                    Cancel this send
                  </button>
                </div>
              </li>
            ))}
          </ul>
        </section>
      ) : null}

      <section className={styles.section} aria-labelledby="drivers-heading">
        <h2 id="drivers-heading" className={styles.sectionTitle}>
          Drivers
        </h2>
        <p className="muted">{countsLine(film.counts)}</p>
        {rows.length === 0 ? (
          <p className="muted">This has not been sent to anybody yet.</p>
        ) : (
          <ul className={styles.cards}>
            {rows.map((row, at) => (
              <AssignmentRow
                key={row.requestId ?? `row-${at}`}
                film={film}
                row={row}
                busy={busy === row.requestId}
                onOpenSheet={() =>
                  viewer.openPdf({
                    apiPath: `/documents/${encodeURIComponent(row.documentId!)}/file`,
                    title: film.title,
                    caption: `Signed by ${row.driverName}`,
                    fileName: signedSheetName(film.title, row.driverName),
                  })
                }
                onWithdraw={() =>
                  void act(row.requestId!, withdrawConfirm(film.title, row.driverName), `/documents/signatures/${encodeURIComponent(row.requestId!)}/cancel`, "Could not withdraw it.")
                }
              />
            ))}
          </ul>
        )}
      </section>

      {sending ? <SendDialog film={film} sendable={[film]} onClose={() => setSending(false)} onSent={() => void reload()} /> : null}
    </>
  );
}

interface RowProps {
  film: Film;
  row: Assignment;
  busy: boolean;
  onOpenSheet: () => void;
  onWithdraw: () => void;
}

function AssignmentRow({ row, busy, onOpenSheet, onWithdraw }: RowProps) {
  const signed = signedLine(row);
  const reminder = reminderLine(row);
  return (
    <li className={`card ${styles.card}`}>
      <div className={styles.cardText}>
        <div className={styles.inline}>
          {row.driverUserId ? (
            <Link href={`/drivers/detail?id=${encodeURIComponent(row.driverUserId)}`} className={styles.cardTitle}>
              {row.driverName}
            </Link>
          ) : (
            <strong>{row.driverName}</strong>
          )}
          <StatusChip status={assignmentBadge(row)} />
        </div>
        <p className="muted">{sentLine(row)}</p>
        {signed ? <p className="muted">{signed}</p> : null}
        {reminder ? <p className="hint">{reminder}</p> : null}
        {row.note ? <p className="hint">Note: {row.note}</p> : null}
        {!row.driverActive ? <p className={styles.amberLine}>This driver’s account is not active.</p> : null}
      </div>
      <div className={styles.cardActions}>
        {row.documentId ? (
          <button type="button" className="button button-small" onClick={onOpenSheet}>
            Open signed PDF
          </button>
        ) : null}
        {row.accidentId ? (
          <Link href={`/accidents/detail?id=${encodeURIComponent(row.accidentId)}`} className="button button-small">
            The accident
          </Link>
        ) : null}
        {row.status === "sent" && row.requestId ? (
          <button type="button" className="button button-small button-quiet" disabled={busy} onClick={onWithdraw}>
            Withdraw
          </button>
        ) : null}
      </div>
    </li>
  );
}

function EditForm({ film, onDone, reload }: { film: Film; onDone: () => void; reload: () => Promise<unknown> }) {
  const [title, setTitle] = useState(film.title);
  const [description, setDescription] = useState(film.description ?? "");
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    if (title.trim() === "") {
      setFailure("A tutorial needs a title.");
      return;
    }
    setSaving(true);
    setFailure(null);
    try {
      await apiFetch(`/training/videos/${encodeURIComponent(film.id)}`, {
        method: "PATCH",
        body: JSON.stringify({ title: title.trim(), description: description.trim() }),
      });
      await reload();
      onDone();
    } catch (error) {
      setFailure(apiErrorText(error, "Could not save it."));
    } finally {
      setSaving(false);
    }
  };

  return (
    <form className={`card ${styles.upload}`} onSubmit={(event) => void save(event)} noValidate aria-labelledby="edit-heading">
      <h2 id="edit-heading" className={styles.sectionTitle}>
        Edit the title and description
      </h2>
      <p className="hint">The film itself cannot be replaced. A new cut is a new tutorial, so what a driver signed for stays what they watched.</p>
      <Field label="Title">
        {(control) => <input {...control} type="text" maxLength={TITLE_MOST} disabled={saving} value={title} onChange={(event) => setTitle(event.target.value)} />}
      </Field>
      <Field label="Description (optional)">
        {(control) => (
          <textarea {...control} rows={3} maxLength={DESCRIPTION_MOST} disabled={saving} value={description} onChange={(event) => setDescription(event.target.value)} />
        )}
      </Field>
      {failure ? (
        <p className={styles.failure} role="alert">
          {failure}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={saving}>
          {saving ? "Saving…" : "Save"}
        </button>
        <button type="button" className="button" disabled={saving} onClick={onDone}>
          Cancel
        </button>
      </div>
    </form>
  );
}
