// The service categories: the kinds of work maintenance receipts are filed under, each
// with a fixed id (its slug) that records point at and a hint for the AI that reads
// receipts. Offered ones are chosen for new work; those turned off still read back.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, textOf, trimmedOf } from "@/shell/answer-records";

export const SERVICE_CATEGORIES_PATH = "/settings/service-categories";
export const ALL_CATEGORIES_PATH = `${SERVICE_CATEGORIES_PATH}?includeInactive=true`;
export const categoryPath = (id: string) => `${SERVICE_CATEGORIES_PATH}/${encodeURIComponent(id)}`;

export interface ServiceCategory {
  id: string;
  /** The fixed id records point at. */
  slug: string;
  label: string;
  /** What the AI is told to look for; "" for none. */
  hint: string;
  sortOrder: number | null;
  /** Offered for new work. */
  active: boolean;
  recordCount: number;
}

const order = (category: ServiceCategory) => category.sortOrder ?? Number.POSITIVE_INFINITY;

/** Every category of the answer (bare or under `items`) with an id and a slug, by `sortOrder` then label. */
export function readServiceCategories(answer: unknown): ServiceCategory[] {
  const read = listItems(answer).flatMap((entry): ServiceCategory[] => {
    const row = asRecord(entry);
    const id = idOf(row?.id);
    const slug = trimmedOf(row?.slug);
    if (!row || !id || !slug) return [];
    return [
      {
        id,
        slug,
        label: trimmedOf(row.label) ?? slug,
        hint: textOf(row.hint).trim(),
        sortOrder: numberOf(row.sortOrder),
        active: row.active !== false,
        recordCount: numberOf(row.recordCount) ?? 0,
      },
    ];
  });
  return read.sort((a, b) => order(a) - order(b) || a.label.localeCompare(b.label, "en-US"));
}

/** A slug as its label: the slug itself when the list lacks it, "—" when there is none. */
export function categoryLabelOf(categories: readonly ServiceCategory[] | null, slug: string | null): string {
  if (!slug) return "—";
  return categories?.find((category) => category.slug === slug)?.label ?? slug;
}

/** The category form as typed. */
export interface CategoryForm {
  /** Null for a new category. */
  id: string | null;
  label: string;
  slug: string;
  /** The order as typed; "" sends none. */
  sortOrder: string;
  active: boolean;
  hint: string;
}

export function newCategoryForm(count: number): CategoryForm {
  return { id: null, label: "", slug: "", sortOrder: String(count), active: true, hint: "" };
}

export function editCategoryForm(category: ServiceCategory): CategoryForm {
  return {
    id: category.id,
    label: category.label,
    slug: category.slug,
    sortOrder: category.sortOrder === null ? "" : String(category.sortOrder),
    active: category.active,
    hint: category.hint,
  };
}

/**
 * The body of the POST or PATCH: the label and hint trimmed, the order only when one is
 * typed, the slug only for a new category and only when given (the service derives it).
 */
export function categoryBody(form: CategoryForm): Record<string, unknown> {
  const body: Record<string, unknown> = { label: form.label.trim(), hint: form.hint.trim() };
  const typedOrder = form.sortOrder.trim();
  if (typedOrder !== "" && Number.isFinite(Number(typedOrder))) body.sortOrder = Number(typedOrder);
  body.active = form.active;
  const slug = form.slug.trim();
  if (form.id === null && slug !== "") body.slug = slug;
  return body;
}

export interface Reordering {
  list: ServiceCategory[];
  /** The categories whose stored order is not their new position, with that position. */
  changes: { id: string; sortOrder: number }[];
}

/** The row at `index` swapped with its neighbour (`by` −1 up, +1 down), or null when it has none. */
export function moveCategory(list: readonly ServiceCategory[], index: number, by: -1 | 1): Reordering | null {
  const other = index + by;
  if (index < 0 || index >= list.length || other < 0 || other >= list.length) return null;
  const moved = [...list];
  [moved[index], moved[other]] = [moved[other], moved[index]];
  const changes = moved.flatMap((category, position) => (category.sortOrder === position ? [] : [{ id: category.id, sortOrder: position }]));
  return { list: moved.map((category, position) => ({ ...category, sortOrder: position })), changes };
}

export const CATEGORY_TEXTS = {
  readFailed: "Failed to load service categories",
  empty: "No categories yet. Add the first one.",
  noHint: "No hint — the AI only has the label to go on.",
  saveFailed: "Failed to save the category",
  updateFailed: "Failed to update",
  deleteFailed: "Failed to delete",
  reorderFailed: "Failed to reorder",
  newSlugHint: "Leave blank to derive it from the label. It cannot be changed later.",
  fixedSlugHint: "Fixed — records are filed under it.",
} as const;

export const turnedOffText = (label: string) => `“${label}” is turned off. Records already filed under it still read back.`;
export const turnedOnText = (label: string) => `“${label}” is offered again.`;
