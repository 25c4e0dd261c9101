"use client";

// "Record one": an accident or incident filed with the photographs, films, voice
// notes and papers that go with it. A second report of the same accident is asked
// about before it is filed anyway.

import { useEffect, useId, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { errorText, serviceSentence } from "@/shell/error-text";
import type { NoticeTone } from "@/shell/page-notice";
import { useShell } from "@/shell/shell-context";
import {
  EMPTY_RECORD,
  FACTUAL_SUMMARY,
  FILE_FAILED,
  filedText,
  isDuplicateRefusal,
  readAccident,
  readFailedFiles,
  recordParts,
  recordRefusal,
  type Kind,
  type Position,
  type RecordForm as Form,
} from "./accident-model";
import styles from "./safety.module.css";

const ACCEPT = "image/*,video/*,audio/*,application/pdf,.pdf";

/** Where the computer says it is, when it will say; nothing otherwise. */
function usePosition(): Position | null {
  const [position, setPosition] = useState<Position | null>(null);
  useEffect(() => {
    if (typeof navigator === "undefined" || !navigator.geolocation) return;
    let gone = false;
    navigator.geolocation.getCurrentPosition(
      (fix) => {
        if (gone || !Number.isFinite(fix.coords.latitude) || !Number.isFinite(fix.coords.longitude)) return;
        setPosition({
          lat: fix.coords.latitude,
          lon: fix.coords.longitude,
          accuracyMetres: Number.isFinite(fix.coords.accuracy) ? fix.coords.accuracy : null,
          fixedAt: new Date(fix.timestamp).toISOString(),
        });
      },
      () => undefined,
      { timeout: 15_000, maximumAge: 120_000 },
    );
    return () => {
      gone = true;
    };
  }, []);
  return position;
}

export interface RecordFormProps {
  office: boolean;
  onFiled: (text: string, tone: NoticeTone) => void;
  onCancel: () => void;
}

export function RecordForm({ office, onFiled, onCancel }: RecordFormProps) {
  const { user, readOnly } = useShell();
  const id = useId();
  const [form, setForm] = useState<Form>(EMPTY_RECORD);
  const [files, setFiles] = useState<File[]>([]);
  const [refusal, setRefusal] = useState<string | null>(null);
  const [duplicate, setDuplicate] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const position = usePosition();
  const set = <K extends keyof Form>(key: K, value: Form[K]) => {
    setForm((held) => ({ ...held, [key]: value }));
    setRefusal(null);
    setDuplicate(null);
  };

  const file = async (evenIfDuplicate: boolean) => {
    if (busy || readOnly) return;
    const problem = recordRefusal(form, Date.now());
    if (problem) {
      setRefusal(problem);
      return;
    }
    const parts = recordParts(form, { office, driverUserId: office ? null : (user?.id ?? null), position, evenIfDuplicate, files });
    const body = new FormData();
    for (const [name, value] of parts.fields) body.append(name, value);
    for (const one of parts.files) body.append("files", one, one.name);
    setBusy(true);
    setRefusal(null);
    setDuplicate(null);
    try {
      const answer = await apiFetch("/accidents", { method: "POST", body });
      const kind: Kind = readAccident(answer)?.kind ?? (office ? form.kind : "accident");
      const failed = readFailedFiles(answer);
      onFiled(filedText(kind, failed), failed.length ? "warning" : "success");
    } catch (error) {
      const sentence = serviceSentence(error);
      if (isDuplicateRefusal(sentence)) setDuplicate(sentence);
      else setRefusal(errorText(error, FILE_FAILED));
    } finally {
      setBusy(false);
    }
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    void file(false);
  };

  const text = (key: keyof Form, label: string, placeholder?: string) => (
    <div className="field">
      <label htmlFor={`${id}-${key}`}>{label}</label>
      <input id={`${id}-${key}`} type="text" placeholder={placeholder} value={form[key]} onChange={(event) => set(key, event.target.value)} />
    </div>
  );

  return (
    <form className={`card ${styles.recordForm}`} onSubmit={submit} aria-label="Record one">
      {office ? (
        <fieldset className={styles.kindChoice}>
          <legend className="field-label">Accident or incident?</legend>
          <div className={styles.radios}>
            {(["accident", "incident"] as const).map((kind) => (
              <label key={kind} className={styles.radio}>
                <input type="radio" name={`${id}-kind`} value={kind} checked={form.kind === kind} onChange={() => set("kind", kind)} />
                {kind === "accident" ? "Accident" : "Incident"}
              </label>
            ))}
          </div>
          <p className="hint">
            An accident is a crash on a public road and goes on the DOT register; an incident is anything else worth keeping, like an arrest or damage in a yard.
          </p>
        </fieldset>
      ) : null}

      <div className={styles.formGrid}>
        <div className="field">
          <label htmlFor={`${id}-occurredAt`}>When it happened</label>
          <input id={`${id}-occurredAt`} type="datetime-local" value={form.occurredAt} onChange={(event) => set("occurredAt", event.target.value)} />
        </div>
        {text("unitNumber", "Unit (truck or trailer)", "105")}
        {text("driverName", "Driver", "Jordan Reyes")}
        {text("city", "City / town", "St. George")}
        {text("state", "State", "Utah")}
        {text("locationDescription", "Where exactly", "I-80 Exit 42, or Love’s Truck Stop")}
      </div>

      <div className="field">
        <label htmlFor={`${id}-description`}>What happened</label>
        <textarea id={`${id}-description`} rows={4} aria-describedby={`${id}-description-hint`} value={form.description} onChange={(event) => set("description", event.target.value)} />
        <p id={`${id}-description-hint`} className="hint">
          {FACTUAL_SUMMARY}
        </p>
      </div>

      <div className="field">
        <label htmlFor={`${id}-files`}>Photographs, films, voice notes, the estimate</label>
        <input
          id={`${id}-files`}
          type="file"
          multiple
          accept={ACCEPT}
          onChange={(event) => setFiles(Array.from(event.target.files ?? []))}
        />
      </div>

      {refusal ? (
        <p className="notice notice-error" role="alert">
          {refusal}
        </p>
      ) : null}
      {duplicate ? (
        <div className="notice notice-warning" role="alert">
          <p>{duplicate}</p>
          <div className="form-actions">
            <button type="button" className="button button-small" disabled={busy} onClick={() => void file(true)}>
              It is a second accident — file it
            </button>
            <button type="button" className="button button-small" disabled={busy} onClick={onCancel}>
              Never mind, it is the same one
            </button>
          </div>
        </div>
      ) : null}

      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy || readOnly}>
          {busy ? "Filing…" : "File it"}
        </button>
      </div>
    </form>
  );
}
