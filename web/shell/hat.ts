"use client";

// Which screen an office user who also drives is looking at: the whole fleet
// ("office") or their own trucks and receipts ("driver"). Kept across restarts.

import { useSyncExternalStore } from "react";
import { readStored, removeStored, writeStored } from "@/core/storage";
import { READ_ONLY_VIEW_EVENT, readView } from "./read-only-view";

export type Hat = "office" | "driver";

export const HAT_KEY = "druvo.hat";
/** Browser event raised whenever the hat changes. */
export const HAT_EVENT = "druvo.hat";

export const HATS: readonly { value: Hat; label: string; tooltip: string }[] = [
  { value: "office", label: "Office", tooltip: "The whole fleet, as your role allows." },
  {
    value: "driver",
    label: "Driver",
    tooltip: "Just your own trucks and your own receipts. It changes what you see, not what you may do.",
  },
];

/** During a read-only view the hat is always the driver's. */
export function readHat(): Hat {
  if (readView()) return "driver";
  return readStored("local", HAT_KEY) === "driver" ? "driver" : "office";
}

function announce(): void {
  window.dispatchEvent(new Event(HAT_EVENT));
}

export function setHat(value: Hat): void {
  if (readView()) return;
  writeStored("local", HAT_KEY, value);
  announce();
}

export function clearHat(): void {
  if (readView() || readStored("local", HAT_KEY) === null) return;
  removeStored("local", HAT_KEY);
  announce();
}

function follow(changed: () => void): () => void {
  // Another tab's change, or all of its storage cleared.
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key === HAT_KEY) changed();
  };
  window.addEventListener(HAT_EVENT, changed);
  window.addEventListener(READ_ONLY_VIEW_EVENT, changed);
  window.addEventListener("storage", onStorage);
  return () => {
    window.removeEventListener(HAT_EVENT, changed);
    window.removeEventListener(READ_ONLY_VIEW_EVENT, changed);
    window.removeEventListener("storage", onStorage);
  };
}

export function useHat(): Hat {
  return useSyncExternalStore(follow, readHat, () => "office");
}

/** The list filter pages add for the hat. */
export function hatQuery(hat: Hat): { mine?: true } {
  return hat === "driver" ? { mine: true } : {};
}
