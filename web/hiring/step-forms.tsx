"use client";

// The forms under "Can he drive?" that record each check as it happens.

import { useState, type ReactNode } from "react";
import { fleetToday } from "@/shell/calendar";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { ActionButton, UploadButton, useApplicationActions } from "./application-actions";
import {
  CLEARINGHOUSE_RESULT_CODES,
  DRUG_TEST_RESULT_CODES,
  ROAD_TEST_MODE_CODES,
  clearinghouseResultLabel,
  drugTestResultLabel,
  roadTestModeLabel,
} from "./application-model";
import {
  CDL_NOT_FOR_TANKS,
  EXCEPTION_FACTS,
  MOST_RETURN_NOTE,
  clearinghouseForm,
  clearinghouseSave,
  drugTestForm,
  drugTestSave,
  exceptionForm,
  exceptionSave,
  expiredWarning,
  medicalForm,
  medicalSave,
  returnToDutySave,
  roadTestForm,
  roadTestSave,
  type StepSave,
} from "./step-forms-model";
import styles from "./application.module.css";

const STEP_PATHS: Record<string, string> = {
  drug_alcohol_policy: "drug-alcohol-policy",
  clearinghouse: "clearinghouse",
  drug_test: "drug-test",
  medical: "medical",
  road_test: "road-test",
  prior_test_return_to_duty: "return-to-duty",
};

export function StepForm({ itemKey }: { itemKey: string }) {
  switch (itemKey) {
    case "drug_alcohol_policy":
      return <DrugAlcoholPolicyForm />;
    case "clearinghouse":
      return <ClearinghouseFormView />;
    case "drug_test":
      return <DrugTestFormView />;
    case "medical":
      return <MedicalFormView />;
    case "road_test":
      return <RoadTestFormView />;
    case "prior_test_return_to_duty":
      return <ReturnToDutyForm />;
    default:
      return null;
  }
}

/** Saves one step's changes: refused, unchanged, or sent. */
function useStepSave(item: string) {
  const { send, refuse } = useApplicationActions();
  return <B,>(key: string, checked: StepSave<B>) => {
    if ("problem" in checked) return refuse(checked.problem);
    void send(key, "PATCH", `/steps/${STEP_PATHS[item]}`, checked.body, () => checked.notice);
  };
}

function FormBox({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className={styles.form} role="group" aria-label={label}>
      {children}
    </div>
  );
}

function DayField({ label, value, onChange }: { label: string; value: string; onChange: (day: string) => void }) {
  return (
    <Field label={label}>{(control) => <input {...control} type="date" max={fleetToday()} value={value} onChange={(event) => onChange(event.target.value)} />}</Field>
  );
}

function TextField({ label, value, placeholder, onChange }: { label: string; value: string; placeholder?: string; onChange: (text: string) => void }) {
  return <Field label={label}>{(control) => <input {...control} type="text" placeholder={placeholder} value={value} onChange={(event) => onChange(event.target.value)} />}</Field>;
}

