"use client";

// PLACEHOLDER until the shell's shared "Authenticate as" button takes its place on the driver
// file: same props, same rule and the same request through `openView`, nothing more.

import { useState } from "react";
import { openView, viewOpenFailure } from "@/shell/authenticate-as";
import { authenticateAsLabel, mayAuthenticateAs } from "@/shell/read-only-view";

interface Person {
  id?: unknown;
  role?: unknown;
  active?: unknown;
  candidate?: unknown;
  alsoDrives?: unknown;
}

export interface AuthenticateAsPlaceholderProps {
  me: Person | null | undefined;
  target: Person & { name?: unknown };
  className?: string;
  onError?: (sentence: string | null) => void;
}

export function AuthenticateAsPlaceholder({ me, target, className = "button", onError }: AuthenticateAsPlaceholderProps) {
  const [busy, setBusy] = useState(false);
  if (!mayAuthenticateAs(me, target)) return null;
  const name = typeof target.name === "string" && target.name.trim() !== "" ? target.name.trim() : "this driver";
  const open = async () => {
    if (busy) return;
    setBusy(true);
    onError?.(null);
    try {
      // A good answer loads the home page as him: this page goes away.
      await openView(String(target.id));
    } catch (failure) {
      onError?.(viewOpenFailure(failure));
      setBusy(false);
    }
  };
  return (
    <button type="button" className={className} disabled={busy} onClick={() => void open()}>
      {authenticateAsLabel(name)}
    </button>
  );
}
