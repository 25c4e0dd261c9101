"use client";

// "Prepared by the app": the monthly papers the app reads from its own data, with
// when each was last filed, when the next is due, and the drafts still open.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import {
  documentsOfType,
  draftsToMeasure,
  generateHref,
  generatedDraftLine,
  lastFiledLine,
  nextDueLine,
  type CatalogueEntry,
  type DraftProgress,
} from "./company-model";
import { draftPath, readGeneratedDraft } from "./generate-model";
import styles from "./company.module.css";

/** The progress of open drafts that came without it: read one by one, each once. */
function useMeasured(catalogue: readonly CatalogueEntry[] | null): Record<string, DraftProgress> {
  const [measured, setMeasured] = useState<Record<string, DraftProgress>>({});
  const asked = useRef(new Set<string>());
  useEffect(() => {
    if (!catalogue) return;
    const wanted = draftsToMeasure(catalogue).filter((id) => !asked.current.has(id));
    let gone = false;
    void (async () => {
      for (const id of wanted) {
        asked.current.add(id);
        try {
          const progress = readGeneratedDraft(await apiFetch(draftPath(id)))?.progress;
          if (!gone && progress) setMeasured((was) => ({ ...was, [id]: progress }));
        } catch {
          // The line keeps saying when it was saved.
        }
      }
    })();
    return () => {
      gone = true;
    };
  }, [catalogue]);
  return measured;
}

export function PreparedByApp({ catalogue, problem, loading }: { catalogue: readonly CatalogueEntry[] | null; problem: string | null; loading: boolean }) {
  const measured = useMeasured(catalogue);
  const entries = (catalogue ?? []).filter((entry) => entry.verdict === "data");
  return (
    <section className={styles.section} aria-labelledby="company-prepared">
      <h2 id="company-prepared" className={styles.sectionTitle}>
        Prepared by the app
      </h2>
      <ExpandableHint
        short="Monthly papers the app prepares for you to review and sign."
        details="The app reads these from its own data — the Motive ELD for the hours-of-service review, the FMCSA figures you type and the app's own inspections and accidents for the CSA scorecard. You go through each row, sign it with your own password, and it is filed here under the company, dated the day you sign it."
      />
      {problem ? <p className={styles.failure}>{problem}</p> : null}
      {catalogue === null ? (
        loading ? <p className="muted">Loading…</p> : null
      ) : entries.length === 0 ? (
        <p className="muted">No paper in the catalog is prepared by the app. Settings → Document types says how each one is made.</p>
      ) : (
        <ul className={styles.lines}>
          {entries.map((entry) => (
            <li key={entry.typeCode} className={`card ${styles.prepared}`}>
              <p className={styles.paperHeading}>
                {entry.typeLabel}
                {entry.restricted ? <span className={`chip tone-grey ${styles.tag}`}>Restricted file</span> : null}
              </p>
              {entry.source ? <p className="hint">From {entry.source}.</p> : null}
              <p>
                {lastFiledLine(entry)}
                {entry.lastFiled ? (
                  <>
                    {" "}
                    <Link href={documentsOfType(entry.typeCode)}>In Documents</Link>
                  </>
                ) : null}
              </p>
              {nextDueLine(entry) ? <p>{nextDueLine(entry)}</p> : null}
              {entry.generatorKey ? (
                <p>
                  <Link href={generateHref(entry.typeCode)} className="button button-small">
                    Generate…
                  </Link>
                </p>
              ) : null}
              {entry.openDrafts.map((draft) => (
                <p key={draft.id} className="hint">
                  {generatedDraftLine({ ...draft, progress: draft.progress ?? measured[draft.id] ?? null }, entry.generatorKey)} —{" "}
                  <Link href={generateHref(entry.typeCode, draft.id)}>Continue</Link>
                </p>
              ))}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
