"use client";

// "New candidate": the application made for a driver, and his private link sent by
// text or e-mail, or handed to the office to pass on itself.

import Link from "next/link";
import { useEffect, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { applicationHref } from "./hiring-model";
import { EMPTY_FORM, candidateBody, channelTicked, createdResult, type CandidateBody, type CandidateForm, type Created } from "./new-candidate-model";
import { PhoneField } from "./phone-field";
import { formatPhoneInput } from "./phone-number";
import { ShareLinkBox } from "./share-link-box";
import styles from "./hiring.module.css";

export const NOT_CREATED = "Could not create the application.";
export const FORM_ID = "new-candidate";

export interface Prefill {
  name: string | null;
  phone: string | null;
  email: string | null;
}

interface Result extends Created {
  body: CandidateBody;
  position: string | null;
}

export function NewCandidate({ canText, prefill, onCreated }: { canText: boolean; prefill: Prefill; onCreated: () => void }) {
  const [form, setForm] = useState<CandidateForm>(EMPTY_FORM);
  const [problem, setProblem] = useState<string | null>(null);
  const [result, setResult] = useState<Result | null>(null);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);
  const section = useRef<HTMLElement>(null);

  // Another page's link fills the form in and brings it into view.
  useEffect(() => {
    if (!prefill.name && !prefill.phone && !prefill.email) return;
    setForm((held) => ({
      ...held,
      name: prefill.name ?? held.name,
      phone: prefill.phone ? formatPhoneInput(prefill.phone) : held.phone,
      email: prefill.email ?? held.email,
    }));
    section.current?.scrollIntoView?.({ block: "start" });
  }, [prefill.name, prefill.phone, prefill.email]);

  const set = <K extends keyof CandidateForm>(key: K, value: CandidateForm[K]) => setForm((held) => ({ ...held, [key]: value }));
  const sending = channelTicked(form, canText);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (running.current) return;
    const checked = candidateBody(form, canText);
    if ("problem" in checked) {
      setProblem(checked.problem);
      return;
    }
    running.current = true;
    setBusy(true);
    setProblem(null);
    try {
      const answer = await apiFetch("/hiring", { method: "POST", body: JSON.stringify(checked.body) });
      setResult({ ...createdResult(answer, checked.body), body: checked.body, position: checked.body.position ?? null });
      setForm(EMPTY_FORM);
      onCreated();
    } catch (error) {
      setProblem(refusalText(error, NOT_CREATED));
    } finally {
      running.current = false;
      setBusy(false);
    }
  };

  return (
    <section id={FORM_ID} ref={section} className="card" aria-labelledby="new-candidate-title">
      <h2 id="new-candidate-title" className="card-title">
        New candidate
      </h2>
      <form className={`form ${styles.candidateForm}`} onSubmit={(event) => void submit(event)} noValidate>
        <div className={styles.fieldRow}>
          <Field label="Name">
            {(control) => <input {...control} type="text" autoComplete="off" placeholder="Sam Rivera" value={form.name} onChange={(event) => set("name", event.target.value)} />}
          </Field>
          <PhoneField value={form.phone} onChange={(text) => set("phone", text)} canText={canText} />
          <Field label="E-mail">
            {(control) => (
              <input {...control} type="email" autoComplete="off" placeholder="sam.rivera@example.com" value={form.email} onChange={(event) => set("email", event.target.value)} />
            )}
          </Field>
          <Field label="Position (optional)">
            {(control) => <input {...control} type="text" autoComplete="off" placeholder="OTR flatbed, Phoenix" value={form.position} onChange={(event) => set("position", event.target.value)} />}
          </Field>
        </div>
        <fieldset className={styles.channels}>
          <legend>Send the link by</legend>
          {canText ? (
            <label className={styles.check}>
              <input type="checkbox" checked={form.bySms} onChange={(event) => set("bySms", event.target.checked)} /> SMS
            </label>
          ) : null}
          <label className={styles.check}>
            <input type="checkbox" checked={form.byEmail} onChange={(event) => set("byEmail", event.target.checked)} /> E-mail
          </label>
        </fieldset>
        {problem ? (
          <p className="notice notice-error" role="alert">
            {problem}
          </p>
        ) : null}
        <div className="form-actions">
          <button type="submit" className="button button-primary" disabled={busy}>
            {busy ? (sending ? "Sending…" : "Creating…") : sending ? "Send the link" : "Create and copy the link"}
          </button>
        </div>
      </form>
      {result ? (
        <div className={result.problem ? "notice notice-warning" : "notice notice-success"} role="status">
          <p>
            {result.text}{" "}
            {result.id ? <Link href={applicationHref(result.id)}>Open his application</Link> : null}
          </p>
        </div>
      ) : null}
      {result?.link ? (
        <ShareLinkBox
          key={result.link.url}
          url={result.link.url}
          wording={{ kind: "invitation", carrierName: result.link.carrierName, position: result.position, expiresAt: result.link.expiresAt }}
          phone={result.body.phone ?? null}
          email={result.body.email ?? null}
        />
      ) : null}
    </section>
  );
}
