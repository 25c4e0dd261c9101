"use client";

// One draft of a monthly paper: its period and sources, its state, the editor of
// what the office writes on it (saved as it is typed), and signing it into the
// company file.

import Link from "next/link";
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { documentFilePath } from "@/documents/document-model";
import { fleetToday } from "@/shell/calendar";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { useDocumentViewer } from "@/shell/document-viewer";
import { CompanySigningButton } from "@/signing/company-signing";
import { documentsOfType, generateHref } from "./company-model";
import { AutoSaver } from "./autosave";
import {
  DRAFT_UNREADABLE,
  NOT_FLUSHED,
  PREPARING,
  REFRESH_LABEL,
  WORK_LIST_PATH,
  currentMonth,
  discardQuestion,
  draftPath,
  generateErrorText,
  generatedFileName,
  isFinalRefusal,
  leaveQuestion,
  lostAndUnreadText,
  lostChangeText,
  periodLine,
  progressLine,
  readFromLine,
  readGeneratedDraft,
  signIntro,
  signedLine,
  type GeneratedDraft,
  type SaveState,
} from "./generate-model";
import { openRowsText, readAnnotations, readReviewReport, reviewProgress, reviewSave, type Annotations, type SavedNote } from "./review-model";
import {
  readPrevious,
  readScorecardForm,
  remainingText,
  scorecardInputs,
  scorecardProblem,
  scorecardProgress,
  type ScorecardForm,
  type ScorecardInputs,
} from "./scorecard-model";
import { ReviewEditor } from "./review-editor";
import { ScorecardEditor } from "./scorecard-editor";
import shared from "./company.module.css";
import styles from "./generate.module.css";

/** What leaving the page would ask now; null when nothing is unsaved. */
export interface LeaveGuard {
  question(): string | null;
}

type Payload = { annotations: Record<string, SavedNote> } | { inputs: ScorecardInputs };
type Busy = "refresh" | "discard" | "read" | "preview" | "paper" | null;

// A keep-alive request carries at most this much.
const KEEPALIVE_BYTES = 60_000;
const SIGN_WAITS = "Signing waits until what you typed is saved.";

export interface DraftViewProps {
  id: string;
  type: string | null;
  onHeading: (heading: string | null) => void;
  onGuard: (guard: LeaveGuard) => void;
}

async function readDraft(id: string): Promise<GeneratedDraft> {
  let answer: unknown;
  try {
    answer = await apiFetch(draftPath(id));
  } catch (error) {
    throw new Error(generateErrorText(error, "open"));
  }
  const draft = readGeneratedDraft(answer);
  if (!draft) throw new Error(DRAFT_UNREADABLE);
  return draft;
}

