"use client";

// One document of the compliance file in a dialog: its page, its standing among the
// copies of its type, what the reader made of it and the audit notes; the office
// corrects it, chooses the copy that counts, archives an older copy, takes it out of
// the file with the firm's PIN, and puts it back.

import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { saveApiFile } from "@/core/save-api-file";
import { Dialog } from "@/shell/dialog";
import { sizeText } from "@/shell/document-viewer-item";
import { errorText } from "@/shell/error-text";
import { NONE, formatDate, formatFleetDateTime } from "@/shell/formats";
import { Field } from "@/shell/form-kit";
import { isManager, isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { AuditNotes } from "./audit-notes";
import { useCatalogue, useRoster } from "./document-lists";
import {
  daysLeftText,
  documentFilePath,
  documentName,
  documentPath,
  ownerText,
  readDocument,
  shownExpiry,
  type CatalogueEntry,
  type DocumentRecord,
  type RosterEntry,
} from "./document-model";
import { CopyChooser, DocumentBadges, ReaderFindingsBox } from "./document-parts";
import { DocumentEditForm } from "./document-edit-form";
import { DocumentPreview } from "./document-preview";
import {
  ACTION_FAILED,
  PIN_MOST,
  UNDO_REASON,
  archiveRefusal,
  chosenByHand,
  firmPinDigits,
  mayPutBack,
  mayRemove,
  offersCopyChooser,
  outcomeLabel,
  readArchiveResults,
  savedFileName,
  showsEmployer,
  standingLines,
  standingText,
} from "./drawer-model";
import styles from "./document-drawer.module.css";

export interface DocumentDrawerProps {
  /** The document, when the opener has it loaded; else `id` and the drawer loads it. */
  document?: DocumentRecord | null;
  id?: string;
  /** The opener's owner text; else it follows from the record and the users. */
  owner?: string | null;
  catalogue?: readonly CatalogueEntry[] | null;
  roster?: readonly RosterEntry[] | null;
  /** Put before the saved copy's name when the document has no file name of its own. */
  fileNamePrefix?: string | null;
  /** The driver whose file the drawer was opened from, for the reader's driver note. */
  openedFromDriver?: string | null;
  /** Something about the document changed (its new record). */
  onChanged?: (doc: DocumentRecord) => void;
  onClose: () => void;
}

const OPENING = "Opening the document…";
const REASON_LABEL = "Why — a few words a stranger could read back in a year";

type Busy = "current" | "dates" | "archive" | "undo" | "putBack" | "remove" | "save" | "edit" | null;

export function DocumentDrawer(props: DocumentDrawerProps) {
  const { role } = useShell();
  const office = isOffice(role);
  const manager = isManager(role);
  const [record, setRecord] = useState<DocumentRecord | null>(props.document ?? null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const ownCatalogue = useCatalogue(office && !props.catalogue);
  const ownRoster = useRoster(office && !props.roster);
  const catalogue = props.catalogue ?? ownCatalogue ?? [];
  const roster = props.roster ?? ownRoster ?? [];
  const id = props.document?.id ?? props.id ?? "";

  const [busy, setBusy] = useState<Busy>(null);
  const [error, setError] = useState<string | null>(null);
  const [archivedHere, setArchivedHere] = useState(false);
  const [chooser, setChooser] = useState(false);
  const [putBack, setPutBack] = useState<string | null>(null);
  const [removal, setRemoval] = useState<{ reason: string; pin: string } | null>(null);
  const [editing, setEditing] = useState<DocumentRecord | null>(null);
  const titleId = useId();
  const gone = useRef(false);
  const latest = useRef(props);
  latest.current = props;
  useEffect(
    () => () => {
      gone.current = true;
    },
    [],
  );

  // Opened with an id alone: the record is loaded here.
  useEffect(() => {
    if (props.document || !props.id) return;
    let stale = false;
    apiFetch(documentPath(props.id)).then(
      (answer) => {
        if (stale) return;
        const read = readDocument(answer);
        if (read) setRecord(read);
        else setLoadError(ACTION_FAILED);
      },
      (failure: unknown) => !stale && setLoadError(errorText(failure, ACTION_FAILED)),
    );
    return () => {
      stale = true;
    };
  }, [props.document, props.id]);

  const changed = (doc: DocumentRecord) => {
    setRecord(doc);
    latest.current.onChanged?.(doc);
  };

  /** Runs one action of the dialog; a failure shows in the error line and changes nothing. */
  const act = async (kind: Busy, request: () => Promise<void>) => {
    if (busy) return;
    setBusy(kind);
    setError(null);
    try {
      await request();
    } catch (failure) {
      if (!gone.current) setError(errorText(failure, ACTION_FAILED));
    } finally {
      if (!gone.current) setBusy(null);
    }
  };

  const reload = async () => {
    const read = readDocument(await apiFetch(documentPath(id)));
    if (read) changed(read);
  };
  const post = async (path: string, init: RequestInit) => {
    const read = readDocument(await apiFetch(path, init));
    if (read) changed(read);
    return read;
  };

  const close = () => props.onClose();
  const frame = (children: ReactNode) => (
    <Dialog labelledBy={titleId} onClose={close} busy={busy !== null} lockScroll className={`dialog ${styles.drawer}`}>
      {children}
    </Dialog>
  );

  if (!record) {
    return frame(
      <>
        <h2 id={titleId} className="dialog-title">
          {loadError ? "The document did not open" : OPENING}
        </h2>
        {loadError ? (
          <>
            <p className="notice notice-error" role="alert">
              {loadError}
            </p>
            <div className="dialog-actions">
              <button type="button" className="button" onClick={close}>
                Close
              </button>
            </div>
          </>
        ) : null}
      </>,
    );
  }

  const owner = props.owner ?? ownerText(record, roster);
  const heading = `${owner} · ${record.typeCode}`;
  const fileName = savedFileName(record, props.fileNamePrefix);
  const removed = record.voided;
  const expiry = shownExpiry(record);
  const days = daysLeftText(record.daysLeft);

  const facts: [string, ReactNode][] = [
    ["State", <DocumentBadges key="state" doc={record} />],
    ["Issued", formatDate(record.issueDate)],
    ["Expires", expiry ? `${formatDate(expiry)}${days ? ` · ${days}` : ""}` : NONE],
    ["Uploaded", formatFleetDateTime(record.uploadedAt)],
    ["File", `${record.file?.originalName ?? NONE}${record.file?.size !== null && record.file?.size !== undefined ? ` · ${sizeText(record.file.size)}` : ""}`],
  ];
  if (showsEmployer(record, catalogue)) facts.push(["Previous employer", `${record.employerName ?? "Not named yet"} · ${outcomeLabel(record.verificationOutcome)}`]);

  const standingButtons: ReactNode[] = [];
  if (office && !removed && record.superseded) {
    standingButtons.push(
      <button key="use" type="button" className="button button-small" disabled={busy !== null} onClick={() => void act("current", async () => void (await post(`${documentPath(id)}/current`, { method: "POST" })))}>
        {busy === "current" ? "Choosing…" : "Use this copy"}
      </button>,
    );
  }
  if (office && !removed && chosenByHand(record)) {
    standingButtons.push(
      <button key="dates" type="button" className="button button-small" disabled={busy !== null} onClick={() => void act("dates", async () => void (await post(`${documentPath(id)}/current`, { method: "DELETE" })))}>
        {busy === "dates" ? "Saving…" : "Let the dates decide"}
      </button>,
    );
  }
  if (manager && archivedHere && removed) {
    standingButtons.push(
      <button
        key="undo"
        type="button"
        className="button button-small"
        disabled={busy !== null}
        onClick={() =>
          void act("undo", async () => {
            await post(`${documentPath(id)}/restore`, { method: "POST", body: JSON.stringify({ reason: UNDO_REASON }) });
            setArchivedHere(false);
          })
        }
      >
        {busy === "undo" ? "Putting it back…" : "Undo"}
      </button>,
    );
  }
  if (manager && removed && putBack === null) {
    standingButtons.push(
      <button key="putBack" type="button" className="button button-small" disabled={busy !== null} onClick={() => setPutBack("")}>
        Put it back in the file
      </button>,
    );
  }

  const archive = () =>
    act("archive", async () => {
      const results = readArchiveResults(await apiFetch("/documents/archive", { method: "POST", body: JSON.stringify({ ids: [id], reason: "older_copy" }) }));
      const refusal = archiveRefusal(results, id);
      if (refusal) throw new Error(refusal);
      await reload();
      setArchivedHere(true);
    });

  const remove = () => {
    if (!removal || !mayRemove(removal.reason, removal.pin)) return;
    const body = JSON.stringify({ reason: removal.reason.trim(), pin: removal.pin });
    // The firm's PIN is not kept once it has been sent, whatever the answer.
    setRemoval((before) => (before ? { ...before, pin: "" } : before));
    void act("remove", async () => {
      await apiFetch(documentPath(id), { method: "DELETE", body });
      setRemoval(null);
      setChooser(false);
      await reload();
    });
  };

  const openEdit = () =>
    act("edit", async () => {
      // A document waiting for review without suggestions yet may have them by now.
      const fresh = record.needsReview && !record.suggested ? (readDocument(await apiFetch(documentPath(id))) ?? record) : record;
      if (fresh !== record) setRecord(fresh);
      setEditing(fresh);
    });

  return frame(
    <>
      <header className={styles.header}>
        <div>
          <h2 id={titleId} className="dialog-title">
            {documentName(record)}
          </h2>
          <p className={styles.subline}>{heading}</p>
        </div>
        <button type="button" className={styles.close} aria-label="Close" onClick={close}>
          ×
        </button>
      </header>

      <dl className={styles.facts}>
        {facts.map(([label, value]) => (
          <div key={label} className={styles.fact}>
            <dt>{label}</dt>
            <dd>{value}</dd>
          </div>
        ))}
        <div className={styles.fact}>
          <dt>Standing</dt>
          <dd>
            <p className={styles.standing}>{standingText(record)}</p>
            {standingLines(record).map((line) => (
              <p key={line} className={styles.small}>
                {line}
              </p>
            ))}
            {standingButtons.length > 0 ? <div className={styles.buttons}>{standingButtons}</div> : null}
          </dd>
        </div>
      </dl>

      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}

      {chooser && offersCopyChooser(record) ? <CopyChooser doc={record} mayChoose={office} onChosen={changed} /> : null}

      {putBack !== null && removed ? (
        <form
          className={`form ${styles.box}`}
          aria-label="Put this back in the file"
          onSubmit={(event) => {
            event.preventDefault();
            if (!mayPutBack(putBack)) return;
            void act("putBack", async () => {
              await post(`${documentPath(id)}/restore`, { method: "POST", body: JSON.stringify({ reason: putBack.trim() }) });
              setPutBack(null);
              setArchivedHere(false);
            });
          }}
        >
          <h3 className={styles.boxTitle}>Put this back in the file</h3>
          <p className={styles.small}>
            It counts again from the moment it is back, judged by its dates beside the other copies. The reason is kept in its history next to the reason it was taken out.
          </p>
          <Field label={REASON_LABEL}>
            {(control) => (
              <input {...control} type="text" placeholder="removed by mistake while fixing the dates" value={putBack} onChange={(event) => setPutBack(event.target.value)} />
            )}
          </Field>
          <div className="form-actions">
            <button type="submit" className="button button-primary" disabled={busy !== null || !mayPutBack(putBack)}>
              {busy === "putBack" ? "Putting it back…" : "Put it back in the file"}
            </button>
            <button type="button" className="button" disabled={busy === "putBack"} onClick={() => setPutBack(null)}>
              Cancel
            </button>
          </div>
        </form>
      ) : null}

      <AuditNotes kind="document" subjectId={record.id} />

      {record.notes ? <p className={styles.notes}>{record.notes}</p> : null}

      {editing ? (
        <DocumentEditForm
          record={editing}
          catalogue={catalogue}
          roster={roster}
          owner={owner}
          openedFromDriver={props.openedFromDriver}
          onCancel={() => setEditing(null)}
          onSaved={(saved) => {
            setEditing(null);
            changed(saved);
            if (offersCopyChooser(saved)) setChooser(true);
            else close();
          }}
        />
      ) : office && !removed ? (
        <div>
          <button type="button" className="button" disabled={busy !== null} onClick={() => void openEdit()}>
            {busy === "edit" ? "Opening…" : "Edit this document"}
          </button>
        </div>
      ) : null}

      {record.proposed ? <ReaderFindingsBox doc={record} catalogue={catalogue} /> : null}

      <DocumentPreview record={record} heading={heading} fileName={fileName} />

      <footer className={styles.footer}>
        <button
          type="button"
          className="button"
          disabled={busy !== null}
          onClick={() => void act("save", async () => void (await saveApiFile(documentFilePath(id), fileName)))}
        >
          {busy === "save" ? "Saving…" : "Save a copy"}
        </button>
        {manager && !removed && !record.current ? (
          <button type="button" className="button" disabled={busy !== null} onClick={() => void archive()}>
            {busy === "archive" ? "Archiving…" : "Archive (older copy)"}
          </button>
        ) : null}
        {manager && !removed ? (
          <button type="button" className="button button-danger" disabled={busy !== null} onClick={() => setRemoval({ reason: "", pin: "" })}>
            Remove from file
          </button>
        ) : null}
        <button type="button" className="button button-primary" disabled={busy !== null} onClick={close}>
          Done
        </button>
      </footer>

      {removal && !removed ? (
        <form
          className={`form ${styles.box} ${styles.danger}`}
          aria-label="Take this out of the file"
          onSubmit={(event) => {
            event.preventDefault();
            remove();
          }}
        >
          <h3 className={styles.boxTitle}>Take this out of the file</h3>
          <p className={styles.small}>
            It stops counting towards anything and stops being shown in the file. Nothing is erased: it stays under Documents → Removed → “Taken out of the file”, and a
            manager can open it there and put it back. If it is only the wrong copy counting, use “Use this copy” on the right one instead; if it is an older copy that
            does not count, “Archive (older copy)” takes it out without the PIN.
          </p>
          <Field label={REASON_LABEL}>
            {(control) => (
              <input
                {...control}
                type="text"
                placeholder="not our accident — happened before he worked here"
                value={removal.reason}
                onChange={(event) => setRemoval({ ...removal, reason: event.target.value })}
              />
            )}
          </Field>
          <Field label="The firm's PIN">
            {(control) => (
              <input
                {...control}
                type="password"
                inputMode="numeric"
                autoComplete="off"
                maxLength={PIN_MOST}
                value={removal.pin}
                onChange={(event) => setRemoval({ ...removal, pin: firmPinDigits(event.target.value) })}
              />
            )}
          </Field>
          <div className="form-actions">
            <button type="submit" className="button button-danger" disabled={busy !== null || !mayRemove(removal.reason, removal.pin)}>
              {busy === "remove" ? "Removing…" : "Remove from file"}
            </button>
            <button type="button" className="button" disabled={busy === "remove"} onClick={() => setRemoval(null)}>
              Cancel
            </button>
          </div>
        </form>
      ) : null}
    </>,
  );
}
