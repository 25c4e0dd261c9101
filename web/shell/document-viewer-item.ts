// What the viewer makes of an item a page hands it: its media kind, its header and
// the texts for what it cannot show.

export type ViewerKind = "image" | "pdf" | "media";
export type MediaKind = "none" | "pdf" | "image" | "video" | "audio";

export interface ViewerItem {
  title?: string;
  caption?: string;
  fileName?: string;
  /** A server path under /api/v1, fetched with the user's token. */
  apiPath?: string;
  /** A ready address, used when there is no `apiPath`. */
  src?: string;
  mimeType?: string;
  bytes?: number;
  /** The PDF page to open at. */
  page?: number;
  rotationDeg?: number;
  /** Saves a new rotation; a refusal turns the picture back. */
  onRotate?: (degrees: number) => Promise<unknown> | void;
}

/** 50 MiB: above it nothing is fetched. */
export const MEDIA_SIZE_LIMIT = 52_428_800;

export function normalMime(mimeType: string | null | undefined): string {
  return (mimeType ?? "").trim().toLowerCase();
}

/** The iPhone's photograph format, which the webview cannot draw. */
export function isHeic(mimeType: string | null | undefined): boolean {
  const mime = normalMime(mimeType);
  return mime === "image/heic" || mime === "image/heif";
}

// HEIF's major brands, at bytes 8–11 after "ftyp" at 4–7.
const HEIF_BRANDS = new Set(["heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1"]);

/** The first bytes of a file are a HEIC or HEIF photograph's, whatever type it was served as. */
export function startsLikeHeic(head: Uint8Array): boolean {
  if (head.length < 12) return false;
  const word = (from: number) => String.fromCharCode(...head.subarray(from, from + 4));
  return word(4) === "ftyp" && HEIF_BRANDS.has(word(8));
}

export function mediaKind(mimeType: string | null | undefined, bytes?: number | null): MediaKind {
  if (typeof bytes === "number" && bytes > MEDIA_SIZE_LIMIT) return "none";
  const mime = normalMime(mimeType);
  if (mime === "application/pdf") return "pdf";
  if (isHeic(mime)) return "none";
  if (mime.startsWith("image/")) return "image";
  if (mime.startsWith("video/")) return "video";
  if (mime.startsWith("audio/")) return "audio";
  return "none";
}

/** The kind the viewer shows: media is resolved by its type and size; a picture said to be HEIC is not fetched. */
export function shownKind(kind: ViewerKind, item: ViewerItem): MediaKind {
  if (kind === "media") return mediaKind(item.mimeType, item.bytes);
  if (kind === "image" && isHeic(item.mimeType)) return "none";
  return kind;
}

export function isTooBig(item: ViewerItem): boolean {
  return typeof item.bytes === "number" && item.bytes > MEDIA_SIZE_LIMIT;
}

function amount(value: number): string {
  const tenth = Math.round(value * 10) / 10;
  return tenth < 10 ? tenth.toFixed(1) : String(Math.round(value));
}

export function sizeText(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1024 * 1024) return `${amount(bytes / 1024)} KB`;
  return `${amount(bytes / (1024 * 1024))} MB`;
}

export function tooBigText(bytes: number): string {
  return `This file is ${sizeText(bytes)} — too big to open inside the page. Download it to look at it.`;
}

export function cannotShowText(mimeType: string | null | undefined): string {
  const mime = normalMime(mimeType);
  if (isHeic(mime)) {
    return "This is a HEIC photograph, the format an iPhone saves in. Browsers cannot show it — download it and it will open in anything on your computer or phone.";
  }
  if (mime) return `This kind of file (${mime}) cannot be shown in a browser. Download it to open it.`;
  return "This file cannot be shown in a browser. Download it to open it.";
}

export interface ItemHeader {
  heading: string;
  detail: string | null;
}

const given = (text: string | undefined): string | null => {
  const trimmed = text?.trim();
  return trimmed ? trimmed : null;
};

export function itemHeader(item: ViewerItem): ItemHeader {
  const title = given(item.title);
  const caption = given(item.caption);
  const fileName = given(item.fileName);
  if (title && title !== fileName) return { heading: title, detail: caption };
  if (caption) return { heading: caption, detail: null };
  return { heading: title ?? fileName ?? "", detail: null };
}

/** The fragment the browser's own PDF viewer gets. */
export function pdfFragment(page: number | undefined): string {
  return typeof page === "number" && Number.isInteger(page) && page > 0 ? `#page=${page}&view=FitW` : "#view=FitW";
}

export const NOTHING_TO_SHOW = "Nothing to show.";
export const COULD_NOT_SAVE = "Could not save the file.";
export const CANNOT_PLAY =
  "Your browser cannot play this recording. Phones often record in HEVC (H.265), which most browsers will not open — the file itself is fine. Download it and it will play on your computer or phone.";
/** How long a player may go without any data before it counts as unplayable. */
export const PLAYER_NO_DATA_MS = 8000;
