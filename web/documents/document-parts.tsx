"use client";

// Pieces the document pages share: the state badges, what the reader made of a
// page, and the copy chooser of a copy kept behind another.

import type { ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { useAction } from "@/shell/form-kit";
import { StatusChip } from "@/shell/status-chip";
import { readDocument, stateBadges, type CatalogueEntry, type DocumentRecord } from "./document-model";
import { ACTION_FAILED, copyChooserText } from "./drawer-model";
import { readerFindings } from "./reader-suggestions";
import styles from "./documents.module.css";

export function DocumentBadges({ doc }: { doc: Pick<DocumentRecord, "status" | "stops" | "needsReview"> }) {
  return (
    <span className={styles.badges}>
      {stateBadges(doc).map((badge) => (
        <StatusChip key={badge.label} status={badge} />
      ))}
    </span>
  );
}

/** "What the reader made of it", with an action beside the type it read (the upload's "File it as …"). */
export function ReaderFindingsBox({ doc, catalogue, typeAction }: { doc: DocumentRecord; catalogue: readonly CatalogueEntry[]; typeAction?: ReactNode }) {
  const findings = readerFindings(doc, catalogue);
  if (!findings) return null;
  const [typeDifference, ...dateDifferences] = findings.readType ? findings.differences : [null, ...findings.differences];
  return (
    <section className={styles.findings} aria-label="What the reader made of it">
      <h3 className={styles.sectionTitle}>What the reader made of it</h3>
      <p className={styles.findingsLine}>{findings.summary}</p>
      {findings.belongs ? <p className={findings.belongs.tone === "orange" ? styles.toneOrange : styles.small}>{findings.belongs.text}</p> : null}
      {typeDifference ? (
        <div className={styles.toneAmber}>
          <p>{typeDifference}</p>
          {typeAction}
        </div>
      ) : null}
      {dateDifferences.map((line) => (
        <p key={line} className={styles.toneAmber}>
          {line}
        </p>
      ))}
    </section>
  );
}

/** The box of a copy kept behind another: why, and "Use this copy" for the office. */
export function CopyChooser({ doc, mayChoose, onChosen }: { doc: DocumentRecord; mayChoose: boolean; onChosen: (doc: DocumentRecord) => void }) {
  const choose = useAction(async () => {
    const chosen = readDocument(await apiFetch(`/documents/${encodeURIComponent(doc.id)}/current`, { method: "POST" }));
    if (chosen) onChosen(chosen);
  }, ACTION_FAILED);
  return (
    <div className={`notice notice-warning ${styles.chooser}`}>
      <p>{copyChooserText(doc)}</p>
      {choose.error ? (
        <p className="field-error" role="alert">
          {choose.error}
        </p>
      ) : null}
      {mayChoose ? (
        <div>
          <button type="button" className="button button-small" disabled={choose.busy} onClick={() => void choose.run()}>
            {choose.busy ? "Choosing…" : "Use this copy"}
          </button>
        </div>
      ) : null}
    </div>
  );
}
