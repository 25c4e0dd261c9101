"use client";

// The Kelvandor card: creating, replacing and removing the key with which Kelvandor
// reads this fleet's alerts. A new key is shown once, in this card only, until the
// user hides it; it is never stored.

import { useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { copyText } from "@/shell/copy-button";
import { refusalText } from "@/shell/error-text";
import { fleetTimezone } from "@/shell/fleet-time";
import { usePageRead } from "@/shell/page-read";
import { KELVANDOR_ADDRESS, KELVANDOR_TEXTS, creatorGoneText, keyLine, newKeyOf, readKelvandorStatus, type KelvandorKeyStatus } from "./kelvandor-model";
import { SettingSection, useChange } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "Lets Kelvandor read this fleet’s alerts and make tasks from them.",
  details: `Lets Kelvandor (${KELVANDOR_ADDRESS}) read this fleet’s alerts and make tasks from them. It reads the alert list the way a manager does, including the names and dates of restricted documents, and writes nothing back. The key works only from inside this server: the internet cannot reach the feed. It stops working if the person who created it leaves or stops being a manager.`,
};

async function readStatus(): Promise<KelvandorKeyStatus> {
  let answer: unknown;
  try {
    answer = await apiFetch("/settings/kelvandor");
  } catch (error) {
    throw new Error(refusalText(error, KELVANDOR_TEXTS.readFailed));
  }
  const status = readKelvandorStatus(answer);
  if (!status) throw new Error(KELVANDOR_TEXTS.readFailed);
  return status;
}

interface ShownKey {
  key: string;
  replaced: boolean;
  copy: "none" | "copied" | "failed";
}

export function KelvandorCard() {
  const status = usePageRead(readStatus, [], KELVANDOR_TEXTS.readFailed);
  const change = useChange();
  const [shown, setShown] = useState<ShownKey | null>(null);
  const box = useRef<HTMLInputElement>(null);
  const current = status.data;

  const makeKey = (replacing: boolean) => {
    if (replacing && !window.confirm(KELVANDOR_TEXTS.replaceQuestion)) return;
    setShown(null);
    void change.run(
      replacing ? "replace" : "create",
      async () => {
        const answer = await apiFetch("/settings/kelvandor/key", { method: "POST" });
        const key = newKeyOf(answer);
        const after = readKelvandorStatus(answer);
        if (after?.connected) status.replace(after);
        else void status.reload();
        if (!key) throw new Error(KELVANDOR_TEXTS.keyMissing);
        setShown({ key, replaced: replacing, copy: "none" });
        return null;
      },
      (error) => (error instanceof Error && error.message === KELVANDOR_TEXTS.keyMissing ? error.message : refusalText(error, KELVANDOR_TEXTS.notCreated)),
    );
  };

  const remove = () => {
    if (!window.confirm(KELVANDOR_TEXTS.removeQuestion)) return;
    setShown(null);
    void change.run(
      "remove",
      async () => {
        await apiFetch("/settings/kelvandor/key", { method: "DELETE" });
        return KELVANDOR_TEXTS.removed;
      },
      (error) => refusalText(error, KELVANDOR_TEXTS.notRemoved),
    ).then(() => status.reload());
  };

  const copy = async () => {
    if (!shown) return;
    const copied = await copyText(shown.key, box.current);
    setShown((held) => (held && held.key === shown.key ? { ...held, copy: copied ? "copied" : "failed" } : held));
  };

  const busy = change.running !== null;
  return (
    <SettingSection id="settings-kelvandor" title="Kelvandor" hint={HINT} error={change.error ?? status.error} notice={change.notice}>
      {status.loading && !current ? <p className="muted">Loading…</p> : null}
      {!status.loading && !current ? (
        <div className="error-state">
          <h3 className="state-title">{KELVANDOR_TEXTS.noStatusTitle}</h3>
          <p>{KELVANDOR_TEXTS.noStatusText}</p>
          <button type="button" className="button button-primary" onClick={() => void status.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {shown ? (
        <div className={styles.keyBox} role="status">
          <p className={styles.headline}>{KELVANDOR_TEXTS.copyNow}</p>
          <input ref={box} className={styles.key} readOnly aria-label="Kelvandor key" value={shown.key} spellCheck={false} onFocus={(event) => event.target.select()} />
          <div className={styles.actions}>
            <button type="button" className="button button-primary" onClick={() => void copy()}>
              Copy
            </button>
            <button type="button" className="button button-secondary" onClick={() => setShown(null)}>
              {KELVANDOR_TEXTS.hide}
            </button>
          </div>
          {shown.copy === "copied" ? <p>{KELVANDOR_TEXTS.copied}</p> : null}
          {shown.copy === "failed" ? <p className={styles.amberText}>{KELVANDOR_TEXTS.notCopied}</p> : null}
          <p>{shown.replaced ? KELVANDOR_TEXTS.pasteReplaced : KELVANDOR_TEXTS.pasteOnce}</p>
        </div>
      ) : null}
      {current && !current.connected ? (
        <div className={styles.change}>
          <p>{KELVANDOR_TEXTS.noKey}</p>
          <button type="button" className="button button-primary" disabled={busy} onClick={() => makeKey(false)}>
            {change.running === "create" ? "Creating…" : "Create a key"}
          </button>
        </div>
      ) : null}
      {current?.connected ? (
        <div className={styles.state}>
          <p>{keyLine(current, Date.now(), fleetTimezone())}</p>
          {current.creatorCanUseIt === false ? <p className={styles.headlineAmber}>{creatorGoneText(current.setByName)}</p> : null}
          <div className={styles.actions}>
            <button type="button" className="button button-secondary" disabled={busy} onClick={() => makeKey(true)}>
              {change.running === "replace" ? "Replacing…" : "Replace key"}
            </button>
            <button type="button" className="button button-secondary" disabled={busy} onClick={remove}>
              {change.running === "remove" ? "Removing…" : "Remove key"}
            </button>
          </div>
        </div>
      ) : null}
    </SettingSection>
  );
}
