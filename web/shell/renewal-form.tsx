"use client";

// The form that records that a document was renewed while its new copy is not
// on file yet, over the kit's renewal rules; opened in place by the alerts, the
// checklists and the unit and driver pages.

import { useState, type FormEvent } from "react";
import { DateField, Field, NOT_A_REAL_DATE, SubmitButton, useAction } from "./form-kit";
import { isImpossibleDate } from "./form-values";
import { EMPTY_RENEWAL_FORM, recordRenewal, renewalComplaint, type RenewalForm as Form, type RenewalTarget } from "./renewals";

export const RENEWAL_FORM_NOTE =
  "The row stops saying this expired and says the copy has not been uploaded. It stands for 45 days, or until the new expiration date you give passes — whichever comes first — and it comes off by itself when the copy is filed.";
export const RENEWED_ON_LABEL = "The day it was renewed (if you know it)";
export const NEW_EXPIRY_LABEL = "The new expiration date (if you know it)";
export const RENEWAL_NOTE_LABEL = "What tells you it was renewed";
export const RENEWAL_NOTE_EXAMPLE = "e.g. the MVR of Jun 8, 2026 shows it valid to Nov 12, 2033";
export const RENEWAL_NOT_RECORDED = "That could not be recorded.";

export interface RecordRenewalFormProps {
  /** Whose document; without one nothing can be recorded. */
  target: RenewalTarget | null | undefined;
  onRecorded: (answer: unknown) => void;
  onCancel: () => void;
  /** Shown for a failure without a message of its own. */
  failureText?: string;
}

export function RecordRenewalForm({ target, onRecorded, onCancel, failureText = RENEWAL_NOT_RECORDED }: RecordRenewalFormProps) {
  const [form, setForm] = useState<Form>(EMPTY_RENEWAL_FORM);
  const [problem, setProblem] = useState<string | null>(null);
  // After a press of "Record it", a date that names no real day is refused at once.
  const [tried, setTried] = useState(false);
  const recording = useAction(async (kept: Form) => onRecorded(await recordRenewal(target!, kept)), failureText);
  const change = (key: keyof Form) => (value: string) => setForm((current) => ({ ...current, [key]: value }));
  const dateError = (text: string) => (tried && isImpossibleDate(text) ? NOT_A_REAL_DATE : null);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!target || recording.busy) return;
    setTried(true);
    if (isImpossibleDate(form.renewedOn) || isImpossibleDate(form.newExpiryDate)) return;
    const complaint = renewalComplaint(form);
    setProblem(complaint);
    if (complaint) return;
    await recording.run(form);
  };

  const shownProblem = problem ?? recording.error;
  return (
    <form className="form renewal-form" onSubmit={submit} noValidate>
      <p className="hint">{RENEWAL_FORM_NOTE}</p>
      <DateField
        label={RENEWED_ON_LABEL}
        value={form.renewedOn}
        error={dateError(form.renewedOn)}
        onChange={change("renewedOn")}
        disabled={recording.busy}
      />
      <DateField
        label={NEW_EXPIRY_LABEL}
        value={form.newExpiryDate}
        error={dateError(form.newExpiryDate)}
        onChange={change("newExpiryDate")}
        disabled={recording.busy}
      />
      <Field label={RENEWAL_NOTE_LABEL}>
        {(control) => (
          <input
            {...control}
            type="text"
            placeholder={RENEWAL_NOTE_EXAMPLE}
            value={form.note}
            disabled={recording.busy}
            onChange={(event) => change("note")(event.target.value)}
          />
        )}
      </Field>
      {shownProblem ? (
        <p className="field-error" role="alert">
          {shownProblem}
        </p>
      ) : null}
      <div className="form-actions">
        <SubmitButton busy={recording.busy} busyLabel="Recording…" disabled={!target}>
          Record it
        </SubmitButton>
        <button type="button" className="button" disabled={recording.busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
