"use client";

// "Sent by drivers": the inspection reports drivers photographed in the app, read by
// the service's AI, each waiting to be recorded as an inspection or dismissed.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch, queryString } from "@/core/api-client";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { useDocumentViewer } from "@/shell/document-viewer";
import { refusalText } from "@/shell/error-text";
import { roleAtLeast } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { useList } from "@/shell/use-list";
import {
  DISMISSED,
  DISMISS_REASON_MAX,
  DISMISS_REASON_MISSING,
  POLL_FOR_MS,
  POLL_MS,
  READING_ASKED,
  REPORTS_NOT_READ,
  REPORTS_PAGE,
  RESTORED,
  SHOW_CHOICES,
  STILL_READING,
  appendUnseen,
  attachedNotice,
  cardLine,
  clockLine,
  confidenceLine,
  dateWarnings,
  daysTone,
  deadlineLine,
  historyLine,
  inspectionHref,
  lookalikeText,
  notReadText,
  pagesReadLine,
  photoFileName,
  photoPath,
  photosSoFar,
  proposalSummary,
  readReport,
  readReportsPage,
  reportsEmptyText,
  sameAsText,
  statusLine,
  violationsSummary,
  type Report,
  type Show,
} from "./roadside-model";
import styles from "./roadside.module.css";

export interface ReportsSectionProps {
  onRecord: (report: Report) => void;
  onNotice: (text: string, tone: "success" | "error") => void;
  /** Bumped by the page when something it did changed the reports. */
  changed: number;
}

export function ReportsSection({ onRecord, onNotice, changed }: ReportsSectionProps) {
  const [show, setShow] = useState<Show>("waiting");
  const counts = useRef<{ waiting: number | null; all: number | null }>({ waiting: null, all: null });
  const [, setCountsShown] = useState(0);
  const read = useCallback(
    async (held: readonly Report[]) => {
      const page = Math.floor(held.length / REPORTS_PAGE) + 1;
      const answer = readReportsPage(await apiFetch(`/roadside-reports${queryString({ show, page, limit: REPORTS_PAGE })}`));
      counts.current = { waiting: answer.waiting, all: answer.all };
      setCountsShown((n) => n + 1);
      const rows = appendUnseen(held, answer.reports).slice(held.length);
      return { rows, done: answer.reports.length < REPORTS_PAGE || (answer.total !== null && held.length + answer.reports.length >= answer.total) };
    },
    [show],
  );
  const list = useList<Report>(read, [show, changed], { fallback: REPORTS_NOT_READ });
  const [replaced, setReplaced] = useState<Record<string, Report>>({});
  useEffect(() => setReplaced({}), [list.rows]);
  const rows = (list.rows ?? []).map((report) => replaced[report.id] ?? report);
  const [busyCard, setBusyCard] = useState<string | null>(null);
  const waiting = counts.current.waiting ?? 0;

  return (
    <section id="sent-by-drivers" className="card" aria-labelledby="sent-by-drivers-title">
      <div className="card-head">
        <h2 id="sent-by-drivers-title" className="card-title">
          Sent by drivers {waiting > 0 ? <span className="chip tone-amber">{`${waiting} waiting`}</span> : null}
        </h2>
      </div>
      <p className="hint">Inspection reports drivers photographed in the driver app. Check each one against its photos and record it, so its 15 days are tracked.</p>
      <div className={styles.filters} role="group" aria-label="Show:">
        <span>Show:</span>
        {SHOW_CHOICES.map((choice) => (
          <button
            key={choice.value}
            type="button"
            className={`button button-small ${choice.value === show ? "button-primary" : ""}`}
            aria-pressed={choice.value === show}
            onClick={() => setShow(choice.value)}
          >
            {choice.label}
          </button>
        ))}
      </div>
      {list.rows === null && list.error ? (
        <div className="error-state" role="alert">
          <p>{list.error}</p>
          <button type="button" className="button button-small" onClick={list.reload}>
            Try again
          </button>
        </div>
      ) : list.rows === null ? (
        <p className="muted">Loading…</p>
      ) : rows.length === 0 ? (
        <div className={styles.empty}>
          <p>{reportsEmptyText(show, (counts.current.all ?? 0) > 0)}</p>
        </div>
      ) : (
        <ul className={styles.cards} aria-label="Reports sent by drivers">
          {rows.map((report) => (
            <ReportCard
              key={report.id}
              report={report}
              busy={busyCard}
              onBusy={setBusyCard}
              onChanged={(next, notice) => {
                if (next) setReplaced((held) => ({ ...held, [next.id]: next }));
                if (notice) {
                  onNotice(notice, "success");
                  list.reload();
                }
              }}
              onRecord={onRecord}
            />
          ))}
        </ul>
      )}
      {list.error && list.rows !== null ? <p className={styles.problem}>{list.error}</p> : null}
      {list.rows !== null && !list.done ? (
        <button type="button" className="button" onClick={list.more} disabled={list.loadingMore}>
          {list.loadingMore ? "Loading…" : "Show more"}
        </button>
      ) : null}
    </section>
  );
}

