"use client";

// "/messages": what the office told the drivers, live ones first, and how many of
// those it was for have said they read it.

import Link from "next/link";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatFleetDateTime, formatRelative } from "@/shell/kit";
import { usePageRead } from "@/shell/page-read";
import { acknowledgedLine, audienceLabel, finishedText, isLive, messageHref, readMessages, type DriverMessage } from "./messages-model";
import styles from "./messages.module.css";

export const LIST_FAILED = "Failed to load messages";
export const MESSAGES_HINT = "What the office told drivers, and who has read it.";
export const MESSAGES_DETAILS =
  "What the office has told the drivers, and who has said they read it. A message appears among a driver’s alerts — there is no second screen for him to remember.";

async function readList(): Promise<{ messages: DriverMessage[]; now: number }> {
  const messages = readMessages(await apiFetch("/messages"));
  return { messages, now: Date.now() };
}

export function MessagesPage() {
  const read = usePageRead(readList, [], LIST_FAILED);
  const now = read.data?.now ?? Date.now();
  const messages = read.data?.messages ?? null;
  const live = messages?.filter((message) => isLive(message, now)) ?? [];
  const finished = messages?.filter((message) => !isLive(message, now)) ?? [];

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Messages</h1>
          <Link href="/messages/new" className="button button-primary">
            Write a message
          </Link>
        </div>
        <ExpandableHint short={MESSAGES_HINT} details={MESSAGES_DETAILS} />
      </header>

      {read.error ? (
        <div className="notice notice-error" role="alert">
          <p>{read.error}</p>
          <button type="button" className="button button-small" onClick={() => void read.reload()}>
            Try again
          </button>
        </div>
      ) : null}

      {messages === null ? (
        read.error ? null : <p className="muted">Loading…</p>
      ) : messages.length === 0 ? (
        <div className="empty-state">
          <p>Nothing has been sent yet. A message goes into the driver’s alerts, and an urgent one goes out as a text message as well.</p>
          <Link href="/messages/new" className="button button-primary">
            Write the first one
          </Link>
        </div>
      ) : (
        <>
          <section aria-labelledby="messages-live" className={styles.group}>
            <h2 id="messages-live" className={styles.groupTitle}>
              On their screens now ({live.length})
            </h2>
            {live.length === 0 ? <p className="muted">Nothing is on a driver’s screen at the moment.</p> : <Cards messages={live} now={now} />}
          </section>
          {finished.length ? (
            <section aria-labelledby="messages-finished" className={styles.group}>
              <h2 id="messages-finished" className={styles.groupTitle}>
                Finished ({finished.length})
              </h2>
              <Cards messages={finished} now={now} finished />
            </section>
          ) : null}
        </>
      )}

      <p>
        <Link href="/alerts">See what a driver sees →</Link>
      </p>
    </div>
  );
}

function Cards({ messages, now, finished = false }: { messages: readonly DriverMessage[]; now: number; finished?: boolean }) {
  return (
    <ul className={styles.cards}>
      {messages.map((message) => {
        const acknowledged = acknowledgedLine(message);
        const ended = finishedText(message, now);
        return (
          <li key={message.id}>
            <Link href={messageHref(message.id)} className={`${styles.card} ${finished ? styles.dimmed : ""}`}>
              <span className={styles.chips}>
                <span className="chip tone-blue">{audienceLabel(message.audience)}</span>
                {message.urgent ? <span className="chip tone-amber">Urgent — texted</span> : null}
                {finished ? <span className="chip tone-grey">{message.retractedAt ? "Retracted" : "Expired"}</span> : null}
              </span>
              <span className={styles.cardBody}>{message.body}</span>
              <span className={styles.cardFoot}>
                <span className="hint" title={formatFleetDateTime(message.createdAt)}>
                  {message.createdByName ?? "—"} · {formatRelative(message.createdAt, { now })}
                </span>
                <span className={acknowledged.everyone ? styles.allRead : "hint"}>{acknowledged.text}</span>
              </span>
              {ended ? <span className="hint">{ended}</span> : null}
            </Link>
          </li>
        );
      })}
    </ul>
  );
}
