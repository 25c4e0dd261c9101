"use client";

// The days behind a truck's hours: a panel under the figure that was pressed (above
// it when there is no room), kept inside the window while the page scrolls.

import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import type { Board, BoardRow } from "./board-model";
import { hosCell, hoursPanel } from "./board-texts";
import styles from "./dispatch.module.css";

const GAP = 4;
const MARGIN = 16;

export interface Box {
  top: number;
  bottom: number;
  left: number;
}

/** Where the panel goes: 4 px under the button, or above it when it does not fit; 16 px inside the window. */
export function placePanel(button: Box, panel: { width: number; height: number }, view: { width: number; height: number }): { top: number; left: number } {
  let top = button.bottom + GAP;
  if (top + panel.height > view.height - MARGIN && button.top - GAP - panel.height >= MARGIN) top = button.top - GAP - panel.height;
  top = Math.max(MARGIN, Math.min(top, view.height - MARGIN - panel.height));
  const left = Math.max(MARGIN, Math.min(button.left, view.width - MARGIN - panel.width));
  return { top, left };
}

export interface HoursPanelProps {
  row: BoardRow;
  board: Board;
  now: number;
  button: HTMLElement;
  onClose: (returnFocus: boolean) => void;
}

export function HoursPanel({ row, board, now, button, onClose }: HoursPanelProps) {
  const panel = useRef<HTMLDivElement>(null);
  const [place, setPlace] = useState<{ top: number; left: number } | null>(null);
  const text = hoursPanel(row, board.timeZone, now);
  const cell = hosCell(row, now);
  const closer = useRef(onClose);
  closer.current = onClose;

  const follow = useCallback(() => {
    const box = button.getBoundingClientRect();
    const view = { width: window.innerWidth, height: window.innerHeight };
    if (!button.isConnected || box.bottom < 0 || box.top > view.height) {
      closer.current(false);
      return;
    }
    const size = panel.current?.getBoundingClientRect() ?? { width: 0, height: 0 };
    setPlace(placePanel(box, { width: size.width, height: size.height }, view));
  }, [button]);

  useLayoutEffect(() => {
    follow();
    panel.current?.focus();
  }, [follow]);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      const target = event.target as Node | null;
      if (target && (panel.current?.contains(target) || button.contains(target))) return;
      closer.current(false);
    };
    window.addEventListener("scroll", follow, true);
    window.addEventListener("resize", follow);
    document.addEventListener("pointerdown", onPress, true);
    return () => {
      window.removeEventListener("scroll", follow, true);
      window.removeEventListener("resize", follow);
      document.removeEventListener("pointerdown", onPress, true);
    };
  }, [button, follow]);

  if (!text) return null;
  return (
    <div
      ref={panel}
      role="dialog"
      aria-label={text.name}
      tabIndex={-1}
      className={styles.hoursPanel}
      style={place ? { top: place.top, left: place.left } : { visibility: "hidden" }}
      onKeyDown={(event) => {
        if (event.key !== "Escape") return;
        event.preventDefault();
        event.stopPropagation();
        closer.current(true);
      }}
      onBlur={(event) => {
        const next = event.relatedTarget as Node | null;
        if (next && (panel.current?.contains(next) || next === button)) return;
        closer.current(false);
      }}
    >
      <h3 className={styles.panelHeading}>{text.heading}</h3>
      <p>{text.worked}</p>
      {text.days.length > 0 ? (
        <ul className={styles.panelDays}>
          {text.days.map((day, index) => (
            <li key={index} className={day.restart ? styles.restartDay : undefined}>
              <span>{day.day}</span>
              {day.worked ? <span>{day.worked}</span> : null}
            </li>
          ))}
        </ul>
      ) : null}
      {text.restartLine ? <p>{text.restartLine}</p> : null}
      {text.emptyLine ? <p className="muted">{text.emptyLine}</p> : null}
      {cell.kind === "figure" && cell.stale ? <p className={styles.stale}>{cell.stale}</p> : null}
      <p className={styles.advisory}>{board.advisory}</p>
    </div>
  );
}
