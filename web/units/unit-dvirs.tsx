"use client";

// A vehicle's driver inspection reports (DVIRs) pulled from the ELD: the recent ones, all
// on request, and one opened with its defects, repairs and signatures.

import { useState } from "react";
import { apiFetch, listItems } from "@/core/api-client";
import { asRecord, numberOf } from "@/shell/answer-records";
import { useDocumentViewer } from "@/shell/document-viewer";
import { errorText } from "@/shell/error-text";
import { NONE, formatDate, formatFleetDateTime } from "@/shell/formats";
import { usePageRead, readAnswer } from "@/shell/page-read";
import {
  NO_DVIR,
  dvirLine,
  dvirPath,
  dvirShownLine,
  dvirSummary,
  dvirTone,
  itemsByArea,
  photoPath,
  readDvir,
  readDvirSummary,
  signaturePath,
  unsignedText,
  type Dvir,
  type DvirSummary,
  type SignatureImage,
} from "./unit-detail-model";
import styles from "./unit-detail.module.css";

const REPORTS_NOT_LOADED = "Could not load the inspections.";
const REPORT_NOT_LOADED = "Could not load the report.";

function Signature({ title, report, who, name, at, signature, unitNumber }: { title: string; report: Dvir; who: "driver" | "mechanic" | "reviewer"; name: string | null; at: string | null; signature: SignatureImage; unitNumber: string }) {
  const viewer = useDocumentViewer();
  const by = `${name ?? NONE} · ${formatFleetDateTime(at)}`;
  let body;
  if (signature.available) {
    body = (
      <button
        type="button"
        className={styles.linkButton}
        onClick={() =>
          viewer.openImage({
            apiPath: signaturePath(report.id, who),
            title,
            caption: by,
            fileName: `unit-${unitNumber}-dvir-${report.reportDate ?? ""}-${who}-signature.png`,
            mimeType: "image/png",
          })
        }
      >
        Open the signature
      </button>
    );
  } else if (at) body = <span>{unsignedText(signature)}</span>;
  else body = <span>Not signed.</span>;
  return (
    <div className={styles.signature}>
      <strong>{title}</strong> {body} <span className={styles.small}>{by}</span>
    </div>
  );
}

