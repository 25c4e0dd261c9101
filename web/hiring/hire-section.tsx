"use client";

// Hire (a manager switches his account on and files his papers) and the close of an
// application he withdrew from or that the carrier turned down.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { todayLocal } from "@/shell/formats";
import { ActionButton, useApplicationActions } from "./application-actions";
import { CLOSED, FCRA_NOTE, HIRED, HIRE_NEEDS_ALL, MOST_REASON, answerNotice, closeCheck, hireCheck, stillOpen, type CloseStatus } from "./application-actions-model";
import { firstName } from "./application-model";
import styles from "./application.module.css";

export function HireSection() {
  const { application, manager } = useApplicationActions();
  const ready = application.canDrive?.ready === true;
  if (!manager) {
    return (
      <section className="card" aria-labelledby="hire-title">
        <h2 id="hire-title" className="card-title">
          Hire or close
        </h2>
        <p>{`A manager hires or closes an application. ${ready ? "Everything before driving is done — tell a manager he is ready." : "Everything above can be recorded from this account."}`}</p>
      </section>
    );
  }
  return <ManagerHire ready={ready} />;
}

function ManagerHire({ ready }: { ready: boolean }) {
  const { application, send, refuse } = useApplicationActions();
  const [on, setOn] = useState(() => todayLocal());
  const [closing, setClosing] = useState(false);
  const open = stillOpen(application);
  const hire = () => {
    const checked = hireCheck(application, on);
    if ("problem" in checked) return refuse(checked.problem);
    if (!window.confirm(checked.question)) return;
    void send("hire", "POST", "/hire", checked.body, (answer) => answerNotice(answer) ?? HIRED);
  };
  return (
    <section className="card" aria-labelledby="hire-title">
      <h2 id="hire-title" className="card-title">
        Hire
      </h2>
      <ExpandableHint
        short="Switches his account on and files everything into his qualification file."
        details="Switches his account on and files every signed form, result and photograph into his driver qualification file. The 30 days for the MVRs and previous employers count from his first day."
      />
      {!ready ? <p className={styles.warning}>{`Not yet. Still open: ${open.join(", ")}.`}</p> : null}
      <div className={styles.fieldRow}>
        <Field label="First day">{(control) => <input {...control} type="date" value={on} onChange={(event) => setOn(event.target.value)} />}</Field>
        <ActionButton id="hire" label={`Hire ${firstName(application)}`} busyLabel="Hiring…" primary small={false} disabled={!ready} title={ready ? undefined : HIRE_NEEDS_ALL} onClick={hire} />
      </div>
      {closing ? (
        <CloseForm onCancel={() => setClosing(false)} />
      ) : (
        <p>
          <button type="button" className={styles.linkButton} onClick={() => setClosing(true)}>
            Close the application…
          </button>
        </p>
      )}
    </section>
  );
}

function CloseForm({ onCancel }: { onCancel: () => void }) {
  const { application, send, refuse } = useApplicationActions();
  const [status, setStatus] = useState<CloseStatus>("withdrawn");
  const [reason, setReason] = useState("");
  const close = () => {
    const checked = closeCheck(application, status, reason);
    if ("problem" in checked) return refuse(checked.problem);
    if (!window.confirm(checked.question)) return;
    void send("close", "POST", "/close", checked.body, (answer) => {
      const told = answerNotice(answer);
      return told ? { text: told, problem: status === "rejected" } : CLOSED;
    });
  };
  return (
    <div className={styles.form} role="group" aria-labelledby="close-title">
      <h3 id="close-title" className={styles.subheading}>
        Close the application
      </h3>
      <fieldset className={styles.choices}>
        <legend className="sr-only">Why it is closed</legend>
        <label className={styles.choice}>
          <input type="radio" name="close-status" checked={status === "withdrawn"} onChange={() => setStatus("withdrawn")} />
          He withdrew
        </label>
        <label className={styles.choice}>
          <input type="radio" name="close-status" checked={status === "rejected"} onChange={() => setStatus("rejected")} />
          We are not hiring him
        </label>
      </fieldset>
      {status === "rejected" ? <p className={styles.warning}>{FCRA_NOTE}</p> : null}
      <Field label="Reason">
        {(control) => (
          <textarea
            {...control}
            className={styles.textarea}
            maxLength={MOST_REASON}
            placeholder={status === "withdrawn" ? "Took a job closer to home." : "Why he is not being hired."}
            value={reason}
            onChange={(event) => setReason(event.target.value)}
          />
        )}
      </Field>
      <div className={styles.row}>
        <ActionButton id="close" label={status === "rejected" ? "Reject" : "Close as withdrawn"} busyLabel="Closing…" danger={status === "rejected"} small={false} onClick={close} />
        <button type="button" className="button" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
