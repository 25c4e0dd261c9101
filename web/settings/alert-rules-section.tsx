"use client";

// Alert rules: the extra warnings this fleet wants on its vehicles, counted by miles
// from the last approved record of a service category, or by a date a vehicle holds.

import { useState, type FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { UnitLink } from "@/shell/unit-link";
import {
  ALERT_RULES_PATH,
  APPLIES,
  APPLIES_LABELS,
  DATE_FIELDS,
  DATE_FIELD_LABELS,
  KINDS,
  KIND_LABELS,
  NEW_RULE,
  RULE_TEXTS,
  readAlertRules,
  ruleBody,
  ruleCategories,
  ruleFormComplete,
  ruleFormOf,
  rulePath,
  unitChoices,
  watchesText,
  type AlertRule,
  type RuleForm,
} from "./alert-rules-model";
import { useCategoryList } from "./category-list";
import type { SectionProps } from "./settings-sections";
import { SettingSection, useChange } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "Extra warnings this fleet wants, counted by miles or by date.",
  details:
    "What this fleet wants warning about, on top of the built-in inspection, insurance, registration and PM alerts. A mileage rule counts from the last approved record in a category; a date rule watches a date already held on the vehicle.",
};

async function readRules(): Promise<AlertRule[]> {
  try {
    return readAlertRules(await apiFetch(ALERT_RULES_PATH));
  } catch (error) {
    throw new Error(refusalText(error, RULE_TEXTS.readFailed));
  }
}

