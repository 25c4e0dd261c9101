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

/** The text's UTF-8 bytes, one UTF-16 unit each: the library keeps the low eight bits of a unit. */
function byteString(text: string): string {
  let bytes = "";
  for (const byte of new TextEncoder().encode(text)) bytes += String.fromCharCode(byte);
  return bytes;
}

function modules(code: ReturnType<typeof qrcode>): boolean[][] {
  const size = code.getModuleCount();
  return Array.from({ length: size }, (_, row) => Array.from({ length: size }, (_, col) => code.isDark(row, col)));
}

/** The code's modules, row by row (true for dark), or null for no text or one too long for any version. */
export function qrMatrix(text: unknown): boolean[][] | null {
  if (typeof text !== "string" || text === "") return null;
  try {
    const code = qrcode(0, "M");
    code.addData(byteString(text), "Byte");
    code.make();
    return modules(code);
  } catch {
    return null;
  }
}

export type QrLevel = "L" | "M" | "Q" | "H";

export interface FittedQr {
  matrix: boolean[][];
  version: number;
  level: QrLevel;
}

/**
 * The smallest version up to `mostVersion` that holds the text, trying each level in turn
 * (a level is tried at every version before the next level); null when none holds it.
 */
export function fittedQr(text: string, levels: readonly QrLevel[], mostVersion: number): FittedQr | null {
  if (text === "") return null;
  const bytes = byteString(text);
  for (const level of levels) {
    for (let version = 1; version <= mostVersion; version++) {
      try {
        const code = qrcode(version as Parameters<typeof qrcode>[0], level);
        code.addData(bytes, "Byte");
        code.make();
        return { matrix: modules(code), version, level };
      } catch {
        // too long for this version: the next one is larger
      }
    }
  }
  return null;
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

/** A matrix drawn on a white square with its quiet zone, each row's dark runs one module high, `pixels` wide. */
export function QrSquare({ matrix, label, pixels, className }: { matrix: boolean[][]; label: string; pixels: number; className?: string }) {
  const side = matrix.length + 2 * QUIET_MODULES;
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

/**
 * The code on a white square with its quiet zone, without smoothing;
 * max(4, round(240 / side)) pixels a module.
 */
export function QrCode({ text, label, fallback = NONE, className }: QrCodeProps) {
  const matrix = useMemo(() => qrMatrix(text), [text]);
  if (!matrix) return <>{fallback}</>;
  const side = matrix.length + 2 * QUIET_MODULES;
  return <QrSquare matrix={matrix} label={label} pixels={Math.max(4, Math.round(DRAWN_PIXELS / side)) * side} className={className} />;
}
