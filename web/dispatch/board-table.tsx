"use client";

// The trucks of one tab in board order, a cell a column, with the editors that
// open inside their cells and the load search under its row.

import { Fragment, useState } from "react";
import { UnitLink } from "@/shell/unit-link";
import type { Board, BoardRow } from "./board-model";
import {
  NO_PREPLAN,
  TYPED_CHIP_TIP,
  boardColumns,
  daysOffCell,
  driverCell,
  hosCell,
  preplanCell,
  ptaCell,
  revenueCell,
  timeOffCell,
  truckTip,
  type ColumnKey,
  type SmallCell,
} from "./board-texts";
import { offersLoadSearch } from "./board-edit-model";
import { Explained, Line, Mark, TipChip } from "./board-parts";
import { LoadSearch } from "./load-search";
import { DeliveryEditor, TimeOffEditor } from "./row-editors";
import { StatusSelect } from "./status-select";
import type { SaveRow } from "./use-board";
import styles from "./dispatch.module.css";

export type EditorKind = "delivery" | "timeOff";

export interface TableProps {
  board: Board;
  rows: readonly BoardRow[];
  now: number;
  home: string;
  editor: { unitId: string; kind: EditorKind } | null;
  onEdit: (unitId: string, kind: EditorKind) => void;
  onCloseEditor: () => void;
  hoursOf: string | null;
  onHours: (unitId: string, button: HTMLElement) => void;
  searches: ReadonlySet<string>;
  onSearch: (unitId: string, open: boolean) => void;
  saveRow: SaveRow;
}

/** The attribute an editor's "Edit" button carries, so that the focus can go back to it. */
export const editButtonKey = (kind: EditorKind, unitId: string) => `${kind}:${unitId}`;

function Small({ cell }: { cell: SmallCell }) {
  if (cell.kind === "none") return <Explained why={cell.explain} />;
  return (
    <span title={cell.tooltip}>
      <Line>{cell.text}</Line>
      {cell.under ? <Line muted>{cell.under}</Line> : null}
    </span>
  );
}

function TypedPlaceClear({ row, saveRow }: { row: BoardRow; saveRow: SaveRow }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const clear = async () => {
    setBusy(true);
    setError(null);
    const outcome = await saveRow(row.unitId, { location: null, ifUpdatedAt: row.updatedAt });
    setBusy(false);
    if (!outcome.ok) setError(outcome.message);
  };
  return (
    <>
      <button
        type="button"
        className="button button-quiet button-small"
        aria-label={`Clear the typed place of truck ${row.truckNumber} and use Quarro's again`}
        disabled={busy}
        onClick={() => void clear()}
      >
        {busy ? "Clearing…" : "Clear"}
      </button>
      {error ? (
        <span className={styles.cellError} role="alert">
          {error}
        </span>
      ) : null}
    </>
  );
}

function EditButton({ row, kind, onEdit }: { row: BoardRow; kind: EditorKind; onEdit: TableProps["onEdit"] }) {
  const name = kind === "delivery" ? `Edit the delivery time of truck ${row.truckNumber}` : `Edit the time off of truck ${row.truckNumber}`;
  return (
    <button type="button" className="button button-small" aria-label={name} data-edit={editButtonKey(kind, row.unitId)} onClick={() => onEdit(row.unitId, kind)}>
      Edit
    </button>
  );
}

