"use client";

// The "Fuel check" tab: what the service's fuel check could not clear, in four views, and
// the office's answer on each row. The purchase and the park lists are read side by side,
// each on its own: one that arrives is shown even when the other failed.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead, type PageRead } from "@/shell/page-read";
import {
  EMPTY_TEXTS,
  FUEL_CHECK_NOT_LOADED,
  VIEWS,
  parkWantsAnswer,
  parksPath,
  purchaseWantsAnswer,
  purchasesPath,
  readParkList,
  readPurchaseList,
  uncheckedLine,
  viewLabel,
  type FuelList,
  type FuelView,
  type ParkList,
  type PurchaseList,
} from "./fuel-check-model";
import { ParkRow, PurchaseRow } from "./fuel-rows";
import styles from "./fuel.module.css";

function readList<T>(path: string | null, normalise: (answer: unknown) => T): () => Promise<T> {
  return () =>
    apiFetch(path!).then(normalise, (failure: unknown) => {
      throw new Error(refusalText(failure, FUEL_CHECK_NOT_LOADED));
    });
}

/**
 * The list with `row` in place of the one with its id; when that one wanted an answer and
 * this one does not, one less is counted as waiting.
 */
function withRow<Row extends { id: string }, Counts extends { unreviewed: number }>(list: FuelList<Row, Counts>, row: Row, wants: (row: Row) => boolean): FuelList<Row, Counts> {
  const before = list.rows.find((one) => one.id === row.id);
  const answered = before !== undefined && wants(before) && !wants(row);
  return {
    rows: list.rows.map((one) => (one.id === row.id ? row : one)),
    counts: answered ? { ...list.counts, unreviewed: Math.max(0, list.counts.unreviewed - 1) } : list.counts,
  };
}

function Failure({ read }: { read: Pick<PageRead<unknown>, "error" | "loading" | "reload"> }) {
  if (!read.error) return null;
  return (
    <div className="notice notice-error table-failure" role="alert">
      <p>{read.error}</p>
      <button type="button" className="button button-small" disabled={read.loading} onClick={() => void read.reload()}>
        Try again
      </button>
    </div>
  );
}

const Loading = () => (
  <p className="muted" role="status">
    Loading…
  </p>
);

const Empty = ({ text }: { text: string }) => <p className={`muted ${styles.empty}`}>{text}</p>;

export interface FuelCheckTabProps {
  /** The purchase or park the address names, outlined and brought into view. */
  focus: { purchase: string | null; park: string | null };
  /** How many things wait for an answer, as the page knows it; null until known. */
  waiting: number | null;
  /** How many things wait for an answer, whenever the attention view learns it. */
  onWaiting: (count: number) => void;
  /** A row that waited for an answer got one. */
  onAnswered: () => void;
  /** The view shown, whenever it changes. */
  onView: (view: FuelView) => void;
}

