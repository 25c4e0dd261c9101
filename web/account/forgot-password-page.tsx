"use client";

import Link from "next/link";
import { useEffect, useState, type FormEvent } from "react";
import { FORGOT_OUTCOMES, type ForgotOutcome } from "./password-reset";
import { BrandHeader, ErrorBox, OfficeCard } from "./parts";
import { asRecord, errorText, loadPublicConfig, nonBlank, postPublic, type PublicConfig } from "./public-api";
import styles from "./account.module.css";

const UNREACHABLE = "Could not reach the server. Call the office.";

interface Result {
  outcome: ForgotOutcome;
  text: string;
}

export function ForgotPasswordPage() {
  const [email, setEmail] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<Result | null>(null);
  const [config, setConfig] = useState<PublicConfig | null>(null);

  useEffect(() => {
    const prefill = new URLSearchParams(window.location.search).get("email");
    if (prefill) setEmail(prefill.trim());
    let alive = true;
    void loadPublicConfig().then((answer) => {
      if (alive) setConfig(answer);
    });
    return () => {
      alive = false;
    };
  }, []);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    const answer = await postPublic("/auth/forgot-password", { email: email.trim() });
    setBusy(false);
    if (answer.kind !== "answered") {
      setError(answer.kind === "refused" ? errorText(answer.body, UNREACHABLE) : UNREACHABLE);
      return;
    }
    const body = asRecord(answer.body);
    const outcome: ForgotOutcome = body?.outcome === "no_email_possible" ? "no_email_possible" : "emailed";
    setResult({ outcome, text: nonBlank(body?.message) ? body.message : FORGOT_OUTCOMES[outcome].text });
  }

  return (
    <main className={styles.page}>
      <div className={styles.column}>
        <BrandHeader />
        <section className="card" aria-labelledby="forgot-title">
          <h1 id="forgot-title" className={styles.title}>
            {result ? FORGOT_OUTCOMES[result.outcome].heading : "Forgotten password"}
          </h1>
          {result ? (
            <>
              <p role="status">{result.text}</p>
              <Link className="button button-primary" href="/login/">
                Back to sign in
              </Link>
            </>
          ) : (
            <form onSubmit={submit} className="form">
              {error && <ErrorBox>{error}</ErrorBox>}
              <div className="field">
                <label htmlFor="forgot-email">The email address on your account</label>
                <input
                  id="forgot-email"
                  name="email"
                  type="email"
                  autoComplete="email"
                  maxLength={254}
                  required
                  value={email}
                  disabled={busy}
                  onChange={(event) => setEmail(event.target.value)}
                />
              </div>
              <button type="submit" className="button button-primary" disabled={busy}>
                {busy ? "Sending…" : "Send me a reset link"}
              </button>
              <Link href="/login/">Back to sign in</Link>
            </form>
          )}
        </section>
        <OfficeCard config={config} />
      </div>
    </main>
  );
}
