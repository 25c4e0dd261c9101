"use client";

// The Transactions view of the Bank tab: the bank lines under a filter, each
// with its category and note, the lines added by hand with their edit and delete.

import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { apiFetch } from "@/core/api-client";
import { ConfirmDialog } from "@/shell/confirm-dialog";
import { apiErrorText } from "@/shell/error-text";
import { PageNotice, useNotice } from "@/shell/page-notice";
import {
  adjustSums,
  categoryLabel,
  matchesFilter,
  monthOfYear,
  withoutLine,
  monthOptions,
  onlyNeedsCategory,
  filterSet,
  originText,
  readBankLine,
  readBankLinePage,
  shortText,
  sumsOf,
  sumsLine,
  transactionsPath,
  yearOptions,
  NO_FILTER,
  type BankLine,
  type BankLineFilter,
  type Sums,
} from "./bank-model";
import { BankLineForm } from "./bank-line-form";
import { BankLineHead } from "./bank-line-head";
import { CategoryOptions, CategorySelect } from "./category-select";
import type { BankCoverage } from "./statement-model";
import styles from "./financials.module.css";

export const LINES_NOT_READ = "Could not read the bank lines. Please try again.";
export const MORE_NOT_READ = "Could not read more lines. Please try again.";
const CHECK_CONNECTION = "Check the connection and try again.";

export interface BankTransactionsProps {
  coverage: BankCoverage;
  filter: BankLineFilter;
  onFilter: (filter: BankLineFilter) => void;
  /** Advances when the list must be read again (Refresh, an upload added or undone). */
  linesCounter: number;
  /** A line changed: the coverage and the dashboard are read again. */
  onLineChanged: () => void;
}

interface ListState {
  lines: BankLine[] | null;
  sums: Sums | null;
  cursor: string | null;
  reading: boolean;
  more: boolean;
  error: string | null;
}

const START: ListState = { lines: null, sums: null, cursor: null, reading: true, more: false, error: null };

/** The list under the filter: the first page again whenever the filter or the counter changes, the newest read only. */
function useBankLines(filter: BankLineFilter, counter: number) {
  const [state, setState] = useState<ListState>(START);
  const ticket = useRef(0);
  const live = useRef(true);
  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
      ticket.current++;
    };
  }, []);

  const read = useCallback(() => {
    const mine = ++ticket.current;
    setState((held) => ({ ...held, reading: true, error: null }));
    apiFetch(transactionsPath(filter)).then(
      (answer) => {
        if (!live.current || mine !== ticket.current) return;
        const page = readBankLinePage(answer);
        setState({ lines: page.items, sums: sumsOf(page), cursor: page.nextCursor, reading: false, more: false, error: null });
      },
      (failure: unknown) => {
        if (!live.current || mine !== ticket.current) return;
        setState((held) => ({ ...held, reading: false, error: apiErrorText(failure, LINES_NOT_READ) }));
      },
    );
  }, [filter]);

  useEffect(() => {
    setState(START);
    read();
  }, [read, counter]);

  const more = useCallback(() => {
    const cursor = state.cursor;
    if (!cursor || state.more) return;
    const mine = ++ticket.current;
    setState((held) => ({ ...held, more: true, error: null }));
    apiFetch(transactionsPath(filter, cursor)).then(
      (answer) => {
        if (!live.current || mine !== ticket.current) return;
        const page = readBankLinePage(answer);
        setState((held) => {
          const shown = new Set((held.lines ?? []).map((line) => line.id));
          return {
            ...held,
            lines: [...(held.lines ?? []), ...page.items.filter((line) => !shown.has(line.id))],
            sums: sumsOf(page),
            cursor: page.nextCursor,
            more: false,
          };
        });
      },
      (failure: unknown) => {
        if (!live.current || mine !== ticket.current) return;
        setState((held) => ({ ...held, more: false, error: apiErrorText(failure, MORE_NOT_READ) }));
      },
    );
  }, [filter, state.cursor, state.more]);

  return { state, setState, more };
}

