"use client";

// Asking for an account: whether somebody who has the app may ask the office for an
// account of their own. Only an administrator switches it.

import { NOT_CHANGED, REGISTRATION_TEXTS, readRegistration, registrationState } from "./office-rules-model";
import { ChangeButton, RuleStateView, post, SettingSection, useChange, useSetting } from "./setting-section";
import type { SectionProps } from "./settings-sections";

export function RegistrationSection({ admin }: SectionProps) {
  const setting = useSetting("/settings/public-registration", readRegistration, () => REGISTRATION_TEXTS.couldNotRead);
  const change = useChange();
  const current = setting.value;
  const state = current ? registrationState(current) : null;

  const turn = (enabled: boolean) =>
    void change.run(
      "switch",
      async () => {
        await post("/settings/public-registration", { enabled });
        return enabled ? REGISTRATION_TEXTS.on.done : REGISTRATION_TEXTS.off.done;
      },
      () => NOT_CHANGED,
    ).then(() => setting.reload());

  const next = state?.state === "on" ? REGISTRATION_TEXTS.off : state?.state === "off" ? REGISTRATION_TEXTS.on : null;
  return (
    <SettingSection
      id="settings-public-registration"
      title="Asking for an account"
      description="Whether somebody who has the app can ask you for an account of their own, instead of the office making it for them."
      error={change.error ?? setting.error}
      notice={change.notice}
    >
      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p className="muted">{REGISTRATION_TEXTS.whoMay}</p> : null}
      {state ? <RuleStateView state={state} /> : null}
      {state && admin && next ? (
        <ChangeButton label={next.label} busyLabel="Saving…" busy={change.running !== null} hint={next.hint} onClick={() => turn(state.state !== "on")} />
      ) : null}
      {state && !admin ? <p className="muted">{REGISTRATION_TEXTS.whoMay}</p> : null}
    </SettingSection>
  );
}
