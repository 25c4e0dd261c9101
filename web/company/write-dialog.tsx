"use client";

// "Write it yourself" and "Edit": a paper written, pasted or edited by hand, saved as
// a new paper of its type or as the next version of the one edited.

import { useId, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { Dialog } from "@/shell/dialog";
import { nextVersion, paperErrorText, type CompanyPaper } from "./company-model";
import { readSavedPaper, SAVED_UNREADABLE, saveBody, saveProblem, type SavedPaper } from "./drafting-model";
import { ChangeList, DialogHead, PaperFields, SavedActions, SavedPhase } from "./paper-editor";
import styles from "./company.module.css";

export interface WriteDialogProps {
  typeCode: string;
  typeLabel: string;
  /** The version edited; none for a new paper. */
  paper: CompanyPaper | null;
  /** `changed`: something was saved or signed, so the opener reads its papers again. */
  onClose: (changed: boolean) => void;
}

export function WriteDialog({ typeCode, typeLabel, paper, onClose }: WriteDialogProps) {
  const titleId = useId();
  const startLabel = paper?.current.label ?? "";
  const startBody = paper?.current.body ?? "";
  const [label, setLabel] = useState(startLabel);
  const [body, setBody] = useState(startBody);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [saved, setSaved] = useState<SavedPaper | null>(null);
  const [signed, setSigned] = useState(false);
  const [asking, setAsking] = useState(false);
  const next = paper ? nextVersion(paper.current.version) : null;
  const problem = saveProblem({ label, body });
  const changed = label !== startLabel || body !== startBody;

  const close = () => {
    if (busy) return;
    if (!saved && changed && !asking) return setAsking(true);
    onClose(saved !== null || signed);
  };

  const save = async () => {
    if (problem || busy) return;
    setBusy(true);
    setFailure(null);
    try {
      const answer = await apiFetch("/documents/company-papers", {
        method: "POST",
        body: JSON.stringify(saveBody({ typeCode, label, body, series: paper?.series, baseVersion: paper?.current.version })),
      });
      const read = readSavedPaper(answer);
      if (!read) setFailure(SAVED_UNREADABLE);
      else setSaved(read);
    } catch (error) {
      setFailure(paperErrorText(error, "save"));
    } finally {
      setBusy(false);
    }
  };

  const heading = paper ? `Edit “${paper.current.label}”` : "Write a paper yourself";
  const under = paper ? `${paper.current.label}, version ${paper.current.version}` : typeLabel;
  const saveLabel = next !== null ? `Save as version ${next}` : "Save as our paper";

  return (
    <Dialog labelledBy={titleId} onClose={close} busy={busy} lockScroll className={`dialog ${styles.paperDialog}`}>
      <DialogHead id={titleId} title={heading} under={under} closing={busy} onClose={close} />
      {saved ? (
        <>
          <div className={styles.dialogBody}>
            <SavedPhase saved={saved} revisedVersion={paper?.current.version ?? null} />
          </div>
          <div className="dialog-actions">
            <SavedActions saved={saved} typeCode={typeCode} onSigned={() => setSigned(true)} onDone={() => onClose(true)} />
          </div>
        </>
      ) : (
        <>
          <div className={styles.dialogBody}>
            <p>
              {paper
                ? `Saving makes version ${next ?? "—"}. Version ${paper.current.version} stays on file, with every copy signed of it.`
                : "Write or paste the paper as your company uses it. A fact you still have to look up can stay a gap in [[double brackets]] while you write, but not when you save."}
            </p>
            {paper ? <ChangeList version={paper.current.version} before={paper.current.body} after={body} /> : null}
            <PaperFields label={label} body={body} onLabel={setLabel} onBody={setBody} />
            {failure ? <p className={styles.failure} role="alert">{failure}</p> : null}
          </div>
          <div className="dialog-actions">
            {asking ? (
              <>
                <p className={styles.ask}>Discard what you wrote? It has not been saved.</p>
                <button type="button" className="button" onClick={() => setAsking(false)}>
                  Keep editing
                </button>
                <button type="button" className="button button-danger" onClick={() => onClose(signed)}>
                  Discard
                </button>
              </>
            ) : (
              <>
                {problem ? <p className={styles.problem}>{problem}</p> : null}
                <button type="button" className="button" onClick={close} disabled={busy}>
                  Cancel
                </button>
                <button type="button" className="button button-primary" disabled={busy || problem !== null} onClick={() => void save()}>
                  {busy ? "Saving…" : saveLabel}
                </button>
              </>
            )}
          </div>
        </>
      )}
    </Dialog>
  );
}
