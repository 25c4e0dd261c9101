"use client";

// /signup: the company and its first administrator, and the request for the one-time link
// that creates the fleet. Nothing exists until that link is opened.

import Link from "next/link";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { BrandHeader } from "@/account/parts";
import { loadPublicConfig, postPublic, type PublicConfig } from "@/account/public-api";
import { EmailedResult } from "./emailed-result";
import { TextField } from "./fields";
import { messageOf } from "./portal-client";
import {
  CODE_UNKNOWN_TEXT,
  checkReferralCode,
  codeValidText,
  referralCodeFromAddress,
  rememberReferralCode,
  rememberedReferralCode,
  type CodeCheck,
} from "./referral-codes";
import {
  LIMITS,
  SIGNUP_LEAD,
  SIGNUP_OUTCOMES,
  TIME_ZONES,
  defaultTimeZone,
  passwordComplaint,
  readSent,
  signupBody,
  type Sent,
  type SignupForm,
} from "./signup-model";
import styles from "./portals.module.css";

const CLOSED =
  "This site is not signing up new companies at the moment. The office sets them up — call and ask, and you can sign in here as soon as they have made yours.";
const REFUSED = "Could not ask for your link just now. Nothing has been created — try again in a moment.";
const UNREACHABLE = "Could not reach the server. Nothing has been created.";

type Config = PublicConfig | null | "loading";

/** The fleet's telephone, for a fleet set up by the office instead. */
function OfficeCard({ config }: { config: Config }) {
  const known = config === "loading" ? null : config;
  const number = known?.fleetPhoneNumber ?? null;
  return (
    <section className={`card ${styles.officeCard}`} aria-labelledby="office-title">
      <h2 id="office-title" className="card-title">
        The office
      </h2>
      {number ? (
        <a className={styles.phone} href={`tel:${number}`}>
          {known?.fleetPhoneNumberFormatted ?? number}
        </a>
      ) : (
        <p>Call the office on the number you have for them.</p>
      )}
      <p>They can set your fleet up over the phone.</p>
    </section>
  );
}

const emptyForm = (): SignupForm => ({
  companyName: "",
  usdot: "",
  timezone: defaultTimeZone(Intl.DateTimeFormat().resolvedOptions().timeZone),
  adminName: "",
  adminEmail: "",
  adminPassword: "",
  repeatPassword: "",
  phone: "",
  referralCode: "",
});

/** Asks for the link; the refusal's sentence when it was not sent. */
async function askForLink(form: SignupForm): Promise<Sent | string> {
  const answer = await postPublic("/signup", signupBody(form));
  if (answer.kind === "unreachable") return UNREACHABLE;
  if (answer.kind === "refused") return messageOf(answer.body) ?? REFUSED;
  return readSent(answer.body);
}

