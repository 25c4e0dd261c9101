"use client";

// A button that copies a text and says "Copied" for a moment; a clipboard that refuses
// leaves it as it was.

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
