"use client";

// A chosen document on the compose page: a thumbnail of a picture or a PDF, fetched
// with the user's token, or a word for what it is; a click looks at it.

import { useApiFile } from "@/shell/api-file";
import { mediaKind } from "@/shell/document-viewer-item";
import { PdfView } from "@/shell/pdf-view";
import { THUMBNAIL_FRAGMENT, documentFilePath, documentLabel, tileLook, type SendableDocument } from "./compose-model";
import styles from "./outbox.module.css";

export interface ChosenTileProps {
  document: SendableDocument;
  onLook: () => void;
  onRemove: () => void;
}

export function ChosenTile({ document, onLook, onRemove }: ChosenTileProps) {
  const look = tileLook(document);
  const pdf = mediaKind(document.mimeType) === "pdf";
  const { file } = useApiFile(look === "thumbnail" ? documentFilePath(document) : null, { pdf });
  const label = documentLabel(document);

  let face;
  if (look !== "thumbnail") face = <span className={styles.tileWord}>{look}</span>;
  else if (file.state === "pin") face = <span className={styles.tileWord}>Locked</span>;
  else if (file.state === "failed") face = <span className={styles.tileWord}>Not shown</span>;
  else if (file.state !== "shown") face = <span className={styles.tileWord}>Loading…</span>;
  else if (pdf) face = <PdfView src={file.address} title={label} layout="thumbnail" fragment={THUMBNAIL_FRAGMENT} />;
  else face = <img src={file.address} alt={label} />;

  return (
    <li className={styles.tile}>
      <button type="button" className={styles.tileLook} onClick={onLook} title={document.fileName}>
        <span className={styles.tileFace}>{face}</span>
        <span className={styles.tileLabel}>{label}</span>
      </button>
      <button
        type="button"
        className={styles.tileRemove}
        aria-label={`Take ${document.fileName} off the message`}
        title="Take it off the message"
        onClick={onRemove}
      >
        ×
      </button>
    </li>
  );
}
