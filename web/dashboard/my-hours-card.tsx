"use client";

// "My hours" on the driver's dashboard: his own hours as Motive has them, with the
// warnings said to him.

import { useEffect, useState } from "react";
import { AgeChip, LimitsGrid, ModeSwitch, Runway } from "@/dispatch/hours-card";
import { SPLIT_EXPLANATION, advisoryOf, dutyStatusLabel, type HoursMode } from "@/dispatch/hos-formats";
import { hasFigures, hasSplitFigures, refusalNotice, rowLimits } from "@/dispatch/hos-model";
import { IN_SPLIT_NOW, NOW_TICK_MS, SPLIT_SAME } from "@/dispatch/hours-model";
import { MY_TIGHT_TEXT, myShortHistory, myStaleWarning, showsHeadline, type MyHours } from "./driver-model";
import styles from "./dashboard.module.css";

export function MyHoursCard({ hours }: { hours: MyHours }) {
  const [now, setNow] = useState(() => Date.now());
  const [mode, setMode] = useState<HoursMode>("regular");
  useEffect(() => {
    const timer = window.setInterval(() => setNow(Date.now()), NOW_TICK_MS);
    return () => window.clearInterval(timer);
  }, []);
  const row = hours.row;
  const readAt = row ? (row.asOf ?? hours.asOf) : hours.asOf;
  const caveats = hours.caveats.length ? hours.caveats : (row?.caveats ?? []);

  return (
    <section className={`card ${styles.section}`} aria-labelledby="my-hours-title">
      <h2 id="my-hours-title" className="card-title">
        My hours
      </h2>
      {row ? (
        <>
          <p className={styles.hoursHead}>
            <span className="muted">{dutyStatusLabel(row.dutyStatus)}</span> <AgeChip readAt={readAt} now={now} />
          </p>
          {hours.headline && showsHeadline(readAt, now) ? <p className={styles.headline}>{hours.headline}</p> : null}
          {hasFigures(row) ? <LimitsGrid row={row} mode={mode} /> : null}
          {hasSplitFigures(row) ? (
            <div>
              <ModeSwitch mode={mode} onMode={setMode} />
              {mode === "split" ? (
                <p className="hint">
                  {SPLIT_EXPLANATION}
                  {row.splitInProgress ? IN_SPLIT_NOW : ""}
                </p>
              ) : null}
              {mode === "split" && !row.splitDiffers ? <p className="hint">{SPLIT_SAME}</p> : null}
            </div>
          ) : null}
          {rowLimits(row, mode).tight ? <p className={styles.redText}>{MY_TIGHT_TEXT}</p> : null}
          {myStaleWarning(row, readAt, now) ? <p className={styles.redText}>{myStaleWarning(row, readAt, now)}</p> : null}
          {refusalNotice(row) ? <p className="notice notice-warning">{refusalNotice(row)}</p> : null}
          <Runway row={row} caption={hours.projectionCaption} />
          {myShortHistory(row) ? <p className="hint">{myShortHistory(row)}</p> : null}
        </>
      ) : hours.message ? (
        <p>{hours.message}</p>
      ) : null}
      {caveats.map((caveat) => (
        <p key={caveat} className="hint">
          {caveat}
        </p>
      ))}
      <hr className={styles.rule} />
      <p className="hint">{advisoryOf(hours.advisory)}</p>
    </section>
  );
}
