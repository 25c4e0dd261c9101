"use client";

// "One document" of the upload page: a single scan or PDF filed straight into the
// compliance file, then confirmed or corrected while the page reader reads it. The page
// shows it to the office only.

import Link from "next/link";
import { useEffect, useReducer, useRef, useState, type ReactNode } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import { FileDrop } from "@/shell/file-drop";
import { DateField, Field } from "@/shell/form-kit";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { fileSizeText } from "./batch-record";
import { useCatalogue, useRoster } from "./document-lists";
import { documentPath, driversOf, findType, readDocument, typeLabelOf, type CatalogueEntry, type DocumentRecord, type RosterEntry } from "./document-model";
import { DriverSelect } from "@/shell/driver-select";
import { CopyChooser, ReaderFindingsBox } from "./document-parts";
import { DocumentDrawer } from "./document-drawer";
import { ACTION_FAILED, offersCopyChooser } from "./drawer-model";
import { ACCEPT, UPLOAD_FAILED } from "./folder-upload-model";
import { PreviousEmployerFields, useEmployerSuggestions } from "./previous-employer-fields";
import {
  FRESH_CONFIRM,
  GIVE_UP_MS,
  LATE_FILL_NOTE,
  PICK_A_TYPE,
  POLL_MS,
  TITLE_MOST,
  afterReaderFill,
  afterSave,
  afterUserEdit,
  confirmBody,
  driverNote,
  extraDriverName,
  fileNameDate,
  fileNameNote,
  initialForm,
  keepsPolling,
  readerFill,
  readerStatus,
  readerStatusText,
  sameAsWarning,
  scopeText,
  titleForType,
  titleNote,
  unitNote,
  uploadBody,
  type Box,
  type ConfirmState,
  type DocumentForm,
  type Presets,
  type TitlePrefill,
} from "./reader-suggestions";
import { TypePicker } from "./type-picker";
import styles from "./documents.module.css";

const FILED_TEXT = "Filed. It is in the compliance file now — check what is below and correct anything the reader got wrong.";

export interface OneDocumentUploadProps {
  /** The query's `type`, `driver` (a user id) and `unit` (a unit number). */
  presets?: UploadPresets;
  /** Left out, the component reads them itself. */
  catalogue?: readonly CatalogueEntry[] | null;
  roster?: readonly RosterEntry[] | null;
}

export function OneDocumentUpload({ presets = {}, ...props }: OneDocumentUploadProps) {
  const { role } = useShell();
  const office = isOffice(role);
  const ownCatalogue = useCatalogue(office && props.catalogue === undefined);
  const ownRoster = useRoster(office && props.roster === undefined);
  const catalogue = (props.catalogue === undefined ? ownCatalogue : props.catalogue) ?? [];
  const roster = (props.roster === undefined ? ownRoster : props.roster) ?? [];
  const [filed, setFiled] = useState<{ doc: DocumentRecord; sealed: boolean; serial: number } | null>(null);
  const serial = useRef(0);

  if (filed) {
    return <AfterFiling key={filed.serial} first={filed.doc} sealedAtFiling={filed.sealed} presets={presets} catalogue={catalogue} roster={roster} onAnother={() => setFiled(null)} />;
  }
  return (
    <BeforeFiling
      presets={presets}
      catalogue={catalogue}
      onFiled={(doc, sealed) => setFiled({ doc, sealed, serial: ++serial.current })}
    />
  );
}

// Before filing.

type UploadPresets = Presets & { type?: string | null };

