"use client";

// A password set by the office for somebody on the phone, and the document PIN of a
// visiting auditor. Nothing of either is e-mailed.

import { useId, useRef, useState, type FormEvent } from "react";
import { pinDigits, PIN_MIN_DIGITS } from "@/shell/document-pin-rules";
import { Field, SubmitButton, useAction } from "@/shell/form-kit";
import { sendOr } from "./requests";
import type { UserAccount } from "./user-account";
import { USERS_TEXTS, answerMessage, pinSetText, pinText, resetText } from "./users-model";
import styles from "./users.module.css";

interface PanelProps {
  row: UserAccount;
  /** The sentence to show on the page once it is done, or null for none. */
  onDone: (message: string | null) => void;
  onCancel: () => void;
}

const nameOf = (row: UserAccount) => row.name ?? row.email ?? "this person";

export function PasswordResetPanel({ row, onDone, onCancel }: PanelProps) {
  const headingId = useId();
  const [password, setPassword] = useState("");
  const answer = useRef<unknown>(null);
  const reset = useAction(async () => {
    answer.current = await sendOr(USERS_TEXTS.resetFailed, `/users/${encodeURIComponent(row.id)}/password`, { method: "POST", body: JSON.stringify({ password }) });
  }, USERS_TEXTS.resetFailed);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (await reset.run()) onDone(answerMessage(answer.current));
  };
  return (
    <section className={`card ${styles.panel}`} aria-labelledby={headingId}>
      <h2 id={headingId} className="card-title">{`Reset the password for ${nameOf(row)}`}</h2>
      <p>{resetText(row.email ?? "")}</p>
      <form className="form" onSubmit={(event) => void submit(event)}>
        {reset.error ? (
          <p className="notice notice-error" role="alert">
            {reset.error}
          </p>
        ) : null}
        <Field label="New password *" hint="At least 8 characters. Shown in the clear so you can read it down the phone without mistyping it.">
          {(control) => (
            <input
              {...control}
              type="text"
              autoComplete="off"
              required
              minLength={8}
              disabled={reset.busy}
              value={password}
              onChange={(e) => setPassword(e.target.value)}
            />
          )}
        </Field>
        <div className="form-actions">
          <SubmitButton busy={reset.busy} busyLabel="Resetting…">
            Reset password
          </SubmitButton>
          <button type="button" className="button" disabled={reset.busy} onClick={onCancel}>
            Cancel
          </button>
        </div>
      </form>
    </section>
  );
}

export function DocumentPinPanel({ row, onDone, onCancel }: PanelProps) {
  const headingId = useId();
  const [pin, setPin] = useState("");
  const name = nameOf(row);
  const answer = useRef<unknown>(null);
  const send = useAction(async () => {
    answer.current = await sendOr(USERS_TEXTS.pinFailed, `/users/${encodeURIComponent(row.id)}/document-pin`, { method: "POST", body: JSON.stringify({ pin }) });
  }, USERS_TEXTS.pinFailed);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (pin.length < PIN_MIN_DIGITS) return;
    if (await send.run()) {
      setPin("");
      onDone(answerMessage(answer.current) ?? pinSetText(name));
    }
  };
  return (
    <section className={`card ${styles.panel}`} aria-labelledby={headingId}>
      <h2 id={headingId} className="card-title">{`Set the document PIN for ${name}`}</h2>
      <p>{pinText(row.email ?? "")}</p>
      <form className="form" onSubmit={(event) => void submit(event)}>
        {send.error ? (
          <p className="notice notice-error" role="alert">
            {send.error}
          </p>
        ) : null}
        <Field label="PIN (4–8 digits) *">
          {(control) => (
            <input
              {...control}
              type="text"
              inputMode="numeric"
              autoComplete="off"
              required
              disabled={send.busy}
              value={pin}
              onChange={(e) => setPin(pinDigits(e.target.value))}
            />
          )}
        </Field>
        <div className="form-actions">
          <SubmitButton busy={send.busy} busyLabel="Setting…" disabled={pin.length < PIN_MIN_DIGITS}>
            Set the PIN
          </SubmitButton>
          <button type="button" className="button" disabled={send.busy} onClick={onCancel}>
            Cancel
          </button>
        </div>
      </form>
    </section>
  );
}
