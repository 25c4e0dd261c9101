"use client";

// /platform/login: the operator's sign-in, always with a six-digit second factor.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useState, type FormEvent } from "react";
import { asRecord, textOf } from "@/shell/answer-records";
import { TextField, sixDigits } from "./fields";
import { messageOf } from "./portal-client";
import { consoleSend } from "./console-client";
import { PLATFORM_SESSION_KEY, keepSignIn } from "./sign-in-record";
import styles from "./console.module.css";

const CODE_HINT =
  "The six digits your authenticator app is showing right now, or the six digits from a code we mailed you — not the long setup secret, which goes into the app itself.";

export function ConsoleLoginPage() {
  const router = useRouter();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [code, setCode] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [asking, setAsking] = useState(false);
  const [codeNote, setCodeNote] = useState<{ text: string; failed: boolean } | null>(null);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    if (code.length !== 6) {
      setError("Type the six digits your authenticator app is showing.");
      return;
    }
    setBusy(true);
    setError(null);
    const answer = await consoleSend("POST", "/platform/auth/login", { email: email.trim(), password, code });
    const body = asRecord(answer.body);
    const token = textOf(body?.accessToken);
    if (answer.ok && token !== "") {
      keepSignIn(PLATFORM_SESSION_KEY, { token, email: textOf(asRecord(body?.operator)?.email) || email.trim() }, body?.expiresInSeconds);
      router.replace("/platform/");
      return;
    }
    setBusy(false);
    setError((!answer.ok && messageOf(answer.body)) || "Sign in failed");
  }

  async function mailCode() {
    if (asking) return;
    if (email.trim() === "") {
      setCodeNote({ text: "Type the address on the operator account first.", failed: true });
      return;
    }
    setAsking(true);
    setCodeNote(null);
    const answer = await consoleSend("POST", "/platform/auth/code", { email: email.trim() });
    setAsking(false);
    if (answer.status === 0) {
      setCodeNote({ text: "This browser could not reach the platform. Use your authenticator app, or try again when the connection is back.", failed: true });
      return;
    }
    const said = messageOf(answer.body);
    setCodeNote(said ? { text: said, failed: !answer.ok } : { text: "The platform did not answer. Use your authenticator app.", failed: true });
  }

  return (
    <div className={styles.narrow}>
      <section className="card" aria-labelledby="console-login-title">
        <h1 id="console-login-title" className={styles.pageTitle}>
          Platform operator sign-in
        </h1>
        <p className="hint">This is not the fleet sign-in. A fleet account does not open the console, and an operator account does not open a fleet.</p>
        <form className="form" onSubmit={submit} noValidate>
          {error && (
            <p className="notice notice-error" role="alert">
              {error}
            </p>
          )}
          <TextField label="Email" type="email" autoComplete="username" required value={email} onChange={setEmail} disabled={busy} />
          <TextField label="Password" type="password" autoComplete="current-password" required value={password} onChange={setPassword} disabled={busy} />
          <Link className={styles.smallLink} href="/platform/forgot-password/">
            Forgot password?
          </Link>
          <TextField
            label="Six-digit code"
            hint={CODE_HINT}
            inputMode="numeric"
            autoComplete="one-time-code"
            required
            value={code}
            onChange={(typed) => setCode(sixDigits(typed))}
            disabled={busy}
          />
          <button type="submit" className="button button-primary" disabled={busy}>
            {busy ? "Signing in…" : "Sign in to the console"}
          </button>
        </form>
        <div className={styles.stack}>
          <button type="button" className="button button-secondary" disabled={asking} onClick={() => void mailCode()}>
            {asking ? "Asking…" : "No authenticator? Email me a code"}
          </button>
          {codeNote && (
            <p className={codeNote.failed ? "notice notice-error" : "notice"} role="status">
              {codeNote.text}
            </p>
          )}
        </div>
        <ul className={styles.links}>
          <li>
            <Link href="/platform/enrol/">First operator on this platform? Set up an authenticator</Link>
          </li>
          <li>
            <Link href="/login/">Looking for the fleet sign-in?</Link>
          </li>
        </ul>
      </section>
    </div>
  );
}
