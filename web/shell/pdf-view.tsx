"use client";
// A PDF shown in a page: in the browser's own viewer where it has a fitting one, else
// drawn with PDF.js, only the pages near the visible area.

import {
  useCallback,
  useEffect,
  useLayoutEffect,
  useRef,
  useState,
  type CSSProperties,
  type PointerEvent,
  type ReactNode,
} from "react";
import type { PDFDocumentProxy } from "pdfjs-dist";
import { readAddress } from "./object-address";
import { PdfPage } from "./pdf-view-page";
import {
  PDF_ZOOM_MAX,
  PDF_ZOOM_MIN,
  clampZoom,
  currentPage,
  pageLine,
  pageName,
  pageWidth,
  pinchZoom,
  zoomIn,
  zoomOut,
  type PdfLayout,
  type Span,
} from "./pdf-view-geometry";
import { pdfRoad, type PdfRoad } from "./pdf-view-road";
import { loadPdfjs, openPdfDocument } from "./pdfjs";
import styles from "./pdf-view.module.css";

export type PdfTone = "light" | "dark";

export interface PdfViewProps {
  src: string;
  title: string;
  layout?: PdfLayout;
  tone?: PdfTone;
  /** Offered when drawing fails (a download button). */
  failure?: ReactNode;
  /** For the browser's own viewer: "#page=…&view=FitW". */
  fragment?: string;
  /** Called once the document is shown, its pages laid out at their height. */
  onOpened?: () => void;
}

export const PDF_OPENING = "Opening the document…";
export const PDF_NOT_SHOWN = "This PDF could not be shown here. Download it to open it on your phone or computer.";

function viewClass(layout: PdfLayout, tone: PdfTone): string {
  return [styles.view, styles[layout], tone === "dark" ? styles.dark : styles.light].join(" ");
}

export function PdfView(props: PdfViewProps) {
  const { src, title, layout = "fill", tone = "light", fragment = "", onOpened } = props;
  const [road, setRoad] = useState<PdfRoad | null>(null);
  useEffect(() => {
    setRoad(pdfRoad(navigator.pdfViewerEnabled, src, window.location.protocol));
  }, [src]);

  if (road === null) return <div className={viewClass(layout, tone)} />;
  if (road === "frame") {
    return (
      <div className={viewClass(layout, tone)}>
        <iframe className={styles.frame} title={title} src={`${src}${fragment}`} onLoad={onOpened} />
      </div>
    );
  }
  return <PdfjsView {...props} layout={layout} tone={tone} />;
}

interface Opened {
  doc: PDFDocumentProxy;
  firstRatio: number;
}

type Phase = { kind: "opening" } | { kind: "failed" } | ({ kind: "open" } & Opened);

function useOpenedPdf(src: string): Phase {
  const [phase, setPhase] = useState<Phase>({ kind: "opening" });
  useEffect(() => {
    let gone = false;
    let destroy: (() => unknown) | null = null;
    setPhase({ kind: "opening" });
    (async () => {
      const pdfjs = await loadPdfjs();
      const data = new Uint8Array(await readAddress(src));
      if (gone) return;
      const task = openPdfDocument(pdfjs, data);
      destroy = () => task.destroy();
      const doc = await task.promise;
      const first = (await doc.getPage(1)).getViewport({ scale: 1 });
      if (!gone) setPhase({ kind: "open", doc, firstRatio: first.height / first.width });
    })().catch((error: unknown) => {
      if (gone) return;
      console.warn("[pdf] could not open the document", error);
      setPhase({ kind: "failed" });
    });
    return () => {
      gone = true;
      void Promise.resolve(destroy?.()).catch(() => undefined);
    };
  }, [src]);
  return phase;
}

/** The width of `element`, followed as it changes. */
function useWidth(element: HTMLElement | null): number {
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    if (!element) return;
    setWidth(element.clientWidth);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, [element]);
  return width;
}

/** Pages near the visible area: within one visible height above or below it. Page 1 from the start. */
function useNearPages(root: HTMLElement | null, useViewport: boolean, pages: Map<number, HTMLElement>, count: number) {
  const [near, setNear] = useState<ReadonlySet<number>>(() => new Set([1]));
  useEffect(() => {
    if (typeof IntersectionObserver === "undefined") {
      setNear(new Set(Array.from({ length: count }, (_, index) => index + 1)));
      return;
    }
    if (!useViewport && !root) return;
    const observer = new IntersectionObserver(
      (entries) =>
        setNear((before) => {
          const after = new Set(before);
          for (const entry of entries) {
            const page = Number((entry.target as HTMLElement).dataset.page);
            if (entry.isIntersecting) after.add(page);
            else after.delete(page);
          }
          return after;
        }),
      { root: useViewport ? null : root, rootMargin: "100% 0px" },
    );
    pages.forEach((element) => observer.observe(element));
    return () => observer.disconnect();
  }, [root, useViewport, pages, count]);
  return near;
}

