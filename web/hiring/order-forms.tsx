"use client";

// The driving-records panel's forms: ordering a record from MVRcheck, which bills the
// carrier for it, and recording the number of an order placed in the MVRcheck portal.

import { useId, useRef, useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { DateField, Field } from "@/shell/form-kit";
import { ORDER_TYPE_LABELS, PURPOSES, PURPOSE_LABELS, allowedTypes, type OrderType, type Purpose, type Subject } from "./mvr-model";
import {
  UNSETTLED_NOTE,
  askedFields,
  certificationText,
  orderBody,
  orderFailure,
  orderedText,
  recordBody,
  type Askable,
  type OrderForm,
  type RecordForm,
} from "./mvr-forms-model";
import styles from "./hiring.module.css";

const PSP_HINT = (
  <ExpandableHint
    short="Crash and inspection history from FMCSA; charged per report."
    details="FMCSA's Pre-Employment Screening Program: five years of crashes and three years of roadside inspections. For a candidate only, with his signed PSP authorization — FMCSA charges for each report."
  />
);

function TypeChoice({ label, types, value, onChange }: { label: string; types: readonly OrderType[]; value: OrderType; onChange: (type: OrderType) => void }) {
  return (
    <>
      <Field label={label}>
        {(control) => (
          <select {...control} value={value} onChange={(event) => onChange(event.target.value as OrderType)}>
            {types.map((type) => (
              <option key={type} value={type}>
                {ORDER_TYPE_LABELS[type]}
              </option>
            ))}
          </select>
        )}
      </Field>
      {value === "PSP" ? PSP_HINT : null}
    </>
  );
}

/** Two capital letters, offered the states still without an order. */
function StateField({ label, value, states, onChange }: { label: string; value: string; states: readonly string[]; onChange: (state: string) => void }) {
  const listId = useId();
  return (
    <Field label={label}>
      {(control) => (
        <>
          <input {...control} type="text" maxLength={2} autoComplete="off" list={states.length ? listId : undefined} value={value} onChange={(event) => onChange(event.target.value.toUpperCase())} />
          {states.length ? (
            <datalist id={listId}>
              {states.map((state) => (
                <option key={state} value={state} />
              ))}
            </datalist>
          ) : null}
        </>
      )}
    </Field>
  );
}

function TextInput({ label, value, maxLength, hint, onChange }: { label: string; value: string; maxLength: number; hint?: string; onChange: (text: string) => void }) {
  return (
    <Field label={label} hint={hint}>
      {(control) => <input {...control} type="text" autoComplete="off" maxLength={maxLength} value={value} onChange={(event) => onChange(event.target.value)} />}
    </Field>
  );
}

export interface OrderFromMvrcheckProps {
  subject: Subject;
  /** The types this fleet may order for the subject. */
  products: readonly OrderType[];
  /** The application's states still without an order. */
  states: readonly string[];
  carrierName: string | null;
  onOrdered: (text: string) => void;
  /** The order may or may not have gone: the page reads the list again. */
  onUnsettled: () => void;
  onCancel: () => void;
}

export function OrderFromMvrcheck({ subject, products, states, carrierName, onOrdered, onUnsettled, onCancel }: OrderFromMvrcheckProps) {
  const driver = subject.kind === "driver";
  const [form, setForm] = useState<OrderForm>(() => ({
    orderType: products[0] ?? "STATE_MVR",
    state: "",
    firstName: "",
    middleName: "",
    lastName: "",
    dateOfBirth: "",
    licenseNumber: "",
    certified: false,
    authorizationConfirmed: false,
  }));
  const [requested, setRequested] = useState<ReadonlySet<Askable>>(new Set());
  const [failure, setFailure] = useState<{ text: string; unsettled: boolean } | null>(null);
  const [busy, setBusy] = useState(false);
  const inFlight = useRef(false);
  const asked = askedFields(subject.kind, form.orderType, requested);
  const set = <K extends keyof OrderForm>(key: K, value: OrderForm[K]) => setForm((held) => ({ ...held, [key]: value }));

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    // One order at a time: a second press while one is on its way does nothing.
    if (inFlight.current) return;
    const checked = orderBody(subject, form, asked);
    if ("problem" in checked) {
      setFailure({ text: checked.problem, unsettled: false });
      return;
    }
    inFlight.current = true;
    setBusy(true);
    setFailure(null);
    try {
      onOrdered(orderedText(await apiFetch("/mvr-orders/order", { method: "POST", body: JSON.stringify(checked.body) })));
    } catch (error) {
      const failed = orderFailure(error);
      if (failed.ask.length) setRequested((held) => new Set([...held, ...failed.ask]));
      if (!failed.settled) {
        set("certified", false);
        onUnsettled();
      }
      setFailure({ text: failed.text, unsettled: !failed.settled });
    } finally {
      inFlight.current = false;
      setBusy(false);
    }
  };

  return (
    <form className={styles.inlineForm} noValidate onSubmit={(event) => void submit(event)} aria-label="Order from MVRcheck">
      <TypeChoice label="What to order from MVRcheck" types={products} value={form.orderType} onChange={(type) => set("orderType", type)} />
      {asked.includes("state") ? <StateField label={form.orderType === "STATE_MVR" ? "State" : "State of his license"} value={form.state} states={states} onChange={(state) => set("state", state)} /> : null}
      {asked.includes("names") ? (
        <div className={styles.fieldRow}>
          <TextInput label="First name" value={form.firstName} maxLength={80} onChange={(text) => set("firstName", text)} />
          <TextInput label="Middle name (if he has one)" value={form.middleName} maxLength={80} onChange={(text) => set("middleName", text)} />
          <TextInput label="Last name" value={form.lastName} maxLength={80} onChange={(text) => set("lastName", text)} />
        </div>
      ) : null}
      {asked.includes("dateOfBirth") ? <DateField label="Date of birth" value={form.dateOfBirth} onChange={(text) => set("dateOfBirth", text)} /> : null}
      {asked.includes("licenseNumber") ? (
        <TextInput
          label="License number"
          value={form.licenseNumber}
          maxLength={40}
          hint="Goes to MVRcheck with the order and is stored sealed here. Only the last four digits are shown again."
          onChange={(text) => set("licenseNumber", text)}
        />
      ) : null}
      {driver ? (
        <p className="hint">A box left empty is taken from his employment application in this app, where he has one. MVRcheck needs his name, date of birth and license; when one is missing the order is refused in a sentence and nothing is billed.</p>
      ) : asked.some((field) => field !== "state") ? (
        <p className="hint">Only what is typed here replaces what his application says. A box left empty is taken from the application.</p>
      ) : null}
      {!driver && asked.length < 4 ? (
        <p>
          <button type="button" className="button button-small button-quiet" onClick={() => setRequested(new Set(["state", "names", "dateOfBirth", "licenseNumber"]))}>
            Give his details for this order by hand
          </button>
        </p>
      ) : null}
      <label className={styles.checkBlock}>
        <input type="checkbox" checked={form.certified} onChange={(event) => set("certified", event.target.checked)} />
        <span>{certificationText(carrierName)}</span>
      </label>
      {driver ? (
        <div>
          <label className={styles.checkBlock}>
            <input type="checkbox" checked={form.authorizationConfirmed} onChange={(event) => set("authorizationConfirmed", event.target.checked)} />
            <span>I hold his signed authorization.</span>
          </label>
          <p className="hint">Asked for when no signed FCRA authorization is on his file in this app. Your name is written beside it on the order.</p>
        </div>
      ) : null}
      {failure ? (
        <div className="notice notice-error" role="alert">
          <p>{failure.text}</p>
          {failure.unsettled ? <p>{UNSETTLED_NOTE}</p> : null}
        </div>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={!form.certified || busy}>
          {busy ? "Ordering from MVRcheck…" : "Order from MVRcheck"}
        </button>
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}

export const NOT_RECORDED = "Could not record the order.";

export function RecordPortalOrder({ subject, states, onRecorded, onCancel }: { subject: Subject; states: readonly string[]; onRecorded: () => void; onCancel: () => void }) {
  const types = allowedTypes(subject.kind);
  const [form, setForm] = useState<RecordForm>({ providerOrderId: "", orderType: "STATE_MVR", state: "", purpose: "", licenseNumber: "", orderedOn: "" });
  const [problem, setProblem] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const set = <K extends keyof RecordForm>(key: K, value: RecordForm[K]) => setForm((held) => ({ ...held, [key]: value }));
  const psp = form.orderType === "PSP";

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const checked = recordBody(subject, form);
    if ("problem" in checked) return setProblem(checked.problem);
    setBusy(true);
    setProblem(null);
    try {
      await apiFetch("/mvr-orders", { method: "POST", body: JSON.stringify(checked.body) });
      onRecorded();
    } catch (error) {
      setProblem(refusalText(error, NOT_RECORDED));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className={styles.inlineForm} noValidate onSubmit={(event) => void submit(event)} aria-label="Record an order">
      <TextInput label="MVRcheck order number" value={form.providerOrderId} maxLength={80} onChange={(text) => set("providerOrderId", text)} />
      <TypeChoice label="What was ordered" types={types} value={form.orderType} onChange={(type) => set("orderType", type)} />
      {psp ? null : (
        <>
          <StateField label={form.orderType === "CDLIS" ? "State of the current license (optional)" : "State"} value={form.state} states={states} onChange={(state) => set("state", state)} />
          <Field label="Why">
            {(control) => (
              <select {...control} value={form.purpose} onChange={(event) => set("purpose", event.target.value as Purpose | "")}>
                <option value="">{subject.kind === "candidate" ? "Pre-employment (the usual)" : "Annual review (the usual)"}</option>
                {PURPOSES.map((purpose) => (
                  <option key={purpose} value={purpose}>
                    {PURPOSE_LABELS[purpose]}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <TextInput label="License number (optional)" value={form.licenseNumber} maxLength={40} hint="Stored sealed. Only the last four digits are shown again." onChange={(text) => set("licenseNumber", text)} />
        </>
      )}
      <DateField label="Ordered on (leave empty for today)" value={form.orderedOn} onChange={(text) => set("orderedOn", text)} />
      {problem ? (
        <p className="notice notice-error" role="alert">
          {problem}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          {busy ? "Recording…" : "Record the order"}
        </button>
        <button type="button" className="button" disabled={busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
