"use client";

// The AI drafting dialog: the user says what the paper must say (and may attach an
// example), the server drafts it, and the user reads and corrects every line, ticks
// that they did, and saves it as the company's paper or its next version.

import { useEffect, useId, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { nextVersion, paperErrorText, NO_DRAFT_ID, type CompanyPaper } from "./company-model";
import {
  checkText,
  citationText,
  gapAt,
  gapsOf,
  instructionCounter,
  pollDelay,
  readDraftRun,
  readSavedPaper,
  RUN_UNREADABLE,
  SAVED_UNREADABLE,
  saveBody,
  saveProblem,
  SLOW_NOTE_MS,
  sourceLine,
  startBody,
  startedMs,
  startProblem,
  type DraftRun,
  type SavedPaper,
  type Whose,
} from "./drafting-model";
import { idSegment } from "./request-errors";
import { ChangeList, DialogHead, ExampleField, PaperFields, SavedActions, SavedPhase } from "./paper-editor";
import { RequestDialog } from "./request-dialog";
import styles from "./company.module.css";

type Phase = "asking" | "sending" | "resuming" | "drafting" | "failed" | "ready" | "saved";

export interface AiDraftDialogProps {
  typeCode: string;
  typeLabel: string;
  /** The version revised; none for a new paper. */
  revising: CompanyPaper | null;
  /** A draft already started ("Review it"). */
  runId: string | null;
  onClose: (changed: boolean) => void;
}

const runPath = (id: string) => `/documents/company-drafts/${idSegment(id, NO_DRAFT_ID)}`;

async function readRun(id: string): Promise<DraftRun> {
  const run = readDraftRun(await apiFetch(runPath(id)));
  if (!run) throw new Error(RUN_UNREADABLE);
  return run;
}

const isGone = (error: unknown) => error instanceof ApiError && error.status === 404;

export function AiDraftDialog({ typeCode, typeLabel, revising, runId, onClose }: AiDraftDialogProps) {
  const titleId = useId();
  const [phase, setPhase] = useState<Phase>(runId ? "resuming" : "asking");
  const [instructions, setInstructions] = useState("");
  const [example, setExample] = useState<File | null>(null);
  const [whose, setWhose] = useState<Whose | null>(null);
  const [exampleWanted, setExampleWanted] = useState(false);
  const [run, setRun] = useState<DraftRun | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const [readFailed, setReadFailed] = useState<"failed" | "gone" | null>(null);
  const [pollingEnded, setPollingEnded] = useState(false);
  const [now, setNow] = useState(() => Date.now());
  const [label, setLabel] = useState("");
  const [body, setBody] = useState("");
  const [attested, setAttested] = useState(false);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState<SavedPaper | null>(null);
  const [asking, setAsking] = useState<"close" | "again" | null>(null);
  const [changed, setChanged] = useState(false);
  const [stopping, setStopping] = useState(false);
  const [requesting, setRequesting] = useState(false);
  const textRef = useRef<HTMLTextAreaElement>(null);
  const gone = useRef(false);
  useEffect(
    () => () => {
      gone.current = true;
    },
    [],
  );

  const revisingVersion = revising?.current.version ?? run?.revising?.version ?? null;
  const revisingLabel = revising?.current.label ?? run?.revising?.label ?? null;
  const revisingBody = revising?.current.body ?? run?.baseBody ?? null;
  const next = nextVersion(revisingVersion);

  /** Shows a run as its status says. */
  const show = (shown: DraftRun) => {
    setRun(shown);
    setChanged(true);
    if (shown.status === "drafting") setPhase("drafting");
    else if (shown.status === "ready") {
      setLabel(shown.label);
      setBody(shown.body);
      setAttested(false);
      setPhase("ready");
    } else setPhase("failed");
  };

  // Reopening a draft.
  useEffect(() => {
    if (!runId) return;
    void (async () => {
      try {
        const shown = await readRun(runId);
        if (gone.current) return;
        setInstructions(shown.instructions ?? "");
        if (shown.example) {
          setExampleWanted(true);
          setWhose(shown.example.whose);
        }
        show(shown);
      } catch (error) {
        if (gone.current) return;
        setReadFailed(isGone(error) ? "gone" : "failed");
        setProblem(paperErrorText(error, "read"));
        setPhase("failed");
      }
    })();
  }, [runId]);

  // Polling a run while it drafts.
  useEffect(() => {
    if (phase !== "drafting" || !run) return;
    const started = startedMs(run, Date.now());
    const delay = pollDelay(started, Date.now());
    if (delay === null) {
      setPollingEnded(true);
      return;
    }
    const timer = window.setTimeout(async () => {
      setNow(Date.now());
      try {
        const shown = await readRun(run.id);
        if (gone.current) return;
        setProblem(null);
        if (shown.status !== "drafting") show(shown);
        else setRun({ ...shown });
      } catch (error) {
        if (gone.current) return;
        setProblem(paperErrorText(error, "read"));
        if (isGone(error)) setPollingEnded(true);
        else setRun({ ...run });
      }
    }, delay);
    return () => window.clearTimeout(timer);
  }, [phase, run]);

  const start = async () => {
    const refusal = startProblem({ instructions, revisingVersion, example, whose });
    if (refusal) return setProblem(refusal);
    setPhase("sending");
    setProblem(null);
    setReadFailed(null);
    setPollingEnded(false);
    try {
      const answer = await apiFetch("/documents/company-drafts", {
        method: "POST",
        body: startBody({ typeCode, instructions, revises: revising?.current.templateCode ?? run?.revising?.templateCode ?? null, example, whose }),
      });
      if (gone.current) return;
      const shown = readDraftRun(answer);
      if (!shown) {
        setProblem(RUN_UNREADABLE);
        setPhase("asking");
        return;
      }
      setExampleWanted(false);
      show(shown);
    } catch (error) {
      if (gone.current) return;
      setProblem(paperErrorText(error, "draft"));
      setPhase("asking");
    }
  };

  const stop = async () => {
    if (!run) return;
    setStopping(true);
    try {
      const shown = readDraftRun(await apiFetch(`${runPath(run.id)}/cancel`, { method: "POST" }));
      if (shown && !gone.current) show(shown);
    } catch (error) {
      if (gone.current) return;
      setProblem(paperErrorText(error, "stop"));
      try {
        const shown = await readRun(run.id);
        if (!gone.current && shown.status !== "drafting") show(shown);
      } catch {
        // The stop's own failure is what is shown.
      }
    } finally {
      if (!gone.current) setStopping(false);
    }
  };

  const tryAgain = () => {
    if (readFailed === "failed" && run === null && runId) {
      setPhase("resuming");
      setReadFailed(null);
      setProblem(null);
      void readRun(runId).then(
        (shown) => !gone.current && show(shown),
        (error: unknown) => {
          if (gone.current) return;
          setReadFailed(isGone(error) ? "gone" : "failed");
          setProblem(paperErrorText(error, "read"));
          setPhase("failed");
        },
      );
      return;
    }
    if (readFailed === "gone" || (exampleWanted && !example)) {
      setProblem(null);
      setReadFailed(null);
      setPhase("asking");
      return;
    }
    void start();
  };

  const edited = run !== null && (label !== run.label || body !== run.body);
  const saveRefusal = saveProblem({ label, body, attested });

  const save = async () => {
    if (!run || saveRefusal || saving) return;
    setSaving(true);
    setProblem(null);
    try {
      const read = readSavedPaper(await apiFetch("/documents/company-papers", { method: "POST", body: JSON.stringify(saveBody({ typeCode, label, body, runId: run.id })) }));
      if (gone.current) return;
      if (!read) setProblem(SAVED_UNREADABLE);
      else {
        setSaved(read);
        setPhase("saved");
      }
    } catch (error) {
      if (!gone.current) setProblem(paperErrorText(error, "save"));
    } finally {
      if (!gone.current) setSaving(false);
    }
  };

  const close = () => {
    if (phase === "sending" || saving) return;
    if (phase === "ready" && edited && asking === null) return setAsking("close");
    onClose(changed);
  };
  const draftAgain = () => {
    if (edited && asking === null) return setAsking("again");
    setAsking(null);
    setRun(null);
    setProblem(null);
    setPhase("asking");
  };

  const selectGap = (gap: string) => {
    const at = gapAt(body, gap);
    const box = textRef.current;
    if (!at || !box) return;
    box.focus();
    box.setSelectionRange(at.start, at.end);
  };

  const heading = revisingVersion ? "Draft a new version with AI" : "Draft a paper with AI";
  const under = revisingLabel && revisingVersion ? `${revisingLabel}, version ${revisingVersion}` : typeLabel;
  const slow = run !== null && (pollingEnded || now - startedMs(run, now) >= SLOW_NOTE_MS);
  const gaps = gapsOf(body);

  let content;
  let actions;
  switch (phase) {
    case "asking":
      content = (
        <>
          <p>
            {revisingVersion
              ? `The AI starts from version ${revisingVersion} as it reads now and changes only what you say. Anything it needs that you did not say, it leaves as a gap in [[double brackets]].`
              : "The AI writes only what you tell it here and what your example shows. Anything it is not told, it leaves as a gap in [[double brackets]] for you to fill in."}
          </p>
          {problem ? <p className={styles.failure}>{problem}</p> : null}
          {exampleWanted && !example ? <p className={styles.warning}>Attach the example again: it is not kept.</p> : null}
          <label className="field">
            <span className="field-label">{revisingVersion ? "What should change?" : "What must the paper say?"}</span>
            <textarea
              className={`input ${styles.instructions}`}
              value={instructions}
              placeholder={
                revisingVersion
                  ? "What to add, take out or change. Everything else stays as it is."
                  : "Who it applies to, the rules your company follows, the steps, who to call, how long records are kept, and anything it must not say."
              }
              onChange={(event) => setInstructions(event.target.value)}
            />
            <span className="hint">{instructionCounter(instructions)}</span>
          </label>
          <ExampleField
            example={example}
            onChange={setExample}
            hint="A photo or a PDF of the paper as you have it today: up to 10 MB and 10 pages. It is sent to the AI to read and is not kept."
          />
          {example ? (
            <fieldset className={styles.group}>
              <legend className="field-label">Whose paper is the example?</legend>
              <label className={styles.row}>
                <input type="radio" name="whose" checked={whose === "ours"} onChange={() => setWhose("ours")} />
                <span>
                  Ours — the paper we use today <span className="hint">The AI keeps its rules and puts your company&apos;s name in.</span>
                </span>
              </label>
              <label className={styles.row}>
                <input type="radio" name="whose" checked={whose === "sample"} onChange={() => setWhose("sample")} />
                <span>
                  A sample from somewhere else <span className="hint">The AI uses only its layout and topics, writes its own words, and leaves your rules as gaps.</span>
                </span>
              </label>
            </fieldset>
          ) : null}
          <div className={styles.group}>
            <p>An agreement the other side signs too, a blank form to fill in by hand, and the drug and alcohol policy are not drafted here.</p>
            <div className={styles.row}>
              <button type="button" className="button button-small" onClick={() => setRequesting(true)}>
                Ask us to prepare it instead
              </button>
            </div>
          </div>
          <p className="hint">Each draft is billed to the AI account in Settings → AI.</p>
        </>
      );
      {
        const refusal = startProblem({ instructions, revisingVersion, example, whose });
        actions = (
          <>
            {refusal ? <p className={styles.problem}>{refusal}</p> : null}
            <button type="button" className="button" onClick={close}>
              Cancel
            </button>
            <button type="button" className="button button-primary" disabled={refusal !== null} onClick={() => void start()}>
              Draft it
            </button>
          </>
        );
      }
      break;
    case "sending":
      content = <p>Sending… Keep this window open until the draft has started.</p>;
      actions = (
        <button type="button" className="button" disabled>
          Close
        </button>
      );
      break;
    case "resuming":
      content = <p>Opening the draft…</p>;
      actions = (
        <button type="button" className="button" onClick={close}>
          Close
        </button>
      );
      break;
    case "drafting":
      content = (
        <>
          <p>
            {slow
              ? "The draft is taking longer than it should. Close this window and look for it on the Company page."
              : "Drafting… This can take a few minutes. You can close this window: the draft waits for you on the Company page for a day."}
          </p>
          {problem ? <p className={styles.failure}>{problem}</p> : null}
        </>
      );
      actions = (
        <>
          <button type="button" className="button" disabled={stopping} onClick={() => void stop()}>
            Stop
          </button>
          <button type="button" className="button button-primary" onClick={close}>
            Close
          </button>
        </>
      );
      break;
    case "failed":
      content = <p className={styles.failure}>{problem ?? run?.problem ?? "The draft did not finish. Nothing was saved — draft it again."}</p>;
      actions = (
        <>
          <button type="button" className="button" onClick={close}>
            Close
          </button>
          {readFailed === null ? (
            <button type="button" className="button" onClick={() => setRequesting(true)}>
              Ask us to prepare it instead
            </button>
          ) : null}
          <button type="button" className="button button-primary" onClick={tryAgain}>
            Try again
          </button>
        </>
      );
      break;
    case "ready":
      content = run ? (
        <>
          <p>
            Drafted with AI. Read every line and correct it before anyone signs it — once saved it becomes your company&apos;s paper, kept under {run.typeLabel || typeLabel}.
          </p>
          {run.problems.length ? <ListBox title="Before it can be saved" items={run.problems} /> : null}
          {gaps.length ? (
            <div className={styles.group}>
              <p className={styles.blockTitle}>Still to fill in ({gaps.length})</p>
              <p className="hint">Write each of these in, or take its sentence out. The paper cannot be saved while any is left.</p>
              <div className={styles.gaps}>
                {gaps.map((gap) => (
                  <button key={gap} type="button" className="button button-small" onClick={() => selectGap(gap)}>
                    {gap}
                  </button>
                ))}
              </div>
            </div>
          ) : null}
          {run.questions.length ? <ListBox title="Your instructions left these open" items={run.questions} /> : null}
          {run.checks.length ? <ListBox title="Read these twice" items={run.checks.map(checkText)} /> : null}
          {run.citations.length ? (
            <ListBox title="Regulations it names" items={run.citations.map(citationText)} note="A regulation named on a signed paper is a claim your company makes. Check that each one applies." />
          ) : null}
          {revisingVersion && revisingBody !== null ? <ChangeList version={revisingVersion} before={revisingBody} after={body} /> : null}
          <PaperFields label={label} body={body} onLabel={setLabel} onBody={setBody} textRef={textRef} />
          <label className={styles.row}>
            <input type="checkbox" checked={attested} onChange={(event) => setAttested(event.target.checked)} />
            <span>I have read every line, and this paper says only what our company actually does.</span>
          </label>
          {problem ? <p className={styles.failure}>{problem}</p> : null}
          <p className="hint">{sourceLine(run)}</p>
        </>
      ) : null;
      actions = asking ? (
        <>
          <p className={styles.ask}>Discard what you changed? The draft stays on the Company page for a day.</p>
          <button type="button" className="button" onClick={() => setAsking(null)}>
            Keep editing
          </button>
          <button type="button" className="button button-danger" onClick={() => (asking === "close" ? onClose(changed) : draftAgain())}>
            Discard
          </button>
        </>
      ) : (
        <>
          {saveRefusal ? <p className={styles.problem}>{saveRefusal}</p> : null}
          <button type="button" className="button" onClick={close} disabled={saving}>
            Cancel
          </button>
          <button type="button" className="button" onClick={draftAgain} disabled={saving}>
            Draft again
          </button>
          <button type="button" className="button button-primary" disabled={saving || saveRefusal !== null} onClick={() => void save()}>
            {saving ? "Saving…" : next !== null ? `Save as version ${next}` : "Save as our paper"}
          </button>
        </>
      );
      break;
    case "saved":
      content = saved ? <SavedPhase saved={saved} revisedVersion={revisingVersion} /> : null;
      actions = saved ? <SavedActions saved={saved} typeCode={typeCode} onSigned={() => setChanged(true)} onDone={() => onClose(true)} /> : null;
      break;
  }

  return (
    <>
      <Dialog labelledBy={titleId} onClose={close} busy={phase === "sending" || saving} lockScroll className={`dialog ${styles.paperDialog}`}>
        <DialogHead id={titleId} title={heading} under={under} closing={phase === "sending" || saving} onClose={close} />
        <div className={styles.dialogBody}>{content}</div>
        <div className="dialog-actions">{actions}</div>
      </Dialog>
      {requesting ? (
        <RequestDialog
          typeCode={typeCode}
          typeLabel={typeLabel}
          message={instructions}
          example={example}
          onClose={(sent) => {
            setRequesting(false);
            if (sent) setChanged(true);
          }}
        />
      ) : null}
    </>
  );
}

function ListBox({ title, items, note }: { title: string; items: readonly string[]; note?: string }) {
  return (
    <div className={styles.group}>
      <p className={styles.blockTitle}>{title}</p>
      {note ? <p className="hint">{note}</p> : null}
      <ul>
        {items.map((item) => (
          <li key={item}>{item}</li>
        ))}
      </ul>
    </div>
  );
}
