"use client";

// Chasing signatures: whether the system sends drivers the forms they are missing by
// itself, and whether it keeps asking those who have not signed, and how often.

import { useId } from "react";
import {
  NOT_CHANGED,
  SIGNING_TEXTS,
  intervalChoices,
  intervalSavedText,
  readSigningPolicy,
  remindingState,
  sendingState,
} from "./office-rules-model";
import { ChangeButton, RuleStateView, post, SettingSection, useChange, useSetting } from "./setting-section";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";

export function SigningPolicySection({ admin }: SectionProps) {
  const setting = useSetting("/settings/signing-policy", readSigningPolicy, () => SIGNING_TEXTS.couldNotRead);
  const change = useChange();
  const howOften = useId();
  const policy = setting.value;

  const send = (body: Record<string, unknown>, done: string) =>
    void change.run(
      Object.keys(body)[0],
      async () => {
        await post("/settings/signing-policy", body);
        return done;
      },
      () => NOT_CHANGED,
    ).then(() => setting.reload());

  const sending = policy ? sendingState(policy) : null;
  const reminding = policy ? remindingState(policy) : null;
  const busy = change.running !== null;
  return (
    <SettingSection
      id="settings-signing-policy"
      title="Chasing signatures"
      description="Whether the system sends drivers the forms they are missing, and whether it keeps asking the ones who have not signed."
      error={change.error ?? setting.error}
      notice={change.notice}
    >
      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p className="muted">{SIGNING_TEXTS.refused}</p> : null}
      {policy && sending && reminding ? (
        <>
          <div className={styles.block}>
            <RuleStateView state={sending} />
            {admin && sending.state === "on" ? (
              <ChangeButton label={SIGNING_TEXTS.sendOff.label} busyLabel="Saving…" busy={change.running === "autoSend"} disabled={busy} hint={SIGNING_TEXTS.sendOff.hint} onClick={() => send({ autoSend: false }, SIGNING_TEXTS.sendOff.done)} />
            ) : null}
            {admin && sending.state === "off" ? (
              <ChangeButton label={SIGNING_TEXTS.sendOn.label} busyLabel="Saving…" busy={change.running === "autoSend"} disabled={busy} hint={SIGNING_TEXTS.sendOn.hint} onClick={() => send({ autoSend: true }, SIGNING_TEXTS.sendOn.done)} />
            ) : null}
          </div>
          <div className={styles.block}>
            <RuleStateView state={reminding} />
            {admin && reminding.state === "on" ? (
              <>
                <div className={`field ${styles.choice}`}>
                  <label htmlFor={howOften}>How often</label>
                  <select
                    id={howOften}
                    value={policy.remindEveryHours}
                    disabled={busy}
                    onChange={(event) => {
                      const hours = Number(event.target.value);
                      send({ remindEveryHours: hours }, intervalSavedText(hours));
                    }}
                  >
                    {intervalChoices(policy.remindEveryHours).map((choice) => (
                      <option key={choice.hours} value={choice.hours}>
                        {choice.label}
                      </option>
                    ))}
                  </select>
                </div>
                <ChangeButton label={SIGNING_TEXTS.remindOff.label} busyLabel="Saving…" busy={change.running === "remind"} disabled={busy} hint={SIGNING_TEXTS.remindOff.hint} onClick={() => send({ remind: false }, SIGNING_TEXTS.remindOff.done)} />
              </>
            ) : null}
            {admin && reminding.state === "off" ? (
              <ChangeButton label={SIGNING_TEXTS.remindOn.label} busyLabel="Saving…" busy={change.running === "remind"} disabled={busy} hint={SIGNING_TEXTS.remindOn.hint} onClick={() => send({ remind: true }, SIGNING_TEXTS.remindOn.done)} />
            ) : null}
          </div>
          {!admin ? <p className="muted">{SIGNING_TEXTS.whoMay}</p> : null}
        </>
      ) : null}
    </SettingSection>
  );
}
