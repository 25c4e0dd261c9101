"use client";

// The POD page's standing: why a POD is off and "Restore", or the red card that
// marks an active one as the wrong photo.

import { useState, type FormEvent } from "react";
import { OutcomeLine } from "./pod-load-section";
import type { PodChange } from "./pod-page";
import { podPath, type FullPod } from "./pod-record";
import { REASON_MOST, SAY_WHY, WRONG_NOTE, statusLine } from "./pod-words";
import styles from "./pods.module.css";

export function PodStatusSection({ pod, canChange, canRestore, change }: { pod: FullPod; canChange: boolean; canRestore: boolean; change: PodChange }) {
  const [marking, setMarking] = useState(false);
  const [reason, setReason] = useState("");
  const [refusal, setRefusal] = useState<string | null>(null);
  const line = statusLine(pod);

  const mark = async (event: FormEvent) => {
    event.preventDefault();
    if (reason.trim() === "") {
      setRefusal(SAY_WHY);
      return;
    }
    setRefusal(null);
    if (await change.run("status", "POST", `${podPath(pod.id)}/wrong`, { reason: reason.trim() }, null)) {
      setMarking(false);
      setReason("");
    }
  };

  return (
    <section className="card" aria-label="Standing">
      <OutcomeLine outcome={change.outcome} section="status" top />
      {pod.status !== "active" ? (
        <>
          {line ? <p>{line}</p> : null}
          {canRestore ? (
            <div className="form-actions">
              <button type="button" className="button" disabled={change.busy} onClick={() => void change.run("status", "POST", `${podPath(pod.id)}/restore`, undefined, "Restored.")}>
                Restore
              </button>
            </div>
          ) : null}
        </>
      ) : canChange && !marking ? (
        <div>
          <button type="button" className={`button button-quiet ${styles.dangerLink}`} disabled={change.busy} onClick={() => setMarking(true)}>
            Mark as the wrong photo
          </button>
        </div>
      ) : null}
      {pod.status === "active" && canChange && marking ? (
        <form className={styles.wrongCard} onSubmit={(event) => void mark(event)} aria-labelledby="pod-wrong-title">
          <h3 id="pod-wrong-title" className={styles.wrongTitle}>
            Mark as the wrong photo
          </h3>
          <div className="field">
            <label htmlFor="pod-wrong-reason">Why is it the wrong photo?</label>
            <textarea
              id="pod-wrong-reason"
              rows={2}
              maxLength={REASON_MOST}
              value={reason}
              disabled={change.busy}
              aria-invalid={refusal ? true : undefined}
              onChange={(event) => {
                setReason(event.target.value);
                setRefusal(null);
              }}
            />
            {refusal ? <p className="field-error">{refusal}</p> : null}
          </div>
          <p className="hint">{WRONG_NOTE}</p>
          <div className="form-actions">
            <button type="submit" className="button button-danger" disabled={change.busy}>
              {change.busy ? "Marking…" : "Mark it"}
            </button>
            <button
              type="button"
              className="button"
              disabled={change.busy}
              onClick={() => {
                setMarking(false);
                setRefusal(null);
              }}
            >
              Cancel
            </button>
          </div>
        </form>
      ) : null}
      <OutcomeLine outcome={change.outcome} section="status" top={false} />
    </section>
  );
}
