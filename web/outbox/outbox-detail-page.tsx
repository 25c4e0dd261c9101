"use client";

// "/outbox/detail?id=": one sent message, its documents and what the mail system
// reported about it.

import Link from "next/link";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { StatusChip, formatFleetDateTime, useQueryParam } from "@/shell/kit";
import { usePageRead } from "@/shell/page-read";
import { ReadFailure, RecordMissing } from "@/shell/record-missing";
import { documentsHeading, openedLine, pdfLine } from "./detail-model";
import { OUTBOX_ROUTE, READ_FAILED, addressLine, mailEventStatus, readSentMessage, sentStatus, sizeText, type SentMessage } from "./outbox-model";
import styles from "./outbox.module.css";

export const NO_SUCH_MESSAGE = "No such message.";
export const NOTHING_REPORTED = "Nothing reported yet. Delivery is usually confirmed within a minute or two of sending.";

async function readMessage(id: string | null): Promise<SentMessage | null> {
  if (!id) return null;
  return readSentMessage(await apiFetch(`/outbox/${encodeURIComponent(id)}`));
}

export function OutboxDetailPage() {
  const id = useQueryParam("id");
  const read = usePageRead(() => readMessage(id), [id], READ_FAILED);
  const message = read.data;

  const back = (
    <Link href={OUTBOX_ROUTE} className="back-link">
      ← Send documents
    </Link>
  );
  if (!message) return <RecordMissing back={back} loading={read.loading && !read.error} text={read.error ?? NO_SUCH_MESSAGE} />;

  const pdf = pdfLine(message);
  return (
    <div className="page">
      {back}
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">{message.subject.trim() || "—"}</h1>
          <StatusChip status={sentStatus(message)} />
        </div>
        <p className="page-subline">
          {addressLine(message)}
          {message.sentByName ? ` · ${message.sentByName}` : ""}
          {` · ${formatFleetDateTime(message.sentAt)}`}
        </p>
        {message.podId ? (
          <p className="page-subline">
            About a POD — <Link href={`/pods/detail?id=${encodeURIComponent(message.podId)}`}>open it</Link>
          </p>
        ) : null}
      </header>
      <ReadFailure error={read.error} />

      {message.body.trim() ? (
        <section className="card" aria-labelledby="sent-body">
          <h2 id="sent-body" className="card-title">
            The message
          </h2>
          <p className={styles.body}>{message.body}</p>
        </section>
      ) : null}

      <section className="card" aria-labelledby="sent-documents">
        <h2 id="sent-documents" className="card-title">
          {documentsHeading(message)}
        </h2>
        {pdf ? <p className="hint">{pdf}</p> : null}
        {message.files.length === 0 ? (
          <p className="muted">None on this message.</p>
        ) : (
          <ul className={styles.sentFiles}>
            {message.files.map((file, at) => {
              const opened = openedLine(file);
              return (
                <li key={file.id ?? `file-${at}`}>
                  <span>{file.fileName || "—"}</span>
                  <span className="hint"> · {sizeText(file.bytes)}</span>
                  {opened ? <span className={file.opened > 0 ? styles.opened : "hint"}> · {opened}</span> : null}
                </li>
              );
            })}
          </ul>
        )}
      </section>

      <section className="card" aria-labelledby="sent-reports">
        <h2 id="sent-reports" className="card-title">
          What Amazon reported
        </h2>
        <ExpandableHint
          short="What the mail system reported about this message."
          details="Each line is a notification from the mail system. “Accepted” means the recipient’s own server took it — not that anybody has read it."
        />
        {message.events.length === 0 ? (
          <p className="muted">{NOTHING_REPORTED}</p>
        ) : (
          <ul className={styles.events}>
            {message.events.map((event, at) => (
              <li key={`${event.type}-${event.at ?? ""}-${at}`} className={styles.event}>
                <StatusChip status={mailEventStatus(event.type)} />
                <span className="hint">{formatFleetDateTime(event.at)}</span>
                {event.recipients.length ? <span>{event.recipients.join(", ")}</span> : null}
                {event.detail ? <code className={styles.eventDetail}>{event.detail}</code> : null}
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
