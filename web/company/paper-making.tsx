"use client";

// How one document type's paper is made here: the verdict's badge, its action, and the
// box "How this paper is made here" with the dialogs it opens. Only managers and
// administrators are offered the dialogs; after one closes having started, saved, signed
// or sent something, the opener reads the catalogue again.

import Link from "next/link";
import { useState, type ReactNode } from "react";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { FormDraftDialog } from "@/signing/form-draft";
import { DRAFT_WITH_AI } from "@/signing/form-draft-model";
import { AiDraftDialog } from "./ai-draft-dialog";
import type { CatalogueEntry } from "./company-model";
import { openRequestLine } from "./drafting-model";
import { NO_HOW, boxActions, printedPapers, verdictAction, verdictBadge, type MakingAction } from "./paper-making-model";
import { RequestDialog } from "./request-dialog";
import { WriteDialog } from "./write-dialog";
import styles from "./company.module.css";

type OpenDialog = "draft" | "form-draft" | "write" | "request" | null;

/** The action's control, and the dialog it opened. */
function useMakingActions(entry: CatalogueEntry, onChanged: () => void, { quiet = false } = {}): { control: (action: MakingAction) => ReactNode; dialog: ReactNode } {
  const { role } = useShell();
  const [open, setOpen] = useState<OpenDialog>(null);
  const close = (changed: boolean) => {
    setOpen(null);
    if (changed) onChanged();
  };
  const manager = isManager(role);
  const button = (label: string, which: OpenDialog, primary = false) =>
    manager ? (
      <button key={label} type="button" className={`button button-small${primary && !quiet ? " button-primary" : ""}`} onClick={() => setOpen(which)}>
        {label}
      </button>
    ) : null;

  const control = (action: MakingAction): ReactNode => {
    switch (action.kind) {
      case "link":
        return (
          <Link key={action.label} href={action.href} className="button button-small">
            {action.label}
          </Link>
        );
      case "draft":
        return button(action.label, "draft", true);
      case "form-draft":
        return button(DRAFT_WITH_AI, "form-draft", true);
      case "write":
        return button("Write it yourself", "write");
      case "request":
        return button(action.label, "request");
      case "requested":
        return entry.openRequest ? (
          <span key="requested" className="hint">
            {openRequestLine(entry.openRequest, Date.now())}
          </span>
        ) : null;
    }
  };

  const dialog =
    open === "draft" ? (
      <AiDraftDialog typeCode={entry.typeCode} typeLabel={entry.typeLabel} revising={null} runId={null} onClose={close} />
    ) : open === "write" ? (
      <WriteDialog typeCode={entry.typeCode} typeLabel={entry.typeLabel} paper={null} onClose={close} />
    ) : open === "request" ? (
      <RequestDialog typeCode={entry.typeCode} typeLabel={entry.typeLabel} onClose={close} />
    ) : open === "form-draft" ? (
      <FormDraftDialog typeCode={entry.typeCode} typeLabel={entry.typeLabel} onClose={() => setOpen(null)} onSaved={() => close(true)} />
    ) : null;
  return { control, dialog };
}

/** The compact badge that names how the paper is made, its `how` as the tooltip. */
export function PaperBadge({ entry }: { entry: CatalogueEntry }) {
  const badge = verdictBadge(entry);
  if (!badge) return null;
  return (
    <span className="chip tone-blue" title={badge.tooltip}>
      {badge.label}
    </span>
  );
}

/** The verdict's own action, where it has one; drawn quietly, as one action of a row among others. */
export function PaperAction({ entry, onChanged }: { entry: CatalogueEntry; onChanged: () => void }) {
  const { control, dialog } = useMakingActions(entry, onChanged, { quiet: true });
  const action = verdictAction(entry);
  if (!action) return null;
  return (
    <>
      {control(action)}
      {dialog}
    </>
  );
}

export interface PaperMakingProps {
  /** Null while the catalogue is read, when it could not be, or when it lists no such type. */
  entry: CatalogueEntry | null;
  loading: boolean;
  problem: string | null;
  onRetry: () => void;
  onChanged: () => void;
}

/** The box "How this paper is made here" for one document type. */
export function PaperMaking({ entry, loading, problem, onRetry, onChanged }: PaperMakingProps) {
  return (
    <div className={styles.making}>
      <p className={styles.makingLabel}>How this paper is made here</p>
      {entry ? (
        <MakingBody entry={entry} onChanged={onChanged} />
      ) : problem ? (
        <div className={styles.row}>
          <p className={styles.failure}>{problem}</p>
          <button type="button" className="button button-small" disabled={loading} onClick={onRetry}>
            Try again
          </button>
        </div>
      ) : loading ? (
        <p className="muted">Reading how this paper is made…</p>
      ) : (
        <p>{NO_HOW}</p>
      )}
    </div>
  );
}

function MakingBody({ entry, onChanged }: { entry: CatalogueEntry; onChanged: () => void }) {
  const { control, dialog } = useMakingActions(entry, onChanged);
  const papers = printedPapers(entry);
  const actions = boxActions(entry).map(control).filter(Boolean);
  return (
    <>
      <p>{entry.how ?? NO_HOW}</p>
      {entry.verdict === "data" && entry.source ? <p className="hint">Read from: {entry.source}.</p> : null}
      {papers.length > 0 ? (
        <ul className={styles.lines}>
          {papers.map((paper) => (
            <li key={paper}>{paper}</li>
          ))}
        </ul>
      ) : null}
      {entry.openRequest ? <p className="hint">{openRequestLine(entry.openRequest, Date.now())}</p> : null}
      {actions.length > 0 ? <div className={styles.row}>{actions}</div> : null}
      {dialog}
    </>
  );
}
