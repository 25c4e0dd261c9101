"use client";

// "/fuel": the fleet's fuel-card purchases and the fuel check, in two tabs bound to ?tab=.
// A purchase or a park named in the address opens the check on it.

import { Suspense, useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { CountBadge } from "@/shell/count-badge";
import { usePageRead } from "@/shell/page-read";
import { Tabs, useQueryParam, useQueryTab } from "@/shell/query";
import { OfficeGate } from "@/documents/office-gate";
import { FuelCheckTab } from "./fuel-check-tab";
import { FUEL_CHECK_NOT_LOADED, NOT_THE_OFFICE, firstFuelTab, parksPath, purchasesPath, readParkList, readPurchaseList, type FuelView } from "./fuel-check-model";
import { PurchasesTab } from "./purchases-tab";
import styles from "./fuel.module.css";

type FuelTab = "purchases" | "check";
const TAB_KEYS: readonly FuelTab[] = ["purchases", "check"];

/** What waits for an answer, as the check's attention view counts it. */
async function readWaiting(): Promise<number> {
  const [purchases, parks] = await Promise.all([
    apiFetch(purchasesPath("attention")!).then(readPurchaseList),
    apiFetch(parksPath("attention", { everyPark: false, onePark: false })!).then(readParkList),
  ]);
  return purchases.counts.unreviewed + parks.counts.unreviewed;
}

const waitingLabel = (count: number) => `${count} ${count === 1 ? "thing waits" : "things wait"} for an answer`;

function FuelTabs() {
  const purchase = useQueryParam("purchase");
  const park = useQueryParam("park");
  const [current, choose] = useQueryTab<FuelTab>(TAB_KEYS, "purchases", {
    read: (tab) => firstFuelTab({ tab, purchase, park }),
    href: (key) => `/fuel?tab=${key}`,
  });
  const [waiting, setWaiting] = useState<number | null>(null);
  const [checkView, setCheckView] = useState<FuelView | null>(null);
  // The check tab counts what waits while it shows its attention view; otherwise the page does.
  const counting = current === "purchases" || (checkView !== null && checkView !== "attention");
  const count = usePageRead(readWaiting, [], FUEL_CHECK_NOT_LOADED, { keep: true, enabled: counting });
  useEffect(() => {
    if (count.data !== null) setWaiting(count.data);
  }, [count.data]);

  const tabs = [
    { key: "purchases" as const, label: "Purchases" },
    {
      key: "check" as const,
      label: (
        <>
          Fuel check
          <span className={styles.redBadge}>
            <CountBadge value={waiting} label={waitingLabel} />
          </span>
        </>
      ),
    },
  ];

  return (
    <Tabs label="Fuel" idPrefix="fuel" tabs={tabs} current={current} onChoose={choose}>
      {current === "purchases" ? (
        <PurchasesTab waiting={waiting} onOpenCheck={() => choose("check")} />
      ) : (
        <FuelCheckTab
          focus={{ purchase, park }}
          waiting={waiting}
          onWaiting={setWaiting}
          onAnswered={() => setWaiting((held) => (held === null ? held : Math.max(0, held - 1)))}
          onView={setCheckView}
        />
      )}
    </Tabs>
  );
}

const Loading = () => (
  <p className="muted" role="status">
    Loading…
  </p>
);

export function FuelPage() {
  return (
    <OfficeGate refusal={NOT_THE_OFFICE}>
      <div className="page">
        <header className="page-header">
          <h1 className="page-title">Fuel</h1>
        </header>
        <Suspense fallback={<Loading />}>
          <FuelTabs />
        </Suspense>
      </div>
    </OfficeGate>
  );
}
