"use client";

// The panel under a document type being edited: how its paper is made, how it goes out
// of date, whose paper it is, what it answers for, and the administrator's fields.

import type { ReactNode } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { Field } from "@/shell/form-kit";
import { Check, ChoiceField } from "./catalog-parts";
import {
  MONTH_CHOICES,
  RULE_CHOICES,
  SCOPE_CHOICES,
  TYPE_TEXTS,
  answerChoices,
  formerCodesText,
  type DocumentType,
  type TypeEdit,
  type UnitKind,
} from "./document-types-model";
import styles from "./settings.module.css";

const COVER_HINT = {
  short: "“Lapses on” is the deadline; “Covers until” is when the paper ends.",
  details:
    "“Lapses on” is the deadline — the day the office must have acted by. “Covers until” is the day the paper itself runs out, and it is only read where a filed document carries no expiration date of its own. Form 2290: covers until 30 June, lapses 31 August.",
};

export interface TypeEditorProps {
  type: DocumentType;
  edit: TypeEdit;
  /** Every type of the catalog, for what this one answers for. */
  types: readonly DocumentType[];
  admin: boolean;
  saving: boolean;
  error: string | null;
  /** The box that says how this paper is made. */
  making: ReactNode;
  onChange: (edit: TypeEdit) => void;
  onSave: () => void;
  onCancel: () => void;
}

export function MonthSelect({ label, value, first, disabled, onChange }: { label: string; value: string; first: string; disabled: boolean; onChange: (month: string) => void }) {
  return <ChoiceField label={label} value={value} choices={MONTH_CHOICES} none={first} disabled={disabled} onChange={onChange} />;
}

export function TypeEditor({ type, edit, types, admin, saving, error, making, onChange, onSave, onCancel }: TypeEditorProps) {
  const set = (fields: Partial<TypeEdit>) => onChange({ ...edit, ...fields });
  const labelOf = (code: string) => types.find((other) => other.code === code)?.label ?? code;
  const choices = answerChoices(types, type.code, edit.scope, edit.excludes);
  const toggleUnit = (kind: UnitKind, on: boolean) => set({ unitTypes: on ? [...edit.unitTypes.filter((one) => one !== kind), kind] : edit.unitTypes.filter((one) => one !== kind) });
  const adminOnly = admin ? "" : " (administrator)";

  return (
    <div className={styles.editor}>
      {making}
      <div className={styles.form}>
        <ChoiceField label="Goes out of date" value={edit.rule} choices={RULE_CHOICES} disabled={saving} onChange={(rule) => set({ rule })} />
        {edit.rule === "periodic" ? (
          <Field label="Months between copies" className={styles.narrowField}>
            {(control) => <input {...control} inputMode="numeric" disabled={saving} placeholder="12" value={edit.periodMonths} onChange={(event) => set({ periodMonths: event.target.value })} />}
          </Field>
        ) : null}
      </div>
      {edit.rule === "fixed_date" ? (
        <div className={styles.formStack}>
          <div className={styles.form}>
            <div role="group" aria-label="Lapses on" className={styles.form}>
              <Field label="Lapses on — day" className={styles.narrowField}>
                {(control) => <input {...control} inputMode="numeric" disabled={saving} placeholder="31" value={edit.expiryDay} onChange={(event) => set({ expiryDay: event.target.value })} />}
              </Field>
              <MonthSelect label="Month" value={edit.expiryMonth} first="Choose…" disabled={saving} onChange={(expiryMonth) => set({ expiryMonth })} />
            </div>
            <div role="group" aria-label="Covers until" className={styles.form}>
              <Field label="Covers until — day" className={styles.narrowField}>
                {(control) => <input {...control} inputMode="numeric" disabled={saving} placeholder="30" value={edit.coverageDay} onChange={(event) => set({ coverageDay: event.target.value })} />}
              </Field>
              <MonthSelect label="Month" value={edit.coverageMonth} first="Nothing — it just lapses" disabled={saving} onChange={(coverageMonth) => set({ coverageMonth })} />
            </div>
          </div>
          <ExpandableHint short={COVER_HINT.short} details={COVER_HINT.details} />
        </div>
      ) : null}
      <div className={styles.form}>
        <ChoiceField label="Whose paper it is" value={edit.scope} choices={SCOPE_CHOICES} disabled={saving} onChange={(scope) => set({ scope })} />
        <Field label="Position in the list" className={styles.narrowField}>
          {(control) => <input {...control} inputMode="numeric" disabled={saving} value={edit.order} onChange={(event) => set({ order: event.target.value })} />}
        </Field>
        <Field label={`Code${adminOnly}`}>
          {(control) => <input {...control} disabled={saving || !admin} spellCheck={false} value={edit.code} onChange={(event) => set({ code: event.target.value.toUpperCase() })} />}
        </Field>
      </div>
      {edit.scope === "unit" ? (
        <fieldset className={styles.group}>
          <legend>Required of which vehicles</legend>
          <div className={styles.actions}>
            {(["truck", "trailer"] as const).map((kind) => (
              <Check key={kind} label={kind === "truck" ? "Trucks" : "Trailers"} disabled={saving} checked={edit.unitTypes.includes(kind)} onChange={(checked) => toggleUnit(kind, checked)} />
            ))}
          </div>
          <p className="hint">Neither checked means every vehicle.</p>
        </fieldset>
      ) : null}
      <fieldset className={styles.group}>
        <legend>Holding this answers for</legend>
        {edit.excludes.length > 0 ? (
          <ul className={styles.tags}>
            {edit.excludes.map((code) => (
              <li key={code} className="chip tone-grey">
                {labelOf(code)}
                <button type="button" className={styles.untag} aria-label={`Stop answering for ${code}`} title={`Stop answering for ${code}`} disabled={saving} onClick={() => set({ excludes: edit.excludes.filter((one) => one !== code) })}>
                  ×
                </button>
              </li>
            ))}
          </ul>
        ) : null}
        {choices.length > 0 ? (
          <div className={`field ${styles.choice}`}>
            <select
              aria-label="Add a document"
              disabled={saving}
              value=""
              onChange={(event) => {
                if (event.target.value) set({ excludes: [...edit.excludes, event.target.value] });
              }}
            >
              <option value="">Add a document…</option>
              {choices.map((other) => (
                <option key={other.code} value={other.code}>
                  {other.label}
                </option>
              ))}
            </select>
          </div>
        ) : null}
        <p className="hint">{TYPE_TEXTS.answersFor}</p>
      </fieldset>
      <div className={styles.checks}>
        <Check label="Restricted — only designated staff open the scans" disabled={saving || !admin} checked={edit.restricted} onChange={(checked) => set({ restricted: checked })} />
        <Check label="Expired means this driver or truck does not roll" disabled={saving || !admin} checked={edit.stops} onChange={(checked) => set({ stops: checked })} />
      </div>
      {!admin ? <p className="hint">{TYPE_TEXTS.adminFields}</p> : null}
      {type.renamedFrom.length > 0 ? <p className="hint">{formerCodesText(type.renamedFrom)}</p> : null}
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className={styles.formStack}>
        <div className={styles.actions}>
          <button type="button" className="button button-primary" disabled={saving} onClick={onSave}>
            {saving ? "Saving…" : "Save changes"}
          </button>
          <button type="button" className="button button-secondary" disabled={saving} onClick={onCancel}>
            Cancel
          </button>
        </div>
        <p className="hint">{TYPE_TEXTS.savesRow}</p>
      </div>
    </div>
  );
}
