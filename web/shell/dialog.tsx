"use client";

// The one modal dialog pages open: named, the focus moved in and kept inside,
// Escape and the backdrop close it unless its request runs, and the focus goes
// back where it was when it closes.

import { useEffect, useRef, type CSSProperties, type KeyboardEvent, type PointerEvent, type ReactNode, type RefObject } from "react";
import { useReleaseFocusOnRemoval } from "@/core/focus-release";

type Name = { label: string; labelledBy?: never } | { labelledBy: string; label?: never };

export type DialogProps = Name & {
  onClose: () => void;
  /** While a request of the dialog runs: neither Escape nor the backdrop closes it. */
  busy?: boolean;
  /** Where the focus goes on opening; else the first control, else the dialog itself. */
  initialFocus?: RefObject<HTMLElement | null>;
  /** "release": a press and a release both on the backdrop; "press": a press on it; "never". */
  backdropCloses?: "release" | "press" | "never";
  /** The page behind does not scroll while the dialog is open. */
  lockScroll?: boolean;
  className?: string;
  backdropClassName?: string;
  style?: CSSProperties;
  children: ReactNode;
};

const TABBABLE = [
  "a[href]",
  "button:not([disabled])",
  "input:not([disabled]):not([type='hidden'])",
  "select:not([disabled])",
  "textarea:not([disabled])",
  "iframe",
  "[tabindex]:not([tabindex='-1'])",
  "[contenteditable='true']",
].join(", ");

/** The controls Tab stops at inside `box`, in document order. */
export function tabStops(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(TABBABLE)].filter((element) => !element.closest("[hidden], [inert]"));
}

// The open dialogs in the order they opened. The keyboard is answered by the newest
// one that holds no other (a dialog opened inside another mounts before it).
const open: HTMLElement[] = [];

function newest(): HTMLElement | undefined {
  for (let at = open.length - 1; at >= 0; at--) {
    if (!open.some((other) => other !== open[at] && open[at].contains(other))) return open[at];
  }
  return undefined;
}
let scrollLocks = 0;

const SCROLL_LOCKED = "scroll-locked";

function lockPageScroll(): () => void {
  if (scrollLocks++ === 0) document.body.classList.add(SCROLL_LOCKED);
  return () => {
    if (--scrollLocks === 0) document.body.classList.remove(SCROLL_LOCKED);
  };
}

export function Dialog(props: DialogProps) {
  const { onClose, busy = false, initialFocus, backdropCloses = "release", lockScroll = false, children } = props;
  const panel = useRef<HTMLDivElement>(null);
  const pressedOnBackdrop = useRef(false);
  const latest = useRef({ onClose, busy });
  latest.current = { onClose, busy };
  // Where the focus was before this dialog and any inside it opened.
  const back = useRef<Element | null | undefined>(undefined);
  if (back.current === undefined && typeof document !== "undefined") back.current = document.activeElement;
  useReleaseFocusOnRemoval(panel);

  useEffect(() => {
    const box = panel.current!;
    open.push(box);
    if (!box.contains(document.activeElement)) (initialFocus?.current ?? tabStops(box)[0] ?? box).focus();
    const unlock = lockScroll ? lockPageScroll() : null;

    // Keys pressed while nothing inside has the focus (the body, the document).
    const onDocumentKey = (event: globalThis.KeyboardEvent) => {
      // Under the lock screen (which makes the page inert) the keys are not the dialog's.
      if (newest() !== box || box.closest("[inert]")) return;
      const target = event.target;
      if (target instanceof Node && target !== document.body && target !== document.documentElement && target !== document) return;
      if (event.key === "Escape") {
        event.preventDefault();
        event.stopImmediatePropagation();
        if (!latest.current.busy) latest.current.onClose();
      } else if (event.key === "Tab") {
        const stops = tabStops(box);
        event.preventDefault();
        (event.shiftKey ? stops[stops.length - 1] : stops[0])?.focus();
      }
    };
    document.addEventListener("keydown", onDocumentKey);
    return () => {
      document.removeEventListener("keydown", onDocumentKey);
      unlock?.();
      open.splice(open.indexOf(box), 1);
      const before = back.current;
      if (before instanceof HTMLElement && before.isConnected) before.focus();
    };
    // Once per opening; later changes of the props are read through `latest`.
  }, []);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    // A key that rose from a dialog opened inside this one is that dialog's.
    if (newest() !== panel.current) return;
    if (event.key === "Escape") {
      event.preventDefault();
      event.stopPropagation();
      if (!busy) onClose();
      return;
    }
    if (event.key !== "Tab") return;
    const stops = tabStops(panel.current!);
    if (stops.length === 0) {
      event.preventDefault();
      return;
    }
    const at = stops.indexOf(document.activeElement as HTMLElement);
    const next = event.shiftKey ? (at <= 0 ? stops.length - 1 : at - 1) : at < 0 || at === stops.length - 1 ? 0 : at + 1;
    event.preventDefault();
    stops[next].focus();
  };

  const onBackdrop = (event: PointerEvent<HTMLDivElement>, phase: "down" | "up") => {
    const onIt = event.target === event.currentTarget;
    if (phase === "down") pressedOnBackdrop.current = onIt;
    const closes =
      !busy &&
      onIt &&
      ((backdropCloses === "press" && phase === "down") || (backdropCloses === "release" && phase === "up" && pressedOnBackdrop.current));
    if (phase === "up") pressedOnBackdrop.current = false;
    if (closes) onClose();
  };

  return (
    <div
      className={props.backdropClassName ?? "dialog-backdrop"}
      onPointerDown={(event) => onBackdrop(event, "down")}
      onPointerUp={(event) => onBackdrop(event, "up")}
    >
      <div
        ref={panel}
        className={props.className ?? "dialog"}
        role="dialog"
        aria-modal="true"
        aria-label={props.label}
        aria-labelledby={props.labelledBy}
        aria-busy={busy || undefined}
        tabIndex={-1}
        style={props.style}
        onKeyDown={onKeyDown}
      >
        {children}
      </div>
    </div>
  );
}
