"use client";

// One requirement of a file: its state, its sentence and the lines under it, and the
// buttons that close its gap.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { openApiFileInTab } from "@/shell/api-file";
import { fleetToday } from "@/shell/calendar";
import { useDocumentViewer } from "@/shell/document-viewer";
import { refusalText } from "@/shell/error-text";
import { formatDate } from "@/shell/formats";
import { RecordRenewalForm } from "@/shell/renewal-form";
import { NOT_RENEWED_ACTION, RENEWED_ACTION, UPLOAD_COPY, clearRenewal, runOutLine } from "@/shell/renewals";
import { isManager, isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { CompanySigningButton } from "@/signing/company-signing";
import { FormDraftButton } from "@/signing/form-draft";
import { ItemCopies, type ArchivedHere, type CopyActions } from "./checklist-copies";
import {
  PDF_FAILED,
  PREVIEW_CAPTION,
  formFileName,
  formNote,
  formOf,
  formPdfPath,
  formTitle,
  mayEmail,
  outstandingSentence,
  previewFileName,
  previewPath,
  viewPrintLabel,
  viewPrintTitle,
  type DriverForms,
  type OutstandingRequest,
  type SendableTemplate,
} from "./driver-forms";
import { EmailToSignButton } from "./email-to-sign";
import {
  chosenLine,
  heldLine,
  isOpen,
  isOwed,
  itemSentence,
  renewalAction,
  showsCopies,
  stateBadge,
  supersededLine,
  uploadHref,
  type ReadinessFile,
  type ReadinessItem,
  type RowTone,
} from "./readiness-file";
import styles from "./checklist.module.css";

/** The employment application a driver on the roster fills in, and the requirement it fills. */
export interface ApplicationGap {
  typeCode: string;
  /** The application out with him now (invited or in progress). */
  request: { id: string; createdAt: string | null; linkOpenedAt: string | null } | null;
  /** Opens the page's request panel; absent when it may not be sent from here. */
  onSend?: () => void;
}

/** The previous-employer requirement's link to the page's section about them. */
export interface PreviousEmployers {
  /** The state of the employer checks (`not_asked`, `no_release`, `asked`…), when known. */
  state: string | null;
  /** The progress sentence of the checks, when there is one. */
  progress: string | null;
  onShow: () => void;
}

const ASK_STATES = new Set(["not_asked", "no_release", "no_application"]);

const ROW_CLASS: Record<RowTone, string> = {
  rose: styles.rowRose,
  red: styles.rowRed,
  orange: styles.rowOrange,
  amber: styles.rowAmber,
  awaiting: styles.rowAwaiting,
  white: styles.rowWhite,
};
const BADGE_CLASS: Record<RowTone, string> = {
  rose: "chip tone-red",
  red: "chip tone-red",
  orange: "chip tone-orange",
  amber: "chip tone-amber",
  awaiting: `chip ${styles.chipAwaiting}`,
  white: "chip tone-green",
};

export function applicationRequestSentence(request: NonNullable<ApplicationGap["request"]>): string {
  const asked = `Employment application asked of him ${formatDate(request.createdAt)}`;
  return request.linkOpenedAt ? `${asked}; he opened it ${formatDate(request.linkOpenedAt)} and has not sent it back yet.` : `${asked}; he has not opened it yet.`;
}

export interface ChecklistRowProps {
  item: ReadinessItem;
  entity: ReadinessFile["entity"];
  forms: DriverForms | null;
  template: SendableTemplate | null;
  request: OutstandingRequest | null;
  onSendTemplate?: (template: SendableTemplate) => void;
  editable: boolean;
  copyActions: CopyActions;
  onOpen: (id: string) => void;
  onChanged: () => void;
  onFormsSaved: () => void;
  renewalOpen: boolean;
  onRenewal: (open: boolean) => void;
  application?: ApplicationGap;
  employers?: PreviousEmployers;
}

export function ChecklistRow(props: ChecklistRowProps) {
  const { item, entity, forms, template, request, editable, copyActions, onChanged } = props;
  const { role } = useShell();
  const viewer = useDocumentViewer();
  const office = isOffice(role);
  const manager = isManager(role);
  const [problem, setProblem] = useState<string | null>(null);
  const [clearing, setClearing] = useState(false);
  const [archived, setArchived] = useState<ArchivedHere[]>([]);

  const badge = stateBadge(item);
  const form = forms ? formOf(forms.forms, item) : null;
  const driverName = forms?.driver.name ?? entity.label;
  const formButtons = entity.scope === "driver" && form !== null && isOwed(item);
  const note = formNote(form);
  const ranOut = item.renewal && !item.renewalStands && item.state !== "awaiting_copy" ? runOutLine(item.renewal) : null;
  const held = item.employers?.length ? null : heldLine(item);
  const chosen = item.document ? chosenLine(item.document) : null;
  const listed = showsCopies(item, archived.length) && (item.copies.length > 0 || (item.employers?.length ?? 0) > 0 || archived.length > 0);
  const isApplication = props.application !== undefined && item.typeCode.trim().toUpperCase() === props.application.typeCode.trim().toUpperCase();
  const askEmployers = props.employers !== undefined && item.employers !== null;
  const renewal = manager && editable ? renewalAction(item) : null;

  const openPdf = async (path: string, fileName: string) => {
    setProblem(null);
    try {
      await openApiFileInTab(path, fileName);
    } catch (failure) {
      setProblem(refusalText(failure, PDF_FAILED));
    }
  };

  const clear = async () => {
    if (clearing || !item.renewal?.id) return;
    setClearing(true);
    setProblem(null);
    try {
      await clearRenewal(item.renewal.id);
      onChanged();
    } catch (failure) {
      setProblem(refusalText(failure, "That could not be done just now."));
    } finally {
      setClearing(false);
    }
  };

  const documentId = item.document?.id ?? null;

  return (
    <li className={`${styles.item} ${ROW_CLASS[badge.row]}`}>
      <div className={styles.itemMain}>
        <div className={styles.itemHead}>
          <span className={styles.itemLabel}>{item.label}</span>
          <span className={BADGE_CLASS[badge.row]}>{badge.label}</span>
          {item.restricted ? <span className="chip tone-grey">Restricted</span> : null}
        </div>
        <p className={styles.sentence}>{itemSentence(item)}</p>
        {note ? <p className={styles.under}>{note}</p> : null}
        {problem ? (
          <p className="field-error" role="alert">
            {problem}
          </p>
        ) : null}
        {ranOut ? <p className={styles.under}>{ranOut}</p> : null}
        {template && request ? <p className={styles.under}>{outstandingSentence(template, request, fleetToday())}</p> : null}
        {isApplication && props.application!.request ? (
          <p className={styles.under}>
            {applicationRequestSentence(props.application!.request)}{" "}
            <Link href={`/hiring/detail?id=${encodeURIComponent(props.application!.request.id)}`}>Open it</Link>
          </p>
        ) : null}
        {askEmployers && props.employers!.progress ? (
          <p className={styles.under}>
            {props.employers!.progress}{" "}
            <button type="button" className="button button-quiet button-small" onClick={props.employers!.onShow}>
              See them
            </button>
          </p>
        ) : null}
        {held ? <p className={styles.under}>{held}</p> : null}
        {chosen ? (
          <p className={styles.under}>
            {chosen}
            {copyActions.mayChoose && documentId ? (
              <>
                {" "}
                <button
                  type="button"
                  className="button button-quiet button-small"
                  disabled={copyActions.busy !== null}
                  onClick={() => void copyActions.run("dates", { id: documentId })}
                >
                  Let the dates decide
                </button>
              </>
            ) : null}
          </p>
        ) : null}
        {listed ? null : supersededText(item)}
        {listed ? (
          <ItemCopies
            item={item}
            actions={copyActions}
            archived={archived}
            onArchived={(kept) => setArchived((held) => [...held, kept])}
            onPutBack={(id) => setArchived((held) => held.filter((kept) => kept.copy.id !== id))}
          />
        ) : null}
        {renewal === "clear" ? (
          <p className={styles.under}>
            <button type="button" className="button button-quiet button-small" disabled={clearing} onClick={() => void clear()}>
              {clearing ? "Working…" : NOT_RENEWED_ACTION}
            </button>
            {typeof item.renewal?.note === "string" && item.renewal.note.trim() ? ` “${item.renewal.note.trim()}”` : null}
          </p>
        ) : null}
        {renewal === "record" && !props.renewalOpen ? (
          <p className={styles.under}>
            <button type="button" className="button button-quiet button-small" onClick={() => props.onRenewal(true)}>
              {RENEWED_ACTION}
            </button>
          </p>
        ) : null}
        {renewal === "record" && props.renewalOpen ? (
          <RecordRenewalForm
            target={{
              scope: entity.scope,
              typeCode: item.typeCode,
              ...(entity.scope === "driver" ? { driverUserId: entity.key } : entity.scope === "unit" ? { unitNumber: entity.key } : {}),
            }}
            onRecorded={() => {
              props.onRenewal(false);
              onChanged();
            }}
            onCancel={() => props.onRenewal(false)}
          />
        ) : null}
      </div>
      <div className={styles.itemButtons} role="group" aria-label="Actions">
        {documentId ? (
          <button type="button" className="button button-small" onClick={() => props.onOpen(documentId)}>
            Open
          </button>
        ) : null}
        {office && editable && isOpen(item) ? (
          <Link href={uploadHref(item, entity)} className={`button button-small ${item.state === "awaiting_copy" ? "button-primary" : ""}`}>
            {item.state === "awaiting_copy" ? UPLOAD_COPY : "Upload it"}
          </Link>
        ) : null}
        {template && !(form?.printable ?? false) ? (
          <button
            type="button"
            className="button button-small"
            onClick={() => viewer.openPdf({ apiPath: previewPath(template, entity.key), title: template.label, caption: PREVIEW_CAPTION, fileName: previewFileName(template) })}
          >
            Preview
          </button>
        ) : null}
        {formButtons && form.printable ? (
          <button
            type="button"
            className="button button-small"
            title={viewPrintTitle(form, driverName)}
            onClick={() => void openPdf(formPdfPath(entity.key, form), formFileName(form, driverName))}
          >
            {viewPrintLabel(form)}
          </button>
        ) : null}
        {formButtons && editable && mayEmail(form) ? (
          <EmailToSignButton userId={entity.key} form={form} driverName={driverName} driverEmail={forms?.driver.email ?? null} />
        ) : null}
        {formButtons && editable && form.companySigns ? (
          <CompanySigningButton
            subject={{ kind: "driver-form", userId: entity.key, typeCode: item.typeCode }}
            formTitle={formTitle(form)}
            fileName={formFileName(form, driverName)}
            className="button button-small button-primary"
            onDone={(outcome) => outcome !== "closed" && onChanged()}
          />
        ) : null}
        {formButtons && editable && form.draftable ? (
          <FormDraftButton typeCode={item.typeCode} typeLabel={item.label} className="button button-small" onSaved={props.onFormsSaved} />
        ) : null}
        {template && !request && props.onSendTemplate ? (
          <button type="button" className="button button-small" onClick={() => props.onSendTemplate!(template)}>
            Send it to sign
          </button>
        ) : null}
        {isApplication && props.application!.onSend && isOwed(item) ? (
          <button type="button" className={`button button-small ${props.application!.request ? "" : "button-primary"}`} onClick={props.application!.onSend}>
            {props.application!.request ? "Send him a new link" : "Send the application to fill in"}
          </button>
        ) : null}
        {askEmployers ? (
          ASK_STATES.has(props.employers!.state ?? "") ? (
            <button type="button" className="button button-small button-primary" onClick={props.employers!.onShow}>
              Ask previous employers
            </button>
          ) : (
            <button type="button" className="button button-small" onClick={props.employers!.onShow}>
              Previous employers
            </button>
          )
        ) : null}
      </div>
    </li>
  );
}

function supersededText(item: ReadinessItem) {
  const line = supersededLine(item.supersededCount);
  return line ? <p className={styles.under}>{line}</p> : null;
}
