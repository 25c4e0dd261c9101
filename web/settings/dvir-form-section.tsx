"use client";

// Inspections in the driver app: whether drivers fill in their pre-trip and post-trip
// inspection (DVIR) in the app, or in the ELD or on paper.

import { refusalText } from "@/shell/error-text";
import { DVIR_TEXTS, hidingRefused, readDvirForm } from "./office-rules-model";
import { ChangeButton, post, SettingSection, useChange, useSetting } from "./setting-section";
import type { SectionProps } from "./settings-sections";
import styles from "./settings.module.css";

export function DvirFormSection({ admin }: SectionProps) {
  const setting = useSetting("/settings/dvir-form", readDvirForm, () => DVIR_TEXTS.unreadable);
  const change = useChange();
  const dvir = setting.value;
  const form = dvir?.form ?? null;
  // A failed read, or an answer that does not say, offers the read again.
  const unreadable = !setting.loading && !setting.refused && form === null && (setting.error !== null || dvir !== null);

  const save = (next: "shown" | "hidden") =>
    void change.run(
      next,
      async () => {
        await post("/settings/dvir-form", { form: next });
        return DVIR_TEXTS.saved;
      },
      (error) => refusalText(error, DVIR_TEXTS.notSaved),
    ).then(() => setting.reload());

  return (
    <SettingSection
      id="settings-dvir-form"
      title="Inspections in the driver app"
      description="Whether drivers fill in their pre-trip and post-trip inspection (DVIR) in the app."
      error={change.error ?? (form ? setting.error : null)}
      notice={change.notice}
    >
      {setting.loading && !setting.data ? <p className="muted">Loading…</p> : null}
      {setting.refused ? <p className="muted">{DVIR_TEXTS.whoMay}</p> : null}
      {unreadable ? (
        <div className={styles.actions}>
          <p className={styles.amberText}>{DVIR_TEXTS.unreadable}</p>
          <button type="button" className="button button-small" disabled={setting.loading} onClick={() => void setting.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {dvir && form ? (
        <div className={styles.state}>
          <p className={styles.headline}>{DVIR_TEXTS[form][0]}</p>
          <p>{DVIR_TEXTS[form][1]}</p>
          <p className="hint">{DVIR_TEXTS.always}</p>
        </div>
      ) : null}
      {dvir && form && admin ? (
        form === "shown" ? (
          <ChangeButton label="Hide the form" busyLabel="Saving…" busy={change.running !== null} disabled={hidingRefused(dvir)} hint={dvir.hideRefusal} onClick={() => save("hidden")} />
        ) : (
          <ChangeButton label="Show the form" busyLabel="Saving…" busy={change.running !== null} onClick={() => save("shown")} />
        )
      ) : null}
      {dvir && form && !admin ? <p className="muted">{DVIR_TEXTS.whoMay}</p> : null}
    </SettingSection>
  );
}
