"use client";

// "/pods/detail?id=": one POD with its photos, where the phone was, the load it
// belongs to, its standing, the messages that sent it and its history.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { readSentMessages, sentMessageHref, sentMessagesPath, sentStatus, addressLine, type SentMessage } from "@/outbox/outbox-model";
import { errorText } from "@/shell/error-text";
import { formatFleetDateTime } from "@/shell/formats";
import { LineCard } from "@/shell/line-card";
import { useQueryParam } from "@/shell/query";
import { useShell } from "@/shell/shell-context";
import { StatusChip } from "@/shell/status-chip";
import { POD_UNREADABLE, isNotFoundOrBad, podFailure, type PodFailure } from "./pod-list-model";
import { PodLoadSection } from "./pod-load-section";
import { PodPdfButton, PodPhotoThumb, PodSendButton } from "./pod-parts";
import { readFullPod, podPath, podTitle, type FullPod } from "./pod-record";
import { PodStatusSection } from "./pod-status-section";
import { GALLERY_NOTE, STATUS_CHIPS, auditLine, clockNote, mayChange, mayRestore, missingPhotosNote, photoLateNote, placeLine, takenLine } from "./pod-words";
import styles from "./pods.module.css";

export type Section = "load" | "status";

export interface Outcome {
  section: Section;
  tone: "success" | "error";
  text: string;
  /** At the top of its section (a refusal that made the page read the POD again), else at its foot. */
  top: boolean;
}

/** A change of the load or the standing: one at a time, the POD replaced by the answer. */
export interface PodChange {
  busy: boolean;
  outcome: Outcome | null;
  /** A body of undefined sends none. */
  run: (section: Section, method: "PATCH" | "POST", path: string, body: unknown, success: string | null) => Promise<boolean>;
}

async function readSent(id: string): Promise<SentMessage[]> {
  return readSentMessages(await apiFetch(sentMessagesPath({ podId: id }))).filter((message) => message.podId === id);
}

