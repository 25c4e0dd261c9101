"use client";

// A stored file of the server loaded into an object address, for the viewer
// and for pages that show a thumbnail or a PDF view: the server may keep
// documents behind the user's PIN, which the caller then asks for.

import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiBlob, apiResponse } from "@/core/api-client";
import { handOverDownload } from "@/core/save-api-file";
import { startsLikeHeic } from "./document-viewer-item";
import { errorText } from "./error-text";
import { objectAddress, releaseObjectAddress } from "./object-address";

export const PIN_REQUIRED_CODE = "DOCUMENT_PIN_REQUIRED";
export const COULD_NOT_OPEN = "Could not open this.";
/** How long "Open for 5 minutes." stays after the PIN opened the documents. */
export const UNLOCKED_NOTICE_MS = 6000;

/** The server refused a document until the user's PIN opens the documents. */
export function isPinRequired(error: unknown): boolean {
  return error instanceof ApiError && error.code === PIN_REQUIRED_CODE;
}

export type ApiFile =
  | { state: "idle" }
  | { state: "loading" }
  | { state: "shown"; address: string; mimeType?: string }
  | { state: "pin" }
  | { state: "failed"; message: string };

export interface ApiFileOptions {
  /** The file is a PDF: an answer of another type is given the PDF type. */
  pdf?: boolean;
}

export interface LoadedApiFile {
  file: ApiFile;
  /** "Open for 5 minutes." for a while after the PIN form opened the documents. */
  unlocked: string | null;
  /** For the PIN form: the documents are open, so the file is fetched again. */
  onUnlocked: (text: string | null) => void;
}

/**
 * Fetches `apiPath` with the user's token into an object address, released when the
 * path changes or the caller goes away; nothing is fetched for no path.
 */
export function useApiFile(apiPath: string | null | undefined, { pdf = false }: ApiFileOptions = {}): LoadedApiFile {
  const [file, setFile] = useState<ApiFile>({ state: "idle" });
  const [attempt, setAttempt] = useState(0);
  const [unlocked, setUnlocked] = useState<string | null>(null);
  const path = typeof apiPath === "string" && apiPath.trim() !== "" ? apiPath : null;

  useEffect(() => {
    if (!path) {
      setFile({ state: "idle" });
      return;
    }
    let gone = false;
    let address: string | null = null;
    setFile({ state: "loading" });
    apiResponse(path)
      .then((answer) => answer.blob())
      .then(async (blob) => {
        if (gone) return;
        let typed = blob;
        if (pdf && blob.type !== "application/pdf") typed = blob.slice(0, blob.size, "application/pdf");
        // A HEIC photograph served under another type is known by its first bytes.
        else if (!pdf && startsLikeHeic(new Uint8Array(await blob.slice(0, 12).arrayBuffer()))) typed = blob.slice(0, blob.size, "image/heic");
        if (gone) return;
        address = objectAddress(typed);
        setFile({ state: "shown", address, mimeType: typed.type });
      })
      .catch((error: unknown) => {
        if (gone) return;
        setFile(isPinRequired(error) ? { state: "pin" } : { state: "failed", message: errorText(error, COULD_NOT_OPEN) });
      });
    return () => {
      gone = true;
      if (address) releaseObjectAddress(address);
    };
  }, [path, pdf, attempt]);

  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => clearTimeout(timer.current ?? undefined), []);
  const onUnlocked = useCallback((text: string | null) => {
    clearTimeout(timer.current ?? undefined);
    setUnlocked(text);
    if (text) timer.current = setTimeout(() => setUnlocked(null), UNLOCKED_NOTICE_MS);
    setAttempt((n) => n + 1);
  }, []);

  return { file, unlocked, onUnlocked };
}

/** How long an address opened in a new tab stays alive for that tab to read it. */
const TAB_ADDRESS_MS = 120_000;

// A file of the server opened in a tab is a document of the app's own origin: one that can
// carry script (a page, a drawing) would run there beside the signed-in app. Only kinds that
// show without script are opened; the rest arrive as downloads.
const SHOWN_IN_A_TAB = /^(application\/pdf|image\/(png|jpeg|gif|webp|bmp|avif)|text\/plain|video\/[\w.+-]+|audio\/[\w.+-]+)$/;

/** Whether a file of the type `type` (as the service sent it) may be shown in a tab of its own. */
export function showableInTab(type: string): boolean {
  return SHOWN_IN_A_TAB.test(type.split(";")[0].trim().toLowerCase());
}

/**
 * Opens a stored file of the server in a new tab; the tab is opened on the press
 * itself so that it is not taken for a popup, and cut off from this page. When it is refused
 * anyway, or the file is of a kind that could carry script, the file is handed over as a
 * download; the address is released after `keepMs`. Rejects with the request's error.
 */
export async function openApiFileInTab(apiPath: string, fileName: string, keepMs: number = TAB_ADDRESS_MS): Promise<void> {
  const shown = window.open("", "_blank");
  // The tab gets no handle on the signed-in page that opened it.
  if (shown) shown.opener = null;
  try {
    const blob = await apiBlob(apiPath);
    const address = objectAddress(blob);
    if (shown && showableInTab(blob.type)) shown.location.href = address;
    else {
      shown?.close();
      handOverDownload(address, fileName);
    }
    setTimeout(() => releaseObjectAddress(address), keepMs);
  } catch (error) {
    shown?.close();
    throw error;
  }
}
