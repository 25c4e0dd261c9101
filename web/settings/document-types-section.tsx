"use client";

// Document types: every kind of paper this fleet keeps, how it goes out of date and how
// early it warns. A row opens for editing in place, with the rest of its fields in a
// panel under it; retiring takes a type out of the pickers and keeps its documents.

import { useState, type FormEvent, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { useCatalogue } from "@/company/catalogue-read";
import { entryOf, type CatalogueEntry } from "@/company/company-model";
import { PaperAction, PaperBadge, PaperMaking } from "@/company/paper-making";
import { refusalText } from "@/shell/error-text";
import { Field, SubmitButton } from "@/shell/form-kit";
import { usePageRead } from "@/shell/page-read";
import { CatalogTable, Check, ChoiceField, ListRead } from "./catalog-parts";
import { MonthSelect, TypeEditor } from "./document-type-editor";
import {
  DOCUMENT_TYPES_PATH,
  NEW_TYPE,
  RULE_CHOICES,
  SCOPE_CHOICES,
  SCOPE_LABELS,
  TYPE_TEXTS,
  addedText,
  countText,
  editBody,
  editOf,
  editProblem,
  findTypes,
  isDated,
  mayRetire,
  newTypeBody,
  newTypeProblem,
  noticeText,
  readDocumentTypes,
  readFailureText,
  restoredText,
  retiredText,
  ruleText,
  saveFailureText,
  savedText,
  typeName,
  typePath,
  typesPath,
  type DocumentType,
  type NewType,
  type TypeEdit,
} from "./document-types-model";
import type { SectionProps } from "./settings-sections";
import { SettingSection, useChange } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "Every kind of paper kept, and how early it warns.",
  details:
    "Every kind of paper this fleet keeps, and how much notice it gives before one runs out. Amber is the first warning and orange the last one, both counted in days before the date on the document. The license here is set to 90 days rather than the usual 30 because these are limited-term licenses tied to immigration status, and renewing one means an appointment — the kind of thing only this office knows, which is why it is a box and not a constant.",
};

async function readTypes(withRetired: boolean): Promise<DocumentType[]> {
  try {
    return readDocumentTypes(await apiFetch(typesPath(withRetired)));
  } catch (error) {
    throw new Error(readFailureText(error));
  }
}

interface Editing {
  code: string;
  edit: TypeEdit;
  saving: boolean;
  error: string | null;
}

