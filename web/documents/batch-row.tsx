"use client";

// One row of a batch: collapsed, what it is and where it goes; opened, what the
// reader made of it, where the document ends, and the form that corrects it.

import Link from "next/link";
import { useEffect, useId, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { useDocumentViewer } from "@/shell/document-viewer";
import { Icon } from "@/shell/icons";
import { DateField, Field, StatusChip, formatFleetDateTime, isImpossibleDate } from "@/shell/kit";
import {
  ROW_LIMITS,
  rowPath,
  WITHHELD_TEXT,
  canCorrect,
  canFileAlone,
  canLeaveOut,
  canOpenPage,
  correctionBody,
  fileOneLeftText,
  goesTo,
  pageCaption,
  readerLine,
  rowDates,
  rowFileLine,
  rowForm,
  rowStateBadge,
  rowTitle,
  rowWarnings,
  rowWhat,
  sameValues,
  savedNote,
  scopeDescription,
  showsCut,
  splitChoices,
  whereItWentLink,
  type Batch,
  type BatchRow,
  type Roster,
  type RowForm,
  type TrailEntry,
} from "./batch-record";
import { findType, pickerCatalogue, type CatalogueEntry } from "./document-model";
import { TypePicker } from "./type-picker";
import styles from "./batches.module.css";

export const JOIN_TEXT = "These pages are part of the document in front of them, not one of their own.";
export const TITLE_PLACEHOLDER = "What to call it — the type’s own name is used otherwise";
export const NOTE_PLACEHOLDER = "the shop filed the trailer’s inspection under the tractor";

export interface RowActions {
  /** The key of the action running on the page, if any. */
  running: string | null;
  act: (key: string, request: () => Promise<unknown>) => Promise<Batch | null>;
  /** After "File this one": the result box and the line for a row left. */
  filedAlone: (answer: Batch, leftText: string | null) => void;
}

interface RowProps {
  batch: Batch;
  row: BatchRow;
  roster: Roster;
  catalogue: readonly CatalogueEntry[];
  actions: RowActions;
}

export function TrailList({ title, entries }: { title: string; entries: readonly TrailEntry[] }) {
  if (entries.length === 0) return null;
  return (
    <section className={styles.trail}>
      <h3 className={styles.trailTitle}>{title}</h3>
      <ul>
        {entries.map((entry, at) => (
          <li key={at}>
            {formatFleetDateTime(entry.at)} · {entry.byName ?? "—"} · {entry.action ?? "—"}
            {entry.note ? ` — ${entry.note}` : ""}
          </li>
        ))}
      </ul>
    </section>
  );
}

function Line({ label, children }: { label: string; children: ReactNode }) {
  return (
    <span className={styles.rowLine}>
      <span className={styles.rowLabel}>{label}</span>
      {children}
    </span>
  );
}

function FileThisOne({ batch, row, actions }: Pick<RowProps, "batch" | "row" | "actions">) {
  const key = `file:${row.id}`;
  const fileIt = async () => {
    const answer = await actions.act(key, () => apiFetch(`${rowPath(batch.id, row.id)}/validate`, { method: "POST" }));
    if (answer) actions.filedAlone(answer, fileOneLeftText(answer));
  };
  return (
    <button type="button" className="button button-small" disabled={actions.running !== null} onClick={() => void fileIt()}>
      {actions.running === key ? "Filing…" : "File this one"}
    </button>
  );
}

export function BatchRowCard({ batch, row, roster, catalogue, actions }: RowProps) {
  const [open, setOpen] = useState(false);
  const detailsId = useId();
  const badge = rowStateBadge(row.state);
  const title = rowTitle(row);
  const warnings = rowWarnings(row);
  const excluded = row.state === "excluded";

  return (
    <li className={`${styles.row} ${excluded ? styles.rowExcluded : ""}`}>
      <button type="button" className={styles.rowHead} aria-expanded={open} aria-controls={detailsId} onClick={() => setOpen(!open)}>
        <span className={styles.cardHead}>
          <span className={styles.rowName}>{row.name ?? "—"}</span>
          <StatusChip status={badge} />
          <Icon name="chevron" className={styles.chevron} />
        </span>
        <span className={styles.rowLines}>
          <Line label="What: ">{rowWhat(row)}</Line>
          {title ? <Line label="Title: ">{title}</Line> : null}
          <Line label="Goes to: ">{goesTo(row, roster)}</Line>
          <Line label="Dates: ">{rowDates(row)}</Line>
          <Line label="File: ">{rowFileLine(row)}</Line>
        </span>
      </button>
      {row.withheld ? <p className={styles.withheld}>{WITHHELD_TEXT}</p> : null}
      {warnings.map((warning, at) => (
        <p key={at} className={warning.tone === "red" ? styles.bad : styles.warn}>
          {warning.text}
        </p>
      ))}
      {row.documentId ? <p className="muted">Filed — open it from the link inside.</p> : null}
      {canFileAlone(row) ? (
        <div>
          <FileThisOne batch={batch} row={row} actions={actions} />
        </div>
      ) : null}
      <div id={detailsId} hidden={!open} className={styles.rowDetails}>
        {open ? <RowDetails batch={batch} row={row} roster={roster} catalogue={catalogue} actions={actions} /> : null}
      </div>
    </li>
  );
}

function RowDetails({ batch, row, roster, catalogue, actions }: RowProps) {
  const viewer = useDocumentViewer();
  const reader = readerLine(row);
  const path = rowPath(batch.id, row.id);
  const leaveKey = `exclude:${row.id}`;

  const openPage = () => {
    const pdf = row.mimeType?.toLowerCase() === "application/pdf";
    viewer.openMedia({
      apiPath: `${path}/file`,
      fileName: row.originalName ?? row.name ?? "document",
      title: row.name ?? undefined,
      caption: pageCaption(row),
      mimeType: row.mimeType ?? undefined,
      bytes: row.size ?? undefined,
      page: pdf ? (row.pages?.firstPage ?? undefined) : undefined,
    });
  };

  return (
    <>
      {reader?.line || reader?.details ? (
        <section className={styles.reader}>
          <h3 className={styles.trailTitle}>{reader.heading}</h3>
          {reader.line ? <p>{reader.line}</p> : null}
          {reader.details ? <p className="muted">{reader.details}</p> : null}
        </section>
      ) : null}

      <div className={styles.rowButtons}>
        {canOpenPage(row) ? (
          <button type="button" className="button button-small" onClick={openPage}>
            Open the page
          </button>
        ) : null}
        {row.state === "filed" ? (
          <Link href={whereItWentLink(row)} className="button button-small">
            Where it went
          </Link>
        ) : null}
        {canLeaveOut(row) ? (
          <button
            type="button"
            className="button button-small"
            disabled={actions.running !== null}
            onClick={() => void actions.act(leaveKey, () => apiFetch(`${path}/exclude`, { method: row.state === "excluded" ? "DELETE" : "POST" }))}
          >
            {row.state === "excluded" ? "Put it back in the batch" : "Leave it out"}
          </button>
        ) : null}
      </div>

      {showsCut(row) ? <CutSection batch={batch} row={row} actions={actions} /> : null}
      {canCorrect(row) ? <CorrectionForm batch={batch} row={row} roster={roster} catalogue={catalogue} actions={actions} /> : null}
      <TrailList title="What a person changed" entries={row.edits} />
    </>
  );
}

function CutSection({ batch, row, actions }: Pick<RowProps, "batch" | "row" | "actions">) {
  const choices = splitChoices(row);
  const [page, setPage] = useState("");
  const selectId = useId();
  const path = rowPath(batch.id, row.id);
  const splitKey = `split:${row.id}`;
  const joinKey = `merge:${row.id}`;
  // A pick is of the pages the row had when it was made.
  const span = `${row.pages?.firstPage}-${row.pages?.lastPage}-${row.pageCount}`;
  useEffect(() => setPage(""), [span]);

  return (
    <section className={styles.cut}>
      <h3 className={styles.trailTitle}>Where this document ends</h3>
      {row.cut.nothingProposed ? <p className={styles.warn}>{row.cut.nothingProposed}</p> : null}
      {choices.length > 0 ? (
        <div className={styles.split}>
          <label htmlFor={selectId}>This file holds more than one document — the next one starts at</label>
          <select id={selectId} value={page} onChange={(event) => setPage(event.target.value)}>
            <option value="">Pick a page</option>
            {choices.map((choice) => (
              <option key={choice} value={String(choice)}>
                page {choice}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="button button-small"
            disabled={page === "" || actions.running !== null}
            onClick={() =>
              void actions.act(splitKey, () => apiFetch(`${path}/split`, { method: "POST", body: JSON.stringify({ atPage: Number(page) }) }))
            }
          >
            {actions.running === splitKey ? "Cutting…" : "Split here"}
          </button>
        </div>
      ) : row.cut.cannotSplit ? (
        <p className="muted">{row.cut.cannotSplit}</p>
      ) : null}
      {row.cut.joinsWith ? (
        <div className={styles.join}>
          <button
            type="button"
            className="button button-small"
            disabled={actions.running !== null}
            onClick={() => void actions.act(joinKey, () => apiFetch(`${path}/merge`, { method: "POST" }))}
          >
            {actions.running === joinKey ? "Joining…" : `Join onto ${row.cut.joinsWith.label ?? "—"}`}
          </button>
          <p className="muted">{JOIN_TEXT}</p>
        </div>
      ) : null}
    </section>
  );
}

function CorrectionForm({ batch, row, roster, catalogue, actions }: RowProps) {
  const [form, setForm] = useState<RowForm>(() => rowForm(row));
  const [saved, setSaved] = useState<RowForm | null>(null);
  const saveKey = `correct:${row.id}`;
  const entries = pickerCatalogue(
    catalogue,
    batch.files.map((one) => ({ typeCode: one.typeCode ?? "" })),
  );
  const scope = findType(catalogue, form.typeCode)?.scope ?? row.scope;
  const values = JSON.stringify(rowForm(row));
  // The form follows the row whenever its values change, here or elsewhere.
  useEffect(() => setForm(rowForm(row)), [values]);

  const set = (key: keyof RowForm) => (value: string) => setForm((now) => ({ ...now, [key]: value }));
  const badDate = isImpossibleDate(form.issueDate) || isImpossibleDate(form.expiryDate);
  const noteShown = saved !== null && sameValues(form, saved, scope) && sameValues(rowForm(row), saved, scope);
  const driverKnown = form.driverUserId === "" || roster.some((user) => user.id === form.driverUserId);

  const save = async () => {
    if (badDate) return;
    const answer = await actions.act(saveKey, () =>
      apiFetch(rowPath(batch.id, row.id), { method: "PATCH", body: JSON.stringify(correctionBody(form, scope)) }),
    );
    const after = answer?.files.find((one) => one.id === row.id);
    if (after) setSaved(rowForm(after));
  };

  return (
    <form
      className={styles.form}
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      <Field label="What it is" hint={scopeDescription(scope)}>
        {(control) => <TypePicker {...control} entries={entries} value={form.typeCode} onChange={set("typeCode")} />}
      </Field>
      {scope === "driver" ? (
        <Field label="Whose file">
          {(control) => (
            <select {...control} value={form.driverUserId} onChange={(event) => set("driverUserId")(event.target.value)}>
              <option value="">Nobody yet</option>
              {driverKnown ? null : <option value={form.driverUserId}>A driver no longer on the roster</option>}
              {roster.map((user) => (
                <option key={user.id} value={user.id}>
                  {user.name}
                </option>
              ))}
            </select>
          )}
        </Field>
      ) : null}
      {scope === "unit" ? (
        <Field label="Which truck">
          {(control) => (
            <input {...control} type="text" maxLength={ROW_LIMITS.unitNumber} value={form.unitNumber} onChange={(event) => set("unitNumber")(event.target.value)} />
          )}
        </Field>
      ) : null}
      <div className={styles.dates}>
        <DateField label="Issued" value={form.issueDate} onChange={set("issueDate")} />
        <DateField label="Expires" value={form.expiryDate} onChange={set("expiryDate")} />
      </div>
      <Field label="Title">
        {(control) => (
          <input
            {...control}
            type="text"
            maxLength={ROW_LIMITS.title}
            placeholder={TITLE_PLACEHOLDER}
            value={form.title}
            onChange={(event) => set("title")(event.target.value)}
          />
        )}
      </Field>
      <Field label="Notes">
        {(control) => <textarea {...control} rows={2} maxLength={ROW_LIMITS.notes} value={form.notes} onChange={(event) => set("notes")(event.target.value)} />}
      </Field>
      <Field label="Why you changed it (optional)">
        {(control) => (
          <input
            {...control}
            type="text"
            maxLength={ROW_LIMITS.note}
            placeholder={NOTE_PLACEHOLDER}
            value={form.note}
            onChange={(event) => set("note")(event.target.value)}
          />
        )}
      </Field>
      <div className={styles.rowButtons}>
        <button type="submit" className="button button-primary button-small" disabled={actions.running !== null || badDate}>
          {actions.running === saveKey ? "Saving…" : "Save this page"}
        </button>
      </div>
      {noteShown ? (
        <div className={styles.savedNote} role="status">
          <p>{savedNote(row, roster)}</p>
          {canFileAlone(row) ? <FileThisOne batch={batch} row={row} actions={actions} /> : null}
        </div>
      ) : null}
    </form>
  );
}