export function AlertRulesSection({ units }: SectionProps) {
  const rules = usePageRead(readRules, [], RULE_TEXTS.readFailed);
  const categories = useCategoryList();
  const change = useChange();
  const [form, setForm] = useState<RuleForm | null>(null);
  const [formError, setFormError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const unitNumbers = (units ?? []).flatMap((unit) => unit.unitNumber ?? []);
  const unitId = (number: string) => units?.find((unit) => unit.unitNumber === number)?.id ?? undefined;

  const remove = (rule: AlertRule) =>
    void change
      .run(
        `delete-${rule.id}`,
        async () => {
          await apiFetch(rulePath(rule.id), { method: "DELETE" });
          return null;
        },
        (error) => refusalText(error, RULE_TEXTS.deleteFailed),
      )
      .then(() => rules.reload());

  const save = async (event: FormEvent) => {
    event.preventDefault();
    if (!form || saving || !ruleFormComplete(form)) return;
    setSaving(true);
    setFormError(null);
    try {
      const body = JSON.stringify(ruleBody(form));
      if (form.id === null) await apiFetch(ALERT_RULES_PATH, { method: "POST", body });
      else await apiFetch(rulePath(form.id), { method: "PATCH", body });
      setForm(null);
      void rules.reload();
    } catch (error) {
      setFormError(refusalText(error, RULE_TEXTS.saveFailed));
    } finally {
      setSaving(false);
    }
  };

  const open = (next: RuleForm) => {
    setFormError(null);
    setForm(next);
  };

  const list = rules.data;
  return (
    <SettingSection id="settings-alert-rules" title="Alert rules" hint={HINT} error={change.error ?? rules.error} notice={change.notice}>
      {!list && rules.loading ? <p className="muted">Loading…</p> : null}
      {!list && !rules.loading && rules.error ? (
        <div>
          <button type="button" className="button button-small" onClick={() => void rules.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {list && list.length === 0 ? <p className="muted">{RULE_TEXTS.empty}</p> : null}
      {list && list.length > 0 ? (
        <div className="table-wrap">
          <table className="table" aria-label="Alert rules">
            <thead>
              <tr>
                <th scope="col">Rule</th>
                <th scope="col">What it watches</th>
                <th scope="col">Vehicles</th>
                <th scope="col">Status</th>
                <th scope="col">
                  <span className="sr-only">Actions</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {list.map((rule) => (
                <tr key={rule.id}>
                  <td>{rule.name || "—"}</td>
                  <td>{watchesText(rule, categories.list)}</td>
                  <td>
                    {rule.appliesTo === "units" && rule.unitNumbers.length > 0 ? (
                      <span className={styles.unitLinks}>
                        {rule.unitNumbers.map((number) => (
                          <UnitLink key={number} unitNumber={number} unitId={unitId(number)} />
                        ))}
                      </span>
                    ) : (
                      APPLIES_LABELS[rule.appliesTo]
                    )}
                  </td>
                  <td>
                    <span className={`chip ${rule.active ? "tone-green" : "tone-grey"}`}>{rule.active ? "Active" : "Off"}</span>
                  </td>
                  <td>
                    <div className={styles.rowActions}>
                      <button type="button" className="button button-small" onClick={() => open(ruleFormOf(rule))}>
                        Edit
                      </button>
                      <button type="button" className="button button-small button-quiet" disabled={change.running !== null} onClick={() => remove(rule)}>
                        Delete
                      </button>
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      ) : null}
      {form ? (
        <RuleFormView form={form} units={unitChoices(unitNumbers, form.unitNumbers)} categories={ruleCategories(categories.list, form.categorySlug)} error={formError} saving={saving} onChange={setForm} onSubmit={save} onCancel={() => setForm(null)} />
      ) : list ? (
        <div>
          <button type="button" className="button button-primary" onClick={() => open(NEW_RULE)}>
            Add rule
          </button>
        </div>
      ) : null}
    </SettingSection>
  );
}

interface RuleFormViewProps {
  form: RuleForm;
  units: readonly string[];
  categories: readonly { slug: string; label: string }[];
  error: string | null;
  saving: boolean;
  onChange: (form: RuleForm) => void;
  onSubmit: (event: FormEvent) => void;
  onCancel: () => void;
}

function RuleFormView({ form, units, categories, error, saving, onChange, onSubmit, onCancel }: RuleFormViewProps) {
  const set = (fields: Partial<RuleForm>) => onChange({ ...form, ...fields });
  const tick = (number: string, on: boolean) => set({ unitNumbers: on ? [...form.unitNumbers.filter((one) => one !== number), number] : form.unitNumbers.filter((one) => one !== number) });
  const title = form.id === null ? "New rule" : "Edit rule";
  return (
    <form className={styles.block} onSubmit={onSubmit} aria-label={title}>
      <h3 className={styles.blockTitle}>{title}</h3>
      <div className={styles.form}>
        <Field label="Name *" hint="This is what the alert says." className={styles.wideField}>
          {(control) => <input {...control} required disabled={saving} placeholder="Oil change" value={form.name} onChange={(event) => set({ name: event.target.value })} />}
        </Field>
        <Field label="Measured by">
          {(control) => (
            <select {...control} disabled={saving} value={form.kind} onChange={(event) => set({ kind: event.target.value as RuleForm["kind"] })}>
              {KINDS.map((kind) => (
                <option key={kind} value={kind}>
                  {KIND_LABELS[kind]}
                </option>
              ))}
            </select>
          )}
        </Field>
      </div>
      {form.kind === "mileage" ? (
        <div className={styles.form}>
          <Field label="Service category *">
            {(control) => (
              <select {...control} required disabled={saving} value={form.categorySlug} onChange={(event) => set({ categorySlug: event.target.value })}>
                <option value="">— choose —</option>
                {categories.map((category) => (
                  <option key={category.slug} value={category.slug}>
                    {category.label}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <Field label="Every (miles) *" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={1} required disabled={saving} placeholder="25000" value={form.intervalMiles} onChange={(event) => set({ intervalMiles: event.target.value })} />}
          </Field>
          <Field label="Warn this many miles before" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={0} disabled={saving} placeholder="2000" value={form.warnWithinMiles} onChange={(event) => set({ warnWithinMiles: event.target.value })} />}
          </Field>
        </div>
      ) : (
        <div className={styles.form}>
          <Field label="Date to watch *">
            {(control) => (
              <select {...control} required disabled={saving} value={form.dateField} onChange={(event) => set({ dateField: event.target.value as RuleForm["dateField"] })}>
                {DATE_FIELDS.map((field) => (
                  <option key={field} value={field}>
                    {DATE_FIELD_LABELS[field]}
                  </option>
                ))}
              </select>
            )}
          </Field>
          <Field label="Warn this many days ahead" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={0} disabled={saving} placeholder="30" value={form.warnWithinDays} onChange={(event) => set({ warnWithinDays: event.target.value })} />}
          </Field>
        </div>
      )}
      <div className={styles.form}>
        <Field label="Applies to">
          {(control) => (
            <select {...control} disabled={saving} value={form.appliesTo} onChange={(event) => set({ appliesTo: event.target.value as RuleForm["appliesTo"] })}>
              {APPLIES.map((applies) => (
                <option key={applies} value={applies}>
                  {APPLIES_LABELS[applies]}
                </option>
              ))}
            </select>
          )}
        </Field>
        <label className={styles.check}>
          <input type="checkbox" disabled={saving} checked={form.active} onChange={(event) => set({ active: event.target.checked })} />
          Active
        </label>
      </div>
      {form.appliesTo === "units" ? (
        <fieldset className={styles.group}>
          <legend>Vehicles</legend>
          {units.length === 0 ? (
            <p className="muted">{RULE_TEXTS.noUnits}</p>
          ) : (
            <div className={styles.unitChecks}>
              {units.map((number) => (
                <label key={number} className={styles.check}>
                  <input type="checkbox" disabled={saving} checked={form.unitNumbers.includes(number)} onChange={(event) => tick(number, event.target.checked)} />
                  {number}
                </label>
              ))}
            </div>
          )}
        </fieldset>
      ) : null}
      {error ? (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      ) : null}
      <div className={styles.actions}>
        <SubmitButton busy={saving} busyLabel="Saving…" disabled={!ruleFormComplete(form)}>
          Save
        </SubmitButton>
        <button type="button" className="button button-secondary" disabled={saving} onClick={onCancel}>
          Cancel
        </button>
      </div>
    </form>
  );
}
