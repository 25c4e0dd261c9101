"use client";

// Adding a driver account from the roster: a full account he signs in with, its password
// shown so the office can read it to him.

import Link from "next/link";
import { useId, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field, SubmitButton } from "@/shell/form-kit";
import {
  ADD_FAILED,
  EMPTY_ADD_FORM,
  PASSWORD_LEAST,
  addDriverBody,
  addedText,
  drives,
  roleChoiceLabel,
  rolesOffered,
  type AccountRole,
  type AddDriverForm,
} from "./roster-model";
import styles from "./drivers.module.css";

const EMAIL_HELP = "What he signs in with. Every address on this platform belongs to one carrier, so it has to be his own.";
const PASSWORD_HELP = "At least 8 characters. Shown in the clear so you can read it down the phone without mistyping it.";
const ON_THE_ROSTER = "They will have a qualification file on this page.";
const OFFICE_ONLY = "Without this they are an office account, and this page — which lists the people who drive — will not show them.";

export interface AddDriverCardProps {
  role: string | null;
  onAdded: (text: string) => void;
  onCancel: () => void;
}

export function AddDriverCard({ role, onAdded, onCancel }: AddDriverCardProps) {
  const headingId = useId();
  const [form, setForm] = useState<AddDriverForm>(EMPTY_ADD_FORM);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const set = <K extends keyof AddDriverForm>(key: K, value: AddDriverForm[K]) => setForm((held) => ({ ...held, [key]: value }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const built = addDriverBody(form);
    if ("problem" in built) {
      setProblem(built.problem);
      return;
    }
    setBusy(true);
    setProblem(null);
    try {
      await apiFetch("/users", { method: "POST", body: JSON.stringify(built.body) });
      onAdded(addedText(form));
    } catch (failure) {
      setProblem(refusalText(failure, ADD_FAILED));
      setBusy(false);
    }
  };

  return (
    <section className={`card ${styles.addCard}`} aria-labelledby={headingId}>
      <h2 id={headingId} className="card-title">
        Add a driver
      </h2>
      <ExpandableHint
        short="A full account he can sign in with; nothing is emailed."
        details={
          <>
            A full account: he can sign in to the driver app with the password you set here. Nothing is emailed — read it to him yourself.
            Somebody you have not hired yet: send him the application from <Link href="/hiring">Hiring</Link> instead, where the account stays
            shut until he is hired.
          </>
        }
      />
      <form className="form" onSubmit={submit}>
        <Field label="Name *">{(control) => <input {...control} type="text" required value={form.name} disabled={busy} onChange={(e) => set("name", e.target.value)} />}</Field>
        <Field label="Email *" hint={EMAIL_HELP}>
          {(control) => <input {...control} type="email" required value={form.email} disabled={busy} onChange={(e) => set("email", e.target.value)} />}
        </Field>
        <Field label="Phone">
          {(control) => (
            <input {...control} type="tel" placeholder="(623) 555-1234" value={form.phone} disabled={busy} onChange={(e) => set("phone", e.target.value)} />
          )}
        </Field>
        <Field label="Role *">
          {(control) => (
            <select {...control} value={form.role} disabled={busy} onChange={(e) => set("role", e.target.value as AccountRole)}>
              {rolesOffered(role).map((offered) => (
                <option key={offered} value={offered}>
                  {roleChoiceLabel(offered)}
                </option>
              ))}
            </select>
          )}
        </Field>
        <Field label="Password *" hint={PASSWORD_HELP}>
          {(control) => (
            <input
              {...control}
              type="text"
              autoComplete="off"
              required
              minLength={PASSWORD_LEAST}
              value={form.password}
              disabled={busy}
              onChange={(e) => set("password", e.target.value)}
            />
          )}
        </Field>
        {form.role !== "driver" ? (
          <label className={styles.check}>
            <input type="checkbox" checked={form.alsoDrives} disabled={busy} onChange={(e) => set("alsoDrives", e.target.checked)} />
            They also do a driver’s day
          </label>
        ) : null}
        <p className="hint">{drives(form) ? ON_THE_ROSTER : OFFICE_ONLY}</p>
        {problem ? (
          <p className="field-error" role="alert">
            {problem}
          </p>
        ) : null}
        <div className="form-actions">
          <SubmitButton busy={busy} busyLabel="Adding…">
            Add driver
          </SubmitButton>
          <button type="button" className="button" disabled={busy} onClick={onCancel}>
            Cancel
          </button>
        </div>
      </form>
    </section>
  );
}