export function FuelCheckTab({ focus, waiting, onWaiting, onAnswered, onView }: FuelCheckTabProps) {
  const [view, setView] = useState<FuelView>(focus.park ? "parks" : "attention");
  const viewShown = useRef(onView);
  viewShown.current = onView;
  useEffect(() => viewShown.current(view), [view]);
  const [everyPark, setEveryPark] = useState(false);
  const purchasePath = purchasesPath(view);
  const parkPath = parksPath(view, { everyPark, onePark: focus.park !== null });
  const purchases = usePageRead<PurchaseList>(readList(purchasePath, readPurchaseList), [purchasePath], FUEL_CHECK_NOT_LOADED, { enabled: purchasePath !== null });
  const parks = usePageRead<ParkList>(readList(parkPath, readParkList), [parkPath], FUEL_CHECK_NOT_LOADED, { enabled: parkPath !== null });

  // The counts the view buttons carry: the last each list told.
  const [away, setAway] = useState<number | null>(null);
  const [dropped, setDropped] = useState<number | null>(null);
  useEffect(() => {
    if (purchases.data) setAway(purchases.data.counts.away);
  }, [purchases.data]);
  useEffect(() => {
    if (parks.data) setDropped(parks.data.counts.dropped);
  }, [parks.data]);
  const report = useRef(onWaiting);
  report.current = onWaiting;
  useEffect(() => {
    if (view !== "attention" || !purchases.data || !parks.data) return;
    report.current(purchases.data.counts.unreviewed + parks.data.counts.unreviewed);
  }, [view, purchases.data, parks.data]);

  // The row the address names is brought to the middle of the window once, when its list shows.
  const landed = useRef(false);
  const focusId = focus.purchase ? `fuel-${focus.purchase}` : focus.park ? `park-${focus.park}` : null;
  useEffect(() => {
    if (!focusId || landed.current) return;
    const row = document.getElementById(focusId);
    if (!row) return;
    landed.current = true;
    row.scrollIntoView?.({ block: "center" });
  }, [focusId, purchases.data, parks.data]);

  const answeredPurchase = (row: Parameters<typeof purchaseWantsAnswer>[0] | null) => {
    const list = purchases.data;
    if (!row || !list) {
      void purchases.reload();
      return;
    }
    const before = list.rows.find((one) => one.id === row.id);
    if (before && purchaseWantsAnswer(before) && !purchaseWantsAnswer(row)) onAnswered();
    purchases.replace(withRow(list, row, purchaseWantsAnswer));
  };
  const answeredPark = (row: Parameters<typeof parkWantsAnswer>[0] | null) => {
    const list = parks.data;
    if (!row || !list) {
      void parks.reload();
      return;
    }
    const before = list.rows.find((one) => one.id === row.id);
    if (before && parkWantsAnswer(before) && !parkWantsAnswer(row)) onAnswered();
    parks.replace(withRow(list, row, parkWantsAnswer));
  };

  const parkRows = (list: ParkList) => (
    <ul className={styles.rows}>
      {list.rows.map((park) => (
        <ParkRow key={park.id} park={park} focused={park.id === focus.park} onAnswered={answeredPark} />
      ))}
    </ul>
  );

  const purchaseSection = () => {
    if (purchasePath === null) return null;
    const list = purchases.data;
    const unchecked = list ? uncheckedLine(list.counts.unchecked) : null;
    let body;
    if (!list) body = purchases.error ? null : <Loading />;
    else if (list.rows.length === 0) {
      const nothing = view !== "attention" ? EMPTY_TEXTS.nothing : parks.data?.rows.length === 0 ? EMPTY_TEXTS.attentionNothing : EMPTY_TEXTS.attentionNoPurchase;
      body = <Empty text={nothing} />;
    } else {
      body = (
        <ul className={styles.rows}>
          {list.rows.map((purchase) => (
            <PurchaseRow key={purchase.id} purchase={purchase} focused={purchase.id === focus.purchase} onAnswered={answeredPurchase} />
          ))}
        </ul>
      );
    }
    return (
      <>
        <Failure read={purchases} />
        {unchecked ? <p className={styles.unchecked}>{unchecked}</p> : null}
        {body}
      </>
    );
  };

  const parkSection = () => {
    if (parkPath === null) return null;
    const list = parks.data;
    if (view === "attention") {
      // Under the purchases: only when there are parks to show.
      return (
        <>
          <Failure read={parks} />
          {list && list.rows.length > 0 ? (
            <section id="parked-fuel" className={styles.section} aria-labelledby="parked-fuel-title">
              <h2 id="parked-fuel-title" className={styles.sectionTitle}>
                Fuel gone from a parked truck
              </h2>
              {parkRows(list)}
            </section>
          ) : null}
        </>
      );
    }
    let body;
    if (!list) body = parks.error ? null : <Loading />;
    else if (list.rows.length === 0) body = <Empty text={everyPark ? EMPTY_TEXTS.noParksJudged : EMPTY_TEXTS.noParkDropped} />;
    else body = parkRows(list);
    return (
      <>
        <Failure read={parks} />
        {body}
      </>
    );
  };

  return (
    <div className={styles.tab}>
      <ExpandableHint
        short="Card fuel our trucks did not get, and fuel gone while parked."
        details={
          <>
            <p>
              Two hours after each fuel-card purchase, the truck it was made for is looked up on its GPS track. If it was not at the pump, every
              other truck of the fleet is looked up too — a driver who keyed the wrong unit number still fueled one of ours. The purchase is then
              held against the tank of the truck that was there: its gauge on the road before the stop and on the road after. What is left is
              listed here: purchases no truck of ours was at, ones nobody can check because the truck sent no position, and fills whose gallons
              did not reach the tank of the truck at the pump while no other truck of ours filled up there. The office is e-mailed about a new
              one right away.
            </p>
            <p>
              Parked trucks are checked when they start again. If the tank was lower when the truck started than when it was parked — by more
              than the engine burned while it stood — and still lower on the road after, the park is listed here and the office is e-mailed.
              The gauge reads one tank of two, and fuel moves between the tanks, so a drop under about 20 gallons cannot be told from that and
              is not listed.
            </p>
            <p>
              Answer each one. On a purchase: <strong>ours</strong> if you know where the fuel went, <strong>fraud</strong> if it was not yours
              — and call the card company to stop the card. On a parked truck: <strong>explained</strong> if you know where the fuel went — a
              reefer filled from the tractor, a tank drained for a repair — and <strong>theft</strong> if it was taken.
            </p>
          </>
        }
      />
      <div className={styles.views} role="group" aria-label="Which to show">
        {VIEWS.map(({ key }) => (
          <button
            key={key}
            type="button"
            className={key === view ? "button button-small button-secondary" : "button button-small"}
            aria-pressed={key === view}
            onClick={() => setView(key)}
          >
            {viewLabel(key, { waiting, away, dropped })}
          </button>
        ))}
        {view === "parks" ? (
          <label className={styles.checkbox}>
            <input type="checkbox" checked={everyPark} onChange={(event) => setEveryPark(event.target.checked)} /> Show every park
          </label>
        ) : null}
      </div>
      {purchaseSection()}
      {parkSection()}
    </div>
  );
}
