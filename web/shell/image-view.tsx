"use client";
// A picture with zoom, pan and a quarter-turn that the caller may save.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type CSSProperties, type PointerEvent } from "react";
import {
  IMAGE_ZOOM_DOUBLE_CLICK,
  IMAGE_ZOOM_MIN,
  clampImageZoom,
  imageZoomIn,
  imageZoomOut,
  quarterTurn,
  rotatedFit,
  type Size,
} from "./image-view-geometry";
import styles from "./image-view.module.css";

export const ROTATION_NOT_SAVED = "Could not save which way up this page is.";

export interface ImageViewProps {
  src: string;
  alt: string;
  rotationDeg?: number;
  /** Saves the new rotation (0, 90, 180 or 270); a refusal turns the picture back. */
  onRotate?: (degrees: number) => Promise<unknown> | void;
  /** The webview could not draw the picture (a HEIC photograph under another type). */
  onFailed?: () => void;
}

interface Point {
  x: number;
  y: number;
}

const typingInto = (target: EventTarget | null) =>
  target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));

export function ImageView({ src, alt, rotationDeg, onRotate, onFailed }: ImageViewProps) {
  const stage = useRef<HTMLDivElement>(null);
  const [zoom, setZoomValue] = useState(IMAGE_ZOOM_MIN);
  const [offset, setOffset] = useState<Point>({ x: 0, y: 0 });
  // Kept unreduced so each turn eases clockwise.
  const [turn, setTurn] = useState(() => quarterTurn(rotationDeg));
  const [saving, setSaving] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [box, setBox] = useState<Size>({ width: 0, height: 0 });
  const [natural, setNatural] = useState<Size>({ width: 0, height: 0 });
  const [dragging, setDragging] = useState(false);
  const pointers = useRef(new Map<number, Point>());
  const pinch = useRef<{ zoom: number; distance: number } | null>(null);

  const setZoom = useCallback((next: number | ((zoom: number) => number)) => {
    setZoomValue((before) => clampImageZoom(typeof next === "function" ? next(before) : next));
  }, []);

  // Back at the fit, the picture is centred again.
  useEffect(() => {
    if (zoom === IMAGE_ZOOM_MIN) setOffset({ x: 0, y: 0 });
  }, [zoom]);

  useEffect(() => setTurn(quarterTurn(rotationDeg)), [rotationDeg]);

  useLayoutEffect(() => {
    const element = stage.current;
    if (!element) return;
    const measure = () => setBox({ width: element.clientWidth, height: element.clientHeight });
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const rotate = useCallback(async () => {
    if (!onRotate || saving) return;
    const before = turn;
    setTurn(before + 90);
    setSaving(true);
    setError(null);
    try {
      await onRotate(quarterTurn(before + 90));
    } catch (failure) {
      setTurn(before);
      setError(failure instanceof Error && failure.message ? failure.message : ROTATION_NOT_SAVED);
    } finally {
      setSaving(false);
    }
  }, [onRotate, saving, turn]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.ctrlKey || event.metaKey || event.altKey || typingInto(event.target)) return;
      if (event.key === "+" || event.key === "=") setZoom(imageZoomIn);
      else if (event.key === "-") setZoom(imageZoomOut);
      else if (event.key === "0") setZoom(IMAGE_ZOOM_MIN);
      else if (event.key === "r" || event.key === "R") void rotate();
      else return;
      event.preventDefault();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [rotate, setZoom]);

  // A wheel turn zooms instead of scrolling the page, so the listener may not be passive.
  useEffect(() => {
    const element = stage.current;
    if (!element) return;
    const onWheel = (event: WheelEvent) => {
      if (event.deltaY === 0) return;
      event.preventDefault();
      setZoom(event.deltaY < 0 ? imageZoomIn : imageZoomOut);
    };
    element.addEventListener("wheel", onWheel, { passive: false });
    return () => element.removeEventListener("wheel", onWheel);
  }, [setZoom]);

  const onPointerDown = (event: PointerEvent<HTMLDivElement>) => {
    pointers.current.set(event.pointerId, { x: event.clientX, y: event.clientY });
    if (pointers.current.size === 2) {
      pinch.current = { zoom, distance: spread(pointers.current) };
      setDragging(false);
    } else if (zoom > IMAGE_ZOOM_MIN) {
      event.currentTarget.setPointerCapture?.(event.pointerId);
      setDragging(true);
    }
  };
  const onPointerMove = (event: PointerEvent<HTMLDivElement>) => {
    const last = pointers.current.get(event.pointerId);
    if (!last) return;
    const now = { x: event.clientX, y: event.clientY };
    pointers.current.set(event.pointerId, now);
    if (pinch.current && pointers.current.size === 2) {
      const start = pinch.current;
      if (start.distance > 0) setZoom(start.zoom * (spread(pointers.current) / start.distance));
    } else if (dragging) {
      setOffset((at) => ({ x: at.x + now.x - last.x, y: at.y + now.y - last.y }));
    }
  };
  const onPointerEnd = (event: PointerEvent<HTMLDivElement>) => {
    pointers.current.delete(event.pointerId);
    if (pointers.current.size < 2) pinch.current = null;
    if (pointers.current.size === 0) setDragging(false);
  };

  const fit = rotatedFit(turn, box, natural);
  const picture = {
    "--image-x": `${offset.x}px`,
    "--image-y": `${offset.y}px`,
    "--image-scale": String(zoom * fit),
    "--image-turn": `${turn}deg`,
  } as CSSProperties;

  return (
    <div className={styles.view}>
      <div
        ref={stage}
        className={`${styles.stage} ${zoom > IMAGE_ZOOM_MIN ? styles.zoomed : ""}`}
        onDoubleClick={() => setZoom(zoom > IMAGE_ZOOM_MIN ? IMAGE_ZOOM_MIN : IMAGE_ZOOM_DOUBLE_CLICK)}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerEnd}
        onPointerCancel={onPointerEnd}
      >
        <img
          className={`${styles.picture} ${dragging ? styles.dragging : ""}`}
          style={picture}
          src={src}
          alt={alt}
          draggable={false}
          onLoad={(event) => setNatural({ width: event.currentTarget.naturalWidth, height: event.currentTarget.naturalHeight })}
          onError={onFailed}
        />
      </div>
      {error ? (
        <p className={styles.error} role="alert">
          {error}
        </p>
      ) : null}
      <div className={styles.toolbar}>
        <button type="button" aria-label="Zoom out" onClick={() => setZoom(imageZoomOut)}>
          −
        </button>
        <button type="button" title="Back to fit" onClick={() => setZoom(IMAGE_ZOOM_MIN)}>
          {Math.round(zoom * 100)}%
        </button>
        <button type="button" aria-label="Zoom in" onClick={() => setZoom(imageZoomIn)}>
          +
        </button>
        {onRotate ? (
          <button
            type="button"
            aria-label="Rotate right"
            title="Turn this page a quarter turn to the right (R)"
            disabled={saving}
            onClick={() => void rotate()}
          >
            ↻
          </button>
        ) : null}
      </div>
    </div>
  );
}

function spread(points: Map<number, Point>): number {
  const [a, b] = [...points.values()];
  return Math.hypot(a.x - b.x, a.y - b.y);
}
