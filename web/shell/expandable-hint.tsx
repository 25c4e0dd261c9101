"use client";

// A one-line explanation whose longer text opens behind "More": pinned open by
// a press, or floating while a mouse rests on it.

import { useEffect, useId, useReducer, useRef, type KeyboardEvent, type PointerEvent, type ReactNode } from "react";
import styles from "./expandable-hint.module.css";

export interface ExpandableHintProps {
  short: ReactNode;
  details: ReactNode;
  className?: string;
  defaultOpen?: boolean;
}

interface HintState {
  pinned: boolean;
  hovered: boolean;
  hoverMuted: boolean;
}

type HintEvent = "toggle" | "hover-start" | "hover-end" | "escape";

function hintReducer(state: HintState, event: HintEvent): HintState {
  switch (event) {
    case "toggle":
      return state.pinned
        ? { pinned: false, hovered: false, hoverMuted: state.hovered }
        : { pinned: true, hovered: state.hovered, hoverMuted: false };
    case "hover-start":
      return state.hoverMuted || state.hovered ? state : { ...state, hovered: true };
    case "hover-end":
      return !state.hovered && !state.hoverMuted ? state : { ...state, hovered: false, hoverMuted: false };
    case "escape":
      return state.pinned || state.hovered ? { pinned: false, hovered: false, hoverMuted: state.hovered } : state;
  }
}

const HOVER_START_MS = 150;
const HOVER_END_MS = 180;

// Hover opens the hint only for a mouse on a device that can hover.
function mouseHover(event: PointerEvent): boolean {
  return (
    event.pointerType === "mouse" &&
    typeof window.matchMedia === "function" &&
    window.matchMedia("(hover: hover)").matches
  );
}

export function ExpandableHint({ short, details, className, defaultOpen = false }: ExpandableHintProps) {
  const [state, dispatch] = useReducer(hintReducer, { pinned: defaultOpen, hovered: false, hoverMuted: false });
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const panelId = useId();

  const cancelTimer = () => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  };
  useEffect(() => cancelTimer, []);

  const later = (event: HintEvent, ms: number) => {
    cancelTimer();
    timer.current = setTimeout(() => {
      timer.current = null;
      dispatch(event);
    }, ms);
  };

  // Every enter or leave, a touch or a pen's too, ends the wait of the one before.
  const pointed = (event: PointerEvent, hover: HintEvent, ms: number) => {
    cancelTimer();
    if (mouseHover(event)) later(hover, ms);
  };

  const mode = state.pinned ? "inline" : state.hovered ? "floating" : "closed";

  const keyDown = (event: KeyboardEvent) => {
    if (event.key !== "Escape" || mode === "closed") return;
    event.stopPropagation();
    cancelTimer();
    dispatch("escape");
  };

  return (
    <div
      className={`${styles.hint} ${className ?? styles.text}`}
      onKeyDown={keyDown}
      onPointerEnter={(event) => pointed(event, "hover-start", HOVER_START_MS)}
      onPointerLeave={(event) => pointed(event, "hover-end", HOVER_END_MS)}
    >
      <button
        type="button"
        className={styles.line}
        aria-expanded={mode !== "closed"}
        aria-controls={panelId}
        onClick={() => {
          cancelTimer();
          dispatch("toggle");
        }}
      >
        {short} <span className={styles.more}>{mode === "inline" ? "Less" : "More"}</span>
      </button>
      <div
        id={panelId}
        hidden={mode === "closed"}
        className={mode === "inline" ? styles.inline : styles.floating}
      >
        {details}
      </div>
    </div>
  );
}
