"use client";

import Link from "next/link";
import { useEffect, useRef, useState, type FormEvent } from "react";
import {
  CHANGED_TEXT,
  DEAD_LINK_TEXT,
  DRIVER_APP_TEXT,
  MISSING_LINK_TEXT,
  passwordPairComplaint,
} from "./password-reset";
import { BrandHeader, ErrorBox, OfficeCard, Field } from "./parts";
import { asRecord, errorText, loadPublicConfig, nonBlank, postPublic, type PublicConfig } from "./public-api";
import styles from "./account.module.css";

const UNREACHABLE = "Could not reach the server. Try again, or call the office.";

type Phase = "checking" | "missing" | "dead" | "ready" | "done";

function heading(phase: Phase): string {
  if (phase === "done") return "Password changed";
  if (phase === "dead" || phase === "missing") return "This link cannot be used";
  return "Choose a new password";
}

export function ResetPasswordPage() {
  const [phase, setPhase] = useState<Phase>("checking");
  const [password, setPassword] = useState("");
  const [repeated, setRepeated] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [doneText, setDoneText] = useState(CHANGED_TEXT);
  const [config, setConfig] = useState<PublicConfig | null>(null);
  // Held in memory only: the address no longer carries it.
  const token = useRef("");
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void loadPublicConfig().then(setConfig);
    token.current = (new URLSearchParams(window.location.search).get("token") ?? "").trim();
    window.history.replaceState(null, "", "/reset-password/");
    if (token.current === "") {
      setPhase("missing");
      return;
    }
    void postPublic("/auth/reset-password/check", { token: token.current }).then((answer) => {
      // Only a clear "not valid" stops the user; a failed check lets them try.
      const valid = answer.kind === "unreachable" ? undefined : asRecord(answer.body)?.valid;
      setPhase(valid === false ? "dead" : "ready");
    });
  }, []);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    const complaint = passwordPairComplaint(password, repeated);
    if (complaint) {
      setError(complaint);
      return;
    }
    setBusy(true);
    setError(null);
    const answer = await postPublic("/auth/reset-password", { token: token.current, newPassword: password });
    setBusy(false);
    if (answer.kind === "answered") {
      const message = asRecord(answer.body)?.message;
      setDoneText(nonBlank(message) ? message : CHANGED_TEXT);
      setPhase("done");
    } else if (answer.kind === "refused") {
      setError(errorText(answer.body, DEAD_LINK_TEXT));
      setPassword("");
      setRepeated("");
    } else {
      setError(UNREACHABLE);
    }
  }

  return (
    <main className={styles.page}>
      <div className={styles.column}>
        <BrandHeader />
        <section className="card" aria-labelledby="reset-title" aria-busy={phase === "checking"}>
          <h1 id="reset-title" className={styles.title}>
            {heading(phase)}
          </h1>

          {phase === "checking" && <p role="status">Checking the link…</p>}

          {(phase === "dead" || phase === "missing") && (
            <>
              <p>{phase === "dead" ? DEAD_LINK_TEXT : MISSING_LINK_TEXT}</p>
              <Link className="button button-primary" href="/forgot-password/">
                Ask for a new link
              </Link>
              <Link href="/login/">Back to sign in</Link>
            </>
          )}

          {phase === "ready" && (
            // The pair check gives its own sentences, so the browser's checks stay out of the way.
            <form onSubmit={submit} className="form" noValidate>
              {error && (
                <ErrorBox>
                  <p>{error}</p>
                  <Link href="/forgot-password/">Ask for a new link</Link>
                </ErrorBox>
              )}
              <Field
                id="reset-password"
                label="New password"
                name="newPassword"
                type="password"
                autoComplete="new-password"
                value={password}
                onChange={setPassword}
                disabled={busy}
                minLength={8}
                describedBy="reset-hint"
              />
              <Field
                id="reset-repeat"
                label="Repeat the new password"
                name="repeatPassword"
                type="password"
                autoComplete="new-password"
                value={repeated}
                onChange={setRepeated}
                disabled={busy}
                minLength={8}
                describedBy="reset-hint"
              />
              <p id="reset-hint" className="hint">
                At least 8 characters.
              </p>
              <button type="submit" className="button button-primary" disabled={busy}>
                {busy ? "Changing…" : "Change my password"}
              </button>
            </form>
          )}

          {phase === "done" && (
            <>
              <p role="status">{doneText}</p>
              <p>{DRIVER_APP_TEXT}</p>
              <Link className="button button-primary" href="/login/">
                Sign in
              </Link>
            </>
          )}
        </section>
        <OfficeCard config={config} />
      </div>
    </main>
  );
}
