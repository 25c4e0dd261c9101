"use client";

// The days-off status of a truck: a choice shows at once and is saved a moment
// after the last change.

import { useEffect, useRef, useState } from "react";
import type { BoardRow, DaysOffStatus } from "./board-model";
import { StatusSaver, type StatusState } from "./board-sync";
import { DAYS_OFF_STATUSES, statusTip } from "./board-texts";
import type { SaveRow } from "./use-board";
import styles from "./dispatch.module.css";

export function StatusSelect({ row, saveRow }: { row: BoardRow; saveRow: SaveRow }) {
  const [state, setState] = useState<StatusState>({ shown: row.status, saving: false, error: null });
  const saver = useRef<StatusSaver | null>(null);
  const latest = useRef(saveRow);
  latest.current = saveRow;
  if (saver.current === null) {
    saver.current = new StatusSaver(
      row,
      async (status, ifUpdatedAt) => {
        const outcome = await latest.current(row.unitId, { status, ifUpdatedAt });
        const after = outcome.row;
        return {
          ok: outcome.ok,
          conflict: !outcome.ok && outcome.conflict,
          message: outcome.ok ? null : outcome.message,
          // Without the row (the board could not be read again) the choice stands as sent.
          status: after ? after.status : outcome.ok ? status : null,
          updatedAt: after ? after.updatedAt : ifUpdatedAt,
        };
      },
      setState,
    );
  }

  useEffect(() => saver.current?.follow(row), [row.status, row.updatedAt]);
  // Leaving the page sends a choice that still waits.
  useEffect(() => () => saver.current?.leave(), []);

  return (
    <div className={styles.statusCell}>
      <span className={styles.statusPick}>
        <span aria-hidden="true">{state.shown ?? "—"}</span>
        <select
        className={styles.statusSelect}
        aria-label={`Days off status of truck ${row.truckNumber}`}
        title={statusTip(state.shown)}
        value={state.shown ?? ""}
        onChange={(event) => saver.current?.choose((event.target.value || null) as DaysOffStatus | null)}
      >
        <option value="">—</option>
        {DAYS_OFF_STATUSES.map(({ code, name }) => (
          <option key={code} value={code}>
            {code} {name}
          </option>
        ))}
        </select>
      </span>
      {state.saving ? <span className={styles.small}>Saving…</span> : null}
      {state.error ? (
        <span className={styles.cellError} role="alert">
          {state.error}
        </span>
      ) : null}
    </div>
  );
}
