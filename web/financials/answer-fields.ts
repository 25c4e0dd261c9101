// Reading the service's financial answers defensively: a field of the wrong type
// counts as absent, lists come bare or under `items`.

import { listItems } from "@/core/api-client";

export type Fields = Readonly<Record<string, unknown>>;

/** The value as a record, or null for anything else (lists included). */
export function fieldsOf(value: unknown): Fields | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Fields) : null;
}

/** A finite number, else 0. */
export function amountOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** A finite number, else null. */
export function numberOrNone(value: unknown): number | null {
  return typeof value === "number" && Number.isFinite(value) ? value : null;
}

/** A text as it is, else "". */
export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** A text that is not blank, else null. */
export function textOrNone(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value : null;
}

/** A trimmed text that is not blank, else null. */
export function trimmedOrNone(value: unknown): string | null {
  return typeof value === "string" && value.trim() !== "" ? value.trim() : null;
}

/** Only the boolean true. */
export function isTrue(value: unknown): boolean {
  return value === true;
}

/** The records of a list that comes bare or under `items`; entries that are not records are dropped. */
export function recordsOf(value: unknown): Fields[] {
  return listItems(value).flatMap((entry): Fields[] => {
    const fields = fieldsOf(entry);
    return fields ? [fields] : [];
  });
}

/** A whole count that is not negative, else 0. */
export function countOf(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(0, Math.round(value)) : 0;
}

/** An id that is a text, or a finite number turned into one; else null. */
export function idOf(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return textOrNone(value);
}
