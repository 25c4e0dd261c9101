"use client";

// "Company policies drivers sign": each goes out through the candidate's link, is
// acknowledged among his forms, and is filed on hire as the document type chosen here.

import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { HIRING_SETTINGS_PATH, MOST_ACTIVE_POLICIES, activePolicies, type CompanyPolicy, type PolicyFile } from "./hiring-settings";
import { PdfButton } from "./pdf-button";
import { NOT_SAVED, FileLine, pdfForm, type SectionProps } from "./settings-parts";
import { EXAMPLE_TITLE, defaultTypeCode, filedAsLine, pdfProblem, removeQuestion, removedLine, titleProblem, typeOptions } from "./settings-model";
import { collapsed } from "./new-candidate-model";
import styles from "./hiring.module.css";

const NOT_UPLOADED = "Could not upload the policy.";
const POLICIES = `${HIRING_SETTINGS_PATH}/company-policies`;
const policyPath = (id: string) => `${POLICIES}/${encodeURIComponent(id)}`;

function fileOf(policies: readonly CompanyPolicy[], id: string): PolicyFile | null {
  return policies.find((policy) => policy.id === id)?.file ?? null;
}

export function CompanyPolicies(props: SectionProps) {
  const { settings, manager } = props;
  const active = activePolicies(settings);
  const removed = settings.companyPolicies.filter((policy) => policy.retiredAt !== null);
  const openFile = (policy: CompanyPolicy, file: PolicyFile | null) =>
    props.open(file?.version && file !== policy.file ? `${policyPath(policy.id)}/file?version=${encodeURIComponent(file.version)}` : `${policyPath(policy.id)}/file`, file?.originalName ?? "company-policy.pdf");
  return (
    <section className={`card ${styles.section}`} aria-labelledby="company-policies-title">
      <h2 id="company-policies-title" className="card-title">
        Company policies drivers sign
      </h2>
      <ExpandableHint
        short="Policies every driver signs through his application link."
        details={`Policies every driver signs when he is recruited — Hours of Service, safety standards, the DVIR procedure. Each goes out through the candidate’s application link: he opens the PDF and signs an acknowledgment for it among his forms, before he can send the application. On hire, the signed acknowledgment is filed into his qualification file as the document type chosen here.${active.length === 0 ? " None is on the list yet." : ""}`}
      />
      {active.length ? (
        <ul className={styles.policyList}>
          {active.map((policy) => (
            <ActivePolicy key={policy.id} policy={policy} {...props} onOpen={(file) => openFile(policy, file)} />
          ))}
        </ul>
      ) : (
        <p className="hint">No company policies yet.</p>
      )}
      {manager ? active.length < MOST_ACTIVE_POLICIES ? <AddPolicy {...props} /> : <p className="notice">The list takes 20 policies at a time. Remove one drivers no longer sign to add another.</p> : null}
      {removed.length ? (
        <details className={styles.folded}>
          <summary>{`Removed policies (${removed.length})`}</summary>
          <ul className={styles.policyList}>
            {removed.map((policy) => (
              <li key={policy.id} className={styles.fileRow}>
                <div className={styles.fileFacts}>
                  <p className={styles.policyTitle}>{policy.title || "—"}</p>
                  <p className="hint">{removedLine(policy)}</p>
                </div>
                <button type="button" className="button button-small" onClick={() => openFile(policy, policy.file)}>
                  Open
                </button>
              </li>
            ))}
          </ul>
        </details>
      ) : null}
    </section>
  );
}

function ActivePolicy({ policy, settings, manager, busy, run, refuse, onOpen }: SectionProps & { policy: CompanyPolicy; onOpen: (file: PolicyFile | null) => void }) {
  const [renaming, setRenaming] = useState(false);
  const replace = (file: File) => {
    const problem = pdfProblem(file, "company");
    if (problem) return refuse(problem);
    void run(
      `replace-${policy.id}`,
      () => apiFetch(`${policyPath(policy.id)}/file`, { method: "POST", body: pdfForm(file) }),
      (before, after) => {
        const was = fileOf(before.companyPolicies, policy.id)?.version;
        return was && was === fileOf(after.companyPolicies, policy.id)?.version
          ? "That is the PDF already on file for this policy — nothing changed."
          : `The new PDF of “${policy.title}” is on file. Candidates who have not sent their application open it and sign again; the earlier PDF is kept.`;
      },
      NOT_UPLOADED,
    );
  };
  const remove = () => {
    if (!window.confirm(removeQuestion(policy.title))) return;
    void run(`remove-${policy.id}`, () => apiFetch(policyPath(policy.id), { method: "DELETE" }), () => `“${policy.title}” is off the list. Its PDFs and the acknowledgments already signed stay on file.`, NOT_SAVED);
  };
  return (
    <li className={styles.policy}>
      {policy.file ? (
        <FileLine file={policy.file} title={policy.title || "—"} onOpen={() => onOpen(policy.file)} />
      ) : (
        <p className={styles.policyTitle}>{policy.title || "—"}</p>
      )}
      <p className="hint">{filedAsLine(policy)}</p>
      {manager ? (
        <div className={styles.rowActions}>
          <PdfButton label="Replace PDF" busyLabel="Uploading…" className="button button-small" busy={busy === `replace-${policy.id}`} disabled={busy !== null} onFile={replace} />
          <button type="button" className="button button-small" disabled={busy !== null} aria-expanded={renaming} onClick={() => setRenaming(!renaming)}>
            Rename
          </button>
          <button type="button" className="button button-small button-danger" disabled={busy !== null} onClick={remove}>
            {busy === `remove-${policy.id}` ? "Removing…" : "Remove"}
          </button>
        </div>
      ) : null}
      {renaming ? <RenameForm policy={policy} settings={settings} busy={busy} run={run} refuse={refuse} onDone={() => setRenaming(false)} /> : null}
      {policy.pastFiles.length ? (
        <details className={styles.folded}>
          <summary>{`Earlier PDFs (${policy.pastFiles.length})`}</summary>
          {policy.pastFiles.map((file, at) => (
            <FileLine key={file.version ?? at} file={file} title={policy.title || "—"} onOpen={() => onOpen(file)} />
          ))}
        </details>
      ) : null}
    </li>
  );
}

