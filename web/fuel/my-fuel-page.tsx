"use client";

// "/my-fuel": what the driver's fuel card bought over a pay period (or other days), and
// each fill-up.

import Link from "next/link";
import { formatFleetDateTime, formatUsd } from "@/shell/formats";
import { rangeText } from "@/settings/pay-period";
import { PeriodChoice, shownPeriod, useFuelRead, usePeriodChoice } from "./period-choice";
import { FuelReadFailure } from "./purchase-list";
import { MY_FUEL_CUT, MY_FUEL_PATH, boughtNothing, fillDetailLine, fillPlaceLine, nothingBoughtText, readMyFuel } from "./my-fuel-model";
import { fillUps, gallonsText, withRange } from "./purchases-model";
import styles from "./purchases.module.css";

export function MyFuelPage() {
  const period = usePeriodChoice();
  const path = period.query.kind === "incomplete" ? null : withRange(MY_FUEL_PATH, period.query);
  const read = useFuelRead(path, readMyFuel, (data, asked) => period.learn(data, asked === MY_FUEL_PATH));
  const data = path !== null && !read.failure ? read.data : null;
  const shown = shownPeriod(period, read.data?.period ?? null);

  let body = null;
  if (path !== null && read.failure) body = <FuelReadFailure failure={read.failure} loading={read.loading} onRetry={read.reload} />;
  else if (path !== null && !data) body = <p className="muted">Loading…</p>;
  else if (data && boughtNothing(data)) body = <p className="muted">{nothingBoughtText(period.query, data.period ?? shown)}</p>;
  else if (data) {
    const range = data.period ?? shown;
    const totals = [formatUsd(data.totals.cost), data.totals.gallons !== null ? gallonsText(data.totals.gallons) : null, fillUps(data.totals.count)].filter(Boolean).join(" · ");
    body = (
      <>
        <section className={`card ${styles.section}`} aria-label="What it comes to">
          {range ? <p className="muted">{rangeText(range)}</p> : null}
          <p className={styles.myTotals}>{totals}</p>
        </section>
        <section className={`card ${styles.section}`} aria-labelledby="my-fuel-fills">
          <h2 id="my-fuel-fills" className="card-title">
            Fill-ups
          </h2>
          <ul className={styles.purchases}>
            {data.items.map((fill) => (
              <li key={fill.id} className={styles.purchase}>
                <div className={styles.purchaseHead}>
                  <span>{formatFleetDateTime(fill.purchasedAt)}</span>
                  <span className={styles.cost}>{formatUsd(fill.cost)}</span>
                </div>
                <p className={styles.purchaseLine}>{fillPlaceLine(fill)}</p>
                <p className={styles.purchaseLine}>{fillDetailLine(fill)}</p>
              </li>
            ))}
          </ul>
          {data.truncated ? <p className="muted">{MY_FUEL_CUT}</p> : null}
        </section>
      </>
    );
  }

  return (
    <div className="page page-narrow">
      <Link href="/" className="back-link">
        ← Dashboard
      </Link>
      <header className="page-header">
        <h1 className="page-title">My fuel</h1>
        <p className="page-subline">What your fuel card bought, and what it comes to.</p>
      </header>
      <PeriodChoice state={period} shown={shown} label="Days" ids={{ period: "my-fuel-period", from: "my-fuel-from", to: "my-fuel-to" }} />
      {body}
    </div>
  );
}
