"use client";

// The "Locking this computer" section: the PIN, its delay and locking now.

import { useState, type FormEvent } from "react";
import { clearAppPin, lockApp, setAppPin, type LockStatus } from "@/core/desktop-bridge";
import { PIN_MIN, PIN_MISMATCH, PinField, refusalText } from "@/core/pin-field";
import { MinutesChoice } from "./controls";
import { lockDelayChoices } from "./settings-text";
import styles from "./desktop.module.css";

interface PinLockPanelProps {
  lock: LockStatus | null;
  minutes: number;
  maximum: number;
  busy: boolean;
  /** A status the lock commands answered. */
  onStatus: (status: LockStatus) => void;
  onMinutes: (minutes: number) => void;
  clearPageError: () => void;
}

export function PinLockPanel({ lock, minutes, maximum, busy, onStatus, onMinutes, clearPageError }: PinLockPanelProps) {
  const [open, setOpen] = useState(false);
  const [current, setCurrent] = useState("");
  const [next, setNext] = useState("");
  const [again, setAgain] = useState("");
  const [saving, setSaving] = useState(false);
  const [formError, setFormError] = useState<string | null>(null);

  if (!lock) return <div className={styles.card}>Loading…</div>;
  if (!lock.storeWorks) {
    return (
      <div className={`${styles.card} ${styles.amberCard}`}>
        This computer has nowhere to keep a PIN — its credential store would not answer — so the app cannot lock itself
        here. Signing in still works, and so does everything else.
      </div>
    );
  }
  const hasPin = lock.hasPin;

  const close = () => {
    setOpen(false);
    setCurrent("");
    setNext("");
    setAgain("");
    setFormError(null);
  };

  const change = async (request: () => Promise<LockStatus | null>) => {
    setSaving(true);
    setFormError(null);
    try {
      const status = await request();
      if (status) onStatus(status);
      close();
    } catch (failure) {
      setFormError(refusalText(failure));
    } finally {
      setSaving(false);
    }
  };

  const save = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (saving || next.length < PIN_MIN) return;
    if (next !== again) {
      setFormError(PIN_MISMATCH);
      return;
    }
    void change(() => setAppPin(next, hasPin ? current : null));
  };

  const takeOff = () => {
    if (saving) return;
    void change(() => clearAppPin(current));
  };

  const lockNow = async () => {
    clearPageError();
    try {
      const status = await lockApp();
      if (status) onStatus(status);
    } catch {
      // The lock screen itself comes from the lock gate.
    }
  };

  return (
    <>
      <div className={styles.card}>
        <dl className={styles.rows}>
          <div className={styles.row}>
            <dt>A PIN on this computer</dt>
            <dd>
              {hasPin ? (
                <>
                  <p>Set. The app asks for it when it starts, when this computer wakes up, and after it has been left alone.</p>
                  <p className={styles.small}>
                    While it is locked the scan folder is still watched and the queue still goes up — a locked screen is
                    not a stopped program.
                  </p>
                </>
              ) : (
                <p className={styles.muted}>
                  None yet. Anybody who walks up to this computer can open the compliance file with the account that is
                  signed in here.
                </p>
              )}
            </dd>
          </div>
        </dl>
        <MinutesChoice
          id="lock-after"
          label="Ask for it again after"
          line="Counted from the last time somebody touched this computer. It always asks at launch and after the machine has been asleep, whatever this says."
          value={minutes}
          choices={lockDelayChoices(minutes, maximum)}
          disabled={busy || !hasPin}
          onChange={onMinutes}
        />
      </div>
      <div className={styles.actions}>
        <button
          type="button"
          className={styles.secondary}
          disabled={busy || saving}
          aria-expanded={open}
          onClick={() => (open ? close() : setOpen(true))}
        >
          {hasPin ? "Change the PIN" : "Choose a PIN"}
        </button>
        {hasPin && (
          <button type="button" className={styles.secondary} disabled={busy || saving} onClick={() => void lockNow()}>
            Lock now
          </button>
        )}
      </div>
      {open && (
        <form className={`${styles.card} ${styles.form}`} onSubmit={save}>
          {hasPin && <PinField id="pin-current" label="The PIN in use" value={current} onChange={setCurrent} autoFocus />}
          <PinField
            id="pin-new"
            label={hasPin ? "The new PIN — 4 to 8 digits" : "A PIN — 4 to 8 digits"}
            value={next}
            onChange={setNext}
            autoFocus={!hasPin}
          />
          <PinField id="pin-again" label="The same again" value={again} onChange={setAgain} />
          {formError && (
            <p className={styles.error} role="alert">
              {formError}
            </p>
          )}
          <div className={styles.actions}>
            <button type="submit" className={styles.primary} disabled={saving || next.length < PIN_MIN}>
              {saving ? "Saving…" : "Save the PIN"}
            </button>
            <button type="button" className={styles.secondary} onClick={close}>
              Cancel
            </button>
            {hasPin && (
              <button
                type="button"
                className={styles.danger}
                disabled={saving || current.length < PIN_MIN}
                onClick={takeOff}
              >
                Take the PIN off this computer
              </button>
            )}
          </div>
          <p className={styles.small}>
            Kept in Windows Credential Manager or the macOS Keychain, never in a file this app writes, and never as the
            digits themselves. It is only for this computer — it is not the PIN the compliance file asks for, and nobody
            signing in anywhere else is affected.
          </p>
        </form>
      )}
    </>
  );
}
