"use client";

// "/calls": automated voice calls and text messages through the fleet line, and
// the history of both with the calls' recordings and the assistant's transcripts.

import { Fragment, useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { useApiFile } from "@/shell/api-file";
import {
  DataTable,
  Field,
  PageNotice,
  StatusChip,
  Tabs,
  errorText,
  formatDuration,
  formatFleetDateTime,
  useNotice,
  useQueryParam,
  useShell,
  type Column,
} from "@/shell/kit";
import { usePageRead } from "@/shell/page-read";
import { ReadFailure } from "@/shell/record-missing";
import {
  MANUAL,
  NO_CALL_MESSAGE,
  NO_SMS_TEXT,
  callMessage,
  callQuestion,
  callsStart,
  contactById,
  contactChoiceText,
  directionLabel,
  hasDetails,
  lineStatus,
  otherNumber,
  readCalls,
  readContacts,
  readTexts,
  recipientOf,
  recordingPath,
  spokenLines,
  type Call,
  type Contact,
  type TextMessage,
} from "./contacts-model";
import styles from "./outbox.module.css";

export const HISTORY_FAILED = "Failed to load history";
export const CALL_FAILED = "Failed to initiate the call";
export const SMS_FAILED = "Failed to send the SMS";
export const MESSAGE_PLACEHOLDER = "For a call, this text is read aloud to the recipient. For an SMS, it is sent as the text body.";

type HistoryTab = "calls" | "sms";

async function readHistory(): Promise<{ calls: Call[]; texts: TextMessage[] }> {
  const [calls, texts] = await Promise.all([apiFetch("/calls"), apiFetch("/sms")]);
  return { calls: readCalls(calls), texts: readTexts(texts) };
}

export function CallsPage() {
  const { config } = useShell();
  const start = callsStart(useQueryParam("to"), useQueryParam("message"));
  const contacts = usePageRead(async () => readContacts(await apiFetch("/contacts?active=true").catch(() => [])), [], HISTORY_FAILED);
  const history = usePageRead(readHistory, [], HISTORY_FAILED);
  const [choice, setChoice] = useState(start.number ? MANUAL : "");
  const [manualNumber, setManualNumber] = useState(start.number ?? "");
  const [message, setMessage] = useState(start.message);
  const [running, setRunning] = useState<"call" | "sms" | null>(null);
  const [tab, setTab] = useState<HistoryTab>("calls");
  const [refreshing, setRefreshing] = useState(false);
  const notice = useNotice(0);

  // The address is known only after the first drawing.
  useEffect(() => {
    if (start.number) {
      setChoice(MANUAL);
      setManualNumber(start.number);
    }
  }, [start.number]);
  useEffect(() => {
    if (start.message) setMessage(start.message);
  }, [start.message]);

  const list = contacts.data ?? [];
  const chosen = contactById(list, choice === MANUAL ? null : choice);

  const place = async (kind: "call" | "sms") => {
    if (running) return;
    const recipient = recipientOf(choice, manualNumber, list);
    if ("refusal" in recipient) {
      notice.show(recipient.refusal, "error");
      return;
    }
    const text = message.trim();
    if (!text) {
      notice.show(kind === "call" ? NO_CALL_MESSAGE : NO_SMS_TEXT, "error");
      return;
    }
    if (kind === "call" && !window.confirm(callQuestion(recipient.number))) return;
    setRunning(kind);
    notice.clear();
    try {
      const body = kind === "call" ? { message: text, ...recipient.target } : { body: text, ...recipient.target };
      await apiFetch(kind === "call" ? "/calls" : "/sms", { method: "POST", body: JSON.stringify(body) });
      notice.show(kind === "call" ? `Call to ${recipient.number} initiated.` : `SMS to ${recipient.number} sent.`, "success");
      setMessage("");
      setTab(kind === "call" ? "calls" : "sms");
      void history.reload();
    } catch (failure) {
      notice.show(errorText(failure, kind === "call" ? CALL_FAILED : SMS_FAILED), "error");
    } finally {
      setRunning(null);
    }
  };

  const refresh = async () => {
    setRefreshing(true);
    await history.reload();
    setRefreshing(false);
  };

  const calls = history.data?.calls ?? null;
  const texts = history.data?.texts ?? null;

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Calls &amp; SMS</h1>
          {config.fleetPhoneNumber ? (
            <div className={styles.fleetLine}>
              <span className="hint">Fleet line</span>
              <a href={`tel:${config.fleetPhoneNumber}`}>{config.fleetPhoneNumberFormatted ?? config.fleetPhoneNumber}</a>
            </div>
          ) : null}
        </div>
        <p className="page-subline">Place automated voice calls and send text messages to drivers, customers, and vendors</p>
      </header>

      <section className="card" aria-labelledby="calls-new">
        <h2 id="calls-new" className="card-title">
          New call / SMS
        </h2>
        <div className={styles.callForm}>
          <Field label="Contact">
            {(control) => (
              <select
                {...control}
                value={choice}
                onChange={(event) => {
                  setChoice(event.target.value);
                  notice.clear();
                }}
              >
                <option value="">Select a contact…</option>
                <option value={MANUAL}>Enter a number manually</option>
                {list.map((contact: Contact) => (
                  <option key={contact.id} value={contact.id}>
                    {contactChoiceText(contact)}
                  </option>
                ))}
              </select>
            )}
          </Field>
          {choice === MANUAL ? (
            <Field label="Phone number (E.164)">
              {(control) => <input {...control} type="tel" placeholder="+16025551234" value={manualNumber} onChange={(event) => setManualNumber(event.target.value)} />}
            </Field>
          ) : (
            <Field label="Number">{(control) => <output id={control.id} className={styles.mono}>{chosen?.phone ?? "—"}</output>}</Field>
          )}
        </div>
        <Field label="Message">
          {(control) => <textarea {...control} rows={3} placeholder={MESSAGE_PLACEHOLDER} value={message} onChange={(event) => setMessage(event.target.value)} />}
        </Field>
        <PageNotice notice={notice.notice} onDismiss={notice.clear} />
        <div className="form-actions">
          <button type="button" className="button button-primary" disabled={running !== null} onClick={() => void place("call")}>
            {running === "call" ? "Calling…" : "Call"}
          </button>
          <button type="button" className="button" disabled={running !== null} onClick={() => void place("sms")}>
            {running === "sms" ? "Sending…" : "Send SMS"}
          </button>
        </div>
      </section>

      <section className="card" aria-labelledby="calls-history">
        <div className="title-row">
          <h2 id="calls-history" className="card-title">
            History
          </h2>
          <button type="button" className="button button-small" disabled={refreshing} onClick={() => void refresh()}>
            {refreshing ? "Refreshing…" : "Refresh"}
          </button>
        </div>
        <ReadFailure error={history.error} />
        <Tabs
          label="History"
          idPrefix="calls-history"
          tabs={[
            { key: "calls", label: `Calls (${calls?.length ?? 0})` },
            { key: "sms", label: `SMS (${texts?.length ?? 0})` },
          ]}
          current={tab}
          onChoose={setTab}
        >
          {tab === "calls" ? <CallsTable calls={calls} failed={history.error !== null} /> : <TextsTable texts={texts} contacts={list} failed={history.error !== null} />}
        </Tabs>
      </section>
    </div>
  );
}

