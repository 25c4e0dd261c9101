"use client";

// "/records/incomplete": the receipts that did not finish — still on a phone,
// uploaded with pages missing, or read and not confirmed by the driver — each
// with the way to reach the driver about it.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { NONE, formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { isManager, isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { UnitLink } from "@/shell/unit-link";
import { usePageRead } from "@/shell/page-read";
import { ContactLineView } from "./receipts-contact";
import {
  AGE_TONES,
  ageOf,
  contactLine,
  driverPhone,
  phoneQueueMessage,
  phoneStatus,
  platformText,
  readUnfinished,
  recordSince,
  sortedQueues,
  unconfirmedMessage,
  unfinishedUploadMessage,
  unfinishedUploadText,
  type PhoneQueue,
  type Unfinished,
} from "./receipts-model";
import { usePhoneBook } from "./records-data";
import { pageTotal, pagesText, recordHref, recordPath, type MaintenanceRecord } from "./records-model";
import styles from "./records.module.css";

const LOAD_FAILED = "Failed to load unfinished receipts";

export function UnfinishedReceiptsPage() {
  const { role, user } = useShell();
  const known = user !== null;
  const read = usePageRead(() => (known ? apiFetch("/records/incomplete").then(readUnfinished) : new Promise<never>(() => undefined)), [known], LOAD_FAILED, { keep: true });
  const book = usePhoneBook(known && isManager(role));
  const answer = read.data;
  const now = read.readAt ?? Date.now();
  const { error, loading, reload } = read;

  return (
    <div className="page">
      <header className="title-row">
        <div className="page-header">
          <h1 className="page-title">Unfinished receipts</h1>
          <ExpandableHint
            short="Receipts not finished yet, at the office or still on a phone."
            details="Two different kinds of unfinished. One is a receipt the office has and nobody has finished; the other is a receipt the office has never seen, sitting on a phone in a cab."
          />
        </div>
        <button type="button" className="button" disabled={loading} onClick={reload}>
          {loading ? "Refreshing…" : "Refresh"}
        </button>
      </header>
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      {!answer ? (
        !error ? (
          <p className="muted" role="status">
            Loading…
          </p>
        ) : null
      ) : (
        <>
          <PhoneQueues queues={answer.queues} now={now} role={role} />
          <AwaitingPages answer={answer} now={now} role={role} book={book} onDone={reload} />
          <Unconfirmed answer={answer} now={now} role={role} book={book} />
        </>
      )}
    </div>
  );
}

function Age({ since, now, prefix = "" }: { since: string | null; now: number; prefix?: string }) {
  const age = ageOf(since, now);
  if (!age) return <span>{NONE}</span>;
  return <span className={`chip tone-${AGE_TONES[age.tone]}`}>{`${prefix}${age.text}`}</span>;
}

