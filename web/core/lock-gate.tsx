"use client";

// This computer's PIN lock as the page shows it. The lock itself is held by
// the desktop side; the gate covers the window while it is locked, reports
// activity for the idle timer, and offers a signed-in user to choose a PIN.

import { usePathname } from "next/navigation";
import { useCallback, useEffect, useRef, useState, type FormEvent, type ReactNode } from "react";
import {
  forgetPinAndSession,
  isDesktop,
  lockStatus,
  noteActivity,
  onLocked,
  setAppPin,
  unlockApp,
  type LockStatus,
} from "./desktop-bridge";
import { useReleaseFocusOnRemoval } from "./focus-release";
import { PIN_MIN, PIN_MISMATCH, PinField, refusalText } from "./pin-field";
import { logout } from "./session";
import styles from "./lock-gate.module.css";

export const ACTIVITY_NOTE_INTERVAL_MS = 30_000;
const ACTIVITY_EVENTS = ["pointerdown", "keydown", "wheel", "focus"] as const;

type CoverKind = "lock" | "prompt" | null;

/** What the gate draws over the page for a status. */
export function coverFor(status: LockStatus | null, notNow: boolean): CoverKind {
  if (!status) return null;
  if (status.locked) return "lock";
  if (status.signedIn && !status.hasPin && status.storeWorks && !notNow) return "prompt";
  return null;
}

/** The page (`children`) with the lock screen or the PIN prompt over it. */
export function LockGate({ children }: { children: ReactNode }) {
  const pathname = usePathname();
  const [status, setStatus] = useState<LockStatus | null>(null);
  const [notNow, setNotNow] = useState(false);
  // Answers may arrive out of order: one older than the last kept is dropped.
  const asked = useRef(0);
  const kept = useRef(0);
  const lastNote = useRef(0);

  // Until the latest question is answered, the status kept may be an older one's: the sign-in
  // page's, say, on the page it led to.
  const [waiting, setWaiting] = useState(false);

  const track = useCallback(async (request: () => Promise<LockStatus | null>) => {
    const ticket = ++asked.current;
    setWaiting(true);
    try {
      const answer = await request();
      if (answer && ticket > kept.current) {
        kept.current = ticket;
        setStatus(answer);
      }
    } finally {
      if (ticket === asked.current) setWaiting(false);
    }
  }, []);

  const refresh = useCallback(() => {
    if (isDesktop()) track(lockStatus).catch(() => undefined); // the last status stays
  }, [track]);

  // The route the latest question was asked for: on the first render of a new route, before
  // its question goes out, the status kept is the last route's.
  const [askedFor, setAskedFor] = useState<string | null>(null);
  useEffect(() => {
    setAskedFor(pathname);
    refresh();
  }, [refresh, pathname]);

  useEffect(() => {
    if (!isDesktop()) return;
    let mounted = true;
    let unlisten: (() => void) | null = null;
    void onLocked(refresh).then((end) => {
      if (mounted) unlisten = end;
      else end?.();
    });
    return () => {
      mounted = false;
      unlisten?.();
    };
  }, [refresh]);

  const unlocked = status?.locked === false;
  useEffect(() => {
    if (!unlocked) return;
    const note = () => {
      const now = Date.now();
      if (now - lastNote.current < ACTIVITY_NOTE_INTERVAL_MS) return;
      lastNote.current = now;
      void noteActivity();
    };
    for (const name of ACTIVITY_EVENTS) window.addEventListener(name, note, { passive: true });
    return () => {
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, note);
    };
  }, [unlocked]);

  const cover = coverFor(status, notNow);
  return (
    <>
      {/* Covered, the page takes no focus and is hidden from assistive technology. Whether the
          desktop has answered the latest question yet is on the element, for those driving the
          page from outside. */}
      <div inert={cover !== null} aria-hidden={cover !== null ? true : undefined} data-lock-cover={status && !waiting && askedFor === pathname ? (cover ?? "none") : "asking"}>
        {children}
      </div>
      {cover === "lock" && <LockScreen unlock={(pin) => track(() => unlockApp(pin))} />}
      {cover === "prompt" && (
        <PinPrompt choose={(pin) => track(() => setAppPin(pin, null))} dismiss={() => setNotNow(true)} />
      )}
    </>
  );
}

