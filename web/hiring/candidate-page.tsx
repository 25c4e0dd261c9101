"use client";

// "/candidates/detail": a recruited person. With an application the page goes on to it;
// without one it shows the papers kept for him before Hiring, and the way to send him
// the application link.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useEffect, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { asRecord, idOf } from "@/shell/answer-records";
import { driverFileHref } from "@/shell/driver-file";
import { serviceSentence } from "@/shell/error-text";
import { formatFleetDateTime } from "@/shell/formats";
import { usePageRead } from "@/shell/page-read";
import { readOr } from "./read";
import { useQueryParam } from "@/shell/query";
import { RecordMissing } from "@/shell/record-missing";
import { RECRUITING_HREF, paperLine, paperNames, readCandidateFiles, type CandidateFiles } from "./candidate-model";
import { CandidateViewer } from "./candidate-viewer";
import { applicationHref } from "./hiring-model";
import { phoneShown } from "./phone-number";
import styles from "./hiring.module.css";

export const FILES_NOT_READ = "Could not load";
const HIRING_SILENT = "Hiring did not answer.";

type Lookup = { kind: "application"; id: string } | { kind: "none" };

/** Whether Hiring holds an application for the person; none is a 404. */
async function lookUp(userId: string): Promise<Lookup> {
  try {
    const id = idOf(asRecord(await apiFetch(`/hiring/by-driver/${encodeURIComponent(userId)}`))?.id);
    return id ? { kind: "application", id } : { kind: "none" };
  } catch (error) {
    if (error instanceof ApiError && error.status === 404) return { kind: "none" };
    throw new Error(serviceSentence(error) ?? HIRING_SILENT);
  }
}

const back = (
  <Link className="back-link" href={RECRUITING_HREF}>
    ← Recruiting
  </Link>
);

export function CandidatePage() {
  const id = useQueryParam("id");
  if (!id) {
    return (
      <div className="page">
        <p className="notice">No candidate named.</p>
        <p>
          <Link className="button" href={RECRUITING_HREF}>
            Back to Recruiting
          </Link>
        </p>
      </div>
    );
  }
  return <Candidate key={id} userId={id} />;
}

function Candidate({ userId }: { userId: string }) {
  const router = useRouter();
  const lookup = usePageRead(() => lookUp(userId), [userId], HIRING_SILENT);
  const found = lookup.data;
  const files = usePageRead(() => readOr(`/candidates/${encodeURIComponent(userId)}/files`, readCandidateFiles, FILES_NOT_READ), [userId], FILES_NOT_READ, {
    enabled: found?.kind === "none",
  });

  useEffect(() => {
    if (found?.kind === "application") router.replace(applicationHref(found.id));
  }, [found, router]);

  if (!found) {
    if (lookup.error) {
      return (
        <div className="page">
          {back}
          <div className="notice notice-error" role="alert">
            <p>{`Hiring could not say whether he has an application: ${lookup.error}`}</p>
            <p>
              <button type="button" className="button button-small" onClick={() => void lookup.reload()}>
                Try again
              </button>
            </p>
          </div>
        </div>
      );
    }
    return <RecordMissing back={back} loading text="" />;
  }
  if (found.kind === "application") {
    return (
      <div className="page">
        <p className="muted">
          Opening his application… <Link href={applicationHref(found.id)}>Open it</Link>
        </p>
      </div>
    );
  }
  if (!files.data) return <RecordMissing back={back} loading={files.loading} text={files.error ?? FILES_NOT_READ} />;
  return <CandidateFilesView userId={userId} record={files.data} />;
}

function CandidateFilesView({ userId, record }: { userId: string; record: CandidateFiles }) {
  const [viewing, setViewing] = useState<number | null>(null);
  const { candidate, files, notes } = record;
  const names = paperNames(files);
  const contact = [candidate.email ?? "—", candidate.phone ? phoneShown(candidate.phone) : "—", `since ${formatFleetDateTime(candidate.createdAt)}`].join(" · ");
  const invite = `/hiring?${new URLSearchParams(
    Object.entries({ name: candidate.name, phone: candidate.phone, email: candidate.email }).flatMap(([key, value]) => (value ? [[key, value]] : [])),
  )}`;
  return (
    <div className="page">
      {back}
      <header className="page-header">
        <h1 className="page-title">{candidate.name ?? "Candidate"}</h1>
        <p className="page-subline">{contact}</p>
      </header>
      <section className="card" aria-label="Where he stands">
        {candidate.active ? (
          <p>
            He works here now. <Link href={driverFileHref(candidate.id ?? userId)}>Open his driver file</Link>
          </p>
        ) : (
          <div className={styles.saveRow}>
            <p>He has no application yet.</p>
            <Link className="button button-primary" href={invite}>
              Send him the application link
            </Link>
          </div>
        )}
      </section>
      <section className="card" aria-labelledby="papers-title">
        <h2 id="papers-title" className="card-title">
          Papers kept here before Hiring
        </h2>
        {files.length ? (
          <ul className={styles.papers}>
            {files.map((file, at) => (
              <li key={file.id} className={styles.paper}>
                <div className={styles.fileFacts}>
                  <span className={styles.policyTitle}>{names[at]}</span>
                  <span className="hint">{paperLine(file)}</span>
                </div>
                <div className={styles.rowActions}>
                  {file.attachedDocumentId ? <span className="chip tone-green">In his driver file</span> : null}
                  <button type="button" className="button button-small" onClick={() => setViewing(at)}>
                    Open
                  </button>
                </div>
              </li>
            ))}
          </ul>
        ) : (
          <p className="hint">—</p>
        )}
      </section>
      <section className="card" aria-labelledby="notes-title">
        <h2 id="notes-title" className="card-title">
          Notes
        </h2>
        {notes.length ? (
          <ul className="line-list">
            {notes.map((note, at) => (
              <li key={at}>
                <span className={styles.policyTitle}>{note.byName ?? "—"}</span> <span className="hint">{formatFleetDateTime(note.at)}</span>
                <p>{note.note}</p>
              </li>
            ))}
          </ul>
        ) : (
          <p className="hint">—</p>
        )}
      </section>
      {viewing !== null ? <CandidateViewer files={files} names={names} start={viewing} onClose={() => setViewing(null)} /> : null}
    </div>
  );
}
