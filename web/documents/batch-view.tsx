"use client";

// One upload batch: its rows, what each would be filed as, and the actions
// that rename, discard, validate, cut, join, correct and file them. Every
// action answers with the whole batch, which replaces the one shown.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { CONFIRM_FAILED, ConfirmDialog, PageNotice, ProgressBar, StatusChip, errorText, formatFleetDateTime } from "@/shell/kit";
import { announceBatchesChanged } from "./batch-model";
import {
  BATCHES_ROUTE,
  UPLOAD_ROUTE,
  batchPath,
  batchProgress,
  batchStateBadge,
  mayDiscard,
  readBatch,
  readRoster,
  uploaderName,
  validatePlan,
  validateResult,
  type Batch,
  type Roster,
  type ValidateResult,
} from "./batch-record";
import { BatchRowCard, TrailList, type RowActions } from "./batch-row";
import { readCatalogue, type CatalogueEntry } from "./document-model";
import styles from "./batches.module.css";

export const VIEW_HINT = "Nothing here is in anybody’s file until you file it.";
export const VIEW_DETAILS =
  "Every page was read on its own; what the machine made of it is shown beside what it would be filed as, and either can be changed. A file that turned out to hold several documents is a row for each of them, saying which pages it is — open it to cut it somewhere else or join the pieces back together. Pressing Validate files each row into its own place, holding only its own pages, marked as reviewed by you, with a line in its trail naming this batch and the sheets it came from. File this one does the same for a single row and leaves the rest here. A row nothing says the type or the owner of is kept here until somebody says.";
export const DISCARD_TEXT =
  "Throw this stack away? Nothing in it has been filed, so nothing leaves any driver’s or truck’s file — the pages themselves are deleted.";
export const STILL_READING =
  "Still reading. Validate opens when every page has been through. Rows already read can be filed one at a time.";
export const DISCARDED_TEXT = "This stack was discarded. Its pages were deleted; nothing was ever filed.";
export const ACTION_FAILED = CONFIRM_FAILED;
export const NAME_LIMIT = 120;
/** How often a batch that is being read is fetched again. */
export const POLL_MS = 2000;

async function listOrNothing<T>(path: string, read: (answer: unknown) => T[]): Promise<T[]> {
  try {
    return read(await apiFetch(path));
  } catch {
    return [];
  }
}

function useBatch(id: string) {
  const [batch, setBatch] = useState<Batch | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);
  const gone = useRef(false);
  const held = useRef<Batch | null>(null);
  held.current = batch;

  useEffect(() => {
    gone.current = false;
    return () => {
      gone.current = true;
    };
  }, []);

  /** Fetches the batch; a poll's failure is ignored, a reload's is said. */
  const load = useCallback(
    async (poll = false) => {
      const mine = ++ticket.current;
      try {
        const answer = readBatch(await apiFetch(batchPath(id)));
        if (gone.current || mine !== ticket.current) return;
        if (answer) setBatch(answer);
        else if (!poll && !held.current) setLoadError(ACTION_FAILED);
      } catch (failure) {
        if (gone.current || mine !== ticket.current || poll) return;
        if (held.current) setError(errorText(failure, ACTION_FAILED));
        else setLoadError(errorText(failure, ACTION_FAILED));
      }
    },
    [id],
  );

  /** An answer of an action: it replaces the batch, and reads still out are dropped. */
  const take = useCallback(
    (answer: unknown): Batch | null => {
      ticket.current++;
      const read = readBatch(answer);
      if (read) setBatch(read);
      else void load();
      announceBatchesChanged();
      return read;
    },
    [load],
  );

  return { batch, loadError, error, setError, load, take, gone };
}

