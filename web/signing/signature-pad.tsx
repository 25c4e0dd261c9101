"use client";

// The signature pad: a canvas drawn with the finger, a pen or the mouse, that
// reports its PNG image and its ink after every stroke.

import { useCallback, useEffect, useId, useRef, useState, type PointerEvent } from "react";
import { PAPER_COLOUR, clampPoint, drawStroke, inkLength, type Point, type Stroke } from "./signature-pad-model";
import type { Drawing } from "./signature-rules";
import styles from "./signing.module.css";

export const PAD_HELP = "Sign with your finger, or with the mouse if you are at a computer.";

export interface SignaturePadProps {
  label: string;
  /** The drawing after each stroke; null once cleared. */
  onChange: (drawing: Drawing | null) => void;
  disabled?: boolean;
}

export function SignaturePad({ label, onChange, disabled = false }: SignaturePadProps) {
  const labelId = useId();
  const canvas = useRef<HTMLCanvasElement>(null);
  const strokes = useRef<Point[][]>([]);
  const drawing = useRef<Point[] | null>(null);
  const [empty, setEmpty] = useState(true);
  const latest = useRef(onChange);
  latest.current = onChange;

  const context = () => canvas.current?.getContext("2d") ?? null;

  // The backing store at the screen's pixel ratio, painted white, with the strokes again.
  const repaint = useCallback(() => {
    const box = canvas.current;
    if (!box) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(box.clientWidth * ratio);
    const height = Math.round(box.clientHeight * ratio);
    if (box.width !== width || box.height !== height) {
      box.width = width;
      box.height = height;
    }
    const paint = context();
    if (!paint) return;
    paint.setTransform(ratio, 0, 0, ratio, 0, 0);
    paint.fillStyle = PAPER_COLOUR;
    paint.fillRect(0, 0, box.clientWidth, box.clientHeight);
    for (const stroke of strokes.current) drawStroke(paint, stroke);
  }, []);

  useEffect(() => {
    repaint();
    const box = canvas.current;
    if (!box || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => repaint());
    observer.observe(box);
    return () => observer.disconnect();
  }, [repaint]);

  const pointOf = (event: PointerEvent<HTMLCanvasElement>): Point => {
    const box = event.currentTarget.getBoundingClientRect();
    return clampPoint({ x: event.clientX - box.left, y: event.clientY - box.top }, box.width, box.height);
  };

  const report = () => {
    const box = canvas.current;
    const image = box ? box.toDataURL("image/png") : "";
    latest.current({ image, ink: inkLength(strokes.current) });
  };

  const onDown = (event: PointerEvent<HTMLCanvasElement>) => {
    if (disabled || (event.pointerType === "mouse" && event.button !== 0)) return;
    event.preventDefault();
    event.currentTarget.setPointerCapture?.(event.pointerId);
    const stroke = [pointOf(event)];
    drawing.current = stroke;
    strokes.current.push(stroke);
    const paint = context();
    if (paint) drawStroke(paint, stroke);
  };

  const onMove = (event: PointerEvent<HTMLCanvasElement>) => {
    const stroke = drawing.current;
    if (!stroke) return;
    event.preventDefault();
    const previous = stroke[stroke.length - 1];
    const point = pointOf(event);
    stroke.push(point);
    const paint = context();
    if (paint) drawStroke(paint, [previous, point] as Stroke);
  };

  const onUp = () => {
    if (!drawing.current) return;
    drawing.current = null;
    // A single point was drawn as a dot already; a line was drawn piece by piece.
    setEmpty(false);
    report();
  };

  const clear = () => {
    strokes.current = [];
    drawing.current = null;
    setEmpty(true);
    repaint();
    latest.current(null);
  };

  return (
    <div className={styles.pad}>
      <span className="field-label" id={labelId}>
        {label}
      </span>
      <canvas
        ref={canvas}
        className={styles.padCanvas}
        role="img"
        aria-labelledby={labelId}
        aria-disabled={disabled || undefined}
        onPointerDown={onDown}
        onPointerMove={onMove}
        onPointerUp={onUp}
        onPointerCancel={onUp}
        onLostPointerCapture={onUp}
      />
      <div className={styles.padFoot}>
        <p className="hint">{PAD_HELP}</p>
        <button type="button" className="button button-small" disabled={empty || disabled} onClick={clear}>
          Clear
        </button>
      </div>
    </div>
  );
}
