// What makes a signature one: the name typed must carry the account's last name,
// and a drawing must be a PNG with enough ink in it. The signing page and the
// company signing dialog share these rules; each words its own refusals.

/** The least ink, in CSS pixels, that counts as a signature. */
export const MIN_INK = 40;

/** A drawing as the pad reports it. */
export interface Drawing {
  /** The PNG data address of the canvas. */
  image: string;
  /** The total length of the strokes, in CSS pixels. */
  ink: number;
}

const PNG_PREFIX = "data:image/png;base64,";

/** Lower case, accents removed, every character but a–z and white space a blank, split. */
export function nameWords(text: string): string[] {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(/[^a-z\s]/g, " ")
    .split(/\s+/)
    .filter((word) => word !== "");
}

/** The word a typed name must hold: the last word of the account's name; null when it has none. */
export function accountSurname(accountName: string | null | undefined): string | null {
  const words = nameWords(accountName ?? "");
  return words.length > 0 ? words[words.length - 1] : null;
}

export type TypedNameProblem = "no-name" | "not-account";

/**
 * What holds a typed name back: nothing readable typed (no letters, or fewer than
 * `shortest` characters), or the account's last name not among the typed words.
 * An account without a name takes any readable name.
 */
export function typedNameProblem(typed: string, accountName: string | null | undefined, shortest = 0): TypedNameProblem | null {
  const trimmed = typed.trim();
  const words = nameWords(trimmed);
  if (words.length === 0 || trimmed.length < shortest) return "no-name";
  const surname = accountSurname(accountName);
  return surname === null || words.includes(surname) ? null : "not-account";
}

/** The base64 text of a PNG data address, or null when it is not one. */
export function pngBase64(image: string | null | undefined): string | null {
  if (typeof image !== "string" || !image.startsWith(PNG_PREFIX)) return null;
  const data = image.slice(PNG_PREFIX.length);
  return /^[A-Za-z0-9+/]+={0,2}$/.test(data) ? data : null;
}

export function isPngDrawing(drawing: Drawing | null): boolean {
  return drawing !== null && pngBase64(drawing.image) !== null;
}

export function hasEnoughInk(drawing: Drawing | null): boolean {
  return drawing !== null && Number.isFinite(drawing.ink) && drawing.ink >= MIN_INK;
}

/** A drawing that may be sent: a PNG with enough ink. */
export function isUsableDrawing(drawing: Drawing | null): drawing is Drawing {
  return isPngDrawing(drawing) && hasEnoughInk(drawing);
}
