"use client";

// The drawer's view of the page itself: the first page of a PDF, or a picture, that
// opens the full-size viewer; the document PIN form when the server asks for it.

import { useApiFile } from "@/shell/api-file";
import { DocumentPinForm } from "@/shell/document-pin-form";
import { cannotShowText, mediaKind } from "@/shell/document-viewer-item";
import { useDocumentViewer } from "@/shell/document-viewer";
import { PDF_OPENING, PdfView } from "@/shell/pdf-view";
import { documentFilePath, type DocumentRecord } from "./document-model";
import styles from "./documents.module.css";

export function DocumentPreview({ record, heading, fileName }: { record: DocumentRecord; heading: string; fileName: string }) {
  const viewer = useDocumentViewer();
  const kind = mediaKind(record.file?.mimeType, record.file?.size);
  const shows = kind === "pdf" || kind === "image";
  const path = documentFilePath(record.id);
  const { file, unlocked, onUnlocked } = useApiFile(shows ? path : null, { pdf: kind === "pdf" });

  if (!shows) return <p className={styles.small}>{cannotShowText(record.file?.mimeType)}</p>;
  if (file.state === "pin") return <DocumentPinForm onUnlocked={onUnlocked} />;
  if (file.state === "failed") {
    return (
      <p className="notice notice-error" role="alert">
        {file.message}
      </p>
    );
  }
  if (file.state !== "shown") return <p className="muted">{PDF_OPENING}</p>;

  const open = () => {
    const item = { apiPath: path, title: heading, caption: heading, fileName, mimeType: record.file?.mimeType ?? undefined };
    if (kind === "pdf") viewer.openPdf(item);
    else viewer.openImage(item);
  };
  return (
    <div className={styles.preview}>
      {unlocked ? (
        <p className={styles.small} role="status">
          {unlocked}
        </p>
      ) : null}
      <button type="button" className={styles.previewPage} aria-label={`Open ${heading} full size`} onClick={open}>
        {kind === "pdf" ? <PdfView src={file.address} title={heading} layout="thumbnail" /> : <img src={file.address} alt={heading} />}
      </button>
      <p className={styles.small}>Click the page to open it full size — turn it, zoom in, print it.</p>
    </div>
  );
}
