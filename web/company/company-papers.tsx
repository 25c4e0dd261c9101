"use client";

// "Your company's own papers": the drafts waiting, and one block per document type
// the company writes itself, with each paper's versions, signatures and actions.

import { useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { useDocumentViewer } from "@/shell/document-viewer";
import { documentFilePath } from "@/documents/document-model";
import { ExpandableHint } from "@/shell/expandable-hint";
import { CompanySigningButton } from "@/signing/company-signing";
import type { PageRead } from "@/shell/page-read";
import {
  agoText,
  draftingLine,
  NO_DRAFT_ID,
  NO_PAPER_ID,
  nextVersion,
  paperActions,
  paperErrorText,
  paperFileName,
  paperHeading,
  paperPdfPath,
  retiredLine,
  retiredTypeWarning,
  retireQuestion,
  savedLine,
  signingLine,
  typeBlocks,
  type CatalogueEntry,
  type CompanyPaper,
  type CompanyPapers,
  type TypeBlock,
} from "./company-model";
import { runPaperName, type DraftRun } from "./drafting-model";
import { idSegment } from "./request-errors";
import { AiDraftDialog } from "./ai-draft-dialog";
import { WriteDialog } from "./write-dialog";
import styles from "./company.module.css";

export interface PapersAndDrafts {
  papers: CompanyPapers;
  drafts: DraftRun[];
}

/** A dialog the section has open; the page reads nothing in the background while one is. */
export type OpenDialog =
  | { kind: "write"; typeCode: string; typeLabel: string; paper: CompanyPaper | null }
  | { kind: "ai"; typeCode: string; typeLabel: string; revising: CompanyPaper | null; runId: string | null }
  | { kind: "retire"; paper: CompanyPaper };

export interface CompanyPapersProps {
  read: PageRead<PapersAndDrafts>;
  catalogue: readonly CatalogueEntry[] | null;
  catalogueProblem: string | null;
  dialog: OpenDialog | null;
  onDialog: (dialog: OpenDialog | null) => void;
  onChanged: () => void;
}

export function CompanyPapersSection({ read, catalogue, catalogueProblem, dialog, onDialog, onChanged }: CompanyPapersProps) {
  const value = read.data;
  const closeDialog = (changed: boolean) => {
    onDialog(null);
    if (changed) onChanged();
  };
  return (
    <section id="company-papers" className={styles.section} aria-labelledby="company-papers-title">
      <h2 id="company-papers-title" className={styles.sectionTitle}>
        Your company&apos;s own papers
      </h2>
      <ExpandableHint
        short="Policies and procedures your company writes and signs itself."
        details="A paper drafted with AI is saved only after someone here has read every line. Each version is signed for the company with your own password, and the signed copy is filed below under the company, dated the day you sign it. A new version keeps the earlier ones and every copy signed of them. Drivers do not sign these papers here: a policy your drivers must acknowledge is added in Hiring settings."
      />
      {value === null ? (
        read.error ? (
          <div className={styles.row}>
            <p className={styles.failure}>Your company&apos;s papers could not be read just now.</p>
            <button type="button" className="button button-small" onClick={() => void read.reload()}>
              Try again
            </button>
          </div>
        ) : (
          <p className="muted">Loading…</p>
        )
      ) : (
        <>
          {value.drafts.length > 0 ? <DraftsWaiting drafts={value.drafts} papers={value.papers.papers} onDialog={onDialog} onChanged={onChanged} /> : null}
          {catalogueProblem ? <p className={styles.failure}>{catalogueProblem}</p> : null}
          <TypeBlocks blocks={typeBlocks(catalogue ?? [], value.papers.papers)} carrierName={value.papers.carrierName} onDialog={onDialog} onChanged={onChanged} />
        </>
      )}
      {dialog?.kind === "write" ? <WriteDialog typeCode={dialog.typeCode} typeLabel={dialog.typeLabel} paper={dialog.paper} onClose={closeDialog} /> : null}
      {dialog?.kind === "ai" ? (
        <AiDraftDialog typeCode={dialog.typeCode} typeLabel={dialog.typeLabel} revising={dialog.revising} runId={dialog.runId} onClose={closeDialog} />
      ) : null}
      {dialog?.kind === "retire" ? <RetireDialog paper={dialog.paper} onClose={closeDialog} /> : null}
    </section>
  );
}

function DraftsWaiting({ drafts, papers, onDialog, onChanged }: { drafts: DraftRun[]; papers: readonly CompanyPaper[]; onDialog: (dialog: OpenDialog) => void; onChanged: () => void }) {
  const [now, setNow] = useState(() => Date.now());
  const [stopping, setStopping] = useState<string | null>(null);
  const [failures, setFailures] = useState<Record<string, string>>({});
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), 30_000);
    return () => window.clearInterval(timer);
  }, []);

  const stop = async (run: DraftRun) => {
    setStopping(run.id);
    setFailures(({ [run.id]: _gone, ...rest }) => rest);
    try {
      await apiFetch(`/documents/company-drafts/${idSegment(run.id, NO_DRAFT_ID)}/cancel`, { method: "POST" });
      onChanged();
    } catch (error) {
      setFailures((was) => ({ ...was, [run.id]: paperErrorText(error, "stop") }));
    } finally {
      setStopping(null);
    }
  };

  const nextOf = (run: DraftRun) => {
    const revised = run.revising?.series ? papers.find((paper) => paper.series === run.revising?.series) : null;
    return nextVersion(run.revising?.version ?? revised?.current.version ?? null);
  };

  return (
    <div className={styles.block}>
      <h3 className={styles.blockTitle}>Drafts waiting for you</h3>
      <ul className={styles.lines}>
        {drafts.map((run) => (
          <li key={run.id}>
            <div className={styles.row}>
              <span>
                {runPaperName(run, nextOf(run))} — {run.status === "drafting" ? "drafting…" : `ready to review, drafted ${agoText(run.finishedAt ?? run.startedAt, now)}`}
              </span>
              {run.status === "drafting" ? (
                <button type="button" className="button button-small" disabled={stopping === run.id} onClick={() => void stop(run)}>
                  Stop drafting
                </button>
              ) : (
                <button type="button" className="button button-small button-primary" onClick={() => onDialog({ kind: "ai", typeCode: run.typeCode, typeLabel: run.typeLabel, revising: null, runId: run.id })}>
                  Review it
                </button>
              )}
            </div>
            {failures[run.id] ? <p className={styles.failure}>{failures[run.id]}</p> : null}
          </li>
        ))}
      </ul>
    </div>
  );
}

