"use client";

// "/combinations": which driver and trailer are on each truck, where every trailer was
// last left, and the drivers who have never said.

import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DataTable, type Column } from "@/shell/data-table";
import { ExpandableHint } from "@/shell/expandable-hint";
import { NONE, formatFleetDateTime } from "@/shell/formats";
import { UnitLink } from "@/shell/unit-link";
import { usePageRead } from "@/shell/page-read";
import { AgeChip } from "./age-chip";
import {
  loadTruckSort,
  pressSort,
  readActiveTrailers,
  saveTruckSort,
  sortTrucks,
  typedText,
  type Combination,
  type SortKey,
  type TrailerSeen,
  type TruckSort,
} from "./combinations-model";
import {
  ageChip,
  contestedText,
  positionView,
  sourceLabel,
  sourceNote,
  type Position,
  type TrailerSource,
} from "./trailer-model";
import styles from "./units.module.css";

export const COMBINATIONS_NOT_LOADED = "Failed to load the combinations";

function Unit({ unitNumber, unitId }: { unitNumber: string | null; unitId?: string | null }) {
  if (!unitNumber && !unitId) return <>{NONE}</>;
  return <UnitLink unitNumber={unitNumber ?? ""} unitId={unitId ?? undefined}>{unitNumber ?? NONE}</UnitLink>;
}

function Where({ source, hasTrailer, saidAt, position, now }: { source: TrailerSource | null; hasTrailer: boolean; saidAt: string | null; position: Position | null; now: number }) {
  const view = positionView({ source, hasTrailer, saidAt, position }, now);
  if (view.kind === "text") return <span className={styles.muted}>{view.text}</span>;
  if (view.kind === "unusable") return <span className={styles.warning}>{view.text}</span>;
  return (
    <span className={`${styles.stack} ${styles.narrow}`}>
      {view.href ? (
        <a href={view.href} target="_blank" rel="noopener noreferrer">
          {view.place} ↗
        </a>
      ) : (
        <span>{view.place}</span>
      )}
      {view.lines.map((line) => (
        <span key={line.text} className={line.warning ? styles.warning : styles.under}>
          {line.text}
        </span>
      ))}
    </span>
  );
}

function SaidBy({ source, label, at, now }: { source: TrailerSource | null; label: string | null; at: string | null; now: number }) {
  const note = sourceNote(source);
  return (
    <span className={styles.stack}>
      <span>{sourceLabel(source, label)}</span>
      {note ? <span className={styles.under}>{note}</span> : null}
      {ageChip(at, now).tone === "stale" ? <span className={styles.warning}>Too old to send anybody on.</span> : null}
    </span>
  );
}

