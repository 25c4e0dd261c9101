"use client";

// "/documents/upload": one document filed straight into the compliance file, or
// a whole folder queued into an upload batch. A stack dropped or chosen while
// "One document" is chosen switches to the folder mode.

import Link from "next/link";
import { Suspense, useCallback, useEffect, useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { useQueryParam } from "@/shell/kit";
import { FolderUpload, dropArrival, isStackDrop, type Arrival } from "./folder-upload";
import { OneDocumentUpload } from "./one-document-upload";
import { stackNotice } from "./folder-upload-model";
import { OfficeGate } from "./office-gate";
import styles from "./batches.module.css";

export const UPLOAD_OFFICE_ONLY =
  "Filing compliance documents is the office’s — dispatchers, managers and administrators. A driver-qualification file is the carrier’s record under 49 CFR 391.51, so the road from a driver’s hand into it runs through the office, exactly as it does for the paper it replaces.";
export const UPLOAD_HINT = "Drop a scan or PDF anywhere on this page, or choose it.";
export const UPLOAD_DETAILS =
  "PDF, JPEG, PNG, WebP or HEIC · up to 25 MB a file. Drag files or a whole folder anywhere onto this page, or choose them below. Each page is read automatically; whatever the reader cannot place waits in the review queue for a person.";

type Mode = "one" | "folder";

function carriesFiles(data: DataTransfer | null): data is DataTransfer {
  return Boolean(data && [...data.types].includes("Files"));
}

/**
 * While "One document" is chosen, a drop of a stack anywhere on the page is the
 * folder mode's: taken before the one-document drop sees it.
 */
function useStackDrops(enabled: boolean, onStack: (arrival: Arrival) => void) {
  useEffect(() => {
    if (!enabled) return;
    const drop = (event: DragEvent) => {
      if (!carriesFiles(event.dataTransfer) || !isStackDrop(event.dataTransfer)) return;
      event.preventDefault();
      event.stopPropagation();
      const arrival = dropArrival(event.dataTransfer);
      onStack({ ...arrival, notice: stackNotice(arrival.folders.length > 0, arrival.files.length) });
    };
    window.addEventListener("drop", drop, true);
    return () => window.removeEventListener("drop", drop, true);
  }, [enabled, onStack]);
}

function Upload() {
  const type = useQueryParam("type");
  const driver = useQueryParam("driver");
  const unit = useQueryParam("unit");
  const preset = type !== null || driver !== null || unit !== null;
  const [mode, setMode] = useState<Mode>("one");
  const [arrival, setArrival] = useState<{ serial: number; arrival: Arrival } | null>(null);

  useEffect(() => {
    if (preset) setMode("one");
  }, [preset, type, driver, unit]);

  const toFolder = useCallback((incoming: Arrival) => {
    setMode("folder");
    setArrival((before) => ({ serial: (before?.serial ?? 0) + 1, arrival: incoming }));
  }, []);
  useStackDrops(mode === "one", toFolder);

  return (
    <div className="page">
      <header className="page-header">
        <Link href="/documents" className="back-link">
          ← Documents
        </Link>
        <h1 className="page-title">Upload documents</h1>
        <ExpandableHint short={UPLOAD_HINT} details={UPLOAD_DETAILS} />
      </header>
      <div className={styles.filters} role="group" aria-label="How many">
        {(
          [
            ["one", "One document"],
            ["folder", "A whole folder"],
          ] as const
        ).map(([key, label]) => (
          <button
            key={key}
            type="button"
            className={`button ${mode === key ? "button-primary" : ""}`}
            aria-pressed={mode === key}
            onClick={() => setMode(key)}
          >
            {label}
          </button>
        ))}
      </div>
      {mode === "one" ? <OneDocumentUpload presets={{ type, driver, unit }} /> : null}
      <FolderUpload active={mode === "folder"} arrival={arrival} />
    </div>
  );
}

export function UploadPage() {
  return (
    <Suspense fallback={null}>
      <OfficeGate refusal={UPLOAD_OFFICE_ONLY}>
        <Upload />
      </OfficeGate>
    </Suspense>
  );
}
