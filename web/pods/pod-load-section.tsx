"use client";

// The POD page's "Load": the confirmed load, or what Quarro suggests, or what the
// last search found, and the form that types the load number.

import { useState, type FormEvent, type ReactNode } from "react";
import type { Outcome, PodChange, Section } from "./pod-page";
import { podPath, type FullPod } from "./pod-record";
import {
  CUSTOMER_MOST,
  LOAD_NUMBER_MOST,
  alternativesHeading,
  confirmationLine,
  confirmedHeading,
  deliveryLine,
  likelyLine,
  loadForm,
  loadLine,
  matchedLine,
  quarroDrivers,
  quarroReadLine,
  reasonText,
  searchWords,
  suggestionHeading,
  typePrompt,
  typedLoadBody,
} from "./pod-words";
import styles from "./pods.module.css";

const SAVED = "Saved.";

/** The last outcome of a section, where it belongs. */
export function OutcomeLine({ outcome, section, top }: { outcome: Outcome | null; section: Section; top: boolean }) {
  if (!outcome || outcome.section !== section || outcome.top !== top) return null;
  return (
    <p className={outcome.tone === "success" ? styles.success : "field-error"} role={outcome.tone === "success" ? "status" : "alert"}>
      {outcome.text}
    </p>
  );
}

export function PodLoadSection({ pod, canChange, change }: { pod: FullPod; canChange: boolean; change: PodChange }) {
  const form = loadForm(pod);
  // "open" from a button ("Change", "Not this load — type it"); the none form is open from the start.
  const [opened, setOpened] = useState<{ number: string; customer: string } | null>(null);
  const loadPath = `${podPath(pod.id)}/load`;
  const patch = (body: unknown) => change.run("load", "PATCH", loadPath, body, SAVED);
  const search = () => void change.run("load", "POST", `${podPath(pod.id)}/match`, undefined, null);
  const searchButton = pod.linked ? (
    <button type="button" className="button" disabled={change.busy} onClick={search}>
      Look it up in Quarro again
    </button>
  ) : null;

  const typeForm = (byButton: boolean, start: { number: string; customer: string }) => (
    <LoadForm
      key={`${start.number}|${start.customer}`}
      start={start}
      busy={change.busy}
      onSave={async (body) => {
        const saved = await patch(body);
        if (saved) setOpened(null);
        return saved;
      }}
      onCancel={byButton ? () => setOpened(null) : undefined}
    />
  );

  let body: ReactNode;
  if (form === "confirmed") {
    const delivery = deliveryLine(pod.load);
    const confirmation = confirmationLine(pod.load);
    body = (
      <>
        <p className={styles.strong}>{confirmedHeading(pod.load)}</p>
        {delivery ? <p>{delivery}</p> : null}
        {confirmation ? <p className="hint">{confirmation}</p> : null}
        {canChange && !opened ? (
          <div className="form-actions">
            <button type="button" className="button" disabled={change.busy} onClick={() => setOpened({ number: pod.load.number ?? "", customer: pod.load.customer ?? "" })}>
              Change
            </button>
            <button type="button" className="button" disabled={change.busy} onClick={() => void patch({ clear: true })}>
              Clear the load
            </button>
          </div>
        ) : null}
        {canChange && opened ? typeForm(true, opened) : null}
      </>
    );
  } else if (form === "suggested" && pod.suggestion) {
    const suggestion = pod.suggestion;
    const drivers = quarroDrivers(suggestion.drivers);
    const readAt = quarroReadLine(suggestion.quarroReadAt);
    body = (
      <>
        <p className={styles.strong}>{suggestionHeading(suggestion)}</p>
        <p>{loadLine(suggestion)}</p>
        {drivers ? <p>{drivers}</p> : null}
        {suggestion.confidence === "likely" ? <p>{likelyLine(pod.unitNumber)}</p> : null}
        {suggestion.reasons.length ? (
          <ul className={styles.amberList}>
            {suggestion.reasons.map((reason, index) => (
              <li key={index}>{reasonText(reason)}</li>
            ))}
          </ul>
        ) : null}
        <p className="hint">{matchedLine(suggestion.matchedOnClock, suggestion.matchedOn)}</p>
        {readAt ? <p className="hint">{readAt}</p> : null}
        {suggestion.alternatives.length ? (
          <>
            <p>{alternativesHeading(pod.unitNumber)}</p>
            <ul className={styles.alternatives}>
              {suggestion.alternatives.map((alternative) => (
                <li key={alternative.legId}>
                  <span>{loadLine(alternative)}</span>
                  {alternative.orderNumber && canChange ? (
                    <button type="button" className="button button-small" disabled={change.busy} onClick={() => void patch({ confirmLegId: alternative.legId })}>
                      Use this load instead
                    </button>
                  ) : null}
                </li>
              ))}
            </ul>
          </>
        ) : null}
        {canChange && !opened ? (
          <div className="form-actions">
            {suggestion.orderNumber ? (
              <button type="button" className="button button-primary" disabled={change.busy} onClick={() => void patch({ confirmLegId: suggestion.legId })}>
                Confirm this load
              </button>
            ) : null}
            <button type="button" className="button" disabled={change.busy} onClick={() => setOpened({ number: "", customer: "" })}>
              Not this load — type it
            </button>
            {searchButton}
          </div>
        ) : null}
        {canChange && opened ? typeForm(true, opened) : null}
      </>
    );
  } else {
    const words = searchWords(pod.match, pod.unitNumber);
    const readAt = pod.match ? quarroReadLine(pod.match.quarroReadAt) : null;
    body = (
      <>
        {words ? <p>{words}</p> : null}
        {pod.match?.outcome === "none" ? <p className="hint">{matchedLine(pod.match.matchedOnClock, pod.match.matchedOn)}</p> : null}
        {words && readAt ? <p className="hint">{readAt}</p> : null}
        {canChange ? (
          <>
            <p>{typePrompt(pod.linked)}</p>
            {typeForm(false, { number: "", customer: "" })}
            {searchButton ? <div className="form-actions">{searchButton}</div> : null}
          </>
        ) : null}
      </>
    );
  }

  return (
    <section className="card" aria-labelledby="pod-load">
      <h2 id="pod-load" className="card-title">
        Load
      </h2>
      <OutcomeLine outcome={change.outcome} section="load" top />
      {body}
      <OutcomeLine outcome={change.outcome} section="load" top={false} />
    </section>
  );
}

