"use client";

// The document PIN window: how long an administrator stays unlocked after entering
// the firm's PIN before a document opens.

import { useEffect, useState, type FormEvent } from "react";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton } from "@/shell/form-kit";
import { DOCUMENT_PIN_UNREADABLE, MOST_UNLOCK_MINUTES, currentlyText, readUnlockMinutes, typedMinutes, windowSavedText } from "./office-rules-model";
import { post, SettingSection, useChange, useSetting } from "./setting-section";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";

const HINT = {
  short: "How long an admin stays unlocked after entering the document PIN.",
  details:
    "An admin is asked for the firm's PIN before a document is opened, and not asked again for this long. It guards the scans themselves — a license carries a man's address and date of birth — and not what the board says about them, because a gate on everything is a gate somebody switches off. Managers and dispatchers are not asked.",
};

function readMinutes(answer: unknown): number {
  const minutes = readUnlockMinutes(answer);
  if (minutes === null) throw new Error(DOCUMENT_PIN_UNREADABLE);
  return minutes;
}

export function DocumentPinSection({ admin }: SectionProps) {
  const setting = useSetting("/settings/document-access", readMinutes, (error) => refusalText(error, DOCUMENT_PIN_UNREADABLE), { refusal: false });
  const change = useChange();
  const minutes = setting.value;
  const [typed, setTyped] = useState("");
  useEffect(() => {
    if (minutes !== null) setTyped(String(minutes));
  }, [minutes]);

  const wanted = typedMinutes(typed);
  const unchanged = typed.trim() === "" || (minutes !== null && typed.trim() === String(minutes));

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (wanted === null || unchanged) return;
    void change.run(
      "save",
      async () => {
        await post("/settings/document-access", { unlockMinutes: wanted });
        return windowSavedText(wanted);
      },
      (error) => refusalText(error, "Could not save that"),
    ).then(() => setting.reload());
  };

  return (
    <SettingSection id="settings-document-pin" title="Document PIN window" hint={HINT} error={change.error ?? setting.error} notice={change.notice}>
      {setting.loading && minutes === null ? <p className="muted">Loading…</p> : null}
      {minutes !== null ? <p>{currentlyText(minutes)}</p> : null}
      {minutes !== null && admin ? (
        <form className={styles.form} onSubmit={save}>
          <Field label="Minutes" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={1} max={MOST_UNLOCK_MINUTES} step={1} value={typed} onChange={(event) => setTyped(event.target.value)} />}
          </Field>
          <SubmitButton busy={change.running === "save"} busyLabel="Saving…" disabled={unchanged}>
            Save
          </SubmitButton>
        </form>
      ) : null}
      {minutes !== null && !admin ? <p className="muted">An admin sets this.</p> : null}
    </SettingSection>
  );
}
