"use client";

// The papers kept for a candidate, one at a time on a dark full-screen layer: the
// previous and next ones with the arrow keys, wrapping around.

import { useEffect, useRef, useState } from "react";
import { saveApiFile } from "@/core/save-api-file";
import { useApiFile } from "@/shell/api-file";
import { Dialog } from "@/shell/dialog";
import { errorText } from "@/shell/error-text";
import { PdfView } from "@/shell/pdf-view";
import { candidateFilePath, type CandidatePaper } from "./candidate-model";
import styles from "./hiring.module.css";

export const FILE_NOT_LOADED = "Could not load the file";

export function CandidateViewer({ files, names, start, onClose }: { files: readonly CandidatePaper[]; names: readonly string[]; start: number; onClose: () => void }) {
  const [at, setAt] = useState(start);
  const file = files[at];
  const pdf = (file?.mimeType ?? "").toLowerCase() === "application/pdf";
  const path = file ? candidateFilePath(file.id) : null;
  const fetched = useApiFile(path, { pdf });
  const [saving, setSaving] = useState(false);
  const [saveFailed, setSaveFailed] = useState<string | null>(null);
  const close = useRef<HTMLButtonElement>(null);
  const several = files.length > 1;
  const title = file?.originalName ?? names[at] ?? "File";

  const step = (by: number) => setAt((held) => (held + by + files.length) % files.length);
  useEffect(() => {
    if (!several) return;
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "ArrowLeft") step(-1);
      else if (event.key === "ArrowRight") step(1);
      else return;
      event.preventDefault();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [several, files.length]);

  const download = async () => {
    if (!path || saving) return;
    setSaving(true);
    setSaveFailed(null);
    try {
      await saveApiFile(path, title);
    } catch (error) {
      setSaveFailed(errorText(error, FILE_NOT_LOADED));
    } finally {
      setSaving(false);
    }
  };

  const loaded = fetched.file;
  let body;
  if (loaded.state === "failed" || loaded.state === "pin") body = <p>{FILE_NOT_LOADED}</p>;
  else if (loaded.state !== "shown") body = <p>Loading…</p>;
  else if (pdf) body = <PdfView src={loaded.address} title={title} layout="fill" tone="dark" />;
  else body = <img className={styles.viewerImage} src={loaded.address} alt={title} />;

  return (
    <Dialog label={title} onClose={onClose} initialFocus={close} lockScroll backdropClassName={styles.viewer} className={styles.viewerPanel}>
      <div className={styles.viewerBar}>
        <span className={styles.viewerTitle}>{title}</span>
        <span className={styles.viewerCount}>{`${at + 1} / ${files.length}`}</span>
        {several ? (
          <>
            <button type="button" className={styles.viewerButton} aria-label="Previous document" onClick={() => step(-1)}>
              ‹
            </button>
            <button type="button" className={styles.viewerButton} aria-label="Next document" onClick={() => step(1)}>
              ›
            </button>
          </>
        ) : null}
        {pdf ? (
          <button type="button" className={styles.viewerButton} disabled={saving} onClick={() => void download()}>
            {saving ? "Saving…" : "Download"}
          </button>
        ) : null}
        <button ref={close} type="button" className={styles.viewerButton} aria-label="Close" onClick={onClose}>
          ✕
        </button>
      </div>
      {saveFailed ? (
        <p className="notice notice-error" role="alert">
          {saveFailed}
        </p>
      ) : null}
      <div className={styles.viewerBody}>{body}</div>
    </Dialog>
  );
}
