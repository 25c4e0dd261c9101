"use client";
// The full-screen viewer any page can open a stored picture, PDF or recording in,
// through the context its provider gives.

import { createContext, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { ApiError, apiResponse } from "@/core/api-client";
import { downloadAddress, saveApiFile } from "@/core/save-api-file";
import { DocumentPinForm } from "./document-pin-form";
import {
  COULD_NOT_OPEN,
  COULD_NOT_SAVE,
  NOTHING_TO_SHOW,
  cannotShowText,
  isTooBig,
  itemHeader,
  pdfFragment,
  shownKind,
  tooBigText,
  type MediaKind,
  type ViewerItem,
  type ViewerKind,
} from "./document-viewer-item";
import { ImageView } from "./image-view";
import { MediaPlayer } from "./media-player";
import { objectAddress, releaseObjectAddress } from "./object-address";
import { PdfView } from "./pdf-view";
import styles from "./document-viewer.module.css";

export interface DocumentViewer {
  openImage(item: ViewerItem): void;
  openPdf(item: ViewerItem): void;
  openMedia(item: ViewerItem): void;
  close(): void;
}

const nothing = () => undefined;
const OUTSIDE: DocumentViewer = { openImage: nothing, openPdf: nothing, openMedia: nothing, close: nothing };
const ViewerContext = createContext<DocumentViewer>(OUTSIDE);

/** The viewer of the nearest provider; outside one, every call does nothing. */
export function useDocumentViewer(): DocumentViewer {
  return useContext(ViewerContext);
}

interface Opened {
  kind: ViewerKind;
  item: ViewerItem;
  serial: number;
}

export function DocumentViewerProvider({ children }: { children: ReactNode }) {
  const [opened, setOpened] = useState<Opened | null>(null);
  const serial = useRef(0);
  const viewer = useMemo<DocumentViewer>(() => {
    const open = (kind: ViewerKind) => (item: ViewerItem) => setOpened({ kind, item, serial: ++serial.current });
    return { openImage: open("image"), openPdf: open("pdf"), openMedia: open("media"), close: () => setOpened(null) };
  }, []);
  return (
    <ViewerContext.Provider value={viewer}>
      {children}
      {opened ? <ViewerDialog key={opened.serial} kind={opened.kind} item={opened.item} onClose={viewer.close} /> : null}
    </ViewerContext.Provider>
  );
}

export const PIN_REQUIRED_CODE = "DOCUMENT_PIN_REQUIRED";

type Loaded =
  | { state: "idle" }
  | { state: "loading" }
  | { state: "shown"; address: string }
  | { state: "pin" }
  | { state: "failed"; message: string };

/** The address the item is shown from: its `src`, or its `apiPath` fetched into an object address. */
function useLoadedItem(kind: MediaKind, item: ViewerItem, attempt: number): Loaded {
  const [loaded, setLoaded] = useState<Loaded>({ state: "idle" });
  useEffect(() => {
    if (kind === "none") {
      setLoaded({ state: "idle" });
      return;
    }
    if (!item.apiPath) {
      setLoaded(item.src ? { state: "shown", address: item.src } : { state: "failed", message: NOTHING_TO_SHOW });
      return;
    }
    let gone = false;
    let address: string | null = null;
    setLoaded({ state: "loading" });
    apiResponse(item.apiPath)
      .then((answer) => answer.blob())
      .then((blob) => {
        if (gone) return;
        const typed = kind === "pdf" && blob.type !== "application/pdf" ? blob.slice(0, blob.size, "application/pdf") : blob;
        address = objectAddress(typed);
        setLoaded({ state: "shown", address });
      })
      .catch((error: unknown) => {
        if (gone) return;
        if (error instanceof ApiError && error.code === PIN_REQUIRED_CODE) setLoaded({ state: "pin" });
        else setLoaded({ state: "failed", message: error instanceof Error && error.message ? error.message : COULD_NOT_OPEN });
      });
    return () => {
      gone = true;
      if (address) releaseObjectAddress(address);
    };
  }, [kind, item.apiPath, item.src, attempt]);
  return loaded;
}

/** Saving what the viewer shows: the busy flag, the failure, and the action. */
function useDownload(item: ViewerItem) {
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const name = item.fileName?.trim() || item.title?.trim() || "document";
  const possible = Boolean(item.apiPath || item.src);
  const save = async () => {
    if (saving || !possible) return;
    setSaving(true);
    setFailure(null);
    try {
      // A file of the server: the desktop program's save dialog, a browser download elsewhere.
      if (item.apiPath) await saveApiFile(item.apiPath, name);
      else if (item.src) downloadAddress(item.src, name);
    } catch (error) {
      setFailure(error instanceof Error && error.message ? error.message : COULD_NOT_SAVE);
    } finally {
      setSaving(false);
    }
  };
  return { saving, failure, possible, save };
}

function ViewerDialog({ kind: opened, item, onClose }: { kind: ViewerKind; item: ViewerItem; onClose: () => void }) {
  const kind = shownKind(opened, item);
  const [attempt, setAttempt] = useState(0);
  const loaded = useLoadedItem(kind, item, attempt);
  const download = useDownload(item);
  const header = itemHeader(item);
  const closeButton = useRef<HTMLButtonElement>(null);
  const pressedOnBackdrop = useRef(false);

  useEffect(() => {
    document.body.classList.add(styles.scrollLocked);
    closeButton.current?.focus();
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("keydown", onKey);
    return () => {
      document.body.classList.remove(styles.scrollLocked);
      document.removeEventListener("keydown", onKey);
    };
  }, [onClose]);

  const downloadButton = (
    <button type="button" className={styles.download} disabled={download.saving || !download.possible} onClick={() => void download.save()}>
      {download.saving ? "Saving…" : "Download"}
    </button>
  );

  let body: ReactNode;
  if (loaded.state === "pin") body = <DocumentPinForm onUnlocked={() => setAttempt((n) => n + 1)} />;
  else if (loaded.state === "failed") body = <p className={styles.message}>{loaded.message}</p>;
  else if (kind === "none") {
    body = <p className={styles.message}>{isTooBig(item) ? tooBigText(item.bytes!) : cannotShowText(item.mimeType)}</p>;
  } else if (loaded.state === "shown" && kind === "pdf") {
    body = (
      <PdfView src={loaded.address} title={header.heading} layout="fill" tone="dark" failure={downloadButton} fragment={pdfFragment(item.page)} />
    );
  } else if (loaded.state === "shown" && (kind === "video" || kind === "audio")) {
    body = <MediaPlayer src={loaded.address} kind={kind} />;
  } else if (loaded.state === "shown") {
    body = <ImageView src={loaded.address} alt={item.title?.trim() || "Receipt"} rotationDeg={item.rotationDeg} onRotate={item.onRotate} />;
  } else body = <p className={styles.message}>Loading…</p>;

  return (
    <div
      className={styles.backdrop}
      onPointerDown={(event) => (pressedOnBackdrop.current = event.target === event.currentTarget)}
      onPointerUp={(event) => {
        if (pressedOnBackdrop.current && event.target === event.currentTarget) onClose();
        pressedOnBackdrop.current = false;
      }}
    >
      <div className={styles.dialog} role="dialog" aria-modal="true" aria-label={header.heading || "Document"}>
        <header className={styles.header}>
          <div className={styles.titles}>
            <h2 className={styles.heading}>{header.heading}</h2>
            {header.detail ? <p className={styles.detail}>{header.detail}</p> : null}
          </div>
          {downloadButton}
          <button ref={closeButton} type="button" className={styles.close} aria-label="Close" title="Close (Esc)" onClick={onClose}>
            ✕
          </button>
        </header>
        {download.failure ? (
          <p className={styles.saveFailed} role="alert">
            {download.failure}
          </p>
        ) : null}
        <div className={styles.body}>{body}</div>
      </div>
    </div>
  );
}
