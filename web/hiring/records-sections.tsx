"use client";

// The application's files, the office's notes and its history.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { formatFleetDateTime } from "@/shell/formats";
import { ActionButton, UploadButton, useApplicationActions } from "./application-actions";
import { MOST_NOTE, NOTE_PLACEHOLDER, noteBody } from "./application-actions-model";
import { ATTACHABLE_KINDS, HISTORY_SHOWN, actionsOpen, auditNewestFirst, fileKindLabel, filesNewestFirst, historyLine, notesNewestFirst, replaceable } from "./application-model";
import { FileLine } from "./file-list";
import styles from "./application.module.css";

export function FilesSection() {
  const { application } = useApplicationActions();
  const [kind, setKind] = useState("other");
  const files = filesNewestFirst(application.files);
  return (
    <section className="card" aria-labelledby="files-title">
      <h2 id="files-title" className="card-title">
        Files
      </h2>
      <ExpandableHint
        short="His photos and office uploads, filed into his driver file on Hire."
        details="His photographs and everything the office attached. On Hire each is filed into his qualification file under its own document type. A clearer photo he sent another way replaces his: press Replace beside it, or attach it as CDL — front, CDL — back or Medical card. The earlier one stays here, greyed, and is not filed."
      />
      {files.length ? (
        <ul className={styles.files}>
          {files.map((file) => (
            <FileLine key={file.id} file={file}>
              {replaceable(application, file) ? (
                <UploadButton label="Replace" kind={file.kind} title={`Replace ${fileKindLabel(file.kind)} with another photo`} />
              ) : null}
            </FileLine>
          ))}
        </ul>
      ) : (
        <p className="hint">No files yet.</p>
      )}
      {actionsOpen(application) ? (
        <div className={styles.fieldRow}>
          <Field label="Attach as">
            {(control) => (
              <select {...control} value={kind} onChange={(event) => setKind(event.target.value)}>
                {ATTACHABLE_KINDS.map((code) => (
                  <option key={code} value={code}>
                    {fileKindLabel(code)}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <UploadButton label="Choose a file" kind={kind} className="button" />
        </div>
      ) : null}
    </section>
  );
}

export function NotesSection() {
  const { application, send, refuse } = useApplicationActions();
  const [text, setText] = useState("");
  const add = async () => {
    const checked = noteBody(text);
    if ("problem" in checked) return refuse(checked.problem);
    if (await send("note", "POST", "/notes", checked.body, () => "Note added.")) setText("");
  };
  const notes = notesNewestFirst(application.notes);
  return (
    <section className="card" aria-labelledby="notes-title">
      <h2 id="notes-title" className="card-title">
        Notes
      </h2>
      {notes.length ? (
        <ul className={styles.entries}>
          {notes.map((note, at) => (
            <li key={at}>
              <span className={styles.itemLabel}>{note.byName ?? "—"}</span> <span className="hint">{formatFleetDateTime(note.at)}</span>
              <p>{note.text}</p>
            </li>
          ))}
        </ul>
      ) : null}
      <Field label="Note">
        {(control) => <textarea {...control} className={styles.textarea} maxLength={MOST_NOTE} placeholder={NOTE_PLACEHOLDER} value={text} onChange={(event) => setText(event.target.value)} />}
      </Field>
      <div className="form-actions">
        <ActionButton id="note" label="Add note" busyLabel="Adding…" small={false} disabled={text === ""} onClick={() => void add()} />
      </div>
    </section>
  );
}

export function HistorySection() {
  const { application } = useApplicationActions();
  const [all, setAll] = useState(false);
  const entries = auditNewestFirst(application.audit);
  const shown = all ? entries : entries.slice(0, HISTORY_SHOWN);
  return (
    <section className="card" aria-labelledby="history-title">
      <h2 id="history-title" className="card-title">
        History
      </h2>
      {entries.length ? (
        <ul className={styles.entries}>
          {shown.map((entry, at) => (
            <li key={at}>{historyLine(entry)}</li>
          ))}
        </ul>
      ) : (
        <p className="hint">Nothing recorded yet.</p>
      )}
      {entries.length > HISTORY_SHOWN ? (
        <button type="button" className="button button-small" onClick={() => setAll(!all)}>
          {all ? "Show the latest only" : `Show all ${entries.length}`}
        </button>
      ) : null}
    </section>
  );
}
