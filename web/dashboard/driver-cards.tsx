"use client";

// The driver's cards: one of his trucks with where it is, a recent receipt, and the
// linked cards that say what waits for him.

import Link from "next/link";
import { useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { severityColour, type Alert } from "@/alerts/alert-model";
import { refusalText } from "@/shell/error-text";
import { formatDate, formatUsd } from "@/shell/formats";
import { StatusChip } from "@/shell/status-chip";
import { UnitLink } from "@/shell/unit-link";
import { readUnitLocation, wazeHref, type UnitLocation } from "@/units/unit-detail-model";
import { recordBadge, recordHref, categoryLabels, type MaintenanceRecord, type ServiceCategory } from "@/units/records-model";
import type { Unit } from "@/units/unit-model";
import {
  LOCATION_FAILED,
  NO_POSITION_YET,
  directionsHref,
  locationLines,
  odometerLine,
  unitAlertLine,
  unitDates,
  vehicleLine,
} from "./driver-model";
import styles from "./dashboard.module.css";

const DOT_CLASS: Record<string, string> = { red: styles.dotRed, amber: styles.dotAmber, blue: styles.dotBlue, grey: styles.dotGrey };

type Located = { state: "idle" } | { state: "busy" } | { state: "none" } | { state: "failed"; text: string } | { state: "found"; location: UnitLocation };

export function UnitCard({ unit, alerts, now }: { unit: Unit & { id: string }; alerts: readonly Alert[]; now: number }) {
  const [located, setLocated] = useState<Located>({ state: "idle" });
  const number = unit.unitNumber ?? "—";
  const due = unitAlertLine(alerts, unit.id);
  const find = async () => {
    setLocated({ state: "busy" });
    try {
      const location = readUnitLocation(await apiFetch(`/units/${encodeURIComponent(unit.id)}/location`));
      setLocated(location ? { state: "found", location } : { state: "none" });
    } catch (error) {
      setLocated({ state: "failed", text: refusalText(error, LOCATION_FAILED) });
    }
  };
  return (
    <article className={`card ${styles.unit}`} aria-label={`Truck ${number}`}>
      <header className={styles.unitHead}>
        <Link href={`/units/detail?id=${encodeURIComponent(unit.id)}`} className={styles.unitTitle}>{`Truck ${number}`}</Link>
        <span className={`chip ${unit.active ? "tone-green" : "tone-grey"}`}>{unit.active ? "In service" : "Out of service"}</span>
      </header>
      <p className="muted">{vehicleLine(unit)}</p>
      <p>{odometerLine(unit, now)}</p>
      {due ? (
        <p className={styles.unitAlert}>
          <span className={`${styles.dot} ${DOT_CLASS[severityColour(due.alert.severity)] ?? styles.dotGrey}`} aria-hidden="true" />
          <span>{typeof due.alert.message === "string" ? due.alert.message : ""}</span>
          {due.more ? <span className="muted">{due.more}</span> : null}
        </p>
      ) : (
        <p className={styles.allGood}>Nothing due — all good.</p>
      )}
      {unitDates(unit).length ? (
        <dl className={styles.dates}>
          {unitDates(unit).map(({ label, date }) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{formatDate(date)}</dd>
            </div>
          ))}
        </dl>
      ) : null}
      <button type="button" className="button" disabled={located.state === "busy"} onClick={() => void find()}>
        {located.state === "busy" ? "Locating…" : `Find truck ${number}`}
      </button>
      {located.state === "none" ? <p className="muted">{NO_POSITION_YET}</p> : null}
      {located.state === "failed" ? (
        <p className={styles.redText} role="alert">
          {located.text}
        </p>
      ) : null}
      {located.state === "found" ? (
        <div className={styles.located}>
          <p>{locationLines(located.location, now).place}</p>
          <p className="hint">{locationLines(located.location, now).when}</p>
          <p className={styles.links}>
            <a href={directionsHref(located.location)} target="_blank" rel="noopener noreferrer">
              Open in Maps
            </a>
            <a href={wazeHref(located.location)} target="_blank" rel="noopener noreferrer">
              Open in Waze
            </a>
          </p>
        </div>
      ) : null}
    </article>
  );
}

export function ReceiptCard({ record, categories }: { record: MaintenanceRecord; categories: readonly ServiceCategory[] }) {
  const badge = recordBadge(record);
  return (
    <li>
      <Link href={recordHref(record.id)} className={`card ${styles.receipt}`}>
        <span className={styles.receiptHead}>
          <span>
            {record.unitNumber ? (
              <UnitLink unitNumber={record.unitNumber} unitId={record.unitId ?? undefined} nested>{`Truck ${record.unitNumber}`}</UnitLink>
            ) : (
              "No vehicle"
            )}
            {` · ${formatDate(record.date)}`}
          </span>
          <StatusChip status={badge} title={badge.reason} />
        </span>
        <span>{record.serviceCategories.length ? categoryLabels(categories, record.serviceCategories) : "Being read…"}</span>
        <span className="muted">{`${record.vendor ?? "Vendor not read yet"} · ${formatUsd(record.cost)}`}</span>
      </Link>
    </li>
  );
}

/** A card that is one link: a title, an action word on the right, and its lines. */
export function LinkCard({ href, title, action, tone, children, label }: { href: string; title: string; action: string; tone?: "red" | "accent"; children?: ReactNode; label?: string }) {
  return (
    <Link href={href} className={`card ${styles.linkCard} ${tone === "red" ? styles.redCard : tone === "accent" ? styles.accentCard : ""}`} aria-label={label}>
      <span className={styles.linkCardHead}>
        <span className={styles.linkCardTitle}>{title}</span>
        <span className={styles.linkCardAction}>{action}</span>
      </span>
      {children}
    </Link>
  );
}
