"use client";

// The list every page draws: "Loading…" before the first answer, the failure with
// "Try again", the empty text, the rows sorted by a header's press, and "Load more"
// while the list has more.

import { useState, type ReactNode } from "react";
import { NONE } from "./formats";

export type SortDirection = "asc" | "desc";

export interface SortState {
  key: string;
  direction: SortDirection;
}

export interface Column<T> {
  key: string;
  header: ReactNode;
  /** The cell; nothing (null, undefined, "") reads "—". */
  cell: (row: T) => ReactNode;
  /** Sorting on a press of the header: how two rows compare, ascending. */
  sort?: (a: T, b: T) => number;
  /** The direction of the first press; ascending unless said. */
  firstDirection?: SortDirection;
  className?: string;
}

export interface MoreRows {
  onMore: () => void;
  loading: boolean;
  /** "Load more" unless the page calls it otherwise ("Show more"). */
  label?: string;
}

export interface DataTableProps<T> {
  /** The table's accessible name. */
  label: string;
  columns: readonly Column<T>[];
  /** Null or absent until the first answer. */
  rows: readonly T[] | null | undefined;
  rowKey: (row: T, index: number) => string;
  loading?: boolean;
  error?: string | null;
  onRetry?: () => void;
  empty: ReactNode;
  loadingText?: string;
  /** The sort shown; without `onSort` the table keeps its own, starting from `defaultSort`. */
  sort?: SortState | null;
  onSort?: (sort: SortState) => void;
  defaultSort?: SortState | null;
  /** Given while the list has more rows to read. */
  more?: MoreRows | null;
  onRowClick?: (row: T) => void;
  /** A class of a row's own (a tint). */
  rowClassName?: (row: T) => string | undefined;
  /** The rows already come in the sort's order: the headers only say which. */
  presorted?: boolean;
  footer?: ReactNode;
}

/** The sort after a press of `column`'s header: the same column turns round, another starts its way. */
export function nextSort<T>(current: SortState | null | undefined, column: Column<T>): SortState {
  if (current?.key === column.key) return { key: column.key, direction: current.direction === "asc" ? "desc" : "asc" };
  return { key: column.key, direction: column.firstDirection ?? "asc" };
}

/** The rows in the order of `sort`; equal rows keep their order. */
export function sortedRows<T>(rows: readonly T[], columns: readonly Column<T>[], sort: SortState | null | undefined): readonly T[] {
  const compare = sort ? columns.find((column) => column.key === sort.key)?.sort : undefined;
  if (!sort || !compare) return rows;
  const sign = sort.direction === "desc" ? -1 : 1;
  return [...rows].sort((a, b) => sign * compare(a, b));
}

function shown(value: ReactNode): ReactNode {
  return value === null || value === undefined || value === "" || value === false ? NONE : value;
}

export function DataTable<T>(props: DataTableProps<T>) {
  const { label, columns, rowKey, loading = false, error = null, onRetry, empty, loadingText = "Loading…", more, onRowClick, rowClassName, footer } = props;
  const [ownSort, setOwnSort] = useState<SortState | null>(props.defaultSort ?? null);
  const sort = props.onSort ? (props.sort ?? null) : ownSort;
  const rows = Array.isArray(props.rows) ? props.rows : null;

  const retry = onRetry ? (
    <button type="button" className="button button-small" onClick={onRetry} disabled={loading}>
      Try again
    </button>
  ) : null;

  if (rows === null) {
    if (error) {
      return (
        <div className="error-state table-state" role="alert">
          <p>{error}</p>
          {retry}
        </div>
      );
    }
    return (
      <p className="muted table-state" role="status">
        {loadingText}
      </p>
    );
  }

  const failure = error ? (
    <div className="notice notice-error table-failure" role="alert">
      <p>{error}</p>
      {retry}
    </div>
  ) : null;

  if (rows.length === 0) {
    return (
      <>
        {failure}
        <div className="empty-state table-state">{typeof empty === "string" ? <p>{empty}</p> : empty}</div>
      </>
    );
  }

  const press = (column: Column<T>) => {
    const next = nextSort(sort, column);
    if (props.onSort) props.onSort(next);
    else setOwnSort(next);
  };
  const ordered = props.presorted ? rows : sortedRows(rows, columns, sort);

  return (
    <>
      {failure}
      <div className="table-wrap">
        <table className="table" aria-label={label} aria-busy={loading || undefined}>
          <thead>
            <tr>
              {columns.map((column) => {
                const sorted = sort?.key === column.key ? sort.direction : null;
                return (
                  <th
                    key={column.key}
                    scope="col"
                    className={column.className}
                    aria-sort={column.sort ? (sorted === "asc" ? "ascending" : sorted === "desc" ? "descending" : "none") : undefined}
                  >
                    {column.sort ? (
                      <button type="button" className="table-sort" onClick={() => press(column)}>
                        {column.header}
                        <span aria-hidden="true">{sorted === "asc" ? " ▲" : sorted === "desc" ? " ▼" : ""}</span>
                      </button>
                    ) : (
                      column.header
                    )}
                  </th>
                );
              })}
            </tr>
          </thead>
          <tbody>
            {ordered.map((row, index) => (
              <tr
                key={rowKey(row, index)}
                className={[onRowClick ? "table-row-action" : "", rowClassName?.(row) ?? ""].filter(Boolean).join(" ") || undefined}
                onClick={onRowClick ? () => onRowClick(row) : undefined}
              >
                {columns.map((column) => (
                  <td key={column.key} className={column.className}>
                    {shown(column.cell(row))}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
          {footer ? <tfoot>{footer}</tfoot> : null}
        </table>
      </div>
      {more ? (
        <div className="table-more">
          <button type="button" className="button" disabled={more.loading} onClick={more.onMore}>
            {more.loading ? "Loading…" : (more.label ?? "Load more")}
          </button>
        </div>
      ) : null}
    </>
  );
}
