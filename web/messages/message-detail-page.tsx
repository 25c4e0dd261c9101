"use client";

// "/messages/detail?id=": one message, who has read it, who is still waiting and
// how to reach them; retracting it while it is live.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { errorText, formatFleetDateTime, formatRelative, useQueryParam } from "@/shell/kit";
import { callsHref } from "@/outbox/contacts-model";
import { usePageRead } from "@/shell/page-read";
import { ReadFailure, RecordMissing } from "@/shell/record-missing";
import {
  MESSAGES_ROUTE,
  NO_NUMBER_SHOWN,
  acknowledgedLine,
  audienceLabel,
  chaseText,
  finishedText,
  isLive,
  orderedRecipients,
  readMessage,
  sendBanner,
  urgentCounts,
  type DriverMessage,
  type RecipientTone,
} from "./messages-model";
import styles from "./messages.module.css";

export const NO_MESSAGE_NAMED = "No message was named.";
export const READ_FAILED = "Failed to load the message";
export const NOT_HERE = "That message is not here.";
export const RETRACT_FAILED = "Could not retract it.";

const TONE_CLASSES: Record<RecipientTone, string> = {
  unreachable: styles.unreachable,
  quiet: styles.quiet,
  waiting: styles.waiting,
  read: styles.read,
};

const CHIP_TONES: Record<RecipientTone, string> = { unreachable: "tone-red", quiet: "tone-red", waiting: "tone-amber", read: "tone-green" };

async function readOne(id: string): Promise<{ message: DriverMessage | null; now: number }> {
  const message = readMessage(await apiFetch(`/messages/${encodeURIComponent(id)}`));
  return { message, now: Date.now() };
}

