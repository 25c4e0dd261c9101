"use client";

// "/hiring/settings": what every candidate's link hands out and asks for — the drug and
// alcohol policy, the company policies he signs, the PSP report, the testing consortium
// and the designated employer representative.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { openApiFileInTab } from "@/shell/api-file";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { RecordMissing } from "@/shell/record-missing";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { CompanyPolicies } from "./company-policies";
import { FileLine, NOT_SAVED, POLICY_NOT_OPENED, SETTINGS_NOT_READ, pdfForm, type RunChange, type SectionProps } from "./settings-parts";
import { CONTACT_FIELDS, HIRING_SETTINGS_PATH, fetchHiringSettings, readHiringSettings, type ContactField, type PolicyFile } from "./hiring-settings";
import { PdfButton } from "./pdf-button";
import {
  contactsBody,
  contactsChanged,
  contactsOf,
  lastChangedLine,
  pdfProblem,
  policyState,
  policyUploadedText,
  pspChangedText,
  pspText,
  type Contacts,
} from "./settings-model";
import styles from "./hiring.module.css";

export function HiringSettingsPage() {
  const { role } = useShell();
  const manager = isManager(role);
  const read = usePageRead(() => fetchHiringSettings(SETTINGS_NOT_READ), [], SETTINGS_NOT_READ);
  const [error, setError] = useState<string | null>(null);
  const [result, setResult] = useState<string | null>(null);
  const [busy, setBusy] = useState<string | null>(null);
  const running = useRef(false);
  const back = (
    <Link className="back-link" href="/hiring">
      ← Hiring
    </Link>
  );
  const settings = read.data;
  if (!settings) return <RecordMissing back={back} loading={read.loading} text={read.error ?? SETTINGS_NOT_READ} />;

  const run: RunChange = async (key, request, told, fallback) => {
    if (running.current) return false;
    running.current = true;
    setBusy(key);
    setError(null);
    setResult(null);
    try {
      const after = readHiringSettings(await request());
      setResult(told(settings, after));
      read.replace(after);
      return true;
    } catch (failure) {
      setError(refusalText(failure, fallback));
      return false;
    } finally {
      running.current = false;
      setBusy(null);
    }
  };
  const refuse = (problem: string) => {
    setResult(null);
    setError(problem);
  };
  const open = (path: string, name: string) => {
    openApiFileInTab(path, name).catch((failure: unknown) => refuse(refusalText(failure, POLICY_NOT_OPENED)));
  };
  const props: SectionProps = { settings, manager, busy, run, refuse, open };

  return (
    <div className="page">
      {back}
      <header className="page-header">
        <h1 className="page-title">Hiring settings</h1>
        <ExpandableHint
          short="Policies candidates sign, your testing consortium, and who answers questions."
          details="The drug and alcohol policy and the company policies candidates sign, the consortium that runs your testing, and who answers questions about them."
        />
      </header>
      <div className={styles.stickyNotices}>
        {error ? (
          <p className="notice notice-error" role="alert">
            {error}
          </p>
        ) : null}
        {result ? (
          <p className="notice notice-success" role="status">
            {result}
          </p>
        ) : null}
      </div>
      {read.error ? (
        <p className="notice notice-error" role="alert">
          {read.error}
        </p>
      ) : null}
      {!manager ? <p className="notice">Only a manager can change these settings.</p> : null}
      <PolicySection {...props} />
      <CompanyPolicies {...props} />
      <PspSection {...props} />
      <ContactsSection {...props} />
    </div>
  );
}

function PolicySection({ settings, manager, busy, run, refuse, open }: SectionProps) {
  const { policy } = settings;
  const heldBack = policy !== null && !settings.policyOnLink;
  const upload = (file: File) => {
    const problem = pdfProblem(file, "drug-alcohol");
    if (problem) return refuse(problem);
    void run("policy", () => apiFetch(`${HIRING_SETTINGS_PATH}/policy`, { method: "POST", body: pdfForm(file) }), policyUploadedText, "Could not upload the policy.");
  };
  const openVersion = (file: PolicyFile, current: boolean) =>
    open(current || !file.version ? `${HIRING_SETTINGS_PATH}/policy` : `${HIRING_SETTINGS_PATH}/policy?version=${encodeURIComponent(file.version)}`, file.originalName ?? "drug-alcohol-policy.pdf");
  return (
    <section className={`card ${styles.section}`} aria-labelledby="policy-title">
      <h2 id="policy-title" className="card-title">
        Drug and alcohol policy
      </h2>
      <ExpandableHint
        short="Every driver gets this policy and signs a receipt before testing."
        details="49 CFR 382.601: every driver gets the policy and educational materials before any test, the pre-employment test included, and signs a receipt."
      />
      {heldBack ? null : <p>{policyState(settings)}</p>}
      {policy ? <FileLine file={policy} title="Drug and alcohol policy" onOpen={() => openVersion(policy, true)} /> : <p className="hint">No policy on file yet.</p>}
      {heldBack ? <p className="notice notice-warning">{settings.policyHeldBack ?? policyState(settings)}</p> : null}
      {manager ? (
        <div className="form-actions">
          <PdfButton
            label={policy ? "Upload a new version (PDF)" : "Upload the policy (PDF)"}
            busyLabel="Uploading…"
            busy={busy === "policy"}
            disabled={busy !== null}
            onFile={upload}
          />
        </div>
      ) : null}
      {settings.pastPolicies.length ? (
        <div className={styles.section}>
          <h3 className={styles.subheading}>Earlier versions</h3>
          {settings.pastPolicies.map((file, at) => (
            <FileLine key={file.version ?? at} file={file} title="Drug and alcohol policy" onOpen={() => openVersion(file, false)} />
          ))}
        </div>
      ) : null}
    </section>
  );
}

