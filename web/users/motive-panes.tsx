"use client";

// The panes a Motive driver's row opens under it: what Motive knows about him, linking an
// account, undoing a link, and creating his account.

import { useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import {
  EMAIL_NOTE,
  MOTIVE_TEXTS,
  NOT_IN_MOTIVE,
  accountLine,
  candidateLabel,
  candidates,
  createBody,
  heldLine,
  matchingAccount,
  motiveKnows,
  phoneNote,
  preselected,
  readCreated,
  trucksLine,
  type CreationResult,
  type MotiveRow,
} from "./motive-model";
import type { UserAccount } from "./user-account";
import styles from "./users.module.css";

const NOTE_CLASS = { grey: "muted", amber: styles.amberText } as const;

export function KnowsPane({ row, accounts }: { row: MotiveRow; accounts: readonly UserAccount[] }) {
  const account = matchingAccount(row, accounts);
  const phone = phoneNote(row, accounts);
  const name = row.name ?? "this driver";
  return (
    <section className={styles.pane} aria-label={`What Motive knows about ${name}`}>
      <div className={styles.paneHead}>
        <strong>{`What Motive knows about ${name}`}</strong>
        <span className="muted">{heldLine(row)}</span>
      </div>
      <dl className={styles.knows}>
        {motiveKnows(row).map((line) => (
          <div key={line.label} className={styles.knowsLine}>
            <dt>{line.label}</dt>
            <dd className={line.value === null ? styles.notInMotive : undefined}>{line.value ?? NOT_IN_MOTIVE}</dd>
          </div>
        ))}
      </dl>
      {row.status === "needs_office" && !row.email ? <p className={styles.amberText}>{EMAIL_NOTE}</p> : null}
      {phone ? <p className={NOTE_CLASS[phone.tone]}>{phone.text}</p> : null}
      {account ? <p>{accountLine(account)}</p> : null}
    </section>
  );
}

export function LinkPane({ row, accounts, busy, onLink }: { row: MotiveRow; accounts: readonly UserAccount[]; busy: boolean; onLink: (userId: string) => void }) {
  const list = candidates(row, accounts);
  const [chosen, setChosen] = useState(() => preselected(list));
  const name = row.name ?? "this driver";
  if (list.length === 0) {
    return (
      <p>{`There is no driver account here that could be ${name}: every one is already tied to a different Motive driver, or there are none at all. Create the account instead.`}</p>
    );
  }
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (chosen) onLink(chosen);
  };
  return (
    <form className={`form ${styles.pane}`} onSubmit={submit}>
      <Field label={`Which account here is ${name}?`}>
        {(control) => (
          <select {...control} required value={chosen} disabled={busy} onChange={(e) => setChosen(e.target.value)}>
            <option value="">Choose an account…</option>
            {list.map((candidate) => (
              <option key={candidate.account.id} value={candidate.account.id}>
                {candidateLabel(candidate)}
              </option>
            ))}
          </select>
        )}
      </Field>
      <ExpandableHint
        short="Driver accounts not yet tied to another Motive driver."
        details="Only driver accounts that are not already tied to another Motive driver. Linking attaches the trucks Motive has this man on straight away, fills in a phone number only if the account has none, and leaves the name alone."
      />
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy || chosen === ""}>
          {busy ? "Linking…" : "Link them"}
        </button>
      </div>
    </form>
  );
}

export function UndoPane({ row, busy, onUndo }: { row: MotiveRow; busy: boolean; onUndo: () => void }) {
  return (
    <section className={styles.pane} aria-label="Undo the link">
      <p>{`Undo the link between ${row.existingUserEmail ?? "this account"} and this Motive driver?`}</p>
      <ul className={styles.points}>
        <li>
          The trucks already on that account stay on it. Taking one away is a separate decision, made on the Users page — a driver mid-shift must not lose the
          truck he is standing next to by accident.
        </li>
        <li>What Motive knows about him is cleared off the account, because it is Motive&apos;s account of somebody this account no longer claims to be.</li>
        {row.status !== "missing_in_motive" ? (
          <li>
            If that account&apos;s email is still this driver&apos;s email in Motive, the next sync will pair them up again on the address. Undoing a link answers a{" "}
            <em>wrong</em> link, and a wrong one is one the addresses do not agree with.
          </li>
        ) : null}
      </ul>
      <div>
        <button type="button" className="button button-danger" disabled={busy} onClick={onUndo}>
          {busy ? "Undoing…" : "Undo the link"}
        </button>
      </div>
    </section>
  );
}

export interface CreatePaneProps {
  row: MotiveRow;
  /** The row's error: a check that failed, or the refusal (null when a new try starts). */
  onProblem: (text: string | null) => void;
  onCreated: (result: CreationResult) => void;
}

export function CreatePane({ row, onProblem, onCreated }: CreatePaneProps) {
  const [form, setForm] = useState({ email: "", name: row.name ?? "", phone: row.phone ?? "" });
  const [busy, setBusy] = useState(false);
  const name = row.name ?? "this driver";
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const built = createBody(form, row);
    if ("problem" in built) {
      onProblem(built.problem);
      return;
    }
    setBusy(true);
    onProblem(null);
    try {
      const answer = await apiFetch("/users/motive-drivers/create", { method: "POST", body: JSON.stringify(built.body) });
      onCreated(readCreated(answer));
    } catch (failure) {
      onProblem(refusalText(failure, MOTIVE_TEXTS.createFailed));
    } finally {
      setBusy(false);
    }
  };
  return (
    <form className={`form ${styles.pane}`} noValidate onSubmit={(event) => void submit(event)}>
      <ExpandableHint
        short="Only the email is needed; the rest came from Motive."
        details="Everything below except the email came out of Motive. The email is the one thing Motive does not have and the one thing an account cannot do without — it is what this driver signs in with."
      />
      <p>{trucksLine(row.unitNumbers)}</p>
      <Field label="Email *">
        {(control) => (
          <input
            {...control}
            type="email"
            autoComplete="off"
            placeholder="what they will sign in with"
            disabled={busy}
            value={form.email}
            onChange={(e) => setForm({ ...form, email: e.target.value })}
          />
        )}
      </Field>
      <Field label="Name" hint="As Motive spells it. Change it only if Motive has it wrong.">
        {(control) => <input {...control} type="text" disabled={busy} value={form.name} onChange={(e) => setForm({ ...form, name: e.target.value })} />}
      </Field>
      <Field
        label="Phone"
        hint={
          row.phone
            ? "From Motive."
            : "Motive has none. Without a number this driver gets no weigh-station warning and the office has nothing to dial — but the account works without it."
        }
      >
        {(control) => (
          <input
            {...control}
            type="tel"
            placeholder={row.phone ? undefined : "(623) 555-1234"}
            disabled={busy}
            value={form.phone}
            onChange={(e) => setForm({ ...form, phone: e.target.value })}
          />
        )}
      </Field>
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          {busy ? "Creating…" : `Create the account for ${name}`}
        </button>
        <span className="muted">The password is generated and shown to you once. Nothing is emailed.</span>
      </div>
    </form>
  );
}