export function PodPage() {
  const id = useQueryParam("id");
  const { role } = useShell();
  const [pod, setPod] = useState<FullPod | null>(null);
  const [loading, setLoading] = useState(true);
  const [failure, setFailure] = useState<PodFailure | null>(null);
  const [sent, setSent] = useState<SentMessage[] | null>(null);
  const [sentError, setSentError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<Outcome | null>(null);
  const ticket = useRef(0);
  const held = useRef<FullPod | null>(null);
  held.current = pod;

  const read = useCallback(() => {
    const mine = ++ticket.current;
    if (!id) {
      setLoading(false);
      setFailure({ text: POD_UNREADABLE, retry: false });
      return;
    }
    if (!held.current) setLoading(true);
    const podRead = apiFetch(podPath(id)).then((answer) => {
      const read = readFullPod(answer);
      if (!read) throw new Error(POD_UNREADABLE);
      return read;
    });
    podRead.then(
      (read) => {
        if (mine !== ticket.current) return;
        setPod(read);
        setFailure(null);
      },
      (error: unknown) => {
        if (mine !== ticket.current) return;
        // A POD already shown stays, unless the server says it is not there.
        if (!held.current || isNotFoundOrBad(error)) {
          setPod(null);
          setFailure(podFailure(error, POD_UNREADABLE));
        }
      },
    ).finally(() => mine === ticket.current && setLoading(false));
    readSent(id).then(
      (messages) => {
        if (mine !== ticket.current) return;
        setSent(messages);
        setSentError(null);
      },
      (error: unknown) => mine === ticket.current && setSentError(errorText(error, POD_UNREADABLE)),
    );
  }, [id]);

  useEffect(() => {
    held.current = null;
    setPod(null);
    setSent(null);
    setOutcome(null);
    read();
  }, [read]);

  useEffect(() => {
    const visible = () => document.visibilityState === "visible" && read();
    document.addEventListener("visibilitychange", visible);
    return () => document.removeEventListener("visibilitychange", visible);
  }, [read]);

  const running = useRef(false);
  const run = useCallback(
    async (section: Section, method: "PATCH" | "POST", path: string, body: unknown, success: string | null) => {
      if (running.current) return false;
      running.current = true;
      setBusy(true);
      setOutcome(null);
      try {
        const answer = await apiFetch(path, body === undefined ? { method } : { method, body: JSON.stringify(body) });
        const next = readFullPod(answer);
        if (next) setPod(next);
        else read();
        if (success) setOutcome({ section, tone: "success", text: success, top: false });
        return true;
      } catch (error) {
        const status = (error as { status?: unknown }).status;
        const top = status === 409 || status === 404;
        if (top) read();
        setOutcome({ section, tone: "error", text: errorText(error, POD_UNREADABLE), top });
        return false;
      } finally {
        running.current = false;
        setBusy(false);
      }
    },
    [read],
  );

  const back = (
    <Link href="/pods" className="back-link">
      ← BOL and PODs
    </Link>
  );

  if (!pod) {
    if (loading && !failure) {
      return (
        <div className="page">
          <p className="muted" role="status">
            Loading…
          </p>
        </div>
      );
    }
    return (
      <div className="page">
        {back}
        {failure ? (
          <div className="notice notice-error" role="alert">
            <p>{failure.text}</p>
            {failure.retry ? (
              <button type="button" className="button button-small" onClick={read}>
                Try again
              </button>
            ) : null}
          </div>
        ) : null}
      </div>
    );
  }

  const change: PodChange = { busy, outcome, run };
  const canChange = mayChange(role, pod);
  const clock = clockNote(pod);
  const missing = missingPhotosNote(pod);
  const place = placeLine(pod.place);
  const statusShown = pod.status !== "active" || canChange || outcome?.section === "status";

  return (
    <div className="page">
      <header className="page-header">
        {back}
        <div className={styles.titleLine}>
          <h1 className="page-title">{podTitle(pod)}</h1>
          {pod.status !== "active" ? <StatusChip status={STATUS_CHIPS[pod.status]} /> : null}
        </div>
        <p className="page-subline">{takenLine(pod)}</p>
      </header>

      {clock ? <p className="notice notice-warning">{clock}</p> : null}

      <section className="card" aria-labelledby="pod-photos">
        <div className="card-head">
          <h2 id="pod-photos" className="card-title">
            Photos
          </h2>
          <PodPdfButton pod={pod} role={role} />
        </div>
        {missing ? <p className={styles.amberText}>{missing}</p> : null}
        <ul className={styles.photoGrid}>
          {pod.photos.map((photo) => {
            const late = photoLateNote(photo);
            return (
              <li key={photo.id} className={styles.photoTile}>
                <PodPhotoThumb pod={pod} photo={photo} className={styles.photoThumb} />
                <span className={styles.photoCaption}>
                  {`Page ${photo.page}`}
                  {photo.source === "scanner" ? <span className="chip tone-grey">Scanned</span> : null}
                </span>
                {photo.source === "gallery" ? <span className="hint">{GALLERY_NOTE}</span> : null}
                {late ? <span className={styles.amberText}>{late}</span> : null}
              </li>
            );
          })}
        </ul>
        {place ? <p className="hint">{place}</p> : null}
      </section>

      <PodLoadSection pod={pod} canChange={canChange} change={change} />

      {statusShown ? <PodStatusSection pod={pod} canChange={canChange} canRestore={mayRestore(role, pod)} change={change} /> : null}

      <section className="card" aria-labelledby="pod-sent">
        <div className="card-head">
          <h2 id="pod-sent" className="card-title">
            Sent
          </h2>
          {pod.sendable ? <PodSendButton podId={pod.id} role={role} onChanged={read} /> : null}
        </div>
        {sentError ? (
          <p className="field-error" role="alert">
            {sentError}
          </p>
        ) : sent === null ? (
          <p className="muted">Loading…</p>
        ) : sent.length === 0 ? (
          <p className="muted">Not sent yet.</p>
        ) : (
          <ul className="line-list">
            {sent.map((message) => (
              <li key={message.id}>
                <StatusChip status={sentStatus(message)} />
                {` — ${addressLine(message)} — ${[message.sentByName, formatFleetDateTime(message.sentAt)].filter(Boolean).join(", ")} `}
                <Link href={sentMessageHref(message.id)}>Open in Send documents</Link>
              </li>
            ))}
          </ul>
        )}
      </section>

      <LineCard title="History" lines={pod.audit.map(auditLine)} />
    </div>
  );
}
