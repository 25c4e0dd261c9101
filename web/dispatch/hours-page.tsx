"use client";

// "/hours": how much longer each driver may drive today, tightest first, and whether
// a driver (or every driver) has the hours for a run.

import { useEffect, useState } from "react";
import { fleetTimezone } from "@/shell/fleet-time";
import { readAnswer, usePageRead } from "@/shell/page-read";
import { advisoryOf, hosAge, isStale, sourceLine, type HoursMode } from "./hos-formats";
import { fleetOrder, readFleetHours } from "./hos-model";
import { HoursCard } from "./hours-card";
import {
  EIGHT_DAYS_NOTE,
  HOURS_NOT_READ,
  HOURS_REFRESH_MS,
  NOW_TICK_MS,
  NO_LINKED_DRIVERS,
  motiveOnlyLine,
  readFailure,
  readingLine,
  unlinkedAccountsLine,
} from "./hours-model";
import { RunCheck } from "./run-check";
import styles from "./hours.module.css";

export function HoursPage() {
  const { data: hours, readAt, loading, error, reload } = usePageRead(() => readAnswer("/hours", readFleetHours, HOURS_NOT_READ), [], HOURS_NOT_READ, {
    everyMs: HOURS_REFRESH_MS,
  });
  const [tickedAt, setTickedAt] = useState(() => Date.now());
  const [mode, setMode] = useState<HoursMode>("regular");

  useEffect(() => {
    const tick = setInterval(() => setTickedAt(Date.now()), NOW_TICK_MS);
    return () => clearInterval(tick);
  }, []);
  // An answer's age counts from the moment it came, already in the render that first shows it.
  const now = Math.max(tickedAt, readAt ?? 0);

  const age = hours ? hosAge(hours.asOf, now) : null;
  const warn = hours !== null && (isStale(age, hours.staleAfterSec) || hours.source === "stored");
  const footer = hours ? [unlinkedAccountsLine(hours.unlinkedAccounts), motiveOnlyLine(hours.motiveDriversWithoutAccount)] : [];

  return (
    <div className={`page ${styles.page}`}>
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Hours of service</h1>
          <button type="button" className="button" disabled={loading} onClick={() => void reload()}>
            {loading ? "Reading…" : "Refresh"}
          </button>
        </div>
      </header>
      <section className={`card ${styles.reading}`} aria-label="The reading">
        <p>{readingLine(hours?.asOf ?? null, fleetTimezone())}</p>
        {hours ? <p className={warn ? styles.stale : undefined}>{sourceLine(hours.source, age)}</p> : null}
        {hours?.message ? <p className={styles.stale}>{hours.message}</p> : null}
        <p className={styles.advisory}>{advisoryOf(hours?.advisory)}</p>
      </section>
      {error ? (
        <div className="notice notice-error" role="alert">
          <p>{readFailure(error)}</p>
        </div>
      ) : null}
      <section className={styles.fleet} aria-labelledby="fleet-title">
        <h2 id="fleet-title" className={styles.sectionTitle}>
          The fleet, tightest first
        </h2>
        {hours === null ? (
          loading ? (
            <p className="muted" role="status">
              Reading…
            </p>
          ) : null
        ) : hours.rows.length === 0 ? (
          <p className="empty-state">{NO_LINKED_DRIVERS}</p>
        ) : (
          <div className={styles.cards}>
            {fleetOrder(hours.rows, mode).map((row, index) => (
              <HoursCard
                key={`${row.motiveDriverId ?? ""}-${row.userId ?? ""}-${index}`}
                row={row}
                answerAsOf={hours.asOf}
                staleAfterSec={hours.staleAfterSec}
                projectionCaption={hours.projectionCaption}
                mode={mode}
                onMode={setMode}
                now={now}
              />
            ))}
          </div>
        )}
        {hours?.caveats.map((caveat) => (
          <p key={caveat} className={styles.small}>
            {caveat}
          </p>
        ))}
      </section>
      <RunCheck rows={hours?.rows ?? []} mode={mode} now={now} />
      <footer className={styles.footer}>
        {footer.map((line) => (line ? <p key={line}>{line}</p> : null))}
        <p>{EIGHT_DAYS_NOTE}</p>
      </footer>
    </div>
  );
}
