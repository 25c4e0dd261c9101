// The rules of drawing a scanned PDF's pages for the uploader: the server's
// limits, the size of a page image, the JPEG quality that fits, the base64 of
// the bytes, and the reasons a job is given up with.

export interface PageLimits {
  maxPages: number;
  maxPageBytes: number;
  longEdge: number;
}

export const DEFAULT_PAGE_LIMITS: Readonly<PageLimits> = { maxPages: 8, maxPageBytes: 4_194_304, longEdge: 2000 };

/** Tried in this order; the first that fits the byte limit is kept. */
export const JPEG_QUALITIES: readonly number[] = [0.82, 0.6, 0.45];

const MIB = 1_048_576;
const BASE64_SLICE = 8192;

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

const positive = (value: unknown, fallback: number) =>
  typeof value === "number" && Number.isFinite(value) && value > 0 ? value : fallback;

/** The `preparedPages` of the batch summary; a value that is not a positive number keeps its default. */
export function readPageLimits(summary: unknown): PageLimits {
  const prepared = record(record(summary)?.preparedPages);
  return {
    maxPages: positive(prepared?.maxPages, DEFAULT_PAGE_LIMITS.maxPages),
    maxPageBytes: positive(prepared?.maxPageBytes, DEFAULT_PAGE_LIMITS.maxPageBytes),
    longEdge: positive(prepared?.longEdge, DEFAULT_PAGE_LIMITS.longEdge),
  };
}

/** Loads the limits once and keeps them, defaults included, for as long as the loader lives. */
export function pageLimitsLoader(fetchSummary: () => Promise<unknown>): () => Promise<PageLimits> {
  let loading: Promise<PageLimits> | null = null;
  return () => {
    loading ??= fetchSummary().then(readPageLimits, () => ({ ...DEFAULT_PAGE_LIMITS }));
    return loading;
  };
}

/** The scale that brings the longer side of a page of `width` × `height` points to `longEdge` pixels. */
export function pageScale(width: number, height: number, longEdge: number): number {
  const longer = Math.max(width, height);
  return Number.isFinite(longer) && longer > 0 ? longEdge / longer : 1;
}

export interface PixelSize {
  width: number;
  height: number;
}

/** Each side times the scale, rounded down, at least 1 pixel. */
export function pixelSize(width: number, height: number, scale: number): PixelSize {
  const side = (points: number) => {
    const pixels = Math.floor(points * scale);
    return Number.isFinite(pixels) && pixels >= 1 ? pixels : 1;
  };
  return { width: side(width), height: side(height) };
}

/**
 * Encodes at each quality in turn and keeps the first result within `maxBytes`.
 * `encode` gives null (or nothing) when the encoder produced no image.
 */
export async function encodeWithinLimit(
  encode: (quality: number) => Promise<Uint8Array | null>,
  maxBytes: number,
): Promise<Uint8Array> {
  for (const quality of JPEG_QUALITIES) {
    const bytes = await encode(quality);
    if (!bytes || bytes.length === 0) throw new Error(PAGE_CAME_OUT_EMPTY);
    if (bytes.length <= maxBytes) return bytes;
  }
  throw new Error(wouldNotComeUnder(maxBytes));
}

/** In slices, so that a large page does not overflow the argument limit of fromCharCode. */
export function base64FromBytes(bytes: Uint8Array): string {
  let binary = "";
  for (let start = 0; start < bytes.length; start += BASE64_SLICE) {
    binary += String.fromCharCode(...bytes.subarray(start, start + BASE64_SLICE));
  }
  return btoa(binary);
}

export function bytesFromBase64(text: string): Uint8Array {
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let index = 0; index < binary.length; index++) bytes[index] = binary.charCodeAt(index);
  return bytes;
}

// The reasons given to the desktop side when a job is given up.

export const PAGE_CAME_OUT_EMPTY = "the page came out empty";
export const WINDOW_WENT_AWAY = "the window went away";
export const NOT_ONE_PER_PAGE = "the pages did not come out one per page";

export function wouldNotComeUnder(maxBytes: number): string {
  return `the page would not come under ${Math.round(maxBytes / MIB)} MB`;
}

export function tooManyPages(count: number, maxPages: number): string {
  return `${count} pages is more than the server takes prepared (${maxPages})`;
}

export function pageNotDrawn(page: number, count: number, message: string): string {
  return `page ${page} of ${count} could not be drawn: ${message}`;
}

/** The error's own text, the error itself when it is text, else "unknown". */
export function failureMessage(error: unknown): string {
  if (typeof error === "string") return error;
  const message = record(error)?.message;
  return typeof message === "string" ? message : "unknown";
}
