"use client";

// "What the office establishes afterwards": the counts, the yes/no answers and the
// texts the register and an insurer ask for. An empty box is not sent, so an answer
// is never cleared back to "nobody has said" from here.

import { useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import {
  ANSWER_INTRO,
  FACTUAL_SUMMARY,
  accidentPath,
  answersBody,
  answersForm,
  readAccident,
  type Accident,
  type AnswersForm,
  type TextField,
  type YesNoField,
} from "./accident-model";
import styles from "./safety.module.css";

const YES_NO: readonly [YesNoField, string][] = [
  ["hazmatReleased", "Hazardous material released"],
  ["vehicleTowed", "Vehicle towed from the scene"],
  ["policeReported", "Reported to the police"],
  ["insuranceReported", "Claimed on the insurance"],
  ["drugTestPerformed", "Post-accident test taken"],
];

const TEXTS: readonly [TextField, string][] = [
  ["policeDepartment", "Police department"],
  ["policeReportNumber", "Police report number"],
  ["insuranceClaimNumber", "Insurance claim number"],
  ["citations", "Citations issued"],
  ["ownDamage", "Our equipment — damage"],
  ["thirdPartyDamage", "Third-party property — damage"],
  ["injuryNote", "Injuries — what was said"],
];

export function OfficeAnswers({ record, onSaved }: { record: Accident; onSaved: (next: Accident | null) => void }) {
  const [form, setForm] = useState<AnswersForm>(() => answersForm(record));
  const [busy, setBusy] = useState(false);
  const [line, setLine] = useState<{ text: string; failed: boolean } | null>(null);
  const set = (key: keyof AnswersForm, value: string) => {
    setForm((held) => ({ ...held, [key]: value }));
    setLine(null);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setLine(null);
    try {
      const answer = await apiFetch(accidentPath(record.id), { method: "PATCH", body: JSON.stringify(answersBody(form)) });
      setLine({ text: "Saved.", failed: false });
      onSaved(readAccident(answer));
    } catch (error) {
      setLine({ text: errorText(error, "Could not save"), failed: true });
    } finally {
      setBusy(false);
    }
  };

  const figure = (key: "injuries" | "fatalities" | "repairCostUsd", label: string) => (
    <div className="field">
      <label htmlFor={`answer-${key}`}>{label}</label>
      <input
        id={`answer-${key}`}
        type="text"
        inputMode={key === "repairCostUsd" ? "decimal" : "numeric"}
        placeholder="—"
        value={form[key]}
        onChange={(event) => set(key, event.target.value)}
      />
    </div>
  );

  return (
    <form className="card" onSubmit={(event) => void submit(event)} aria-labelledby="accident-answers">
      <h2 id="accident-answers" className="card-title">
        What the office establishes afterwards
      </h2>
      <p className="hint">{ANSWER_INTRO[record.kind]}</p>
      <div className={styles.formGrid}>
        {figure("injuries", "Injuries (qty)")}
        {figure("fatalities", "Fatalities (qty)")}
        {figure("repairCostUsd", "What it cost us ($)")}
      </div>
      <div className={styles.formGrid}>
        {YES_NO.map(([key, label]) => (
          <div key={key} className="field">
            <label htmlFor={`answer-${key}`}>{label}</label>
            <select id={`answer-${key}`} value={form[key]} onChange={(event) => set(key, event.target.value)}>
              <option value="">Nobody has said</option>
              <option value="yes">Yes</option>
              <option value="no">No</option>
            </select>
          </div>
        ))}
      </div>
      <div className={styles.formGrid}>
        {TEXTS.map(([key, label]) => (
          <div key={key} className="field">
            <label htmlFor={`answer-${key}`}>{label}</label>
            <input
              id={`answer-${key}`}
              type="text"
              value={form[key]}
              aria-describedby={key === "injuryNote" ? "answer-injury-hint" : undefined}
              onChange={(event) => set(key, event.target.value)}
            />
            {key === "injuryNote" ? (
              <p id="answer-injury-hint" className="hint">
                Describe without a medical diagnosis — e.g. “Driver transported for evaluation”.
              </p>
            ) : null}
          </div>
        ))}
      </div>
      <p className="hint">{FACTUAL_SUMMARY}</p>
      {line ? (
        <p className={line.failed ? "field-error" : styles.success} role={line.failed ? "alert" : "status"}>
          {line.text}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          {busy ? "Saving…" : "Save"}
        </button>
      </div>
    </form>
  );
}
