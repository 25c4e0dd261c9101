"use client";

// "/pods": the bills of lading drivers photographed at delivery, newest first,
// narrowed by driver, truck, day and search, with the load each belongs to.

import Link from "next/link";
import { useState, type KeyboardEvent, type ReactNode } from "react";
import { DriverSelect } from "@/shell/driver-select";
import { DataTable, type Column } from "@/shell/data-table";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatFleetDateTime } from "@/shell/formats";
import { DayFilterField, Field } from "@/shell/form-kit";
import { useQuery } from "@/shell/query";
import { useShell } from "@/shell/shell-context";
import { StatusChip } from "@/shell/status-chip";
import { NO_FILTERS, SEARCH_MOST, SHOW_CHOICES, emptyText, filtersInUse, readPodFilters, type PodFilters, type Show } from "./pod-list-model";
import { PodPdfButton, PodPhotoThumb, PodSendButton } from "./pod-parts";
import { podHref, type Pod } from "./pod-record";
import { STATUS_CHIPS, loadCell, photosCell, sentCell, takenNote } from "./pod-words";
import { usePodList } from "./use-pod-list";
import styles from "./pods.module.css";

const HINT = {
  short: "Signed bills of lading drivers photograph at delivery: proof the load arrived.",
  details:
    "A driver presses POD in the app, photographs the BOL the receiver signed, and it appears here, newest first. Check the load each one belongs to, then send it to the customer's billing. Nothing here is ever deleted: a photo sent by mistake is marked, not removed.",
};

