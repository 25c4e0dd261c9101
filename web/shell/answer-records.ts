// Readers of the service's answers that every page uses: a field of the wrong type
// counts as absent, lists come bare or under `items`, and an entry without the id
// that makes it one is dropped.

import { listItems } from "@/core/api-client";

export type Json = Record<string, unknown>;

export function asRecord(value: unknown): Json | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Json) : null;
}

/** A text as it came, or "" for anything that is not one. */
export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The trimmed text, or null for an empty one or anything that is not a text. */
export function trimmedOf(value: unknown): string | null {
  const text = typeof value === "string" ? value.trim() : "";
  return text === "" ? null : text;
}

/** An id: a text or a whole number, as a trimmed text. */
export function idOf(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return trimmedOf(value);
}

export function numberOf(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** The value when it is one of `known`, else null. */
export function oneOf<T extends string>(value: unknown, known: readonly T[]): T | null {
  return typeof value === "string" && (known as readonly string[]).includes(value) ? (value as T) : null;
}

/** Each entry of a field that holds a list, read by `read`; an entry it cannot read is dropped. */
export function readEach<T>(value: unknown, read: (entry: unknown) => T | null): T[] {
  return Array.isArray(value) ? value.flatMap((entry) => read(entry) ?? []) : [];
}

/** The records of a field that holds a list; anything else gives none. */
export function recordsOf(value: unknown): Json[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): Json[] => {
    const fields = asRecord(entry);
    return fields ? [fields] : [];
  });
}

/** Each record of a list (bare or under `items`) that has an `id`, read by `read`; a null reading is dropped. */
export function recordsWithIds<T>(answer: unknown, read: (fields: Json, id: string) => T | null): T[] {
  return listItems(answer).flatMap((entry) => {
    const fields = asRecord(entry);
    const id = fields ? idOf(fields.id) : null;
    const record = fields && id ? read(fields, id) : null;
    return record === null ? [] : [record];
  });
}
