"use client";

// "/documents": the whole compliance file for the office ("Documents"), or the
// signed-in driver's own documents ("My documents"), narrowed by type, person,
// vehicle, state and date, each document opening in the drawer.

import Link from "next/link";
import { usePathname, useRouter } from "next/navigation";
import { useCallback, useEffect, useRef, useState, type FormEvent, type KeyboardEvent, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { saveApiFile } from "@/core/save-api-file";
import { CountBadge } from "@/shell/count-badge";
import { DataTable, type Column } from "@/shell/data-table";
import { errorText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { formatDate, formatFleetDateTime } from "@/shell/formats";
import { DayFilterField, Field } from "@/shell/form-kit";
import { PageNotice, useNotice } from "@/shell/page-notice";
import { Pager } from "@/shell/pager";
import { useQuery } from "@/shell/query";
import { isAuditor, isOffice, officeOrAuditor } from "@/shell/roles";
import { useShell } from "@/shell/shell-context";
import { UnitLink } from "@/shell/unit-link";
import { useWaitingPages } from "@/shell/waiting-pages";
import { pagesWaitingLabel } from "./batch-model";
import { useCatalogue, useRoster } from "./document-lists";
import {
  SCOPES,
  SCOPE_NAMES,
  STATE_OPTIONS,
  daysLeftText,
  documentListQuery,
  documentName,
  driversOf,
  ownerText,
  pickerCatalogue,
  readDocument,
  readDocumentPage,
  removedText,
  shownExpiry,
  typesOfRows,
  type DocumentRecord,
  type DocumentScope,
  type DocumentStatus,
  type RosterEntry,
} from "./document-model";
import { DriverSelect } from "@/shell/driver-select";
import { DocumentBadges } from "./document-parts";
import { DocumentDrawer } from "./document-drawer";
import {
  DATE_FIELDS,
  DATE_FIELD_LABELS,
  INCOMPLETE_RANGE,
  LIST_FAILED,
  PAGE_SIZE,
  cardDates,
  countText,
  filterChips,
  filterQuery,
  hasRange,
  legalNotice,
  loadRange,
  pageCount,
  readCleared,
  readFilterQuery,
  readReadinessDrivers,
  rowsInRange,
  undatedText,
  withoutChip,
  type DateField as RangeField,
  type ListFilters,
} from "./documents-list-model";
import { chosenByHand } from "./drawer-model";
import { TypePicker } from "./type-picker";
import styles from "./documents.module.css";

const HINTS = {
  office: {
    short: "Every driver, vehicle and company document, searchable.",
    details:
      "The driver qualification files, the vehicle paperwork and the company’s own documents — searchable by type, by person, by vehicle, by state and by date.",
  },
  driver: {
    short: "Everything on file about you.",
    details: "Everything on file about you, including the parts the office cannot show anybody else.",
  },
};

const BATCHES_HINT = {
  short: "Uploaded pages wait in batches until somebody validates them.",
  details:
    "Nothing in a batch is in any driver’s or truck’s file yet: it answers no requirement, counts for nothing and supersedes nothing until somebody opens the stack and presses Validate. The number is every page uploaded and not yet filed — including any the last press could not file, which are still waiting for somebody.",
};

interface Answer {
  key: string;
  rows: DocumentRecord[];
  /** The server's count, or (for a date range) whether every match was read. */
  total: number;
  complete: boolean;
  ranged: boolean;
}

export interface ShownList {
  rows: DocumentRecord[];
  count: number;
  incomplete: boolean;
  undated: number;
}

/** The list as the filters and the page choose it; only the newest read counts. */
function useDocuments(path: "/documents" | "/documents/mine", filters: ListFilters, page: number, enabled: boolean) {
  const [answer, setAnswer] = useState<Answer | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loading, setLoading] = useState(false);
  const [round, setRound] = useState(0);
  const ticket = useRef(0);
  const ranged = hasRange(filters);
  // A date range is read once and paged here; without one every page is a request.
  const key = JSON.stringify([path, filters, ranged ? 0 : page, round]);

  useEffect(() => {
    if (!enabled) return;
    const mine = ++ticket.current;
    setLoading(true);
    const readPage = async (at: number, limit: number) => readDocumentPage(await apiFetch(`${path}${documentListQuery(filters, at, limit)}`));
    const read: Promise<Answer> = ranged
      ? loadRange(readPage).then(({ rows, complete }) => ({ key, rows, total: rows.length, complete, ranged }))
      : readPage(page, PAGE_SIZE).then(({ rows, total }) => ({ key, rows, total, complete: true, ranged }));
    read.then(
      (next) => {
        if (mine !== ticket.current) return;
        setAnswer(next);
        setError(null);
        setLoading(false);
      },
      (failure: unknown) => {
        if (mine !== ticket.current) return;
        setAnswer({ key, rows: [], total: 0, complete: true, ranged: false });
        setError(errorText(failure, LIST_FAILED));
        setLoading(false);
      },
    );
    // `key` holds every input of the read.
  }, [key, enabled]);

  // Refresh when the page is shown again.
  useEffect(() => {
    const visible = () => document.visibilityState === "visible" && setRound((n) => n + 1);
    document.addEventListener("visibilitychange", visible);
    return () => document.removeEventListener("visibilitychange", visible);
  }, []);

  let shown: ShownList | null = null;
  if (answer?.ranged) {
    const inRange = rowsInRange(answer.rows, filters);
    shown = { rows: inRange.rows.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE), count: inRange.rows.length, incomplete: !answer.complete, undated: inRange.undated };
  } else if (answer) {
    shown = { rows: answer.rows, count: answer.total, incomplete: false, undated: 0 };
  }
  const reload = useCallback(() => setRound((n) => n + 1), []);
  return { shown, error, loading, reload };
}