export function DraftView({ id, type, onHeading, onGuard }: DraftViewProps) {
  const viewer = useDocumentViewer();
  const [draft, setDraft] = useState<GeneratedDraft | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [notes, setNotes] = useState<Annotations>({});
  const [form, setForm] = useState<ScorecardForm>(() => readScorecardForm(null));
  const [saveState, setSaveState] = useState<SaveState>({ kind: "saved" });
  const [problem, setProblem] = useState<string | null>(null);
  const [pageError, setPageError] = useState<string | null>(null);
  const [busy, setBusy] = useState<Busy>(null);
  const [asking, setAsking] = useState(false);
  // The last values the server holds: what an invalid entry falls back to.
  const saved = useRef<{ notes: Annotations; form: ScorecardForm }>({ notes: {}, form: readScorecardForm(null) });
  const edits = useRef(0);
  const gone = useRef(false);
  const latest = useRef({ saveState, problem, busy });
  latest.current = { saveState, problem, busy };

  const take = useCallback((next: GeneratedDraft) => {
    const nextNotes = readAnnotations(next.annotations);
    const nextForm = readScorecardForm(next.inputs);
    saved.current = { notes: nextNotes, form: nextForm };
    setDraft(next);
    setNotes(nextNotes);
    setForm(nextForm);
    setProblem(null);
    setLoadError(null);
  }, []);

  const readAgainRef = useRef<() => Promise<void>>(async () => undefined);

  const saver = useMemo(
    () =>
      new AutoSaver<Payload>({
        send: async (payload, keepalive) => {
          const body = JSON.stringify(payload);
          await apiFetch(draftPath(id), { method: "PATCH", body, keepalive: keepalive && new Blob([body]).size <= KEEPALIVE_BYTES });
          if ("annotations" in payload) saved.current = { ...saved.current, notes: readAnnotations(payload.annotations) };
          else saved.current = { ...saved.current, form: readScorecardForm(payload.inputs) };
        },
        errorText: (error) => generateErrorText(error, "save"),
        isFinal: (error) => error instanceof ApiError && isFinalRefusal(error.status),
        onState: (state) => {
          if (!gone.current) setSaveState(state);
        },
        onFinal: () => void readAgainRef.current(),
      }),
    [id],
  );

  // Reading the draft again holds saving; on success what was waiting is dropped.
  const readAgain = useCallback(async () => {
    const state = saver.state;
    const saveError = state.kind === "failed" ? state.error : null;
    const lost = saver.unsaved;
    saver.hold();
    setBusy("read");
    try {
      const next = await readDraft(id);
      if (gone.current) return;
      saver.reset();
      take(next);
      setPageError(lost && saveError ? lostChangeText(saveError) : null);
    } catch (error) {
      if (gone.current) return;
      saver.release();
      const readError = error instanceof Error ? error.message : DRAFT_UNREADABLE;
      if (saveError) setPageError(lostAndUnreadText(saveError, readError));
      else setPageError(readError);
    } finally {
      if (!gone.current) setBusy(null);
    }
  }, [id, saver, take]);
  readAgainRef.current = readAgain;

  // The first read, and a quiet read again when the page is shown and nothing is unsaved.
  useEffect(() => {
    gone.current = false;
    let serial = 0;
    const load = async (quiet: boolean) => {
      const mine = ++serial;
      const before = edits.current;
      try {
        const next = await readDraft(id);
        if (gone.current || mine !== serial) return;
        if (quiet && (saver.unsaved || edits.current !== before || latest.current.busy)) return;
        take(next);
      } catch (error) {
        if (gone.current || mine !== serial || quiet) return;
        setLoadError(error instanceof Error ? error.message : DRAFT_UNREADABLE);
      }
    };
    void load(false);
    const onVisibility = () => {
      if (document.visibilityState === "hidden") void saver.flush(true);
      else if (!saver.unsaved && !latest.current.busy) void load(true);
    };
    const onHide = () => void saver.flush(true);
    const onUnload = (event: BeforeUnloadEvent) => {
      const question = leaveQuestion(saver.state, latest.current.problem);
      if (!question) return;
      void saver.flush(true);
      event.preventDefault();
      event.returnValue = question;
    };
    document.addEventListener("visibilitychange", onVisibility);
    window.addEventListener("pagehide", onHide);
    window.addEventListener("beforeunload", onUnload);
    return () => {
      gone.current = true;
      serial++;
      document.removeEventListener("visibilitychange", onVisibility);
      window.removeEventListener("pagehide", onHide);
      window.removeEventListener("beforeunload", onUnload);
      // Leaving the page within the program: what waits goes with the keep-alive flag.
      void saver.flush(true).finally(() => saver.dispose());
    };
  }, [id, saver, take]);

  useEffect(() => {
    onGuard({ question: () => leaveQuestion(saver.state, latest.current.problem) });
  }, [onGuard, saver]);

  useEffect(() => {
    onHeading(draft ? `${draft.typeLabel} — ${draft.period.label}` : null);
  }, [draft, onHeading]);

  const today = fleetToday();
  const review = useMemo(() => (draft?.generatorKey === "eld-review" ? readReviewReport(draft.report) : null), [draft]);
  const previous = useMemo(() => (draft?.generatorKey === "csa-scorecard" ? readPrevious(draft.report) : null), [draft]);
  const priorEditable = previous === null;

  if (!draft) {
    if (!loadError) return <p className="muted">Loading…</p>;
    return (
      <div className={styles.editor}>
        <p className={shared.failure}>{loadError}</p>
        <p>
          <Link href={generateHref(type ?? "")}>Choose the month again</Link>
        </p>
      </div>
    );
  }

  const heading = `${draft.typeLabel} — ${draft.period.label}`;
  const inProgress = draft.status === "draft";
  const readOnly = !inProgress || busy === "refresh" || busy === "discard" || busy === "read" || saver.refused;
  const progress = review ? reviewProgress(review, notes) : scorecardProgress(form);
  const unsaved = saver.unsaved || problem !== null;

  const changeNotes = (next: Annotations) => {
    edits.current++;
    setNotes(next);
    const result = reviewSave(review!, next, saved.current.notes, draft.period, today);
    setProblem(result.problem);
    if (result.annotations) saver.change({ annotations: result.annotations });
    else saver.discardPending();
  };
  const changeForm = (next: ScorecardForm) => {
    edits.current++;
    setForm(next);
    setProblem(scorecardProblem(next, priorEditable));
    const inputs = scorecardInputs(next, saved.current.form, priorEditable);
    if (inputs) saver.change({ inputs });
    else saver.discardPending();
  };

  // What is typed goes out first; nothing is opened or read again until it has.
  const flushed = async (what: Busy) => {
    setBusy(what);
    setPageError(null);
    const ok = await saver.flush();
    if (!ok) {
      setBusy(null);
      setPageError(NOT_FLUSHED);
    }
    return ok;
  };

  const openPdf = async (kind: "preview" | "paper") => {
    if (!(await flushed(kind))) return;
    setBusy(null);
    viewer.openPdf({
      apiPath: `${draftPath(draft.id)}/${kind === "preview" ? "preview.pdf" : "paper.pdf"}`,
      title: `${heading} ${kind === "preview" ? "(draft)" : "(to complete by hand)"}`,
      fileName: generatedFileName(draft.typeCode, draft.month, kind),
    });
  };

  const refresh = async () => {
    if (!(await flushed("refresh"))) return;
    try {
      const next = readGeneratedDraft(await apiFetch(`${draftPath(draft.id)}/refresh`, { method: "POST" }));
      if (!next) throw new Error(DRAFT_UNREADABLE);
      if (!gone.current) take(next);
    } catch (error) {
      if (!gone.current) setPageError(generateErrorText(error, "refresh"));
    } finally {
      if (!gone.current) setBusy(null);
    }
  };

  const discard = async () => {
    saver.hold();
    setBusy("discard");
    try {
      const answer = await apiFetch(draftPath(draft.id), { method: "DELETE" });
      saver.reset();
      const next = readGeneratedDraft(answer) ?? (await readDraft(draft.id));
      if (!gone.current) take(next);
    } catch (error) {
      saver.release();
      throw new Error(generateErrorText(error, "discard"));
    } finally {
      if (!gone.current) setBusy(null);
    }
  };

  const soFar = () =>
    viewer.openPdf({ apiPath: WORK_LIST_PATH, title: "HOS review — this month so far", fileName: generatedFileName(draft.typeCode, currentMonth(Date.now()), "so-far") });

  const saveFailed = saveState.kind === "failed" ? saveState : null;
  const open = progress.total - progress.done;
  const notice = review ? openRowsText(open) : remainingText(progress);

  return (
    <div className={styles.editor}>
      <div>
        <p>{periodLine(draft)}</p>
        <p className="hint">{readFromLine(draft)}</p>
      </div>

      {draft.status === "signed" ? (
        <section className={`card ${styles.signed}`} aria-label="Signed and filed">
          <p className={shared.sectionTitle}>Signed and filed.</p>
          <p>{signedLine(draft)}</p>
          <div className={styles.actions}>
            {draft.documentId ? (
              <button
                type="button"
                className="button"
                onClick={() => viewer.openPdf({ apiPath: documentFilePath(draft.documentId!), title: heading, fileName: generatedFileName(draft.typeCode, draft.month, "signed") })}
              >
                Open the signed copy
              </button>
            ) : null}
            <Link href={documentsOfType(draft.typeCode)} className="button">
              See it in Documents
            </Link>
          </div>
        </section>
      ) : null}

      {draft.status === "discarded" ? (
        <section className="card">
          <p>This draft was put aside. Nothing was filed from it.</p>
          <p>
            <Link href={generateHref(draft.typeCode)}>Prepare a month</Link>
          </p>
        </section>
      ) : null}

      {inProgress ? (
        <div className={`card ${styles.bar}`}>
          <div className={styles.barLine}>
            <strong>{progressLine(draft.period.label, progress, draft.generatorKey)}</strong>
            <SaveMark state={saveState} problem={problem} />
          </div>
          {saveFailed ? (
            <div className={styles.barLine}>
              <p className={shared.failure}>{saveFailed.error}</p>
              {!saveFailed.final ? (
                <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void saver.flush()}>
                  Try again
                </button>
              ) : null}
              <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void readAgain()}>
                {busy === "read" ? "Reading the draft…" : "Read the draft again"}
              </button>
            </div>
          ) : null}
          {problem ? <p className={shared.failure}>Not saved until this is put right: {problem}</p> : null}
          <div className={styles.actions}>
            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void refresh()}>
              {busy === "refresh" ? PREPARING[draft.generatorKey] : REFRESH_LABEL[draft.generatorKey]}
            </button>
            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void openPdf("preview")}>
              {busy === "preview" ? "Saving…" : "Preview"}
            </button>
            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => void openPdf("paper")}>
              {busy === "paper" ? "Saving…" : "Print to complete by hand"}
            </button>
            {review ? (
              <button type="button" className="button button-small" onClick={soFar}>
                This month so far
              </button>
            ) : null}
            <button type="button" className="button button-small" disabled={busy !== null} onClick={() => setAsking(true)}>
              {busy === "discard" ? "Putting it aside…" : "Discard this draft"}
            </button>
          </div>
        </div>
      ) : null}

      {pageError ? <p className={shared.failure}>{pageError}</p> : null}

      {review ? (
        <ReviewEditor report={review} period={draft.period} notes={notes} onChange={changeNotes} readOnly={readOnly} />
      ) : (
        <ScorecardEditor report={draft.report} previous={previous} form={form} onChange={changeForm} readOnly={readOnly} />
      )}

      {inProgress ? (
        <section className={`card ${styles.signSection}`} aria-labelledby="sign-and-file">
          <h2 id="sign-and-file" className={shared.sectionTitle}>
            Sign and file
          </h2>
          <p>{signIntro(draft)}</p>
          {notice ? <p className="hint">{notice}</p> : null}
          {unsaved ? <p className="hint">{SIGN_WAITS}</p> : null}
          <CompanySigningButton
            subject={{ kind: "generated", generationId: draft.id }}
            label="Sign and file"
            formTitle={heading}
            fileName={generatedFileName(draft.typeCode, draft.month, "paper")}
            disabled={unsaved || busy !== null || saver.refused}
            onDone={(outcome) => {
              if (outcome !== "closed") void readAgain();
            }}
          />
        </section>
      ) : null}

      {asking ? (
        <ConfirmDialog
          title="Discard this draft"
          text={discardQuestion(draft)}
          confirmLabel="Discard this draft"
          busyLabel="Putting it aside…"
          danger
          onConfirm={discard}
          onClose={() => setAsking(false)}
        />
      ) : null}
    </div>
  );
}

function SaveMark({ state, problem }: { state: SaveState; problem: string | null }) {
  if (problem || state.kind === "failed") return <span className={styles.notSaved}>Not saved</span>;
  if (state.kind === "saved") return <span className={styles.saved}>Saved</span>;
  return <span className="muted">Saving…</span>;
}
