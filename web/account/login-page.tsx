"use client";

import Link from "next/link";
import { useRouter } from "next/navigation";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { setTokens, setUser } from "@/core/api-client";
import { isDesktop } from "@/core/desktop-bridge";
import { takeSignOutNotice } from "@/core/sign-out-notice";
import { writeStored } from "@/core/storage";
import { CURRENT_HOST, CURRENT_ORIGIN, DESKTOP_APP_STORE_URL, NEW_TAB, RETIRED_HOSTS, type RetiredHost } from "@/shell/brand";
import { PHONE_ARRIVAL_KEY, isAndroidWebView, safePath } from "@/shell/phone-handoff";
import { BrandHeader, ErrorBox, Field } from "./parts";
import { asRecord, errorText, loadPublicConfig, postPublic, type Json, type PublicConfig } from "./public-api";
import { DEMO_ACCOUNTS, DESKTOP_INSTALLER_PATH, DRIVER_APP_STORE_URL, demoPassword } from "./settings";
import styles from "./account.module.css";

const SIGN_IN_FAILED = "Sign in failed";
const HANDOFF_EXPIRED = "The sign-in link expired — sign in below.";
const SIGN_IN_BELOW = "Sign in below.";

interface SignIn {
  accessToken: string;
  refreshToken: string;
  user: Json | null;
}

// A success answer without both tokens is no sign-in.
function readSignIn(body: unknown): SignIn | null {
  const answer = asRecord(body);
  const { accessToken, refreshToken } = answer ?? {};
  if (typeof accessToken !== "string" || accessToken === "") return null;
  if (typeof refreshToken !== "string" || refreshToken === "") return null;
  return { accessToken, refreshToken, user: asRecord(answer?.user) };
}

function storeSignIn(signIn: SignIn): void {
  setTokens(signIn.accessToken, signIn.refreshToken);
  // Never leave an earlier user's record behind.
  setUser(signIn.user);
}