interface PendingAnchor {
  x: number;
  y: number;
  ratio: number;
  left: number;
  top: number;
}

interface Pinch {
  startZoom: number;
  startDistance: number;
  distance: number;
  centreX: number;
  centreY: number;
}

function PdfjsView({ src, title, layout = "fill", tone = "light", failure, onOpened }: PdfViewProps) {
  const phase = useOpenedPdf(src);
  const opened = useRef(onOpened);
  opened.current = onOpened;
  useEffect(() => {
    if (phase.kind === "open") opened.current?.();
  }, [phase]);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [stack, setStack] = useState<HTMLDivElement | null>(null);
  const [zoom, setZoom] = useState(1);
  const [ratios, setRatios] = useState<Record<number, number>>({});
  const [current, setCurrent] = useState(1);
  const [pinch, setPinch] = useState<Pinch | null>(null);
  const pageElements = useRef(new Map<number, HTMLElement>()).current;
  const anchor = useRef<PendingAnchor | null>(null);
  const touches = useRef(new Map<number, { x: number; y: number }>());

  const measured = useWidth(layout === "fill" ? scroller : stack);
  const width = pageWidth(measured, zoom, layout);
  const total = phase.kind === "open" ? (layout === "thumbnail" ? 1 : phase.doc.numPages) : 0;
  const near = useNearPages(scroller, layout !== "fill", pageElements, total);

  useEffect(() => {
    setRatios({});
    setCurrent(1);
    setZoom(1);
  }, [src]);

  // One stable ref callback per page, so the pages' memo holds.
  const pageRefs = useRef(new Map<number, (element: HTMLDivElement | null) => void>()).current;
  const rememberPage = (page: number) => {
    let remember = pageRefs.get(page);
    if (!remember) {
      remember = (element) => {
        if (element) pageElements.set(page, element);
        else pageElements.delete(page);
      };
      pageRefs.set(page, remember);
    }
    return remember;
  };
  const noteRatio = useCallback((page: number, ratio: number) => {
    setRatios((known) => (known[page] === ratio ? known : { ...known, [page]: ratio }));
  }, []);

  // The current page, at most once per animation frame.
  useEffect(() => {
    if (layout === "thumbnail" || total === 0) return;
    let frame = 0;
    const measure = () => {
      frame = 0;
      const view: Span =
        layout === "fill" && scroller
          ? (({ top, bottom }) => ({ top, bottom }))(scroller.getBoundingClientRect())
          : { top: 0, bottom: window.innerHeight };
      const spans: Span[] = [];
      for (let page = 1; page <= total; page++) {
        const rect = pageElements.get(page)?.getBoundingClientRect();
        spans.push(rect ? { top: rect.top, bottom: rect.bottom } : { top: 0, bottom: 0 });
      }
      setCurrent(currentPage(spans, view) || 1);
    };
    const onScroll = () => {
      if (!frame) frame = requestAnimationFrame(measure);
    };
    const target: HTMLElement | Window | null = layout === "fill" ? scroller : window;
    target?.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      target?.removeEventListener("scroll", onScroll);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [layout, scroller, total, pageElements]);

  // After a zoom, keep the point under the anchor still.
  useLayoutEffect(() => {
    const pending = anchor.current;
    if (!pending) return;
    anchor.current = null;
    const move = (offset: number, at: number) => Math.max(0, (offset + at) * pending.ratio - at);
    if (layout === "fill" && scroller) {
      scroller.scrollLeft = move(pending.left, pending.x);
      scroller.scrollTop = move(pending.top, pending.y);
    } else if (layout === "flow" && stack) {
      stack.scrollLeft = move(pending.left, pending.x);
      const stackTop = stack.getBoundingClientRect().top + window.scrollY;
      const point = window.scrollY + pending.y - stackTop;
      window.scrollTo(window.scrollX, Math.max(0, stackTop + point * pending.ratio - pending.y));
    }
  }, [width, layout, scroller, stack]);

  const zoomTo = (next: number, at?: { x: number; y: number }) => {
    const target = clampZoom(next);
    const after = pageWidth(measured, target, layout);
    if (target === zoom || width <= 0 || after <= 0) {
      setZoom(target);
      return;
    }
    const box = layout === "fill" ? scroller : stack;
    const x = at?.x ?? (box ? box.clientWidth / 2 : 0);
    const y = at?.y ?? (layout === "fill" && scroller ? scroller.clientHeight / 2 : window.innerHeight / 2);
    anchor.current = { x, y, ratio: after / width, left: box?.scrollLeft ?? 0, top: scroller?.scrollTop ?? 0 };
    setZoom(target);
  };

  // Two-finger pinch: the stack scales live, the zoom changes on release.
  const onPointerDown = (event: PointerEvent) => {
    if (event.pointerType !== "touch" || layout === "thumbnail") return;
    touches.current.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (touches.current.size === 2) setPinch(startPinch(touches.current, zoom, layout === "fill" ? scroller : stack, layout === "fill"));
  };
  const onPointerMove = (event: PointerEvent) => {
    if (!touches.current.has(event.pointerId)) return;
    touches.current.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (pinch && touches.current.size === 2) setPinch({ ...pinch, distance: spread(touches.current) });
  };
  const onPointerEnd = (event: PointerEvent) => {
    if (!touches.current.delete(event.pointerId)) return;
    if (pinch) {
      setPinch(null);
      zoomTo(pinchZoom(pinch.startZoom, pinch.startDistance, pinch.distance), { x: pinch.centreX, y: pinch.centreY });
    }
  };

  const className = viewClass(layout, tone);
  if (phase.kind === "failed") {
    return (
      <div className={className}>
        {layout === "thumbnail" ? (
          <p className={styles.thumbnailWord}>PDF</p>
        ) : (
          <div className={styles.notice}>
            <p>{PDF_NOT_SHOWN}</p>
            {failure}
          </div>
        )}
      </div>
    );
  }
  if (phase.kind === "opening") {
    return (
      <div className={className}>
        <p className={styles.notice}>{PDF_OPENING}</p>
      </div>
    );
  }

  const stackStyle = pinch
    ? ({
        "--pdf-pinch-scale": String(pinch.distance / pinch.startDistance),
        // The origin is in the stack, which the box may have scrolled.
        "--pdf-pinch-x": `${pinch.centreX + (scroller?.scrollLeft ?? stack?.scrollLeft ?? 0)}px`,
        "--pdf-pinch-y": `${pinch.centreY + (scroller?.scrollTop ?? 0)}px`,
      } as CSSProperties)
    : undefined;
  const pages = (
    <div
      ref={setStack}
      className={`${styles.stack} ${pinch ? styles.pinching : ""}`}
      style={stackStyle}
      onPointerDown={onPointerDown}
      onPointerMove={onPointerMove}
      onPointerUp={onPointerEnd}
      onPointerCancel={onPointerEnd}
    >
      {Array.from({ length: total }, (_, index) => index + 1).map((page) => (
        <PdfPage
          key={page}
          ref={rememberPage(page)}
          doc={phase.doc}
          page={page}
          name={pageName(title, page, phase.doc.numPages)}
          width={width}
          height={width * (ratios[page] ?? phase.firstRatio)}
          near={near.has(page)}
          onRatio={noteRatio}
          failure={layout === "thumbnail" ? null : failure}
          thumbnail={layout === "thumbnail"}
        />
      ))}
    </div>
  );
  if (layout === "thumbnail") return <div className={className}>{pages}</div>;

  const toolbar = (
    <div className={styles.toolbar}>
      <button type="button" aria-label="Zoom out" disabled={zoom <= PDF_ZOOM_MIN} onClick={() => zoomTo(zoomOut(zoom))}>
        −
      </button>
      <button type="button" title="Back to the width of the screen" onClick={() => zoomTo(1)}>
        {Math.round(zoom * 100)}%
      </button>
      <button type="button" aria-label="Zoom in" disabled={zoom >= PDF_ZOOM_MAX} onClick={() => zoomTo(zoomIn(zoom))}>
        +
      </button>
      <span className={styles.pageLine} aria-live="polite">
        {pageLine(phase.doc.numPages, current)}
      </span>
    </div>
  );
  if (layout === "flow") {
    return (
      <div className={className}>
        {toolbar}
        {pages}
      </div>
    );
  }
  return (
    <div className={className}>
      <div ref={setScroller} className={styles.scroller}>
        {pages}
      </div>
      {toolbar}
    </div>
  );
}

function spread(points: Map<number, { x: number; y: number }>): number {
  const [a, b] = [...points.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
}

/** The pinch centre is taken in the box (fill) or, vertically, in the viewport (flow). */
function startPinch(points: Map<number, { x: number; y: number }>, zoom: number, box: HTMLElement | null, inBox: boolean): Pinch {
  const [a, b] = [...points.values()];
  const rect = box?.getBoundingClientRect();
  const distance = spread(points);
  return {
    startZoom: zoom,
    startDistance: distance,
    distance,
    centreX: (a.x + b.x) / 2 - (rect?.left ?? 0),
    centreY: (a.y + b.y) / 2 - (inBox ? (rect?.top ?? 0) : 0),
  };
}
