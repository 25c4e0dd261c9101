"use client";

// /platform/forgot-password: asks for the link of an operator's password reset, which also
// needs the authenticator's code.

import Link from "next/link";
import { useState, type FormEvent } from "react";
import { TextField } from "./fields";
import { consoleSend } from "./console-client";
import { messageOf } from "./portal-client";
import styles from "./console.module.css";

const SENT =
  "If that address belongs to an operator of this platform, a link to choose a new password is on its way to it and is good for 30 minutes. You will also need the code your authenticator app is showing.";

export function ConsoleForgotPage() {
  const [email, setEmail] = useState("");
  const [busy, setBusy] = useState(false);
  const [outcome, setOutcome] = useState<{ text: string; failed: boolean } | null>(null);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setOutcome(null);
    const answer = await consoleSend("POST", "/platform/auth/forgot-password", { email: email.trim() });
    setBusy(false);
    if (answer.status === 0) setOutcome({ text: "This browser could not reach the platform. Try again when the connection is back.", failed: true });
    else if (answer.ok) setOutcome({ text: messageOf(answer.body) ?? SENT, failed: false });
    else setOutcome({ text: messageOf(answer.body) ?? "The platform did not answer. Try again in a minute.", failed: true });
  }

  return (
    <div className={styles.narrow}>
      <section className="card" aria-labelledby="console-forgot-title">
        <h1 id="console-forgot-title" className={styles.pageTitle}>
          Reset your operator password
        </h1>
        <p>A reset takes two things: the link we email to the address on your operator account, and the six digits your authenticator app is showing.</p>
        <p className="hint">If your account has no authenticator app, its password cannot be reset here. The platform&apos;s administrator can reset it.</p>
        <form className="form" onSubmit={submit}>
          {outcome && (
            <p className={outcome.failed ? "notice notice-error" : "notice notice-success"} role={outcome.failed ? "alert" : "status"}>
              {outcome.text}
            </p>
          )}
          <TextField label="Email" type="email" autoComplete="username" maxLength={254} required value={email} onChange={setEmail} disabled={busy} />
          <button type="submit" className="button button-primary" disabled={busy}>
            {busy ? "Asking…" : "Email me a reset link"}
          </button>
        </form>
        <Link href="/platform/login/">Back to sign in</Link>
      </section>
    </div>
  );
}