function BeforeFiling({ presets, catalogue, onFiled }: { presets: UploadPresets; catalogue: readonly CatalogueEntry[]; onFiled: (doc: DocumentRecord, sealed: boolean) => void }) {
  const [typeCode, setTypeCode] = useState("");
  const [employer, setEmployer] = useState({ name: "", outcome: "" });
  const [file, setFile] = useState<File | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const presetTaken = useRef(false);
  const type = findType(catalogue, typeCode);
  const suggestions = useEmployerSuggestions(presets.driver?.trim() ?? "", type?.code ?? "", type?.perEmployer === true);

  // The query's type counts once the catalogue holds it.
  useEffect(() => {
    if (presetTaken.current || catalogue.length === 0) return;
    presetTaken.current = true;
    const preset = findType(catalogue, presets.type);
    if (preset) setTypeCode(preset.code);
  }, [catalogue, presets.type]);

  const fileIt = async () => {
    if (!file || !type || busy) return;
    setBusy(true);
    setError(null);
    try {
      const answer = await apiFetch("/documents", { method: "POST", body: uploadBody(file, file.name, type.code, type, employer) });
      const doc = readDocument(answer);
      if (!doc || !doc.id) throw new Error(UPLOAD_FAILED);
      onFiled(doc, doc.standingWithheld);
    } catch (failure) {
      setError(errorText(failure, UPLOAD_FAILED));
      setBusy(false);
    }
  };

  return (
    <section className={`card ${styles.upload}`} aria-label="One document">
      <Field label="What is it" hint={scopeText(type) || undefined}>
        {(control) => <TypePicker {...control} entries={catalogue} value={typeCode} placeholder="Choose a document type — type to search…" onChange={setTypeCode} />}
      </Field>
      {type?.perEmployer ? (
        <PreviousEmployerFields
          employerName={employer.name}
          verificationOutcome={employer.outcome}
          suggestions={suggestions}
          onChange={(box, value) => setEmployer((before) => ({ ...before, [box === "employerName" ? "name" : "outcome"]: value }))}
        />
      ) : null}
      <FileDrop
        wholePage
        accept={ACCEPT}
        disabled={busy}
        dropText="Drop it anywhere on this page"
        chooseLabel={file ? "Choose a different file" : "Choose a file"}
        onFiles={(files) => files[0] && setFile(files[0])}
      >
        <p className={styles.dropName}>{file ? file.name : "Drop the scan or the PDF here, or choose it"}</p>
        <p className={styles.small}>{file ? fileSizeText(file.size) : "PDF, JPEG, PNG, WebP or HEIC"}</p>
      </FileDrop>
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="button" className="button button-primary" disabled={busy || !file || !type} onClick={() => void fileIt()}>
          {busy ? "Filing…" : "File it"}
        </button>
        {!type ? <span className={styles.small}>{PICK_A_TYPE}</span> : null}
      </div>
    </section>
  );
}

// After filing.

interface Filed {
  doc: DocumentRecord;
  form: DocumentForm;
  touched: ReadonlySet<Box>;
  prefill: TitlePrefill | null;
  confirm: ConfirmState;
  saving: boolean;
  /** The confirm state as the running save began. */
  before: ConfirmState | null;
}

type Change =
  | { kind: "arrived"; doc: DocumentRecord }
  | { kind: "edit"; box: Box; value: string }
  | { kind: "type"; form: DocumentForm; prefill: TitlePrefill | null }
  | { kind: "saving" }
  | { kind: "saved"; doc: DocumentRecord }
  | { kind: "failed" };

/** A newer document: the reader's findings go into the boxes nobody touched. */
function arrive(state: Filed, doc: DocumentRecord): Filed {
  const fill = readerFill(state.form, state.touched, state.prefill, doc);
  return { ...state, doc, form: fill.form, prefill: fill.prefill, confirm: afterReaderFill(state.confirm, fill.filled.length, state.saving) };
}

function filedReducer(state: Filed, change: Change): Filed {
  switch (change.kind) {
    case "arrived":
      return arrive(state, change.doc);
    case "edit":
      return { ...state, form: { ...state.form, [change.box]: change.value }, touched: new Set(state.touched).add(change.box), confirm: afterUserEdit(state.confirm) };
    case "type":
      return { ...state, form: change.form, prefill: change.prefill, touched: new Set(state.touched).add("typeCode"), confirm: afterUserEdit(state.confirm) };
    case "saving":
      return { ...state, saving: true, before: state.confirm };
    case "saved": {
      const arrived = arrive(state, change.doc);
      return { ...arrived, saving: false, before: null, confirm: afterSave(arrived.confirm, state.before ?? state.confirm) };
    }
    case "failed":
      return { ...state, saving: false, before: null };
  }
}

function startFiled(first: DocumentRecord, presets: Presets): Filed {
  const state: Filed = { doc: first, form: initialForm(first, presets), touched: new Set(), prefill: null, confirm: FRESH_CONFIRM, saving: false, before: null };
  // The first showing fills what the reader has already made out, and counts as no late fill.
  const fill = readerFill(state.form, state.touched, state.prefill, first);
  return { ...state, form: fill.form, prefill: fill.prefill };
}

/** A file dropped on the page now is not taken; its name is kept to say so. */
function useDroppedWhileFiled(): string | null {
  const [name, setName] = useState<string | null>(null);
  useEffect(() => {
    const carries = (event: DragEvent) => Boolean(event.dataTransfer && [...event.dataTransfer.types].includes("Files"));
    const over = (event: DragEvent) => carries(event) && event.preventDefault();
    const drop = (event: DragEvent) => {
      if (!carries(event)) return;
      event.preventDefault();
      const first = event.dataTransfer?.files[0];
      if (first) setName(first.name);
    };
    window.addEventListener("dragover", over);
    window.addEventListener("drop", drop);
    return () => {
      window.removeEventListener("dragover", over);
      window.removeEventListener("drop", drop);
    };
  }, []);
  return name;
}

