// Saving a file of the server to the computer: through the desktop side's
// save dialog in the desktop program, as a browser download elsewhere.

import { apiBlob, apiResponse, credentialWrites, renewSession } from "./api-client";
import { announceSaved, isDesktop, saveApiDocument, type SavedFile } from "./desktop-bridge";
import { readView } from "@/shell/read-only-view";

export const DOWNLOAD_NOT_SAVED = "The download could not be saved.";

export interface SaveApiFileOptions {
  /** Take the file name the server gives in `Content-Disposition`. */
  serverName?: boolean;
}

function refusalText(refusal: unknown): string {
  if (typeof refusal === "string" && refusal !== "") return refusal;
  if (typeof refusal === "object" && refusal !== null) {
    const message = (refusal as { message?: unknown }).message;
    if (typeof message === "string" && message !== "") return message;
  }
  return DOWNLOAD_NOT_SAVED;
}

function refusalStatus(refusal: unknown): unknown {
  return typeof refusal === "object" && refusal !== null ? (refusal as { status?: unknown }).status : undefined;
}

/**
 * The file name of a `Content-Disposition` value, or null when it has none
 * that is safe to use as a plain file name.
 */
export function dispositionFileName(header: string | null): string | null {
  if (!header) return null;
  const match = /filename=("[^"]*"?|[^;]*)/i.exec(header);
  if (!match) return null;
  const name = match[1].replace(/"/g, "").trim();
  if (name === "" || name === "." || name === ".." || /[/\\\0]/.test(name)) return null;
  return name;
}

const CONTROL_CHARACTERS = /[\u0000-\u001f\u007f]/g;

/**
 * A name a file is saved under: what a record or an answer calls it may carry
 * folders ("../../x.pdf", "C:\\scans\\x.pdf"), so only its last part is kept, without
 * control characters; `fallback` when nothing usable is left.
 */
export function bareFileName(name: string, fallback = "document"): string {
  const last = name.split(/[/\\]/).pop() ?? "";
  const bare = last.replace(CONTROL_CHARACTERS, "").trim();
  return bare === "" || bare === "." || bare === ".." ? fallback : bare;
}

/** Hands an address to the browser as a download under `fileName` (its bare name). */
export function handOverDownload(address: string, fileName: string): void {
  const link = document.createElement("a");
  link.href = address;
  link.download = bareFileName(fileName);
  link.rel = "noopener";
  document.body.appendChild(link);
  link.click();
  link.remove();
}

function download(bytes: Blob, fileName: string): void {
  const address = URL.createObjectURL(bytes);
  try {
    handOverDownload(address, fileName);
  } finally {
    URL.revokeObjectURL(address);
  }
}

/** Gives the saved path in the desktop program, or null (cancelled, or a browser download). */
export async function saveApiFile(path: string, givenName: string, options: SaveApiFileOptions = {}): Promise<string | null> {
  const fileName = bareFileName(givenName);
  if (isDesktop() && !readView()) {
    let saved: SavedFile | null;
    try {
      saved = await saveApiDocument(path, fileName);
    } catch (first) {
      // The desktop side renews nothing for a download: an expired sign-in is renewed here, once.
      if (refusalStatus(first) !== 401 || !(await renewSession())) throw new Error(refusalText(first));
      await credentialWrites();
      try {
        saved = await saveApiDocument(path, fileName);
      } catch (second) {
        throw new Error(refusalText(second));
      }
    }
    if (!saved) return null;
    announceSaved(saved);
    return saved.path;
  }

  if (options.serverName) {
    const answer = await apiResponse(path);
    const name = dispositionFileName(answer.headers.get("Content-Disposition")) ?? fileName;
    download(await answer.blob(), name);
  } else {
    download(await apiBlob(path), fileName);
  }
  return null;
}
