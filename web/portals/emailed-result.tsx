"use client";

// The card after a sign-up asked for its link: where it went (or why it could not), the
// service's words, sending it again, and the way back to the form, which keeps what was typed.

import Link from "next/link";
import type { ReactNode } from "react";
import type { Sent } from "./signup-model";
import styles from "./portals.module.css";

export interface EmailedResultProps {
  sent: Sent;
  address: string;
  /** The text when the service gave none. */
  defaultText: string;
  resending: boolean;
  resendError: string | null;
  onResend: () => void;
  onBack: () => void;
  signInHref: string;
  /** Lines of the page's own: after the text when e-mailed, and under the way back. */
  emailedNotes?: { afterText?: ReactNode; afterResend?: ReactNode };
  backNote?: ReactNode;
}

export function EmailedResult({ sent, address, defaultText, resending, resendError, onResend, onBack, signInHref, emailedNotes, backNote }: EmailedResultProps) {
  const emailed = sent.outcome === "emailed";
  return (
    <div className={styles.result} aria-live="polite">
      <p>
        <strong>{emailed ? `We wrote to ${address}.` : `You gave us ${address}.`}</strong>
      </p>
      <p>{sent.message ?? defaultText}</p>
      {emailed && (
        <>
          {emailedNotes?.afterText}
          <button type="button" className="button button-secondary" disabled={resending} onClick={onResend}>
            {resending ? "Sending…" : "Send it again"}
          </button>
          {emailedNotes?.afterResend}
          {resendError && (
            <p className="notice notice-error" role="alert">
              {resendError}
            </p>
          )}
        </>
      )}
      <button type="button" className="button button-primary" onClick={onBack}>
        {emailed ? "Change what I typed" : "Use a different address"}
      </button>
      {backNote}
      <Link href={signInHref}>Already have an account? Sign in</Link>
    </div>
  );
}
