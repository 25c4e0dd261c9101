"use client";

// "Also filed under the company in Documents": the company's filings, read-only, in
// folders by type; a filing opens in the viewer.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DocumentBadges } from "@/documents/document-parts";
import { documentFilePath, documentName, readDocumentPage, type DocumentRecord } from "@/documents/document-model";
import { mediaKind } from "@/shell/document-viewer-item";
import { useDocumentViewer } from "@/shell/document-viewer";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead } from "@/shell/page-read";
import {
  COMPANY_DOCUMENTS_PAGE,
  COMPANY_DOCUMENTS_PAGES,
  companyDocumentsPath,
  filedCaption,
  filedDateText,
  filedDetailText,
  filedFolders,
  moreInDocumentsText,
} from "./company-model";
import styles from "./company.module.css";

const UNREAD = "The papers filed in Documents could not be read just now. What was added here is below and is unaffected.";

/** Pages 1 to 10 of the company's documents, stopping after a short page. */
async function readFiled(): Promise<{ rows: DocumentRecord[]; total: number }> {
  const rows: DocumentRecord[] = [];
  let total = 0;
  for (let page = 1; page <= COMPANY_DOCUMENTS_PAGES; page++) {
    const read = readDocumentPage(await apiFetch(companyDocumentsPath(page)));
    rows.push(...read.rows);
    total = Math.max(total, read.total);
    if (read.rows.length < COMPANY_DOCUMENTS_PAGE) break;
  }
  return { rows, total: Math.max(total, rows.length) };
}

export function FiledUnderCompany() {
  const read = usePageRead(
    async () => {
      try {
        return await readFiled();
      } catch {
        throw new Error(UNREAD);
      }
    },
    [],
    UNREAD,
  );
  const [open, setOpen] = useState<ReadonlySet<string>>(new Set());
  const viewer = useDocumentViewer();
  const folders = read.data ? filedFolders(read.data.rows) : null;

  const show = (doc: DocumentRecord, typeLabel: string) => {
    const item = { apiPath: documentFilePath(doc.id), title: documentName(doc), caption: filedCaption(doc, typeLabel), mimeType: doc.file?.mimeType ?? undefined, fileName: doc.file?.originalName ?? undefined };
    if (mediaKind(doc.file?.mimeType) === "image") viewer.openImage(item);
    else viewer.openPdf(item);
  };
  const toggle = (label: string) =>
    setOpen((was) => {
      const now = new Set(was);
      if (now.has(label)) now.delete(label);
      else now.add(label);
      return now;
    });

  return (
    <section className={styles.section} aria-labelledby="company-filed">
      <div className={styles.titleRow}>
        <h2 id="company-filed" className={styles.sectionTitle}>
          Also filed under the company in Documents
        </h2>
        <Link href="/documents?scope=company" className="button button-small">
          Open Documents
        </Link>
      </div>
      <ExpandableHint
        short="Shown here from Documents; change them there."
        details="Uploaded in Documents with “The company” as whose paper it is. They show up here on their own — nothing has to be filed twice. Renaming one, dating it or taking it out is done in Documents, which is also where it is watched for expiration."
      />
      {read.error && !folders ? <p className={styles.failure}>{read.error}</p> : null}
      {folders === null ? (
        read.error ? null : <p className="muted">Loading…</p>
      ) : folders.length === 0 ? (
        <p className="muted">Nothing in Documents is filed under the company yet.</p>
      ) : (
        <ul className={styles.folders}>
          {folders.map((folder) => {
            const shown = open.has(folder.label);
            const newest = folder.filings[0];
            return (
              <li key={folder.label} className={styles.folder}>
                <button type="button" className={styles.folderLine} aria-expanded={shown} onClick={() => toggle(folder.label)}>
                  <span aria-hidden="true">{shown ? "▾" : "▸"}</span>
                  <span className={styles.folderLabel}>{folder.label}</span>
                  <span className="muted">{folder.filings.length}</span>
                  {shown ? null : <span className="hint">{`${documentName(newest)} · ${filedDateText(newest)}`}</span>}
                  {newest.superseded ? null : <DocumentBadges doc={newest} />}
                </button>
                {shown ? (
                  <ul className={styles.filings}>
                    {folder.filings.map((doc) => (
                      <li key={doc.id}>
                        <button type="button" className={styles.filing} onClick={() => show(doc, folder.label)}>
                          <span className={styles.filingName}>{documentName(doc)}</span>
                          <span className="hint">{filedDetailText(doc)}</span>
                          <DocumentBadges doc={doc} />
                        </button>
                      </li>
                    ))}
                  </ul>
                ) : null}
              </li>
            );
          })}
        </ul>
      )}
      {read.data && read.data.total > read.data.rows.length ? <p className="hint">{moreInDocumentsText(read.data.rows.length, read.data.total)}</p> : null}
    </section>
  );
}
