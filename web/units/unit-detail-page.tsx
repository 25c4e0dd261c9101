"use client";

// "/units/detail?id=" (or "?number="): one vehicle's file — what it is and how it is held,
// who drives and owns it, where it is, what is due, its papers, what its ELD reports, its
// inspection reports, its fuel and its repair history; its maintenance file and receipts.

import Link from "next/link";
import { useCallback, useEffect, useState, type ReactNode } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { saveApiFile } from "@/core/save-api-file";
import { AlertList } from "@/alerts/alert-list";
import { AuditNotes } from "@/documents/audit-notes";
import { ReadinessChecklist } from "@/drivers/readiness-checklist";
import { readReadinessFile } from "@/drivers/readiness-file";
import { FuelPanel } from "@/fuel/fuel-panel";
import { useDocumentViewer } from "@/shell/document-viewer";
import { refusalText } from "@/shell/error-text";
import { useAction } from "@/shell/form-kit";
import { NONE, formatDate, formatFleetDateTime, formatLocalDate, formatUsd } from "@/shell/formats";
import { readAnswer, usePageRead } from "@/shell/page-read";
import { useQueryParam } from "@/shell/query";
import { RecordMissing } from "@/shell/record-missing";
import { alertSeverity } from "@/shell/statuses";
import { useShell } from "@/shell/shell-context";
import { UnitLink } from "@/shell/unit-link";
import { HoldingBadge } from "./holding-badge";
import { recordHref } from "./records-model";
import { UnitDvirs } from "./unit-dvirs";
import {
  MAINTENANCE_FILE_TIP,
  NOT_YOURS,
  NO_VEHICLE_SELECTED,
  PM_MILEAGE_UNKNOWN,
  RECEIPTS_NOT_BUILT,
  RECEIPTS_TIP,
  UNIT_NOT_LOADED,
  descriptionLine,
  dueAlertText,
  faultLine,
  faultTitle,
  googleMapsHref,
  lastPmText,
  locatedLine,
  maintenanceFileItem,
  notOnFile,
  officeMessageHead,
  personLine,
  readUnitDetail,
  receiptsZip,
  splitDue,
  towedNote,
  trailerNextPm,
  unitRights,
  wazeHref,
  type FilledFrom,
  type UnitDetail,
} from "./unit-detail-model";
import { contradictsItself, holdingBadge, nextPmText, OWNER_TYPE_OPTIONS, readUnits } from "./unit-model";
import { ownedUnitNumbers } from "./units-list-model";
import { UnitRepairs } from "./unit-repairs";
import styles from "./unit-detail.module.css";

const DOCUMENTS_NOT_LOADED = "Failed to load the documents";
const DUE_EVERY_MS = 30_000;

class Refusal extends Error {}

/** The unit's id: the one in the address, or the one whose number the address gives. */
async function unitIdFor(id: string | null, number: string | null): Promise<string> {
  if (id) return id;
  if (!number) throw new Refusal(NO_VEHICLE_SELECTED);
  const units = readUnits(await apiFetch("/units"));
  const found = units.find((unit) => unit.unitNumber === number && unit.id);
  if (!found) throw new Refusal(notOnFile(number));
  return found.id!;
}

async function readDetail(id: string | null, number: string | null): Promise<UnitDetail> {
  try {
    const unitId = await unitIdFor(id, number);
    const detail = readUnitDetail(await apiFetch(`/units/${encodeURIComponent(unitId)}/detail`));
    if (!detail) throw new Refusal(UNIT_NOT_LOADED);
    return detail;
  } catch (failure) {
    if (failure instanceof Refusal) throw failure;
    if (failure instanceof ApiError && failure.status === 403) throw new Refusal(NOT_YOURS);
    throw new Refusal(refusalText(failure, UNIT_NOT_LOADED));
  }
}

function Card({ title, note, id, children }: { title: string; note?: string | null; id: string; children: ReactNode }) {
  return (
    <section className="card" aria-labelledby={id}>
      <div className="card-head">
        <h2 id={id} className="card-title">
          {title}
        </h2>
        {note ? <span className={styles.small}>{note}</span> : null}
      </div>
      {children}
    </section>
  );
}

