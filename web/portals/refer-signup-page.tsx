"use client";

// /refer/signup: asks for the link that creates a referrer account and its code.

import Link from "next/link";
import { useState, type FormEvent } from "react";
import { NEW_TAB, PRODUCT_NAME } from "@/shell/brand";
import { EmailedResult } from "./emailed-result";
import { TextField } from "./fields";
import { PortalBrand } from "./portal-parts";
import { failureText, portalRequest } from "./portal-client";
import { TERMS_PATH, TERMS_VERSION } from "./referral-model";
import { SIGNUP_OUTCOMES, passwordComplaint, readSent, type Sent } from "./signup-model";
import styles from "./portals.module.css";

const FAILED = "Could not reach the server. Nothing has been created.";

// The service words its own outcome; these stand in when it says nothing.
const PORTAL_DEFAULTS = {
  emailed: "If that address can open a referrer account, an email is on its way with a link. Nothing has been created yet — opening the link is what creates your account.",
  no_email_possible: "That address cannot receive mail, so no link can be sent to it and nothing has been created. Sign up again with an address that can receive email.",
} as const;

export function ReferSignupPage() {
  const [name, setName] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [repeated, setRepeated] = useState("");
  const [accepted, setAccepted] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState<Sent | null>(null);
  const [resending, setResending] = useState(false);
  const [resendError, setResendError] = useState<string | null>(null);

  async function ask(): Promise<Sent | string> {
    const answer = await portalRequest("POST", "/referrer/auth/signup", {
      body: { name: name.trim(), email: email.trim(), password, acceptTerms: accepted, termsVersion: TERMS_VERSION },
    });
    return answer.ok ? readSent(answer.body) : failureText(answer, FAILED);
  }

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy || !accepted) return;
    const complaint = passwordComplaint(password, repeated);
    if (complaint) {
      setError(complaint);
      return;
    }
    setBusy(true);
    setError(null);
    const outcome = await ask();
    setBusy(false);
    if (typeof outcome === "string") setError(outcome);
    else {
      setResendError(null);
      setSent(outcome);
    }
  }

  async function resend() {
    if (resending) return;
    setResending(true);
    setResendError(null);
    const outcome = await ask();
    setResending(false);
    if (typeof outcome === "string") setResendError(outcome);
    else setSent(outcome);
  }

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <PortalBrand title={`${PRODUCT_NAME} referral program`} />
        <section className="card" aria-labelledby="refer-signup-title">
          <h1 id="refer-signup-title" className={styles.title}>
            {sent ? SIGNUP_OUTCOMES[sent.outcome].heading : "Become a referrer"}
          </h1>
          {sent ? (
            <EmailedResult
              sent={sent}
              address={email.trim()}
              defaultText={PORTAL_DEFAULTS[sent.outcome]}
              resending={resending}
              resendError={resendError}
              onResend={() => void resend()}
              onBack={() => setSent(null)}
              signInHref="/refer/login/"
            />
          ) : (
            <>
              <p className="page-subline">{`Earn a commission for every trucking company you send to ${PRODUCT_NAME}.`}</p>
              <form className="form" onSubmit={submit}>
                <TextField
                  label="Your name"
                  hint="A company signing up with your code sees this name."
                  autoComplete="name"
                  maxLength={120}
                  required
                  value={name}
                  onChange={setName}
                  disabled={busy}
                />
                <TextField label="Email" type="email" autoComplete="email" maxLength={254} required value={email} onChange={setEmail} disabled={busy} />
                <TextField
                  label="Password"
                  type="password"
                  autoComplete="new-password"
                  hint="At least 8 characters."
                  required
                  value={password}
                  onChange={setPassword}
                  disabled={busy}
                />
                <TextField label="Password again" type="password" autoComplete="new-password" required value={repeated} onChange={setRepeated} disabled={busy} />
                <label className={styles.check}>
                  <input type="checkbox" required checked={accepted} disabled={busy} onChange={(event) => setAccepted(event.target.checked)} />
                  <span>{`I have read and accept the program terms, including that I must say I earn a commission whenever I recommend ${PRODUCT_NAME}.`}</span>
                </label>
                <a href={TERMS_PATH} {...NEW_TAB}>
                  Read the program terms
                </a>
                <p className="hint">Pressing this creates nothing. We email you a link, and opening that link is what creates your account and your code.</p>
                {error && (
                  <p className="notice notice-error" role="alert">
                    {error}
                  </p>
                )}
                <button type="submit" className="button button-primary" disabled={busy || !accepted}>
                  {busy ? "Sending…" : "Email me the link"}
                </button>
                <Link href="/refer/login/">Already have an account? Sign in</Link>
              </form>
            </>
          )}
        </section>
      </div>
    </main>
  );
}
