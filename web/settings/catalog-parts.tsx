"use client";

// What the catalogs draw alike: their tables with a last column of actions, the state of a
// list not read yet, a choice among named values, a checkbox, and the form that adds an
// entry or changes one.

import { useState, type FormEvent, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton } from "@/shell/form-kit";
import styles from "./settings.module.css";

export function CatalogTable({ label, headers, children }: { label: string; headers: readonly string[]; children: ReactNode }) {
  return (
    <div className="table-wrap">
      <table className="table" aria-label={label}>
        <thead>
          <tr>
            {headers.map((header) => (
              <th key={header} scope="col">
                {header}
              </th>
            ))}
            <th scope="col">
              <span className="sr-only">Actions</span>
            </th>
          </tr>
        </thead>
        <tbody>{children}</tbody>
      </table>
    </div>
  );
}

/** "Loading…" until the first answer; after a failure (said in the section's error line), "Try again". */
export function ListRead({ loading, failed, onRetry }: { loading: boolean; failed: boolean; onRetry: () => void }) {
  if (failed) {
    return (
      <div>
        <button type="button" className="button button-small" disabled={loading} onClick={onRetry}>
          Try again
        </button>
      </div>
    );
  }
  return <p className="muted">Loading…</p>;
}

export interface ChoiceFieldProps<T extends string> {
  label: string;
  value: T | "";
  /** The values with their names, in the order offered. */
  choices: Readonly<Record<T, string>> | readonly (readonly [T, string])[];
  /** A first choice of no value ("Choose…"). */
  none?: string;
  required?: boolean;
  disabled?: boolean;
  className?: string;
  onChange: (value: T) => void;
}

export function ChoiceField<T extends string>({ label, value, choices, none, required, disabled, className, onChange }: ChoiceFieldProps<T>) {
  const entries: readonly (readonly [T, string])[] = Array.isArray(choices) ? choices : (Object.entries(choices) as [T, string][]);
  return (
    <Field label={label} className={className}>
      {(control) => (
        <select {...control} required={required} disabled={disabled} value={value} onChange={(event) => onChange(event.target.value as T)}>
          {none !== undefined ? <option value="">{none}</option> : null}
          {entries.map(([choice, name]) => (
            <option key={choice} value={choice}>
              {name}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}

/** A checkbox with its words, for a yes or no of the form. */
export function Check({ label, checked, disabled, onChange }: { label: ReactNode; checked: boolean; disabled?: boolean; onChange: (checked: boolean) => void }) {
  return (
    <label className={styles.check}>
      <input type="checkbox" disabled={disabled} checked={checked} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

export interface CatalogForm<F> {
  /** The form open, or null. */
  form: F | null;
  setForm: (form: F | null) => void;
  open: (form: F) => void;
  error: string | null;
  saving: boolean;
  submit: (event: FormEvent) => Promise<void>;
}

/**
 * The form of an entry: POSTed to `path` when new (`id` null), else PATCHed to `item(id)`;
 * once saved it closes and `saved` runs; a failure stays in the form as the service's
 * sentence or `fallback`. A form that is not `ready` is not sent.
 */
export function useCatalogForm<F extends { id: string | null }>(
  path: string,
  item: (id: string) => string,
  body: (form: F) => unknown,
  { fallback, saved, ready = () => true }: { fallback: string; saved: () => unknown; ready?: (form: F) => boolean },
): CatalogForm<F> {
  const [form, setForm] = useState<F | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!form || saving || !ready(form)) return;
    setSaving(true);
    setError(null);
    try {
      const sent = JSON.stringify(body(form));
      if (form.id === null) await apiFetch(path, { method: "POST", body: sent });
      else await apiFetch(item(form.id), { method: "PATCH", body: sent });
      setForm(null);
      await saved();
    } catch (failure) {
      setError(refusalText(failure, fallback));
    } finally {
      setSaving(false);
    }
  };

  const open = (next: F) => {
    setError(null);
    setForm(next);
  };
  return { form, setForm, open, error, saving, submit };
}

/** The end of an entry's form: its failure, "Save" ("Saving…") and "Cancel". */
export function FormEnd({ error, saving, ready, onCancel }: { error: string | null; saving: boolean; ready: boolean; onCancel: () => void }) {
  return (
    <>
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className={styles.actions}>
        <SubmitButton busy={saving} busyLabel="Saving…" disabled={!ready}>
          Save
        </SubmitButton>
        <button type="button" className="button button-secondary" disabled={saving} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </>
  );
}