function TypeBlocks({ blocks, carrierName, onDialog, onChanged }: { blocks: TypeBlock[]; carrierName: string | null; onDialog: (dialog: OpenDialog) => void; onChanged: () => void }) {
  if (blocks.length === 0) {
    return <p className="muted">No document type kept under the company is one your company writes itself. Settings → Document types says how each one is made.</p>;
  }
  return (
    <div className={styles.blocks}>
      {blocks.map((block) => (
        <Block key={block.key} block={block} carrierName={carrierName} onDialog={onDialog} onChanged={onChanged} />
      ))}
    </div>
  );
}

function Block({ block, carrierName, onDialog, onChanged }: { block: TypeBlock; carrierName: string | null; onDialog: (dialog: OpenDialog) => void; onChanged: () => void }) {
  const [retiredShown, setRetiredShown] = useState(false);
  return (
    <div className={`card ${styles.block}`}>
      <h3 className={styles.blockTitle}>{block.label}</h3>
      {block.active.length === 0 ? <p className="muted">No paper yet.</p> : null}
      <ul className={styles.papers}>
        {block.active.map((paper) => (
          <PaperRow key={paper.series} paper={paper} entry={block.entry} carrierName={carrierName} onDialog={onDialog} onChanged={onChanged} />
        ))}
      </ul>
      {block.retired.length > 0 ? (
        <>
          <button type="button" className="button button-small button-quiet" aria-expanded={retiredShown} onClick={() => setRetiredShown(!retiredShown)}>
            {retiredShown ? "Hide retired papers" : `Show retired papers (${block.retired.length})`}
          </button>
          {retiredShown ? (
            <ul className={styles.papers}>
              {block.retired.map((paper) => (
                <RetiredRow key={paper.series} paper={paper} onChanged={onChanged} />
              ))}
            </ul>
          ) : null}
        </>
      ) : null}
      {block.writable ? (
        <div className={styles.row}>
          <button type="button" className="button button-small" onClick={() => onDialog({ kind: "ai", typeCode: block.typeCode, typeLabel: block.label, revising: null, runId: null })}>
            Draft a paper with AI
          </button>
          <button type="button" className="button button-small" onClick={() => onDialog({ kind: "write", typeCode: block.typeCode, typeLabel: block.label, paper: null })}>
            Write it yourself
          </button>
        </div>
      ) : null}
    </div>
  );
}

