"use client";

// The office phone for drivers: the number the driver app's Call office button dials,
// or none, and then no button.

import { useEffect, useId, useState, type FormEvent } from "react";
import { ApiError } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton } from "@/shell/form-kit";
import { OFFICE_PHONE_TEXTS, officePhoneState, phoneButtonLabel, phoneSavedText, readOfficePhone, shownNumber, type OfficePhone } from "./office-rules-model";
import { RuleStateView, SettingSection, post, readValue, useChange, useSetting } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "The number the driver app’s Call office button dials.",
  details:
    "When a driver presses Call office in the app, his phone calls this number directly. It used to call a platform line nobody here answers; the owner asked for the office’s own number or no button at all. With no number set, the button is not shown.",
};

export const MOST_PHONE_CHARACTERS = 30;

function readPhone(answer: unknown): OfficePhone {
  const reading = readOfficePhone(answer);
  if (!reading) throw new Error(OFFICE_PHONE_TEXTS.couldNotRead);
  return reading;
}

export function OfficePhoneSection() {
  const setting = useSetting("/settings/office-phone", readPhone, () => OFFICE_PHONE_TEXTS.couldNotRead);
  const change = useChange();
  const reading = setting.value;
  const shown = shownNumber(reading);
  const [typed, setTyped] = useState("");
  const hintId = useId();
  useEffect(() => setTyped(shown), [shown]);

  const save = (event: FormEvent) => {
    event.preventDefault();
    const phone = typed.trim();
    if (phone === shown) return;
    void change.run(
      "save",
      async () => {
        await post("/settings/office-phone", { phone });
        return phoneSavedText(readValue(await setting.reload()));
      },
      (error) => (error instanceof ApiError && error.status === 400 ? refusalText(error, OFFICE_PHONE_TEXTS.notSaved) : OFFICE_PHONE_TEXTS.notSaved),
    );
  };

  const state = setting.refused || (setting.loading && !setting.data) ? null : officePhoneState(reading);
  return (
    <SettingSection id="settings-office-phone" title="Office phone for drivers" hint={HINT} error={change.error ?? setting.error} notice={change.notice}>
      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p className="muted">{OFFICE_PHONE_TEXTS.refused}</p> : null}
      {state ? <RuleStateView state={state} /> : null}
      {reading ? (
        <form className={styles.formStack} onSubmit={save}>
          <div className={styles.form}>
            <Field label="Office phone number">
              {(control) => (
                <input {...control} aria-describedby={hintId} type="tel" autoComplete="tel" maxLength={MOST_PHONE_CHARACTERS} placeholder="(602) 555-0142" value={typed} onChange={(event) => setTyped(event.target.value)} />
              )}
            </Field>
            <SubmitButton busy={change.running === "save"} busyLabel="Saving…" disabled={typed.trim() === shown}>
              {phoneButtonLabel(typed, reading)}
            </SubmitButton>
          </div>
          <p id={hintId} className="hint">
            Drivers’ Call office button dials this number. Leave it empty to hide the button.
          </p>
        </form>
      ) : null}
    </SettingSection>
  );
}
