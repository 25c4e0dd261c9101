"use client";

// Papers added on the company page as they are: the form that files them, and the
// cards of what is on the list.

import { useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { openApiFileInTab } from "@/shell/api-file";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { sizeText } from "@/shell/document-viewer-item";
import { apiErrorText } from "@/shell/error-text";
import type { PageRead } from "@/shell/page-read";
import {
  addBody,
  addedLine,
  addRefusal,
  addRequests,
  filedText,
  isImage,
  namesPlaceholder,
  readAddResult,
  sendingLabel,
  takenOffText,
  type AddedPaper,
} from "./company-model";
import styles from "./company.module.css";

export interface Say {
  error: (text: string) => void;
  done: (text: string) => void;
}

const filePath = (id: string) => `/company-documents/${encodeURIComponent(id)}/file`;

export function AddPaperForm({ say, onFiled }: { say: Say; onFiled: () => void }) {
  const [files, setFiles] = useState<File[]>([]);
  const [name, setName] = useState("");
  const [note, setNote] = useState("");
  const [busy, setBusy] = useState<string | null>(null);
  const input = useRef<HTMLInputElement>(null);
  const single = files.length === 1;

  const choose = (chosen: FileList | null) => {
    const list = chosen ? [...chosen] : [];
    setFiles(list);
    setName(list.length === 1 ? list[0].name.replace(/\.[^.]+$/, "") : "");
  };

  const clear = () => {
    setFiles([]);
    setName("");
    setNote("");
    if (input.current) input.current.value = "";
  };

  const file = async () => {
    const refusal = addRefusal(files);
    if (refusal) return say.error(refusal);
    const requests = addRequests(files);
    let filed = 0;
    const failures: string[] = [];
    try {
      for (const [index, group] of requests.entries()) {
        setBusy(requests.length > 1 ? sendingLabel(index + 1, requests.length) : "Filing…");
        const result = readAddResult(await apiFetch("/company-documents", { method: "POST", body: addBody(group, name, note, single) }));
        filed += result.filed;
        failures.push(...result.failures);
      }
      clear();
      if (failures.length) say.error(failures.join(" "));
      else say.done(filedText(filed));
    } catch (error) {
      say.error(apiErrorText(error, "Could not file it"));
    } finally {
      setBusy(null);
      onFiled();
    }
  };

  return (
    <section className={`card ${styles.section}`} aria-labelledby="company-add">
      <h2 id="company-add" className={styles.sectionTitle}>
        Add a document
      </h2>
      <div className={styles.row}>
        <button type="button" className="button" onClick={() => input.current?.click()} disabled={busy !== null}>
          Choose files
        </button>
        <input ref={input} type="file" multiple accept="image/*,application/pdf" hidden onChange={(event) => choose(event.target.files)} aria-label="Choose files" />
      </div>
      {files.length > 0 ? (
        <>
          <label className="field">
            <span className="field-label">Name</span>
            <input
              className="input"
              value={single ? name : ""}
              disabled={!single}
              placeholder={single ? undefined : namesPlaceholder(files.length)}
              onChange={(event) => setName(event.target.value)}
            />
            {single ? null : <span className="hint">{namesPlaceholder(files.length)}</span>}
          </label>
          <label className="field">
            <span className="field-label">Note</span>
            <input className="input" value={note} placeholder="Anything worth saying about it" onChange={(event) => setNote(event.target.value)} />
          </label>
          <p className="muted">{files.map((one) => `${one.name} (${sizeText(one.size)})`).join(", ")}</p>
          <div className={styles.row}>
            <button type="button" className="button button-primary" disabled={busy !== null} onClick={() => void file()}>
              {busy ?? "File it"}
            </button>
          </div>
        </>
      ) : null}
    </section>
  );
}

export function AddedPapers({ read, say }: { read: PageRead<AddedPaper[]>; say: Say }) {
  const papers = read.data;
  if (papers === null) return read.error ? null : <p className="muted">Loading…</p>;
  if (papers.length === 0) {
    return (
      <p className="muted">
        Nothing filed yet. The operating authority, the insurance certificate and the incorporation documents are the ones most often asked for.
      </p>
    );
  }
  return (
    <ul className={styles.grid}>
      {papers.map((paper) => (
        <AddedCard key={paper.id} paper={paper} say={say} onChanged={() => void read.reload()} />
      ))}
    </ul>
  );
}

function AddedCard({ paper, say, onChanged }: { paper: AddedPaper; say: Say; onChanged: () => void }) {
  const [title, setTitle] = useState(paper.title);
  const [note, setNote] = useState(paper.note);
  const [removing, setRemoving] = useState(false);
  const open = () => void openApiFileInTab(filePath(paper.id), paper.title || "document").catch((error: unknown) => say.error(apiErrorText(error, "Could not open this.")));

  const save = async (change: { title: string } | { note: string }) => {
    try {
      await apiFetch(`/company-documents/${encodeURIComponent(paper.id)}`, { method: "PATCH", body: JSON.stringify(change) });
      onChanged();
    } catch (error) {
      say.error(apiErrorText(error, "Could not save"));
    }
  };

  const remove = async () => {
    setRemoving(true);
    try {
      await apiFetch(`/company-documents/${encodeURIComponent(paper.id)}`, { method: "DELETE" });
      say.done(takenOffText(paper.title));
      onChanged();
    } catch (error) {
      say.error(apiErrorText(error, "Could not remove it"));
    } finally {
      setRemoving(false);
    }
  };

  return (
    <li className={`card ${styles.addedCard}`}>
      {isImage(paper) ? (
        <ApiThumbnail path={filePath(paper.id)} caption={paper.title} onOpen={open} className={styles.preview} />
      ) : (
        <button type="button" className={styles.preview} onClick={open} title={paper.title}>
          <span className={styles.previewTitle}>{paper.title || "—"}</span>
        </button>
      )}
      <input
        className="input"
        aria-label="Title"
        value={title}
        onChange={(event) => setTitle(event.target.value)}
        onBlur={() => {
          if (title.trim() !== "" && title.trim() !== paper.title) void save({ title: title.trim() });
          else setTitle(paper.title);
        }}
      />
      <input
        className="input"
        aria-label="Note"
        placeholder="Note"
        value={note}
        onChange={(event) => setNote(event.target.value)}
        onBlur={() => note !== paper.note && void save({ note })}
      />
      <p className="hint">{addedLine(paper) || "—"}</p>
      <div className={styles.row}>
        <button type="button" className="button button-small button-quiet" disabled={removing} onClick={() => void remove()}>
          Remove
        </button>
      </div>
    </li>
  );
}