export function DocumentTypesSection({ admin }: SectionProps) {
  const [withRetired, setWithRetired] = useState(false);
  const read = usePageRead(() => readTypes(withRetired), [withRetired], TYPE_TEXTS.readFailed, { keep: true });
  const catalogue = useCatalogue(true);
  const change = useChange();
  const [find, setFind] = useState("");
  const [adding, setAdding] = useState(false);
  const [editing, setEditing] = useState<Editing | null>(null);

  // Without "Show retired" only the types in use are listed, whatever the answer held.
  const types = read.data ? read.data.filter((type) => withRetired || type.active) : null;
  const shown = types ? findTypes(types, find) : null;
  const entries = catalogue.data ?? [];

  const reload = () => void read.reload();

  const save = async () => {
    if (!editing || editing.saving) return;
    const problem = editProblem(editing.edit);
    if (problem) return setEditing({ ...editing, error: problem });
    const { code, edit } = editing;
    setEditing({ ...editing, saving: true, error: null });
    change.say(null);
    change.fail(null);
    try {
      const answer = await apiFetch(typePath(code), { method: "PATCH", body: JSON.stringify(editBody(edit)) });
      setEditing(null);
      change.say(savedText(answer, edit.label.trim(), code, edit.code));
      void read.reload();
    } catch (error) {
      setEditing((now) => (now && now.code === code ? { ...now, saving: false, error: saveFailureText(error) } : now));
    }
  };

  const retire = (type: DocumentType) =>
    void change
      .run(
        `retire-${type.code}`,
        async () => {
          await apiFetch(typePath(type.code), { method: "DELETE" });
          return retiredText(type.label);
        },
        (error) => refusalText(error, TYPE_TEXTS.retireFailed),
      )
      .then(reload);

  const restore = (type: DocumentType) =>
    void change
      .run(
        `restore-${type.code}`,
        async () => {
          await apiFetch(typePath(type.code), { method: "PATCH", body: JSON.stringify({ active: true }) });
          return restoredText(type.label);
        },
        (error) => refusalText(error, TYPE_TEXTS.retireFailed),
      )
      .then(reload);

  const busy = change.running !== null;
  return (
    <SettingSection id="settings-document-types" title="Document types" hint={HINT} error={change.error ?? read.error} notice={change.notice}>
      <div className={styles.tools}>
        <Field label="Find a document" className={styles.wideField}>
          {(control) => <input {...control} type="search" placeholder="medical, MEC, vehicle…" value={find} onChange={(event) => setFind(event.target.value)} />}
        </Field>
        <button type="button" className="button button-secondary" aria-expanded={adding} onClick={() => setAdding(!adding)}>
          {adding ? "Close" : "Add a category"}
        </button>
        <Check label="Show retired" checked={withRetired} onChange={setWithRetired} />
      </div>
      {adding ? (
        <NewTypeForm
          onAdded={(label) => {
            setAdding(false);
            change.fail(null);
            change.say(addedText(label));
            reload();
          }}
        />
      ) : null}
      {!types ? <ListRead loading={read.loading} failed={!read.loading && read.error !== null} onRetry={reload} /> : null}
      {types && shown && shown.length > 0 ? (
        <CatalogTable label="Document types" headers={["Document", "Kept for", "Goes out of date", "Notice given", "Everyone must hold it"]}>
              {shown.map((type) => (
                <TypeRow
                  key={type.code}
                  type={type}
                  types={types}
                  entry={entryOf(entries, type.code)}
                  admin={admin}
                  busy={busy}
                  editing={editing?.code === type.code ? editing : null}
                  making={
                    editing?.code === type.code ? (
                      <PaperMaking entry={entryOf(entries, type.code)} loading={catalogue.loading} problem={catalogue.error} onRetry={() => void catalogue.reload()} onChanged={() => void catalogue.reload()} />
                    ) : null
                  }
                  onEdit={() => setEditing({ code: type.code, edit: editOf(type), saving: false, error: null })}
                  onChange={(edit) => setEditing((now) => (now ? { ...now, edit } : now))}
                  onSave={() => void save()}
                  onCancel={() => setEditing(null)}
                  onRetire={() => retire(type)}
                  onRestore={() => restore(type)}
                  onCatalogueChanged={() => void catalogue.reload()}
                />
              ))}
        </CatalogTable>
      ) : null}
      {types ? <p className="hint">{countText(shown?.length ?? 0, types.length, find)}</p> : null}
    </SettingSection>
  );
}

interface TypeRowProps {
  type: DocumentType;
  types: readonly DocumentType[];
  entry: CatalogueEntry | null;
  admin: boolean;
  busy: boolean;
  editing: Editing | null;
  making: ReactNode;
  onEdit: () => void;
  onChange: (edit: TypeEdit) => void;
  onSave: () => void;
  onCancel: () => void;
  onRetire: () => void;
  onRestore: () => void;
  onCatalogueChanged: () => void;
}

function TypeRow({ type, types, entry, admin, busy, editing, making, onEdit, onChange, onSave, onCancel, onRetire, onRestore, onCatalogueChanged }: TypeRowProps) {
  const edit = editing?.edit ?? null;
  const set = (fields: Partial<TypeEdit>) => edit && onChange({ ...edit, ...fields });
  const saving = editing?.saving ?? false;
  return (
    <>
      <tr className={editing ? styles.editedRow : undefined}>
        <td>
          <div className={styles.cellStack}>
            {edit ? (
              <input className={styles.cellInput} aria-label="Name" disabled={saving} value={edit.label} onChange={(event) => set({ label: event.target.value })} />
            ) : (
              <span className={styles.typeName}>
                {type.label}
                {!type.active ? <span className="chip tone-grey">Retired</span> : null}
              </span>
            )}
            <code className="muted">{type.code}</code>
            <span className={styles.tagRow}>
              {type.stops ? <span className="chip tone-red">Stops the truck when expired</span> : null}
              {type.restricted ? <span className="chip tone-violet">Restricted file</span> : null}
              {entry ? <PaperBadge entry={entry} /> : null}
            </span>
          </div>
        </td>
        <td>{type.scope ? SCOPE_LABELS[type.scope] : "—"}</td>
        <td>
          <div className={styles.cellStack}>
            {ruleText(type, types).map((line) => (
              <span key={line}>{line}</span>
            ))}
            {ruleText(type, types).length === 0 ? "—" : null}
          </div>
        </td>
        <td>
          {edit && isDated(edit.rule) ? (
            <div className={styles.thresholds}>
              <label>
                Amber
                <input className={styles.cellNumber} type="number" min={0} disabled={saving} value={edit.warnDays} onChange={(event) => set({ warnDays: event.target.value })} />
              </label>
              <label>
                Orange
                <input className={styles.cellNumber} type="number" min={0} disabled={saving} value={edit.urgentDays} onChange={(event) => set({ urgentDays: event.target.value })} />
              </label>
            </div>
          ) : (
            noticeText(type)
          )}
        </td>
        <td>
          {edit ? (
            <Check label="Required" disabled={saving} checked={edit.requiredForAll} onChange={(checked) => set({ requiredForAll: checked })} />
          ) : type.requiredForAll ? (
            "Required"
          ) : (
            "Only when held"
          )}
        </td>
        <td>
          <div className={`${styles.rowActions} ${styles.rowActionsWrap}`}>
            {entry ? <PaperAction entry={entry} onChanged={onCatalogueChanged} /> : null}
            {!editing ? (
              <button type="button" className="button button-small" onClick={onEdit}>
                Edit
              </button>
            ) : null}
            {mayRetire(type) ? (
              <button type="button" className="button button-small button-quiet" disabled={busy} onClick={onRetire}>
                Retire
              </button>
            ) : null}
            {!type.active ? (
              <button type="button" className="button button-small" disabled={busy} onClick={onRestore}>
                Restore
              </button>
            ) : null}
          </div>
        </td>
      </tr>
      {editing && edit ? (
        <tr className={styles.editedRow}>
          <td colSpan={6}>
            <TypeEditor type={type} edit={edit} types={types} admin={admin} saving={saving} error={editing.error} making={making} onChange={onChange} onSave={onSave} onCancel={onCancel} />
          </td>
        </tr>
      ) : null}
    </>
  );
}

