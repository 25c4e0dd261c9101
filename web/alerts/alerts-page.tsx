"use client";

// "/alerts": everything the service says is due, expiring or wrong across the fleet,
// the office's messages and the warnings of zones ahead, by severity.

import { useState } from "react";
import { apiFetch, queryString } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { usePageRead } from "@/shell/page-read";
import { viewQuery } from "@/shell/read-only-view";
import { isOffice, roleAtLeast } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { AlertList, MessageCard } from "./alert-list";
import { ALERTS_NOT_LOADED, MINE_NOT_READ, SEVERITY_CHOICES, bySeverityChoice, countsLine, readAlerts, readMine, type Alert, type SeverityChoice } from "./alert-model";
import styles from "./alerts.module.css";

export function AlertsPage() {
  const { role, readOnly, driverScreen } = useShell();
  const [severity, setSeverity] = useState<SeverityChoice>("all");
  const [acked, setAcked] = useState<ReadonlySet<string>>(new Set());
  const read = usePageRead(async () => readAlerts(await apiFetch(`/alerts${queryString(viewQuery())}`)), [], ALERTS_NOT_LOADED);
  const marked = (list: readonly Alert[]) => list.map((alert) => (typeof alert.messageId === "string" && acked.has(alert.messageId) ? { ...alert, acknowledged: true } : alert));
  const alerts = marked(read.data ?? []);
  const acknowledge = async (alert: Alert) => {
    const id = String(alert.messageId);
    await apiFetch(`/messages/${encodeURIComponent(id)}/ack`, { method: "POST" });
    setAcked((held) => new Set([...held, id]));
  };
  const manager = roleAtLeast(role, "manager");
  // Who sees the driver's screen: the hat or a view, and every role outside the office.
  const driver = driverScreen || readOnly || !isOffice(role);

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Alerts</h1>
        <p className="page-subline">Document expiration and preventive maintenance reminders for your fleet</p>
        <div className={`field ${styles.severity}`}>
          <label htmlFor="alerts-severity">Severity</label>
          <select id="alerts-severity" value={severity} onChange={(event) => setSeverity(event.target.value as SeverityChoice)}>
            {SEVERITY_CHOICES.map((choice) => (
              <option key={choice.value} value={choice.value}>
                {choice.label}
              </option>
            ))}
          </select>
        </div>
      </header>
      {read.data === null && read.loading ? (
        <p className="muted">Loading…</p>
      ) : read.error && read.data === null ? (
        <div className={styles.failed} role="alert">
          {read.error}
        </div>
      ) : (
        <>
          <p className={styles.counts}>{countsLine(alerts).join(" · ")}</p>
          <AlertList
            alerts={bySeverityChoice(alerts, severity)}
            foldedLink={null}
            onAcknowledge={acknowledge}
            readOnly={readOnly}
            renewals={manager ? { onChanged: () => void read.reload() } : null}
            heldBack={(text) => (driver ? <HeldBack text={text} onAcknowledge={acknowledge} marked={marked} readOnly={readOnly} /> : `${text} — acknowledge these to see them.`)}
          />
        </>
      )}
    </div>
  );
}

interface HeldBackProps {
  text: string;
  onAcknowledge: (alert: Alert) => Promise<unknown>;
  /** The messages with those acknowledged here marked so. */
  marked: (messages: readonly Alert[]) => Alert[];
  readOnly: boolean;
}

function HeldBack({ text, onAcknowledge, marked, readOnly }: HeldBackProps) {
  const [busy, setBusy] = useState(false);
  const [messages, setMessages] = useState<Alert[] | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  if (messages) {
    return (
      <section aria-label="From the office">
        <h2 className="card-title">From the office</h2>
        <ul className={styles.list}>
          {marked(messages).map((message) => (
            <MessageCard key={String(message.messageId)} alert={message} onAcknowledge={onAcknowledge} readOnly={readOnly} />
          ))}
        </ul>
      </section>
    );
  }
  return (
    <div className={styles.heldBack}>
      <span>{text}</span>
      <button
        type="button"
        className="button button-small"
        disabled={busy}
        onClick={async () => {
          setBusy(true);
          setFailure(null);
          try {
            setMessages(readMine(await apiFetch("/messages/mine")));
          } catch (error) {
            setFailure(refusalText(error, MINE_NOT_READ));
          } finally {
            setBusy(false);
          }
        }}
      >
        {busy ? "Reading…" : "Read them"}
      </button>
      {failure ? <p className={styles.problem}>{failure}</p> : null}
    </div>
  );
}
