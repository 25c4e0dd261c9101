"use client";

// The list of alerts the alerts page and the dashboards draw: zone warnings first,
// then what is critical, the office's newest messages, and the rest.

import Link from "next/link";
import { useEffect, useState, type ReactNode } from "react";
import { idOf } from "@/shell/answer-records";
import { refusalText, serviceSentence } from "@/shell/error-text";
import { formatDate, formatFleetDateTime, formatRelative } from "@/shell/formats";
import { alertRenewalAction, alertRenewalTarget, clearRenewal } from "@/shell/renewals";
import { RecordRenewalForm } from "@/shell/renewal-form";
import { NOT_RENEWED_ACTION, RENEWED_ACTION } from "@/shell/renewals";
import { UnitLink } from "@/shell/unit-link";
import {
  ALERTS_EMPTY,
  CLOCK_MS,
  NOT_CLEARED,
  ackFailed,
  alertColour,
  alertHref,
  asksForAck,
  foldedText,
  messageAbout,
  missingLine,
  rowKey,
  severityColour,
  splitAlerts,
  zoneColour,
  zoneLines,
  type Alert,
} from "./alert-model";
import styles from "./alerts.module.css";

export interface AlertListProps {
  alerts: readonly Alert[];
  emptyText?: string;
  /** Tells the office a message was read; without it no message offers "Got it". */
  onAcknowledge?: (alert: Alert) => Promise<unknown>;
  /** Given to managers: rows may record or clear a renewal, and then the list is read again. */
  renewals?: { onChanged: () => void } | null;
  /** Where the held-back messages are; null shows `heldBack` in its place. */
  foldedLink?: string | null;
  /** What stands for the held-back messages when there is no folded link. */
  heldBack?: (text: string) => ReactNode;
  /** Presses of "Got it" wait while a read-only view is open. */
  readOnly?: boolean;
}

const COLOUR_CLASS: Record<ReturnType<typeof alertColour>, string> = {
  red: styles.red,
  "deep-red": styles.deepRed,
  orange: styles.orange,
  amber: styles.amber,
  "pale-amber": styles.paleAmber,
  blue: styles.blue,
  grey: styles.grey,
};

function useClock(): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), CLOCK_MS);
    return () => window.clearInterval(timer);
  }, []);
  return now;
}

export function AlertList({ alerts, emptyText = ALERTS_EMPTY, onAcknowledge, renewals = null, foldedLink = "/alerts", heldBack, readOnly = false }: AlertListProps) {
  const now = useClock();
  const split = splitAlerts(alerts, now);
  const [open, setOpen] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const [problems, setProblems] = useState<Record<string, string>>({});
  const nothing = split.ahead.length + split.errors.length + split.band.length + split.rest.length === 0 && split.folded === 0;
  if (nothing) return <div className={styles.allClear}>{emptyText}</div>;

  const problem = (key: string, text: string | null) =>
    setProblems((held) => {
      const next = { ...held };
      if (text) next[key] = text;
      else delete next[key];
      return next;
    });

  const row = (alert: Alert, index: number) => {
    const key = rowKey(alert, index);
    const action = renewals ? alertRenewalAction(alert) : null;
    const unit = typeof alert.unitNumber === "string" && alert.unitNumber.trim() ? alert.unitNumber.trim() : null;
    const missing = missingLine(alert);
    const clear = async () => {
      setBusy(key);
      problem(key, null);
      try {
        await clearRenewal(String(alert.documentRenewalId));
        renewals?.onChanged();
      } catch (error) {
        problem(key, refusalText(error, NOT_CLEARED));
      } finally {
        setBusy(null);
      }
    };
    return (
      <li key={key} className={`${styles.row} ${COLOUR_CLASS[alertColour(alert)]}`}>
        <Link className={styles.rowLink} href={alertHref(alert)}>
          <span className={`${styles.dot} ${COLOUR_CLASS[severityColour(alert.severity)]}`} aria-hidden="true" />
          <span>
            {unit ? (
              <>
                <UnitLink unitNumber={unit} unitId={idOf(alert.unitId) ?? undefined} nested>{`Unit ${unit}`}</UnitLink>
                {" · "}
              </>
            ) : null}
            {typeof alert.message === "string" ? alert.message : ""}
            {typeof alert.dueDate === "string" && alert.dueDate ? ` (due ${formatDate(alert.dueDate)})` : ""}
            {missing ? <span className={styles.missing}>{missing}</span> : null}
          </span>
        </Link>
        {action === "clear" ? (
          <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void clear()}>
            {busy === key ? "Working…" : NOT_RENEWED_ACTION}
          </button>
        ) : null}
        {action === "record" && open !== key ? (
          <button
            type="button"
            className="button button-small"
            disabled={busy !== null}
            onClick={() => {
              setOpen(key);
              problem(key, null);
            }}
          >
            {RENEWED_ACTION}
          </button>
        ) : null}
        {action === "record" && open === key ? (
          <RecordRenewalForm
            target={alertRenewalTarget(alert)}
            onRecorded={() => {
              setOpen(null);
              renewals?.onChanged();
            }}
            onCancel={() => {
              setOpen(null);
              problem(key, null);
            }}
          />
        ) : null}
        {problems[key] && open !== key && busy === null ? <p className={styles.problem}>{problems[key]}</p> : null}
      </li>
    );
  };

  return (
    <ul className={styles.list} aria-label="Alerts">
      {split.ahead.map((alert, index) => (
        <ZoneCard key={rowKey(alert, index)} alert={alert} now={now} />
      ))}
      {split.errors.map(row)}
      {split.band.map((alert, index) => (
        <MessageCard key={rowKey(alert, index)} alert={alert} onAcknowledge={onAcknowledge} readOnly={readOnly} />
      ))}
      {split.folded > 0 ? (
        <li className={styles.folded}>
          {foldedLink ? <Link href={foldedLink}>{`${foldedText(split.folded)} →`}</Link> : heldBack ? heldBack(foldedText(split.folded)) : foldedText(split.folded)}
        </li>
      ) : null}
      {split.rest.map((alert, index) => row(alert, split.errors.length + index))}
    </ul>
  );
}

