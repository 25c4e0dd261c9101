"use client";

// /refer/login: the referrer's own sign-in, kept apart from any fleet's.

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useState, type FormEvent } from "react";
import { asRecord, textOf } from "@/shell/answer-records";
import { PRODUCT_NAME } from "@/shell/brand";
import { TextField } from "./fields";
import { PortalBrand } from "./portal-parts";
import { failureText, portalRequest } from "./portal-client";
import { REFERRER_SESSION_KEY, keepSignIn } from "./sign-in-record";
import styles from "./portals.module.css";

export function ReferLoginPage() {
  const router = useRouter();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    const answer = await portalRequest("POST", "/referrer/auth/login", { body: { email: email.trim(), password } });
    const body = asRecord(answer.body);
    const token = textOf(body?.accessToken);
    if (answer.ok && token !== "") {
      const referrer = asRecord(body?.referrer);
      keepSignIn(REFERRER_SESSION_KEY, { token, name: textOf(referrer?.name), email: textOf(referrer?.email) || email.trim() }, body?.expiresInSeconds);
      router.replace("/refer/panel/");
      return;
    }
    setBusy(false);
    setError(answer.ok ? "Could not sign you in just now." : failureText(answer, "Could not sign you in just now."));
  }

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <PortalBrand title={`${PRODUCT_NAME} referral program`} />
        <section className="card" aria-labelledby="refer-login-title">
          <h1 id="refer-login-title" className={styles.title}>
            Sign in to your referrer account
          </h1>
          <form className="form" onSubmit={submit}>
            {error && (
              <p className="notice notice-error" role="alert">
                {error}
              </p>
            )}
            <TextField label="Email" type="email" autoComplete="username" required value={email} onChange={setEmail} disabled={busy} />
            <TextField label="Password" type="password" autoComplete="current-password" required value={password} onChange={setPassword} disabled={busy} />
            <button type="submit" className="button button-primary" disabled={busy}>
              {busy ? "Signing in…" : "Sign in"}
            </button>
          </form>
          <ul className={styles.links}>
            <li>
              <Link href="/refer/forgot-password/">Forgot your password?</Link>
            </li>
            <li>
              <Link href="/refer/signup/">No account yet? Sign up</Link>
            </li>
          </ul>
          <p className="hint">
            {`This is the referrer sign-in. If you work at a carrier on ${PRODUCT_NAME}, `}
            <Link href="/login/">sign in to your fleet</Link>
            {" and open Refer & earn from there."}
          </p>
        </section>
      </div>
    </main>
  );
}
