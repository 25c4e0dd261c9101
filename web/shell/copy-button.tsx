"use client";

// A button that copies a text and says "Copied" for a moment; a clipboard that refuses
// leaves it as it was. And the copying of a text shown once, with the selected box as the
// way left where the clipboard cannot be reached.

import { useEffect, useRef, useState } from "react";

export function CopyButton({ text, label = "Copy", name, copiedMs = 1500 }: { text: string; label?: string; name?: string; copiedMs?: number }) {
  const [copied, setCopied] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      return;
    }
    clearTimeout(timer.current);
    setCopied(true);
    timer.current = setTimeout(() => setCopied(false), copiedMs);
  };
  return (
    <button type="button" className="button button-small" aria-label={name} onClick={() => void copy()}>
      {copied ? "Copied" : label}
    </button>
  );
}

/** Puts `text` on the clipboard; where the clipboard cannot be reached, the selected `box` is copied. */
export async function copyText(text: string, box: HTMLInputElement | null): Promise<boolean> {
  try {
    if (!navigator.clipboard) throw new Error("no clipboard");
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    if (!box) return false;
    box.select();
    try {
      return document.execCommand("copy");
    } catch {
      return false;
    }
  }
}
