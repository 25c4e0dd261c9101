"use client";

// One driver's hours: the head with the reading's age, the limits with the one that
// binds, the switch between regular and split hours, the warnings and the cycle's
// days ahead. The hours page draws one a driver; the driver's own dashboard can too.

import {
  HOURS_MODES,
  LIMITS,
  RUNWAY_HEADING,
  SPLIT_EXPLANATION,
  TIGHT_TEXT,
  ageColour,
  dutyStatusLabel,
  formatHosDuration,
  hosAge,
  isStale,
  staleNotice,
  type HoursMode,
} from "./hos-formats";
import { hasFigures, hasSplitFigures, refusalNotice, rowLimits, shortHistoryText, type DriverRow } from "./hos-model";
import { IN_SPLIT_NOW, SPLIT_SAME, runwayCaption, runwayTiles, shiftDrivableNote } from "./hours-model";
import styles from "./hours.module.css";

export function AgeChip({ readAt, now }: { readAt: string | null; now: number }) {
  const age = hosAge(readAt, now);
  return <span className={`chip tone-${ageColour(age)}`}>{age ? age.label : "no reading time"}</span>;
}

export function ModeSwitch({ mode, onMode }: { mode: HoursMode; onMode: (mode: HoursMode) => void }) {
  return (
    <div className={styles.modes} role="group" aria-label="Which hours to show for today">
      {HOURS_MODES.map(({ key, label }) => (
        <button key={key} type="button" className={`button button-small ${styles.mode}`} aria-pressed={mode === key} onClick={() => onMode(key)}>
          {label}
        </button>
      ))}
    </div>
  );
}

export function LimitsGrid({ row, mode }: { row: DriverRow; mode: HoursMode }) {
  const limits = rowLimits(row, mode);
  return (
    <div className={styles.limits}>
      {LIMITS.map(({ key, label, note }) => {
        const binds = limits.binding === key;
        const drivable = key === "shift" && limits.drivableInShift !== null;
        return (
          <div key={key} className={binds ? `${styles.limit} ${styles.binds}` : styles.limit}>
            <span className={styles.limitLabel}>
              {label}
              {binds ? <span className={styles.bindsWord}> binds</span> : null}
            </span>
            <span className={styles.limitFigure}>{formatHosDuration(drivable ? limits.drivableInShift : limits.figures[key])}</span>
            <span className={styles.limitNote}>{drivable ? shiftDrivableNote(limits.figures.shift) : note}</span>
          </div>
        );
      })}
    </div>
  );
}

export function Runway({ row, caption }: { row: DriverRow; caption: string | null }) {
  if (row.runway.length === 0) return null;
  const projections = runwayCaption(row.runway, caption);
  return (
    <div className={styles.runway}>
      <h4 className={styles.runwayHeading}>{RUNWAY_HEADING}</h4>
      {projections ? <p className={styles.small}>{projections}</p> : null}
      <ol className={styles.runwayDays}>
        {runwayTiles(row.runway).map((tile) => (
          <li key={tile.label} className={tile.projected ? `${styles.runwayDay} ${styles.projected}` : styles.runwayDay}>
            <span className={styles.limitLabel}>{tile.label}</span>
            <span className={styles.limitFigure}>{tile.cycle}</span>
            <span className={styles.limitNote}>{tile.dateLine}</span>
            {tile.cameBack ? <span className={styles.limitNote}>{tile.cameBack}</span> : null}
          </li>
        ))}
      </ol>
    </div>
  );
}

export interface HoursCardProps {
  row: DriverRow;
  /** The answer's reading time, for a row without its own. */
  answerAsOf: string | null;
  staleAfterSec: number;
  projectionCaption: string | null;
  mode: HoursMode;
  onMode: (mode: HoursMode) => void;
  now: number;
}

export function HoursCard({ row, answerAsOf, staleAfterSec, projectionCaption, mode, onMode, now }: HoursCardProps) {
  const readAt = row.asOf ?? answerAsOf;
  const limits = rowLimits(row, mode);
  const refusal = refusalNotice(row);
  const shortHistory = shortHistoryText(row);
  const split = hasSplitFigures(row);
  return (
    <article className={`card ${styles.driver}`} aria-label={row.name}>
      <header className={styles.driverHead}>
        <h3 className={styles.driverName}>{row.name}</h3>
        <span className="muted">{dutyStatusLabel(row.dutyStatus)}</span>
        <AgeChip readAt={readAt} now={now} />
      </header>
      {hasFigures(row) ? <LimitsGrid row={row} mode={mode} /> : null}
      {split ? (
        <div className={styles.split}>
          <ModeSwitch mode={mode} onMode={onMode} />
          {mode === "split" ? (
            <p className={styles.small}>
              {SPLIT_EXPLANATION}
              {row.splitInProgress ? IN_SPLIT_NOW : ""}
            </p>
          ) : null}
          {mode === "split" && !row.splitDiffers ? <p className={styles.small}>{SPLIT_SAME}</p> : null}
        </div>
      ) : null}
      {limits.tight ? <p className={styles.tight}>{TIGHT_TEXT}</p> : null}
      {isStale(hosAge(readAt, now), staleAfterSec) ? <p className={styles.stale}>{staleNotice(hosAge(readAt, now))}</p> : null}
      {refusal ? <p className="notice notice-warning">{refusal}</p> : null}
      {shortHistory ? <p className={styles.small}>{shortHistory}</p> : null}
      <Runway row={row} caption={projectionCaption} />
    </article>
  );
}
