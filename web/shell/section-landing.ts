"use client";

// Landing on the section of a page that the address's fragment names: it waits
// for the element while the page still loads its data, brings it into view
// below the sticky header, and holds it there while content above it arrives.

import { usePathname } from "next/navigation";
import { useCallback, useEffect, useRef } from "react";

export interface LandingOptions {
  /** The route (path and query) that must be current before the search starts. */
  href?: string;
  onMissed?: () => void;
  onDone?: () => void;
}

const TICK_MS = 100;
const ROUTE_WAIT_MS = 30_000;
const SEARCH_MS = 12_000;
const MARK_MS = 2_400;
const HOLD_MS = 5_000;
const HOLD_AFTER_MOVE_MS = 2_000;
const HOLD_MOST_MS = 15_000;
const DRIFT_PX = 2;

export const LANDED_ATTRIBUTE = "data-section-landed";
/** Put on the sticky header, so a landed section sits below it. */
export const STICKY_HEADER_ATTRIBUTE = "data-sticky-header";

interface Landing {
  id: string;
  stop: () => void;
}

let active: Landing | null = null;

export function landingOn(): string | null {
  return active?.id ?? null;
}

export function stopLanding(): void {
  active?.stop();
}

function routeMatches(href: string): boolean {
  const wanted = new URL(href, window.location.origin);
  const plain = (path: string) => (path.length > 1 ? path.replace(/\/+$/, "") : path);
  return plain(wanted.pathname) === plain(window.location.pathname) && wanted.search === window.location.search;
}

function headerOffset(): number {
  let bottom = 0;
  for (const header of document.querySelectorAll(`[${STICKY_HEADER_ATTRIBUTE}]`)) {
    const rect = header.getBoundingClientRect();
    if (rect.height > 0) bottom = Math.max(bottom, rect.bottom);
  }
  const banner = parseFloat(document.documentElement.style.getPropertyValue("--read-only-view-height"));
  if (Number.isFinite(banner)) bottom = Math.max(bottom, banner);
  const rootFont = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
  return bottom + 0.75 * rootFont;
}

/** Where the page must be scrolled for the element's top to sit below the header. */
function wantedScroll(element: Element): number {
  const top = element.getBoundingClientRect().top + window.scrollY - headerOffset();
  const most = Math.max(0, document.documentElement.scrollHeight - window.innerHeight);
  return Math.min(Math.max(0, top), most);
}

function focusable(element: HTMLElement): boolean {
  if (element.hasAttribute("tabindex")) return true;
  if (element instanceof HTMLAnchorElement) return element.hasAttribute("href");
  return /^(BUTTON|INPUT|SELECT|TEXTAREA)$/.test(element.tagName);
}

function mark(element: HTMLElement): void {
  element.setAttribute(LANDED_ATTRIBUTE, "");
  setTimeout(() => element.removeAttribute(LANDED_ATTRIBUTE), MARK_MS);
  if (!focusable(element)) {
    element.setAttribute("tabindex", "-1");
    element.addEventListener("blur", () => element.removeAttribute("tabindex"), { once: true });
  }
  element.focus({ preventScroll: true });
}

/** Lands on the element with `id` once it exists; gives back the function that stops it. */
export function landOnSection(id: string, options: LandingOptions = {}): () => void {
  active?.stop();
  const began = Date.now();
  let searchFrom: number | null = options.href ? null : began;
  let landed: HTMLElement | null = null;
  let landedAt = 0;
  let holdUntil = 0;

  const userMoved = (event: Event) => {
    if (event instanceof KeyboardEvent && event.repeat) return;
    stop();
  };
  const userEvents = ["wheel", "touchmove", "mousedown", "keydown"] as const;

  const land = (element: HTMLElement, now: number) => {
    landed = element;
    landedAt = now;
    holdUntil = now + HOLD_MS;
    window.scrollTo({ top: wantedScroll(element) });
    mark(element);
  };

  const tick = () => {
    const now = Date.now();
    if (searchFrom === null) {
      if (routeMatches(options.href!)) searchFrom = now;
      else if (now - began >= ROUTE_WAIT_MS) return stop();
      else return;
    }
    const element = document.getElementById(id);
    if (element && element !== landed) return land(element, now);
    if (!landed) {
      if (now - searchFrom >= SEARCH_MS) {
        stop();
        options.onMissed?.();
      }
      return;
    }
    if (now >= holdUntil) {
      stop();
      options.onDone?.();
      return;
    }
    // Content that loaded above the section has pushed it away: bring it back.
    if (element && Math.abs(wantedScroll(element) - window.scrollY) > DRIFT_PX) {
      window.scrollTo({ top: wantedScroll(element) });
      holdUntil = Math.min(Math.max(holdUntil, now + HOLD_AFTER_MOVE_MS), landedAt + HOLD_MOST_MS);
    }
  };

  const timer = setInterval(tick, TICK_MS);
  for (const type of userEvents) window.addEventListener(type, userMoved, { capture: true, passive: true });

  const landing: Landing = { id, stop };
  function stop() {
    clearInterval(timer);
    for (const type of userEvents) window.removeEventListener(type, userMoved, { capture: true });
    if (active === landing) active = null;
  }
  active = landing;
  tick();
  return stop;
}

function fragmentId(hash: string): string {
  const raw = hash.replace(/^#/, "");
  try {
    return decodeURIComponent(raw);
  } catch {
    return raw;
  }
}

/** Lands on the address's fragment on every change of page or fragment; gives `landOnSection` for other callers. */
export function useSectionLanding(): typeof landOnSection {
  const pathname = usePathname();
  const lastPath = useRef<string | null>(null);

  useEffect(() => {
    const follow = (pathChanged: boolean) => {
      const id = fragmentId(window.location.hash);
      if (!id) {
        if (pathChanged) stopLanding();
        return;
      }
      if (pathChanged && landingOn() === id) return;
      landOnSection(id);
    };
    follow(lastPath.current !== pathname);
    lastPath.current = pathname;
    const onHash = () => follow(false);
    window.addEventListener("hashchange", onHash);
    return () => window.removeEventListener("hashchange", onHash);
  }, [pathname]);

  useEffect(() => stopLanding, []);

  return useCallback((id: string, options?: LandingOptions) => landOnSection(id, options), []);
}
