"use client";

// "Upload a statement": a file is read by the service into a preview, and only
// what the user confirms is added. An upload cut off by the network is looked
// up by its client key before the user is told it failed, so that a file the
// service did read is not read twice.

import { useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { apiErrorText } from "@/shell/error-text";
import { FileDrop } from "@/shell/file-drop";
import { PageNotice } from "@/shell/page-notice";
import {
  addedText,
  categoryLabel,
  chosenCategory,
  commitBody,
  filedByAi,
  historyText,
  lineMark,
  linesText,
  linesToAdd,
  newClientKey,
  nothingNewText,
  previewSummary,
  problemLine,
  problemsHeading,
  readCommit,
  readImportPreview,
  readWaiting,
  shortText,
  sourceSummary,
  tooLargeText,
  toLookAt,
  uncategorisedText,
  waitingText,
  type ImportPreview,
  type PreviewLine,
} from "./bank-model";
import { BankLineHead } from "./bank-line-head";
import { CategorySelect } from "./category-select";
import styles from "./financials.module.css";

export const NOT_FROM_DEVICE =
  "This file could not be read from your device. Save it to your Downloads folder and choose it from there, or upload it from a computer.";
export const CONNECTION_DROPPED = "The connection dropped while this file was being read. Checking whether it arrived…";
export const DID_NOT_ARRIVE = "The file did not reach the server. Check the connection and choose it again.";
export const PREVIEW_UNREADABLE = "The file was sent, but what was read could not be shown. Please try again.";
export const NOT_ADDED = "The lines were not added. Check the connection and try again.";
const UPLOAD_FAILED = "The file could not be sent. Check the connection and try again.";

const ACCEPT = ".csv,.xlsx,text/csv";
export const CHECK_EVERY_MS = 3000;
export const CHECK_FOR_MS = 75_000;
const PAGE_OF_LINES = 100;

const IMPORTS = "/financials/bank/imports";

type Stage =
  | { kind: "choosing"; error: string | null }
  | { kind: "reading"; fileName: string | null }
  | { kind: "checking" }
  | { kind: "preview"; preview: ImportPreview }
  | { kind: "added"; text: string };

/** Whether a failed upload may still have reached the service: no answer at all, or a gateway's. */
function mayHaveArrived(error: unknown): boolean {
  return !(error instanceof ApiError) || error.status === 502 || error.status === 504;
}

async function sameFile(file: File): Promise<File> {
  const bytes = await file.arrayBuffer();
  return new File([bytes], file.name, { type: file.type, lastModified: file.lastModified });
}

export interface BankUploadProps {
  onClose: () => void;
  /** An upload was added: the record and every view are read again. */
  onAdded: () => void;
}

export function BankUpload({ onClose, onAdded }: BankUploadProps) {
  const [stage, setStage] = useState<Stage>({ kind: "choosing", error: null });
  const run = useRef(0);
  const abort = useRef<AbortController | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(
    () => () => {
      run.current++;
      abort.current?.abort();
      clearTimeout(timer.current);
    },
    [],
  );

  const stop = () => {
    run.current++;
    abort.current?.abort();
    clearTimeout(timer.current);
    setStage({ kind: "choosing", error: null });
  };

  const check = (mine: number, key: string, since: number) => {
    const again = () => {
      if (mine !== run.current) return;
      if (Date.now() - since >= CHECK_FOR_MS) setStage({ kind: "choosing", error: DID_NOT_ARRIVE });
      else timer.current = setTimeout(() => check(mine, key, since), CHECK_EVERY_MS);
    };
    apiFetch(`${IMPORTS}/waiting?key=${encodeURIComponent(key)}`).then(
      (answer) => {
        if (mine !== run.current) return;
        const preview = readWaiting(answer);
        if (preview) setStage({ kind: "preview", preview });
        else again();
      },
      // Errors in between are ignored: the next look may find it.
      () => again(),
    );
  };

  const upload = async (files: File[]) => {
    const chosen = files[0];
    if (!chosen) return;
    const mine = ++run.current;
    const tooLarge = tooLargeText(chosen.size);
    if (tooLarge) {
      setStage({ kind: "choosing", error: tooLarge });
      return;
    }
    let file: File;
    try {
      file = await sameFile(chosen);
    } catch {
      if (mine === run.current) setStage({ kind: "choosing", error: NOT_FROM_DEVICE });
      return;
    }
    if (mine !== run.current) return;
    const key = newClientKey();
    const body = new FormData();
    body.append("clientKey", key);
    body.append("file", file, file.name);
    const controller = new AbortController();
    abort.current = controller;
    setStage({ kind: "reading", fileName: file.name || null });
    try {
      const answer = await apiFetch(IMPORTS, { method: "POST", body, signal: controller.signal });
      if (mine !== run.current) return;
      const preview = readImportPreview(answer);
      setStage(preview ? { kind: "preview", preview } : { kind: "choosing", error: PREVIEW_UNREADABLE });
    } catch (error) {
      if (mine !== run.current) return;
      if (!mayHaveArrived(error)) {
        setStage({ kind: "choosing", error: apiErrorText(error, UPLOAD_FAILED) });
        return;
      }
      setStage({ kind: "checking" });
      check(mine, key, Date.now());
    }
  };

  return (
    <section className={`card ${styles.uploadPanel}`} aria-labelledby="bank-upload-title">
      <div className={styles.sectionHead}>
        <h2 id="bank-upload-title" className={styles.sectionTitle}>
          Upload a statement
        </h2>
        <button type="button" className="button button-small" onClick={onClose}>
          Close
        </button>
      </div>
      <p>
        Your Google Sheet’s Bank Statement Log, downloaded as CSV or .xlsx, or the CSV Wells Fargo downloads. You see what was read before anything is added.
      </p>
      <p className="muted">
        The first time, upload the Google Sheet log first: it brings the history and teaches the categories. At Wells Fargo, choose CSV in Download account activity —
        not Quicken or QuickBooks.
      </p>
      {stage.kind === "choosing" ? (
        <Choosing error={stage.error} onFiles={(files) => void upload(files)} onReview={(preview) => setStage({ kind: "preview", preview })} />
      ) : null}
      {stage.kind === "reading" || stage.kind === "checking" ? (
        <div className={styles.uploadState} role="status">
          {stage.kind === "reading" ? (
            <>
              <p>Reading {stage.fileName ?? "the file"}…</p>
              <p className="muted">Lines your history cannot file may be asked of the AI, which can take up to a minute.</p>
            </>
          ) : (
            <p>{CONNECTION_DROPPED}</p>
          )}
          <div>
            <button type="button" className="button" onClick={stop}>
              Stop
            </button>
          </div>
        </div>
      ) : null}
      {stage.kind === "preview" ? (
        <Preview
          preview={stage.preview}
          onFiles={(files) => void upload(files)}
          onCancel={() => setStage({ kind: "choosing", error: null })}
          onClose={onClose}
          onAdded={(text) => {
            setStage({ kind: "added", text });
            onAdded();
          }}
        />
      ) : null}
      {stage.kind === "added" ? (
        <div className={styles.uploadState}>
          <p className="notice notice-success" role="status">
            {stage.text}
          </p>
          <div className="form-actions">
            <button type="button" className="button button-primary" onClick={onClose}>
              Done
            </button>
            <button type="button" className="button" onClick={() => setStage({ kind: "choosing", error: null })}>
              Upload another file
            </button>
          </div>
        </div>
      ) : null}
    </section>
  );
}

function Choosing({ error, onFiles, onReview }: { error: string | null; onFiles: (files: File[]) => void; onReview: (preview: ImportPreview) => void }) {
  const [waiting, setWaiting] = useState<ImportPreview | null>(null);
  useEffect(() => {
    let live = true;
    let ticket = 0;
    const ask = () => {
      const mine = ++ticket;
      apiFetch(`${IMPORTS}/waiting`).then(
        (answer) => {
          if (live && mine === ticket) setWaiting(readWaiting(answer));
        },
        () => {},
      );
    };
    ask();
    const onShown = () => {
      if (document.visibilityState === "visible") ask();
    };
    document.addEventListener("visibilitychange", onShown);
    return () => {
      live = false;
      document.removeEventListener("visibilitychange", onShown);
    };
  }, []);
  return (
    <div className={styles.uploadState}>
      {waiting ? (
        <div className="notice">
          <p>{waitingText(waiting)}</p>
          <div>
            <button type="button" className="button button-small" onClick={() => onReview(waiting)}>
              Review and add
            </button>
          </div>
        </div>
      ) : null}
      <FileDrop onFiles={onFiles} accept={ACCEPT}>
        <p className="muted">CSV or .xlsx, up to 5 MB.</p>
      </FileDrop>
      <PageNotice notice={error ? { text: error, tone: "error" } : null} />
    </div>
  );
}

interface PreviewProps {
  preview: ImportPreview;
  onFiles: (files: File[]) => void;
  onCancel: () => void;
  onClose: () => void;
  onAdded: (text: string) => void;
}

function Preview({ preview, onFiles, onCancel, onClose, onAdded }: PreviewProps) {
  const [choices, setChoices] = useState<ReadonlyMap<string, string | null>>(new Map());
  const [ticked, setTicked] = useState<ReadonlySet<string>>(new Set());
  const [showFiled, setShowFiled] = useState(false);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const lookAt = preview.lines.filter(toLookAt);
  const filed = preview.lines.filter((line) => !toLookAt(line));
  const adding = linesToAdd(preview.lines, ticked);
  const uncategorised = adding.filter((line) => chosenCategory(line, choices) === null).length;
  const summary = sourceSummary(preview.lines);

  const choose = (key: string, category: string | null) => setChoices((held) => new Map(held).set(key, category));
  const tick = (key: string, on: boolean) =>
    setTicked((held) => {
      const next = new Set(held);
      if (on) next.add(key);
      else next.delete(key);
      return next;
    });

  const commit = async () => {
    if (busy || adding.length === 0) return;
    setBusy(true);
    setFailure(null);
    try {
      const answer = await apiFetch(`${IMPORTS}/${encodeURIComponent(preview.id)}/commit`, {
        method: "POST",
        body: JSON.stringify(commitBody(preview.lines, choices, ticked)),
      });
      const { added, skipped } = readCommit(answer);
      onAdded(addedText(preview.fileName, added, preview.alreadyIn + skipped));
    } catch (error) {
      setFailure(apiErrorText(error, NOT_ADDED));
      setBusy(false);
    }
  };

  const figures: [string, number][] = [
    ["New", preview.newLines],
    ["Already in", preview.alreadyIn],
    ["Maybe in", preview.maybeIn],
    ["Need a category", preview.needCategory],
  ];

  return (
    <div className={styles.preview}>
      <div className={styles.sectionHead}>
        <div>
          <h3 className="card-title">{preview.fileName ?? "The file"}</h3>
          <p className="muted">{previewSummary(preview)}</p>
        </div>
        <FileDrop onFiles={onFiles} accept={ACCEPT} chooseLabel="Choose another file" />
      </div>
      <dl className={styles.previewFigures}>
        {figures.map(([label, value]) => (
          <div key={label}>
            <dt>{label}</dt>
            <dd>{value.toLocaleString("en-US")}</dd>
          </div>
        ))}
      </dl>
      {preview.problems.length > 0 ? (
        <div className="notice notice-warning">
          <p>{problemsHeading(preview.problems.length)}</p>
          <ul>
            {preview.problems.map((problem, index) => (
              <li key={index}>{problemLine(problem)}</li>
            ))}
          </ul>
        </div>
      ) : null}
      {preview.lines.length === 0 ? (
        <div className={styles.uploadState}>
          <p>{nothingNewText(preview)}</p>
          <div>
            <button type="button" className="button" onClick={onClose}>
              Close
            </button>
          </div>
        </div>
      ) : (
        <>
          {summary ? <p>{summary}</p> : null}
          {preview.aiNote ? <p className="muted">{preview.aiNote}</p> : null}
          {lookAt.length > 0 ? (
            <section className={styles.section} aria-label="Lines to look at">
              <h4 className={styles.subTitle}>{linesText(lookAt.length)} to look at</h4>
              <p className="muted">
                {lookAt.some(filedByAi) ? "Filed by the AI, read with no category, or maybe in already." : "Read with no category, or maybe in already."}
              </p>
              <PreviewLines lines={lookAt} choices={choices} ticked={ticked} onChoose={choose} onTick={tick} />
            </section>
          ) : null}
          {filed.length > 0 ? (
            <section className={styles.section} aria-label="Lines with a category">
              <div>
                <button type="button" className="button button-quiet" aria-expanded={showFiled} onClick={() => setShowFiled((shown) => !shown)}>
                  {linesText(filed.length)} with a category: {showFiled ? "hide" : "show"}
                </button>
              </div>
              {showFiled ? <PreviewLines lines={filed} choices={choices} ticked={ticked} onChoose={choose} onTick={tick} /> : null}
            </section>
          ) : null}
          {adding.length === 0 ? <p className="muted">Nothing here is new. Check “Add anyway” on a line to add it.</p> : null}
          {uncategorised > 0 ? <p className="muted">{uncategorisedText(uncategorised)}</p> : null}
          <PageNotice notice={failure ? { text: failure, tone: "error" } : null} />
          <div className="form-actions">
            <button type="button" className="button button-primary" disabled={busy || adding.length === 0} onClick={() => void commit()}>
              {busy ? "Adding…" : adding.length === 0 ? "Nothing to add" : `Add ${linesText(adding.length)}`}
            </button>
            <button type="button" className="button" disabled={busy} onClick={onCancel}>
              Cancel
            </button>
          </div>
          <p className="muted">Cancel adds nothing; what was read is forgotten within a day.</p>
        </>
      )}
    </div>
  );
}

interface PreviewLinesProps {
  lines: readonly PreviewLine[];
  choices: ReadonlyMap<string, string | null>;
  ticked: ReadonlySet<string>;
  onChoose: (key: string, category: string | null) => void;
  onTick: (key: string, on: boolean) => void;
}

function PreviewLines({ lines, choices, ticked, onChoose, onTick }: PreviewLinesProps) {
  const [shown, setShown] = useState(PAGE_OF_LINES);
  const left = lines.length - shown;
  return (
    <>
      <ul className={styles.recordList}>
        {lines.slice(0, shown).map((line) => (
          <PreviewLineRow key={line.key} line={line} chosen={chosenCategory(line, choices)} ticked={ticked.has(line.key)} onChoose={onChoose} onTick={onTick} />
        ))}
      </ul>
      {left > 0 ? (
        <div>
          <button type="button" className="button" onClick={() => setShown((count) => count + PAGE_OF_LINES)}>
            Show {Math.min(PAGE_OF_LINES, left)} more ({left.toLocaleString("en-US")} left)
          </button>
        </div>
      ) : null}
    </>
  );
}

function PreviewLineRow({
  line,
  chosen,
  ticked,
  onChoose,
  onTick,
}: {
  line: PreviewLine;
  chosen: string | null;
  ticked: boolean;
  onChoose: (key: string, category: string | null) => void;
  onTick: (key: string, on: boolean) => void;
}) {
  const short = shortText(line);
  const mark = lineMark(line, chosen);
  return (
    <li className={styles.bankLine}>
      <BankLineHead {...line} />
      <div className={styles.bankLineControls}>
        <div className={`field ${styles.inlineField}`}>
          <label htmlFor={`preview-category-${line.key}`}>Category</label>
          <CategorySelect
            id={`preview-category-${line.key}`}
            aria-label={`Category for ${short}`}
            className={chosen === null ? styles.needsCategory : undefined}
            value={chosen ?? ""}
            onChange={(event) => onChoose(line.key, event.target.value || null)}
          />
        </div>
        <Mark mark={mark} short={short} onUse={(category) => onChoose(line.key, category)} />
      </div>
      {line.maybeIn ? (
        <label className={styles.check}>
          <input type="checkbox" checked={ticked} onChange={(event) => onTick(line.key, event.target.checked)} />
          <span>Add anyway</span>
          <span className="muted">A line on the same day for the same amount is already in, with a different description.</span>
        </label>
      ) : null}
    </li>
  );
}

function Mark({ mark, short, onUse }: { mark: ReturnType<typeof lineMark>; short: string; onUse: (category: string) => void }) {
  if (!mark) return null;
  const reason = (text: string) => (text ? `: ${text}` : "");
  switch (mark.kind) {
    case "file":
      return <span className="muted">from your sheet</span>;
    case "history":
      return <span className="muted">{historyText(mark.basis)}</span>;
    case "ai":
      return (
        <span className="muted">
          <span className="chip tone-blue" title="Suggested by the AI" aria-label="Suggested by the AI">
            AI
          </span>
          {reason(mark.reason)}
        </span>
      );
    case "guess": {
      const label = categoryLabel(mark.category);
      return (
        <span className={styles.aiGuess}>
          <span>
            AI thinks: {label}?{reason(mark.reason)}
          </span>
          <button type="button" className="button button-small" aria-label={`Use it: ${label} for ${short}`} onClick={() => onUse(mark.category)}>
            Use it
          </button>
        </span>
      );
    }
    case "unsure":
      return <span className="muted">AI couldn’t tell{reason(mark.reason)}</span>;
  }
}
