"use client";
// The viewer's full-screen dialog: the item fetched and shown as a picture, a PDF or a
// recording, with its Download.

import { useRef, useState, type ReactNode } from "react";
import { handOverDownload, saveApiFile } from "@/core/save-api-file";
import { useApiFile, type ApiFile } from "./api-file";
import { Dialog } from "./dialog";
import { DocumentPinForm } from "./document-pin-form";
import {
  COULD_NOT_SAVE,
  NOTHING_TO_SHOW,
  cannotShowText,
  isHeic,
  isTooBig,
  itemHeader,
  pdfFragment,
  shownKind,
  tooBigText,
  type ViewerItem,
  type ViewerKind,
} from "./document-viewer-item";
import { errorText } from "./error-text";
import { ImageView } from "./image-view";
import { MediaPlayer } from "./media-player";
import { PdfView } from "./pdf-view";
import styles from "./document-viewer.module.css";

/** Saving what the viewer shows: a file of the server through the program's save, a ready address as a download. */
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
      if (item.apiPath) await saveApiFile(item.apiPath, name);
      else if (item.src) handOverDownload(item.src, name);
    } catch (error) {
      setFailure(errorText(error, COULD_NOT_SAVE));
    } finally {
      setSaving(false);
    }
  };
  return { saving, failure, possible, save };
}

export function ViewerDialog({ kind: opened, item, onClose }: { kind: ViewerKind; item: ViewerItem; onClose: () => void }) {
  const kind = shownKind(opened, item);
  const fetched = useApiFile(kind !== "none" ? item.apiPath : null, { pdf: kind === "pdf" });
  let loaded: ApiFile = fetched.file;
  if (kind === "none") loaded = { state: "idle" };
  else if (!item.apiPath) loaded = item.src ? { state: "shown", address: item.src } : { state: "failed", message: NOTHING_TO_SHOW };
  const download = useDownload(item);
  const header = itemHeader(item);
  // A picture the webview could not draw: the placeholder, as for a type known beforehand.
  const [undrawable, setUndrawable] = useState(false);
  const fetchedType = loaded.state === "shown" ? loaded.mimeType : undefined;
  const shownType = isHeic(fetchedType) ? fetchedType : item.mimeType || fetchedType;
  const closeButton = useRef<HTMLButtonElement>(null);

  const downloadButton = (
    <button type="button" className={styles.download} disabled={download.saving || !download.possible} onClick={() => void download.save()}>
      {download.saving ? "Saving…" : "Download"}
    </button>
  );

  let body: ReactNode;
  if (loaded.state === "pin") body = <DocumentPinForm onUnlocked={fetched.onUnlocked} />;
  else if (loaded.state === "failed") body = <p className={styles.message}>{loaded.message}</p>;
  else if (kind === "none") {
    body = <p className={styles.message}>{isTooBig(item) ? tooBigText(item.bytes!) : cannotShowText(item.mimeType)}</p>;
  } else if (kind === "image" && loaded.state === "shown" && (undrawable || isHeic(fetchedType))) {
    body = <p className={styles.message}>{cannotShowText(shownType)}</p>;
  } else if (loaded.state === "shown" && kind === "pdf") {
    body = (
      <PdfView src={loaded.address} title={header.heading} layout="fill" tone="dark" failure={downloadButton} fragment={pdfFragment(item.page)} />
    );
  } else if (loaded.state === "shown" && (kind === "video" || kind === "audio")) {
    body = <MediaPlayer src={loaded.address} kind={kind} />;
  } else if (loaded.state === "shown") {
    body = (
      <ImageView
        src={loaded.address}
        alt={item.title?.trim() || "Receipt"}
        rotationDeg={item.rotationDeg}
        onRotate={item.onRotate}
        onFailed={() => setUndrawable(true)}
      />
    );
  } else body = <p className={styles.message}>Loading…</p>;

  return (
    <Dialog
      label={header.heading || "Document"}
      onClose={onClose}
      initialFocus={closeButton}
      lockScroll
      backdropClassName={styles.backdrop}
      className={styles.dialog}
    >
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
      {fetched.unlocked ? (
        <p className={styles.unlocked} role="status">
          {fetched.unlocked}
        </p>
      ) : null}
      <div className={styles.body}>{body}</div>
    </Dialog>
  );
}
