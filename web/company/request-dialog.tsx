"use client";

// "Request it from us": asking the service's team to prepare a paper of one type.

import { useId, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { readSentRequest, requestBody, requestCounter, requestErrorText, requestProblem, shortDay, type SentRequest } from "./drafting-model";
import { idSegment } from "./request-errors";
import { DialogHead, ExampleField } from "./paper-editor";
import styles from "./company.module.css";

export interface RequestDialogProps {
  typeCode: string;
  typeLabel: string;
  message?: string;
  example?: File | null;
  onClose: (sent: boolean) => void;
}

export function RequestDialog({ typeCode, typeLabel, message: given = "", example: givenExample = null, onClose }: RequestDialogProps) {
  const titleId = useId();
  const [message, setMessage] = useState(given);
  const [contact, setContact] = useState("");
  const [example, setExample] = useState<File | null>(givenExample);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [sent, setSent] = useState<SentRequest | null>(null);
  const problem = requestProblem({ message, example });
  const typed = message !== "" || contact !== "" || example !== null;

  const send = async () => {
    if (problem || busy) return;
    setBusy(true);
    setFailure(null);
    try {
      const path = `/documents/generators/${idSegment(typeCode, "This document type has no id a request can be sent to.")}/requests`;
      setSent(readSentRequest(await apiFetch(path, { method: "POST", body: requestBody({ message, contact, example }) }), message));
    } catch (error) {
      setFailure(requestErrorText(error));
    } finally {
      setBusy(false);
    }
  };

  const close = () => !busy && onClose(sent !== null);
  const promised = sent?.request ? shortDay(sent.request.promisedBy, Date.now()) : null;

  return (
    <Dialog labelledBy={titleId} onClose={close} busy={busy} lockScroll className={`dialog ${styles.paperDialog}`}>
      <DialogHead id={titleId} title="Request it from us" under={typeLabel} closing={busy} onClose={close} />
      {sent ? (
        <>
          <div className={styles.dialogBody}>
            <p>{sent.message}</p>
            {promised ? <p>We promised it by {promised}.</p> : null}
          </div>
          <div className="dialog-actions">
            <button type="button" className="button button-primary" onClick={close}>
              Close
            </button>
          </div>
        </>
      ) : (
        <>
          <div className={styles.dialogBody}>
            <p>Tell us what this paper has to be. We prepare it within 24 hours, 48 at most, and write to you when it is ready.</p>
            <label className="field">
              <span className="field-label">What do you need?</span>
              <textarea
                className={`input ${styles.instructions}`}
                value={message}
                placeholder="What the paper is for, what it has to show, how often you need it, and who signs it."
                onChange={(event) => setMessage(event.target.value)}
              />
              <span className="hint">{requestCounter(message)}</span>
            </label>
            <label className="field">
              <span className="field-label">How we reach you (optional)</span>
              <input
                className="input"
                maxLength={200}
                value={contact}
                placeholder="A phone number or an e-mail, if not your account’s"
                onChange={(event) => setContact(event.target.value)}
              />
            </label>
            <ExampleField example={example} onChange={setExample} removable={false} hint="A photo or a PDF of the paper as you have it today, up to 10 MB." />
            {failure ? <p className={styles.failure}>{failure}</p> : null}
          </div>
          <div className="dialog-actions">
            {typed && problem ? <p className={styles.problem}>{problem}</p> : null}
            <button type="button" className="button" onClick={close} disabled={busy}>
              Cancel
            </button>
            <button type="button" className="button button-primary" disabled={busy || problem !== null} onClick={() => void send()}>
              {busy ? "Sending…" : "Send"}
            </button>
          </div>
        </>
      )}
    </Dialog>
  );
}
