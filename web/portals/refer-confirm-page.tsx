"use client";

// /refer/confirm: the link of the referrer sign-up e-mail; sending its code creates the
// account and its code. The code leaves the address before it is sent.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { asRecord, textOf } from "@/shell/answer-records";
import { PRODUCT_NAME } from "@/shell/brand";
import { PortalBrand } from "./portal-parts";
import { failureText, portalRequest } from "./portal-client";
import styles from "./portals.module.css";

type State = { state: "working" } | { state: "done"; email: string } | { state: "refused"; text: string };

const NO_LINK = "This page opens from the link in your email, and there is no link here. Start again from the sign-up page and a fresh one is sent.";

export function ReferConfirmPage() {
  const [state, setState] = useState<State>({ state: "working" });
  const started = useRef(false);

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    const token = (new URLSearchParams(window.location.search).get("token") ?? "").trim();
    window.history.replaceState(null, "", "/refer/confirm/");
    if (token === "") {
      setState({ state: "refused", text: NO_LINK });
      return;
    }
    void portalRequest("POST", "/referrer/auth/confirm", { body: { token } }).then((answer) =>
      setState(
        answer.ok
          ? { state: "done", email: textOf(asRecord(answer.body)?.email) }
          : { state: "refused", text: failureText(answer, "Could not open that link just now.") },
      ),
    );
  }, []);

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <PortalBrand title={`${PRODUCT_NAME} referral program`} />
        <section className="card" aria-labelledby="refer-confirm-title" aria-busy={state.state === "working"}>
          <h1 id="refer-confirm-title" className={styles.title}>
            {state.state === "working" ? "One moment" : state.state === "done" ? "Your referrer account is ready" : "That link did not work"}
          </h1>
          {state.state === "working" && <p role="status">Opening your account…</p>}
          {state.state === "done" && (
            <>
              <p>{`Sign in with ${state.email || "your email address"} and the password you chose. Your code and your link are on your panel.`}</p>
              <Link className="button button-primary" href="/refer/login/">
                Sign in
              </Link>
            </>
          )}
          {state.state === "refused" && (
            <>
              <p role="alert">{state.text}</p>
              <div className={styles.actions}>
                <Link className="button button-primary" href="/refer/login/">
                  Sign in
                </Link>
                <Link className="button button-secondary" href="/refer/signup/">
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
