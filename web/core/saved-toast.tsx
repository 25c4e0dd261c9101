"use client";

// The notice after a desktop download has been written.

import { useEffect, useState } from "react";
import { FILE_SAVED_EVENT, revealSavedFile, type SavedFile } from "./desktop-bridge";

const SHOWN_MS = 12_000;

export function SavedToast() {
  const [saved, setSaved] = useState<SavedFile | null>(null);

  useEffect(() => {
    const take = (event: Event) => {
      const detail = (event as CustomEvent<SavedFile>).detail;
      if (detail && typeof detail.path === "string") setSaved({ ...detail });
    };
    window.addEventListener(FILE_SAVED_EVENT, take);
    return () => window.removeEventListener(FILE_SAVED_EVENT, take);
  }, []);

  // Each new save replaces the notice and starts the time again.
  useEffect(() => {
    if (!saved) return;
    const timer = setTimeout(() => setSaved(null), SHOWN_MS);
    return () => clearTimeout(timer);
  }, [saved]);

  if (!saved) return null;
  return (
    <div className="saved-toast" role="status">
      <div className="saved-toast-text">
        <div className="saved-toast-title">Saved</div>
        <div className="saved-toast-path" title={saved.path}>
          {saved.path}
        </div>
      </div>
      <button type="button" className="button button-secondary button-small" onClick={() => void revealSavedFile(saved.path)}>
        Show in folder
      </button>
      <button type="button" className="button button-quiet button-small" aria-label="Dismiss" onClick={() => setSaved(null)}>
        ✕
      </button>
    </div>
  );
}