function Choice({ label, value, codes, labelOf, onChange }: { label: string; value: string; codes: readonly string[]; labelOf: (code: string) => string; onChange: (code: string) => void }) {
  return (
    <Field label={label}>
      {(control) => (
        <select {...control} value={value} onChange={(event) => onChange(event.target.value)}>
          <option value="">Pick…</option>
          {codes.map((code) => (
            <option key={code} value={code}>
              {labelOf(code)}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}

function Check({ label, checked, onChange }: { label: string; checked: boolean; onChange: (on: boolean) => void }) {
  return (
    <label className={styles.choice}>
      <input type="checkbox" checked={checked} onChange={(event) => onChange(event.target.checked)} />
      {label}
    </label>
  );
}

function DrugAlcoholPolicyForm() {
  const { application, send } = useApplicationActions();
  const step = application.steps.drugAlcoholPolicy;
  const mark = (key: string, body: Record<string, boolean>, question: string | null, notice: string) => {
    if (question && !window.confirm(question)) return;
    void send(key, "PATCH", "/steps/drug-alcohol-policy", body, () => notice);
  };
  return (
    <FormBox label="Drug & alcohol policy">
      <ExpandableHint
        short="Give him the policy and keep his signed receipt before testing."
        details="The carrier’s drug and alcohol policy materials must be given to him, and his signed receipt kept, before any testing — the pre-employment test included (49 CFR 382.601)."
      />
      <div className={styles.row}>
        {step.materialsGivenAt ? (
          <ActionButton
            id="materials"
            label="Undo materials given"
            busyLabel="Saving…"
            onClick={() => mark("materials", { materialsGiven: false }, "Clear the record that the policy materials were given to him?", "Cleared: policy materials given.")}
          />
        ) : (
          <ActionButton id="materials" label="Mark materials given" busyLabel="Saving…" primary onClick={() => mark("materials", { materialsGiven: true }, null, "Marked: the policy materials were given to him.")} />
        )}
        {step.receiptSignedAt ? (
          <ActionButton
            id="receipt"
            label="Undo receipt signed"
            busyLabel="Saving…"
            onClick={() => mark("receipt", { receiptSigned: false }, "Clear the record that he signed the receipt?", "Cleared: receipt signed.")}
          />
        ) : (
          <ActionButton id="receipt" label="Mark receipt signed" busyLabel="Saving…" onClick={() => mark("receipt", { receiptSigned: true }, null, "Marked: he signed the receipt.")} />
        )}
        <UploadButton label="Upload the signed receipt" kind="drug_alcohol_policy_receipt" />
      </div>
      <p className="hint">Uploading the signed receipt also marks it signed.</p>
    </FormBox>
  );
}

function ClearinghouseFormView() {
  const { application, send } = useApplicationActions();
  const step = application.steps.clearinghouse;
  const [form, setForm] = useState(() => clearinghouseForm(step));
  const save = useStepSave("clearinghouse");
  return (
    <FormBox label="Clearinghouse">
      <ExpandableHint
        short="Request the full Clearinghouse query, then record the answer."
        details="Request the pre-employment full query in the FMCSA Clearinghouse. He approves it from his own Clearinghouse account (382.703(d)); his link shows him how. Then run the query and record the answer."
      />
      <div className={styles.row}>
        <ActionButton
          id="consent-requested"
          label={step.consentRequestedAt ? "✓ Consent requested" : "Mark consent requested"}
          busyLabel="Saving…"
          disabled={step.consentRequestedAt !== null}
          onClick={() => void send("consent-requested", "PATCH", "/steps/clearinghouse", { consentRequested: true }, () => "Marked: consent requested. His link now shows him the steps.")}
        />
        <ActionButton
          id="consent-given"
          label={step.consentGivenAt ? "✓ Consent given" : "Mark consent given"}
          busyLabel="Saving…"
          disabled={step.consentGivenAt !== null}
          onClick={() => void send("consent-given", "PATCH", "/steps/clearinghouse", { consentGiven: true }, () => "Marked: he gave consent in the Clearinghouse.")}
        />
      </div>
      <div className={styles.fields}>
        <DayField label="Queried on" value={form.queriedAt} onChange={(queriedAt) => setForm({ ...form, queriedAt })} />
        <Choice label="Result" value={form.result} codes={CLEARINGHOUSE_RESULT_CODES} labelOf={clearinghouseResultLabel} onChange={(result) => setForm({ ...form, result })} />
      </div>
      <div className={styles.row}>
        <ActionButton id="clearinghouse" label="Save the query" busyLabel="Saving…" primary onClick={() => save("clearinghouse", clearinghouseSave(form, step))} />
        <UploadButton label="Upload the query result" kind="clearinghouse_query" />
      </div>
    </FormBox>
  );
}

function DrugTestFormView() {
  const { application } = useApplicationActions();
  const step = application.steps.drugTest;
  const [mode, setMode] = useState<"test" | "exception">(step.exception?.documentedAt ? "exception" : "test");
  return (
    <FormBox label="Drug test">
      <fieldset className={styles.choices}>
        <legend className="sr-only">Test or exception</legend>
        <label className={styles.choice}>
          <input type="radio" name="drug-test-mode" checked={mode === "test"} onChange={() => setMode("test")} />
          Pre-employment test
        </label>
        <label className={styles.choice}>
          <input type="radio" name="drug-test-mode" checked={mode === "exception"} onChange={() => setMode("exception")} />
          Document the exception instead
        </label>
      </fieldset>
      {mode === "test" ? <DrugTestFields /> : <ExceptionFields />}
    </FormBox>
  );
}

function DrugTestFields() {
  const { application } = useApplicationActions();
  const step = application.steps.drugTest;
  const [form, setForm] = useState(() => drugTestForm(step));
  const save = useStepSave("drug_test");
  return (
    <>
      <ExpandableHint
        short="Record the order, then the collection, then the result."
        details="Record it as it happens: the order and clinic first (he sees the clinic on his link), then the collection, then the verified result from the MRO."
      />
      <div className={styles.fields}>
        <DayField label="Ordered on" value={form.orderedAt} onChange={(orderedAt) => setForm({ ...form, orderedAt })} />
        <TextField label="Clinic" value={form.clinic} onChange={(clinic) => setForm({ ...form, clinic })} />
        <DayField label="Collected on" value={form.collectedAt} onChange={(collectedAt) => setForm({ ...form, collectedAt })} />
        <Choice label="Result" value={form.result} codes={DRUG_TEST_RESULT_CODES} labelOf={drugTestResultLabel} onChange={(result) => setForm({ ...form, result })} />
        <DayField label="Result date" value={form.resultAt} onChange={(resultAt) => setForm({ ...form, resultAt })} />
      </div>
      <div className={styles.row}>
        <ActionButton id="drug-test" label="Save the test" busyLabel="Saving…" primary onClick={() => save("drug-test", drugTestSave(form, step))} />
        <UploadButton label="Upload the result" kind="drug_test_result" />
      </div>
    </>
  );
}

function ExceptionFields() {
  const { application } = useApplicationActions();
  const recorded = application.steps.drugTest.exception;
  const [form, setForm] = useState(() => exceptionForm(recorded));
  const save = useStepSave("drug_test");
  return (
    <>
      <ExpandableHint
        short="The test may be skipped only when all three below hold."
        details="49 CFR 382.301(b): the pre-employment test may be skipped only when all three hold, and the facts are obtained from the testing program and kept."
      />
      {EXCEPTION_FACTS.map(([key, label]) => (
        <Check key={key} label={label} checked={form[key]} onChange={(on) => setForm({ ...form, [key]: on })} />
      ))}
      <div className={styles.fields}>
        <TextField label="Testing program" placeholder="Consortium or previous carrier’s program" value={form.programName} onChange={(programName) => setForm({ ...form, programName })} />
        <DayField label="Date of his last test" value={form.lastTestDate} onChange={(lastTestDate) => setForm({ ...form, lastTestDate })} />
      </div>
      <div className={styles.row}>
        <ActionButton id="exception" label="Save the exception" busyLabel="Saving…" primary onClick={() => save("exception", exceptionSave(form, recorded))} />
      </div>
    </>
  );
}

function MedicalFormView() {
  const { application } = useApplicationActions();
  const step = application.steps.medical;
  const [form, setForm] = useState(() => medicalForm(step));
  const save = useStepSave("medical");
  const expired = expiredWarning(form.expiresOn);
  return (
    <FormBox label="Medical certificate">
      <div className={styles.fields}>
        <Field label="Expires on">{(control) => <input {...control} type="date" value={form.expiresOn} onChange={(event) => setForm({ ...form, expiresOn: event.target.value })} />}</Field>
        <TextField label="Medical examiner" value={form.examinerName} onChange={(examinerName) => setForm({ ...form, examinerName })} />
        <TextField label="Registry number" placeholder="1234567890" value={form.registryNumber} onChange={(registryNumber) => setForm({ ...form, registryNumber })} />
      </div>
      {expired ? <p className={styles.danger}>{expired}</p> : null}
      <Check
        label="I checked that this examiner is listed on the National Registry of Certified Medical Examiners (391.51(b)(8))."
        checked={form.registryVerified}
        onChange={(registryVerified) => setForm({ ...form, registryVerified })}
      />
      <div className={styles.row}>
        <ActionButton id="medical" label="Save the medical" busyLabel="Saving…" primary onClick={() => save("medical", medicalSave(form, step))} />
        <UploadButton label="Upload the certificate" kind="medical_certificate" />
        <UploadButton label="Upload the registry check" kind="registry_verification" />
      </div>
    </FormBox>
  );
}

function RoadTestFormView() {
  const { application } = useApplicationActions();
  const step = application.steps.roadTest;
  const [form, setForm] = useState(() => roadTestForm(step));
  const save = useStepSave("road_test");
  return (
    <FormBox label="Road test">
      <div className={styles.fields}>
        <Choice label="How" value={form.mode} codes={ROAD_TEST_MODE_CODES} labelOf={roadTestModeLabel} onChange={(mode) => setForm({ ...form, mode })} />
      </div>
      <Check
        label="The job needs a tank vehicle or double/triple trailers"
        checked={form.jobNeedsTankOrMultiTrailer}
        onChange={(jobNeedsTankOrMultiTrailer) => setForm({ ...form, jobNeedsTankOrMultiTrailer })}
      />
      {form.mode === "cdl_equivalent" && form.jobNeedsTankOrMultiTrailer ? <p className={styles.warning}>{CDL_NOT_FOR_TANKS}</p> : null}
      {form.mode === "road_test" ? (
        <div className={styles.fields}>
          <DayField label="Tested on" value={form.testedAt} onChange={(testedAt) => setForm({ ...form, testedAt })} />
          <TextField label="Given by" value={form.examinerName} onChange={(examinerName) => setForm({ ...form, examinerName })} />
        </div>
      ) : null}
      {form.mode === "cdl_equivalent" ? (
        <ExpandableHint
          short="A valid CDL may stand in for the road test."
          details="391.33: a valid CDL may be accepted in place of the road test. His CDL photos are listed above; the gate checks the license on his application is commercial and unexpired."
        />
      ) : null}
      <div className={styles.row}>
        <ActionButton id="road-test" label="Save the road test" busyLabel="Saving…" primary onClick={() => save("road-test", roadTestSave(form, step))} />
        {form.mode === "road_test" ? <UploadButton label="Upload the certificate" kind="road_test" /> : null}
      </div>
    </FormBox>
  );
}

function ReturnToDutyForm() {
  const { application, send } = useApplicationActions();
  const step = application.steps.returnToDuty;
  const [note, setNote] = useState(step.note ?? "");
  const save = useStepSave("prior_test_return_to_duty");
  const undo = () => {
    if (!window.confirm("Clear the record that his return-to-duty documentation was received?")) return;
    void send("undo-return", "PATCH", "/steps/return-to-duty", { documented: false }, () => "Cleared: return-to-duty documentation.");
  };
  return (
    <FormBox label="Return to duty">
      <ExpandableHint
        short="He reported a positive or refused test; upload his return-to-duty papers."
        details="He answered that in the past two years he tested positive on, or refused, a DOT pre-employment test. He may not drive until he documents that he completed the DOT return-to-duty process, follow-up testing included (49 CFR 40.25(j)). Upload the documentation and say what it is."
      />
      <Field label="What the documentation is">
        {(control) => <textarea {...control} className={styles.textarea} maxLength={MOST_RETURN_NOTE} value={note} onChange={(event) => setNote(event.target.value)} />}
      </Field>
      <div className={styles.row}>
        <ActionButton
          id="return"
          label={step.documentedAt ? "Save the note" : "Record documentation received"}
          busyLabel="Saving…"
          primary
          onClick={() => save("return", returnToDutySave(note, step.documentedAt ? (step.note ?? "") : null))}
        />
        {step.documentedAt ? <ActionButton id="undo-return" label="Undo documented" busyLabel="Saving…" onClick={undo} /> : null}
        <UploadButton label="Upload the documentation" kind="return_to_duty_documentation" />
      </div>
    </FormBox>
  );
}
