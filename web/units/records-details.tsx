"use client";

// "Record details": what the record says, and its edit form for those who may
// change it; a record in the maintenance file keeps its date, vehicle, mileage
// and work for an administrator.

import { useEffect, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { DateField, Field, MoneyField, SubmitButton, useAction } from "@/shell/form-kit";
import { NONE, formatDate, formatFleetDateTime, formatUsd } from "@/shell/formats";
import { isAuditor } from "@/shell/roles";
import {
  categoryLabel,
  categoryLabels,
  editBody,
  explainInference,
  odometerBadge,
  odometerText,
  recordForm,
  recordPath,
  toggled,
  type Explained,
  type MaintenanceRecord,
  type RecordForm,
  type RecordRights,
  type ServiceCategory,
} from "./records-model";
import type { Vehicle } from "./receipts-model";
import styles from "./records.module.css";

const LOCKED_NOTE =
  "Edit covers the vendor, the cost and the description. The date, the vehicle, the mileage and the work performed are in the vehicle's maintenance file — only an admin can change those.";
const LOCK_REASON =
  "This receipt has been approved, so it is part of the vehicle's maintenance file — its date, vehicle, mileage and the work performed are what the truck's inspection and PM dates are worked out from. Only an admin can change those four. The vendor, the cost and the description are still yours to correct.";
const LOCKED_FIELD = "In the vehicle's maintenance file — only an admin can change this.";

export interface DetailsProps {
  record: MaintenanceRecord;
  rights: RecordRights;
  role: string | null;
  categories: readonly ServiceCategory[];
  vehicles: readonly Vehicle[];
  onSaved: (text: string) => void;
}

export function RecordDetails({ record, rights, role, categories, vehicles, onSaved }: DetailsProps) {
  const [editing, setEditing] = useState(false);
  useEffect(() => {
    if (!rights.edit) setEditing(false);
  }, [rights.edit]);

  return (
    <section className={`card ${styles.details}`} aria-label="Record details">
      <div className={styles.cardHead}>
        <h2 className="card-title">Record details</h2>
        {rights.edit && !editing ? (
          <button type="button" className="button button-small" onClick={() => setEditing(true)}>
            Edit
          </button>
        ) : null}
      </div>
      {rights.locked && !editing ? <p className={styles.small}>{LOCKED_NOTE}</p> : null}
      {editing ? (
        <EditForm
          record={record}
          rights={rights}
          categories={categories}
          vehicles={vehicles}
          onCancel={() => setEditing(false)}
          onSaved={() => {
            setEditing(false);
            onSaved("Changes saved.");
          }}
        />
      ) : (
        <ReadOnly record={record} auditor={isAuditor(role)} categories={categories} />
      )}
    </section>
  );
}

function Row({ label, children, className }: { label: string; children: ReactNode; className?: string }) {
  return (
    <div className={className ? `${styles.row} ${className}` : styles.row}>
      <dt>{label}</dt>
      <dd>{children === null || children === undefined || children === "" ? NONE : children}</dd>
    </div>
  );
}

function ReadOnly({ record, auditor, categories }: { record: MaintenanceRecord; auditor: boolean; categories: readonly ServiceCategory[] }) {
  return (
    <dl className={styles.rows}>
      <Row label="Date">{formatDate(record.date)}</Row>
      <Row label="Unit">{record.unitNumber ?? "Not identified — pick the vehicle before approving"}</Row>
      {!auditor ? <Row label="Driver">{record.driverName}</Row> : null}
      <Row label="Odometer">
        {record.odometerReading === null ? (
          NONE
        ) : (
          <span className={styles.odometer}>
            <span>{odometerText(record)}</span> <span className="chip tone-grey">{odometerBadge(record)}</span>
            {record.odometerSource === "motive" && record.motiveOdometerAt ? (
              <span className={styles.small}>ELD reading as of {formatFleetDateTime(record.motiveOdometerAt)}</span>
            ) : null}
            {record.odometerSource === "inferred" && record.odometerInference ? <Explanation explained={explainInference(record.odometerInference)} /> : null}
          </span>
        )}
      </Row>
      <Row label="Work performed">{record.serviceCategories.length ? categoryLabels(categories, record.serviceCategories) : "Not identified yet"}</Row>
      <Row label="Vendor">{record.vendor}</Row>
      <Row label="Cost">{formatUsd(record.cost)}</Row>
      <Row label="Approved at">{formatFleetDateTime(record.approvedAt)}</Row>
      <Row label="Description of service">{record.descriptionOfService}</Row>
      <Row label="Driver notes" className={record.driverNotes ? styles.amberRow : undefined}>
        {record.driverNotes}
      </Row>
    </dl>
  );
}

/** An explanation's lead, and what stands behind it folded under its title. */
export function Explanation({ explained }: { explained: Explained }) {
  return (
    <span className={styles.explained}>
      {explained.lead ? <span>{explained.lead}</span> : null}
      {explained.detail || explained.evidence ? (
        <details className={styles.why}>
          <summary>{explained.title}</summary>
          {explained.evidence ? <p>{explained.evidence}</p> : null}
          {explained.detail ? <p>{explained.detail}</p> : null}
        </details>
      ) : null}
    </span>
  );
}

function EditForm({
  record,
  rights,
  categories,
  vehicles,
  onCancel,
  onSaved,
}: {
  record: MaintenanceRecord;
  rights: RecordRights;
  categories: readonly ServiceCategory[];
  vehicles: readonly Vehicle[];
  onCancel: () => void;
  onSaved: () => void;
}) {
  const [form, setForm] = useState<RecordForm>(() => recordForm(record));
  const save = useAction(async () => {
    const built = editBody(form, { locked: rights.locked, manager: rights.manager });
    if ("refusal" in built) throw new Error(built.refusal);
    await apiFetch(recordPath(record.id), { method: "PATCH", body: JSON.stringify(built.body) });
  }, "Failed to save changes");
  const set = <K extends keyof RecordForm>(key: K, value: RecordForm[K]) => setForm((held) => ({ ...held, [key]: value }));
  const active = categories.filter((category) => category.active);
  const retired = form.categories.filter((slug) => !active.some((category) => category.slug === slug));
  const locked = rights.locked;

  return (
    <form
      className={styles.editForm}
      onSubmit={async (event) => {
        event.preventDefault();
        if (await save.run()) onSaved();
      }}
    >
      {locked ? (
        <div className="notice notice-warning">
          <p>
            <strong>Some of this is no longer yours to change.</strong>
          </p>
          <p>{LOCK_REASON}</p>
        </div>
      ) : null}
      {save.error ? (
        <p className="notice notice-error" role="alert">
          {save.error}
        </p>
      ) : null}

      {locked ? <LockedValue label="Date">{formatDate(record.date)}</LockedValue> : <DateField label="Date" value={form.date} onChange={(text) => set("date", text)} />}
      {rights.manager ? (
        locked ? (
          <>
            <LockedValue label="Unit">{record.unitNumber ?? NONE}</LockedValue>
            <LockedValue label="Odometer">{odometerText(record)}</LockedValue>
          </>
        ) : (
          <>
            <Field label="Unit">
              {(control) => (
                <select {...control} value={form.unitId} onChange={(event) => set("unitId", event.target.value)}>
                  <option value="">— select a vehicle —</option>
                  {vehicles.map((vehicle) => (
                    <option key={vehicle.id} value={vehicle.id}>
                      {vehicle.unitNumber}
                      {vehicle.type === "trailer" ? " (trailer)" : ""}
                    </option>
                  ))}
                  {form.unitId && !vehicles.some((vehicle) => vehicle.id === form.unitId) ? <option value={form.unitId}>{record.unitNumber ?? NONE}</option> : null}
                </select>
              )}
            </Field>
            <Field label="Odometer">
              {(control) => <input {...control} type="number" min={0} step={1} inputMode="numeric" value={form.odometer} onChange={(event) => set("odometer", event.target.value)} />}
            </Field>
          </>
        )
      ) : null}
      {locked ? (
        <LockedValue label="Work performed">{record.serviceCategories.length ? categoryLabels(categories, record.serviceCategories) : "Not identified yet"}</LockedValue>
      ) : (
        <fieldset className={styles.chipsField}>
          <legend>Work performed</legend>
          <div className="chip-list">
            {active.map((category) => (
              <button
                key={category.slug}
                type="button"
                className={`chip ${form.categories.includes(category.slug) ? "tone-brand" : "tone-grey"} ${styles.toggle}`}
                aria-pressed={form.categories.includes(category.slug)}
                onClick={() => set("categories", toggled(form.categories, category.slug))}
              >
                {category.label}
              </button>
            ))}
          </div>
          {retired.length ? <p className={styles.small}>Also filed under (retired): {retired.map((slug) => categoryLabel(categories, slug)).join(", ")}</p> : null}
        </fieldset>
      )}
      <Field label="Vendor">{(control) => <input {...control} type="text" value={form.vendor} onChange={(event) => set("vendor", event.target.value)} />}</Field>
      <MoneyField label="Cost (USD)" value={form.cost} onChange={(text) => set("cost", text)} />
      <Field label="Description of service">
        {(control) => <textarea {...control} rows={3} value={form.description} onChange={(event) => set("description", event.target.value)} />}
      </Field>
      <div className={styles.buttons}>
        <SubmitButton busy={save.busy} busyLabel="Saving…">
          Save
        </SubmitButton>
        <button type="button" className="button" disabled={save.busy} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}

function LockedValue({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="field">
      <span className="field-label">{label}</span>
      <span>{children}</span>
      <p className="hint">{LOCKED_FIELD}</p>
    </div>
  );
}
