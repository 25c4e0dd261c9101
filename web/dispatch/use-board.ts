"use client";

// The board the dispatch page shows: read at start, every two minutes while the
// page shows, when it shows again and on Refresh; replaced by the answer of each
// save; "now" renewed every 30 s and at every read.

import { useCallback, useEffect, useRef, useState } from "react";
import { ApiError, apiFetch } from "@/core/api-client";
import { readBoard, rowOf, type Board, type BoardRow } from "./board-model";
import { BoardSync } from "./board-sync";
import { BOARD_REFRESH_MS, BoardShapeError, NOW_TICK_MS, movedNotice, readFailureText, serverSentence, tabOf } from "./board-texts";

export const CONFLICT_TEXT = "Someone changed this truck after you opened it. The board now shows what they saved; check it and save again.";
export const SAVE_UNSURE = "The save may not have reached the server. Refresh to see what was kept.";

export type SaveOutcome =
  | { ok: true; row: BoardRow | null; leftTab: boolean }
  | { ok: false; message: string; conflict: boolean; row: BoardRow | null };

export type SaveRow = (unitId: string, body: Record<string, unknown>) => Promise<SaveOutcome>;

export interface BoardState {
  board: Board | null;
  now: number;
  reading: boolean;
  error: string | null;
  /** The last move of a truck to the other tab, said to screen readers. */
  moved: { text: string; row: BoardRow; at: number } | null;
  refresh: () => void;
  saveRow: SaveRow;
}

/** The sentence of a refusal the server gave; the client's generic one is not the server's. */
function ownSentence(error: unknown): string | null {
  return error instanceof ApiError && error.message && error.message !== `Request failed (${error.status})` ? error.message : null;
}

export function useBoard(): BoardState {
  const [board, setBoard] = useState<Board | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [reading, setReading] = useState(true);
  const [error, setError] = useState<string | null>(null);
  const [moved, setMoved] = useState<BoardState["moved"]>(null);
  const sync = useRef(new BoardSync());
  const shown = useRef<Board | null>(null);
  const live = useRef(true);

  const show = useCallback((next: Board) => {
    shown.current = next;
    setBoard(next);
    setError(null);
    setNow(Date.now());
  }, []);

  const read = useCallback(async (): Promise<Board | null> => {
    const token = sync.current.beginRead();
    setReading(true);
    setNow(Date.now());
    try {
      const next = readBoard(await apiFetch("/dispatch"));
      if (!next) throw new BoardShapeError();
      if (!live.current || !sync.current.readCounts(token)) return null;
      show(next);
      return next;
    } catch (failure) {
      if (live.current && sync.current.readCounts(token)) setError(readFailureText(failure, shown.current !== null));
      return null;
    } finally {
      if (live.current && sync.current.isNewest(token)) setReading(false);
    }
  }, [show]);

  const refresh = useCallback(() => void read(), [read]);

  useEffect(() => {
    live.current = true;
    void read();
    const visible = () => document.visibilityState === "visible";
    const onShown = () => {
      if (visible()) void read();
    };
    document.addEventListener("visibilitychange", onShown);
    const reads = setInterval(onShown, BOARD_REFRESH_MS);
    const ticks = setInterval(() => setNow(Date.now()), NOW_TICK_MS);
    return () => {
      live.current = false;
      sync.current.dropReads();
      document.removeEventListener("visibilitychange", onShown);
      clearInterval(reads);
      clearInterval(ticks);
    };
  }, [read]);

  const saveRow = useCallback<SaveRow>(
    async (unitId, body) => {
      const seq = sync.current.beginSave();
      const before = rowOf(shown.current, unitId);
      let answer: unknown;
      try {
        answer = await apiFetch(`/dispatch/units/${encodeURIComponent(unitId)}`, { method: "PUT", body: JSON.stringify(body) });
      } catch (failure) {
        if (failure instanceof ApiError && failure.status === 409) {
          sync.current.saveLanded(seq, false);
          const again = await read();
          return { ok: false, conflict: true, message: ownSentence(failure) ?? CONFLICT_TEXT, row: rowOf(again ?? shown.current, unitId) };
        }
        return { ok: false, conflict: false, message: serverSentence(failure) ?? SAVE_UNSURE, row: null };
      }
      const next = readBoard(answer);
      let after: BoardRow | null;
      if (next && sync.current.saveLanded(seq, true)) {
        if (live.current) show(next);
        after = rowOf(next, unitId);
      } else {
        if (!next) sync.current.saveLanded(seq, false);
        after = rowOf((await read()) ?? shown.current, unitId);
      }
      const leftTab = before !== null && after !== null && tabOf(before) !== tabOf(after);
      if (leftTab && after && live.current) setMoved({ text: movedNotice(after), row: after, at: Date.now() });
      return { ok: true, row: after, leftTab };
    },
    [read, show],
  );

  return { board, now, reading, error, moved, refresh, saveRow };
}
