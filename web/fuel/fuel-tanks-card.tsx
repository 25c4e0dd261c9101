"use client";

// The "Fuel and tanks" card: what the cards bought this period day by day, what the fuel
// check wants answered and the lowest tanks, refreshed while the page shows; pressed, it
// opens the large view.

import { useId, useState } from "react";
import { isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { DailyChart } from "./daily-chart";
import { LevelBar, Warning } from "./tank-parts";
import { FuelLargeView } from "./fuel-large-view";
import { useClock, useTimedRead } from "./timed-read";
import {
  CLOCK_EVERY_MS,
  OVERVIEW_EVERY_MS,
  TANKS_EVERY_MS,
  TANKS_PATH,
  amountText,
  cardSummary,
  flaggedAmount,
  isStale,
  lowestTanks,
  monthDay,
  newestLine,
  overviewPath,
  parksLostByDay,
  periodRange,
  periodTitle,
  readFuelOverview,
  readTankReadings,
  tankText,
  tanksLine,
  toCheckText,
  totalLine,
  type Measure,
} from "./tanks-model";
import styles from "./tanks.module.css";

export const FUEL_NOT_NOW = "Could not load the fuel just now.";

const refused = (status: number | null) => status === 403 || status === 404;

function Card({ measure }: { measure: Measure }) {
  const overview = useTimedRead(overviewPath(null), readFuelOverview, OVERVIEW_EVERY_MS, FUEL_NOT_NOW);
  const tanks = useTimedRead(TANKS_PATH, readTankReadings, TANKS_EVERY_MS, FUEL_NOT_NOW);
  const now = useClock(CLOCK_EVERY_MS);
  const [large, setLarge] = useState(false);
  const [hidden, setHidden] = useState(false);
  const descriptionId = useId();
  if (!hidden && (refused(overview.status) || refused(tanks.status))) setHidden(true);
  if (hidden) return null;

  const data = overview.data;
  if (!data && !tanks.data) {
    if (!overview.failed || !tanks.failed) return null;
    return (
      <section id="fuel-tanks" className={`card ${styles.card}`} aria-labelledby="fuel-tanks-title">
        <h2 id="fuel-tanks-title" className="card-title">
          Fuel and tanks
        </h2>
        <div className="notice notice-error table-failure" role="alert">
          <p>{FUEL_NOT_NOW}</p>
          <button
            type="button"
            className="button button-small"
            onClick={() => {
              overview.reload();
              tanks.reload();
            }}
          >
            Try again
          </button>
        </div>
      </section>
    );
  }

  const lowest = tanks.data ? lowestTanks(tanks.data.trucks) : [];
  const tanksText = tanksLine(tanks.data, tanks.failed, now);
  const newest = data ? newestLine(data.newestPurchaseAt, now) : null;
  const flagged = data ? flaggedAmount(data, measure) : 0;
  const days = data?.days ?? [];

  return (
    <section id="fuel-tanks" className={styles.cardSection} aria-labelledby="fuel-tanks-title">
      <h2 id="fuel-tanks-title" className="sr-only">
        Fuel and tanks
      </h2>
      <button
        type="button"
        className={`card ${styles.card} ${styles.cardButton}`}
        aria-label="Fuel and tanks — open the large chart"
        aria-describedby={descriptionId}
        onClick={() => setLarge(true)}
      >
        <span className={styles.cardTop}>
          <span className={styles.cardHeading}>
            <span className={styles.cardTitle}>{periodTitle(data?.period ?? null)}</span>
            {data?.period ? <span className={styles.muted}>{periodRange(data.period)}</span> : null}
          </span>
          {data ? (
            data.problemCount > 0 ? (
              <span className={`${styles.badge} ${styles.badgeRed}`}>
                <Warning /> {toCheckText(data.problemCount)}
              </span>
            ) : (
              <span className={styles.badge}>{toCheckText(0)}</span>
            )
          ) : null}
        </span>
        {data ? (
          <span className={styles.total}>
            <span className={styles.totalAmount}>{amountText(measure === "cost" ? data.totals.cost : data.totals.gallons, measure)}</span>
            <span className={styles.muted}>{totalLine(data, measure)}</span>
            {flagged > 0 ? <span className={styles.flaggedText}>{`${amountText(flagged, measure)} flagged`}</span> : null}
          </span>
        ) : null}
        {days.length > 0 ? (
          <span className={styles.cardDays}>
            <DailyChart days={days} measure={measure} variant="card" today={data?.today ?? null} parksLost={parksLostByDay(data?.problems ?? [])} />
            <span className={styles.cardDayEnds}>
              <span>{monthDay(days[0].day)}</span>
              <span>{monthDay(days[days.length - 1].day)}</span>
            </span>
          </span>
        ) : null}
        {lowest.length > 0 ? (
          <span className={styles.lowest}>
            <span className={styles.lowestTitle}>Lowest tanks</span>
            {lowest.map((truck) => (
              <span key={truck.unitId} className={styles.lowestTruck}>
                <span className={styles.lowestNumber}>{truck.unitNumber}</span>
                <LevelBar percent={truck.tankPercent} stale={isStale(truck.readingAt, now)} />
                <span className={styles.levelText}>{tankText(truck, true)}</span>
                {truck.problem ? <Warning /> : null}
              </span>
            ))}
          </span>
        ) : null}
        <span className={styles.footer}>
          <span>
            {tanksText}
            {tanksText && newest ? " · " : null}
            {newest ? <span className={newest.old ? styles.amberText : undefined}>{newest.text}</span> : null}
            {overview.failed && data ? " · could not refresh just now" : null}
          </span>
          <span className={styles.openLarge}>Open large →</span>
        </span>
      </button>
      <p id={descriptionId} className={styles.summary}>
        {cardSummary(data, tanks.data, tanks.failed, measure, now)}
      </p>
      {large ? (
        <FuelLargeView
          overview={data}
          overviewFailed={overview.failed}
          tanks={tanks.data}
          tanksFailed={tanks.failed}
          measure={measure}
          now={now}
          onClose={() => setLarge(false)}
        />
      ) : null}
    </section>
  );
}

/** The card, for the office, where the trucks report to the ELD. */
export function FuelTanksCard({ measure }: { measure: Measure }) {
  const { role, config } = useShell();
  if (!isOffice(role) || !config.eldAvailable) return null;
  return <Card measure={measure} />;
}
