"use client";

// The fleet's fuel-card purchases of a period on the Fuel page: the totals, then truck by
// truck (each opening its purchases) or every purchase newest first, found by truck or
// driver.

import Link from "next/link";
import { useEffect, useId, useState } from "react";
import { formatUsd } from "@/shell/formats";
import { rangeText } from "@/settings/pay-period";
import { PeriodChoice, shownPeriod, useFuelRead, usePeriodChoice } from "./period-choice";
import { FuelReadFailure, PurchaseFigures, PurchaseRow } from "./purchase-list";
import {
  cutText,
  driversText,
  itemTruckKey,
  noMatchText,
  openTruckText,
  readFleetPurchases,
  searchPlaceholder,
  truckCutText,
  truckFuelHref,
  truckLine,
  truckMatches,
  truckName,
  withRange,
  type FleetPurchases as FleetAnswer,
  type FleetTruck,
  type PurchaseItem,
} from "./purchases-model";
import styles from "./purchases.module.css";

const FLEET_PATH = "/fuel-checks/purchases/fleet";
type Listing = "trucks" | "newest";

const LISTINGS: readonly { key: Listing; label: string }[] = [
  { key: "trucks", label: "By truck" },
  { key: "newest", label: "All, newest first" },
];

function TruckRow({ truck, items, truncated, open, onToggle }: { truck: FleetTruck; items: PurchaseItem[]; truncated: boolean; open: boolean; onToggle: () => void }) {
  const bodyId = useId();
  const href = truckFuelHref(truck);
  return (
    <li className={`card ${styles.truck}`}>
      <button type="button" className={styles.truckButton} aria-expanded={open} aria-controls={bodyId} onClick={onToggle}>
        <span className={styles.truckHead}>
          <span className={styles.truckName}>{truckName(truck.unitNumber)}</span>
          <span className={styles.cost}>{formatUsd(truck.cost)}</span>
        </span>
        <span className={styles.purchaseLine}>{driversText(truck.driverNames)}</span>
        <span className={styles.purchaseLine}>{truckLine(truck)}</span>
      </button>
      {open ? (
        <div id={bodyId} className={styles.truckBody}>
          <ul className={styles.purchases}>
            {items.map((item) => (
              <PurchaseRow key={item.id} item={item} who={item.driverName} />
            ))}
          </ul>
          {truncated && truck.count > items.length ? <p className="muted">{truckCutText(items.length, truck.count)}</p> : null}
          {href ? <Link href={href}>{openTruckText(truck.unitNumber)}</Link> : null}
        </div>
      ) : null}
    </li>
  );
}

interface ListedProps {
  data: FleetAnswer;
  search: string;
  listing: Listing;
  onListing: (listing: Listing) => void;
  /** The trucks whose purchases show (or, of a lone truck, that were closed). */
  open: ReadonlySet<string>;
  onToggle: (key: string) => void;
  onOpenCheck: () => void;
}

function Listed({ data, search, listing, onListing, open, onToggle, onOpenCheck }: ListedProps) {
  if (data.totals.count === 0 && data.items.length === 0) return <p className="muted">No fuel was bought on the cards in this period.</p>;
  const trucks = data.trucks.filter((truck) => truckMatches(truck, search));
  const keys = new Set(trucks.map((truck) => truck.key));
  const items = data.items.filter((item) => keys.has(itemTruckKey(item))).sort((a, b) => (a.purchasedAt < b.purchasedAt ? 1 : -1));
  const only = data.trucks.length === 1;

  let list;
  if (trucks.length === 0) list = <p className="muted">{noMatchText(search)}</p>;
  else if (listing === "trucks") {
    list = (
      <ul className={styles.trucks}>
        {trucks.map((truck) => (
          <TruckRow
            key={truck.key}
            truck={truck}
            items={items.filter((item) => itemTruckKey(item) === truck.key)}
            truncated={data.truncated}
            open={only ? !open.has(truck.key) : open.has(truck.key)}
            onToggle={() => onToggle(truck.key)}
          />
        ))}
      </ul>
    );
  } else {
    list = (
      <ul className={styles.purchases}>
        {items.map((item) => (
          <PurchaseRow key={item.id} item={item} who={[truckName(item.unitNumber), item.driverName].filter(Boolean).join(" · ")} />
        ))}
      </ul>
    );
  }

  return (
    <>
      <PurchaseFigures
        totals={data.totals}
        fuelCheck={
          <button type="button" className={styles.inlineButton} onClick={onOpenCheck}>
            see Fuel check
          </button>
        }
      />
      <div className={styles.listings} role="group" aria-label="How to list them">
        {LISTINGS.map(({ key, label }) => (
          <button
            key={key}
            type="button"
            className={key === listing ? "button button-small button-secondary" : "button button-small"}
            aria-pressed={key === listing}
            onClick={() => onListing(key)}
          >
            {label}
          </button>
        ))}
      </div>
      {list}
      {data.truncated ? <p className="muted">{cutText(data.items.length)}</p> : null}
    </>
  );
}

export function FleetPurchases({ onOpenCheck }: { onOpenCheck: () => void }) {
  const period = usePeriodChoice();
  const [search, setSearch] = useState("");
  const path = period.query.kind === "incomplete" ? null : withRange(FLEET_PATH, period.query);
  const read = useFuelRead(path, readFleetPurchases, (data, asked) => period.learn(data, asked === FLEET_PATH));
  const data = path !== null && !read.failure ? read.data : null;
  const shown = shownPeriod(period, read.data?.period ?? null);
  const titleId = useId();
  const [listing, setListing] = useState<Listing>("trucks");
  const [open, setOpen] = useState<ReadonlySet<string>>(new Set());
  // A new period lists its trucks closed again.
  useEffect(() => setOpen(new Set()), [path]);
  const toggle = (key: string) =>
    setOpen((held) => {
      const next = new Set(held);
      if (next.has(key)) next.delete(key);
      else next.add(key);
      return next;
    });

  return (
    <section className={`card ${styles.section}`} aria-labelledby={titleId}>
      <div className={styles.sectionHead}>
        <h2 id={titleId} className="card-title">
          Purchases
        </h2>
        <span className="muted">{read.data && shown ? rangeText(shown) : read.loading ? "Loading…" : null}</span>
      </div>
      <div className={styles.filters}>
        <PeriodChoice state={period} shown={shown} ids={{ period: "fleet-fuel-period", from: "fleet-fuel-from", to: "fleet-fuel-to" }} />
        <div className={`field ${styles.search}`}>
          <label htmlFor="fleet-fuel-search">Find a truck or a driver</label>
          <input
            id="fleet-fuel-search"
            type="search"
            value={search}
            placeholder={searchPlaceholder(read.data?.trucks ?? [])}
            onChange={(event) => setSearch(event.target.value)}
          />
        </div>
      </div>
      {path !== null && read.failure ? <FuelReadFailure failure={read.failure} loading={read.loading} onRetry={read.reload} /> : null}
      {data ? (
        <Listed data={data} search={search} listing={listing} onListing={setListing} open={open} onToggle={toggle} onOpenCheck={onOpenCheck} />
      ) : null}
    </section>
  );
}
