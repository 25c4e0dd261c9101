"use client";

// The "Fuel" panel of a truck's file and of a driver's file: what the cards bought for it
// over a period (the pay period running now first), with its purchases.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { PeriodChoice, shownPeriod, useFuelRead, usePeriodChoice } from "./period-choice";
import { FuelReadFailure, PurchaseFigures, PurchaseRow } from "./purchase-list";
import { PANEL_FIRST, cutText, panelEmptyText, readFuelPurchases, showAllText, truckName, withRange } from "./purchases-model";
import styles from "./purchases.module.css";

export type FuelSubject = { kind: "unit"; unitId: string } | { kind: "driver"; driverUserId: string };

const subjectKey = (subject: FuelSubject) => (subject.kind === "unit" ? `unit:${subject.unitId}` : `driver:${subject.driverUserId}`);

function subjectParam(subject: FuelSubject): string {
  return subject.kind === "unit" ? `unitId=${encodeURIComponent(subject.unitId)}` : `driverUserId=${encodeURIComponent(subject.driverUserId)}`;
}

function Panel({ subject }: { subject: FuelSubject }) {
  const period = usePeriodChoice();
  const base = `/fuel-checks/purchases?${subjectParam(subject)}`;
  const [hidden, setHidden] = useState(false);
  const [all, setAll] = useState(false);
  const path = hidden || period.query.kind === "incomplete" ? null : withRange("/fuel-checks/purchases", period.query, [subjectParam(subject)]);
  const read = useFuelRead(path, readFuelPurchases, (data, asked) => period.learn(data, asked === base));
  const status = read.failure?.status;
  // Nothing here for this truck or driver: the panel goes for good.
  useEffect(() => {
    if (status === 403 || status === 404) setHidden(true);
  }, [status]);
  useEffect(() => setAll(false), [path]);

  // A link to the panel (#fuel) lands on it once it shows.
  const section = useRef<HTMLElement>(null);
  const shownOnce = read.data !== null || read.failure !== null;
  const landed = useRef(false);
  useEffect(() => {
    if (!shownOnce || landed.current) return;
    landed.current = true;
    if (window.location.hash === "#fuel") section.current?.scrollIntoView?.({ block: "start" });
  }, [shownOnce]);

  if (hidden || !shownOnce) return null;
  const data = path !== null && !read.failure ? read.data : null;
  const shown = shownPeriod(period, read.data?.period ?? null);
  const who = (item: { driverName: string | null; unitNumber: string | null }) => (subject.kind === "unit" ? item.driverName : item.unitNumber ? truckName(item.unitNumber) : null);

  let body = null;
  if (data && data.totals.count === 0 && data.items.length === 0) body = <p className="muted">{panelEmptyText(subject.kind)}</p>;
  else if (data) {
    const listed = all ? data.items : data.items.slice(0, PANEL_FIRST);
    body = (
      <>
        <PurchaseFigures totals={data.totals} fuelCheck={<Link href="/fuel">see Fuel check</Link>} />
        <ul className={styles.purchases}>
          {listed.map((item) => (
            <PurchaseRow key={item.id} item={item} who={who(item)} />
          ))}
        </ul>
        {listed.length < data.items.length ? (
          <button type="button" className="button button-small" onClick={() => setAll(true)}>
            {showAllText(data.items.length, data.truncated)}
          </button>
        ) : data.truncated ? (
          <p className="muted">{cutText(data.items.length)}</p>
        ) : null}
      </>
    );
  }

  return (
    <section id="fuel" ref={section} className={`card ${styles.section}`} aria-labelledby="fuel-title">
      <h2 id="fuel-title" className="card-title">
        Fuel
      </h2>
      {read.data ? <PeriodChoice state={period} shown={shown} ids={{ period: "fuel-period", from: "fuel-from", to: "fuel-to" }} /> : null}
      {path !== null && read.failure ? <FuelReadFailure failure={read.failure} loading={read.loading} onRetry={read.reload} /> : null}
      {body}
    </section>
  );
}

/** The panel for the office, where the fleet's trucks report to the ELD; anew for each truck or driver. */
export function FuelPanel({ subject }: { subject: FuelSubject }) {
  const { role, config } = useShell();
  if (!isOffice(role) || !config.eldAvailable) return null;
  return <Panel key={subjectKey(subject)} subject={subject} />;
}
