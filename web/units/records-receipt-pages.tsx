"use client";

// The receipt's pages on its record: each loaded as it comes near the view, a PDF
// in the PDF view, a photograph turned the way it was saved; either opens full
// screen, where those allowed may turn a photograph.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { saveApiFile } from "@/core/save-api-file";
import { useApiFile } from "@/shell/api-file";
import { cannotShowText, isHeic, mediaKind } from "@/shell/document-viewer-item";
import { useDocumentViewer } from "@/shell/document-viewer";
import { errorText } from "@/shell/error-text";
import { PdfView } from "@/shell/pdf-view";
import { fileSizeText } from "@/documents/batch-record";
import {
  isPdf,
  pageCaption,
  pageFileName,
  pageTitle,
  pageTotal,
  recordPages,
  type MaintenanceRecord,
  type RecordPage,
} from "./records-model";
import styles from "./records.module.css";

const PAGE_NOT_LOADED = "Failed to load this page";

/** True once the element has come within 400 px of the view (at once where nothing can tell). */
export function useNear(): [React.RefObject<HTMLDivElement | null>, boolean] {
  const box = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(false);
  useEffect(() => {
    const element = box.current;
    if (!element || near) return;
    if (typeof IntersectionObserver === "undefined") {
      setNear(true);
      return;
    }
    const observer = new IntersectionObserver((entries) => entries.some((entry) => entry.isIntersecting) && setNear(true), { rootMargin: "400px" });
    observer.observe(element);
    return () => observer.disconnect();
  }, [near]);
  return [box, near];
}

export function ReceiptPages({ record, mayTurn, onTurned }: { record: MaintenanceRecord; mayTurn: boolean; onTurned: () => void }) {
  const pages = recordPages(record);
  const count = Math.max(pages.length, pageTotal(record));
  return (
    <section className={`card ${styles.pages}`} aria-label="Receipt">
      <h2 className="card-title">{count > 1 ? `Receipt — ${count} pages` : "Receipt"}</h2>
      {record.awaitingPages ? <p className={styles.amber}>More pages were promised and have not arrived</p> : null}
      {pages.length === 0 ? <p className={styles.small}>There is no image on this record.</p> : null}
      {pages.map((page) => (
        <ReceiptPage key={page.page} record={record} page={page} count={count} mayTurn={mayTurn} onTurned={onTurned} />
      ))}
    </section>
  );
}

function ReceiptPage({ record, page, count, mayTurn, onTurned }: { record: MaintenanceRecord; page: RecordPage; count: number; mayTurn: boolean; onTurned: () => void }) {
  const viewer = useDocumentViewer();
  const [box, near] = useNear();
  const pdf = isPdf(page.mimeType);
  // A photograph the page cannot draw (HEIC) is not fetched: the viewer's placeholder stands in.
  const drawable = pdf || mediaKind(page.mimeType ?? "image/jpeg") === "image";
  const { file } = useApiFile(near && drawable ? page.filePath : null, { pdf });
  const [broken, setBroken] = useState(false);
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string | null>(null);
  const several = count > 1;
  const item = {
    apiPath: page.filePath,
    title: pageTitle(record, page.page, count),
    caption: pageCaption(record),
    fileName: pageFileName(record, page, several),
    mimeType: page.mimeType ?? (pdf ? "application/pdf" : "image/jpeg"),
    bytes: page.size ?? undefined,
  };

  const download = async () => {
    setSaving(true);
    setSaveError(null);
    try {
      await saveApiFile(page.filePath, item.fileName);
    } catch (failure) {
      setSaveError(errorText(failure, "The download could not be saved."));
    } finally {
      setSaving(false);
    }
  };

  const openPhoto = () =>
    viewer.openMedia({
      ...item,
      rotationDeg: page.rotationDeg,
      onRotate: mayTurn
        ? async (degrees: number) => {
            await apiFetch(page.rotationPath, { method: "PATCH", body: JSON.stringify({ rotationDeg: degrees }) });
            onTurned();
          }
        : undefined,
    });

  let body: React.ReactNode;
  if (!drawable) body = <p className={styles.small}>{cannotShowText(page.mimeType)}</p>;
  // A HEIC photograph stored under another type is known by its bytes once they arrive.
  else if (file.state === "shown" && !pdf && isHeic(file.mimeType)) body = <p className={styles.small}>{cannotShowText(file.mimeType)}</p>;
  else if (file.state === "failed" || broken) body = <p className={styles.bad}>{PAGE_NOT_LOADED}</p>;
  else if (file.state !== "shown") body = <p className="muted">Loading…</p>;
  else if (pdf) {
    body = (
      <>
        <div className={styles.pdfPage}>
          <PdfView src={file.address} title={item.title} layout="thumbnail" />
        </div>
        <div className={styles.buttons}>
          <button type="button" className="button button-small" disabled={saving} onClick={() => void download()}>
            {saving ? "Saving…" : "Download"}
          </button>
          <button type="button" className="button button-small" onClick={() => viewer.openPdf(item)}>
            Open full screen
          </button>
        </div>
        {saveError ? <p className={styles.bad}>{saveError}</p> : null}
      </>
    );
  } else {
    body = (
      <button type="button" className={styles.photo} aria-label={`Open page ${page.page} full screen`} onClick={openPhoto}>
        <img src={file.address} alt={item.title} style={{ transform: `rotate(${page.rotationDeg}deg)` }} onError={() => setBroken(true)} />
      </button>
    );
  }

  return (
    <div ref={box} className={styles.page}>
      <p className={styles.pageTitle}>
        <strong>
          Page {page.page} of {count}
        </strong>{" "}
        <span className={styles.small}>
          {pdf ? "PDF" : "Photo"} · {fileSizeText(page.size)}
        </span>
      </p>
      {body}
    </div>
  );
}