export function DocumentsPage() {
  const shell = useShell();
  const { role, driverScreen } = shell;
  const officeView = officeOrAuditor(role) && !driverScreen;
  const auditor = isAuditor(role);
  const admin = role === "admin";
  const router = useRouter();
  const pathname = usePathname() ?? "/documents";
  const query = useQuery();
  const search = query.toString();
  const [filters, setFilters] = useState<ListFilters>(() => readFilterQuery(query));
  const [page, setPage] = useState(1);
  const [searchBox, setSearchBox] = useState(filters.q);
  const [open, setOpen] = useState<DocumentRecord | null>(null);
  const notice = useNotice();
  const written = useRef(filterQuery(filters));

  // An address changed from outside (a link, the search palette) is read again.
  useEffect(() => {
    const fromAddress = readFilterQuery(new URLSearchParams(search));
    if (filterQuery(fromAddress) === written.current) return;
    written.current = filterQuery(fromAddress);
    setFilters(fromAddress);
    setSearchBox(fromAddress.q);
    setPage(1);
  }, [search]);

  const known = role !== null;
  const list = useDocuments(officeView ? "/documents" : "/documents/mine", filters, page, known);
  const catalogue = useCatalogue(known && officeView);
  const office = isOffice(role) && !driverScreen;
  const roster = useRoster(known && office);
  const [readinessDrivers, setReadinessDrivers] = useState<RosterEntry[]>([]);
  useEffect(() => {
    if (!auditor) return;
    let gone = false;
    apiFetch("/documents/readiness").then(
      (answer) => !gone && setReadinessDrivers(readReadinessDrivers(answer)),
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, [auditor]);
  const drivers = auditor ? readinessDrivers : driversOf(roster ?? []);
  const waiting = useWaitingPages(office);

  const rows = list.shown?.rows ?? null;
  const types = catalogue && catalogue.length > 0 ? pickerCatalogue(catalogue, rows ?? []) : typesOfRows(rows ?? []);
  // Owner texts name the signed-in user too, whose own documents the driver's view lists.
  const me = shell.user?.id ? [{ id: shell.user.id, name: shell.user.name ?? "—", drives: true }] : [];
  const everyone = [...(roster ?? drivers), ...me];

  const change = (next: ListFilters) => {
    setFilters(next);
    setPage(1);
    const address = filterQuery(next);
    written.current = address;
    router.replace(`${pathname}${address}`, { scroll: false });
  };
  const set = <K extends keyof ListFilters>(key: K, value: ListFilters[K]) => change({ ...filters, [key]: value });

  const legal = async () => {
    try {
      notice.show(legalNotice(readCleared(await apiFetch("/documents/auditor-access/legal", { method: "POST" }))));
      list.reload();
    } catch (failure) {
      notice.show(errorText(failure, "That could not be done just now."), "error");
    }
  };

  const report = async () => {
    try {
      await saveApiFile("/reports/document-file.pdf", "document-file.pdf", { serverName: true });
    } catch (failure) {
      notice.show(errorText(failure, "The report could not be built."), "error");
    }
  };

  const setAccess = async (row: DocumentRecord, allowed: boolean) => {
    try {
      const answer = readDocument(await apiFetch(`/documents/${encodeURIComponent(row.id)}/auditor-access`, { method: "PATCH", body: JSON.stringify({ allowed }) }));
      if (answer) list.reload();
    } catch (failure) {
      notice.show(errorText(failure, "That could not be done just now."), "error");
    }
  };

  const owner = (row: DocumentRecord) => ownerText(row, everyone);
  const whose = (row: DocumentRecord): ReactNode =>
    row.scope === "unit" && row.unitNumber ? <UnitLink unitNumber={row.unitNumber} nested>{`Unit ${row.unitNumber}`}</UnitLink> : owner(row);

  const columns: Column<DocumentRecord>[] = [
    { key: "document", header: "Document", cell: (row) => <DocumentCell row={row} /> },
    { key: "whose", header: "Whose", cell: whose },
    { key: "issued", header: "Issued", cell: (row) => formatDate(row.issueDate) },
    {
      key: "expires",
      header: "Expires",
      cell: (row) => (
        <>
          {formatDate(shownExpiry(row))}
          {daysLeftText(row.daysLeft) ? <span className={styles.cellLine}>{daysLeftText(row.daysLeft)}</span> : null}
        </>
      ),
    },
    { key: "state", header: "State", cell: (row) => <DocumentBadges doc={row} /> },
    { key: "uploaded", header: "Uploaded", cell: (row) => formatFleetDateTime(row.uploadedAt) },
  ];
  if (admin && officeView) {
    columns.push({
      key: "auditor",
      header: "Auditor",
      cell: (row) => (
        <span className={styles.auditorCell} onClick={(event) => event.stopPropagation()}>
          <input type="checkbox" aria-label={`Auditor may open ${documentName(row)}`} checked={row.auditorAllowed} onChange={(event) => void setAccess(row, event.target.checked)} />
          {row.auditorOverridden ? <span className={styles.handSet} title="Set by hand — the Legal button clears it" /> : null}
        </span>
      ),
    });
  }
  columns.push({
    key: "open",
    header: <span className="sr-only">Open</span>,
    cell: (row) => (
      <button
        type="button"
        className="button button-small"
        onClick={(event) => {
          event.stopPropagation();
          setOpen(row);
        }}
      >
        Open
      </button>
    ),
  });

  const count = list.shown?.count ?? 0;
  const pages = pageCount(count);
  const chips = filterChips(filters, { catalogue: types, drivers: everyone });
  const hint = officeView ? HINTS.office : HINTS.driver;

  const submitSearch = (event: KeyboardEvent<HTMLInputElement> | FormEvent) => {
    event.preventDefault();
    if (searchBox.trim() !== filters.q) set("q", searchBox.trim());
  };

  return (
    <div className="page">
      <header className={styles.head}>
        <div className="page-header">
          <h1 className="page-title">{officeView ? "Documents" : "My documents"}</h1>
          <ExpandableHint short={hint.short} details={hint.details} />
        </div>
        {officeView ? (
          <div className={styles.headButtons}>
            {admin ? <BusyButton label="Legal" busyLabel="Resetting…" title="Auditor access on every file back to the legal baseline" onPress={legal} /> : null}
            <BusyButton label="Document file (PDF)" busyLabel="Building…" onPress={report} />
            {!auditor ? (
              <>
                <Link className="button" href="/documents/templates">
                  Documents to sign
                </Link>
                <Link className="button" href="/documents/batches">
                  Upload batches
                  {office ? <CountBadge value={waiting} label={pagesWaitingLabel} /> : null}
                </Link>
                <Link className="button button-primary" href="/documents/upload">
                  Upload documents
                </Link>
              </>
            ) : null}
          </div>
        ) : null}
      </header>
      {officeView && !auditor && typeof waiting === "number" && waiting >= 1 ? <ExpandableHint short={BATCHES_HINT.short} details={BATCHES_HINT.details} /> : null}

      <PageNotice notice={notice.notice} onDismiss={notice.clear} />

      <form className="filter-panel" onSubmit={submitSearch} role="search" aria-label="Filter the documents">
        <Field label="Type" className={styles.wideField}>{(control) => <TypePicker {...control} entries={types} value={filters.type} emptyLabel="All types" onChange={(code) => set("type", code)} />}</Field>
        {officeView ? (
          <>
            <Field label="Whose file">
              {(control) => (
                <select {...control} value={filters.scope} onChange={(event) => set("scope", event.target.value as DocumentScope | "")}>
                  <option value="">Everyone’s</option>
                  {SCOPES.map((scope) => (
                    <option key={scope} value={scope}>
                      {SCOPE_NAMES[scope]}
                    </option>
                  ))}
                </select>
              )}
            </Field>
            <Field label="Driver">
              {(control) => (
                <DriverSelect control={control} value={filters.driverUserId} onChange={(id) => set("driverUserId", id)} drivers={drivers} none="Anybody" extraName={() => "One driver"} />
              )}
            </Field>
            <Field label="Unit">
              {(control) => <input {...control} type="text" placeholder="T-101" value={filters.unitNumber} onChange={(event) => set("unitNumber", event.target.value)} />}
            </Field>
          </>
        ) : null}
        <Field label="State">
          {(control) => (
            <select {...control} value={filters.status} onChange={(event) => set("status", event.target.value as DocumentStatus | "")}>
              <option value="">Any state</option>
              {STATE_OPTIONS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          )}
        </Field>
        <Field label="Date range on">
          {(control) => (
            <select {...control} value={filters.dateField} onChange={(event) => set("dateField", event.target.value as RangeField)}>
              {DATE_FIELDS.map((field) => (
                <option key={field} value={field}>
                  {DATE_FIELD_LABELS[field]}
                </option>
              ))}
            </select>
          )}
        </Field>
        <DayFilterField label="From" value={filters.from} onChange={(value) => set("from", value)} />
        <DayFilterField label="To" value={filters.to} onChange={(value) => set("to", value)} />
        <Field label="Search">
          {(control) => (
            <input
              {...control}
              type="search"
              placeholder="Title or file name…"
              value={searchBox}
              onChange={(event) => setSearchBox(event.target.value)}
              onKeyDown={(event) => event.key === "Enter" && submitSearch(event)}
            />
          )}
        </Field>
        {officeView ? (
          <>
            <Field label="Removed">
              {(control) => (
                <select {...control} value={filters.voided ? "true" : ""} onChange={(event) => set("voided", event.target.value === "true")}>
                  <option value="">In the file</option>
                  <option value="true">Taken out of the file (can be put back)</option>
                </select>
              )}
            </Field>
            <Field label="Review">
              {(control) => (
                <select {...control} value={filters.needsReview ? "needs_review" : ""} onChange={(event) => set("needsReview", event.target.value === "needs_review")}>
                  <option value="">Everything</option>
                  <option value="needs_review">Waiting on a person</option>
                </select>
              )}
            </Field>
          </>
        ) : null}
      </form>

      {chips.length > 0 ? (
        <div className={styles.chips}>
          <span className={styles.small}>Narrowed by</span>
          <ul className="chip-list">
            {chips.map((chip) => (
              <li key={chip.key}>
                <button
                  type="button"
                  className={`chip tone-brand ${styles.chipButton}`}
                  aria-label={`Remove filter ${chip.label}`}
                  onClick={() => {
                    if (chip.key === "q") setSearchBox("");
                    change(withoutChip(filters, chip.key));
                  }}
                >
                  {chip.label} <span aria-hidden="true">×</span>
                </button>
              </li>
            ))}
          </ul>
          <button
            type="button"
            className="button button-quiet button-small"
            onClick={() => {
              setSearchBox("");
              change(readFilterQuery(new URLSearchParams()));
            }}
          >
            Clear all
          </button>
        </div>
      ) : null}

      {list.shown?.incomplete ? <p className="notice notice-warning">{INCOMPLETE_RANGE}</p> : null}
      {list.shown && list.shown.undated > 0 ? <p className="notice">{undatedText(list.shown.undated, filters.dateField)}</p> : null}

      <div className="list-wide">
        <DataTable
          label={officeView ? "Documents" : "My documents"}
          columns={columns}
          rows={list.error ? null : rows}
          rowKey={(row, index) => row.id || String(index)}
          loading={list.loading}
          error={list.error}
          onRetry={list.reload}
          empty="No documents match."
          onRowClick={(row) => setOpen(row)}
        />
      </div>
      <ul className="list-cards" aria-label={officeView ? "Documents" : "My documents"}>
        {(rows ?? []).map((row, index) => (
          <li key={row.id || index}>
            <button type="button" className="card list-card" onClick={() => setOpen(row)}>
              <span className={styles.cardTop}>
                <strong>{documentName(row)}</strong>
                <DocumentBadges doc={row} />
              </span>
              <span>{owner(row)}</span>
              <span className={styles.small}>{cardDates(row.issueDate ? formatDate(row.issueDate) : null, shownExpiry(row) ? formatDate(shownExpiry(row)) : null)}</span>
              {removedText(row) ? <span className={styles.small}>{removedText(row)}</span> : null}
            </button>
          </li>
        ))}
      </ul>

      <Pager count={countText(count)} page={page} pages={pages} onPage={setPage} />

      {open ? (
        <DocumentDrawer
          document={open}
          owner={owner(open)}
          catalogue={catalogue}
          roster={roster}
          onChanged={() => list.reload()}
          onClose={() => setOpen(null)}
        />
      ) : null}
    </div>
  );
}

function DocumentCell({ row }: { row: DocumentRecord }) {
  const details = [row.typeCode];
  if (row.employerName) details.push(row.employerName);
  if (row.superseded && !row.voided) details.push("kept behind another copy");
  if (row.current && chosenByHand(row)) details.push("chosen by hand");
  if (row.voided) details.push(removedText(row));
  return (
    <>
      <strong>{documentName(row)}</strong>
      <span className={styles.cellLine}>{details.join(" · ")}</span>
    </>
  );
}

function BusyButton({ label, busyLabel, title, onPress }: { label: string; busyLabel: string; title?: string; onPress: () => Promise<void> }) {
  const [busy, setBusy] = useState(false);
  return (
    <button
      type="button"
      className="button"
      title={title}
      disabled={busy}
      onClick={async () => {
        setBusy(true);
        try {
          await onPress();
        } finally {
          setBusy(false);
        }
      }}
    >
      {busy ? busyLabel : label}
    </button>
  );
}
