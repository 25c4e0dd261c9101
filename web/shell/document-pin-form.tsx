"use client";
// The document PIN form, shown in place of a document the server keeps behind the
// user's PIN; it calls back with "Open for 5 minutes." once the documents are open,
// for the caller to show while it fetches the document again.

import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { apiErrorText } from "./error-text";
import { PIN_FAILED, PIN_TEXTS, maySubmitPin, pinComplaint, pinDigits, pinMode, unlockedText, type PinMode } from "./document-pin-rules";
import styles from "./document-pin-form.module.css";

export function DocumentPinForm({ onUnlocked }: { onUnlocked: (opened: string | null) => void }) {
  const [mode, setMode] = useState<PinMode | null>(null);
  const [pin, setPin] = useState("");
  const [again, setAgain] = useState("");
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const [opened, setOpened] = useState<string | null>(null);
  const first = useRef<HTMLInputElement>(null);
  const ids = useId();

  useEffect(() => {
    let gone = false;
    apiFetch("/documents/unlock").then(
      (answer) => !gone && setMode(pinMode(answer)),
      () => !gone && setMode("enter"),
    );
    return () => {
      gone = true;
    };
  }, []);

  useEffect(() => {
    if (mode) first.current?.focus();
  }, [mode]);

  if (!mode) return null;
  const texts = PIN_TEXTS[mode];

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!maySubmitPin(pin, busy)) return;
    const complaint = pinComplaint(mode, pin, again);
    if (complaint) {
      setProblem(complaint);
      return;
    }
    setBusy(true);
    setProblem(null);
    try {
      const answer = await apiFetch(texts.path, { method: "POST", body: JSON.stringify({ pin }) });
      // The PIN is not kept once it has opened the documents.
      setPin("");
      setAgain("");
      const opened = unlockedText(answer);
      setOpened(opened);
      onUnlocked(opened);
    } catch (error) {
      setProblem(apiErrorText(error, PIN_FAILED));
      setPin("");
      setAgain("");
      first.current?.focus();
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className={styles.form} onSubmit={submit}>
      <h2 className={styles.heading}>{texts.heading}</h2>
      <p className={styles.text}>{texts.text}</p>
      <label className={styles.label} htmlFor={`${ids}-pin`}>
        Document PIN
      </label>
      <input
        ref={first}
        id={`${ids}-pin`}
        className={styles.field}
        type="password"
        inputMode="numeric"
        autoComplete="off"
        value={pin}
        onChange={(event) => setPin(pinDigits(event.target.value))}
      />
      {mode === "choose" ? (
        <>
          <label className={styles.label} htmlFor={`${ids}-again`}>
            The same PIN again
          </label>
          <input
            id={`${ids}-again`}
            className={styles.field}
            type="password"
            inputMode="numeric"
            autoComplete="off"
            placeholder="again"
            value={again}
            onChange={(event) => setAgain(pinDigits(event.target.value))}
          />
        </>
      ) : null}
      {problem ? (
        <p className={styles.problem} role="alert">
          {problem}
        </p>
      ) : null}
      {opened ? (
        <p className={styles.opened} role="status">
          {opened}
        </p>
      ) : null}
      <button className={`button button-primary ${styles.button}`} type="submit" disabled={!maySubmitPin(pin, busy)}>
        {busy ? "Checking…" : texts.button}
      </button>
    </form>
  );
}
