"use client";

// The drawer's form for correcting a document: its type, whose file it is in, its
// dates, title and note.

import { useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { DateField, Field, SubmitButton, useAction } from "@/shell/form-kit";
import { documentPath, driversOf, findType, readDocument, type CatalogueEntry, type DocumentRecord, type RosterEntry } from "./document-model";
import { ACTION_FAILED, editBody, editForm } from "./drawer-model";
import { DriverSelect } from "@/shell/driver-select";
import { PreviousEmployerFields, useEmployerSuggestions } from "./previous-employer-fields";
import { TITLE_MOST, driverNote, extraDriverName, readerFill, titleForType, titleNote, type Box, type DocumentForm, type TitlePrefill } from "./reader-suggestions";
import { TypePicker } from "./type-picker";
import styles from "./documents.module.css";

export interface DocumentEditFormProps {
  record: DocumentRecord;
  catalogue: readonly CatalogueEntry[];
  roster: readonly RosterEntry[];
  owner: string;
  /** The driver whose file the drawer was opened from. */
  openedFromDriver?: string | null;
  onSaved: (doc: DocumentRecord) => void;
  onCancel: () => void;
}

function startingForm(record: DocumentRecord): { form: DocumentForm; prefill: TitlePrefill | null } {
  const form = editForm(record);
  if (!record.needsReview) return { form, prefill: null };
  // A document waiting for review takes the reader's driver and title into empty boxes.
  const filled = readerFill(form, new Set(), null, record, { driverAndTitle: true });
  return { form: filled.form, prefill: filled.prefill };
}

export function DocumentEditForm({ record, catalogue, roster, owner, openedFromDriver, onSaved, onCancel }: DocumentEditFormProps) {
  const [start] = useState(() => startingForm(record));
  const [form, setForm] = useState(start.form);
  const [prefill, setPrefill] = useState(start.prefill);
  const [touched, setTouched] = useState<ReadonlySet<Box>>(new Set());
  const type = findType(catalogue, form.typeCode);
  const scope = type?.scope ?? record.scope;
  const suggestions = useEmployerSuggestions(form.driverUserId, form.typeCode, type?.perEmployer === true);

  const set = (box: Box, value: string) => {
    setForm((before) => ({ ...before, [box]: value }));
    setTouched((before) => new Set(before).add(box));
  };

  const chooseType = (code: string) => {
    const next = titleForType(form.title, prefill, type, findType(catalogue, code));
    setForm((before) => ({ ...before, typeCode: code, ...(next ? { title: next.value } : {}) }));
    if (next) setPrefill(next);
  };

  const save = useAction(async () => {
    const saved = readDocument(await apiFetch(documentPath(record.id), { method: "PATCH", body: JSON.stringify(editBody(form, catalogue, record, prefill)) }));
    if (saved) onSaved(saved);
  }, ACTION_FAILED);

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (form.typeCode && catalogue.length > 0) void save.run();
  };

  const drivers = driversOf(roster);
  const note = driverNote(record, openedFromDriver, roster);
  const title = titleNote(form.title, prefill);

  return (
    <form className={`form ${styles.editForm}`} onSubmit={submit} aria-label="Edit this document">
      <Field label="What it is">{(control) => <TypePicker {...control} entries={catalogue} value={form.typeCode} onChange={chooseType} />}</Field>
      {scope === "driver" ? (
        <Field label="Whose" hint={note ? <span className={note.tone === "amber" ? styles.toneAmber : undefined}>{note.text}</span> : undefined}>
          {(control) => (
            <DriverSelect
              control={control}
              value={form.driverUserId}
              onChange={(id) => set("driverUserId", id)}
              drivers={drivers}
              none="Nobody yet"
              extraName={(id) => extraDriverName(id, record, owner)}
            />
          )}
        </Field>
      ) : null}
      {scope === "unit" ? (
        <Field label="Which vehicle">
          {(control) => <input {...control} type="text" placeholder="105" value={form.unitNumber} onChange={(event) => set("unitNumber", event.target.value)} />}
        </Field>
      ) : null}
      {type?.perEmployer ? (
        <PreviousEmployerFields employerName={form.employerName} verificationOutcome={form.verificationOutcome} suggestions={suggestions} onChange={set} />
      ) : null}
      <div className={styles.twoFields}>
        <DateField label="Issued" value={form.issueDate} onChange={(value) => set("issueDate", value)} />
        <DateField label="Expires" value={form.expiryDate} onChange={(value) => set("expiryDate", value)} />
      </div>
      <Field label="What it is called" hint={title ?? undefined}>
        {(control) => (
          <input
            {...control}
            type="text"
            maxLength={TITLE_MOST}
            placeholder="Left as it is if you say nothing"
            value={form.title}
            onChange={(event) => set("title", event.target.value)}
          />
        )}
      </Field>
      <Field label="Note">{(control) => <textarea {...control} rows={3} value={form.notes} onChange={(event) => set("notes", event.target.value)} />}</Field>
      {save.error ? (
        <p className="field-error" role="alert">
          {save.error}
        </p>
      ) : null}
      <div className="form-actions">
        <SubmitButton busy={save.busy} busyLabel="Saving…" disabled={!form.typeCode || catalogue.length === 0}>
          Save
        </SubmitButton>
        <button type="button" className="button" disabled={save.busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
