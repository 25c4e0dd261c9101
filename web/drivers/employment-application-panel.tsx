"use client";

// "Send employment application": the 391.21 application asked of a driver already on the
// roster, by text, e-mail or a link the office passes on itself.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ShareLinkBox } from "@/hiring/share-link-box";
import { refusalText } from "@/shell/error-text";
import {
  APPLICATION_NOT_SENT,
  PANEL_TEXT,
  applicationBody,
  applicationSent,
  channelLabels,
  neitherLine,
  sendButtonLabel,
  type ApplicationSent,
  type Contact,
} from "./driver-file-model";
import styles from "./driver-file.module.css";

export interface EmploymentApplicationPanelProps {
  driverUserId: string;
  name: string;
  /** Null when his account could not be read. */
  contact: Contact | null;
  canText: boolean;
  onClose: () => void;
  /** A request went out: the page reads his requests again. */
  onSent: () => void;
}

export function EmploymentApplicationPanel({ driverUserId, name, contact, canText, onClose, onSent }: EmploymentApplicationPanelProps) {
  const labels = channelLabels(contact);
  const [boxes, setBoxes] = useState({ sms: false, email: false });
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [sent, setSent] = useState<ApplicationSent | null>(null);
  const panel = useRef<HTMLElement>(null);
  const ticked = (canText && boxes.sms) || boxes.email;

  useEffect(() => panel.current?.scrollIntoView?.({ block: "start" }), []);

  const send = async () => {
    if (busy) return;
    const built = applicationBody(driverUserId, { sms: canText && boxes.sms, email: boxes.email }, contact);
    if ("problem" in built) {
      setProblem(built.problem);
      return;
    }
    setBusy(true);
    setProblem(null);
    try {
      const answer = await apiFetch("/hiring/roster", { method: "POST", body: JSON.stringify(built.body) });
      setSent(applicationSent(answer, name, contact));
      onSent();
    } catch (failure) {
      setProblem(refusalText(failure, APPLICATION_NOT_SENT));
    } finally {
      setBusy(false);
    }
  };

  return (
    <section ref={panel} id="employment-application" className="card" aria-labelledby="employment-application-title">
      <div className="card-head">
        <h2 id="employment-application-title" className="card-title">
          Send employment application
        </h2>
        <button type="button" className="button button-small" disabled={busy} onClick={onClose}>
          {sent ? "Done" : "Cancel"}
        </button>
      </div>
      <p>{PANEL_TEXT}</p>
      {sent ? (
        <>
          <div className={`notice ${sent.problem ? "notice-warning" : "notice-success"}`} role="status">
            <p>
              {sent.text}{" "}
              {sent.id ? <Link href={`/hiring/detail?id=${encodeURIComponent(sent.id)}`}>Open the application</Link> : null}
            </p>
          </div>
          {sent.link ? (
            <ShareLinkBox
              url={sent.link.url}
              wording={{ kind: "employment", carrierName: sent.link.carrierName, expiresAt: sent.link.expiresAt }}
              phone={contact?.phone ?? null}
              email={contact?.email ?? null}
            />
          ) : null}
        </>
      ) : (
        <div className={styles.channels}>
          <fieldset className={styles.channelBoxes} disabled={busy}>
            <legend>Send the link by</legend>
            {canText ? (
              <label className={styles.check}>
                <input type="checkbox" checked={boxes.sms} disabled={labels.smsDisabled} onChange={(event) => setBoxes({ ...boxes, sms: event.target.checked })} />
                {labels.sms}
              </label>
            ) : null}
            <label className={styles.check}>
              <input type="checkbox" checked={boxes.email} disabled={labels.emailDisabled} onChange={(event) => setBoxes({ ...boxes, email: event.target.checked })} />
              {labels.email}
            </label>
          </fieldset>
          <p className="hint">{neitherLine(canText)}</p>
          {problem ? (
            <p className="notice notice-error" role="alert">
              {problem}
            </p>
          ) : null}
          <p>
            <button type="button" className="button button-primary" disabled={busy} onClick={() => void send()}>
              {sendButtonLabel(ticked, busy)}
            </button>
          </p>
        </div>
      )}
    </section>
  );
}