function ZoneCard({ alert, now }: { alert: Alert; now: number }) {
  const { head, detail } = zoneLines(alert, now);
  return (
    <li className={`${styles.zone} ${COLOUR_CLASS[zoneColour(alert)]}`}>
      <p className={styles.zoneHead}>{head}</p>
      {detail ? <p>{detail}</p> : null}
      <p className={styles.zoneMessage}>{typeof alert.message === "string" ? alert.message : ""}</p>
    </li>
  );
}

export function MessageCard({ alert, onAcknowledge, readOnly = false }: { alert: Alert; onAcknowledge?: (alert: Alert) => Promise<unknown>; readOnly?: boolean }) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const about = messageAbout(alert);
  const from = typeof alert.from === "string" && alert.from.trim() ? `${alert.from.trim()} · ` : "";
  const ack = async () => {
    if (!onAcknowledge) return;
    setBusy(true);
    setFailure(null);
    try {
      await onAcknowledge(alert);
    } catch (error) {
      setFailure(ackFailed(serviceSentence(error)));
    } finally {
      setBusy(false);
    }
  };
  return (
    <li className={`${styles.message} ${alert.urgent === true ? styles.urgent : ""}`}>
      <p className={styles.chips}>
        <span className="chip tone-blue">From the office</span>
        {alert.urgent === true ? <span className="chip tone-red">Urgent — sent as a text too</span> : null}
      </p>
      {about ? <p>{"text" in about ? about.text : <UnitLink unitNumber={about.unitNumber}>{`Unit ${about.unitNumber}`}</UnitLink>}</p> : null}
      <p className={styles.body}>{typeof alert.message === "string" ? alert.message : ""}</p>
      <p className="hint">
        {from}
        <span title={formatFleetDateTime(typeof alert.postedAt === "string" ? alert.postedAt : null)}>{formatRelative(typeof alert.postedAt === "string" ? alert.postedAt : null)}</span>
      </p>
      {onAcknowledge && asksForAck(alert) ? (
        <button type="button" className="button button-small button-primary" disabled={busy || readOnly} onClick={() => void ack()}>
          {busy ? "Sending…" : "Got it"}
        </button>
      ) : null}
      {alert.acknowledged === true ? <p className="hint">You told the office you have read this.</p> : null}
      {failure ? <p className={styles.problem}>{failure}</p> : null}
    </li>
  );
}
