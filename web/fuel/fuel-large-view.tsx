"use client";

// The large view of the fuel-and-tanks card: the days of a pay period with what was bought
// on a chosen one, what wants an answer, every truck's tank now, and one truck's tank over
// the last hours with its fill-ups and parks.

import Link from "next/link";
import { useEffect, useRef, useState } from "react";
import { Dialog } from "@/shell/dialog";
import { formatFleetDateTime } from "@/shell/formats";
import { StatusChip } from "@/shell/status-chip";
import { rangeText } from "@/settings/pay-period";
import { parkHeadline, parkLevels, parkStatus, parkTimeLine, placeText, purchaseStatus, tankLine } from "./fuel-check-model";
import { DailyChart } from "./daily-chart";
import { LevelBar, Warning } from "./tank-parts";
import { useFuelRead } from "./period-choice";
import { CUSTOM, periodOptions, rangeFromValue, type FuelPeriod } from "./purchases-model";
import { TankHistoryChart } from "./tank-history-chart";
import { useTimedRead } from "./timed-read";
import {
  HISTORY_EVERY_MS,
  HOURS_CHOICES,
  REASON_LABELS,
  amountText,
  dayPath,
  dayPurchaseHead,
  fillLine,
  firstTruck,
  flaggedAmount,
  fuelGone,
  historyPath,
  historySentence,
  historyTitle,
  isStale,
  levelBand,
  newestLine,
  noLineText,
  overviewPath,
  parkHref,
  parkLine,
  parksLostByDay,
  problemHref,
  purchaseHref,
  readFuelDay,
  readFuelOverview,
  readTankHistory,
  sortedTanks,
  tankText,
  tanksLine,
  truckDetail,
  truckSentence,
  weekdayDate,
  type FuelOverview,
  type Measure,
  type TankReadings,
  type TankTruck,
} from "./tanks-model";
import styles from "./tanks.module.css";

const HISTORY_NOT_LOADED = "Could not load this truck’s tank line.";
const ofMeasure = (overview: FuelOverview, measure: Measure) => (measure === "cost" ? overview.totals.cost : overview.totals.gallons);

function Figure({ label, value, red = false }: { label: string; value: string; red?: boolean }) {
  return (
    <div className={styles.figureBox}>
      <span className={styles.figureLabel}>{label}</span>
      <span className={red ? `${styles.figureValue} ${styles.redText}` : styles.figureValue}>{value}</span>
    </div>
  );
}

function ChosenDay({ day, measure, onClose }: { day: string; measure: Measure; onClose: () => void }) {
  const read = useFuelRead(dayPath(day), readFuelDay);
  const data = read.data;
  let body;
  if (read.failure) body = <p className={styles.redText}>Could not load that day.</p>;
  else if (!data) body = <p className="muted">Loading…</p>;
  else if (data.purchases.length === 0 && data.parks.length === 0) body = <p className="muted">No card purchases on this day.</p>;
  else {
    body = (
      <ul className={styles.dayRows}>
        {data.purchases.map((purchase) => {
          const tank = tankLine(purchase);
          const place = placeText(purchase.location, purchase.jurisdiction);
          const gallons = purchase.fuelVolume !== null ? `${Math.round(purchase.fuelVolume)} gal` : null;
          const cost = measure === "cost" && purchase.totalCost !== null ? amountText(purchase.totalCost, "cost") : null;
          return (
            <li key={purchase.id} className={styles.dayRow}>
              <div className={styles.rowHead}>
                <span className={styles.strong}>{dayPurchaseHead(purchase)}</span>
                <StatusChip status={purchaseStatus(purchase)} />
              </div>
              <p className={styles.small}>{[purchase.vendor, place || null, [gallons, cost].filter(Boolean).join(" · ") || null].filter(Boolean).join(" · ")}</p>
              {purchase.sentence ? <p className={styles.small}>{purchase.sentence}</p> : null}
              {tank ? <p className={tank.tone === "red" ? `${styles.small} ${styles.redText}` : styles.small}>{tank.text}</p> : null}
              <Link href={purchaseHref(purchase.id)}>Open in Fuel check →</Link>
            </li>
          );
        })}
        {data.parks.map((park) => {
          const levels = parkLevels(park);
          return (
            <li key={park.id} className={styles.dayRow}>
              <div className={styles.rowHead}>
                <span className={styles.strong}>{parkHeadline(park)}</span>
                <StatusChip status={parkStatus(park)} />
              </div>
              <p className={styles.small}>{parkTimeLine(park)}</p>
              {park.sentence ? <p className={styles.small}>{park.sentence}</p> : null}
              {levels ? <p className={styles.small}>{levels}</p> : null}
              <Link href={parkHref(park.id)}>Open in Fuel check →</Link>
            </li>
          );
        })}
      </ul>
    );
  }
  return (
    <section className={styles.panel} aria-labelledby="fuel-day-title">
      <div className={styles.rowHead}>
        <h3 id="fuel-day-title" className={styles.panelTitle}>
          {weekdayDate(day)}
        </h3>
        <button type="button" className="button button-small" onClick={onClose}>
          Close this day
        </button>
      </div>
      {body}
      <p className="muted">{measure === "cost" ? "Dollars are what the card charged." : "Gallons are what the card sold."}</p>
    </section>
  );
}

