"use client";

// /signup/confirm: the page the sign-up e-mail's link opens; sending its code creates the
// fleet. The code leaves the address before it is sent, and is sent once per page load.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { BrandHeader } from "@/account/parts";
import { postPublic } from "@/account/public-api";
import { readConfirmation, type Confirmation } from "./signup-model";
import styles from "./portals.module.css";

type State = { state: "working" } | { state: "missing" } | Confirmation;

const MISSING =
  "This page needs the link from the email, and there is no link code in the address it was opened with. Open the link in the email again — some mail programs break a long link across two lines — or ask for a fresh one from the sign-up page.";

function heading(state: State): string {
  switch (state.state) {
    case "done":
      return `${state.name} is ready`;
    case "working":
      return "Setting up your fleet";
    case "missing":
    case "dead":
      return "This link cannot be used";
    default:
      return "Your fleet was not created";
  }
}

export function SignupConfirmPage() {
  const [state, setState] = useState<State>({ state: "working" });
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const token = (new URLSearchParams(window.location.search).get("token") ?? "").trim();
    window.history.replaceState(null, "", "/signup/confirm/");
    if (token === "") {
      setState({ state: "missing" });
      return;
    }
    void postPublic("/signup/confirm", { token }).then((answer) =>
      setState(
        readConfirmation(
          answer.kind === "unreachable" ? { ok: false, status: 0, body: null } : { ok: answer.kind === "answered", status: answer.status, body: answer.body },
        ),
      ),
    );
  }, []);

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <BrandHeader />
        <section className="card" aria-labelledby="confirm-title" aria-busy={state.state === "working"}>
          <h1 id="confirm-title" className={styles.title}>
            {heading(state)}
          </h1>

          {state.state === "working" && (
            <>
              <p role="status">Creating your company, its file store and your administrator account. This takes a few seconds.</p>
              <p>Leave this page open until it finishes.</p>
            </>
          )}

          {state.state === "done" && (
            <>
              <p>{`${state.name} exists from this moment, and it is yours. Everything from here on — the trucks, the drivers, the paperwork and the audit file — is inside it.`}</p>
              {state.adminEmail && (
                <p>{`Sign in as ${state.adminEmail} with the password you chose when you filled the form in. That account is the fleet’s first administrator and it can make all the others.`}</p>
              )}
              <p>Start by adding your trucks.</p>
              <Link className="button button-primary" href="/login/">
                Sign in
              </Link>
            </>
          )}

          {(state.state === "missing" || state.state === "dead") && (
            <>
              <p>{state.state === "missing" ? MISSING : state.text}</p>
              <Link className="button button-primary" href="/signup/">
                Start again
              </Link>
              <p className="hint">You will have to fill out the form again. Nothing you typed is kept anywhere until a fleet actually exists.</p>
              <Link href="/login/">Already opened this link once? Sign in</Link>
            </>
          )}

          {state.state === "refused" && (
            <>
              <p role="alert">{state.text}</p>
              <div className={styles.actions}>
                <Link className="button button-primary" href="/login/">
                  Sign in
                </Link>
                <Link className="button button-secondary" href="/signup/">
                  Back to the sign-up page
                </Link>
              </div>
            </>
          )}
        </section>
      </div>
    </main>
  );
}