/** The left edge of a card by the days left. */
export const DAYS_EDGE: Record<ReturnType<typeof daysTone>, string> = {
  none: styles.edgeAmber,
  past: styles.edgePast,
  today: styles.edgeRed,
  close: styles.edgeOrange,
  week: styles.edgeAmberStrong,
  later: styles.edgeAmber,
};

interface CardProps {
  report: Report;
  busy: string | null;
  onBusy: (id: string | null) => void;
  onChanged: (report: Report | null, notice: string | null) => void;
  onRecord: (report: Report) => void;
}

function ReportCard({ report, busy, onBusy, onChanged, onRecord }: CardProps) {
  const { role } = useShell();
  const viewer = useDocumentViewer();
  const dispatcher = roleAtLeast(role, "dispatcher");
  const manager = roleAtLeast(role, "manager");
  const [problem, setProblem] = useState<string | null>(null);
  const [asked, setAsked] = useState(false);
  const [dismissing, setDismissing] = useState(false);
  const [reason, setReason] = useState("");
  const stillReading = usePoll(report, (next) => onChanged(next, null));
  const waiting = report.status === "waiting";
  const clock = clockLine(report.takenAt, report.receivedAt);
  const soFar = photosSoFar(report, "phone");
  const status = statusLine(report);
  const like = lookalikeText(report);
  const same = sameAsText(report);

  const act = async (label: string, request: () => Promise<unknown>, notice: string | null) => {
    if (busy) return;
    onBusy(label);
    setProblem(null);
    try {
      const answer = await request();
      onChanged(readReport(answer), notice);
      return true;
    } catch (error) {
      setProblem(refusalText(error, REPORTS_NOT_READ));
      return false;
    } finally {
      onBusy(null);
    }
  };
  const post = (path: string, body?: unknown) => () => apiFetch(`/roadside-reports/${encodeURIComponent(report.id)}${path}`, { method: "POST", ...(body === undefined ? {} : { body: JSON.stringify(body) }) });
  const readNow = async () => {
    setAsked(true);
    await act(`${report.id}:read`, post("/read"), null);
  };
  const reading = report.reading;
  const readButton = (label: string) =>
    dispatcher && waiting ? (
      <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void readNow()}>
        {busy === `${report.id}:read` ? "Reading…" : label}
      </button>
    ) : null;

  return (
    <li className={`card ${styles.reportCard} ${waiting ? DAYS_EDGE[daysTone(report.daysLeft)] : ""}`}>
      <p className={styles.cardLine}>{cardLine(report)}</p>
      {clock ? <p className="hint">{clock}</p> : null}
      <div className={styles.photos}>
        {report.photos.map((photo) => {
          const caption = `Page ${photo.page}`;
          return (
            <figure key={photo.id} className={styles.photo}>
              <ApiThumbnail
                path={photoPath(report.id, photo.id, true)}
                caption={caption}
                onOpen={() =>
                  viewer.openImage({
                    apiPath: photoPath(report.id, photo.id),
                    title: `DOT inspection report sent by ${report.driverName}`,
                    fileName: photoFileName(report.id, photo),
                    mimeType: photo.mimeType ?? undefined,
                  })
                }
              />
              <figcaption>
                {caption}
                {photo.source === "gallery" ? <span className="hint"> From the phone's photos</span> : null}
              </figcaption>
            </figure>
          );
        })}
      </div>
      {soFar ? <p className="hint">{soFar}</p> : null}
      {waiting ? <p className={report.daysLeft !== null && report.daysLeft < 0 ? styles.problem : undefined}>{deadlineLine(report)}</p> : null}
      {dateWarnings(report).map((warning) => (
        <p key={warning} className={styles.warning}>
          {warning}
        </p>
      ))}

      <div className={styles.readingBox}>
        {asked && (busy === `${report.id}:read` || (reading.state === "reading" && !stillReading)) ? (
          <p>{READING_ASKED}</p>
        ) : reading.state === "reading" ? (
          <p>{stillReading ? STILL_READING : "The AI is reading the photos…"}</p>
        ) : reading.state === "failed" ? (
          <p>
            The AI could not read the photos. Type the report in from the photos. {readButton("Read it again")}
          </p>
        ) : reading.state === "no-ai" ? (
          <p>
            {reading.detail ? `${reading.detail} ` : ""}Type the report in from the photos. {readButton("Read it now")}
          </p>
        ) : reading.state === "read" && reading.proposal ? (
          <>
            <p className={styles.readHead}>Read by the AI — check it against the photos</p>
            <p>{proposalSummary(reading.proposal)}</p>
            <p>{violationsSummary(reading.proposal.violations)}</p>
            <p className="hint">{confidenceLine(reading.proposal)}</p>
            {pagesReadLine(report) ? (
              <p className="hint">
                {pagesReadLine(report)} {report.photos.length > (reading.pagesRead ?? 0) ? readButton("Read it again") : null}
              </p>
            ) : null}
          </>
        ) : (
          <p>
            {notReadText(reading)} {readButton("Read it now")}
          </p>
        )}
      </div>

      {like && waiting && report.lookalike ? (
        <div className={styles.lookalike}>
          <p>{like}</p>
          {dispatcher ? (
            <button
              type="button"
              className="button button-small"
              disabled={busy !== null}
              onClick={() => void act(`${report.id}:attach`, post("/attach", { inspectionId: report.lookalike!.inspectionId }), attachedNotice(report.lookalike!.reportNumber ?? report.lookalike!.inspectionId))}
            >
              {busy === `${report.id}:attach` ? "Adding…" : "Add the photos to it"}
            </button>
          ) : null}
        </div>
      ) : null}
      {same && waiting ? <p className={styles.warning}>{same}</p> : null}

      {status ? (
        <p className={styles.status}>
          {status}{" "}
          {report.status === "recorded" && report.recorded?.inspectionId ? (
            <Link href={inspectionHref(report.recorded.inspectionId)}>Open the inspection</Link>
          ) : null}
          {report.status === "dismissed" && manager ? (
            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void act(`${report.id}:restore`, post("/restore"), RESTORED)}>
              {busy === `${report.id}:restore` ? "Restoring…" : "Restore"}
            </button>
          ) : null}
        </p>
      ) : null}

      {waiting && (dispatcher || manager) ? (
        <div className="form-actions">
          {dispatcher ? (
            <button type="button" className="button button-primary button-small" disabled={busy !== null} onClick={() => onRecord(report)}>
              Record it
            </button>
          ) : null}
          {manager && !dismissing ? (
            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => setDismissing(true)}>
              Dismiss
            </button>
          ) : null}
        </div>
      ) : null}
      {dismissing && waiting ? (
        <form
          className={styles.dismiss}
          onSubmit={(event) => {
            event.preventDefault();
            if (!reason.trim()) {
              setProblem(DISMISS_REASON_MISSING);
              return;
            }
            void act(`${report.id}:dismiss`, post("/dismiss", { reason: reason.trim() }), DISMISSED).then((done) => done && setDismissing(false));
          }}
        >
          <div className="field">
            <label htmlFor={`dismiss-${report.id}`}>Why is this not an inspection report?</label>
            <input id={`dismiss-${report.id}`} value={reason} maxLength={DISMISS_REASON_MAX} onChange={(event) => setReason(event.target.value)} />
          </div>
          <p className="hint">It stays on file, dismissed, and leaves this list and the dashboard. A manager or an admin can restore it.</p>
          <div className="form-actions">
            <button type="submit" className="button button-danger button-small" disabled={busy !== null}>
              {busy === `${report.id}:dismiss` ? "Dismissing…" : "Dismiss it"}
            </button>
            <button type="button" className="button button-small" onClick={() => setDismissing(false)}>
              Cancel
            </button>
          </div>
        </form>
      ) : null}
      {problem ? <p className={styles.problem}>{problem}</p> : null}

      {report.audit.length ? (
        <details className={styles.history}>
          <summary>History</summary>
          <ul>
            {report.audit.map((line, at) => (
              <li key={at}>{historyLine(line)}</li>
            ))}
          </ul>
        </details>
      ) : null}
    </li>
  );
}

/** Reads a report again every 5 s while the AI reads it; true once it has read for 5 minutes. */
export function usePoll(report: Report | null, onNext: (report: Report) => void): boolean {
  const firstSeen = useRef<number | null>(null);
  const [gaveUp, setGaveUp] = useState(false);
  const next = useRef(onNext);
  next.current = onNext;
  const reading = report?.reading.state === "reading";
  const id = report?.id ?? null;
  useEffect(() => {
    if (!reading || !id || gaveUp) return;
    firstSeen.current ??= Date.now();
    let gone = false;
    const timer = window.setInterval(() => {
      if (Date.now() - (firstSeen.current ?? 0) > POLL_FOR_MS) {
        setGaveUp(true);
        return;
      }
      apiFetch(`/roadside-reports/${encodeURIComponent(id)}`).then(
        (answer) => {
          const read = readReport(answer);
          if (!gone && read) next.current(read);
        },
        () => undefined,
      );
    }, POLL_MS);
    return () => {
      gone = true;
      window.clearInterval(timer);
    };
  }, [reading, id, gaveUp]);
  return gaveUp;
}
