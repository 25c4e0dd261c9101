"use client";

// Service categories: the kinds of work receipts are filed under, in the order the
// pickers offer them. A category with records filed under it cannot be deleted, only
// turned off, so that those records still read back.

import { useState, type FormEvent } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { refusalText, serviceSentence } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { CatalogTable, Check, FormEnd, ListRead, useCatalogForm } from "./catalog-parts";
import { categoriesChanged, useCategoryList } from "./category-list";
import {
  CATEGORY_TEXTS,
  SERVICE_CATEGORIES_PATH,
  categoryBody,
  categoryPath,
  editCategoryForm,
  moveCategory,
  newCategoryForm,
  turnedOffText,
  turnedOnText,
  type CategoryForm,
  type ServiceCategory,
} from "./service-categories-model";
import { SettingSection, useChange } from "./setting-section";
import styles from "./settings.module.css";

const HINT = {
  short: "The kinds of work that receipts are filed under.",
  details: (
    <>
      What work gets filed under. The <strong>id</strong> is fixed once a category exists — every record points at it, so changing it would orphan history; rename the label instead. The <strong>hint</strong> is what the AI is told to look for when it reads a receipt.
    </>
  ),
};

const patch = (id: string, body: unknown) => apiFetch(categoryPath(id), { method: "PATCH", body: JSON.stringify(body) });

export function ServiceCategoriesSection() {
  const categories = useCategoryList();
  const change = useChange();
  const editor = useCatalogForm(SERVICE_CATEGORIES_PATH, categoryPath, categoryBody, {
    fallback: CATEGORY_TEXTS.saveFailed,
    saved: categoriesChanged,
    ready: (form: CategoryForm) => form.label.trim() !== "",
  });
  // A deletion the service refused because records are filed under the category.
  const [refusal, setRefusal] = useState<{ id: string; message: string } | null>(null);
  // The order shown while a move is being saved.
  const [moving, setMoving] = useState<ServiceCategory[] | null>(null);
  const list = moving ?? categories.list;
  const busy = change.running !== null || editor.saving;

  const toggle = (category: ServiceCategory) => {
    setRefusal(null);
    void change.run(
      `toggle-${category.id}`,
      async () => {
        try {
          await patch(category.id, { active: !category.active });
        } finally {
          await categoriesChanged();
        }
        return category.active ? turnedOffText(category.label) : turnedOnText(category.label);
      },
      (error) => refusalText(error, CATEGORY_TEXTS.updateFailed),
    );
  };

  const remove = (category: ServiceCategory) => {
    setRefusal(null);
    void change.run(
      `delete-${category.id}`,
      async () => {
        try {
          await apiFetch(categoryPath(category.id), { method: "DELETE" });
        } catch (error) {
          if (error instanceof ApiError && error.status === 409) {
            setRefusal({ id: category.id, message: serviceSentence(error) ?? CATEGORY_TEXTS.deleteFailed });
            return null;
          }
          throw error;
        } finally {
          await categoriesChanged();
        }
        return null;
      },
      (error) => refusalText(error, CATEGORY_TEXTS.deleteFailed),
    );
  };

  const move = (index: number, by: -1 | 1) => {
    if (!list) return;
    const reordering = moveCategory(list, index, by);
    if (!reordering) return;
    setRefusal(null);
    setMoving(reordering.list);
    void change
      .run(
        "move",
        async () => {
          try {
            await Promise.all(reordering.changes.map(({ id, sortOrder }) => patch(id, { sortOrder })));
          } finally {
            await categoriesChanged();
          }
          return null;
        },
        (error) => refusalText(error, CATEGORY_TEXTS.reorderFailed),
      )
      .finally(() => setMoving(null));
  };

  return (
    <SettingSection id="settings-service-categories" title="Service categories" hint={HINT} error={change.error ?? (list ? null : categories.error)} notice={change.notice}>
      {!list ? <ListRead loading={categories.loading} failed={categories.error !== null} onRetry={() => void categoriesChanged()} /> : null}
      {list && list.length === 0 ? <p className="muted">{CATEGORY_TEXTS.empty}</p> : null}
      {list && list.length > 0 ? (
        <CatalogTable label="Service categories" headers={["Label", "Id", "Hint for the AI", "Records", "Status"]}>
              {list.map((category, index) => (
                <CategoryRow
                  key={category.id}
                  category={category}
                  first={index === 0}
                  last={index === list.length - 1}
                  busy={busy}
                  refusal={refusal?.id === category.id ? refusal.message : null}
                  onMove={(by) => move(index, by)}
                  onEdit={() => editor.open(editCategoryForm(category))}
                  onToggle={() => toggle(category)}
                  onDelete={() => remove(category)}
                  onTurnOff={() => toggle(category)}
                  onDismiss={() => setRefusal(null)}
                />
              ))}
        </CatalogTable>
      ) : null}
      {editor.form ? (
        <CategoryFormView form={editor.form} error={editor.error} saving={editor.saving} onChange={editor.setForm} onSubmit={editor.submit} onCancel={() => editor.setForm(null)} />
      ) : list ? (
        <div>
          <button type="button" className="button button-primary" disabled={busy} onClick={() => editor.open(newCategoryForm(list.length))}>
            Add category
          </button>
        </div>
      ) : null}
    </SettingSection>
  );
}

