"use client";

// Alert rules: the extra warnings this fleet wants on its vehicles, counted by miles
// from the last approved record of a service category, or by a date a vehicle holds.

import type { FormEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { UnitLink } from "@/shell/unit-link";
import {
  ALERT_RULES_PATH,
  APPLIES_LABELS,
  DATE_FIELD_LABELS,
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
import { CatalogTable, Check, ChoiceField, FormEnd, ListRead, useCatalogForm } from "./catalog-parts";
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
  const editor = useCatalogForm(ALERT_RULES_PATH, rulePath, ruleBody, { fallback: RULE_TEXTS.saveFailed, saved: () => void rules.reload(), ready: ruleFormComplete });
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

  const list = rules.data;
  return (
    <SettingSection id="settings-alert-rules" title="Alert rules" hint={HINT} error={change.error ?? rules.error} notice={change.notice}>
      {!list ? <ListRead loading={rules.loading} failed={!rules.loading && rules.error !== null} onRetry={() => void rules.reload()} /> : null}
      {list && list.length === 0 ? <p className="muted">{RULE_TEXTS.empty}</p> : null}
      {list && list.length > 0 ? (
        <CatalogTable label="Alert rules" headers={["Rule", "What it watches", "Vehicles", "Status"]}>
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
                      <button type="button" className="button button-small" onClick={() => editor.open(ruleFormOf(rule))}>
                        Edit
                      </button>
                      <button type="button" className="button button-small button-quiet" disabled={change.running !== null} onClick={() => remove(rule)}>
                        Delete
                      </button>
                    </div>
                  </td>
                </tr>
              ))}
        </CatalogTable>
      ) : null}
      {editor.form ? (
        <RuleFormView
          form={editor.form}
          units={unitChoices(unitNumbers, editor.form.unitNumbers)}
          categories={ruleCategories(categories.list, editor.form.categorySlug)}
          error={editor.error}
          saving={editor.saving}
          onChange={editor.setForm}
          onSubmit={editor.submit}
          onCancel={() => editor.setForm(null)}
        />
      ) : list ? (
        <div>
          <button type="button" className="button button-primary" onClick={() => editor.open(NEW_RULE)}>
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
        <ChoiceField label="Measured by" value={form.kind} choices={KIND_LABELS} disabled={saving} onChange={(kind) => set({ kind })} />
      </div>
      {form.kind === "mileage" ? (
        <div className={styles.form}>
          <ChoiceField label="Service category *" value={form.categorySlug} choices={categories.map((category) => [category.slug, category.label] as const)} none="— choose —" required disabled={saving} onChange={(categorySlug) => set({ categorySlug })} />
          <Field label="Every (miles) *" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={1} required disabled={saving} placeholder="25000" value={form.intervalMiles} onChange={(event) => set({ intervalMiles: event.target.value })} />}
          </Field>
          <Field label="Warn this many miles before" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={0} disabled={saving} placeholder="2000" value={form.warnWithinMiles} onChange={(event) => set({ warnWithinMiles: event.target.value })} />}
          </Field>
        </div>
      ) : (
        <div className={styles.form}>
          <ChoiceField label="Date to watch *" value={form.dateField} choices={DATE_FIELD_LABELS} required disabled={saving} onChange={(dateField) => set({ dateField })} />
          <Field label="Warn this many days ahead" className={styles.narrowField}>
            {(control) => <input {...control} type="number" min={0} disabled={saving} placeholder="30" value={form.warnWithinDays} onChange={(event) => set({ warnWithinDays: event.target.value })} />}
          </Field>
        </div>
      )}
      <div className={styles.form}>
        <ChoiceField label="Applies to" value={form.appliesTo} choices={APPLIES_LABELS} disabled={saving} onChange={(appliesTo) => set({ appliesTo })} />
        <Check label="Active" disabled={saving} checked={form.active} onChange={(checked) => set({ active: checked })} />
      </div>
      {form.appliesTo === "units" ? (
        <fieldset className={styles.group}>
          <legend>Vehicles</legend>
          {units.length === 0 ? (
            <p className="muted">{RULE_TEXTS.noUnits}</p>
          ) : (
            <div className={styles.unitChecks}>
              {units.map((number) => (
                <Check key={number} label={number} disabled={saving} checked={form.unitNumbers.includes(number)} onChange={(checked) => tick(number, checked)} />
              ))}
            </div>
          )}
        </fieldset>
      ) : null}
      <FormEnd error={error} saving={saving} ready={ruleFormComplete(form)} onCancel={onCancel} />
    </form>
  );
}