function OpenReport({ id, unitNumber }: { id: string; unitNumber: string }) {
  const viewer = useDocumentViewer();
  const read = usePageRead(() => readAnswer(dvirPath(id), (answer) => {
    const report = readDvir(answer);
    if (!report) throw new Error(REPORT_NOT_LOADED);
    return report;
  }, REPORT_NOT_LOADED), [id], REPORT_NOT_LOADED);
  const report = read.data;
  if (!report) return <p className={read.error ? styles.bad : "muted"}>{read.error ?? "Loading report…"}</p>;
  const defects = report.items.filter((item) => item.defect);
  const fact = (label: string, value: string) => (
    <div>
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
  return (
    <div className={styles.report}>
      <dl className={styles.facts}>
        {fact("Inspected", formatFleetDateTime(report.inspectedAt))}
        {fact("Type", report.inspectionTypeLabel ?? NONE)}
        {fact("Driver", report.driverName ?? NONE)}
        {fact("Odometer", report.odometer !== null ? `${report.odometer.toLocaleString("en-US")} mi` : "Not reported")}
        {fact("Where", report.location ?? NONE)}
        {fact("Trailer written", report.trailerNumbers.join(", ") || NONE)}
        {fact("Time taken", report.inspectionDurationSeconds !== null ? `${report.inspectionDurationSeconds}s` : NONE)}
      </dl>
      {defects.length > 0 ? (
        <div>
          <strong>Defects reported</strong>
          <ul className={styles.defects}>
            {defects.map((item, at) => (
              <li key={item.motiveId ?? at}>
                {item.category ?? "Unnamed item"} {item.area ? `(${item.area})` : null} {item.type ? <span className="chip tone-red">{item.type}</span> : null}
                {item.notes ? <span>{` “${item.notes}”`}</span> : null}{" "}
                {item.photoAvailable && item.motiveId ? (
                  <button
                    type="button"
                    className={styles.linkButton}
                    onClick={() =>
                      viewer.openImage({
                        apiPath: photoPath(report.id, item.motiveId!),
                        title: `Defect — ${item.category ?? "Unnamed item"}`,
                        caption: item.notes ?? undefined,
                        fileName: `unit-${unitNumber}-dvir-${report.reportDate ?? ""}-defect-${item.motiveId}.jpg`,
                        mimeType: "image/jpeg",
                      })
                    }
                  >
                    Open the driver’s photo
                  </button>
                ) : null}
              </li>
            ))}
          </ul>
          <p className={styles.small}>
            {report.mechanicSignedAt
              ? `Certified repaired by ${report.mechanicName ?? "a mechanic"} on ${formatFleetDateTime(report.mechanicSignedAt)}`
              : "No mechanic has certified this repaired (396.11(c))."}
          </p>
        </div>
      ) : null}
      <Signature title="Driver signature" report={report} who="driver" name={report.driverName} at={report.driverSignedAt} signature={report.driverSignature} unitNumber={unitNumber} />
      {report.mechanicSignedAt || report.mechanicSignature.available ? (
        <Signature title="Mechanic signature" report={report} who="mechanic" name={report.mechanicName} at={report.mechanicSignedAt} signature={report.mechanicSignature} unitNumber={unitNumber} />
      ) : null}
      {report.reviewerSignedAt || report.reviewerSignature.available ? (
        <Signature title="Reviewing driver (396.13)" report={report} who="reviewer" name={report.reviewerName} at={report.reviewerSignedAt} signature={report.reviewerSignature} unitNumber={unitNumber} />
      ) : null}
      {report.declaration ? <p className={styles.declaration}>{report.declaration}</p> : null}
      <details>
        <summary>{`Everything the driver checked (${report.items.length})`}</summary>
        {itemsByArea(report.items).map((group) => (
          <div key={group.area}>
            <p className={styles.strong}>{`${group.area} (${group.items.length})`}</p>
            <ul className={styles.checked}>
              {group.items.map((item, at) => (
                <li key={item.motiveId ?? at} className={item.defect ? styles.rose : undefined}>
                  {`${item.category ?? `Item ${item.motiveId ?? at + 1}`}${item.type ? ` — ${item.type}` : ""}`}
                </li>
              ))}
            </ul>
          </div>
        ))}
      </details>
    </div>
  );
}

export function UnitDvirs({ unitId, unitNumber, recent }: { unitId: string; unitNumber: string; recent: readonly DvirSummary[] }) {
  const [all, setAll] = useState<{ items: DvirSummary[]; total: number } | null>(null);
  const [loading, setLoading] = useState(false);
  const [failed, setFailed] = useState<string | null>(null);
  const [open, setOpen] = useState<string | null>(null);
  const reports = all?.items ?? recent;
  const summary = dvirSummary(reports);

  const showAll = async () => {
    setLoading(true);
    setFailed(null);
    try {
      const answer = await apiFetch(`/units/${encodeURIComponent(unitId)}/inspection-reports`);
      const items = listItems(answer).flatMap((one) => readDvirSummary(one) ?? []);
      setAll({ items, total: Math.max(items.length, numberOf(asRecord(answer)?.total) ?? 0) });
    } catch (failure) {
      setFailed(errorText(failure, REPORTS_NOT_LOADED));
    } finally {
      setLoading(false);
    }
  };

  return (
    <section className="card" aria-labelledby="unit-dvirs-title">
      <div className="card-head">
        <h2 id="unit-dvirs-title" className="card-title">{`Driver inspection reports (${all?.total ?? recent.length})`}</h2>
        <span className={styles.small}>kept under 49 CFR 396.11</span>
      </div>
      {reports.length === 0 ? <p className="muted">{NO_DVIR}</p> : null}
      {summary ? <p className={styles[`tone-${summary.tone}`]}>{summary.text}</p> : null}
      <ul className={styles.reports}>
        {reports.map((report) => (
          <li key={report.id}>
            <div className={styles.reportRow}>
              <span className={`${styles.dot} ${styles[`dot-${dvirTone(report)}`]}`} aria-hidden="true" />
              <span>
                <strong>{formatDate(report.reportDate)}</strong> {report.inspectionTypeLabel ?? NONE} · {dvirLine(report)}
              </span>
              <button type="button" className="button button-small" aria-expanded={open === report.id} onClick={() => setOpen((held) => (held === report.id ? null : report.id))}>
                {open === report.id ? "Hide" : "Open"}
              </button>
            </div>
            {open === report.id ? <OpenReport id={report.id} unitNumber={unitNumber} /> : null}
          </li>
        ))}
      </ul>
      {all ? (
        <p className={styles.small}>{dvirShownLine(all.items.length, all.total)}</p>
      ) : reports.length > 0 ? (
        <button type="button" className="button button-small" disabled={loading} onClick={() => void showAll()}>
          {loading ? "Loading…" : "Show all reports on file"}
        </button>
      ) : null}
      {failed ? <p className={styles.bad}>{failed}</p> : null}
    </section>
  );
}
