"use client";

// The application's header and its summary card: who he is and how to reach him, where
// he stands, and for a hire or a driver already hired the way to his driver file.

import Link from "next/link";
import { StatusChip } from "@/shell/status-chip";
import { useApplicationActions } from "./application-actions";
import {
  ROSTER_EXPLAINED,
  closedLine,
  contactLine,
  driverFileOf,
  headerLinkLine,
  heading,
  hiredLine,
  isRoster,
  summarySentence,
  summaryTone,
} from "./application-model";
import { canDriveBadge, statusBadge, thirtyDayBadge } from "./hiring-model";
import styles from "./application.module.css";

export function ApplicationHeader() {
  const { application } = useApplicationActions();
  return (
    <header className="page-header">
      <div className={styles.headLine}>
        <h1 className="page-title">{heading(application)}</h1>
        <StatusChip status={statusBadge(application.status)} />
        {application.source === "careers_page" ? <span className="chip tone-violet">From the careers page</span> : null}
      </div>
      <p className="page-subline">{contactLine(application)}</p>
      <p className="hint">{headerLinkLine(application)}</p>
    </header>
  );
}

export function SummaryCard() {
  const { application } = useApplicationActions();
  const tone = summaryTone(application);
  const closed = closedLine(application);
  const hired = hiredLine(application);
  const roster = isRoster(application);
  return (
    <section className={`card ${styles.edged} ${styles[`edge-${tone}`]}`} aria-label="Where he stands">
      <p className={styles.sentence}>{summarySentence(application)}</p>
      {roster ? (
        <>
          <p>{ROSTER_EXPLAINED}</p>
          {closed ? <p className={styles.greyText}>{closed}</p> : null}
          <p>
            <Link href={driverFileOf(application)}>Open his driver file</Link>
          </p>
        </>
      ) : (
        <>
          <div className="chip-list">
            {application.canDrive ? <Badge {...canDriveBadge(application.canDrive)} /> : null}
            {application.thirtyDay ? <Badge {...thirtyDayBadge(application.thirtyDay)} /> : null}
          </div>
          {hired ? (
            <p>
              {hired} <Link href={driverFileOf(application)}>Open his file</Link>
            </p>
          ) : null}
          {closed ? <p className={styles.greyText}>{closed}</p> : null}
        </>
      )}
    </section>
  );
}

function Badge({ text, tone }: { text: string; tone: string }) {
  return <span className={`chip tone-${tone}`}>{text}</span>;
}
