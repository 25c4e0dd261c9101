"use client";

// The driving records of one candidate's application or one driver: the orders with
// their cards, and the forms that order a record from MVRcheck or record an order
// placed in its portal. The driver file and the application's 30-day checks show it.

import { useState } from "react";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead } from "@/shell/page-read";
import { readOr } from "./read";
import { isManager } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { fetchHiringSettings } from "./hiring-settings";
import { OrderCard } from "./order-card";
import { OrderFromMvrcheck, RecordPortalOrder } from "./order-forms";
import { groupOrders, missingStates, missingStatesText, orderingOutcome, readOrdering, readOrders, type MvrOrder, type Subject } from "./mvr-model";
import styles from "./hiring.module.css";

export const RECORDS_NOT_READ = "Could not load the driving records.";
const NO_ANSWER = "The server did not answer.";

export interface DrivingRecordsPanelProps {
  subject: Subject;
  /** The licence states of the application, for a candidate. */
  licenseStates?: readonly string[];
  /** Who may mark a record reviewed; managers unless the page says otherwise. */
  reviewer?: boolean;
  /** An order changed or was placed: the page reads its own file again. */
  onChanged?: () => void;
}

function listPath(subject: Subject): string {
  const query: [string, string] = subject.kind === "candidate" ? ["hiringId", subject.hiringId] : ["driverUserId", subject.driverUserId];
  return `/mvr-orders?${new URLSearchParams([query])}`;
}

export function DrivingRecordsPanel({ subject, licenseStates = [], reviewer, onChanged }: DrivingRecordsPanelProps) {
  const { role } = useShell();
  const path = listPath(subject);
  const list = usePageRead(() => readOr(path, readOrders, RECORDS_NOT_READ), [path], RECORDS_NOT_READ);
  const ordering = usePageRead(() => readOr("/mvr-orders/ordering", readOrdering, NO_ANSWER), [], NO_ANSWER);
  const carrier = usePageRead(() => fetchHiringSettings("").then((settings) => settings.carrierName, () => null), [], "");
  const [form, setForm] = useState<"order" | "record" | null>(null);
  const [placed, setPlaced] = useState<string | null>(null);

  const outcome = ordering.data ? orderingOutcome(ordering.data, subject.kind) : null;
  const orderable = outcome?.kind === "orderable";
  const candidate = subject.kind === "candidate";
  const filedWhere = candidate ? "onto the application" : "into his qualification file";
  const orders = list.data ?? [];
  const missing = candidate ? missingStates(licenseStates, orders) : [];
  const missingText = missingStatesText(missing);

  const changed = (order: MvrOrder) => {
    list.replace(orders.map((held) => (held.id === order.id ? order : held)));
    onChanged?.();
  };
  const readAgain = () => {
    void list.reload();
    onChanged?.();
  };

  return (
    <section id="driving-records" className="card" aria-labelledby="driving-records-title">
      <div className="card-head">
        <h2 id="driving-records-title" className="card-title">
          Driving records (MVR)
        </h2>
        {form === null ? (
          <div className={styles.rowActions}>
            {orderable ? (
              <button type="button" className="button button-primary" onClick={() => setForm("order")}>
                Order from MVRcheck
              </button>
            ) : null}
            <button type="button" className="button" onClick={() => setForm("record")}>
              {orderable ? "Record an order placed in the portal" : "Record an order"}
            </button>
          </div>
        ) : null}
      </div>
      {orderable ? (
        <ExpandableHint
          short="Order the record from MVRcheck here; the report files itself."
          details={`Order the record from MVRcheck here — MVRcheck bills each order to your account — or record the number of an order placed in the MVRcheck portal. The report comes back by itself and is filed ${filedWhere}; a record the safety rules flag waits for a manager's review.`}
        />
      ) : (
        <ExpandableHint
          short="Record the MVRcheck order number here; the report files itself."
          details={`Order the record in the MVRcheck portal, then record the order number here. The state report comes back by itself and is filed ${filedWhere}; a record the safety rules flag waits for a manager's review.`}
        />
      )}
      {list.error ? (
        <p className="notice notice-error" role="alert">
          {list.error}
        </p>
      ) : null}
      {outcome?.kind === "sandbox" ? (
        <div className={`notice notice-warning ${styles.sandbox}`} role="status">
          <p className={styles.policyTitle}>{outcome.headline}</p>
          <p>{outcome.message}</p>
        </div>
      ) : outcome?.kind === "unavailable" ? (
        <p className="hint">{outcome.message}</p>
      ) : null}
      {ordering.error && !ordering.data ? (
        <div className="notice notice-warning" role="status">
          <p>{`Whether a record can be ordered from here could not be read (${ordering.error}). An order placed in the MVRcheck portal can still be recorded.`}</p>
          <p>
            <button type="button" className="button button-small" onClick={() => void ordering.reload()}>
              Try again
            </button>
          </p>
        </div>
      ) : null}
      {placed ? (
        <p className="notice notice-success" role="status">
          {placed}
        </p>
      ) : null}
      {missingText ? <p className={styles.problemText}>{missingText}</p> : null}
      {form === "order" && outcome?.kind === "orderable" ? (
        <OrderFromMvrcheck
          subject={subject}
          products={outcome.products}
          states={missing}
          carrierName={carrier.data ?? null}
          onOrdered={(text) => {
            setForm(null);
            setPlaced(text);
            readAgain();
          }}
          onUnsettled={readAgain}
          onCancel={() => setForm(null)}
        />
      ) : null}
      {form === "record" ? (
        <RecordPortalOrder
          subject={subject}
          states={missing}
          onRecorded={() => {
            setForm(null);
            readAgain();
          }}
          onCancel={() => setForm(null)}
        />
      ) : null}
      <OrderList loading={list.loading && !list.data} failed={list.error !== null && !list.data} orders={orders} candidate={candidate} reviewer={reviewer ?? isManager(role)} onChanged={changed} />
    </section>
  );
}

function OrderList({ loading, failed, orders, candidate, reviewer, onChanged }: { loading: boolean; failed: boolean; orders: readonly MvrOrder[]; candidate: boolean; reviewer: boolean; onChanged: (order: MvrOrder) => void }) {
  if (loading) return <p className="muted">Loading…</p>;
  if (failed) return null;
  if (orders.length === 0) return <p className="hint">{`No driving record has been ordered for ${candidate ? "this candidate" : "this driver"} yet.`}</p>;
  return (
    <div className={styles.orderGroups}>
      {groupOrders(orders).map((group) => (
        <div key={group.label} className={styles.orderGroup}>
          <h3>{group.label}</h3>
          <ul className={styles.orders}>
            {group.orders.map((order) => (
              <OrderCard key={order.id} order={order} reviewer={reviewer} onChanged={onChanged} />
            ))}
          </ul>
        </div>
      ))}
    </div>
  );
}
