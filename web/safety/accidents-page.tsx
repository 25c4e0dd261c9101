"use client";

// "/accidents": the register of accidents and incidents for the office, with its
// eight DOT columns drawn from the records, or a driver's own reports ("My
// accidents"); either may record one here.

import Link from "next/link";
import { useCallback, useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { DataTable, type Column } from "@/shell/data-table";
import { ExpandableHint } from "@/shell/expandable-hint";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { useList } from "@/shell/use-list";
import {
  DRIVER_EMPTY,
  EMPTY_TEXTS,
  LIST_FILTERS,
  REGISTER_COLUMNS,
  accidentHref,
  driverRowTitle,
  driverStanding,
  filesText,
  filtered,
  officeMarks,
  placeWords,
  readAccidents,
  registerCells,
  type Accident,
  type ListFilter,
} from "./accident-model";
import { useOfficeView } from "./office-view";
import { RecordForm } from "./record-form";
import styles from "./safety.module.css";

const HINTS = {
  driver: {
    title: "My accidents",
    short: "The accidents and incidents you have reported.",
    details: "The accidents and incidents you have reported, with everything filed against each one. You see your own and nobody else’s.",
  },
  office: {
    title: "Accidents & incidents",
    short: "Every accident and incident on record, with photos and recordings.",
    details:
      "Every accident and incident this fleet has recorded, with the photographs, films and voice notes filed against each one. The eight columns of the DOT register are drawn from these records rather than kept on a second sheet.",
  },
};

const READ_FAILED = "Could not read the register";

export function AccidentsPage() {
  const office = useOfficeView();
  const [recording, setRecording] = useState(false);
  const [filter, setFilter] = useState<ListFilter>("all");
  const notice = useNotice(0);
  const read = useCallback(async () => ({ rows: readAccidents(await apiFetch("/accidents")), done: true }), []);
  const list = useList<Accident>(read, [], { fallback: READ_FAILED });
  const { reload } = list;

  useEffect(() => {
    const visible = () => document.visibilityState === "visible" && reload();
    document.addEventListener("visibilitychange", visible);
    return () => document.removeEventListener("visibilitychange", visible);
  }, [reload]);

  const hint = office ? HINTS.office : HINTS.driver;

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">{hint.title}</h1>
          <button
            type="button"
            className={recording ? "button" : "button button-primary"}
            aria-expanded={recording}
            onClick={() => {
              setRecording((open) => !open);
              notice.clear();
            }}
          >
            {recording ? "Close" : "Record one"}
          </button>
        </div>
        <ExpandableHint short={hint.short} details={hint.details} />
        {office ? <p className={styles.retention}>Retain for 3 years from the date of the accident. (49 CFR 390.15(b))</p> : null}
      </header>

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />

      {recording ? (
        <RecordForm
          office={office}
          onFiled={(text, tone) => {
            setRecording(false);
            notice.show(text, tone);
            reload();
          }}
          onCancel={() => setRecording(false)}
        />
      ) : null}

      {office ? <OfficeList list={list} filter={filter} onFilter={setFilter} /> : <DriverList list={list} />}
    </div>
  );
}

type Reader = ReturnType<typeof useList<Accident>>;

function OfficeList({ list, filter, onFilter }: { list: Reader; filter: ListFilter; onFilter: (filter: ListFilter) => void }) {
  // An incident's unanswered cells stay blank rather than dashed.
  const cell = (at: number) => (record: Accident) => registerCells(record)[at] || <span />;
  const columns: Column<Accident>[] = REGISTER_COLUMNS.map((header, at) => ({ key: header, header, cell: cell(at), className: at < 2 ? styles.nowrap : undefined }));
  columns.push({
    key: "actions",
    header: <span className="sr-only">Actions</span>,
    cell: (record) => (
      <span className={styles.marks}>
        {officeMarks(record).map((mark) => (
          <span key={mark} className={mark === "New from a driver" ? "chip tone-amber" : "chip tone-grey"}>
            {mark}
          </span>
        ))}
        <Link className="button button-small" href={accidentHref(record.id)}>
          Open
        </Link>
      </span>
    ),
  });

  return (
    <>
      <div className={styles.filters} role="group" aria-label="Which records">
        {LIST_FILTERS.map((choice) => (
          <button
            key={choice.value}
            type="button"
            className={`button button-small ${choice.value === filter ? "button-primary" : ""}`}
            aria-pressed={choice.value === filter}
            onClick={() => onFilter(choice.value)}
          >
            {choice.label}
          </button>
        ))}
      </div>
      <DataTable
        label="Accident register"
        columns={columns}
        rows={list.error && !list.rows ? null : list.rows ? filtered(list.rows, filter) : null}
        rowKey={(record) => record.id}
        loading={list.loading}
        error={list.error}
        onRetry={list.reload}
        empty={EMPTY_TEXTS[filter]}
      />
    </>
  );
}

function DriverList({ list }: { list: Reader }) {
  if (list.rows === null) {
    return list.error ? (
      <div className="error-state" role="alert">
        <p>{list.error}</p>
        <button type="button" className="button button-small" onClick={list.reload} disabled={list.loading}>
          Try again
        </button>
      </div>
    ) : (
      <p className="muted" role="status">
        Loading…
      </p>
    );
  }
  if (list.rows.length === 0) {
    return (
      <div className="empty-state">
        <p>{DRIVER_EMPTY}</p>
      </div>
    );
  }
  return (
    <ul className={styles.driverRows} aria-label="My accidents">
      {list.rows.map((record) => {
        const standing = driverStanding(record);
        const place = placeWords(record.place);
        return (
          <li key={record.id}>
            <Link className={`card ${styles.driverRow}`} href={accidentHref(record.id)}>
              <span className={styles.driverRowMain}>
                <strong>{driverRowTitle(record)}</strong>
                {place ? <span>{place}</span> : null}
                <span className="hint">{`${filesText(record.media.length)} filed against it`}</span>
              </span>
              <span className={standing.tone === "green" ? styles.seen : "hint"}>{standing.text}</span>
            </Link>
          </li>
        );
      })}
    </ul>
  );
}
