"use client";

// One driving record ordered through MVRcheck: what came back, where it was filed, and
// the manager's review of what the safety rules flagged.

import Link from "next/link";
import { useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { useDocumentViewer } from "@/shell/document-viewer";
import { refusalText } from "@/shell/error-text";
import { Field } from "@/shell/form-kit";
import { StatusChip } from "@/shell/status-chip";
import {
  cardId,
  crashLine,
  deliveriesHeading,
  deliveryLine,
  displayStatus,
  filedLine,
  inspectionLine,
  metaLine,
  mvrViolationLine,
  orderTitle,
  outOfServiceInspections,
  pspViolationLine,
  readOrder,
  reportFileName,
  reportPath,
  reviewBody,
  reviewLine,
  reviewable,
  subjectLine,
  summaryLine,
  violationTags,
  type MvrOrder,
} from "./mvr-model";
import styles from "./hiring.module.css";

export const REVIEW_FAILED = "Could not record the review.";

const EDGE: Record<string, string> = { red: styles.edgeRed, amber: styles.edgeAmber, green: styles.edgeGreen };

export interface OrderCardProps {
  order: MvrOrder;
  /** The Driving records page names who each order is about. */
  showSubject?: boolean;
  /** Managers, unless the page says otherwise. */
  reviewer: boolean;
  /** The names of the fields MVRcheck sent, for managers on the Driving records page. */
  showFieldNames?: boolean;
  highlighted?: boolean;
  onChanged: (order: MvrOrder) => void;
  /** What the page adds under the card (the attach form of an unassigned order). */
  children?: ReactNode;
}

export function OrderCard({ order, showSubject = false, reviewer, showFieldNames = false, highlighted = false, onChanged, children }: OrderCardProps) {
  const viewer = useDocumentViewer();
  const [reviewed, setReviewed] = useState(false);
  const status = displayStatus(order);
  const subject = showSubject ? subjectLine(order) : null;
  const summary = summaryLine(order);
  const filed = filedLine(order);
  const review = reviewLine(order);
  const psp = order.orderType === "PSP" && order.psp && order.status !== "pending" && order.status !== "failed" ? order.psp : null;
  const openReport = () => {
    const item = { title: orderTitle(order), fileName: reportFileName(order), apiPath: reportPath(order), mimeType: order.report?.mimeType ?? undefined };
    const type = item.mimeType ?? "application/pdf";
    if (type.startsWith("image/")) viewer.openImage(item);
    else if (type === "application/pdf") viewer.openPdf(item);
    else viewer.openMedia(item);
  };
  return (
    <li id={cardId(order.id)} className={`card ${styles.orderCard} ${EDGE[status.tone] ?? ""}${highlighted ? ` ${styles.highlighted}` : ""}`}>
      <div className={styles.orderHead}>
        <h3 className={styles.orderTitle}>{orderTitle(order)}</h3>
        <StatusChip status={status} />
      </div>
      {subject ? <p>{subject.href ? <Link href={subject.href}>{subject.text}</Link> : subject.text}</p> : null}
      <p className={styles.meta}>{metaLine(order)}</p>
      {order.lastProblem ? <p className={styles.redText}>{order.lastProblem}</p> : null}
      {order.warnings.length ? (
        <ul className={`${styles.list} ${styles.problemText}`}>
          {order.warnings.map((warning) => (
            <li key={warning}>{warning}</li>
          ))}
        </ul>
      ) : null}
      {order.flags.length ? (
        <ul className={`${styles.list} ${order.needsReview ? styles.redText : styles.problemText}`}>
          {order.flags.map((flag, at) => (
            <li key={`${flag.rule ?? ""}-${at}`}>{flag.sentence}</li>
          ))}
        </ul>
      ) : null}
      {summary ? <p>{summary}</p> : null}
      {psp ? <PspLists psp={psp} /> : null}
      {order.orderType !== "PSP" && order.violations.length && order.status !== "pending" && order.status !== "failed" ? (
        <ul className={styles.list}>
          {order.violations.map((violation, at) => (
            <li key={violation.id ?? at}>
              {mvrViolationLine(violation)}
              {violationTags(violation).length ? (
                <span className={styles.tags}>
                  {violationTags(violation).map((tag) => (
                    <span key={tag} className={`chip ${tag === "Non-moving" ? "tone-grey" : "tone-red"}`}>
                      {tag}
                    </span>
                  ))}
                </span>
              ) : null}
            </li>
          ))}
        </ul>
      ) : null}
      {order.report || filed ? (
        <div className={styles.saveRow}>
          {order.report ? (
            <button type="button" className="button button-small" onClick={openReport}>
              Open the state report
            </button>
          ) : null}
          {filed ? <span className="hint">{filed}</span> : null}
        </div>
      ) : null}
      {review ? <p className={styles.greenText}>{review}</p> : null}
      {reviewed ? (
        <p className="notice notice-success" role="status">
          Review recorded.
        </p>
      ) : null}
      {reviewer && reviewable(order) ? (
        <ReviewForm
          order={order}
          onReviewed={(updated) => {
            setReviewed(true);
            if (updated) onChanged(updated);
          }}
        />
      ) : null}
      {order.deliveries.length ? (
        <details className={styles.folded}>
          <summary>{deliveriesHeading(order.deliveries.length)}</summary>
          <ul className={styles.list}>
            {order.deliveries.map((delivery, at) => (
              <li key={at}>{deliveryLine(delivery)}</li>
            ))}
          </ul>
          {showFieldNames && order.providerFields.length ? (
            <div>
              <p className={styles.policyTitle}>What MVRcheck sent (field names only)</p>
              <p className="hint">The name of every field in MVRcheck&apos;s answer for this order, and never a value. Kept so that how a report is read can be checked against a real one.</p>
              <p className={styles.fingerprint}>{order.providerFields.join(", ")}</p>
            </div>
          ) : null}
        </details>
      ) : null}
      {children}
    </li>
  );
}

function PspLists({ psp }: { psp: NonNullable<MvrOrder["psp"]> }) {
  const stopped = outOfServiceInspections(psp);
  return (
    <>
      {psp.crashes.length ? (
        <div>
          <p className={styles.policyTitle}>Crashes, 5 years</p>
          <ul className={styles.list}>
            {psp.crashes.map((crash, at) => (
              <li key={at}>{crashLine(crash)}</li>
            ))}
          </ul>
        </div>
      ) : null}
      {stopped.length ? (
        <div>
          <p className={styles.policyTitle}>Out-of-service inspections, 3 years</p>
          <ul className={styles.list}>
            {stopped.map((inspection, at) => (
              <li key={at}>{inspectionLine(inspection)}</li>
            ))}
          </ul>
        </div>
      ) : null}
      {psp.violations.length ? (
        <div>
          <p className={styles.policyTitle}>Inspection violations</p>
          <ul className={styles.list}>
            {psp.violations.map((violation, at) => (
              <li key={at}>{pspViolationLine(violation)}</li>
            ))}
          </ul>
        </div>
      ) : null}
    </>
  );
}

function ReviewForm({ order, onReviewed }: { order: MvrOrder; onReviewed: (order: MvrOrder | null) => void }) {
  const [note, setNote] = useState("");
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<string | null>(null);
  const flagged = order.status === "flagged_for_review";
  const submit = async () => {
    if (busy) return;
    const checked = reviewBody(order, note);
    if ("problem" in checked) return setProblem(checked.problem);
    setBusy(true);
    setProblem(null);
    try {
      const answer = await apiFetch(`/mvr-orders/${encodeURIComponent(order.id)}/review`, { method: "POST", body: JSON.stringify(checked.body) });
      onReviewed(readOrder(answer));
    } catch (error) {
      setProblem(refusalText(error, REVIEW_FAILED));
    } finally {
      setBusy(false);
    }
  };
  return (
    <form
      className={styles.inlineForm}
      noValidate
      onSubmit={(event) => {
        event.preventDefault();
        void submit();
      }}
    >
      <Field label={flagged ? "What was decided about the flags, and why" : "Note (optional)"}>
        {(control) => (
          <textarea
            {...control}
            rows={2}
            maxLength={2000}
            placeholder={flagged ? "For example: suspension ended 2026-09-10, reinstatement letter from the state on file." : undefined}
            value={note}
            onChange={(event) => setNote(event.target.value)}
          />
        )}
      </Field>
      {problem ? (
        <p className="notice notice-error" role="alert">
          {problem}
        </p>
      ) : null}
      <div className="form-actions">
        <button type="submit" className="button button-primary" disabled={busy}>
          Mark reviewed
        </button>
      </div>
    </form>
  );
}
