"use client";

// "/training": the films the office made, their upload, and sending them to the
// drivers, now or on a later day.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { Suspense, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { apiErrorText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { PageNotice, type Notice } from "@/shell/page-notice";
import { useQuery } from "@/shell/query";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { usePageRead } from "@/shell/page-read";
import { SendDialog, type SendLink } from "./send-dialog";
import { retireOrRestore } from "./film-actions";
import { countsLine, fleetDate, goesOutLine, pendingSchedules, readFilms, readReason, uploadedLine, type Film } from "./training-model";
import { UploadForm } from "./upload-form";
import styles from "./training.module.css";

export const TRAINING_HINT = "Films you make, which drivers watch and sign for.";
export const TRAINING_DETAILS =
  "Upload a film and send it to every driver or to a few, now or on a day you pick. A driver watches it to the end in the app and signs, and the signed sheet goes in their file. This proves the film played on their account. It does not prove they were paying attention.";

export function TrainingPage() {
  return (
    <Suspense fallback={null}>
      <Training />
    </Suspense>
  );
}

interface Sending {
  film: Film | null;
  link: SendLink | null;
}

function Training() {
  const { role } = useShell();
  const manager = isManager(role);
  const router = useRouter();
  const query = useQuery();
  const [retired, setRetired] = useState(false);
  const [uploadOpen, setUploadOpen] = useState(false);
  const [notice, setNotice] = useState<Notice | null>(null);
  const [sending, setSending] = useState<Sending | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const read = usePageRead(
    async () => {
      try {
        return readFilms(await apiFetch(`/training/videos${retired ? "?retired=true" : ""}`));
      } catch (error) {
        throw new Error(apiErrorText(error, "Could not load the tutorials."));
      }
    },
    [retired],
    "Could not load the tutorials.",
  );
  const films = read.data;
  const sendable = (films ?? []).filter((film) => !film.retiredAt);

  // A deep link opens the send dialog once, when the films are read.
  const linked = useRef(false);
  const wanted = query.get("send");
  useEffect(() => {
    if (linked.current || !films || wanted === null) return;
    linked.current = true;
    const film = sendable.find((one) => one.id === wanted.trim()) ?? null;
    setSending({
      film,
      link: {
        driverId: query.get("driver")?.trim() || null,
        reason: readReason(query.get("reason")),
        accidentId: query.get("accident")?.trim() || null,
        filmUnsendable: film === null,
      },
    });
  }, [films, wanted]);

  const closeSend = () => {
    setSending(null);
    if (wanted !== null) router.replace("/training");
  };

  const change = async (film: Film, retire: boolean) => {
    setBusy(film.id);
    const failure = await retireOrRestore(film, retire);
    setBusy(null);
    if (failure) setNotice({ text: failure, tone: "error" });
    else await read.reload();
  };

  const showUpload = uploadOpen || (manager && films !== null && films.length === 0);

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Tutorials</h1>
          {manager ? (
            <button type="button" className="button button-primary" onClick={() => setUploadOpen(true)} disabled={showUpload}>
              Upload a film
            </button>
          ) : null}
        </div>
        <ExpandableHint short={TRAINING_HINT} details={TRAINING_DETAILS} />
      </header>

      {read.error ? <PageNotice notice={{ text: read.error, tone: "error" }} /> : null}
      <PageNotice notice={notice} onDismiss={() => setNotice(null)} />

      {showUpload ? (
        <UploadForm
          closable={(films?.length ?? 0) > 0}
          onClose={() => setUploadOpen(false)}
          onDone={(text, film) => {
            setNotice({ text, tone: film ? "success" : "error" });
            if (film) setUploadOpen(false);
            void read.reload();
          }}
        />
      ) : null}

      <label className={styles.check}>
        <input type="checkbox" checked={retired} onChange={(event) => setRetired(event.target.checked)} />
        <span>Show retired tutorials</span>
      </label>

      {films === null ? (
        read.error ? null : <p className="muted">Loading…</p>
      ) : films.length === 0 ? (
        <p className="muted">{retired ? "No tutorials yet." : "No tutorials on the list."}</p>
      ) : (
        <ul className={styles.cards}>
          {films.map((film) => (
            <li key={film.id} className={`card ${styles.card}`}>
              <div className={styles.cardText}>
                <Link href={`/training/detail?id=${encodeURIComponent(film.id)}`} className={styles.cardTitle}>
                  {film.title}
                </Link>
                <p className="muted">{uploadedLine(film)}</p>
                {film.retiredAt ? <p className={styles.amberLine}>Retired {fleetDate(film.retiredAt)}</p> : null}
                <p>{countsLine(film.counts)}</p>
                {pendingSchedules(film).map((schedule) => (
                  <p key={schedule.id} className="hint">
                    {goesOutLine(schedule)}
                  </p>
                ))}
              </div>
              <div className={styles.cardActions}>
                {!film.retiredAt ? (
                  <button type="button" className="button button-primary button-small" onClick={() => setSending({ film, link: null })}>
                    Send
                  </button>
                ) : null}
                <Link href={`/training/detail?id=${encodeURIComponent(film.id)}`} className="button button-small">
                  Open
                </Link>
                {manager ? (
                  <button type="button" className="button button-small button-quiet" disabled={busy === film.id} onClick={() => void change(film, !film.retiredAt)}>
                    {film.retiredAt ? "Restore" : "Retire"}
                  </button>
                ) : null}
              </div>
            </li>
          ))}
        </ul>
      )}

      {sending ? <SendDialog film={sending.film} sendable={sendable} link={sending.link} onClose={closeSend} onSent={() => void read.reload()} /> : null}
    </div>
  );
}
