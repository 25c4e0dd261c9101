"use client";
// A QR code drawn from a text the service hands over (a pairing code, say): the smallest
// version that holds it (type number 0), error correction level M, and the text's UTF-8
// bytes in byte mode, so that any character reaches the phone that scans it as it was.

import qrcode from "qrcode-generator";
import { useMemo, type ReactNode } from "react";
import { NONE } from "./formats";

/** The quiet zone around the code, in modules, on each side. */
export const QUIET_MODULES = 4;
/** About how many pixels wide a code is drawn. */
const DRAWN_PIXELS = 240;

/** The code's modules, row by row (true for dark), or null for no text or one too long for any version. */
export function qrMatrix(text: unknown): boolean[][] | null {
  if (typeof text !== "string" || text === "") return null;
  // The library keeps the low eight bits of each UTF-16 unit; one unit per UTF-8 byte
  // hands it the bytes themselves.
  let bytes = "";
  for (const byte of new TextEncoder().encode(text)) bytes += String.fromCharCode(byte);
  try {
    const code = qrcode(0, "M");
    code.addData(bytes, "Byte");
    code.make();
    const size = code.getModuleCount();
    return Array.from({ length: size }, (_, row) => Array.from({ length: size }, (_, col) => code.isDark(row, col)));
  } catch {
    return null;
  }
}

/** The runs of dark modules of one row: [first column, length]. */
function darkRuns(row: readonly boolean[]): Array<[number, number]> {
  const runs: Array<[number, number]> = [];
  for (let col = 0; col < row.length; col++) {
    if (!row[col]) continue;
    const start = col;
    while (col + 1 < row.length && row[col + 1]) col++;
    runs.push([start, col - start + 1]);
  }
  return runs;
}

export interface QrCodeProps {
  /** The text to encode. */
  text: unknown;
  /** What the image is called for assistive technology. */
  label: string;
  /** Shown instead when the text cannot be drawn; "—" by default. */
  fallback?: ReactNode;
  className?: string;
}

/**
 * The code on a white square with its quiet zone, each row's dark runs as black
 * rectangles one module high, without smoothing; max(4, round(240 / side)) pixels a module.
 */
export function QrCode({ text, label, fallback = NONE, className }: QrCodeProps) {
  const matrix = useMemo(() => qrMatrix(text), [text]);
  if (!matrix) return <>{fallback}</>;
  const side = matrix.length + 2 * QUIET_MODULES;
  const pixels = Math.max(4, Math.round(DRAWN_PIXELS / side)) * side;
  return (
    <svg
      className={className}
      role="img"
      aria-label={label}
      width={pixels}
      height={pixels}
      viewBox={`0 0 ${side} ${side}`}
      shapeRendering="crispEdges"
    >
      <rect width={side} height={side} fill="#ffffff" />
      {matrix.flatMap((row, y) =>
        darkRuns(row).map(([x, length]) => (
          <rect key={`${y}-${x}`} x={x + QUIET_MODULES} y={y + QUIET_MODULES} width={length} height={1} fill="#000000" />
        )),
      )}
    </svg>
  );
}