function PhoneQueues({ queues, now, role }: { queues: readonly PhoneQueue[]; now: number; role: string | null }) {
  const rows = sortedQueues(queues, now);
  return (
    <section className={styles.section} aria-label="Never arrived — still on a driver's phone">
      <h2 className={styles.sectionTitle}>Never arrived — still on a driver's phone</h2>
      <ExpandableHint
        short="The office has neither these receipts nor their photos yet."
        details="The office does not have these receipts, or the photographs of them. They exist on one phone each, and they are money nobody here can see yet."
      />
      {rows.length === 0 ? (
        <p className="empty-state">
          No phone is reporting a receipt it has not sent. That is not the same as every receipt being in — a phone nobody has heard from reports nothing.
        </p>
      ) : (
        <div className="table-wrap">
          <table className="table" aria-label="Phones holding receipts">
            <thead>
              <tr>
                <th scope="col">What the phone says</th>
                <th scope="col">Oldest photograph</th>
                <th scope="col">Phone last reported</th>
                <th scope="col">
                  <span className="sr-only">Phone</span>
                </th>
                <th scope="col">Call him</th>
              </tr>
            </thead>
            <tbody>
              {rows.map((queue, index) => {
                const status = phoneStatus(queue, now);
                return (
                  <tr key={queue.userId ?? index}>
                    <td>
                      <strong className={styles[`phone_${status.tone}`]}>{status.title}</strong>
                      <span className={styles.cellLine}>{queue.driverName ?? NONE}</span>
                      <p className={styles.cellText}>{status.text}</p>
                    </td>
                    <td>
                      <Age since={queue.oldestQueuedAt} now={now} />
                    </td>
                    <td>{queue.stale ? <span className={styles.bad}>Too old to mean anything</span> : formatFleetDateTime(queue.reportedAt)}</td>
                    <td>{platformText(queue.platform)}</td>
                    <td>
                      <ContactLineView line={contactLine(queue.phone, phoneQueueMessage(queue), role)} />
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
    </section>
  );
}

interface RecordsProps {
  answer: Unfinished;
  now: number;
  role: string | null;
  book: ReadonlyMap<string, string>;
}

function RecordHead({ record }: { record: MaintenanceRecord }) {
  return (
    <p className={styles.whatIsHere}>
      <span className={styles.label}>What is here</span>{" "}
      {record.unitNumber ? <UnitLink unitNumber={record.unitNumber} unitId={record.unitId ?? undefined}>{`Truck ${record.unitNumber}`}</UnitLink> : "No vehicle"} ·{" "}
      {record.vendor ?? NONE} · {record.driverName ?? NONE} · <Link href={recordHref(record.id)}>Open</Link>
    </p>
  );
}

const photographed = (record: MaintenanceRecord) => `Photographed ${formatLocalDate(recordSince(record), fleetTimezone())}`;

function AwaitingPages({ answer, now, role, book, onDone }: RecordsProps & { onDone: () => void }) {
  const [busy, setBusy] = useState<string | null>(null);
  const [failure, setFailure] = useState<{ id: string; text: string } | null>(null);
  const finish = async (record: MaintenanceRecord) => {
    setBusy(record.id);
    setFailure(null);
    try {
      await apiFetch(recordPath(record.id, "/pages/done"), { method: "POST" });
      onDone();
    } catch (error) {
      setFailure({ id: record.id, text: errorText(error, "Action failed") });
    } finally {
      setBusy(null);
    }
  };
  return (
    <section className={styles.section} aria-label="Arrived — unfinished upload, nothing has been read">
      <h2 className={styles.sectionTitle}>Arrived — unfinished upload, nothing has been read</h2>
      <p className={styles.small}>Two ways to end one.</p>
      {answer.awaitingPages.length === 0 ? (
        <p className="empty-state">Every document that has arrived is complete.</p>
      ) : (
        <ul className={styles.records}>
          {answer.awaitingPages.map((record) => {
            const pages = pageTotal(record);
            return (
              <li key={record.id} className={`card ${styles.recordCard}`}>
                <RecordHead record={record} />
                <p className={styles.small}>
                  {photographed(record)} · <Age since={recordSince(record)} now={now} /> · {pagesText(pages)}
                </p>
                <p>{unfinishedUploadText(record, pages, now)}</p>
                <ContactLineView line={contactLine(driverPhone(record, answer.queues, book), unfinishedUploadMessage(record, pages), role)} />
                {failure?.id === record.id ? <p className={styles.bad}>{failure.text}</p> : null}
                {isOffice(role) ? (
                  <div>
                    <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void finish(record)}>
                      {busy === record.id ? "Sending…" : "Read it as it stands"}
                    </button>
                  </div>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

function Unconfirmed({ answer, now, role, book }: RecordsProps) {
  const oldest = answer.unconfirmed.reduce<string | null>((held, record) => {
    const since = recordSince(record);
    if (!since) return held;
    return !held || Date.parse(since) < Date.parse(held) ? since : held;
  }, null);
  const oldestAge = ageOf(oldest, now);
  return (
    <section className={styles.section} aria-label="Arrived — waiting on the driver to confirm">
      <h2 className={styles.sectionTitle}>Arrived — waiting on the driver to confirm</h2>
      <p className={styles.small}>Read by the AI; the driver has not confirmed it yet.</p>
      {answer.unconfirmed.length === 0 ? (
        <p className="empty-state">Every receipt that has arrived has been confirmed.</p>
      ) : (
        <>
          {oldestAge ? <p>The oldest has been waiting {oldestAge.text}.</p> : null}
          <ul className={styles.records}>
            {answer.unconfirmed.map((record) => (
              <li key={record.id} className={`card ${styles.recordCard}`}>
                <RecordHead record={record} />
                <p className={styles.small}>
                  {photographed(record)} · <Age since={recordSince(record)} now={now} prefix="Waiting " />
                </p>
                <ContactLineView line={contactLine(driverPhone(record, answer.queues, book), unconfirmedMessage(record), role)} />
              </li>
            ))}
          </ul>
        </>
      )}
    </section>
  );
}
