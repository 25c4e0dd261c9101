// Readers of the fields of a server's answer: a field of the wrong type counts
// as absent.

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

export function oneOf<T extends string>(value: unknown, known: readonly T[]): T | null {
  return typeof value === "string" && (known as readonly string[]).includes(value) ? (value as T) : null;
}
