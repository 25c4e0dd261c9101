"use client";

// What the drafting dialogs share: the head with its close button, the title and
// text of a paper, the changes from the version it revises, and the saved phase.

import { useRef, type ReactNode, type RefObject } from "react";
import { CompanySigningButton } from "@/signing/company-signing";
import { useDocumentViewer } from "@/shell/document-viewer";
import { paperFileName, paperPdfPath } from "./company-model";
import { changeCountLine, changeSummary, exampleLine, pageEstimate, savedTexts, type SavedPaper } from "./drafting-model";
import styles from "./company.module.css";

export function DialogHead({ id, title, under, closing, onClose }: { id: string; title: string; under: string; closing: boolean; onClose: () => void }) {
  return (
    <header className={styles.dialogHead}>
      <div>
        <h2 id={id} className="dialog-title">
          {title}
        </h2>
        <p className="dialog-text">{under}</p>
      </div>
      <button type="button" className={styles.close} aria-label="Close" title="Close (Esc)" disabled={closing} onClick={onClose}>
        ×
      </button>
    </header>
  );
}

export const PLACEHOLDER_NOTE =
  "{{carrierName}}, {{usdot}} and {{date}} are filled in when the paper is printed or signed — {{date}} is the day it is signed — and the box where someone signs for the company is added for you.";

export function PaperFields({
  label,
  body,
  onLabel,
  onBody,
  textRef,
}: {
  label: string;
  body: string;
  onLabel: (text: string) => void;
  onBody: (text: string) => void;
  textRef?: RefObject<HTMLTextAreaElement | null>;
}) {
  return (
    <>
      <label className="field">
        <span className="field-label">Title</span>
        <input className="input" value={label} onChange={(event) => onLabel(event.target.value)} />
      </label>
      <label className="field">
        <span className="field-label">Text</span>
        <textarea ref={textRef} className={`input ${styles.paperText}`} spellCheck value={body} onChange={(event) => onBody(event.target.value)} />
        <span className="hint">{pageEstimate(body)}</span>
        <span className="hint">{PLACEHOLDER_NOTE}</span>
      </label>
    </>
  );
}

export function ChangeList({ version, before, after }: { version: string; before: string; after: string }) {
  const summary = changeSummary(before, after);
  return (
    <section className={styles.changes} aria-label={`Changes from version ${version}`}>
      <h3 className={styles.blockTitle}>Changes from version {version}</h3>
      <p className="hint">{changeCountLine(summary)}</p>
      {summary.changes.map((change, index) =>
        change.kind === "changed" ? (
          <div key={index} className={styles.change}>
            <p className={styles.changeHead}>Before</p>
            <p className={styles.struck}>{change.before}</p>
            <p className={styles.changeHead}>After</p>
            <p>{change.after}</p>
          </div>
        ) : (
          <div key={index} className={styles.change}>
            <p className={styles.changeHead}>{change.kind === "added" ? "Added" : "Taken out"}</p>
            <p className={change.kind === "removed" ? styles.struck : undefined}>{change.text}</p>
          </div>
        ),
      )}
    </section>
  );
}

/** Phase 7: what was saved, with signing it and opening its PDF. */
export function SavedPhase({ saved, revisedVersion }: { saved: SavedPaper; revisedVersion: string | null }) {
  return (
    <>
      {savedTexts(saved, revisedVersion).map((text) => (
        <p key={text}>{text}</p>
      ))}
    </>
  );
}

export function SavedActions({ saved, typeCode, onSigned, onDone }: { saved: SavedPaper; typeCode: string; onSigned: () => void; onDone: () => void }): ReactNode {
  const viewer = useDocumentViewer();
  const fileName = paperFileName({ typeCode: saved.producesTypeCode ?? typeCode, label: saved.label, version: saved.version });
  const title = `${saved.label} — version ${saved.version}`;
  return (
    <>
      <CompanySigningButton
        subject={{ kind: "company-paper", templateCode: saved.code }}
        formTitle={title}
        fileName={fileName}
        onDone={(outcome) => outcome !== "closed" && onSigned()}
      />
      <button type="button" className="button" onClick={() => viewer.openPdf({ apiPath: paperPdfPath(saved.code), title, fileName })}>
        View / Print
      </button>
      <button type="button" className="button" onClick={onDone}>
        Done
      </button>
    </>
  );
}

/** "An example (optional)": one photo or PDF chosen, shown with its size, and taken off again. */
export function ExampleField({ example, onChange, hint, removable = true }: { example: File | null; onChange: (file: File | null) => void; hint: string; removable?: boolean }) {
  const input = useRef<HTMLInputElement>(null);
  return (
    <div className="field">
      <span className="field-label">An example (optional)</span>
      <div className={styles.row}>
        <button type="button" className="button button-small" onClick={() => input.current?.click()}>
          {example ? "Choose another file" : "Choose a file"}
        </button>
        {example ? (
          <>
            <span>{exampleLine(example)}</span>
            {removable ? (
              <button
                type="button"
                className="button button-small button-quiet"
                onClick={() => {
                  onChange(null);
                  if (input.current) input.current.value = "";
                }}
              >
                Remove
              </button>
            ) : null}
          </>
        ) : null}
        <input ref={input} type="file" hidden accept="application/pdf,image/*,.heic" aria-label="An example" onChange={(event) => onChange(event.target.files?.[0] ?? null)} />
      </div>
      <span className="hint">{hint}</span>
    </div>
  );
}
