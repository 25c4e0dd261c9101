"use client";

// /refer/forgot-password: asks for a link to choose a new referrer password.

import Link from "next/link";
import { useState, type FormEvent } from "react";
import { asRecord, textOf } from "@/shell/answer-records";
import { PRODUCT_NAME } from "@/shell/brand";
import { TextField } from "./fields";
import { PortalBrand } from "./portal-parts";
import { failureText, portalRequest } from "./portal-client";
import styles from "./portals.module.css";

export function ReferForgotPage() {
  const [email, setEmail] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [answered, setAnswered] = useState<string | null>(null);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    const answer = await portalRequest("POST", "/referrer/auth/forgot-password", { body: { email: email.trim() } });
    setBusy(false);
    if (answer.ok) setAnswered(textOf(asRecord(answer.body)?.message));
    else setError(failureText(answer, "Could not ask for that just now."));
  }

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <PortalBrand title={`${PRODUCT_NAME} referral program`} />
        <section className="card" aria-labelledby="refer-forgot-title">
          <h1 id="refer-forgot-title" className={styles.title}>
            {answered === null ? "Forgot your password?" : "Now check your email"}
          </h1>
          {answered === null ? (
            <form className="form" onSubmit={submit}>
              {error && (
                <p className="notice notice-error" role="alert">
                  {error}
                </p>
              )}
              <TextField label="Email" type="email" autoComplete="email" maxLength={254} required value={email} onChange={setEmail} disabled={busy} />
              <button type="submit" className="button button-primary" disabled={busy}>
                {busy ? "Sending…" : "Send me a link"}
              </button>
            </form>
          ) : (
            answered !== "" && <p role="status">{answered}</p>
          )}
          <Link href="/refer/login/">Back to sign in</Link>
        </section>
      </div>
    </main>
  );
}