export function BankTransactions({ coverage, filter, onFilter, linesCounter, onLineChanged }: BankTransactionsProps) {
  const [reads, setReads] = useState(0);
  const { state, setState, more } = useBankLines(filter, linesCounter + reads);
  const [adding, setAdding] = useState(false);
  const addButton = useRef<HTMLButtonElement>(null);
  const { notice, show } = useNotice();

  const changed = (before: BankLine, after: BankLine) => {
    setState((held) => ({
      ...held,
      lines: (held.lines ?? []).map((line) => (line.id === after.id ? after : line)),
      sums: held.sums ? adjustSums(held.sums, before, after, filter) : held.sums,
    }));
    onLineChanged();
  };

  const deleted = (line: BankLine) => {
    setState((held) => {
      const sums = held.sums ? withoutLine(held.sums, line, filter) : held.sums;
      return { ...held, lines: (held.lines ?? []).filter((one) => one.id !== line.id), sums };
    });
    show("Line deleted.");
    onLineChanged();
  };

  const lines = state.lines;
  const total = state.sums?.total ?? 0;
  return (
    <section className={styles.section} aria-labelledby="bank-transactions">
      <h2 id="bank-transactions" className={styles.sectionTitle}>
        Transactions
      </h2>
      <Filters coverage={coverage} filter={filter} onFilter={onFilter} />
      <div>
        <button ref={addButton} type="button" className="button" aria-expanded={adding} onClick={() => setAdding((open) => !open)}>
          Add a line
        </button>
      </div>
      {adding ? (
        <BankLineForm
          onCancel={() => {
            setAdding(false);
            requestAnimationFrame(() => addButton.current?.focus());
          }}
          onDone={({ line }) => {
            setAdding(false);
            show(line ? `Line added: ${shortText(line)}.` : "Line added.");
            setReads((count) => count + 1);
            onLineChanged();
            requestAnimationFrame(() => addButton.current?.focus());
          }}
        />
      ) : null}
      <PageNotice notice={notice} />
      {state.sums && lines ? (
        <p className={styles.statusLine} role="status">
          {sumsLine(state.sums.total, state.sums.inCents / 100, state.sums.outCents / 100)}
        </p>
      ) : null}
      {state.error ? (
        <div className="notice notice-error" role="alert">
          <p>{state.error}</p>
        </div>
      ) : null}
      {lines === null || lines.length === 0 ? (
        <EmptyList reading={state.reading} filter={filter} shown={lines !== null} onClear={() => onFilter(NO_FILTER)} />
      ) : (
        <ul className={styles.recordList} aria-label="Bank lines">
          {lines.map((line) => (
            <BankLineRow key={line.id} line={line} filter={filter} onChanged={changed} onDeleted={deleted} />
          ))}
        </ul>
      )}
      {lines && state.cursor ? (
        <div className="table-more">
          <p className="muted">
            Showing {lines.length.toLocaleString("en-US")} of {total.toLocaleString("en-US")}
          </p>
          <button type="button" className="button" disabled={state.more} onClick={more}>
            {state.more ? "Loading…" : "Load more"}
          </button>
        </div>
      ) : null}
    </section>
  );
}

function EmptyList({ reading, filter, shown, onClear }: { reading: boolean; filter: BankLineFilter; shown: boolean; onClear: () => void }) {
  if (reading || !shown) {
    return reading ? (
      <p className="muted" role="status">
        Reading…
      </p>
    ) : null;
  }
  if (onlyNeedsCategory(filter)) return <p className="muted">No line needs a category.</p>;
  if (!filterSet(filter)) return <p className="muted">No bank lines yet.</p>;
  return (
    <div className="empty-state">
      <p>No lines match.</p>
      <button type="button" className="button button-small" onClick={onClear}>
        Clear the filters
      </button>
    </div>
  );
}

