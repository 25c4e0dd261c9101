"use client";

// A bank line added by hand, or the change of one: for money that moved where
// no statement shows it.

import { useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { apiErrorText } from "@/shell/error-text";
import { DateField, Field, MoneyField, SubmitButton } from "@/shell/form-kit";
import { PageNotice } from "@/shell/page-notice";
import { EMPTY_LINE_FORM, checkLineForm, lineFormFrom, linePatch, readBankLine, type BankLine, type LineForm, type LineFormErrors, type LineFormField } from "./bank-model";
import { CategorySelect } from "./category-select";
import styles from "./financials.module.css";

export const LINE_NOT_ADDED = "The line was not added. Check the connection and try again.";
export const LINE_NOT_SAVED = "The line was not saved. Check the connection and try again.";

export interface BankLineFormProps {
  /** The line to change; a new one is added without it. */
  line?: BankLine;
  /** After a save (`line` as the service has it, null when its answer did not read), or when nothing changed. */
  onDone: (outcome: { changed: boolean; line: BankLine | null }) => void;
  onCancel: () => void;
}

export function BankLineForm({ line, onDone, onCancel }: BankLineFormProps) {
  const editing = line !== undefined;
  const [form, setForm] = useState<LineForm>(() => (line ? lineFormFrom(line) : EMPTY_LINE_FORM));
  const [errors, setErrors] = useState<LineFormErrors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const titleId = useId();
  const refs = useRef<Partial<Record<LineFormField, HTMLInputElement | null>>>({});
  const set = <K extends keyof LineForm>(key: K, value: LineForm[K]) => setForm((held) => ({ ...held, [key]: value }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const checked = checkLineForm(form);
    setErrors(checked.errors);
    if (!checked.body) {
      if (checked.first) refs.current[checked.first]?.focus();
      return;
    }
    const patch = line ? linePatch(line, checked.body) : null;
    if (line && patch && Object.keys(patch).length === 0) {
      onDone({ changed: false, line });
      return;
    }
    setBusy(true);
    setFailure(null);
    try {
      const answer = line
        ? await apiFetch(`/financials/bank/transactions/${encodeURIComponent(line.id)}`, { method: "PATCH", body: JSON.stringify(patch) })
        : await apiFetch("/financials/bank/transactions", { method: "POST", body: JSON.stringify(checked.body) });
      const saved = readBankLine(answer);
      // An answer that does not read as a line still means the service took it.
      onDone({ changed: true, line: saved ?? (line ? { ...line, ...checked.body, reference: checked.body.reference ?? null, notes: checked.body.notes ?? null } : null) });
    } catch (error) {
      setFailure(apiErrorText(error, editing ? LINE_NOT_SAVED : LINE_NOT_ADDED));
      setBusy(false);
    }
  };

  const directionId = useId();
  return (
    <form className={`card form ${styles.lineForm}`} aria-labelledby={titleId} onSubmit={(event) => void submit(event)} noValidate>
      <h3 id={titleId} className="card-title">
        {editing ? "Edit the line added by hand" : "Add a line by hand"}
      </h3>
      <p className="muted">
        {editing
          ? "Only lines added by hand can be changed here; a statement’s lines stay as the bank wrote them."
          : "For money that moved where no statement shows it. An upload never changes or removes it."}
      </p>
      <div className={styles.formGrid}>
        <DateField
          label="Date"
          value={form.date}
          onChange={(value) => set("date", value)}
          error={errors.date}
          invalidText="Enter a real date."
          inputRef={(node) => {
            refs.current.date = node;
          }}
        />
        <MoneyField
          label="Amount"
          value={form.amount}
          onChange={(value) => set("amount", value)}
          error={errors.amount}
          invalidText="Enter dollars and cents, like 1,234.56 — no sign; choose in or out below."
          inputRef={(node) => {
            refs.current.amount = node;
          }}
        />
      </div>
      <fieldset className={styles.fieldset} aria-describedby={errors.direction ? directionId : undefined}>
        <legend>Money in or out</legend>
        {(
          [
            ["in", "Money in (a deposit)"],
            ["out", "Money out (a payment)"],
          ] as const
        ).map(([value, label], index) => (
          <label key={value} className={styles.check}>
            <input
              ref={
                index === 0
                  ? (node) => {
                      refs.current.direction = node;
                    }
                  : undefined
              }
              type="radio"
              name="direction"
              value={value}
              checked={form.direction === value}
              onChange={() => set("direction", value)}
            />
            {label}
          </label>
        ))}
        {errors.direction ? (
          <p id={directionId} className="field-error">
            {errors.direction}
          </p>
        ) : null}
      </fieldset>
      <Field label="Description" error={errors.description}>
        {(control) => (
          <input
            {...control}
            ref={(node) => {
              refs.current.description = node;
            }}
            type="text"
            maxLength={300}
            placeholder="What the statement says, or what it was for"
            value={form.description}
            onChange={(event) => set("description", event.target.value)}
          />
        )}
      </Field>
      <Field label="Category">{(control) => <CategorySelect {...control} value={form.category} onChange={(event) => set("category", event.target.value)} />}</Field>
      <div className={styles.formGrid}>
        <Field
          label={
            <>
              Check number <span className="muted">(if any)</span>
            </>
          }
        >
          {(control) => <input {...control} type="text" maxLength={40} value={form.reference} onChange={(event) => set("reference", event.target.value)} />}
        </Field>
        <Field
          label={
            <>
              Notes <span className="muted">(if any)</span>
            </>
          }
        >
          {(control) => <textarea {...control} rows={2} maxLength={1000} value={form.notes} onChange={(event) => set("notes", event.target.value)} />}
        </Field>
      </div>
      <PageNotice notice={failure ? { text: failure, tone: "error" } : null} />
      <div className="form-actions">
        <SubmitButton busy={busy} busyLabel="Saving…">
          {editing ? "Save changes" : "Add the line"}
        </SubmitButton>
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
