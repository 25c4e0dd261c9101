"use client";

// The checklist of one file — a driver's, a vehicle's or the company's — requirement by
// requirement, with what closes each gap. The driver file and the vehicle file show it.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DocumentDrawer } from "@/documents/document-drawer";
import { archiveRefusal, archiveSummary, readArchiveResults, UNDO_REASON } from "@/documents/drawer-model";
import { openApiFileInTab } from "@/shell/api-file";
import { refusalText } from "@/shell/error-text";
import { isManager, isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { ChecklistRow, type ApplicationGap, type PreviousEmployers } from "./checklist-row";
import type { CopyAct, CopyActions } from "./checklist-copies";
import {
  PDF_FAILED,
  PRINT_ALL_NOTE,
  allFormsFileName,
  allFormsPath,
  formsPath,
  formsToSign,
  outstandingRequestOf,
  readDriverForms,
  sendableTemplateOf,
  type DriverForms,
  type OutstandingRequest,
  type SendableTemplate,
} from "./driver-forms";
import { countsLine, isOwed, stopBanner, summaryBox, takenOutHref, unfiledLine, type FileCopy, type ReadinessFile } from "./readiness-file";
import styles from "./checklist.module.css";

export type { ApplicationGap, PreviousEmployers };

export interface ReadinessChecklistProps {
  file: ReadinessFile;
  /** Put before a saved copy's name when the document has none of its own ("driver-Dora Driver"). */
  fileNamePrefix: string;
  /** Driver files: the templates that can be sent, and the signature requests still out with him. */
  templates?: readonly SendableTemplate[];
  requests?: readonly OutstandingRequest[];
  /** Sends a template to be signed; absent while a send runs. */
  onSendTemplate?: (template: SendableTemplate) => void;
  /** Something in the file changed: the page reads it again. Without it the list is read-only. */
  onChanged?: () => void;
  /** A form type's wording was saved: the page reads its templates again. */
  onFormsSaved?: () => void;
  application?: ApplicationGap;
  employers?: PreviousEmployers;
}

const COPY_FAILED = "That could not be done just now.";
const post = (path: string, body?: unknown) => apiFetch(path, { method: "POST", body: body === undefined ? undefined : JSON.stringify(body) });

export function ReadinessChecklist(props: ReadinessChecklistProps) {
  const { file, fileNamePrefix, templates = [], requests = [], onChanged } = props;
  const { role } = useShell();
  const office = isOffice(role);
  const manager = isManager(role);
  const editable = onChanged !== undefined;
  const { entity } = file;
  const driverFile = entity.scope === "driver";

  // The forms of a driver's file; without them the form buttons are left out.
  const [forms, setForms] = useState<DriverForms | null>(null);
  const formsTicket = useRef(0);
  const readForms = useCallback(() => {
    if (!driverFile || !office) return;
    const mine = ++formsTicket.current;
    apiFetch(formsPath(entity.key)).then(
      (answer) => mine === formsTicket.current && setForms(readDriverForms(answer)),
      () => mine === formsTicket.current && setForms(null),
    );
  }, [driverFile, office, entity.key]);
  useEffect(() => {
    readForms();
    return () => {
      formsTicket.current++;
    };
  }, [readForms]);

  const [drawer, setDrawer] = useState<string | null>(null);
  const [copyError, setCopyError] = useState<string | null>(null);
  const [copyBusy, setCopyBusy] = useState<{ id: string; act: CopyAct } | null>(null);
  const [renewalFor, setRenewalFor] = useState<string | null>(null);
  const [printing, setPrinting] = useState(false);
  const [printError, setPrintError] = useState<string | null>(null);

  const changed = () => onChanged?.();

  const copyActions: CopyActions = {
    mayChoose: office && editable,
    mayArchive: manager && editable,
    busy: copyBusy,
    open: setDrawer,
    run: async (act: CopyAct, copy: Pick<FileCopy, "id">) => {
      if (copyBusy) return false;
      setCopyBusy({ id: copy.id, act });
      setCopyError(null);
      const path = `/documents/${encodeURIComponent(copy.id)}`;
      try {
        if (act === "choose") await post(`${path}/current`);
        else if (act === "dates") await apiFetch(`${path}/current`, { method: "DELETE" });
        else if (act === "undo") await post(`${path}/restore`, { reason: UNDO_REASON });
        else {
          const refusal = archiveRefusal(readArchiveResults(await post("/documents/archive", { ids: [copy.id], reason: "older_copy" })), copy.id);
          if (refusal) {
            setCopyError(refusal);
            return false;
          }
        }
        changed();
        return true;
      } catch (failure) {
        setCopyError(refusalText(failure, COPY_FAILED));
        return false;
      } finally {
        setCopyBusy(null);
      }
    },
    archiveMany: async (copies) => {
      const results = readArchiveResults(await post("/documents/archive", { ids: copies.map((copy) => copy.id), reason: "older_copy" }));
      changed();
      return archiveSummary(results);
    },
  };

  const toSign = forms ? formsToSign(file.items, forms.forms, isOwed) : [];
  const printAll = async () => {
    if (printing) return;
    setPrinting(true);
    setPrintError(null);
    try {
      await openApiFileInTab(allFormsPath(entity.key, toSign), allFormsFileName(forms?.driver.name ?? entity.label));
    } catch (failure) {
      setPrintError(refusalText(failure, PDF_FAILED));
    } finally {
      setPrinting(false);
    }
  };

  const banner = stopBanner(file);
  const summary = summaryBox(file);
  const unfiled = unfiledLine(file);

  return (
    <div className={styles.checklist}>
      {banner ? (
        <p className="notice notice-error" role="alert">
          {banner}
        </p>
      ) : null}
      {summary.tone === "rose" ? (
        <div className={`${styles.summary} ${styles.summaryRose}`}>
          <p>{summary.text}</p>
          <ul className="chip-list" aria-label="Nothing on file">
            {summary.absent.map((item) => (
              <li key={item.typeCode} className="chip tone-red">
                {item.label}
              </li>
            ))}
          </ul>
        </div>
      ) : summary.tone === "none" ? (
        <p className="muted">{summary.text}</p>
      ) : (
        <p className={`${styles.summary} ${summary.tone === "green" ? styles.summaryGreen : styles.summaryAmber}`}>{summary.text}</p>
      )}
      {toSign.length > 0 ? (
        <div className={styles.printAll}>
          <button type="button" className="button" disabled={printing} onClick={() => void printAll()}>
            {printing ? "Preparing…" : "Print all forms to sign"}
          </button>
          <span className="hint">{PRINT_ALL_NOTE}</span>
          {printError ? (
            <span className="field-error" role="alert">
              {printError}
            </span>
          ) : null}
        </div>
      ) : null}
      {file.items.length > 0 ? <p className={styles.counts}>{countsLine(file)}</p> : null}
      {office ? (
        <p className={styles.takenOut}>
          <Link href={takenOutHref(entity)}>Documents taken out of this file</Link> — kept, and a manager can put one back.
        </p>
      ) : null}
      {copyError ? (
        <p className="notice notice-error" role="alert">
          {copyError}
        </p>
      ) : null}
      <ul className={styles.items} aria-label="Requirements">
        {file.items.map((item) => {
          const template = sendableTemplateOf(item, entity.scope, templates);
          return (
            <ChecklistRow
              key={item.typeCode}
              item={item}
              entity={entity}
              forms={forms}
              template={template}
              request={template ? outstandingRequestOf(template, requests) : null}
              onSendTemplate={editable ? props.onSendTemplate : undefined}
              editable={editable}
              copyActions={copyActions}
              onOpen={setDrawer}
              onChanged={changed}
              onFormsSaved={() => {
                readForms();
                props.onFormsSaved?.();
              }}
              renewalOpen={renewalFor === item.typeCode}
              onRenewal={(open) => setRenewalFor(open ? item.typeCode : null)}
              application={props.application}
              employers={props.employers}
            />
          );
        })}
      </ul>
      {unfiled ? <p className="muted">{unfiled}</p> : null}
      {drawer ? (
        <DocumentDrawer
          id={drawer}
          fileNamePrefix={fileNamePrefix}
          openedFromDriver={driverFile ? entity.key : null}
          onChanged={() => changed()}
          onClose={() => setDrawer(null)}
        />
      ) : null}
    </div>
  );
}