function Facts({ rows }: { rows: readonly [string, ReactNode][] }) {
  return (
    <dl className={styles.facts}>
      {rows.map(([label, value]) => (
        <div key={label}>
          <dt>{label}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

function FillNote({ from, unitId }: { from: FilledFrom | null; unitId: string }) {
  if (!from) return null;
  return (
    <p className={styles.small}>
      Filled in automatically. {from.note}{" "}
      {from.recordId ? <Link href={recordHref(from.recordId)}>See the receipt</Link> : null}{" "}
      <Link href={`/units?edit=${encodeURIComponent(unitId)}`}>Change it</Link>
    </p>
  );
}

function useNow(everyMs: number): number {
  const [now, setNow] = useState(() => Date.now());
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), everyMs);
    return () => clearInterval(timer);
  }, [everyMs]);
  return now;
}

function Due({ detail }: { detail: UnitDetail }) {
  const { unit } = detail;
  const unitId = unit.id ?? "";
  const now = useNow(DUE_EVERY_MS);
  const { timed, others } = splitDue(detail.alerts, now);
  const pm = nextPmText(unit);
  const rows: [string, ReactNode][] = [];
  if (unit.type === "truck") {
    rows.push(["Odometer", unit.lastOdometer !== null ? `${unit.lastOdometer.toLocaleString("en-US")} mi${unit.lastOdometerAt ? ` · ${formatLocalDate(unit.lastOdometerAt)}` : ""}` : NONE]);
    rows.push(["Next PM", <>{pm.text}{pm.left ? <span className={styles[`pm-${pm.left.tone}`]}>{` · ${pm.left.text}`}</span> : null}</>]);
    rows.push([
      "Last PM",
      <>
        {lastPmText(unit)}
        {unit.lastPmAt && unit.lastPmOdometer === null ? <p className={styles.small}>{PM_MILEAGE_UNKNOWN}</p> : null}
        <FillNote from={unit.lastPmFrom} unitId={unitId} />
      </>,
    ]);
  } else if (unit.accruedMiles !== null) {
    rows.push(["Towed miles", <>{`${unit.accruedMiles.toLocaleString("en-US")} mi`} <span className={styles.small}>{towedNote(unit)}</span></>]);
    rows.push(["Next PM", trailerNextPm(unit)]);
  }
  rows.push(["Registration", formatDate(unit.registrationExpiry)]);
  rows.push(["Insurance", formatDate(unit.insuranceExpiry)]);
  rows.push([
    "Annual inspection (396.17)",
    <>
      {formatDate(unit.annualInspectionDue)}
      {unit.lastAnnualInspectionAt ? <span className={styles.small}>{` last inspected ${formatDate(unit.lastAnnualInspectionAt)}`}</span> : null}
      <FillNote from={unit.annualInspectionFrom} unitId={unitId} />
    </>,
  ]);
  return (
    <Card title="What is due" id="unit-due">
      <Facts rows={rows} />
      {timed.length > 0 ? <AlertList alerts={timed} foldedLink={null} /> : null}
      {others.length === 0 ? (
        <p className="muted">Nothing is due on this vehicle.</p>
      ) : (
        <ul className={styles.dueList}>
          {others.map((alert, at) =>
            typeof alert.messageId === "string" ? (
              <li key={at} className={styles.dueMessage}>
                <span className={styles.small}>{officeMessageHead(alert)}</span>
                <span>{typeof alert.message === "string" ? alert.message : ""}</span>
              </li>
            ) : (
              <li key={at} className={`chip tone-${alertSeverity(alert.severity).tone} ${styles.dueAlert}`}>
                {dueAlertText(alert)}
              </li>
            ),
          )}
        </ul>
      )}
    </Card>
  );
}

function Documents({ unitNumber }: { unitNumber: string }) {
  const path = `/documents/readiness/unit/${encodeURIComponent(unitNumber)}`;
  const read = usePageRead(() => readAnswer(path, (answer) => {
    const file = readReadinessFile(answer);
    if (!file) throw new Error(DOCUMENTS_NOT_LOADED);
    return file;
  }, DOCUMENTS_NOT_LOADED), [path], DOCUMENTS_NOT_LOADED, { keep: true });
  const reload = useCallback(() => void read.reload(), [read.reload]);
  return (
    <Card title="Documents on file" note="kept under 49 CFR 396.3(b)" id="unit-documents">
      <AuditNotes kind="unit" subjectId={unitNumber} />
      {read.data ? (
        <ReadinessChecklist file={read.data} fileNamePrefix={`unit-${unitNumber}`} onChanged={reload} />
      ) : read.error ? (
        <p className={styles.bad}>{read.error}</p>
      ) : (
        <p className="muted">Loading…</p>
      )}
    </Card>
  );
}

function FileBody({ detail }: { detail: UnitDetail }) {
  const { role, user } = useShell();
  const viewer = useDocumentViewer();
  const { unit } = detail;
  const unitId = unit.id ?? "";
  const number = unit.unitNumber ?? NONE;
  const rights = unitRights(role, ownedUnitNumbers(user?.record), unit.unitNumber);
  const zip = useAction(async () => {
    const { apiPath, fileName } = receiptsZip(unit);
    await saveApiFile(apiPath, fileName);
  }, RECEIPTS_NOT_BUILT);
  const badge = holdingBadge(unit);
  const ownerTypeLabel = OWNER_TYPE_OPTIONS.find((option) => option.value === unit.ownerType)?.label ?? unit.ownerType;
  const people = [...detail.drivers.map((person) => ({ person, kind: "driver" as const })), ...detail.owners.map((person) => ({ person, kind: "owner" as const }))];
  const location = detail.location;
  const summary = detail.records;

  return (
    <div className="page">
      <Link href="/units" className="back-link">
        ← Units
      </Link>
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">
            {`Unit ${number}`} <span className={`chip ${unit.active ? "tone-green" : "tone-grey"}`}>{unit.active ? "In service" : "Out of service"}</span>
          </h1>
          <div className={styles.headButtons}>
            {rights.maintenanceFile ? (
              <button type="button" className="button" title={MAINTENANCE_FILE_TIP} onClick={() => viewer.openPdf(maintenanceFileItem(unit))}>
                Maintenance file (PDF)
              </button>
            ) : null}
            {rights.receipts ? (
              <button type="button" className="button" title={RECEIPTS_TIP} disabled={zip.busy} onClick={() => void zip.run()}>
                {zip.busy ? "Building…" : "Receipts (ZIP)"}
              </button>
            ) : null}
            {rights.edit ? (
              <Link className="button button-primary" href={`/units?edit=${encodeURIComponent(unitId)}`}>
                Edit
              </Link>
            ) : null}
          </div>
        </div>
        <p className="page-subline">{descriptionLine(unit)}</p>
        {zip.error ? (
          <p className="notice notice-error" role="alert">
            {zip.error}
          </p>
        ) : null}
      </header>

      <div className={styles.sections}>
        <Card title="Identification" id="unit-identification">
          <Facts
            rows={[
              ["Unit number", number],
              ["Type", unit.type === "trailer" ? "Trailer" : "Truck"],
              ["Make / model / year", [unit.make, unit.model, unit.year].filter((part) => part !== null).join(" / ") || NONE],
              ["Tire size", unit.tireSize ?? NONE],
              ["VIN", unit.vin ?? NONE],
              ["Plate", unit.plate ?? NONE],
              ["Owner", unit.ownerName ?? NONE],
              [
                "How it is held",
                <>
                  <HoldingBadge unit={unit} /> <span className={styles.small}>{badge.explanation}</span>
                  {contradictsItself(unit) ? (
                    <p className={styles.amber}>{`The record says “${ownerTypeLabel}”, which the owner name contradicts. Edit the unit to set it right.`}</p>
                  ) : null}
                </>,
              ],
            ]}
          />
        </Card>

        <Card title="People" id="unit-people">
          {people.length === 0 ? <p className="muted">Nobody is assigned to this vehicle yet.</p> : null}
          <ul className={styles.people}>
            {people.map(({ person, kind }, at) => (
              <li key={`${kind}-${person.id ?? at}`}>
                <strong>{person.name ?? NONE}</strong> <span className={styles.small}>{personLine(person, kind)}</span>
                {person.phone ? <a href={`tel:${person.phone}`}>{person.phone}</a> : null}
                {person.email ? <a href={`mailto:${person.email}`}>{person.email}</a> : null}
              </li>
            ))}
          </ul>
          {unit.lastDriverName ? (
            <p>
              <strong>Last seen driving it</strong> {unit.lastDriverName} <span className={styles.small}>{formatFleetDateTime(unit.lastDriverAt)}</span>
              {!unit.lastDriverUserId ? <span className={styles.small}> No account here matches this driver’s Motive email.</span> : null}
            </p>
          ) : null}
          {unit.currentTrailerNumber || unit.currentTrailerNumberRaw ? (
            <p>
              <strong>Trailer on it</strong>{" "}
              {unit.currentTrailerUnitId && unit.currentTrailerUnitNumber ? (
                <UnitLink unitNumber={unit.currentTrailerUnitNumber} unitId={unit.currentTrailerUnitId} />
              ) : (
                <>
                  {unit.currentTrailerNumber ?? unit.currentTrailerNumberRaw}{" "}
                  <span className={styles.small}>{`Written as “${unit.currentTrailerNumberRaw ?? unit.currentTrailerNumber}” on the inspection report. No trailer with this number is on file yet.`}</span>
                </>
              )}
            </p>
          ) : null}
        </Card>

        <Card title="Where it is now" id="unit-where">
          {location ? (
            <>
              <p>{location.description ?? "Position reported"}</p>
              <p className={styles.small}>{locatedLine(location)}</p>
              <p className={styles.links}>
                <a href={googleMapsHref(location)} target="_blank" rel="noopener noreferrer">
                  Open in Google Maps
                </a>
                <a href={wazeHref(location)} target="_blank" rel="noopener noreferrer">
                  Drive there with Waze
                </a>
              </p>
            </>
          ) : (
            <p className="muted">This vehicle has not reported a position. Only trucks with an ELD on board report one.</p>
          )}
        </Card>

        <Due detail={detail} />

        {rights.documents && unit.unitNumber ? <Documents unitNumber={unit.unitNumber} /> : null}

        <Card title={`What the truck is reporting (${detail.faultCodes.length})`} note={detail.faultCodes.length ? "open fault codes from the ELD" : null} id="unit-faults">
          {detail.faultCodes.length === 0 ? (
            <p className="muted">No open fault codes. Anything the truck reported and then cleared is kept in its history.</p>
          ) : (
            <ul className={styles.faults}>
              {detail.faultCodes.map((code) => (
                <li key={code.id}>
                  <span className={`${styles.dot} ${code.critical ? styles["dot-rose"] : styles["dot-amber"]}`} aria-hidden="true" />
                  <span>
                    <strong>{faultTitle(code)}</strong>
                    <span className={styles.small}>{faultLine(code)}</span>
                  </span>
                </li>
              ))}
            </ul>
          )}
        </Card>

        {unit.unitNumber ? <UnitDvirs unitId={unitId} unitNumber={unit.unitNumber} recent={detail.inspectionReports} /> : null}

        {summary ? (
          <Card title="Work on record" id="unit-work">
            <Facts
              rows={[
                ["Approved spend", formatUsd(summary.approvedCost)],
                ["Records", String(summary.total)],
                ["Approved", String(summary.approved)],
                ["Pending review", String(summary.pendingReview)],
              ]}
            />
          </Card>
        ) : null}

        {unit.type === "truck" && unit.id ? <FuelPanel subject={{ kind: "unit", unitId: unit.id }} /> : null}

        {unit.id ? <UnitRepairs unitId={unit.id} unitNumber={unit.unitNumber} /> : null}
      </div>
    </div>
  );
}

export function UnitDetailPage() {
  const id = useQueryParam("id");
  const number = useQueryParam("number");
  const { user } = useShell();
  const known = user !== null;
  const read = usePageRead(() => (known ? readDetail(id, number) : new Promise<never>(() => undefined)), [id, number, known], UNIT_NOT_LOADED);
  const back = (
    <Link href="/units" className="back-link">
      ← Back to units
    </Link>
  );
  if (!read.data) return <RecordMissing back={back} loading={!read.error} text={read.error ?? UNIT_NOT_LOADED} />;
  return <FileBody detail={read.data} />;
}