function PspSection({ settings, manager, busy, run }: SectionProps) {
  const on = settings.pspForEveryCandidate;
  return (
    <section className={`card ${styles.section}`} aria-labelledby="psp-title">
      <h2 id="psp-title" className="card-title">
        PSP report
      </h2>
      <ExpandableHint
        short="Crash and inspection history from FMCSA, ordered with driving records."
        details="FMCSA's Pre-Employment Screening Program report: five years of crashes and three years of roadside inspections, ordered with the driving records."
      />
      <label className={styles.check}>
        <input
          type="checkbox"
          checked={on}
          disabled={!manager || busy !== null}
          onChange={(event) => {
            const wanted = event.target.checked;
            void run("psp", () => apiFetch(HIRING_SETTINGS_PATH, { method: "PUT", body: JSON.stringify({ pspForEveryCandidate: wanted }) }), (_, after) => pspChangedText(after.pspForEveryCandidate), "Could not change the PSP setting.");
          }}
        />
        Order a PSP report for every candidate
      </label>
      <p className="hint">{pspText(on)}</p>
    </section>
  );
}

const CONTACT_LABELS: Record<ContactField, string> = {
  consortiumName: "Name",
  consortiumPhone: "Phone",
  consortiumEmail: "E-mail",
  derName: "Name",
  derPhone: "Phone",
  derEmail: "E-mail",
};

function ContactsSection({ settings, manager, busy, run, refuse }: SectionProps) {
  const [typed, setTyped] = useState<Contacts>(() => contactsOf(settings));
  // What is stored, once it changes (a save's answer), is what the fields show; a read that
  // finds it unchanged leaves what is being typed alone.
  const stored = JSON.stringify(contactsOf(settings));
  useEffect(() => setTyped(JSON.parse(stored) as Contacts), [stored]);
  const changed = contactsChanged(typed, settings);
  const lastChanged = lastChangedLine(settings);
  const save = () => {
    const checked = contactsBody(typed);
    if ("problem" in checked) return refuse(checked.problem);
    void run("contacts", () => apiFetch(HIRING_SETTINGS_PATH, { method: "PUT", body: JSON.stringify(checked.body) }), () => "Saved.", NOT_SAVED);
  };
  const field = (key: ContactField) => (
    <Field key={key} label={CONTACT_LABELS[key]}>
      {(control) => (
        <input
          {...control}
          type={key.endsWith("Email") ? "email" : key.endsWith("Phone") ? "tel" : "text"}
          autoComplete="off"
          disabled={!manager}
          value={typed[key]}
          onChange={(event) => setTyped((held) => ({ ...held, [key]: event.target.value }))}
        />
      )}
    </Field>
  );
  return (
    <section className={`card ${styles.section}`} aria-labelledby="contacts-title">
      <form
        className={styles.contactGroups}
        noValidate
        onSubmit={(event) => {
          event.preventDefault();
          save();
        }}
      >
        <div className={styles.contactGroup} role="group" aria-labelledby="contacts-title">
          <h2 id="contacts-title" className="card-title">
            Testing consortium
          </h2>
          <p className="hint">The consortium you subscribe to runs the drug and alcohol tests and sends you the results.</p>
          {CONTACT_FIELDS.slice(0, 3).map(field)}
        </div>
        <div className={styles.contactGroup} role="group" aria-labelledby="der-title">
          <h2 id="der-title" className="card-title">
            Designated employer representative
          </h2>
          <ExpandableHint
            short="Who receives test results and answers candidates’ questions."
            details="The person at the company who receives test results and answers questions about the policy. Candidates see this name on their application link as who to ask."
          />
          {CONTACT_FIELDS.slice(3).map(field)}
        </div>
        {manager ? (
          <div className={styles.saveRow}>
            <button type="submit" className="button button-primary" disabled={!changed || busy !== null}>
              {busy === "contacts" ? "Saving…" : "Save"}
            </button>
            {lastChanged ? <span className="hint">{lastChanged}</span> : null}
          </div>
        ) : lastChanged ? (
          <p className="hint">{lastChanged}</p>
        ) : null}
      </form>
    </section>
  );
}