export function CombinationsPage() {
  const read = usePageRead(async () => readActiveTrailers(await apiFetch("/trailers/active")), [], COMBINATIONS_NOT_LOADED, { keep: true });
  const [sort, setSort] = useState<TruckSort>(loadTruckSort);
  const now = read.readAt ?? Date.now();
  const answer = read.data;

  const press = (key: SortKey) => {
    const next = pressSort(sort, key);
    setSort(next);
    saveTruckSort(next);
  };

  const trucks: Column<Combination>[] = [
    { key: "driver", header: "Driver", sort: () => 0, cell: (row) => row.driverName ?? <span className={styles.muted}>Nobody on it</span> },
    { key: "truck", header: "Truck", sort: () => 0, cell: (row) => <Unit unitNumber={row.unitNumber} unitId={row.unitId} /> },
    {
      key: "trailer",
      header: "Trailer",
      className: styles.trailerCell,
      sort: () => 0,
      cell: (row) => {
        if (!row.trailer) {
          return (
            <span className={styles.stack}>
              <span className={styles.muted}>No trailer</span>
              {row.since ? <AgeChip at={row.since} now={now} /> : null}
            </span>
          );
        }
        const typed = typedText(row.trailer);
        return (
          <span className={styles.stack}>
            <span className={styles.line}>
              <strong>{row.trailer.number}</strong>
              <AgeChip at={row.trailer.since ?? row.since} now={now} />
            </span>
            {typed ? <span className={styles.under}>{typed}</span> : null}
            {row.claims ? (
              <>
                <span className="chip tone-red">claimed twice today</span>
                <span className={styles.claims}>{contestedText(row.claims)}</span>
              </>
            ) : null}
          </span>
        );
      },
    },
    { key: "since", header: "Since", className: styles.nowrap, sort: () => 0, cell: (row) => (row.since ? formatFleetDateTime(row.since) : NONE) },
    {
      key: "where",
      header: "Where it was left",
      cell: (row) => <Where source={row.source} hasTrailer={row.trailer !== null} saidAt={row.since} position={row.position} now={now} />,
    },
    { key: "said", header: "Said by", className: styles.saidCell, cell: (row) => <SaidBy source={row.source} label={row.sourceLabel} at={row.since} now={now} /> },
  ];

  const trailers: Column<TrailerSeen>[] = [
    {
      key: "trailer",
      header: "Trailer",
      cell: (row) => (
        <span className={styles.stack}>
          <strong>{row.number}</strong>
          {row.owned ? null : <span className={styles.under}>customer's trailer</span>}
        </span>
      ),
    },
    {
      key: "last",
      header: "Last on",
      cell: (row) =>
        row.lastSeenOn ? (
          <span className={styles.stack}>
            <Unit unitNumber={row.lastSeenOn.unitNumber} />
            {row.lastSeenOn.driverName ? <span>{row.lastSeenOn.driverName}</span> : null}
            <span className={styles.under}>{row.onUnitNumber ? `On truck ${row.onUnitNumber} now` : "On no truck now"}</span>
          </span>
        ) : (
          <span className={styles.muted}>Not on any truck we know of</span>
        ),
    },
    {
      key: "when",
      header: "When",
      cell: (row) => (
        <span className={styles.stack}>
          <AgeChip at={row.at} now={now} />
          {row.at ? <span className={styles.under}>{formatFleetDateTime(row.at)}</span> : null}
        </span>
      ),
    },
    {
      key: "where",
      header: "Where it was left",
      cell: (row) => <Where source={row.source} hasTrailer saidAt={row.at} position={row.position} now={now} />,
    },
    { key: "said", header: "Said by", className: styles.saidCell, cell: (row) => <SaidBy source={row.source} label={row.sourceLabel} at={row.at} now={now} /> },
  ];

  // A first read that failed leaves nothing to draw the tables with.
  const unread = !answer && read.error !== null;
  const failed = read.error ? (
    <p className="notice notice-error" role="alert">
      {read.error}
    </p>
  ) : null;

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Active combinations</h1>
          <button type="button" className="button" disabled={read.loading} onClick={read.reload}>
            {read.loading ? "Refreshing…" : "Refresh"}
          </button>
        </div>
        {read.readAt ? (
          <p className="page-subline">{`Ages are counted from ${formatFleetDateTime(new Date(read.readAt))}. Press Refresh to re-read them.`}</p>
        ) : null}
      </header>
      {failed}

      <section className={styles.section} aria-labelledby="trucks-heading">
        <h2 id="trucks-heading" className={styles.sectionTitle}>
          Trucks, and what is behind them
        </h2>
        {unread ? null : (
        <DataTable
          label="Trucks, and what is behind them"
          columns={trucks}
          rows={answer ? sortTrucks(answer.combinations, sort) : null}
          rowKey={(row, index) => `${row.unitId ?? row.unitNumber ?? ""}-${index}`}
          rowClassName={(row) => (row.claims ? styles.contested : undefined)}
          presorted
          sort={{ key: sort.key, direction: sort.desc ? "desc" : "asc" }}
          onSort={(next) => press(next.key as SortKey)}
          loading={read.loading}
          empty="No truck has a driver or a trailer on it right now."
        />
        )}
      </section>

      <section className={styles.section} aria-labelledby="trailers-heading">
        <h2 id="trailers-heading" className={styles.sectionTitle}>
          Trailers, and where they were last seen
        </h2>
        {unread ? null : (
        <DataTable
          label="Trailers, and where they were last seen"
          columns={trailers}
          rows={answer?.trailers ?? null}
          rowKey={(row, index) => `${row.number}-${index}`}
          loading={read.loading}
          empty="No trailer is on file, ours or anybody else's."
        />
        )}
      </section>

      <section className={styles.section} aria-labelledby="never-heading">
        <h2 id="never-heading" className={styles.sectionTitle}>
          Drivers who have never pressed the button
        </h2>
        <ExpandableHint
          short="A list of drivers to telephone."
          details="Nothing is taken away from these men and nothing is refused them — a receipt matters more than a trailer number. This is a list to telephone."
        />
        {answer ? (
          answer.neverAnswered.length === 0 ? (
            <p className={styles.muted}>Every driver has answered at least once.</p>
          ) : (
            <ul className="chip-list">
              {answer.neverAnswered.map((driver, index) => (
                <li key={`${driver.userId ?? driver.name}-${index}`} className="chip tone-grey">
                  {driver.name ?? NONE}
                  {driver.unitNumber ? <span className={styles.under}>{`truck ${driver.unitNumber}`}</span> : null}
                </li>
              ))}
            </ul>
          )
        ) : null}
      </section>
    </div>
  );
}
