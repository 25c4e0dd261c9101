"use client";

// The dialog that asks before a request: its request runs in it, a failure stays
// in it, and it closes once the request succeeded.

import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { Dialog } from "./dialog";
import { errorText } from "./error-text";

export interface ConfirmDialogProps {
  title: string;
  text?: ReactNode;
  confirmLabel: string;
  /** The confirm button's label while the request runs ("Deleting…"). */
  busyLabel: string;
  cancelLabel?: string;
  danger?: boolean;
  /** Runs the request; the dialog closes when it succeeds and shows the failure when it does not. */
  onConfirm: () => Promise<unknown> | unknown;
  onClose: () => void;
  /** Shown for a failure that carries no message of its own. */
  failureText?: string;
}

export const CONFIRM_FAILED = "That could not be done just now.";

export function ConfirmDialog({ title, text, confirmLabel, busyLabel, cancelLabel = "Cancel", danger = false, onConfirm, onClose, failureText = CONFIRM_FAILED }: ConfirmDialogProps) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const cancel = useRef<HTMLButtonElement>(null);
  const gone = useRef(false);
  const titleId = useId();
  useEffect(
    () => () => {
      gone.current = true;
    },
    [],
  );

  const confirm = async () => {
    if (busy) return;
    setBusy(true);
    setFailure(null);
    try {
      await onConfirm();
      if (!gone.current) onClose();
    } catch (error) {
      if (!gone.current) setFailure(errorText(error, failureText));
    } finally {
      if (!gone.current) setBusy(false);
    }
  };

  return (
    <Dialog labelledBy={titleId} onClose={onClose} busy={busy} initialFocus={cancel}>
      <h2 id={titleId} className="dialog-title">
        {title}
      </h2>
      {text ? <div className="dialog-text">{text}</div> : null}
      {failure ? (
        <p className="notice notice-error" role="alert">
          {failure}
        </p>
      ) : null}
      <div className="dialog-actions">
        <button ref={cancel} type="button" className="button" disabled={busy} onClick={onClose}>
          {cancelLabel}
        </button>
        <button type="button" className={`button ${danger ? "button-danger" : "button-primary"}`} disabled={busy} onClick={() => void confirm()}>
          {busy ? busyLabel : confirmLabel}
        </button>
      </div>
    </Dialog>
  );
}