function TruckHistory({ truck, measure }: { truck: TankTruck; measure: Measure }) {
  const [hours, setHours] = useState<number>(48);
  const read = useTimedRead(historyPath(truck.unitId, hours), readTankHistory, HISTORY_EVERY_MS, HISTORY_NOT_LOADED);
  const history = read.data;
  const events = history
    ? [...history.fills.map((fill) => ({ at: fill.at, fill, park: null })), ...history.parks.map((park) => ({ at: park.arrivedAt, fill: null, park }))].sort((a, b) => a.at - b.at)
    : [];
  const noLine = history ? noLineText(history) : null;
  return (
    <section className={styles.panel} aria-labelledby="fuel-truck-title">
      <div className={styles.rowHead}>
        <h3 id="fuel-truck-title" className={styles.panelTitle}>
          {historyTitle(truck.unitNumber, hours)}
        </h3>
        <div className={styles.choices} role="group" aria-label="How far back">
          {HOURS_CHOICES.map((choice) => (
            <button
              key={choice.hours}
              type="button"
              className={choice.hours === hours ? "button button-small button-secondary" : "button button-small"}
              aria-pressed={choice.hours === hours}
              onClick={() => setHours(choice.hours)}
            >
              {choice.label}
            </button>
          ))}
        </div>
      </div>
      {read.failed && !history ? <p className={styles.redText}>{read.error}</p> : null}
      {!history && !read.failed ? <p className="muted">Loading…</p> : null}
      {history ? (
        <>
          <p>{historySentence(history, truck.unitNumber)}</p>
          {noLine ? <p className="muted">{noLine}</p> : null}
          {history.points.length > 0 || history.fills.length > 0 || history.parks.length > 0 ? (
            <TankHistoryChart history={history} label={historySentence(history, truck.unitNumber)} />
          ) : null}
          {events.length === 0 ? (
            <p className="muted">No fill-ups and no parks of half an hour or more in this time.</p>
          ) : (
            <ul className={styles.dayRows}>
              {events.map(({ fill, park }, at) =>
                fill ? (
                  <li key={`f-${fill.purchaseId ?? at}`} className={styles.dayRow}>
                    <p className={styles.strong}>{fillLine(fill, truck.unitNumber, measure)}</p>
                    {fill.sentence ? <p className={styles.small}>{fill.sentence}</p> : null}
                    {fill.purchaseId ? <Link href={purchaseHref(fill.purchaseId)}>Open in Fuel check →</Link> : null}
                  </li>
                ) : park ? (
                  <li key={`p-${park.id ?? at}`} className={styles.dayRow}>
                    <p className={fuelGone(park) ? `${styles.strong} ${styles.redText}` : styles.strong}>{parkLine(park)}</p>
                    {park.sentence ? <p className={styles.small}>{park.sentence}</p> : null}
                    {park.id && fuelGone(park) ? <Link href={parkHref(park.id)}>Open in Fuel check →</Link> : null}
                  </li>
                ) : null,
              )}
            </ul>
          )}
        </>
      ) : null}
      <p className={styles.links}>
        <Link href={`/units/detail?id=${encodeURIComponent(truck.unitId)}`}>{`Open truck ${truck.unitNumber} →`}</Link>
        <Link href="/fuel?tab=check">Fuel check →</Link>
      </p>
    </section>
  );
}