function RowCells({ row, props }: { row: BoardRow; props: TableProps }) {
  const { board, now, editor, saveRow } = props;
  const zone = board.timeZone;
  const editing = editor?.unitId === row.unitId ? editor.kind : null;
  const cell = (key: ColumnKey) => {
    switch (key) {
      case "pp": {
        const pp = preplanCell(row, zone, now);
        if (!pp) return <Explained why={NO_PREPLAN} />;
        return (
          <span title={pp.tooltip}>
            <Line>
              <strong>{pp.order}</strong>
            </Line>
            <Line>{pp.route}</Line>
            {pp.pickup ? <Line muted>{pp.pickup}</Line> : null}
            <span className={styles.marks}>
              <Mark label="Check Quarro" sentences={pp.checks} />
              <Mark label="Quarro behind" sentences={pp.behind ? [pp.behind] : []} />
            </span>
          </span>
        );
      }
      case "truck": {
        const tip = truckTip(row, zone, now);
        return row.truckNumber ? (
          <span title={tip ?? undefined} className={styles.truck}>
            <UnitLink unitNumber={row.truckNumber} unitId={row.unitId} />
          </span>
        ) : (
          <span title={tip ?? undefined}>—</span>
        );
      }
      case "driver": {
        const driver = driverCell(row);
        return (
          <>
            <Line muted={!driver.name}>
              {driver.name ?? "No driver"}
              {driver.others ? (
                <span className={styles.others} title={driver.others.tooltip}>
                  {" "}
                  {driver.others.text}
                  <span className="sr-only">: {driver.others.tooltip}</span>
                </span>
              ) : null}
            </Line>
            {driver.lines.map((line) => (
              <span key={line.text} className={`${styles.line} ${styles.small}`} title={line.tooltip}>
                {line.text}
                <span className="sr-only">: {line.tooltip}</span>
              </span>
            ))}
          </>
        );
      }
      case "pta": {
        const pta = ptaCell(row, board, now);
        const search = offersLoadSearch(row, board.quarro.linked);
        const searching = props.searches.has(row.unitId);
        return (
          <>
            <Line>
              {pta.quarroChip ? (
                <TipChip tone="blue" tip={pta.quarroChip}>
                  Quarro
                </TipChip>
              ) : null}
              <strong>{pta.main}</strong>
            </Line>
            {pta.lines.map((line) => (
              <Line key={line} muted>
                {line}
              </Line>
            ))}
            {pta.typed ? (
              <span className={styles.typedPlace}>
                <Line>
                  <TipChip tone="amber" tip={TYPED_CHIP_TIP}>
                    Typed
                  </TipChip>
                  {pta.typed.place}
                </Line>
                <Line muted>
                  {pta.typed.typedBy} <TypedPlaceClear row={row} saveRow={saveRow} />
                </Line>
              </span>
            ) : null}
            <span className={styles.marks}>
              <Mark label="Check Quarro" sentences={pta.checks} />
              <Mark label="Quarro behind" sentences={pta.behind ? [pta.behind] : []} />
            </span>
            <span className={styles.cellActions}>
              {search ? (
                <button type="button" className="button button-small" aria-expanded={searching} onClick={() => props.onSearch(row.unitId, !searching)}>
                  {searching ? "Hide" : "Find load"}
                </button>
              ) : null}
              {editing === "delivery" ? null : <EditButton row={row} kind="delivery" onEdit={props.onEdit} />}
            </span>
            {editing === "delivery" ? <DeliveryEditor row={row} board={board} now={now} saveRow={saveRow} onClose={props.onCloseEditor} /> : null}
          </>
        );
      }
      case "to": {
        const off = timeOffCell(row, zone, now);
        return (
          <>
            {off.main ? <Line muted={off.ended}>{off.main}</Line> : <Line>—</Line>}
            {off.note ? <Line muted>{off.note}</Line> : null}
            {off.setsOrder ? (
              <TipChip tone="amber" tip={off.setsOrder}>
                sets the order
              </TipChip>
            ) : null}
            {off.endsBefore ? (
              <span className={`${styles.line} muted`} title={off.endsBefore}>
                ends before the PTA<span className="sr-only">: {off.endsBefore}</span>
              </span>
            ) : null}
            <span className={styles.cellActions}>{editing === "timeOff" ? null : <EditButton row={row} kind="timeOff" onEdit={props.onEdit} />}</span>
            {editing === "timeOff" ? <TimeOffEditor row={row} board={board} now={now} saveRow={saveRow} onClose={props.onCloseEditor} /> : null}
          </>
        );
      }
      case "hos": {
        const hos = hosCell(row, now);
        if (hos.kind === "none") return <Explained why={hos.explain} />;
        return (
          <span className={styles.hosFigure}>
            <button
              type="button"
              className={hos.stale ? `${styles.hosButton} ${styles.stale}` : styles.hosButton}
              aria-label={hos.label}
              aria-expanded={props.hoursOf === row.unitId}
              aria-haspopup="dialog"
              onClick={(event) => props.onHours(row.unitId, event.currentTarget)}
            >
              {hos.figure}
            </button>
            {hos.stale ? (
              <TipChip tone="red" tip={hos.stale}>
                stale
              </TipChip>
            ) : null}
          </span>
        );
      }
      case "daysOff":
        return <Small cell={daysOffCell(row, board.daysOffWindowDays)} />;
      case "dos":
        return <StatusSelect row={row} saveRow={saveRow} />;
      case "rev":
        return <Small cell={revenueCell(row)} />;
    }
  };
  return (
    <>
      {boardColumns(board).map((column) => (
        <td key={column.key} className={styles[`col_${column.key}`]}>
          {cell(column.key)}
        </td>
      ))}
    </>
  );
}

export function BoardTable(props: TableProps) {
  const { board, rows } = props;
  const columns = boardColumns(board);
  return (
    <div className={`table-wrap ${styles.tableWrap}`}>
      <table className={`table ${styles.board}`} aria-label="Trucks, by when each is free">
        <thead>
          <tr>
            {columns.map((column) => (
              <th key={column.key} scope="col" title={column.tooltip} className={styles[`col_${column.key}`]}>
                {column.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <Fragment key={row.unitId}>
              <tr>
                <RowCells row={row} props={props} />
              </tr>
              {props.searches.has(row.unitId) && offersLoadSearch(row, board.quarro.linked) ? (
                <tr className={styles.searchRow}>
                  <td colSpan={columns.length}>
                    <LoadSearch row={row} board={board} now={props.now} home={props.home} onClose={() => props.onSearch(row.unitId, false)} />
                  </td>
                </tr>
              ) : null}
            </Fragment>
          ))}
        </tbody>
      </table>
    </div>
  );
}
