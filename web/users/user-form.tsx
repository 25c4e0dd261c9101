"use client";

// The user form: a new account, or an existing one edited (its name, role, whether it is
// on, and a driver's weigh-station warnings).

import { useId, useState, type FormEvent } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field, SubmitButton, useAction } from "@/shell/form-kit";
import { formatLocalDate } from "@/shell/formats";
import { ZONE_WARNING_METHOD_EXPLANATIONS, zoneWarningMethodLabel } from "@/shell/statuses";
import type { Unit } from "@/units/unit-model";
import { phoneLine, phoneWarningStatus } from "./phone-warning";
import { sendOr } from "./requests";
import { WARNING_METHODS, roleWord, type AccountRole, type UserAccount, type WarningMethod } from "./user-account";
import {
  NEW_DEVICE_DRIVER,
  NEW_USER_FORM,
  USERS_TEXTS,
  editForm,
  editUserBody,
  newUserBody,
  rolesOffered,
  type UserForm,
} from "./users-model";
import styles from "./users.module.css";

const TONE_BOX = { green: "notice notice-success", red: "notice notice-error", amber: "notice notice-warning" } as const;

export interface UserFormCardProps {
  /** The account edited; absent for a new one. */
  row?: UserAccount;
  viewerRole: string | null;
  units: readonly Unit[];
  onSaved: () => void;
  onCancel: () => void;
}