function Cover({ labelledBy, opaque, children }: { labelledBy: string; opaque?: boolean; children: ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  useReleaseFocusOnRemoval(box);
  return (
    <div ref={box} className={opaque ? `${styles.backdrop} ${styles.locked}` : styles.backdrop}>
      <div className={styles.card} role="dialog" aria-modal="true" aria-labelledby={labelledBy}>
        {children}
      </div>
    </div>
  );
}

function LockScreen({ unlock }: { unlock: (pin: string) => Promise<void> }) {
  const [pin, setPin] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const [signingOut, setSigningOut] = useState(false);
  const field = useRef<HTMLInputElement>(null);

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (checking || signingOut || pin.length < PIN_MIN) return;
    setError(null);
    setChecking(true);
    try {
      await unlock(pin);
    } catch (failure) {
      setError(refusalText(failure));
      setPin("");
      field.current?.focus();
    } finally {
      setChecking(false);
    }
  };

  const signInAgain = async () => {
    setSigningOut(true);
    // The desktop side forgets the PIN and the saved sign-in and unlocks; a failure is logged by the bridge.
    await forgetPinAndSession();
    await logout();
  };

  return (
    <Cover labelledBy="lock-title" opaque>
      <h1 id="lock-title" className={styles.title}>
        Vantrelle is locked
      </h1>
      <p>Enter this computer&apos;s PIN to carry on.</p>
      <form className={styles.form} onSubmit={submit}>
        <PinField id="lock-pin" label="PIN" value={pin} onChange={setPin} autoFocus inputRef={field} />
        {error && (
          <p className={styles.error} role="alert">
            {error}
          </p>
        )}
        <div className={styles.actions}>
          <button type="submit" className={styles.primary} disabled={pin.length < PIN_MIN || checking || signingOut}>
            {checking ? "Checking…" : "Unlock"}
          </button>
          <button type="button" className={styles.secondary} disabled={signingOut} onClick={() => void signInAgain()}>
            {signingOut ? "Signing out…" : "Sign in again"}
          </button>
        </div>
      </form>
      <p className={styles.note}>
        Forgotten the PIN? Signing in with your account sets a new one. The old one cannot be looked up — nothing here
        keeps the digits.
      </p>
      <p className={`${styles.note} ${styles.ruled}`}>
        Scanned files are still being watched and sent while this is locked — nothing is waiting on you.
      </p>
    </Cover>
  );
}

function PinPrompt({ choose, dismiss }: { choose: (pin: string) => Promise<void>; dismiss: () => void }) {
  const [pin, setPin] = useState("");
  const [again, setAgain] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (saving || pin.length < PIN_MIN) return;
    if (pin !== again) {
      setError(PIN_MISMATCH);
      return;
    }
    setError(null);
    setSaving(true);
    try {
      await choose(pin);
    } catch (failure) {
      setError(refusalText(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <Cover labelledBy="pin-prompt-title">
      <h1 id="pin-prompt-title" className={styles.title}>
        Choose a PIN for this computer
      </h1>
      <p>
        You are signed in — your account is what proves who you are. This PIN is a shorter way back in on{" "}
        <em>this</em> computer: four to eight digits, asked for when the app starts, when this computer wakes up, and
        after it has been left alone for a while.
      </p>
      <form className={styles.form} onSubmit={submit}>
        <PinField id="prompt-pin" label="New PIN" value={pin} onChange={setPin} autoFocus />
        <PinField id="prompt-pin-again" label="The same PIN again" value={again} onChange={setAgain} />
        {error && (
          <p className={styles.error} role="alert">
            {error}
          </p>
        )}
        <div className={styles.actions}>
          <button type="submit" className={styles.primary} disabled={pin.length < PIN_MIN || saving}>
            {saving ? "Saving…" : "Set the PIN"}
          </button>
          <button type="button" className={styles.textButton} onClick={dismiss}>
            Not now
          </button>
        </div>
      </form>
      <p className={`${styles.note} ${styles.ruled}`}>
        This PIN is only for this computer — it is kept in Windows Credential Manager or the macOS Keychain, and nobody
        else signing in anywhere is affected. It is not the PIN the compliance file asks for.
      </p>
    </Cover>
  );
}