interface LoadFormProps {
  start: { number: string; customer: string };
  busy: boolean;
  onSave: (body: { number: string; customer?: string }) => Promise<boolean>;
  onCancel?: () => void;
}

function LoadForm({ start, busy, onSave, onCancel }: LoadFormProps) {
  const [number, setNumber] = useState(start.number);
  const [customer, setCustomer] = useState(start.customer);
  const [saving, setSaving] = useState(false);
  const body = typedLoadBody(number, customer);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!body || busy) return;
    setSaving(true);
    const saved = await onSave(body);
    setSaving(false);
    if (saved) {
      setNumber("");
      setCustomer("");
    }
  };

  return (
    <form className={styles.loadForm} onSubmit={(event) => void submit(event)}>
      <div className="field">
        <label htmlFor="pod-load-number">Load number</label>
        <input id="pod-load-number" type="text" maxLength={LOAD_NUMBER_MOST} value={number} disabled={busy} onChange={(event) => setNumber(event.target.value)} />
      </div>
      <div className="field">
        <label htmlFor="pod-load-customer">Customer</label>
        <input
          id="pod-load-customer"
          type="text"
          maxLength={CUSTOMER_MOST}
          value={customer}
          disabled={busy}
          aria-describedby="pod-load-customer-hint"
          onChange={(event) => setCustomer(event.target.value)}
        />
        <p id="pod-load-customer-hint" className="hint">
          Optional. Who the load is for: their billing address is remembered under this name.
        </p>
      </div>
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy || !body}>
          {saving ? "Saving…" : "Save"}
        </button>
        {onCancel ? (
          <button type="button" className="button" disabled={busy} onClick={onCancel}>
            Cancel
          </button>
        ) : null}
      </div>
    </form>
  );
}
