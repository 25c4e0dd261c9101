"use client";

// "Signed forms": the company policies he acknowledges and the hiring forms, each with
// the PDF of what he signed or a badge for what is still owed.

import { useApplicationActions } from "./application-actions";
import type { CompanyPolicy } from "./hiring-settings";
import { esignLine, formLines, policyLines, type SignedLine } from "./signed-forms-model";
import styles from "./application.module.css";

export function SignedForms({ policies }: { policies: readonly CompanyPolicy[] }) {
  const { application } = useApplicationActions();
  const policy = policyLines(application, policies);
  const forms = formLines(application);
  return (
    <section className="card" aria-labelledby="signed-title">
      <h2 id="signed-title" className="card-title">
        Signed forms
      </h2>
      <p>{esignLine(application)}</p>
      {policy.length ? <Lines heading="Company policies" lines={policy} /> : null}
      {forms.length ? <Lines heading="Hiring forms" lines={forms} /> : null}
      {policy.length === 0 && forms.length === 0 ? <p className="hint">Nothing signed yet.</p> : null}
    </section>
  );
}

function Lines({ heading, lines }: { heading: string; lines: readonly SignedLine[] }) {
  const { open } = useApplicationActions();
  return (
    <>
      <h3 className={styles.subheading}>{heading}</h3>
      {lines.map((line) => (
        <div key={line.kind} className={styles.signedLine}>
          <div>
            <p className={styles.itemLabel}>{line.title}</p>
            <p className="hint">{line.text}</p>
          </div>
          <div className={styles.row}>
            {line.badge === "Waiting" ? <span className="chip tone-blue">Waiting</span> : null}
            {line.signature ? (
              <button type="button" className="button button-small" onClick={() => open((line.signature as NonNullable<SignedLine["signature"]>).id, line.fileName)}>
                Open PDF
              </button>
            ) : (
              <span className="chip tone-amber">Needed</span>
            )}
          </div>
        </div>
      ))}
    </>
  );
}