function TypeChoice({ value, options, disabled, onChange }: { value: string; options: { code: string; label: string }[]; disabled?: boolean; onChange: (code: string) => void }) {
  return (
    <Field label="Filed on hire as">
      {(control) => (
        <select {...control} value={value} disabled={disabled} onChange={(event) => onChange(event.target.value)}>
          {options.map((option) => (
            <option key={option.code} value={option.code}>
              {option.label}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}

function RenameForm({ policy, settings, busy, run, refuse, onDone }: Pick<SectionProps, "settings" | "busy" | "run" | "refuse"> & { policy: CompanyPolicy; onDone: () => void }) {
  const options = typeOptions(settings.companyPolicyTypes, policy.typeCode);
  const [title, setTitle] = useState(policy.title);
  const [typeCode, setTypeCode] = useState(policy.typeCode ?? defaultTypeCode(settings.companyPolicyTypes));
  const save = async () => {
    const problem = titleProblem(title);
    if (problem) return refuse(problem);
    const saved = await run(`rename-${policy.id}`, () => apiFetch(policyPath(policy.id), { method: "PATCH", body: JSON.stringify({ title: collapsed(title), typeCode }) }), () => "Saved.", NOT_SAVED);
    if (saved) onDone();
  };
  return (
    <form
      className={styles.inlineForm}
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void save();
      }}
    >
      <Field label="Title">{(control) => <input {...control} type="text" maxLength={120} value={title} onChange={(event) => setTitle(event.target.value)} />}</Field>
      <TypeChoice value={typeCode} options={options} onChange={setTypeCode} />
      <ExpandableHint
        short="Changes apply to what is signed and filed from now on."
        details="A new title changes the words candidates have not signed yet; acknowledgments already signed keep theirs. A new type is where every acknowledgment of this policy is filed from the next Hire."
      />
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy !== null}>
          {busy === `rename-${policy.id}` ? "Saving…" : "Save"}
        </button>
        <button type="button" className="button" disabled={busy === `rename-${policy.id}`} onClick={onDone}>
          Cancel
        </button>
      </div>
    </form>
  );
}

function AddPolicy({ settings, busy, run, refuse }: SectionProps) {
  const types = settings.companyPolicyTypes;
  const options = typeOptions(types);
  const [title, setTitle] = useState("");
  const [typeCode, setTypeCode] = useState(() => defaultTypeCode(types));
  const [file, setFile] = useState<File | null>(null);
  // The chooser is drawn again after an add, so that it shows no file.
  const [round, setRound] = useState(0);
  const add = async () => {
    const problem = titleProblem(title) ?? (file ? pdfProblem(file, "company") : "Choose the policy PDF to upload.");
    if (problem || !file) return refuse(problem ?? "Choose the policy PDF to upload.");
    const name = collapsed(title);
    const added = await run(
      "add",
      () => apiFetch(POLICIES, { method: "POST", body: pdfForm(file, { title: name, typeCode }) }),
      () => `“${name}” is on the list. Candidates who have not sent their application are asked to sign it.`,
      NOT_UPLOADED,
    );
    if (!added) return;
    setTitle("");
    setFile(null);
    setRound((n) => n + 1);
  };
  return (
    <form
      className={styles.inlineForm}
      aria-labelledby="add-policy-title"
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void add();
      }}
    >
      <h3 id="add-policy-title" className={styles.subheading}>
        Add a policy
      </h3>
      {types === null ? <p className="hint">The document types could not be read just now, so only the general acknowledgment is offered. Open this page again to choose another.</p> : null}
      <Field label="Title">
        {(control) => <input {...control} type="text" maxLength={120} placeholder={EXAMPLE_TITLE} value={title} onChange={(event) => setTitle(event.target.value)} />}
      </Field>
      <TypeChoice value={typeCode} options={options} onChange={setTypeCode} />
      <Field label="Policy PDF">
        {(control) => <input key={round} {...control} type="file" accept="application/pdf,.pdf" onChange={(event) => setFile(event.target.files?.[0] ?? null)} />}
      </Field>
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy !== null}>
          {busy === "add" ? "Adding…" : "Add the policy"}
        </button>
      </div>
    </form>
  );
}
