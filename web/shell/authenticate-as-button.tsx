"use client";

// "Authenticate as {name} (read only)": an administrator opens the read-only view of a
// driver and lands on the home page as him. Drawn only where the view may be opened.

import { useEffect, useRef, useState } from "react";
import { openView, viewOpenFailure } from "./authenticate-as";
import { authenticateAsLabel, mayAuthenticateAs } from "./read-only-view";

interface Person {
  id?: unknown;
  role?: unknown;
  active?: unknown;
  candidate?: unknown;
  alsoDrives?: unknown;
}

export interface AuthenticateAsButtonProps {
  /** The signed-in user. */
  me: Person | null | undefined;
  target: Person & { name?: unknown };
  className?: string;
  /**
   * Where the failure goes (null when a new try starts); without it the sentence shows in
   * red right after the button.
   */
  onError?: (sentence: string | null) => void;
}

export function AuthenticateAsButton({ me, target, className = "button button-small", onError }: AuthenticateAsButtonProps) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  if (!mayAuthenticateAs(me, target)) return null;
  const name = typeof target.name === "string" && target.name.trim() !== "" ? target.name.trim() : "this driver";
  const say = (sentence: string | null) => (onError ? onError(sentence) : setError(sentence));

  const open = async () => {
    if (busy) return;
    setBusy(true);
    say(null);
    try {
      // A good answer loads the home page as the driver: this page goes away.
      await openView(String(target.id));
    } catch (failure) {
      if (mounted.current) say(viewOpenFailure(failure));
    } finally {
      if (mounted.current) setBusy(false);
    }
  };

  return (
    <>
      <button type="button" className={className} disabled={busy} onClick={() => void open()}>
        {busy ? "Opening the view…" : authenticateAsLabel(name)}
      </button>
      {!onError && error ? (
        <p className="field-error" role="alert">
          {error}
        </p>
      ) : null}
    </>
  );
}
