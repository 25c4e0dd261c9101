"use client";

// The text-size switch's sizes, kept across restarts. The root document applies
// the stored size before the first paint; the switch applies a choice at once.

import { useSyncExternalStore } from "react";
import { readStored, writeStored } from "@/core/storage";

export type TextSize = "normal" | "large" | "xlarge";

export const TEXT_SIZE_KEY = "druvo_text_size";

export const TEXT_SIZES: readonly { value: TextSize; label: string; scale: number }[] = [
  { value: "normal", label: "Normal", scale: 1 },
  { value: "large", label: "Large", scale: 1.35 },
  { value: "xlarge", label: "Extra large", scale: 1.7 },
];

export function readTextSize(): TextSize {
  const stored = readStored("local", TEXT_SIZE_KEY);
  return TEXT_SIZES.find((size) => size.value === stored)?.value ?? "normal";
}

/** The root font size for a size: per cent of the style sheet's own, or none for scale 1. */
export function rootFontSize(value: TextSize): string | null {
  const scale = TEXT_SIZES.find((size) => size.value === value)?.scale ?? 1;
  return scale === 1 ? null : `${Math.round(100 * scale)}%`;
}

// Every switch on the page shows the same choice.
const listeners = new Set<() => void>();
let current: TextSize | null = null;

export function chooseTextSize(value: TextSize): void {
  writeStored("local", TEXT_SIZE_KEY, value);
  const size = rootFontSize(value);
  const root = document.documentElement;
  if (size === null) root.style.removeProperty("font-size");
  else root.style.fontSize = size;
  current = value;
  for (const listener of listeners) listener();
}

function follow(changed: () => void): () => void {
  listeners.add(changed);
  return () => listeners.delete(changed);
}

function snapshot(): TextSize {
  current ??= readTextSize();
  return current;
}

export function useTextSize(): TextSize {
  return useSyncExternalStore(follow, snapshot, () => "normal");
}