function Filters({ coverage, filter, onFilter }: { coverage: BankCoverage; filter: BankLineFilter; onFilter: (filter: BankLineFilter) => void }) {
  const [typed, setTyped] = useState(filter.q);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const latest = useRef(filter);
  latest.current = filter;
  useEffect(() => setTyped(filter.q), [filter.q]);
  useEffect(() => () => clearTimeout(timer.current), []);
  const search = (q: string) => {
    clearTimeout(timer.current);
    if (q !== latest.current.q) onFilter({ ...latest.current, q });
  };
  const years = yearOptions(coverage, filter.year);
  const months = filter.year === null ? [] : monthOptions(filter.year, coverage, filter.month);
  return (
    <div className={styles.filters}>
      <div className="field">
        <label htmlFor="bank-filter-year">Year</label>
        <select
          id="bank-filter-year"
          value={filter.year ?? ""}
          onChange={(event) => onFilter({ ...filter, year: event.target.value ? Number(event.target.value) : null, month: null })}
        >
          <option value="">All years</option>
          {years.map((year) => (
            <option key={year} value={year}>
              {year}
            </option>
          ))}
        </select>
      </div>
      <div className="field">
        <label htmlFor="bank-filter-month">Month</label>
        <select
          id="bank-filter-month"
          value={filter.month ?? ""}
          disabled={filter.year === null}
          onChange={(event) => onFilter({ ...filter, month: event.target.value || null })}
        >
          {filter.year === null ? (
            <option value="">Choose a year first</option>
          ) : (
            <>
              <option value="">All of {filter.year}</option>
              {months.map((month) => (
                <option key={month} value={month}>
                  {monthOfYear(month)}
                </option>
              ))}
            </>
          )}
        </select>
      </div>
      <div className="field">
        <label htmlFor="bank-filter-category">Category</label>
        <select id="bank-filter-category" value={filter.category ?? ""} onChange={(event) => onFilter({ ...filter, category: event.target.value || null })}>
          <option value="">All categories</option>
          <CategoryOptions firstValue="none" />
        </select>
      </div>
      <form
        className={`field ${styles.search}`}
        role="search"
        onSubmit={(event) => {
          event.preventDefault();
          search(typed);
        }}
      >
        <label htmlFor="bank-filter-search">Search</label>
        <input
          id="bank-filter-search"
          type="search"
          placeholder="Description, payee or notes"
          value={typed}
          onChange={(event) => {
            const q = event.target.value;
            setTyped(q);
            clearTimeout(timer.current);
            timer.current = setTimeout(() => search(q), 300);
          }}
        />
      </form>
      {filterSet(filter) ? (
        <div className={styles.filterClear}>
          <button type="button" className="button button-small" onClick={() => onFilter(NO_FILTER)}>
            Clear the filters
          </button>
        </div>
      ) : null}
    </div>
  );
}

interface RowProps {
  line: BankLine;
  filter: BankLineFilter;
  onChanged: (before: BankLine, after: BankLine) => void;
  onDeleted: (line: BankLine) => void;
}

