"use client";

// "/records/upload": the office's scanned invoices and the shops' PDFs, dropped
// or chosen (a whole folder too), fifty files or 60 MB at a time, each read into
// a maintenance record.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { FileDrop, type FileSource } from "@/shell/file-drop";
import { useAction } from "@/shell/form-kit";
import { PageNotice } from "@/shell/page-notice";
import { fileSizeText } from "@/documents/batch-record";
import { dropArrival, type Arrival } from "@/documents/folder-upload";
import { ACCEPT, NO_FOLDER_ACCESS, READING_FOLDER, folderReport, foldersOfPaths, walkFolders, type FolderEntry } from "@/documents/folder-upload-model";
import { OfficeGate } from "@/documents/office-gate";
import { recordHref } from "./records-model";
import {
  BATCH_FILES,
  bulkForm,
  bulkLine,
  chooseInvoices,
  duplicateText,
  invoicesText,
  overflowText,
  readBulkResult,
  skippedText,
  type BulkResult,
} from "./receipts-model";
import styles from "./records.module.css";

const REFUSAL = "Bulk upload is available to the office — dispatchers, managers and administrators.";

export function UploadInvoicesPage() {
  return (
    <OfficeGate refusal={REFUSAL}>
      <UploadInvoices />
    </OfficeGate>
  );
}

function UploadInvoices() {
  const [files, setFiles] = useState<File[]>([]);
  const held = useRef<File[]>([]);
  const [skipped, setSkipped] = useState<string[]>([]);
  const [overflow, setOverflow] = useState<string[]>([]);
  const [notice, setNotice] = useState<string | null>(null);
  const [reading, setReading] = useState(0);
  const [result, setResult] = useState<BulkResult | null>(null);
  const gone = useRef(false);
  useEffect(() => {
    gone.current = false;
    return () => {
      gone.current = true;
    };
  }, []);

  const add = useCallback((incoming: File[]) => {
    const chosen = chooseInvoices(held.current, incoming);
    held.current = chosen.files;
    setFiles(chosen.files);
    const fresh = (before: string[], more: string[]) => [...before, ...more.filter((entry) => !before.includes(entry))];
    if (chosen.skipped.length) setSkipped((before) => fresh(before, chosen.skipped));
    if (chosen.overflow.length) setOverflow((before) => fresh(before, chosen.overflow));
  }, []);

  const takeFolders = useCallback(
    async (folders: FolderEntry[]) => {
      setReading((n) => n + 1);
      try {
        const read = await walkFolders(folders, Math.max(0, BATCH_FILES - held.current.length));
        if (gone.current) return;
        add(read.files);
        setNotice(folderReport(folders.map((folder) => folder.name), { taken: read.files.length, passed: read.passed, roomRanOut: read.roomRanOut }, BATCH_FILES));
      } finally {
        if (!gone.current) setReading((n) => n - 1);
      }
    },
    [add],
  );

  const take = (arrival: Arrival) => {
    setResult(null);
    if (arrival.noFolderAccess) {
      setNotice(NO_FOLDER_ACCESS);
      return;
    }
    if (arrival.files.length) add(arrival.files);
    if (arrival.folders.length) void takeFolders(arrival.folders);
  };

  const upload = useAction(async () => {
    const sent = held.current;
    const answer = await apiFetch("/records/bulk", { method: "POST", body: bulkForm(sent) });
    held.current = [];
    setFiles([]);
    setSkipped([]);
    setOverflow([]);
    setNotice(null);
    setResult(readBulkResult(answer, sent.length));
  }, "Upload failed");

  const onFiles = (chosen: File[], source: FileSource) => take(source === "folder" ? { files: [], folders: foldersOfPaths(chosen) } : { files: chosen, folders: [] });
  const skippedLine = skippedText(skipped);
  const overflowLine = overflowText(overflow);

  return (
    <div className={`page ${styles.upload}`}>
      <Link href="/records" className="back-link">
        ← Records
      </Link>
      <header className="page-header">
        <h1 className="page-title">Upload invoices</h1>
        <p className="page-subline">Drop a folder or scans anywhere on this page.</p>
      </header>

      <FileDrop
        onFiles={onFiles}
        accept={ACCEPT}
        multiple
        folder
        wholePage
        disabled={upload.busy}
        dropText="Drop them — anywhere on this page will do"
        onDropData={(data) => {
          take(dropArrival(data));
          return true;
        }}
      >
        <p className="file-drop-text">Drag invoices here, or anywhere on this page — a whole folder, scans, or the PDFs the shops emailed</p>
        <p className={styles.small}>PDF, JPEG, PNG, WebP or HEIC</p>
      </FileDrop>

      <PageNotice notice={reading > 0 ? { text: READING_FOLDER, tone: "info" } : null} />
      <PageNotice notice={notice ? { text: notice, tone: "info" } : null} />
      {skippedLine ? <p className={styles.warn}>{skippedLine}</p> : null}
      {overflowLine ? <p className={styles.warn}>{overflowLine}</p> : null}

      {files.length ? (
        <ul className={styles.fileList} aria-label="Invoices to upload">
          {files.map((file) => (
            <li key={`${file.name}|${file.size}`}>
              <span className={styles.fileName}>{file.name}</span>
              <span className={styles.small}>{fileSizeText(file.size)}</span>
            </li>
          ))}
        </ul>
      ) : null}

      {upload.error ? (
        <p className="notice notice-error" role="alert">
          {upload.error}
        </p>
      ) : null}
      {files.length ? (
        <div className={styles.sendRow}>
          <button type="button" className="button button-primary" disabled={upload.busy} onClick={() => void upload.run()}>
            {upload.busy ? `Uploading ${files.length}…` : `Upload ${invoicesText(files.length)}`}
          </button>
          {upload.busy ? <p className={styles.small}>Reading each document — this takes a moment per file.</p> : null}
        </div>
      ) : null}

      {result ? <BulkOutcome result={result} /> : null}
    </div>
  );
}

function BulkOutcome({ result }: { result: BulkResult }) {
  return (
    <section className={`card ${styles.step}`} aria-label="Uploaded" role="status">
      <h2 className="card-title">{bulkLine(result)}</h2>
      <p>
        They are being read now. Once each document has been processed it appears in the <Link href="/records?status=pending_review">review queue</Link> for you to confirm and
        approve.
      </p>
      {result.duplicates.length ? (
        <>
          <ul className={styles.outcomeList}>
            {result.duplicates.map((duplicate, index) => (
              <li key={index}>
                {duplicateText(duplicate)} {duplicate.recordId ? <Link href={recordHref(duplicate.recordId)}>Open it</Link> : null}
              </li>
            ))}
          </ul>
          <p className={styles.small}>
            The rest of the batch went in. If one of these really is a different visit, it needs its own scan — two visits cannot share one file.
          </p>
        </>
      ) : null}
      {result.failed.length ? (
        <ul className={styles.outcomeList}>
          {result.failed.map((failed, index) => (
            <li key={index} className={styles.bad}>
              {failed.fileName}
              {failed.reason ? ` — ${failed.reason}` : ""}
            </li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}
