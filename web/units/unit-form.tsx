"use client";

// The add or edit form of a unit, inline above the list.

import { useState, type FormEvent, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { DateField, Field, SubmitButton, useAction } from "@/shell/form-kit";
import { OWNER_TYPE_OPTIONS, type UnitType } from "./unit-model";
import { addBody, editBody, formReady, type FormText, type UnitForm } from "./unit-form-model";
import styles from "./units.module.css";

export const UNIT_NOT_SAVED = "Failed to save unit";

export interface UnitFormProps {
  /** The unit being edited; none for a new one. */
  unitId: string | null;
  initial: UnitForm;
  onSaved: (type: UnitType) => void;
  onCancel: () => void;
}

function Section({ title, children }: { title?: string; children: ReactNode }) {
  return (
    <fieldset className={styles.formSection}>
      {title ? <legend>{title}</legend> : null}
      <div className={styles.formGrid}>{children}</div>
    </fieldset>
  );
}

export function UnitFormCard({ unitId, initial, onSaved, onCancel }: UnitFormProps) {
  const [form, setForm] = useState<UnitForm>(initial);
  const editing = unitId !== null;
  const save = useAction(async () => {
    if (editing) {
      await apiFetch(`/units/${encodeURIComponent(unitId)}`, { method: "PATCH", body: JSON.stringify(editBody(initial, form)) });
    } else {
      await apiFetch("/units", { method: "POST", body: JSON.stringify(addBody(form)) });
    }
  }, UNIT_NOT_SAVED);

  const set = <K extends keyof UnitForm>(key: K, value: UnitForm[K]) => setForm((held) => ({ ...held, [key]: value }));
  const text = (key: FormText, label: string, extra: { placeholder?: string; number?: boolean; required?: boolean; hint?: string } = {}) => (
    <Field label={label} hint={extra.hint}>
      {(control) => (
        <input
          {...control}
          type={extra.number ? "number" : "text"}
          inputMode={extra.number ? "numeric" : undefined}
          placeholder={extra.placeholder}
          required={extra.required}
          value={form[key]}
          onChange={(event) => set(key, event.target.value)}
        />
      )}
    </Field>
  );
  const date = (key: FormText, label: string, hint?: string) => (
    <DateField label={label} hint={hint} value={form[key]} onChange={(value) => set(key, value)} />
  );

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!formReady(form)) return;
    if (await save.run()) onSaved(form.type);
  };

  const trailer = form.type === "trailer";
  const title = editing ? "Edit unit" : trailer ? "New trailer" : "New truck";

  return (
    <form className={`card form ${styles.unitForm}`} onSubmit={submit} aria-label={title}>
      <h2 className="card-title">{title}</h2>
      {save.error ? (
        <p className="notice notice-error" role="alert">
          {save.error}
        </p>
      ) : null}
      <Section>
        {text("unitNumber", "Unit number *", { required: true })}
        <Field label="Type" hint={trailer ? "No odometer; PM by mileage does not apply." : undefined}>
          {(control) => (
            <select {...control} value={form.type} onChange={(event) => set("type", event.target.value === "trailer" ? "trailer" : "truck")}>
              <option value="truck">Truck</option>
              <option value="trailer">Trailer</option>
            </select>
          )}
        </Field>
        {text("make", "Make")}
        {text("model", "Model")}
        {text("year", "Year", { number: true })}
        {text("vin", "VIN")}
        {text("plate", "Plate")}
        {text("tireSize", "Tire size", { placeholder: "11R 22.5" })}
      </Section>
      <Section title="Ownership">
        <Field label="Owner type">
          {(control) => (
            <select {...control} value={form.ownerType} onChange={(event) => set("ownerType", event.target.value as UnitForm["ownerType"])}>
              <option value="">Not specified</option>
              {OWNER_TYPE_OPTIONS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          )}
        </Field>
        {text("ownerName", "Owner name", { placeholder: "Company or person" })}
      </Section>
      {trailer ? null : (
        <Section title="Preventive maintenance">
          {text("pmIntervalMiles", "PM interval (mi)", { number: true, placeholder: "25000 (fleet default)" })}
          {text("lastPmOdometer", "Last PM odometer", {
            number: true,
            hint: "For a PM done before this system. An approved PM receipt with a later date takes over automatically.",
          })}
          {date("lastPmAt", "Last PM date", "Set from the approved receipt. Only a later PM moves it.")}
        </Section>
      )}
      <Section title="Compliance & document expiration">
        {date("registrationExpiry", "Registration expiration")}
        {date("insuranceExpiry", "Insurance expiration")}
        {date("annualInspectionDue", "Annual inspection due (396.17)")}
        {date("lastAnnualInspectionAt", "Last inspected", "When it was actually done. Set from an approved inspection receipt, and only ever moved forward.")}
      </Section>
      {editing ? (
        <label className={styles.check}>
          <input type="checkbox" checked={form.active} onChange={(event) => set("active", event.target.checked)} />
          Active
        </label>
      ) : null}
      <div className="form-actions">
        <SubmitButton busy={save.busy} busyLabel="Saving…" disabled={!formReady(form)}>
          Save
        </SubmitButton>
        <button type="button" className="button" onClick={onCancel} disabled={save.busy}>
          Cancel
        </button>
      </div>
    </form>
  );
}