export function SignupPage() {
  const [config, setConfig] = useState<Config>("loading");
  const [form, setForm] = useState<SignupForm>(emptyForm);
  const [check, setCheck] = useState<CodeCheck | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [sent, setSent] = useState<Sent | null>(null);
  const [resending, setResending] = useState(false);
  const [resendError, setResendError] = useState<string | null>(null);
  const checkTicket = useRef(0);
  const started = useRef(false);

  const set = (key: keyof SignupForm) => (value: string) => setForm((old) => ({ ...old, [key]: value }));

  async function checkCode(typed: string) {
    const mine = ++checkTicket.current;
    if (typed.trim() === "") {
      setCheck(null);
      return;
    }
    const result = await checkReferralCode(typed);
    if (mine === checkTicket.current) setCheck(result);
  }

  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void loadPublicConfig().then(setConfig);
    const search = window.location.search;
    const fromAddress = referralCodeFromAddress(search);
    if (fromAddress) rememberReferralCode(fromAddress);
    const raw = (new URLSearchParams(search).get("ref") ?? "").slice(0, LIMITS.referralCode);
    const code = fromAddress ?? rememberedReferralCode() ?? raw;
    if (code !== "") {
      setForm((old) => ({ ...old, referralCode: code }));
      void checkCode(code);
    }
  }, []);

  async function submit(event: FormEvent<HTMLFormElement>) {
    event.preventDefault();
    if (busy) return;
    const complaint = passwordComplaint(form.adminPassword, form.repeatPassword);
    if (complaint) {
      setError(complaint);
      return;
    }
    setBusy(true);
    setError(null);
    const outcome = await askForLink(form);
    setBusy(false);
    if (typeof outcome === "string") {
      setError(outcome);
      return;
    }
    setResendError(null);
    setSent(outcome);
  }

  async function resend() {
    if (resending) return;
    setResending(true);
    setResendError(null);
    const outcome = await askForLink(form);
    setResending(false);
    if (typeof outcome === "string") setResendError(outcome);
    else setSent(outcome);
  }

  const open = config !== "loading" && config?.signupEnabled === true;

  return (
    <main className={styles.narrowPage}>
      <div className={styles.column}>
        <BrandHeader />
        <section className="card" aria-labelledby="signup-title">
          <h1 id="signup-title" className={styles.title}>
            {sent ? SIGNUP_OUTCOMES[sent.outcome].heading : "Set up your fleet"}
          </h1>
          {!sent && <p className="page-subline">{SIGNUP_LEAD}</p>}

          {config === "loading" && <p role="status">One moment…</p>}

          {config !== "loading" && !open && (
            <>
              <p>{CLOSED}</p>
              <Link className="button button-primary" href="/login/">
                Back to sign in
              </Link>
            </>
          )}

          {open && sent && (
            <EmailedResult
              sent={sent}
              address={form.adminEmail.trim()}
              defaultText={SIGNUP_OUTCOMES[sent.outcome].text}
              resending={resending}
              resendError={resendError}
              onResend={() => void resend()}
              onBack={() => setSent(null)}
              signInHref="/login/"
              emailedNotes={{
                afterText: <p>The link works once, and it does not last — the email says exactly when it stops working.</p>,
                afterResend: <p className="hint">A new link stops the old one working, so open the newest email.</p>,
              }}
              backNote={<p className="hint">Everything you filled in is still on the form underneath — going back does not empty it.</p>}
            />
          )}

          {open && !sent && (
            <form className="form" onSubmit={submit}>
              <fieldset className={styles.group}>
                <legend>Your company</legend>
                <TextField label="Company name" autoComplete="organization" maxLength={LIMITS.companyName} required value={form.companyName} onChange={set("companyName")} disabled={busy} />
                <TextField
                  label="USDOT number"
                  hint="If you have it to hand — you can add it later."
                  inputMode="numeric"
                  maxLength={LIMITS.usdot}
                  value={form.usdot}
                  onChange={set("usdot")}
                  disabled={busy}
                />
                <div className="field">
                  <label htmlFor="signup-zone">Where your office is</label>
                  <select id="signup-zone" value={form.timezone} disabled={busy} aria-describedby="signup-zone-hint" onChange={(event) => set("timezone")(event.target.value)}>
                    {TIME_ZONES.map((zone) => (
                      <option key={zone.value} value={zone.value}>
                        {zone.label}
                      </option>
                    ))}
                  </select>
                  <p id="signup-zone-hint" className="hint">
                    Every date and expiration is read in this zone.
                  </p>
                </div>
              </fieldset>

              <fieldset className={styles.group}>
                <legend>You</legend>
                <p className="hint">This becomes the first administrator of the fleet, and it can make the rest of the accounts.</p>
                <TextField label="Your full name" autoComplete="name" maxLength={LIMITS.adminName} required value={form.adminName} onChange={set("adminName")} disabled={busy} />
                <TextField label="Email" type="email" autoComplete="email" maxLength={LIMITS.adminEmail} required value={form.adminEmail} onChange={set("adminEmail")} disabled={busy} />
                <TextField label="Phone" type="tel" autoComplete="tel" maxLength={LIMITS.phone} value={form.phone} onChange={set("phone")} disabled={busy} />
                <TextField
                  label="Password"
                  type="password"
                  autoComplete="new-password"
                  hint="At least 8 characters."
                  required
                  value={form.adminPassword}
                  onChange={set("adminPassword")}
                  disabled={busy}
                />
                <TextField label="Password again" type="password" autoComplete="new-password" required value={form.repeatPassword} onChange={set("repeatPassword")} disabled={busy} />
                <TextField
                  label="Referral code (optional)"
                  className={styles.codeField}
                  autoComplete="off"
                  autoCapitalize="characters"
                  maxLength={LIMITS.referralCode}
                  value={form.referralCode}
                  disabled={busy}
                  onChange={(value) => {
                    checkTicket.current++;
                    setCheck(null);
                    set("referralCode")(value);
                  }}
                  onBlur={() => void checkCode(form.referralCode)}
                />
                {check?.valid === true && (
                  <p className={styles.good} role="status">
                    {codeValidText(check.name)}
                  </p>
                )}
                {check?.valid === false && (
                  <p className="hint" role="status">
                    {CODE_UNKNOWN_TEXT}
                  </p>
                )}
              </fieldset>

              {error && (
                <p className="notice notice-error" role="alert">
                  {error}
                </p>
              )}
              <button type="submit" className="button button-primary" disabled={busy}>
                {busy ? "Sending…" : "Email me the link"}
              </button>
              <Link href="/login/">Already have an account? Sign in</Link>
            </form>
          )}
        </section>

        <OfficeCard config={config} />
        <Link className={styles.footLink} href="/refer/">
          Refer a carrier and earn
        </Link>
      </div>
    </main>
  );
}