interface CategoryRowProps {
  category: ServiceCategory;
  first: boolean;
  last: boolean;
  busy: boolean;
  refusal: string | null;
  onMove: (by: -1 | 1) => void;
  onEdit: () => void;
  onToggle: () => void;
  onDelete: () => void;
  onTurnOff: () => void;
  onDismiss: () => void;
}

function CategoryRow({ category, first, last, busy, refusal, onMove, onEdit, onToggle, onDelete, onTurnOff, onDismiss }: CategoryRowProps) {
  return (
    <>
      <tr>
        <td>
          <div className={styles.moveCell}>
            <span className={styles.moves}>
              <button type="button" className={styles.move} aria-label={`Move ${category.label} up`} title={`Move ${category.label} up`} disabled={busy || first} onClick={() => onMove(-1)}>
                ▲
              </button>
              <button type="button" className={styles.move} aria-label={`Move ${category.label} down`} title={`Move ${category.label} down`} disabled={busy || last} onClick={() => onMove(1)}>
                ▼
              </button>
            </span>
            <span>{category.label}</span>
          </div>
        </td>
        <td>
          <code>{category.slug}</code>
        </td>
        <td>{category.hint || <span className="muted">{CATEGORY_TEXTS.noHint}</span>}</td>
        <td>{category.recordCount}</td>
        <td>
          <span className={`chip ${category.active ? "tone-green" : "tone-grey"}`}>{category.active ? "Offered" : "Off"}</span>
        </td>
        <td>
          <div className={styles.rowActions}>
            <button type="button" className="button button-small" onClick={onEdit}>
              Edit
            </button>
            <button type="button" className="button button-small" disabled={busy} onClick={onToggle}>
              {category.active ? "Turn off" : "Turn on"}
            </button>
            <button type="button" className="button button-small button-quiet" disabled={busy} onClick={onDelete}>
              Delete
            </button>
          </div>
        </td>
      </tr>
      {refusal ? (
        <tr>
          <td colSpan={6}>
            <div className={styles.rowProblem} role="alert">
              <p>{refusal}</p>
              <div className={styles.actions}>
                {category.active ? (
                  <button type="button" className="button button-small button-primary" disabled={busy} onClick={onTurnOff}>
                    Turn it off instead
                  </button>
                ) : null}
                <button type="button" className="button button-small" onClick={onDismiss}>
                  Dismiss
                </button>
              </div>
            </div>
          </td>
        </tr>
      ) : null}
    </>
  );
}

function CategoryFormView({ form, error, saving, onChange, onSubmit, onCancel }: { form: CategoryForm; error: string | null; saving: boolean; onChange: (form: CategoryForm) => void; onSubmit: (event: FormEvent) => void; onCancel: () => void }) {
  const editing = form.id !== null;
  const set = (fields: Partial<CategoryForm>) => onChange({ ...form, ...fields });
  return (
    <form className={styles.block} onSubmit={onSubmit} aria-label={editing ? "Edit category" : "New category"}>
      <h3 className={styles.blockTitle}>{editing ? "Edit category" : "New category"}</h3>
      <div className={styles.form}>
        <Field label="Label *" className={styles.wideField}>
          {(control) => <input {...control} required disabled={saving} placeholder="Routine PM (Oil/Filters)" value={form.label} onChange={(event) => set({ label: event.target.value })} />}
        </Field>
        <Field label="Id" hint={editing ? CATEGORY_TEXTS.fixedSlugHint : CATEGORY_TEXTS.newSlugHint}>
          {(control) => <input {...control} disabled={editing || saving} placeholder="routine_pm" spellCheck={false} value={form.slug} onChange={(event) => set({ slug: event.target.value })} />}
        </Field>
        <Field label="Order" className={styles.narrowField}>
          {(control) => <input {...control} type="number" disabled={saving} value={form.sortOrder} onChange={(event) => set({ sortOrder: event.target.value })} />}
        </Field>
      </div>
      <Check label="Offered for new work" disabled={saving} checked={form.active} onChange={(checked) => set({ active: checked })} />
      <Field label="Hint for the AI">
        {(control) => <textarea {...control} rows={2} disabled={saving} placeholder="Oil changes, filters, lube — the scheduled service interval." value={form.hint} onChange={(event) => set({ hint: event.target.value })} />}
      </Field>
      <FormEnd error={error} saving={saving} ready={form.label.trim() !== ""} onCancel={onCancel} />
    </form>
  );
}