export function MessageDetailPage() {
  const id = useQueryParam("id");
  const banner = sendBanner({ sent: useQueryParam("sent"), planned: useQueryParam("planned"), again: useQueryParam("again") });
  const read = usePageRead(() => (id ? readOne(id) : Promise.resolve({ message: null, now: Date.now() })), [id], READ_FAILED);
  const [asking, setAsking] = useState(false);
  const [retractFailed, setRetractFailed] = useState<string | null>(null);

  const back = (
    <Link href={MESSAGES_ROUTE} className="back-link">
      ← Messages
    </Link>
  );
  if (!id) return <RecordMissing back={back} loading={false} text={NO_MESSAGE_NAMED} />;
  const message = read.data?.message ?? null;
  if (retractFailed || !message) {
    return <RecordMissing back={back} loading={read.loading && !read.error && !retractFailed} text={retractFailed ?? read.error ?? NOT_HERE} />;
  }

  const now = read.data?.now ?? Date.now();
  const live = isLive(message, now);
  const ended = finishedText(message, now);
  const acknowledged = acknowledgedLine(message);
  const ordered = orderedRecipients(message, now);
  const waiting = ordered.filter(({ state }) => state.tone !== "read");
  const readers = ordered.filter(({ state }) => state.tone === "read");

  const retract = async () => {
    try {
      await apiFetch(`/messages/${encodeURIComponent(message.id)}/retract`, { method: "POST" });
    } catch (failure) {
      setRetractFailed(errorText(failure, RETRACT_FAILED));
      return;
    }
    await read.reload();
  };

  return (
    <div className="page">
      {back}
      {banner ? <p className={`${styles.banner} tone-${banner.tone}`}>{banner.text}</p> : null}
      <header className="page-header">
        <h1 className="page-title">Who has read it</h1>
      </header>
      <ReadFailure error={read.error} />

      <section className="card">
        <span className={styles.chips}>
          <span className="chip tone-blue">{audienceLabel(message.audience)}</span>
          {message.urgent ? <span className="chip tone-amber">Urgent — texted</span> : null}
        </span>
        <p className={styles.detailBody}>{message.body}</p>
        <p className="hint">
          {message.createdByName ?? "—"} · {formatFleetDateTime(message.createdAt)}
          {live && message.expiresAt ? ` · on their screens until ${formatFleetDateTime(message.expiresAt)}` : ""}
        </p>
        {ended ? <p className="hint">{ended}</p> : null}
        {message.smsBlockedReason ? <p className={styles.blocked}>{message.smsBlockedReason}</p> : null}
      </section>

      <div className={styles.tally}>
        {urgentCounts(message).length ? (
          <span className={styles.chips}>
            {urgentCounts(message).map((chip) => (
              <span key={chip.status} className={`chip tone-${chip.tone}`}>
                {chip.text}
              </span>
            ))}
          </span>
        ) : null}
        <p className={`${styles.bigLine} ${acknowledged.everyone ? styles.allRead : ""}`}>{acknowledged.text}</p>
        {live ? (
          <button type="button" className="button button-danger" onClick={() => setAsking(true)}>
            Retract
          </button>
        ) : null}
      </div>

      <section className={styles.group} aria-labelledby="message-waiting">
        <h2 id="message-waiting" className={styles.groupTitle}>
          Still waiting ({waiting.length})
        </h2>
        {waiting.length === 0 ? (
          <p className="muted">{message.recipients.length === 0 ? "Nobody is holding this vehicle at the moment, so there is nobody waiting." : "Everybody has acknowledged this."}</p>
        ) : (
          <ul className={styles.people}>
            {waiting.map(({ recipient, state }, at) => (
              <li key={recipient.userId ?? `waiting-${at}`} className={`${styles.person} ${TONE_CLASSES[state.tone]}`}>
                <div className={styles.personHead}>
                  <strong>{recipient.name || "—"}</strong>
                  <span className={`chip ${CHIP_TONES[state.tone]}`}>{state.label}</span>
                  {recipient.status === "sent" ? <span className="chip tone-green">Texted</span> : null}
                </div>
                <p>{state.detail}</p>
                {recipient.status !== "no_phone" ? (
                  recipient.phone ? (
                    <p className={styles.contactLine}>
                      <a href={`tel:${recipient.phone}`}>{recipient.phone}</a>
                      <Link href={callsHref(recipient.phone, chaseText(message.body))}>Call or text from here →</Link>
                    </p>
                  ) : (
                    <p className="hint">{NO_NUMBER_SHOWN}</p>
                  )
                ) : null}
              </li>
            ))}
          </ul>
        )}
      </section>

      <section className={styles.group} aria-labelledby="message-read">
        <h2 id="message-read" className={styles.groupTitle}>
          Read it ({readers.length})
        </h2>
        {readers.length ? (
          <ul className={styles.readers}>
            {readers.map(({ recipient }, at) => (
              <li key={recipient.userId ?? `read-${at}`}>
                {recipient.name || "—"}{" "}
                <span className="hint" title={formatFleetDateTime(recipient.acknowledgedAt)}>
                  {formatRelative(recipient.acknowledgedAt, { now })}
                </span>
              </li>
            ))}
          </ul>
        ) : null}
      </section>

      {message.alsoRead.length ? (
        <section className={styles.group} aria-labelledby="message-also">
          <h2 id="message-also" className={styles.groupTitle}>
            Also read by ({message.alsoRead.length})
          </h2>
          <ul className={styles.readers}>
            {message.alsoRead.map((reader, at) => (
              <li key={reader.userId ?? `also-${at}`} title={formatFleetDateTime(reader.acknowledgedAt)}>
                {reader.name || "—"} · {formatRelative(reader.acknowledgedAt, { now })}
              </li>
            ))}
          </ul>
        </section>
      ) : null}

      {asking ? (
        <ConfirmDialog
          title="Takes it off every screen. The record of it stays here."
          confirmLabel="Yes, retract it"
          busyLabel="Retracting…"
          cancelLabel="Keep it"
          danger
          onConfirm={retract}
          onClose={() => setAsking(false)}
        />
      ) : null}
    </div>
  );
}
