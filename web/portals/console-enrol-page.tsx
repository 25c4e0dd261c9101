"use client";

// /platform/enrol: the one-time road that creates the first operator, with the token the
// service printed in its log; the setup secret is shown here once and never again.

import Link from "next/link";
import { useState, type FormEvent } from "react";
import { asRecord, textOf } from "@/shell/answer-records";
import { AuthenticatorCode } from "./authenticator-code";
import { TextField } from "./fields";
import { consoleSend } from "./console-client";
import { secretGroups } from "./console-model";
import { messageOf } from "./portal-client";
import styles from "./console.module.css";

interface Enrolled {
  email: string;
  secret: string;
  uri: string;
}

export function ConsoleEnrolPage() {
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [token, setToken] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [enrolled, setEnrolled] = useState<Enrolled | null>(null);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    const answer = await consoleSend("POST", "/platform/auth/bootstrap", { email: email.trim(), password, token: token.trim() });
    setBusy(false);
    const body = asRecord(answer.body);
    if (answer.ok && textOf(body?.totpSecret) !== "") {
      // Only the page's memory holds the secret; the form's password goes with it.
      setPassword("");
      setEnrolled({ email: textOf(body?.email) || email.trim(), secret: textOf(body?.totpSecret), uri: textOf(body?.otpauthUri) });
      return;
    }
    setError((!answer.ok && messageOf(answer.body)) || "That did not work");
  }

  if (enrolled) {
    return (
      <div className={styles.narrow}>
        <section className="card" aria-labelledby="enrolled-title">
          <h1 id="enrolled-title" className={styles.pageTitle}>
            {`Operator created for ${enrolled.email}`}
          </h1>
          <p>Scan this with an authenticator app — Google Authenticator, 1Password, Authy, whichever is already on the telephone.</p>
          <AuthenticatorCode uri={enrolled.uri} email={enrolled.email} />
          <p>Or type this into the app by hand:</p>
          <code className={styles.secret}>{secretGroups(enrolled.secret)}</code>
          <p className="notice notice-warning">
            The app will now show six digits that change every thirty seconds. Those six digits are what the sign-in box asks for — not the
            long secret above, which goes into the app and nowhere else.
          </p>
          <p className="hint">
            This is the only time the secret is shown. It is stored in a form nothing can read it back out of, so if it is lost, the way back in
            is a sign-in code by email — and if this platform cannot send email, it is a new operator row in the database.
          </p>
          <Link className="button button-primary" href="/platform/login/">
            Sign in with a six-digit code
          </Link>
        </section>
      </div>
    );
  }

  return (
    <div className={styles.narrow}>
      <section className="card" aria-labelledby="enrol-title">
        <h1 id="enrol-title" className={styles.pageTitle}>
          Set up the first platform operator
        </h1>
        <p className="hint">
          This is the one-time road that creates the first operator account on a platform that has none. It needs the token the API printed
          in its own log at start-up, and it closes for good once an operator exists.
        </p>
        <form className="form" onSubmit={submit}>
          {error && (
            <p className="notice notice-error" role="alert">
              {error}
            </p>
          )}
          <TextField
            label="Email"
            type="email"
            autoComplete="username"
            hint="The address named by PLATFORM_BOOTSTRAP_EMAIL. Any other address is refused."
            required
            value={email}
            onChange={setEmail}
            disabled={busy}
          />
          <TextField label="Choose a password" type="password" autoComplete="new-password" required value={password} onChange={setPassword} disabled={busy} />
          <TextField
            label="Bootstrap token"
            hint="The 64 characters from the line beginning “This platform has no operator”. It is only good for half an hour and a restart replaces it."
            autoComplete="off"
            maxLength={80}
            required
            value={token}
            onChange={setToken}
            disabled={busy}
          />
          <button type="submit" className="button button-primary" disabled={busy}>
            {busy ? "Creating…" : "Create the operator"}
          </button>
          <Link href="/platform/login/">Already have an account? Sign in</Link>
        </form>
      </section>
    </div>
  );
}
