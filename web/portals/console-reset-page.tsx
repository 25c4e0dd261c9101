"use client";

// /platform/reset-password: the link of an operator's reset e-mail, with the code of the
// authenticator app. The code leaves the address before anything is sent.

import Link from "next/link";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { passwordPairComplaint } from "@/account/password-reset";
import { asRecord } from "@/shell/answer-records";
import { TextField, sixDigits } from "./fields";
import { consoleSend } from "./console-client";
import { messageOf } from "./portal-client";
import styles from "./console.module.css";

type Phase = "checking" | "missing" | "dead" | "ready" | "done";

const DEAD = "This reset link has expired or was already used. Ask for a new one from the sign-in page.";
const MISSING =
  "This page needs the link from the email, and there is no link code in the address. Open the link from the email again, or ask for a new one from the sign-in page.";
const CHANGED = "Your password has been changed. Sign in with it and the code from your authenticator app.";
const CODE_HINT = "The six digits your authenticator app is showing right now. A sign-in code we emailed you does not work here.";
const CODE_NEEDED = "Type the six digits your authenticator app is showing.";

function heading(phase: Phase): string {
  if (phase === "done") return "Password changed";
  if (phase === "dead" || phase === "missing") return "This link cannot be used";
  return "Choose a new password";
}

export function ConsoleResetPage() {
  const [phase, setPhase] = useState<Phase>("checking");
  const [password, setPassword] = useState("");
  const [repeated, setRepeated] = useState("");
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<{ text: string; deadLink: boolean } | null>(null);
  const [doneText, setDoneText] = useState(CHANGED);
  const token = useRef("");
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    token.current = (new URLSearchParams(window.location.search).get("token") ?? "").trim();
    window.history.replaceState(window.history.state, "", "/platform/reset-password/");
    if (token.current === "") {
      setPhase("missing");
      return;
    }
    void consoleSend("POST", "/platform/auth/reset-password/check", { token: token.current }).then((answer) =>
      // Only a clear "not valid" stops the operator; a failed check lets them try.
      setPhase(answer.ok && asRecord(answer.body)?.valid === false ? "dead" : "ready"),
    );
  }, []);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    const complaint = passwordPairComplaint(password, repeated) ?? (code.length === 6 ? null : CODE_NEEDED);
    if (complaint) {
      setError({ text: complaint, deadLink: false });
      return;
    }
    setBusy(true);
    setError(null);
    const answer = await consoleSend("POST", "/platform/auth/reset-password", { token: token.current, password, code });
    setBusy(false);
    if (answer.ok) {
      setDoneText(messageOf(answer.body) ?? CHANGED);
      setPhase("done");
      return;
    }
    if (answer.status === 0) {
      setError({ text: "This browser could not reach the platform. Try again when the connection is back.", deadLink: false });
      return;
    }
    setCode("");
    const message = asRecord(answer.body)?.message;
    if (answer.status === 400 && !Array.isArray(message)) {
      setError({ text: messageOf(answer.body) ?? DEAD, deadLink: true });
      setPassword("");
      setRepeated("");
    } else {
      setError({ text: messageOf(answer.body) ?? "The platform did not answer. Try again in a minute.", deadLink: false });
    }
  }

  return (
    <div className={styles.narrow}>
      <section className="card" aria-labelledby="console-reset-title" aria-busy={phase === "checking"}>
        <h1 id="console-reset-title" className={styles.pageTitle}>
          {heading(phase)}
        </h1>
        {phase === "checking" && <p role="status">Checking the link…</p>}
        {(phase === "dead" || phase === "missing") && (
          <>
            <p>{phase === "dead" ? DEAD : MISSING}</p>
            <Link className="button button-primary" href="/platform/forgot-password/">
              Ask for a new link
            </Link>
            <Link href="/platform/login/">Back to sign in</Link>
          </>
        )}
        {phase === "ready" && (
          <form className="form" onSubmit={submit} noValidate>
            {error && (
              <div className="notice notice-error" role="alert">
                <p>{error.text}</p>
                {error.deadLink && <Link href="/platform/forgot-password/">Ask for a new link</Link>}
              </div>
            )}
            <TextField label="New password" type="password" autoComplete="new-password" required value={password} onChange={setPassword} disabled={busy} />
            <TextField
              label="Repeat the new password"
              type="password"
              autoComplete="new-password"
              hint="At least 8 characters."
              required
              value={repeated}
              onChange={setRepeated}
              disabled={busy}
            />
            <TextField
              label="Code from your authenticator app"
              hint={CODE_HINT}
              inputMode="numeric"
              autoComplete="one-time-code"
              required
              value={code}
              onChange={(typed) => setCode(sixDigits(typed))}
              disabled={busy}
            />
            <button type="submit" className="button button-primary" disabled={busy}>
              {busy ? "Changing…" : "Change the password"}
            </button>
            <Link href="/platform/login/">Back to sign in</Link>
          </form>
        )}
        {phase === "done" && (
          <>
            <p role="status">{doneText}</p>
            <Link className="button button-primary" href="/platform/login/">
              Sign in
            </Link>
          </>
        )}
      </section>
    </div>
  );
}