function Counterpart({ name, number }: { name: string | null; number: string | null }) {
  if (!name && !number) return <>—</>;
  return (
    <span className={styles.counterpart}>
      {name ? <span>{name}</span> : null}
      {number ? <span className={`${styles.mono} ${name ? "hint" : ""}`}>{number}</span> : null}
    </span>
  );
}

function CallsTable({ calls, failed }: { calls: readonly Call[] | null; failed: boolean }) {
  const [open, setOpen] = useState<string | null>(null);
  if (calls === null) return failed ? null : <p className="muted">Loading…</p>;
  if (calls.length === 0) return <p className="muted">No calls yet.</p>;
  const toggle = (call: Call) => {
    if (hasDetails(call)) setOpen((held) => (held === call.id ? null : call.id));
  };
  const headers = ["Direction", "Contact / Number", "Message", "Status", "Duration", "Transcript & audio", "When"];
  return (
    <div className="table-wrap">
      <table className="table" aria-label="Calls">
        <thead>
          <tr>
            {headers.map((header) => (
              <th key={header} scope="col">
                {header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {calls.map((call) => {
            const details = hasDetails(call);
            const shown = open === call.id;
            return (
              <Fragment key={call.id}>
                <tr className={details ? "table-row-action" : undefined} onClick={() => toggle(call)}>
                  <td className={styles.noWrap}>{directionLabel(call.inbound)}</td>
                  <td>
                    <Counterpart name={call.contactName} number={otherNumber(call)} />
                  </td>
                  <td>{callMessage(call)}</td>
                  <td>
                    <StatusChip status={lineStatus(call.status)} />
                  </td>
                  <td>{formatDuration(call.durationSeconds)}</td>
                  <td>
                    {details ? (
                      <button
                        type="button"
                        className="button button-small"
                        aria-expanded={shown}
                        onClick={(event) => {
                          event.stopPropagation();
                          toggle(call);
                        }}
                      >
                        {shown ? "Hide ▲" : "Details ▼"}
                      </button>
                    ) : (
                      "—"
                    )}
                  </td>
                  <td>{formatFleetDateTime(call.createdAt)}</td>
                </tr>
                {shown ? (
                  <tr>
                    <td colSpan={headers.length} className={styles.callDetails}>
                      <CallDetails call={call} />
                    </td>
                  </tr>
                ) : null}
              </Fragment>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function CallDetails({ call }: { call: Call }) {
  const lines = spokenLines(call);
  return (
    <div className={styles.callOpen}>
      {call.hasRecording ? (
        <div>
          <h3 className={styles.smallHeading}>Call recording</h3>
          <Recording id={call.id} />
        </div>
      ) : null}
      <div>
        <h3 className={styles.smallHeading}>AI assistant transcript</h3>
        {lines.length === 0 ? (
          <p className="muted">No transcript for this call.</p>
        ) : (
          <ol className={styles.bubbles}>
            {lines.map((line, at) => (
              <li key={at} className={line.assistant ? styles.bubbleAssistant : styles.bubbleCaller}>
                <span className={styles.bubbleWho}>{line.assistant ? "AI Assistant" : "Caller"}</span>
                <span>{line.text}</span>
              </li>
            ))}
          </ol>
        )}
      </div>
    </div>
  );
}

function Recording({ id }: { id: string }) {
  const { file } = useApiFile(recordingPath(id));
  if (file.state === "shown") return <audio className={styles.audio} src={file.address} controls />;
  if (file.state === "failed" || file.state === "pin") return <p className="muted">Recording is not available yet.</p>;
  return <p className="muted">Loading audio…</p>;
}

function TextsTable({ texts, contacts, failed }: { texts: readonly TextMessage[] | null; contacts: readonly Contact[]; failed: boolean }) {
  const columns: Column<TextMessage>[] = [
    { key: "direction", header: "Direction", className: styles.noWrap, cell: (sms) => directionLabel(sms.inbound) },
    { key: "who", header: "Contact / Number", cell: (sms) => <Counterpart name={contactById(contacts, sms.contactId)?.name || null} number={otherNumber(sms)} /> },
    {
      key: "message",
      header: "Message",
      cell: (sms) => (
        <span className={styles.oneLine} title={sms.body}>
          {sms.body}
        </span>
      ),
    },
    {
      key: "status",
      header: "Status",
      cell: (sms) => (
        <span className={styles.statusCell}>
          <StatusChip status={lineStatus(sms.status)} title={sms.deliveryNote ?? undefined} />
          {sms.viaPhone ? <span className="hint">via phone</span> : null}
        </span>
      ),
    },
    { key: "when", header: "When", cell: (sms) => formatFleetDateTime(sms.createdAt) },
  ];
  if (texts === null && failed) return null;
  return <DataTable label="Text messages" columns={columns} rows={texts} rowKey={(sms) => sms.id} empty="No messages yet." />;
}
