"use client";

// "/dispatch": every truck in the order it becomes free, on two tabs (active and
// on demand), with the loads Quarro holds without a driver.

import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { Tabs } from "@/shell/query";
import { useShell } from "@/shell/shell-context";
import { rowOf, type Board, type BoardRow } from "./board-model";
import {
  availableLoadLines,
  emptyTableText,
  hosLine,
  noLoadsText,
  quarroLine,
  sortedLine,
  tabLabel,
  tabOf,
  zoneLine,
  type BoardTab,
} from "./board-texts";
import { fleetHome } from "./board-edit-model";
import { BoardTable, editButtonKey, type EditorKind } from "./board-table";
import { HoursPanel } from "./hours-panel";
import { DEFAULT_PTA_OFFSET_MINUTES } from "./board-model";
import { useBoard } from "./use-board";
import styles from "./dispatch.module.css";

const TABS: readonly BoardTab[] = ["active", "onDemand"];

interface OpenEditor {
  unitId: string;
  kind: EditorKind;
  /** The tab it was opened on: the row stays there until the editor closes. */
  tab: BoardTab;
}

function AvailableLoads({ board, now }: { board: Board; now: number }) {
  return (
    <aside className={`card ${styles.loads}`} aria-labelledby="available-loads">
      <h2 id="available-loads" className="card-title">
        Available loads (no driver)
      </h2>
      {board.availableLoads.length === 0 ? (
        <p className="muted">{noLoadsText(board.quarro)}</p>
      ) : (
        <ul className={styles.loadList}>
          {board.availableLoads.map((load) => {
            const lines = availableLoadLines(load, board.timeZone, now);
            return (
              <li key={load.legId}>
                <div className={styles.loadHead}>
                  <span>
                    <strong>{lines.order}</strong>
                    {lines.customer}
                  </span>
                  <span className={styles.money}>{lines.total}</span>
                </div>
                <span className={styles.line}>{lines.route}</span>
                {lines.pickup ? <span className={`${styles.line} muted`}>{lines.pickup}</span> : null}
              </li>
            );
          })}
        </ul>
      )}
    </aside>
  );
}

export function DispatchPage() {
  const { config } = useShell();
  const { board, now, reading, error, moved, refresh, saveRow } = useBoard();
  const [tab, setTab] = useState<BoardTab>("active");
  const [editor, setEditor] = useState<OpenEditor | null>(null);
  const [hours, setHours] = useState<{ unitId: string; button: HTMLElement } | null>(null);
  const [searches, setSearches] = useState<ReadonlySet<string>>(new Set());
  const refocus = useRef<{ unitId: string; kind: EditorKind } | null>(null);
  const home = fleetHome(config.record);

  // A new board closes the hours panel.
  useEffect(() => setHours(null), [board]);

  const rows = useMemo(
    () => (board ? board.rows.filter((row) => tabOf(row) === tab || (editor?.unitId === row.unitId && editor.tab === tab)) : []),
    [board, tab, editor],
  );

  // After an editor closes: the focus goes back to its "Edit", or, when the row has
  // left this tab, to the tab it is on now.
  useLayoutEffect(() => {
    const back = refocus.current;
    if (!back || editor) return;
    refocus.current = null;
    const button = document.querySelector<HTMLElement>(`[data-edit="${editButtonKey(back.kind, back.unitId)}"]`);
    if (button) {
      button.focus();
      return;
    }
    const row = rowOf(board, back.unitId);
    if (row && (document.activeElement === document.body || document.activeElement === null)) document.getElementById(`dispatch-tab-${tabOf(row)}`)?.focus();
  });

  const closeEditor = () => {
    if (editor) refocus.current = { unitId: editor.unitId, kind: editor.kind };
    setEditor(null);
  };

  const offset = board?.ptaOffsetMinutes ?? DEFAULT_PTA_OFFSET_MINUTES;
  const quarro = board ? quarroLine(board.quarro, board.timeZone, now) : null;
  const hos = board ? hosLine(board, now) : null;
  const hoursRow: BoardRow | null = hours ? rowOf(board, hours.unitId) : null;

  return (
    <div className={`page ${styles.page}`}>
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Dispatch</h1>
          <button type="button" className="button" disabled={reading} onClick={refresh}>
            {reading ? "Reading…" : "Refresh"}
          </button>
        </div>
        <p className="page-subline">{sortedLine(offset)}</p>
      </header>
      {error ? (
        <div className="notice notice-error" role="alert">
          <p>{error}</p>
        </div>
      ) : null}
      {quarro ? <p className={quarro.amber ? `notice notice-warning ${styles.quarroLine}` : `${styles.quarroGrey}`}>{quarro.text}</p> : null}
      <p className="sr-only" role="status">
        {moved?.text ?? ""}
      </p>
      <Tabs
        label="Which trucks"
        idPrefix="dispatch"
        tabs={TABS.map((key) => ({ key, label: tabLabel(key, board) }))}
        current={tab}
        onChoose={(key) => {
          setTab(key);
          setHours(null);
        }}
      >
        {board ? (
          <div className={styles.overTable}>
            <p className={hos?.stale ? styles.stale : undefined}>{hos?.text}</p>
            <p>{zoneLine(board.timeZone)}</p>
            <p className={styles.advisory}>{board.advisory}</p>
          </div>
        ) : null}
        <section aria-label="Trucks, by when each is free">
          {board && rows.length > 0 ? (
            <BoardTable
              board={board}
              rows={rows}
              now={now}
              home={home}
              editor={editor}
              onEdit={(unitId, kind) => {
                setHours(null);
                setEditor({ unitId, kind, tab });
              }}
              onCloseEditor={closeEditor}
              hoursOf={hours?.unitId ?? null}
              onHours={(unitId, button) => setHours((open) => (open?.unitId === unitId ? null : { unitId, button }))}
              searches={searches}
              onSearch={(unitId, open) =>
                setSearches((current) => {
                  const next = new Set(current);
                  if (open) next.add(unitId);
                  else next.delete(unitId);
                  return next;
                })
              }
              saveRow={saveRow}
            />
          ) : (
            <p className={`muted ${styles.empty}`} role="status">
              {emptyTableText(board, tab, reading)}
            </p>
          )}
        </section>
      </Tabs>
      {board?.quarro.linked ? <AvailableLoads board={board} now={now} /> : null}
      {board && hours && hoursRow ? (
        <HoursPanel
          row={hoursRow}
          board={board}
          now={now}
          button={hours.button}
          onClose={(returnFocus) => {
            const button = hours.button;
            setHours(null);
            if (returnFocus) button.focus();
          }}
        />
      ) : null}
    </div>
  );
}