interface AfterFilingProps {
  first: DocumentRecord;
  sealedAtFiling: boolean;
  presets: Presets;
  catalogue: readonly CatalogueEntry[];
  roster: readonly RosterEntry[];
  onAnother: () => void;
}

function AfterFiling({ first, sealedAtFiling, presets, catalogue, roster, onAnother }: AfterFilingProps) {
  const [state, dispatch] = useReducer(filedReducer, undefined, () => startFiled(first, presets));
  const [sealed, setSealed] = useState(sealedAtFiling);
  const [filedAt] = useState(() => Date.now());
  const [elapsed, setElapsed] = useState(0);
  const [error, setError] = useState<string | null>(null);
  const [sameOpen, setSameOpen] = useState(false);
  // The file name's date, when it gave the issue date of a document that had none.
  const [fileDate] = useState(() => (first.issueDate ? null : fileNameDate(first.file?.originalName)));
  const waitingFile = useDroppedWhileFiled();
  const { doc, form, prefill, confirm } = state;
  const type = findType(catalogue, form.typeCode);
  const scope = type?.scope ?? doc.scope;
  const suggestions = useEmployerSuggestions(form.driverUserId, form.typeCode, type?.perEmployer === true);
  const polling = keepsPolling(doc, sealed, elapsed);
  const gone = useRef(false);
  useEffect(
    () => () => {
      gone.current = true;
    },
    [],
  );

  // Ask the reader every 3 s until it answers, the page turns out sealed, or 90 s have passed.
  useEffect(() => {
    if (!polling) return;
    let stopped = false;
    const timer = setTimeout(async () => {
      const since = Date.now() - filedAt;
      if (since >= GIVE_UP_MS) {
        setElapsed(since);
        return;
      }
      try {
        const next = readDocument(await apiFetch(documentPath(doc.id)));
        if (!stopped && next?.proposed) dispatch({ kind: "arrived", doc: next });
      } catch (failure) {
        if (!stopped && failure instanceof ApiError && failure.status === 403) setSealed(true);
      }
      if (!stopped) setElapsed(Date.now() - filedAt);
    }, POLL_MS);
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [polling, elapsed, doc, sealed, filedAt]);

  const save = async (boxes: DocumentForm, title: TitlePrefill | null) => {
    if (state.saving) return;
    dispatch({ kind: "saving" });
    setError(null);
    try {
      const saved = readDocument(await apiFetch(documentPath(doc.id), { method: "PATCH", body: JSON.stringify(confirmBody(boxes, catalogue, doc, title)) }));
      if (!gone.current) dispatch(saved ? { kind: "saved", doc: saved } : { kind: "failed" });
    } catch (failure) {
      if (gone.current) return;
      dispatch({ kind: "failed" });
      if (failure instanceof ApiError && failure.status === 403) setSealed(true);
      setError(errorText(failure, ACTION_FAILED));
    }
  };

  const typeChange = (code: string) => {
    const next = titleForType(form.title, prefill, type, findType(catalogue, code));
    const boxes = { ...form, typeCode: code, ...(next ? { title: next.value } : {}) };
    dispatch({ kind: "type", form: boxes, prefill: next ?? prefill });
    return { boxes, prefill: next ?? prefill };
  };

  const edit = (box: Box) => (value: string) => dispatch({ kind: "edit", box, value });
  const restricted = doc.restricted || doc.standingWithheld || findType(catalogue, doc.typeCode)?.restricted === true;
  const status = readerStatus(doc, sealed, elapsed);
  const statusText = readerStatusText(status, { restricted, reason: doc.proposed?.reason });
  const nameNote = fileNameNote(fileDate, doc.proposed?.issueDate);
  const drivers = driversOf(roster);
  const dNote = driverNote(doc, presets.driver, roster);
  const uNote = unitNote(doc, presets.unit);
  const sameAs = sameAsWarning(doc);
  const readCode = doc.proposed?.typeCode ?? null;
  const readType = readCode ? findType(catalogue, readCode) : null;
  const note = (text: ReactNode, tone: "amber" | "grey") => <span className={tone === "amber" ? styles.toneAmber : styles.toneGrey}>{text}</span>;

  return (
    <section className={`card ${styles.upload}`} aria-label="One document">
      {waitingFile ? <p className="notice notice-warning">{`“${waitingFile}” is waiting — press “File another” below and drop it again.`}</p> : null}
      <p className="notice notice-success">{FILED_TEXT}</p>
      {statusText ? (
        <p className={status === "sealed" || status === "elsewhere" ? "notice notice-warning" : "notice"} role="status">
          {statusText}
        </p>
      ) : null}
      {nameNote ? <p className="notice notice-warning">{nameNote}</p> : null}
      {doc.proposed && status !== "sealed" ? (
        <ReaderFindingsBox
          doc={doc}
          catalogue={catalogue}
          typeAction={
            readType && readType.code !== form.typeCode ? (
              <button
                type="button"
                className="button button-small"
                disabled={state.saving || sealed}
                onClick={() => {
                  const chosen = typeChange(readType.code);
                  void save(chosen.boxes, chosen.prefill);
                }}
              >
                {state.saving ? "Saving…" : `File it as ${typeLabelOf(catalogue, readType.code)}`}
              </button>
            ) : null
          }
        />
      ) : null}
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className={`form ${styles.uploadFields}`}>
        <Field label="Type">{(control) => <TypePicker {...control} entries={catalogue} value={form.typeCode} onChange={typeChange} />}</Field>
        {scope === "driver" ? (
          <Field label="Whose file" hint={dNote ? note(dNote.text, dNote.tone) : undefined}>
            {(control) => (
              <DriverSelect
                control={control}
                value={form.driverUserId}
                onChange={edit("driverUserId")}
                drivers={drivers}
                none="Nobody yet — leave in the review queue"
                extraName={(id) => extraDriverName(id, doc, null)}
              />
            )}
          </Field>
        ) : null}
        {scope === "unit" ? (
          <Field label="Which vehicle" hint={uNote ? note(uNote.text, uNote.tone) : undefined}>
            {(control) => <input {...control} type="text" placeholder="T-101" value={form.unitNumber} onChange={(event) => edit("unitNumber")(event.target.value)} />}
          </Field>
        ) : null}
        {type?.perEmployer ? (
          <PreviousEmployerFields employerName={form.employerName} verificationOutcome={form.verificationOutcome} suggestions={suggestions} onChange={(box, value) => edit(box)(value)} />
        ) : null}
        <div className={styles.twoFields}>
          <DateField label="Issue date" value={form.issueDate} onChange={edit("issueDate")} />
          <DateField label="Expiration date" value={form.expiryDate} onChange={edit("expiryDate")} />
        </div>
        <Field label="Title" hint={titleNote(form.title, prefill) ?? undefined}>
          {(control) => <input {...control} type="text" maxLength={TITLE_MOST} placeholder="What you would call it" value={form.title} onChange={(event) => edit("title")(event.target.value)} />}
        </Field>
        <Field label="Notes">{(control) => <textarea {...control} rows={2} value={form.notes} onChange={(event) => edit("notes")(event.target.value)} />}</Field>
        <Field label="Why it moved (kept in the trail)">
          {(control) => (
            <input {...control} type="text" placeholder="e.g. the shop filed the trailer’s inspection under the tractor" value={form.note} onChange={(event) => edit("note")(event.target.value)} />
          )}
        </Field>
      </div>
      {confirm.lateFill ? <p className="notice notice-warning">{LATE_FILL_NOTE}</p> : null}
      {sameAs ? (
        <div className="notice notice-warning">
          <p>{sameAs}</p>
          {doc.suggested?.sameAs?.id ? (
            <div>
              <button type="button" className="button button-small" onClick={() => setSameOpen(true)}>
                Open that document
              </button>
            </div>
          ) : null}
        </div>
      ) : null}
      <div className="form-actions">
        <button type="button" className="button button-primary" disabled={state.saving || sealed} onClick={() => void save(form, prefill)}>
          {state.saving ? "Saving…" : confirm.saved ? "Saved" : "Confirm"}
        </button>
        <button type="button" className="button" disabled={state.saving} onClick={onAnother}>
          File another
        </button>
        <Link className="button button-quiet" href="/documents">
          Back to documents
        </Link>
      </div>
      {confirm.confirmed && offersCopyChooser(doc) ? <CopyChooser doc={doc} mayChoose onChosen={(chosen) => dispatch({ kind: "arrived", doc: chosen })} /> : null}
      {sameOpen && doc.suggested?.sameAs?.id ? (
        <DocumentDrawer
          id={doc.suggested.sameAs.id}
          owner={doc.suggested.sameAs.owner}
          catalogue={catalogue}
          roster={roster}
          onChanged={() => {
            apiFetch(documentPath(doc.id)).then(
              (answer) => {
                const again = readDocument(answer);
                if (again && !gone.current) dispatch({ kind: "arrived", doc: again });
              },
              () => undefined,
            );
          }}
          onClose={() => setSameOpen(false)}
        />
      ) : null}
    </section>
  );
}