export function LoginPage() {
  const router = useRouter();
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [desktop, setDesktop] = useState<boolean | null>(null);
  const [retired, setRetired] = useState<RetiredHost | null>(null);
  const [config, setConfig] = useState<PublicConfig | null>(null);
  const [demoOpen, setDemoOpen] = useState(false);
  const started = useRef(false);

  useEffect(() => {
    // Once per page load: the hand-off code may be sent only once.
    if (started.current) return;
    started.current = true;

    // Left by a sign-out whose store kept the sign-in; shown on this load only.
    const notice = takeSignOutNotice();
    if (notice !== null) setError(notice);

    const params = new URLSearchParams(window.location.search);
    const handoff = params.get("handoff");
    const inDesktop = isDesktop();
    setDesktop(inDesktop);
    if (handoff === null && !inDesktop) {
      const host = window.location.hostname.toLowerCase();
      setRetired(RETIRED_HOSTS.find((retiredHost) => retiredHost.host === host) ?? null);
    }
    void loadPublicConfig().then(setConfig);
    if (handoff === null) return;

    const next = safePath(params.get("next"));
    if (isAndroidWebView(navigator.userAgent)) writeStored("session", PHONE_ARRIVAL_KEY, "1");
    // The code leaves the address bar and the history before it is sent.
    window.history.replaceState(null, "", "/login/");
    const code = handoff.trim();
    if (code === "") return;

    setBusy(true);
    void postPublic("/auth/office-handoff/redeem", { code }).then((answer) => {
      if (answer.kind === "answered") {
        const signIn = readSignIn(answer.body);
        if (signIn) {
          storeSignIn(signIn);
          router.replace(next ?? "/");
          return;
        }
        setError(SIGN_IN_BELOW);
      } else if (answer.kind === "refused") {
        setError(HANDOFF_EXPIRED);
      } else {
        setError(answer.message || SIGN_IN_BELOW);
      }
      setBusy(false);
    });
  }, [router]);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    setBusy(true);
    setError(null);
    const answer = await postPublic("/auth/login", { email, password });
    const signIn = answer.kind === "answered" ? readSignIn(answer.body) : null;
    if (signIn) {
      storeSignIn(signIn);
      router.replace(signIn.user?.role === "auditor" ? "/documents/" : "/");
      return;
    }
    setError(answer.kind === "refused" ? errorText(answer.body, SIGN_IN_FAILED) : SIGN_IN_FAILED);
    setBusy(false);
  }

  const typed = email.trim();
  const forgotHref = typed ? `/forgot-password/?email=${encodeURIComponent(typed)}` : "/forgot-password/";
  const sharedDemoPassword = demoPassword();
  const showDemo = config?.demoEnabled === true && sharedDemoPassword !== "";

  return (
    <main className={styles.page}>
      <div className={styles.column}>
        <BrandHeader>
          <p className={styles.tagline}>Sign in with your fleet account</p>
        </BrandHeader>

        {retired && (
          <a className={`notice notice-warning ${styles.notice}`} href={`${CURRENT_ORIGIN}/login/`}>
            {`${retired.name} is now Vantrelle. Sign in at ${CURRENT_HOST}`}
          </a>
        )}

        <section className="card" aria-label="Sign in">
          <form onSubmit={submit} className="form">
            {error && <ErrorBox>{error}</ErrorBox>}
            <Field
              id="login-email"
              label="Email"
              name="email"
              type="email"
              autoComplete="email"
              value={email}
              onChange={setEmail}
              disabled={busy}
            />
            <Field
              id="login-password"
              label="Password"
              name="password"
              type="password"
              autoComplete="current-password"
              value={password}
              onChange={setPassword}
              disabled={busy}
            />
            <button type="submit" className="button button-primary" disabled={busy}>
              {busy ? "Signing in…" : "Sign in"}
            </button>
          </form>

          <ul className={styles.links}>
            <li>
              <Link href={forgotHref}>Forgot your password?</Link>
            </li>
            <li>
              <Link href="/signup/">New company? Set up your fleet</Link>
            </li>
            <li>
              <a href="/handbook.html" {...NEW_TAB}>
                New here? Read the handbook
              </a>
            </li>
            <li>
              <a href="/product.html" {...NEW_TAB}>
                What Vantrelle does for a fleet
              </a>
            </li>
          </ul>

          {showDemo && (
            <div className={styles.demo}>
              <button
                type="button"
                className={styles.disclosure}
                aria-expanded={demoOpen}
                aria-controls="demo-accounts"
                onClick={() => setDemoOpen((open) => !open)}
              >
                Demo accounts <span aria-hidden="true">{demoOpen ? "▲" : "▼"}</span>
              </button>
              {demoOpen && (
                <div id="demo-accounts" className={styles.demoList}>
                  <p className="hint">Click an account to fill in the credentials, then Sign in.</p>
                  {DEMO_ACCOUNTS.map((account) => (
                    <button
                      key={account.label}
                      type="button"
                      className={styles.demoAccount}
                      disabled={busy}
                      onClick={() => {
                        setEmail(account.email);
                        setPassword(sharedDemoPassword);
                        setError(null);
                      }}
                    >
                      <strong>{account.label}</strong> <span>{account.email}</span>
                    </button>
                  ))}
                </div>
              )}
            </div>
          )}
        </section>

        {desktop === false && (
          <div className={styles.cards}>
            <section className="card" aria-labelledby="driver-app-title">
              <h2 id="driver-app-title" className="card-title">
                Driver mobile app
              </h2>
              <a className="button button-secondary" href={DRIVER_APP_STORE_URL} {...NEW_TAB}>
                Get it on Google Play
              </a>
              <p className="hint">
                Have the app from this page already? Remove it first: Google Play cannot update that copy.
              </p>
              <p className="hint">
                On an iPhone, sign in here instead — the web app does everything the Android app does.
              </p>
            </section>
            <section className="card" aria-labelledby="desktop-app-title">
              <h2 id="desktop-app-title" className="card-title">
                Office desktop app
              </h2>
              <a className="button button-secondary" href={DESKTOP_APP_STORE_URL} {...NEW_TAB}>
                Get it from Microsoft Store
              </a>
              <p className="hint">
                Saves the audit files straight to a folder you pick, and warns about an expired inspection without the
                app being open.
              </p>
              <p className="hint">Already have the app from this page? Keep using it.</p>
              <a href={DESKTOP_INSTALLER_PATH}>No Store on this computer? Download the installer</a>
            </section>
          </div>
        )}

        <footer className={styles.footer}>
          <nav aria-label="Privacy and account">
            <a href="/privacy/" {...NEW_TAB}>
              Privacy
            </a>
            <span aria-hidden="true"> · </span>
            <a href="/delete-account/" {...NEW_TAB}>
              Delete account
            </a>
          </nav>
          <Link href="/refer/">Refer a carrier and earn</Link>
        </footer>
      </div>
    </main>
  );
}