function BankLineRow({ line, filter, onChanged, onDeleted }: RowProps) {
  const short = shortText(line);
  const [pending, setPending] = useState<string | null | undefined>(undefined);
  const [categoryError, setCategoryError] = useState<string | null>(null);
  const [changedHere, setChangedHere] = useState(false);
  const [editing, setEditing] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const sending = useRef(false);
  const waiting = useRef<string | null | undefined>(undefined);
  const current = useRef(line);
  current.current = line;

  // One category request at a time; the last choice made meanwhile goes when it ends.
  const send = async (category: string | null) => {
    sending.current = true;
    setCategoryError(null);
    const before = current.current;
    try {
      const answer = await apiFetch(`/financials/bank/transactions/${encodeURIComponent(before.id)}`, { method: "PATCH", body: JSON.stringify({ category }) });
      const after = readBankLine(answer) ?? { ...before, category, categorizedBy: "person" as const };
      const older = after.updatedAt && current.current.updatedAt && after.updatedAt < current.current.updatedAt;
      if (!older) {
        setChangedHere(true);
        onChanged(current.current, after);
      }
    } catch (error) {
      setCategoryError(`The category was not changed. ${apiErrorText(error, CHECK_CONNECTION)}`);
    } finally {
      sending.current = false;
      const next = waiting.current;
      waiting.current = undefined;
      if (next !== undefined) void send(next);
      else setPending(undefined);
    }
  };

  const choose = (value: string) => {
    const category = value || null;
    setPending(category);
    if (sending.current) waiting.current = category;
    else void send(category);
  };

  const shownCategory = pending !== undefined ? pending : line.category;
  const leaves = !matchesFilter(line, filter);
  const aiBadge = line.categorizedBy === "ai" && !changedHere;

  if (editing) {
    return (
      <li className={styles.bankLine}>
        <BankLineForm
          line={line}
          onCancel={() => setEditing(false)}
          onDone={({ changed, line: after }) => {
            setEditing(false);
            if (changed && after) onChanged(line, after);
          }}
        />
      </li>
    );
  }

  return (
    <li className={styles.bankLine}>
      <BankLineHead {...line} />
      <div className={styles.bankLineControls}>
        <div className={`field ${styles.inlineField}`}>
          <label htmlFor={`category-${line.id}`}>Category</label>
          <CategorySelect
            id={`category-${line.id}`}
            aria-label={`Category for ${short}`}
            className={shownCategory === null ? styles.needsCategory : undefined}
            value={shownCategory ?? ""}
            onChange={(event) => choose(event.target.value)}
          />
        </div>
        <NoteBox line={line} short={short} onSaved={(after) => onChanged(current.current, after)} />
      </div>
      <p className={styles.bankLineOrigin}>
        <span className="muted">{originText(line)}</span>
        {aiBadge ? (
          <span className="chip tone-blue" title="Category suggested by the AI" aria-label="Category suggested by the AI">
            AI
          </span>
        ) : null}
        {line.category ? <span className="sr-only">{categoryLabel(line.category)}</span> : null}
      </p>
      <PageNotice notice={categoryError ? { text: categoryError, tone: "error" } : null} />
      {leaves ? (
        <p className="muted">
          {filter.category === "none" && line.category !== null
            ? "Filed. It leaves this list the next time the list is read."
            : "No longer in this view. It leaves the list the next time the list is read."}
        </p>
      ) : null}
      {line.source === "manual" ? (
        <div className={styles.bankLineActions}>
          <button type="button" className="button button-small" onClick={() => setEditing(true)}>
            Edit
          </button>
          <button type="button" className="button button-small button-danger" onClick={() => setDeleting(true)}>
            Delete
          </button>
        </div>
      ) : null}
      {deleting ? (
        <ConfirmDialog
          title="Delete this line? It was added by hand, and it leaves every total on this page."
          confirmLabel="Delete it"
          busyLabel="Deleting…"
          cancelLabel="Keep it"
          danger
          onClose={() => setDeleting(false)}
          onConfirm={async () => {
            try {
              await apiFetch(`/financials/bank/transactions/${encodeURIComponent(line.id)}`, { method: "DELETE" });
            } catch (error) {
              throw new Error(`The line was not deleted. ${apiErrorText(error, CHECK_CONNECTION)}`);
            }
            onDeleted(line);
          }}
        />
      ) : null}
    </li>
  );
}

function NoteBox({ line, short, onSaved }: { line: BankLine; short: string; onSaved: (line: BankLine) => void }) {
  const saved = line.notes ?? "";
  const [text, setText] = useState(saved);
  const [status, setStatus] = useState<"idle" | "saving" | "saved" | "failed">("idle");
  const [error, setError] = useState<string | null>(null);
  const held = useRef(saved);
  useEffect(() => {
    held.current = saved;
  }, [saved]);

  const save = async () => {
    const next = text.trim();
    if (next === held.current.trim() || status === "saving") return;
    setStatus("saving");
    setError(null);
    try {
      const answer = await apiFetch(`/financials/bank/transactions/${encodeURIComponent(line.id)}`, {
        method: "PATCH",
        body: JSON.stringify({ notes: next === "" ? null : next }),
      });
      held.current = next;
      setStatus("saved");
      onSaved(readBankLine(answer) ?? { ...line, notes: next === "" ? null : next });
    } catch (failure) {
      setStatus("failed");
      setError(`The note was not saved. ${apiErrorText(failure, CHECK_CONNECTION)}`);
    }
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "Enter") {
      event.preventDefault();
      void save();
    } else if (event.key === "Escape") {
      event.preventDefault();
      setText(held.current);
      setStatus("idle");
    }
  };

  const unsaved = text.trim() !== held.current.trim();
  const statusText = status === "saving" ? "Saving the note…" : unsaved ? "Note not saved yet" : status === "saved" ? "Note saved" : "";
  return (
    <div className={`field ${styles.noteField}`}>
      <label htmlFor={`notes-${line.id}`}>Notes</label>
      <input
        id={`notes-${line.id}`}
        type="text"
        aria-label={`Notes for ${short}`}
        placeholder="Add a note"
        maxLength={1000}
        value={text}
        onChange={(event) => setText(event.target.value)}
        onBlur={() => void save()}
        onKeyDown={onKeyDown}
      />
      <span className={styles.noteStatus} role="status">
        {statusText}
      </span>
      {error ? (
        <p className="field-error" role="alert">
          {error}
        </p>
      ) : null}
    </div>
  );
}
