"use client";

// "The plan over every period": the proposed plan replayed on every pay period read.

import { useId, useState, type CSSProperties } from "react";
import {
  HOW_TO_READ,
  INCLUDE_NON_PAYERS,
  OUTLOOK_INTRO,
  aheadSentences,
  driverChangeWords,
  evenSentence,
  nonPayersSentence,
  outlookCards,
  outlookSentences,
  planOutlook,
  pooledSentence,
  regularDriverLine,
  unpricedSentence,
  type Outlook,
} from "./plan-outlook";
import type { PayPeriod } from "./pay-model";
import type { PayPlans } from "./pay-plans";
import { centsMoney } from "./pay-words";
import { LOSS_CLASS, StatCard, StatCards } from "./stat-card";
import shared from "./financials.module.css";
import styles from "./driver-pay.module.css";

const TONES = { grey: "#64748b", red: "#dc2626", green: "#059669" } as const;

export function PlanOutlook({ periods, plans }: { periods: readonly PayPeriod[]; plans: PayPlans }) {
  const [include, setInclude] = useState(false);
  const titleId = useId();
  const outlook = planOutlook(periods, plans, include);
  const nonPayers = nonPayersSentence(outlook);
  const unpriced = unpricedSentence(outlook);
  return (
    <section className={styles.block} aria-labelledby={titleId}>
      <h2 id={titleId} className={shared.sectionTitle}>
        The plan over every period
      </h2>
      <p className={shared.sectionText}>{OUTLOOK_INTRO}</p>
      {outlookSentences(outlook).map((line) => (
        <p key={line}>{line}</p>
      ))}
      <StatCards>
        {outlookCards(outlook).map((card) => (
          <StatCard
            key={card.label}
            label={card.label}
            value={card.value === null ? "—" : centsMoney(card.value)}
            accent={TONES[card.tone]}
            hint={card.hint || undefined}
            valueClass={card.value !== null && card.value < 0 ? LOSS_CLASS : undefined}
          />
        ))}
      </StatCards>
      <EvenCost outlook={outlook} />
      <WhoComesOutAhead outlook={outlook} />
      <div className={styles.block}>
        <h3 className="card-title">The line haul where a driver breaks even</h3>
        <p>{pooledSentence(outlook)}</p>
      </div>
      {nonPayers ? (
        <div className={styles.leftOut}>
          <p>{nonPayers}</p>
          <label className={styles.check}>
            <input type="checkbox" checked={include} onChange={(event) => setInclude(event.target.checked)} /> {INCLUDE_NON_PAYERS}
          </label>
        </div>
      ) : null}
      {unpriced ? <p>{unpriced}</p> : null}
      <details className={styles.howTo}>
        <summary>How to read this</summary>
        {HOW_TO_READ.map(({ lead, text }) => (
          <p key={lead}>
            <strong>{lead}</strong> {text}
          </p>
        ))}
      </details>
    </section>
  );
}

function EvenCost({ outlook }: { outlook: Outlook }) {
  const { even, list } = outlook;
  // Both marks inside the bar, the larger short of its end.
  const scale = even.kind === "at" ? Math.max(even.cents, list, 1) * 1.1 : 1;
  const at = (cents: number) => ({ "--mark-at": `${Math.min(100, (cents / scale) * 100)}%` }) as CSSProperties;
  return (
    <div className={styles.block}>
      <h3 className="card-title">The truck cost that comes out even</h3>
      <p>{evenSentence(outlook)}</p>
      {even.kind === "at" ? (
        <>
          <div className={styles.evenBar} aria-hidden="true">
            <span className={styles.evenTrack} />
            <span className={`${styles.evenMark} ${styles.evenList}`} style={at(list)} />
            <span className={`${styles.evenMark} ${styles.evenAt}`} style={at(even.cents)} />
          </div>
          <ul className={styles.evenLegend} aria-hidden="true">
            <li>
              <span className={`${styles.evenMark} ${styles.evenList}`} /> Plan’s list {centsMoney(list)}
            </li>
            <li>
              <span className={`${styles.evenMark} ${styles.evenAt}`} /> Even {centsMoney(even.cents)}
            </li>
          </ul>
        </>
      ) : null}
    </div>
  );
}

function WhoComesOutAhead({ outlook }: { outlook: Outlook }) {
  const largest = Math.max(1, ...outlook.regular.map((driver) => Math.abs(driver.change)));
  return (
    <div className={styles.block}>
      <h3 className="card-title">Who comes out ahead</h3>
      {aheadSentences(outlook).map((line) => (
        <p key={line}>{line}</p>
      ))}
      {outlook.regular.length > 0 ? (
        <>
          <p className={styles.aheadScale} aria-hidden="true">
            <span>◂ Behind</span>
            <span>Ahead ▸</span>
          </p>
          <ul className={styles.aheadList}>
            {outlook.regular.map((driver) => {
              const width = (Math.abs(driver.change) / largest) * 50;
              const bar = { "--bar-width": `${width}%` } as CSSProperties;
              return (
                <li key={driver.name} className={styles.aheadItem}>
                  <p className={styles.aheadName}>
                    {driver.name}
                    {driver.ownTerms ? <span className={`chip tone-blue ${styles.statusTag}`}>individual terms</span> : null}
                    <span className={`${shared.number} ${driver.change < 0 ? shared.loss : driver.change > 0 ? shared.gain : ""}`}>
                      <span aria-hidden="true">{driver.change === 0 ? "even" : centsMoney(driver.change)} a period</span>
                      <span className="sr-only">{driverChangeWords(driver.change)}</span>
                    </span>
                  </p>
                  <span className={styles.aheadTrack} aria-hidden="true">
                    <span className={driver.change < 0 ? styles.aheadBehind : styles.aheadAhead} style={bar} />
                  </span>
                  <p className="muted">{regularDriverLine(driver)}</p>
                </li>
              );
            })}
          </ul>
        </>
      ) : null}
    </div>
  );
}