export interface FuelLargeViewProps {
  overview: FuelOverview | null;
  overviewFailed: boolean;
  tanks: TankReadings | null;
  tanksFailed: boolean;
  measure: Measure;
  now: number;
  onClose: () => void;
}

export function FuelLargeView({ overview, overviewFailed, tanks, tanksFailed, measure, now, onClose }: FuelLargeViewProps) {
  const [periodValue, setPeriodValue] = useState("");
  const range = rangeFromValue(periodValue);
  const other = useFuelRead(range ? overviewPath(range) : null, readFuelOverview);
  const shown = range ? (other.failure ? null : other.data) : overview;
  const [day, setDay] = useState<string | null>(null);
  const [truckId, setTruckId] = useState<string | null>(null);
  const problems = useRef<HTMLElement>(null);
  useEffect(() => setDay(null), [periodValue]);
  useEffect(() => {
    if (truckId === null && tanks) setTruckId(firstTruck(tanks.trucks)?.unitId ?? null);
  }, [tanks, truckId]);

  const period: FuelPeriod | null = shown?.period ?? overview?.period ?? null;
  const options = overview ? periodOptions(overview.periods, overview.period, periodValue).filter((option) => option.value !== CUSTOM) : [];
  const line = tanksLine(tanks, tanksFailed, now);
  const newest = shown ? newestLine(shown.newestPurchaseAt, now) : null;
  const sortedTrucks = tanks ? sortedTanks(tanks.trucks) : [];
  const truck = sortedTrucks.find((one) => one.unitId === truckId) ?? null;
  const count = shown?.problemCount ?? 0;

  let days;
  if (shown && shown.days.length > 0) {
    const flagged = flaggedAmount(shown, measure);
    days = (
      <>
        <div className={styles.figures}>
          <Figure label={measure === "cost" ? "Spent" : "Bought"} value={amountText(ofMeasure(shown, measure), measure)} />
          <Figure label="Fill-ups" value={String(shown.totals.count)} />
          <Figure label="Flagged" value={flagged > 0 ? amountText(flagged, measure) : "None"} red={flagged > 0} />
          <Figure label="To check" value={count > 0 ? String(count) : "Nothing"} red={count > 0} />
        </div>
        <DailyChart
          days={shown.days}
          measure={measure}
          variant="full"
          today={shown.today}
          chosen={day}
          parksLost={parksLostByDay(shown.problems)}
          onChoose={(chosen) => setDay((held) => (held === chosen ? null : chosen))}
        />
        <p className={styles.small}>
          {newest ? <span className={newest.old ? styles.amberText : undefined}>{newest.text}</span> : null}. The cards reach Motive hours after the pump, sometimes days — a
          quiet day at the end may not be quiet yet.
        </p>
        <p className="muted">Choose a day to see what was bought on it.</p>
      </>
    );
  } else if (range && other.failure) days = <p className={styles.redText}>Could not load that period.</p>;
  else if (!range && overviewFailed) days = <p className="muted">The days could not be loaded just now; the card tries again by itself.</p>;
  else days = <p className="muted">Loading…</p>;

  return (
    <Dialog label="Fuel and tanks" onClose={onClose} lockScroll className={`dialog ${styles.large}`}>
      <header className={styles.largeHead}>
        <div>
          <h2 className="dialog-title">Fuel and tanks</h2>
          <p className={styles.small}>{[period ? rangeText(period) : null, line].filter(Boolean).join(" · ")}</p>
        </div>
        <div className={styles.largeActions}>
          {count > 0 ? (
            <button type="button" className="button button-small button-danger" onClick={() => problems.current?.scrollIntoView?.({ block: "start" })}>
              {`${count} to check ↓`}
            </button>
          ) : null}
          <button type="button" className="button button-small" aria-label="Close the large chart" title="Close (Esc)" onClick={onClose}>
            ✕
          </button>
        </div>
      </header>

      <section className={styles.panel} aria-labelledby="fuel-days-title">
        <div className={styles.rowHead}>
          <h3 id="fuel-days-title" className={styles.panelTitle}>
            {measure === "cost" ? "Spent on the cards, each day" : "Gallons bought on the cards, each day"}
          </h3>
          {options.length > 0 ? (
            <div className={`field ${styles.inlineField}`}>
              <label htmlFor="fuel-large-period">Pay period</label>
              <select id="fuel-large-period" value={periodValue} onChange={(event) => setPeriodValue(event.target.value)}>
                {options.map((option) => (
                  <option key={option.value || "now"} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
            </div>
          ) : null}
        </div>
        {days}
      </section>

      {day ? <ChosenDay key={day} day={day} measure={measure} onClose={() => setDay(null)} /> : null}

      {shown && shown.problems.length > 0 ? (
        <section ref={problems} className={styles.panel} aria-labelledby="fuel-problems-title">
          <h3 id="fuel-problems-title" className={styles.panelTitle}>
            <Warning label="Wants an answer" /> {`${count} to check in this period`}
          </h3>
          <ul className={styles.dayRows}>
            {shown.problems.map((problem) => (
              <li key={`${problem.kind}-${problem.id}`} className={styles.dayRow}>
                <p className={problem.severity === "warning" ? `${styles.strong} ${styles.amberText}` : `${styles.strong} ${styles.redText}`}>{REASON_LABELS[problem.reason]}</p>
                <p className={styles.small}>{formatFleetDateTime(problem.at)}</p>
                {problem.sentence ? <p className={styles.small}>{problem.sentence}</p> : null}
                <Link href={problemHref(problem)}>Answer it on Fuel check →</Link>
              </li>
            ))}
          </ul>
          {count > shown.problems.length ? <p className="muted">{`The newest ${shown.problems.length} are listed; the rest are on Fuel check.`}</p> : null}
        </section>
      ) : null}

      <section className={styles.panel} aria-labelledby="fuel-tanks-now-title">
        <h3 id="fuel-tanks-now-title" className={styles.panelTitle}>
          Tanks now
        </h3>
        {line ? <p className={styles.small}>{line}</p> : null}
        {!tanks ? (
          <p className="muted">{tanksFailed ? "The tanks could not be read just now; the card tries again every minute." : "Loading…"}</p>
        ) : sortedTrucks.length === 0 ? (
          <p className="muted">No truck here is connected to Motive.</p>
        ) : (
          <ul className={styles.tanks}>
            {sortedTrucks.map((one) => {
              const band = levelBand(one.tankPercent);
              return (
                <li key={one.unitId}>
                  <button
                    type="button"
                    className={styles.tankButton}
                    aria-label={truckSentence(one, now)}
                    aria-pressed={one.unitId === truckId}
                    onClick={() => setTruckId(one.unitId)}
                  >
                    <span className={styles.tankHead}>
                      <span className={styles.strong}>{`Truck ${one.unitNumber}`}</span>
                      <span className={band ? styles[`level-${band}`] : styles.muted}>{tankText(one, true)}</span>
                      {one.problem ? <Warning /> : null}
                    </span>
                    <LevelBar percent={one.tankPercent} stale={isStale(one.readingAt, now)} />
                    <span className={styles.small}>{truckDetail(one, now)}</span>
                  </button>
                </li>
              );
            })}
          </ul>
        )}
        <p className={styles.small}>
          Red under 15%, amber under 25%. The gauge reads one of the truck’s two tanks; it swings a few points as the truck brakes, reads full past 97% and wanders
          under 8%. With the engine off it says nothing, so a parked truck shows the level it was switched off at, with the time.
        </p>
      </section>

      {truck ? <TruckHistory key={truck.unitId} truck={truck} measure={measure} /> : null}
    </Dialog>
  );
}
