"use client";

// /refer/reset-password: the link of the reset e-mail; the code is checked, then a new
// password chosen. The code leaves the address before it is sent.

import Link from "next/link";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { asRecord, textOf } from "@/shell/answer-records";
import { PRODUCT_NAME } from "@/shell/brand";
import { TextField } from "./fields";
import { PortalBrand } from "./portal-parts";
import { failureText, portalRequest } from "./portal-client";
import { passwordComplaint } from "./signup-model";
import styles from "./portals.module.css";

type Phase = "checking" | "dead" | "ready" | "done";

const HEADINGS: Record<Phase, string> = {
  checking: "One moment",
  dead: "That link did not work",
  ready: "Choose a new password",
  done: "Your password has been changed",
};

export function ReferResetPage() {
  const [phase, setPhase] = useState<Phase>("checking");
  const [password, setPassword] = useState("");
  const [repeated, setRepeated] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [doneText, setDoneText] = useState("");
  const token = useRef("");
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    token.current = (new URLSearchParams(window.location.search).get("token") ?? "").trim();
    window.history.replaceState(null, "", "/refer/reset-password/");
    if (token.current === "") {
      setPhase("dead");
      return;
    }
    void portalRequest("POST", "/referrer/auth/reset-password/check", { body: { token: token.current } }).then((answer) =>
      setPhase(answer.ok && asRecord(answer.body)?.valid === true ? "ready" : "dead"),
    );
  }, []);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    const complaint = passwordComplaint(password, repeated);
    if (complaint) {
      setError(complaint);
      return;
    }
    setBusy(true);
    setError(null);
    const answer = await portalRequest("POST", "/referrer/auth/reset-password", { body: { token: token.current, password } });
    setBusy(false);
    if (answer.ok) {
      setDoneText(textOf(asRecord(answer.body)?.message));
      setPhase("done");
    } else setError(failureText(answer, "Could not change that just now."));
  }

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <PortalBrand title={`${PRODUCT_NAME} referral program`} />
        <section className="card" aria-labelledby="refer-reset-title" aria-busy={phase === "checking"}>
          <h1 id="refer-reset-title" className={styles.title}>
            {HEADINGS[phase]}
          </h1>
          {phase === "checking" && <p role="status">Checking your link…</p>}
          {phase === "dead" && (
            <>
              <p>That link has expired or has already been used, and your password has not changed. Ask for a new one.</p>
              <Link className="button button-primary" href="/refer/forgot-password/">
                Ask for a new link
              </Link>
            </>
          )}
          {phase === "ready" && (
            <form className="form" onSubmit={submit}>
              {error && (
                <p className="notice notice-error" role="alert">
                  {error}
                </p>
              )}
              <TextField
                label="New password"
                type="password"
                autoComplete="new-password"
                hint="At least 8 characters."
                required
                value={password}
                onChange={setPassword}
                disabled={busy}
              />
              <TextField label="New password again" type="password" autoComplete="new-password" required value={repeated} onChange={setRepeated} disabled={busy} />
              <button type="submit" className="button button-primary" disabled={busy}>
                {busy ? "Saving…" : "Change my password"}
              </button>
              <Link href="/refer/login/">Back to sign in</Link>
            </form>
          )}
          {phase === "done" && (
            <>
              {doneText !== "" && <p role="status">{doneText}</p>}
              <Link className="button button-primary" href="/refer/login/">
                Sign in
              </Link>
            </>
          )}
        </section>
      </div>
    </main>
  );
}