export function PodsPage() {
  const { role } = useShell();
  const query = useQuery();
  // Taken once from the address; the page does not write them back.
  const [filters, setFilters] = useState<PodFilters>(() => readPodFilters(query));
  const [searchBox, setSearchBox] = useState(filters.search);
  const list = usePodList(filters);
  const set = <K extends keyof PodFilters>(key: K, value: PodFilters[K]) => setFilters((held) => ({ ...held, [key]: value }));

  const applySearch = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key !== "Enter") return;
    event.preventDefault();
    if (searchBox.trim() !== filters.search) set("search", searchBox.trim());
  };

  const rows = list.held?.rows ?? null;
  const drivers = list.choices.drivers.map((driver) => ({ ...driver, drives: true }));

  const columns: Column<Pod>[] = [
    { key: "photo", header: "Photo", cell: (pod) => <FirstPhoto pod={pod} /> },
    { key: "taken", header: "Taken", cell: (pod) => <TakenCell pod={pod} /> },
    { key: "driver", header: "Driver", cell: (pod) => pod.driverName },
    { key: "truck", header: "Truck", cell: (pod) => pod.unitNumber },
    { key: "load", header: "Load", cell: (pod) => <LoadCellView pod={pod} /> },
    { key: "photos", header: "Photos", cell: (pod) => photosCell(pod) },
    { key: "sent", header: "Sent", cell: (pod) => sentCell(pod.lastSentAt) },
    { key: "actions", header: <span className="sr-only">Actions</span>, cell: (pod) => <Actions pod={pod} role={role} onChanged={() => list.reread(pod.id)} /> },
  ];

  return (
    <div className="page">
      <header className="page-header">
        <h1 className="page-title">BOL and PODs</h1>
        <ExpandableHint short={HINT.short} details={HINT.details} />
      </header>

      <div className={styles.filters} role="search" aria-label="Filter the PODs">
        <Field label="Driver">
          {(control) => (
            <DriverSelect control={control} value={filters.driverUserId} onChange={(id) => set("driverUserId", id)} drivers={drivers} none="All drivers" extraName={(id) => id} />
          )}
        </Field>
        <Field label="Truck">
          {(control) => (
            <select {...control} value={filters.unitNumber} onChange={(event) => set("unitNumber", event.target.value)}>
              <option value="">All trucks</option>
              {filters.unitNumber && !list.choices.trucks.includes(filters.unitNumber) ? <option value={filters.unitNumber}>{filters.unitNumber}</option> : null}
              {list.choices.trucks.map((truck) => (
                <option key={truck} value={truck}>
                  {truck}
                </option>
              ))}
            </select>
          )}
        </Field>
        <DayFilterField label="From" value={filters.from} onChange={(day) => set("from", day)} />
        <DayFilterField label="To" value={filters.to} onChange={(day) => set("to", day)} />
        <Field label="Search">
          {(control) => (
            <input
              {...control}
              type="search"
              maxLength={SEARCH_MOST}
              placeholder="Load number or customer"
              value={searchBox}
              onChange={(event) => setSearchBox(event.target.value)}
              onKeyDown={applySearch}
            />
          )}
        </Field>
        <Field label="Show">
          {(control) => (
            <select {...control} value={filters.show} onChange={(event) => set("show", event.target.value as Show)}>
              {SHOW_CHOICES.map((choice) => (
                <option key={choice.value} value={choice.value}>
                  {choice.label}
                </option>
              ))}
            </select>
          )}
        </Field>
        {filtersInUse(filters) ? (
          <div className={styles.clear}>
            <button
              type="button"
              className="button button-quiet"
              onClick={() => {
                setSearchBox("");
                setFilters(NO_FILTERS);
              }}
            >
              Clear the filters
            </button>
          </div>
        ) : null}
      </div>

      {list.failure ? (
        <div className="notice notice-error" role="alert">
          <p>{list.failure.text}</p>
          {list.failure.retry ? (
            <button type="button" className="button button-small" onClick={list.retry}>
              Try again
            </button>
          ) : null}
        </div>
      ) : null}

      {rows === null ? (
        list.loading ? (
          <p className="muted" role="status">
            Loading…
          </p>
        ) : null
      ) : rows.length === 0 ? (
        list.failure ? null : (
          <div className="empty-state">
            <p>{emptyText(filters, list.namesDrivers)}</p>
          </div>
        )
      ) : (
        <>
          <div className={styles.wide}>
            <DataTable label="PODs" columns={columns} rows={rows} rowKey={(pod) => pod.id} empty="" />
          </div>
          <ul className={styles.cards} aria-label="PODs">
            {rows.map((pod) => (
              <li key={pod.id} className={`card ${styles.card}`}>
                <FirstPhoto pod={pod} />
                <dl className={styles.cardFields}>
                  <dt>Taken</dt>
                  <dd>
                    <TakenCell pod={pod} />
                  </dd>
                  <dt>Driver</dt>
                  <dd>{pod.driverName || "—"}</dd>
                  <dt>Truck</dt>
                  <dd>{pod.unitNumber ?? "—"}</dd>
                  <dt>Load</dt>
                  <dd>
                    <LoadCellView pod={pod} />
                  </dd>
                  <dt>Photos</dt>
                  <dd>{photosCell(pod)}</dd>
                  <dt>Sent</dt>
                  <dd>{sentCell(pod.lastSentAt)}</dd>
                </dl>
                <Actions pod={pod} role={role} onChanged={() => list.reread(pod.id)} />
              </li>
            ))}
          </ul>
        </>
      )}

      {!list.loading && rows !== null ? (
        <div className={styles.below}>
          {rows.length > 0 && !list.held?.end ? (
            <button type="button" className="button" disabled={list.loadingMore} onClick={list.more}>
              {list.loadingMore ? "Loading…" : "Show more"}
            </button>
          ) : null}
          {list.held?.newer ? (
            <button type="button" className="button button-secondary" onClick={list.showNew}>
              New PODs arrived — show them
            </button>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}

function FirstPhoto({ pod }: { pod: Pod }) {
  const first = pod.photos[0];
  return first ? <PodPhotoThumb pod={pod} photo={first} /> : <span>—</span>;
}

function TakenCell({ pod }: { pod: Pod }) {
  const note = takenNote(pod);
  return (
    <>
      {formatFleetDateTime(pod.takenAt)}
      {note ? <span className={styles.amberLine}>{note}</span> : null}
    </>
  );
}

function LoadCellView({ pod }: { pod: Pod }) {
  const cell = loadCell(pod);
  if (cell.kind === "confirmed") {
    return (
      <>
        {cell.number}
        {cell.customer ? <span className={styles.subLine}>{cell.customer}</span> : null}
      </>
    );
  }
  if (cell.kind === "suggested") {
    return (
      <em>
        {`${cell.order}?`}
        <span className={styles.subLine}>Suggested by Quarro, not confirmed</span>
      </em>
    );
  }
  return <span className={styles.grey}>Not confirmed</span>;
}

function Actions({ pod, role, onChanged }: { pod: Pod; role: unknown; onChanged: () => void }): ReactNode {
  return (
    <span className={styles.actions}>
      {pod.status !== "active" ? <StatusChip status={STATUS_CHIPS[pod.status]} /> : null}
      {pod.status === "active" ? <PodSendButton podId={pod.id} role={role} onChanged={onChanged} small /> : null}
      <PodPdfButton pod={pod} role={role} small />
      <Link className="button button-small" href={podHref(pod.id)}>
        Open
      </Link>
    </span>
  );
}
