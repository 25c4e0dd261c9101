"use client";

// The deletion PIN: asked every time somebody removes a maintenance record. Only an
// administrator sets, replaces or removes it; it is never shown or read back.

import { useId, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton } from "@/shell/form-kit";
import { PIN_UNREADABLE, deletionPinLines, digitsOnly, pinEntryReady, readDeletionPin, type DeletionPin } from "./office-rules-model";
import { post, SettingSection, useChange, useSetting } from "./setting-section";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";

const HINT = {
  short: "The PIN asked before anyone removes a maintenance record.",
  details:
    "Asked every time somebody removes a maintenance record. A maintenance record is evidence — the file an inspector reads is built from the approved ones, and they have to be kept a year after the work — so removing one is never erasing it: the row, the receipt and the reason stay, and it can be put back. This is the deliberate stop in front of it.",
};

function readPin(answer: unknown): DeletionPin {
  const pin = readDeletionPin(answer);
  if (!pin) throw new Error(PIN_UNREADABLE);
  return pin;
}

export function DeletionPinSection({ admin }: SectionProps) {
  const setting = useSetting("/settings/deletion-pin", readPin, (error) => refusalText(error, PIN_UNREADABLE), { refusal: false });
  const change = useChange();
  const [first, setFirst] = useState("");
  const [second, setSecond] = useState("");
  const hintId = useId();
  const pin = setting.value;

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (!pinEntryReady(first, second)) return;
    if (first !== second) {
      change.fail("The two PINs do not match.");
      change.say(null);
      return;
    }
    void change.run(
      "set",
      async () => {
        await post("/settings/deletion-pin", { pin: first });
        setFirst("");
        setSecond("");
        return "Saved. It is asked on every deletion — write it down somewhere the office can find it.";
      },
      (error) => refusalText(error, "Could not save the PIN"),
    ).then(() => setting.reload());
  };

  const remove = () =>
    void change.run(
      "remove",
      async () => {
        await apiFetch("/settings/deletion-pin", { method: "DELETE" });
        return "Removed. No record can be deleted until a PIN is set again.";
      },
      () => "Could not remove the PIN",
    ).then(() => setting.reload());

  const set = pin?.configured === true;
  return (
    <SettingSection id="settings-deletion-pin" title="Deletion PIN" hint={HINT} error={change.error ?? setting.error} notice={change.notice}>
      {setting.loading && !pin ? <p className="muted">Loading…</p> : null}
      {pin ? (
        <div className={styles.state}>
          {deletionPinLines(pin).map((line) => (
            <p key={line}>{line}</p>
          ))}
        </div>
      ) : null}
      {pin && admin ? (
        <form className={styles.formStack} onSubmit={save}>
          <div className={styles.form}>
            <Field label={set ? "New PIN" : "PIN"} className={styles.narrowField}>
              {(control) => (
                <input {...control} aria-describedby={hintId} type="password" inputMode="numeric" autoComplete="new-password" placeholder="••••" value={first} onChange={(event) => setFirst(digitsOnly(event.target.value))} />
              )}
            </Field>
            <Field label="Again" className={styles.narrowField}>
              {(control) => (
                <input {...control} type="password" inputMode="numeric" autoComplete="new-password" placeholder="••••" value={second} onChange={(event) => setSecond(digitsOnly(event.target.value))} />
              )}
            </Field>
            <SubmitButton busy={change.running === "set"} busyLabel="Saving…" disabled={change.running !== null || !pinEntryReady(first, second)}>
              {set ? "Replace the PIN" : "Set the PIN"}
            </SubmitButton>
            {set ? (
              <button type="button" className="button button-danger" title="Removing the PIN closes deletion entirely" disabled={change.running !== null} onClick={remove}>
                {change.running === "remove" ? "Removing…" : "Remove it (closes deletion)"}
              </button>
            ) : null}
          </div>
          <p id={hintId} className="hint">
            4 to 8 digits. Leading zeros are fine.
          </p>
        </form>
      ) : null}
      {pin && !admin ? <p className="muted">Only an administrator can set this. It is the key to the fleet's evidence, and the account that could set it could also use it.</p> : null}
    </SettingSection>
  );
}
