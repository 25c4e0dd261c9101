"use client";

// "/mvr": every driving record ordered through MVRcheck, and the ones that need the
// office: a flagged record to review, an order nobody recorded to attach.

import { useEffect, useRef, useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead } from "@/shell/page-read";
import { readOr } from "./read";
import { useQueryParam } from "@/shell/query";
import { isManager, isOffice } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { AttachOrder } from "./attach-order";
import { RECORDS_NOT_READ } from "./driving-records-panel";
import { OrderCard } from "./order-card";
import { FILTERS, FILTER_LABELS, cardId, inFilter, isSandbox, isUnassigned, orderingOutcome, readOrdering, readOrders, sortOrders, type Filter, type MvrOrder } from "./mvr-model";
import styles from "./hiring.module.css";

const NO_ANSWER = "The server did not answer.";
export const SANDBOX_ORDER =
  "Sandbox: test orders only, never a real person. This order is about MVRcheck's own test applicant, so it cannot be attached to a candidate or a driver.";

export function MvrPage() {
  const { role } = useShell();
  if (!isOffice(role)) {
    return (
      <div className="page">
        <h1 className="page-title">Driving records</h1>
        <p className="notice">Driving records are the office&apos;s.</p>
      </div>
    );
  }
  return <OfficeMvrPage manager={isManager(role)} />;
}

function OfficeMvrPage({ manager }: { manager: boolean }) {
  const highlight = useQueryParam("order");
  const list = usePageRead(() => readOr("/mvr-orders", readOrders, RECORDS_NOT_READ), [], RECORDS_NOT_READ);
  const ordering = usePageRead(() => readOr("/mvr-orders/ordering", readOrdering, NO_ANSWER), [], NO_ANSWER);
  const [filter, setFilter] = useState<Filter>("all");
  const landed = useRef<string | null>(null);
  const orders = list.data;

  // The order the address names is brought to the middle of the screen, once.
  useEffect(() => {
    if (!highlight || !orders || landed.current === highlight) return;
    landed.current = highlight;
    document.getElementById(cardId(highlight))?.scrollIntoView?.({ block: "center" });
  }, [highlight, orders]);

  const changed = (order: MvrOrder) => list.replace((orders ?? []).map((held) => (held.id === order.id ? order : held)));
  const outcome = ordering.data ? orderingOutcome(ordering.data, "candidate") : null;
  const shown = orders ? sortOrders(orders.filter((order) => inFilter(order, filter))) : [];

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">Driving records</h1>
        <ExpandableHint
          short="Driving records ordered through MVRcheck, and the ones needing attention."
          details="Every motor vehicle record ordered through MVRcheck. Reports arrive by themselves and are filed onto the candidate's application or into the driver's qualification file. A record the safety rules flag waits here for a manager's review, and an order MVRcheck sent that nobody recorded waits to be attached to the right person. New orders are placed or recorded on the candidate's or the driver's own page."
        />
      </header>
      {outcome?.kind === "sandbox" ? (
        <div className={`notice notice-warning ${styles.sandbox}`} role="status">
          <p className={styles.policyTitle}>{outcome.headline}</p>
          <p>{outcome.message}</p>
        </div>
      ) : null}
      {ordering.error && !ordering.data ? (
        <div className="notice notice-warning" role="status">
          <p>{`Whether this fleet is connected to MVRcheck's sandbox or its live API could not be read (${ordering.error}).`}</p>
          <p>
            <button type="button" className="button button-small" onClick={() => void ordering.reload()}>
              Try again
            </button>
          </p>
        </div>
      ) : null}
      <div className={styles.filters} role="group" aria-label="Show">
        {FILTERS.map((key) => {
          const count = orders && key !== "all" ? orders.filter((order) => inFilter(order, key)).length : null;
          return (
            <button key={key} type="button" className={`button button-small ${styles.filter}`} aria-pressed={filter === key} onClick={() => setFilter(key)}>
              {FILTER_LABELS[key]}
              {count !== null ? ` (${count})` : ""}
            </button>
          );
        })}
      </div>
      {list.error ? (
        <div className="notice notice-error" role="alert">
          <p>{list.error}</p>
          <p>
            <button type="button" className="button button-small" onClick={() => void list.reload()}>
              Try again
            </button>
          </p>
        </div>
      ) : null}
      {!orders ? (
        list.loading ? (
          <p className="muted">Loading…</p>
        ) : null
      ) : shown.length === 0 ? (
        <p className="hint">Nothing here.</p>
      ) : (
        <ul className={styles.orders}>
          {shown.map((order) => (
            <OrderCard key={order.id} order={order} showSubject reviewer={manager} showFieldNames={manager} highlighted={order.id === highlight} onChanged={changed}>
              {isUnassigned(order) ? isSandbox(order) ? <p className="hint">{SANDBOX_ORDER}</p> : <AttachOrder order={order} onAttached={changed} /> : null}
            </OrderCard>
          ))}
        </ul>
      )}
    </div>
  );
}