function NewTypeForm({ onAdded }: { onAdded: (label: string) => void }) {
  const [form, setForm] = useState<NewType>(NEW_TYPE);
  const [problem, setProblem] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (fields: Partial<NewType>) => setForm({ ...form, ...fields });

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    const refused = newTypeProblem(form);
    setProblem(refused);
    if (refused) return;
    setSaving(true);
    try {
      await apiFetch(DOCUMENT_TYPES_PATH, { method: "POST", body: JSON.stringify(newTypeBody(form)) });
      onAdded(form.label.trim());
    } catch (error) {
      setProblem(refusalText(error, TYPE_TEXTS.addFailed));
      setSaving(false);
    }
  };

  return (
    <form className={styles.block} onSubmit={submit} aria-label="A new category" noValidate>
      <h3 className={styles.blockTitle}>A new category</h3>
      <div className={styles.form}>
        <Field label="Name" className={styles.wideField}>
          {(control) => <input {...control} disabled={saving} placeholder="Medical card" value={form.label} onChange={(event) => setForm(typeName(form, event.target.value))} />}
        </Field>
        <Field label="Code">
          {(control) => <input {...control} disabled={saving} spellCheck={false} placeholder="MEDICAL_CARD" value={form.code} onChange={(event) => set({ code: event.target.value.toUpperCase() })} />}
        </Field>
        <ChoiceField label="Whose paper it is" value={form.scope} choices={SCOPE_CHOICES} disabled={saving} onChange={(scope) => set({ scope })} />
        <ChoiceField label="Goes out of date" value={form.rule} choices={RULE_CHOICES} disabled={saving} onChange={(rule) => set({ rule })} />
        {form.rule === "periodic" ? (
          <Field label="Months between copies" className={styles.narrowField}>
            {(control) => <input {...control} inputMode="numeric" disabled={saving} placeholder="12" value={form.periodMonths} onChange={(event) => set({ periodMonths: event.target.value })} />}
          </Field>
        ) : null}
        {form.rule === "fixed_date" ? (
          <>
            <Field label="Lapses on — day" className={styles.narrowField}>
              {(control) => <input {...control} inputMode="numeric" disabled={saving} placeholder="31" value={form.expiryDay} onChange={(event) => set({ expiryDay: event.target.value })} />}
            </Field>
            <MonthSelect label="Month" value={form.expiryMonth} first="Choose…" disabled={saving} onChange={(expiryMonth) => set({ expiryMonth })} />
          </>
        ) : null}
      </div>
      <div className={styles.checks}>
        <Check label="Everyone in scope must hold one" disabled={saving} checked={form.requiredForAll} onChange={(checked) => set({ requiredForAll: checked })} />
        <Check label="Restricted — only designated staff open the scans" disabled={saving} checked={form.restricted} onChange={(checked) => set({ restricted: checked })} />
      </div>
      {problem ? (
        <p className="notice notice-error" role="alert">
          {problem}
        </p>
      ) : null}
      <div className={styles.actions}>
        <SubmitButton busy={saving} busyLabel="Saving…">
          Add it to the catalog
        </SubmitButton>
      </div>
    </form>
  );
}
