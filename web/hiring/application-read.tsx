"use client";

// "Application": what is still missing from what he filled in, the times with no
// employer, and the whole application to read, as he filled it in.

import { Fragment, useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { useApplicationActions } from "./application-actions";
import { applicationSections, gapLine, gapNoteLine, licensesLine, type Pair } from "./applicant-model";
import styles from "./application.module.css";

export function Pairs({ pairs }: { pairs: readonly Pair[] }) {
  if (pairs.length === 0) return null;
  return (
    <dl className={styles.pairs}>
      {pairs.map((pair, at) => (
        <Fragment key={`${pair.label}-${at}`}>
          <dt>{pair.label}</dt>
          <dd>{pair.value}</dd>
        </Fragment>
      ))}
    </dl>
  );
}

export function ApplicationRead() {
  const { application } = useApplicationActions();
  const [shown, setShown] = useState(false);
  const { applicant } = application;
  const licences = licensesLine(applicant);
  const gaps = application.employmentCoverageGaps;
  return (
    <section id="application" className="card" aria-labelledby="application-title">
      <h2 id="application-title" className="card-title">
        Application
      </h2>
      <ExpandableHint
        short="As he filled it in; he corrects it through his link."
        details="49 CFR 391.21, as he filled it in. Read-only here — he corrects it through his link."
      />
      {application.applicationProblems.length ? (
        <>
          <p>Still missing from the application:</p>
          <ul>
            {application.applicationProblems.map((problem) => (
              <li key={problem} className={styles.amber}>
                {problem}
              </li>
            ))}
          </ul>
        </>
      ) : (
        <p>Nothing is missing from the application.</p>
      )}
      {gaps.length ? (
        <>
          <h3 className={styles.subheading}>Time with no employer on the application</h3>
          <ul>
            {gaps.map((gap, at) => (
              <li key={at} className={styles.amber}>
                {gapLine(gap)}
              </li>
            ))}
          </ul>
          <p>{gapNoteLine(applicant.employmentGaps)}</p>
        </>
      ) : null}
      <p className={licences.confirmed ? styles.green : styles.amber}>{licences.text}</p>
      <button type="button" className="button" aria-expanded={shown} onClick={() => setShown(!shown)}>
        {shown ? "Hide the application" : "Read the application"}
      </button>
      {shown
        ? applicationSections(applicant, application.submittedAt, gaps).map((section) => (
            <div key={section.title} className={styles.readSection}>
              <h3>
                {section.title} <span className={styles.regulation}>{section.regulation}</span>
              </h3>
              {section.notes.map((note) => (
                <p key={note.text} className={note.attention ? styles.amber : undefined}>
                  {note.text}
                </p>
              ))}
              {section.groups.length
                ? section.groups.map((group, at) => (
                    <div key={at}>
                      {group.heading ? <p className={styles.groupHeading}>{group.heading}</p> : null}
                      <Pairs pairs={group.pairs} />
                    </div>
                  ))
                : section.empty ? <p className="hint">{section.empty}</p> : null}
            </div>
          ))
        : null}
    </section>
  );
}