function PaperRow({ paper, entry, carrierName, onDialog, onChanged }: { paper: CompanyPaper; entry: CatalogueEntry | null; carrierName: string | null; onDialog: (dialog: OpenDialog) => void; onChanged: () => void }) {
  const viewer = useDocumentViewer();
  const actions = paperActions(paper, entry);
  const heading = paperHeading(paper);
  const fileName = paperFileName({ typeCode: paper.typeCode, label: paper.current.label, version: paper.current.version });
  const signedVersion = paper.lastSigned?.version ?? paper.current.version;
  return (
    <li className={styles.paper}>
      <p className={styles.paperHeading}>{heading}</p>
      <p className="hint">{savedLine(paper)}</p>
      <p>{signingLine(paper)}</p>
      <p className="hint">{draftingLine(paper.current)}</p>
      {paper.typeActive ? null : <p className={styles.warning}>{retiredTypeWarning(paper.typeLabel)}</p>}
      <div className={styles.row}>
        <button type="button" className="button button-small" onClick={() => viewer.openPdf({ apiPath: paperPdfPath(paper.current.templateCode), title: heading, fileName })}>
          View / Print
        </button>
        {actions.sign ? (
          <CompanySigningButton
            subject={{ kind: "company-paper", templateCode: paper.current.templateCode }}
            label={actions.signLabel}
            formTitle={`${heading}${carrierName ? ` · ${carrierName}` : ""}`}
            fileName={fileName}
            className="button button-primary button-small"
            onDone={(outcome) => outcome !== "closed" && onChanged()}
          />
        ) : null}
        {actions.signedCopy ? (
          <button
            type="button"
            className="button button-small"
            onClick={() =>
              viewer.openPdf({
                apiPath: documentFilePath(actions.signedCopy!),
                title: `${paper.current.label} — version ${signedVersion}`,
                fileName: paperFileName({ typeCode: paper.typeCode, label: paper.current.label, version: signedVersion }, true),
              })
            }
          >
            Open the signed copy
          </button>
        ) : null}
        {actions.edit ? (
          <button type="button" className="button button-small" onClick={() => onDialog({ kind: "write", typeCode: paper.typeCode, typeLabel: paper.typeLabel, paper })}>
            Edit
          </button>
        ) : null}
        {actions.edit ? (
          <button type="button" className="button button-small" onClick={() => onDialog({ kind: "ai", typeCode: paper.typeCode, typeLabel: paper.typeLabel, revising: paper, runId: null })}>
            Draft a new version with AI
          </button>
        ) : null}
        <button type="button" className="button button-small button-quiet" onClick={() => onDialog({ kind: "retire", paper })}>
          Retire
        </button>
      </div>
    </li>
  );
}

async function retireOrRestore(paper: CompanyPaper, retire: boolean) {
  const action = retire ? "retire" : "restore";
  try {
    await apiFetch(`/documents/company-papers/${idSegment(paper.series, NO_PAPER_ID)}/${action}`, { method: "POST" });
  } catch (error) {
    throw new Error(paperErrorText(error, action));
  }
}

function RetireDialog({ paper, onClose }: { paper: CompanyPaper; onClose: (changed: boolean) => void }) {
  return (
    <ConfirmDialog
      title={retireQuestion(paper.current.label)}
      confirmLabel="Retire it"
      busyLabel="Retiring…"
      cancelLabel="Keep it"
      danger
      onConfirm={async () => {
        await retireOrRestore(paper, true);
        onClose(true);
      }}
      onClose={() => onClose(false)}
    />
  );
}

function RetiredRow({ paper, onChanged }: { paper: CompanyPaper; onChanged: () => void }) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const restore = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await retireOrRestore(paper, false);
      onChanged();
    } catch (error) {
      setFailure(error instanceof Error ? error.message : null);
    } finally {
      setBusy(false);
    }
  };
  return (
    <li className={styles.paper}>
      <p className={styles.paperHeading}>{paperHeading(paper)}</p>
      <p className="hint">{retiredLine(paper)}</p>
      <div className={styles.row}>
        <button type="button" className="button button-small" disabled={busy} onClick={() => void restore()}>
          {busy ? "Restoring…" : "Restore"}
        </button>
      </div>
      {failure ? <p className={styles.failure}>{failure}</p> : null}
    </li>
  );
}