export function BatchView({ id }: { id: string }) {
  const router = useRouter();
  const { batch, loadError, error, setError, load, take, gone } = useBatch(id);
  const [catalogue, setCatalogue] = useState<CatalogueEntry[]>([]);
  const [roster, setRoster] = useState<Roster>([]);
  const [running, setRunning] = useState<string | null>(null);
  const [result, setResult] = useState<ValidateResult | null>(null);
  const [renaming, setRenaming] = useState(false);
  const [name, setName] = useState("");
  const [discarding, setDiscarding] = useState(false);

  useEffect(() => {
    void load();
    void listOrNothing("/documents/types", readCatalogue).then((types) => !gone.current && setCatalogue(types));
    void listOrNothing("/users?limit=100", readRoster).then((users) => !gone.current && setRoster(users));
    const onVisible = () => {
      if (document.visibilityState === "visible") void load();
    };
    document.addEventListener("visibilitychange", onVisible);
    return () => document.removeEventListener("visibilitychange", onVisible);
  }, [load, gone]);

  const reading = batch?.state === "reading";
  useEffect(() => {
    if (!reading) return;
    const timer = setInterval(() => void load(true), POLL_MS);
    return () => clearInterval(timer);
  }, [reading, load]);

  /** Runs one action at a time; resolves with the batch it answered, or null when it failed. */
  const act = useCallback(
    async (key: string, request: () => Promise<unknown>): Promise<Batch | null> => {
      if (running) return null;
      setRunning(key);
      setError(null);
      try {
        const answer = await request();
        return gone.current ? null : take(answer);
      } catch (failure) {
        if (!gone.current) setError(errorText(failure, ACTION_FAILED));
        return null;
      } finally {
        if (!gone.current) setRunning(null);
      }
    },
    [running, take, setError, gone],
  );

  if (!batch) {
    return (
      <div className="page">
        <Link href={BATCHES_ROUTE} className="back-link">
          ← Upload batches
        </Link>
        {loadError ? (
          <PageNotice notice={{ text: loadError, tone: "error" }} />
        ) : (
          <p className="muted" role="status">
            Loading…
          </p>
        )}
      </div>
    );
  }

  const path = batchPath(batch.id);
  const progress = batchProgress(batch.counts);
  const plan = validatePlan(batch, running === "validate");
  const discarded = batch.state === "discarded";

  const rename = async () => {
    const done = await act("rename", () => apiFetch(path, { method: "PATCH", body: JSON.stringify({ name: name.trim() }) }));
    if (done) setRenaming(false);
  };
  const validate = async () => {
    const answer = await act("validate", () => apiFetch(`${path}/validate`, { method: "POST" }));
    if (answer) setResult(validateResult(answer));
  };
  const rowActions: RowActions = {
    running,
    act,
    filedAlone: (answer, leftText) => {
      if (answer.filed !== null && answer.filed > 0) setResult(null);
      if (leftText) setError(leftText);
    },
  };

  return (
    <div className="page">
      <header className="page-header">
        <Link href={BATCHES_ROUTE} className="back-link">
          ← Upload batches
        </Link>
        {renaming ? (
          <form
            className={styles.rename}
            onSubmit={(event) => {
              event.preventDefault();
              void rename();
            }}
          >
            <input
              className={styles.renameBox}
              aria-label="Name of the batch"
              value={name}
              maxLength={NAME_LIMIT}
              onChange={(event) => setName(event.target.value)}
              autoFocus
            />
            <button type="submit" className="button button-primary button-small" disabled={running !== null || name.trim() === ""}>
              {running === "rename" ? "Saving…" : "Save"}
            </button>
            <button type="button" className="button button-small" disabled={running === "rename"} onClick={() => setRenaming(false)}>
              Cancel
            </button>
          </form>
        ) : (
          <div className={styles.nameRow}>
            <h1 className="page-title">{batch.name ?? "—"}</h1>
            {!discarded ? (
              <button
                type="button"
                className="button button-quiet button-small"
                onClick={() => {
                  setName(batch.name ?? "");
                  setRenaming(true);
                }}
              >
                Rename
              </button>
            ) : null}
            <StatusChip status={batchStateBadge(batch.state)} />
          </div>
        )}
        <p className="page-subline">
          {uploaderName(batch)} · {formatFleetDateTime(batch.createdAt)} · {progress.line}
        </p>
        <ExpandableHint short={VIEW_HINT} details={VIEW_DETAILS} />
      </header>

      {reading ? <ProgressBar label="Pages read" percent={progress.percent} /> : null}

      <PageNotice notice={error ? { text: error, tone: "error" } : null} />
      {result ? (
        <div className="notice notice-success" role="status">
          <p>{result.text}</p>
          {result.left.length > 0 ? (
            <ul className={styles.leftList}>
              {result.left.map((line, at) => (
                <li key={at}>{line}</li>
              ))}
            </ul>
          ) : null}
        </div>
      ) : null}

      {batch.files.length > 0 ? (
        <ol className={styles.rows}>
          {batch.files.map((row) => (
            <BatchRowCard key={row.id} batch={batch} row={row} roster={roster} catalogue={catalogue} actions={rowActions} />
          ))}
        </ol>
      ) : null}

      {discarded ? (
        <div className={styles.discarded}>
          <p>{DISCARDED_TEXT}</p>
          <button type="button" className="button button-primary" onClick={() => router.push(UPLOAD_ROUTE)}>
            Upload another stack
          </button>
        </div>
      ) : (
        <div className={styles.actionBar}>
          <div className={styles.actionButtons}>
            <button type="button" className="button button-primary" disabled={!plan.enabled || running !== null} onClick={() => void validate()}>
              {running === "validate" ? "Filing…" : plan.label}
            </button>
            {mayDiscard(batch) ? (
              <button type="button" className="button button-danger" disabled={running !== null} onClick={() => setDiscarding(true)}>
                Discard the batch
              </button>
            ) : null}
            <Link href={UPLOAD_ROUTE} className="button">
              Upload another stack
            </Link>
          </div>
          {plan.warning ? <p className={styles.warn}>{plan.warning}</p> : null}
          {reading ? <p className="muted">{STILL_READING}</p> : null}
        </div>
      )}

      <TrailList title="What happened to this batch" entries={batch.audit} />

      {discarding ? (
        <ConfirmDialog
          title="Discard the batch"
          text={DISCARD_TEXT}
          confirmLabel="Discard the batch"
          busyLabel="Discarding…"
          danger
          failureText={ACTION_FAILED}
          onConfirm={async () => take(await apiFetch(path, { method: "DELETE" }))}
          onClose={() => setDiscarding(false)}
        />
      ) : null}
    </div>
  );
}
