"use client";

// The pay period: which days each pay period covers, for the fuel totals on a truck's
// and a driver's file. Managers and administrators set its first day and how often
// they come round; every other period is counted from it.

import { useEffect, useId, useState, type FormEvent } from "react";
import { fleetToday, parseCalendarDate } from "@/shell/calendar";
import { DateField, SubmitButton } from "@/shell/form-kit";
import { PAY_PERIOD_TEXTS, payPeriodPreview, payPeriodSavedText, payPeriodState } from "./office-rules-model";
import { LENGTH_CHOICES, lengthOf, periodHolding, readPayPeriod, runningPeriod, sameAsStored, type PayPeriodSetting } from "./pay-period";
import { RuleStateView, SettingSection, post, readValue, useChange, useSetting } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "Which days each pay period covers, for the fuel totals.",
  details:
    "On a truck’s file and on a driver’s file, the fuel bought on the cards is added up over a pay period, the way the repairs are added up, and both open on the pay period running now — the earlier ones can be picked there. Set the first day of any one pay period and how often they come round; every other one is counted from it.",
};

const OFFERED = LENGTH_CHOICES.map((choice) => choice.days);

function readSetting(answer: unknown): PayPeriodSetting {
  const setting = readPayPeriod(answer);
  if (!setting) throw new Error(PAY_PERIOD_TEXTS.couldNotRead);
  return setting;
}

/** Where the form starts: the running period's first day, else the stored one, and the stored length. */
function startingEntry(setting: PayPeriodSetting | null, today: string): { day: string; length: number } {
  const length = setting ? lengthOf(setting) : LENGTH_CHOICES[0].days;
  const day = (setting && runningPeriod(setting, today)?.from) ?? setting?.firstDay ?? "";
  return { day, length: OFFERED.includes(length) ? length : LENGTH_CHOICES[0].days };
}

export function PayPeriodSection() {
  const setting = useSetting("/settings/pay-period", readSetting, () => PAY_PERIOD_TEXTS.couldNotRead);
  const change = useChange();
  const today = fleetToday();
  const stored = setting.value;
  const [day, setDay] = useState("");
  const [length, setLength] = useState<number>(LENGTH_CHOICES[0].days);
  const howOften = useId();

  // A reading that names other periods starts the form afresh; the same one read again does not.
  const storedKey = stored ? JSON.stringify([stored.firstDay, stored.lengthDays, stored.current]) : null;
  useEffect(() => {
    const entry = startingEntry(stored, today);
    setDay(entry.day);
    setLength(entry.length);
  }, [storedKey]);

  const realDay = parseCalendarDate(day.trim()) !== null;
  const changed = stored !== null && !sameAsStored(stored, day.trim(), length);
  const running = realDay && OFFERED.includes(length) ? periodHolding(day.trim(), length, today) : null;
  const preview = running && changed ? payPeriodPreview(running, length) : null;

  const saveAndSay = (name: "save" | "clear", body: unknown) =>
    change.run(
      name,
      async () => {
        await post("/settings/pay-period", body);
        return payPeriodSavedText(readValue(await setting.reload()), fleetToday());
      },
      () => PAY_PERIOD_TEXTS.notSaved,
    );

  const save = (event: FormEvent) => {
    event.preventDefault();
    if (!realDay) return change.fail(PAY_PERIOD_TEXTS.noDay);
    if (!OFFERED.includes(length)) return change.fail(PAY_PERIOD_TEXTS.noLength);
    if (!preview) return;
    void saveAndSay("save", { firstDay: day.trim(), lengthDays: length });
  };

  const state = setting.refused || (setting.loading && !setting.data) ? null : payPeriodState(stored, today);
  const set = state?.state === "set";
  return (
    <SettingSection id="settings-pay-period" title="Pay period" hint={HINT} error={change.error ?? setting.error} notice={change.notice}>
      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p className="muted">{PAY_PERIOD_TEXTS.refused}</p> : null}
      {state ? <RuleStateView state={state} /> : null}
      {stored ? (
        <>
          <form className={styles.form} onSubmit={save}>
            <DateField label="First day of a pay period" invalidText={PAY_PERIOD_TEXTS.noDay} value={day} onChange={setDay} />
            <div className="field">
              <label htmlFor={howOften}>How often</label>
              <select id={howOften} value={length} onChange={(event) => setLength(Number(event.target.value))}>
                {LENGTH_CHOICES.map((choice) => (
                  <option key={choice.days} value={choice.days}>
                    {choice.label}
                  </option>
                ))}
              </select>
            </div>
            <SubmitButton busy={change.running === "save"} busyLabel="Saving…" disabled={change.running !== null || !preview}>
              {set ? "Change the pay period" : "Set the pay period"}
            </SubmitButton>
          </form>
          {preview ? <p>{preview}</p> : null}
          {set ? (
            <div className={styles.change}>
              <button type="button" className="button button-secondary" disabled={change.running !== null} onClick={() => void saveAndSay("clear", { firstDay: null })}>
                {change.running === "clear" ? "Clearing…" : "Clear it"}
              </button>
              <p className="hint">{PAY_PERIOD_TEXTS.clearNote}</p>
            </div>
          ) : null}
        </>
      ) : null}
    </SettingSection>
  );
}
