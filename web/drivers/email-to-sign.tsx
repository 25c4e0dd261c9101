"use client";

// "Email to sign": one form of a driver's file sent to an address as a private link, for a
// driver without the app or one who has left.

import { useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { refusalText } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { EMAIL_FAILED, addressProblem, emailIntro, emailLabel, emailSent, formTitle, type DriverForm } from "./driver-forms";
import styles from "./checklist.module.css";

export interface EmailToSignProps {
  userId: string;
  form: DriverForm;
  driverName: string | null;
  driverEmail: string | null;
  /** The button's label; "Email him {noun} to sign" by default. */
  label?: string;
  className?: string;
}

export function EmailToSignButton({ label, className, ...props }: EmailToSignProps) {
  const [open, setOpen] = useState(false);
  const shown = label ?? emailLabel(props.form);
  return (
    <>
      <button type="button" className={className ?? "button button-small"} onClick={() => setOpen(true)}>
        {shown}
      </button>
      {open ? <EmailToSignDialog {...props} heading={shown} onClose={() => setOpen(false)} /> : null}
    </>
  );
}

interface DialogProps extends Omit<EmailToSignProps, "label" | "className"> {
  heading: string;
  onClose: () => void;
}

function EmailToSignDialog({ userId, form, driverName, driverEmail, heading, onClose }: DialogProps) {
  const headingId = useId();
  const [address, setAddress] = useState(driverEmail ?? "");
  const [tried, setTried] = useState(false);
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [sent, setSent] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const problem = tried ? addressProblem(address) : null;

  const send = async (event: FormEvent) => {
    event.preventDefault();
    if (sending) return;
    setTried(true);
    if (addressProblem(address)) return;
    setSending(true);
    setFailure(null);
    try {
      const answer = await apiFetch("/documents/email-signing", {
        method: "POST",
        body: JSON.stringify({ driverUserId: userId, catalogueCode: form.source.catalogueCode, email: address.trim() }),
      });
      const outcome = emailSent(answer, Date.now());
      if ("problem" in outcome) setFailure(outcome.problem);
      else setSent(outcome.text);
    } catch (error) {
      setFailure(refusalText(error, EMAIL_FAILED));
    } finally {
      setSending(false);
    }
  };

  return (
    <Dialog labelledBy={headingId} onClose={onClose} busy={sending} initialFocus={sent ? undefined : field}>
      <h2 id={headingId} className="dialog-title">
        {heading}
      </h2>
      <p className={styles.subline}>
        {formTitle(form)} · {driverName ?? "the driver"}
      </p>
      {sent ? (
        <>
          <p className="notice notice-success" role="status">
            {sent}
          </p>
          <div className="dialog-actions">
            <button type="button" className="button button-primary" onClick={onClose}>
              Done
            </button>
          </div>
        </>
      ) : (
        <form className="form" onSubmit={send} noValidate>
          <p className="dialog-text">{emailIntro(driverName)}</p>
          {form.note ? <p className="hint">{form.note}</p> : null}
          <Field label="Email address" error={problem}>
            {(control) => (
              <input
                {...control}
                ref={field}
                type="email"
                autoComplete="off"
                value={address}
                disabled={sending}
                onChange={(event) => setAddress(event.target.value)}
              />
            )}
          </Field>
          {failure ? (
            <p className="notice notice-error" role="alert">
              {failure}
            </p>
          ) : null}
          <div className="dialog-actions">
            <button type="button" className="button" disabled={sending} onClick={onClose}>
              Cancel
            </button>
            <button type="submit" className="button button-primary" disabled={sending}>
              {sending ? "Sending…" : "Send"}
            </button>
          </div>
        </form>
      )}
    </Dialog>
  );
}