export function UserFormCard({ row, viewerRole, units, onSaved, onCancel }: UserFormCardProps) {
  const headingId = useId();
  const [form, setForm] = useState<UserForm>(() => (row ? editForm(row) : NEW_USER_FORM));
  const set = <K extends keyof UserForm>(key: K, value: UserForm[K]) => setForm((held) => ({ ...held, [key]: value }));
  const save = useAction(async () => {
    if (row) await sendOr(USERS_TEXTS.saveFailed, `/users/${encodeURIComponent(row.id)}`, { method: "PATCH", body: JSON.stringify(editUserBody(form)) });
    else await sendOr(USERS_TEXTS.saveFailed, "/users", { method: "POST", body: JSON.stringify(newUserBody(form)) });
  }, USERS_TEXTS.saveFailed);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (await save.run()) onSaved();
  };
  const driver = form.role === "driver";
  const status = row ? phoneWarningStatus(form.method, row.geofenceDeviceStatus) : null;

  return (
    <section className={`card ${styles.panel}`} aria-labelledby={headingId}>
      <h2 id={headingId} className="card-title">
        {row ? "Edit user" : "New user"}
        {row ? <span className={styles.added}>{`Added ${formatLocalDate(row.createdAt)}`}</span> : null}
      </h2>
      <form className="form" onSubmit={(event) => void submit(event)}>
        {save.error ? (
          <p className="notice notice-error" role="alert">
            {save.error}
          </p>
        ) : null}
        <Field label="Email *">
          {(control) => (
            <input {...control} type="email" required readOnly={!!row} disabled={save.busy} value={form.email} onChange={(e) => set("email", e.target.value)} />
          )}
        </Field>
        <Field label="Name *">
          {(control) => <input {...control} type="text" required disabled={save.busy} value={form.name} onChange={(e) => set("name", e.target.value)} />}
        </Field>
        <Field label="Role *">
          {(control) => (
            <select {...control} required disabled={save.busy} value={form.role} onChange={(e) => set("role", e.target.value as AccountRole)}>
              {rolesOffered(viewerRole).map((role) => (
                <option key={role} value={role}>
                  {roleWord(role)}
                </option>
              ))}
            </select>
          )}
        </Field>
        {!row ? (
          <Field label="Password *">
            {(control) => (
              <input
                {...control}
                type="password"
                autoComplete="new-password"
                required
                minLength={8}
                disabled={save.busy}
                value={form.password}
                onChange={(e) => set("password", e.target.value)}
              />
            )}
          </Field>
        ) : null}

        {!row && driver ? (
          <UnitGrid
            title="Trucks they drive"
            short="The trucks this driver can log and see records for."
            details="The units this driver is responsible for. They can only log and view records for the vehicles selected here. Motive adds the truck a driver is signed in to; unchecking one here takes it away until Motive shows them on it again."
            units={units}
            ticked={form.assignedUnitNumbers}
            disabled={save.busy}
            onChange={(ticked) => set("assignedUnitNumbers", ticked)}
          />
        ) : null}

        {driver ? (
          <fieldset className={styles.section}>
            <legend className={styles.sectionTitle}>Weigh-station warnings</legend>
            <ExpandableHint
              short="How this driver gets weigh-station warnings."
              details="How this driver hears that they are coming up on a scale or an inspection site. Only one side ever speaks, so they never get the same warning twice."
            />
            <select
              className={styles.methodChoice}
              aria-label="Where this driver's weigh-station warning comes from"
              disabled={save.busy}
              value={form.method}
              onChange={(e) => set("method", e.target.value as WarningMethod)}
            >
              {WARNING_METHODS.map((method) => (
                <option key={method} value={method}>
                  {zoneWarningMethodLabel(method)}
                </option>
              ))}
            </select>
            <p className="hint">{ZONE_WARNING_METHOD_EXPLANATIONS[form.method]}</p>
            {status ? (
              <div className={TONE_BOX[status.tone]}>
                <p>
                  <strong>{status.label}</strong> {status.detail}
                </p>
                {row?.geofenceDeviceStatus ? <p className={styles.phoneLine}>{phoneLine(row.geofenceDeviceStatus)}</p> : null}
              </div>
            ) : null}
            {!row && form.method === "device" ? <p className="notice notice-warning">{NEW_DEVICE_DRIVER}</p> : null}
          </fieldset>
        ) : null}

        {!row ? (
          <UnitGrid
            title="Trucks they own"
            short="Check only trucks the paperwork says are theirs."
            details="Vehicles this person owns. Owning one shows them every driver's work on it and lets them pull its audit documents, on top of whatever their role already allows. Leave it empty unless the paperwork says the truck is theirs."
            units={units}
            ticked={form.ownedUnitNumbers}
            disabled={save.busy}
            onChange={(ticked) => set("ownedUnitNumbers", ticked)}
          />
        ) : (
          <>
            <ExpandableHint
              short="Trucks are changed from the row, not here."
              details={
                <>
                  Trucks are changed from the row: <strong>Trucks</strong> for what this person drives, <strong>Owns</strong> for what belongs to them.
                  They are kept apart because only the second one opens a vehicle&apos;s audit documents.
                </>
              }
            />
            <label className={styles.check}>
              <input type="checkbox" checked={form.active} disabled={save.busy} onChange={(e) => set("active", e.target.checked)} />
              Active
            </label>
          </>
        )}

        <div className="form-actions">
          <SubmitButton busy={save.busy} busyLabel="Saving…">
            Save
          </SubmitButton>
          <button type="button" className="button" disabled={save.busy} onClick={onCancel}>
            Cancel
          </button>
        </div>
      </form>
    </section>
  );
}

interface UnitGridProps {
  title: string;
  short: string;
  details: string;
  units: readonly Unit[];
  ticked: readonly string[];
  disabled: boolean;
  onChange: (ticked: string[]) => void;
}

/** A section of check boxes, one a unit. */
function UnitGrid({ title, short, details, units, ticked, disabled, onChange }: UnitGridProps) {
  const numbers = units.flatMap((unit) => unit.unitNumber ?? []);
  const held = new Set(ticked);
  return (
    <fieldset className={styles.section}>
      <legend className={styles.sectionTitle}>{title}</legend>
      <ExpandableHint short={short} details={details} />
      {numbers.length === 0 ? (
        <p className="muted">{USERS_TEXTS.noUnits}</p>
      ) : (
        <div className={styles.unitGrid}>
          {numbers.map((unitNumber) => (
            <label key={unitNumber} className={held.has(unitNumber) ? `${styles.unitBox} ${styles.unitTicked}` : styles.unitBox}>
              <input
                type="checkbox"
                checked={held.has(unitNumber)}
                disabled={disabled}
                onChange={(e) => onChange(e.target.checked ? numbers.filter((one) => held.has(one) || one === unitNumber) : ticked.filter((one) => one !== unitNumber))}
              />
              {unitNumber}
            </label>
          ))}
        </div>
      )}
    </fieldset>
  );
}
