"use client";

// The red strip of an open read-only view. It publishes its height for the
// sticky header and the side menu, and ends the view when its time is up.

import { useEffect, useRef } from "react";
import { VIEW_ENDED_NOTICE, endView, viewLabel, type ReadOnlyView } from "./read-only-view";
import styles from "./app-shell.module.css";

const HEIGHT_PROPERTY = "--read-only-view-height";
// setTimeout fires at once for delays beyond this; a longer wait is taken in steps.
const LONGEST_TIMER_MS = 2_147_483_647;

/** Calls `onExpired` at `expiresAt` (at once when past); nothing for a time that does not parse. */
export function onExpiry(expiresAt: string, onExpired: () => void, now: () => number = Date.now): () => void {
  const at = Date.parse(expiresAt);
  if (Number.isNaN(at)) return () => undefined;
  let timer: ReturnType<typeof setTimeout>;
  const wait = () => {
    const left = at - now();
    if (left <= 0) return onExpired();
    timer = setTimeout(wait, Math.min(left, LONGEST_TIMER_MS));
  };
  wait();
  return () => clearTimeout(timer);
}

export function ReadOnlyBanner({ view }: { view: ReadOnlyView }) {
  const strip = useRef<HTMLDivElement>(null);

  useEffect(() => onExpiry(view.expiresAt, () => endView(VIEW_ENDED_NOTICE)), [view.expiresAt]);

  useEffect(() => {
    const element = strip.current;
    const root = document.documentElement;
    if (!element) return;
    const publish = () => root.style.setProperty(HEIGHT_PROPERTY, `${element.offsetHeight}px`);
    publish();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(publish);
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      root.style.removeProperty(HEIGHT_PROPERTY);
    };
  }, []);

  return (
    <div ref={strip} className={styles.banner} role="status">
      <span>{viewLabel(view.viewing.name)}</span>
      <button type="button" className={styles.bannerExit} onClick={() => endView()}>
        Exit
      </button>
    </div>
  );
}
