"use client";

// The notice after a desktop download has been written.

import { useEffect, useState } from "react";
import { FILE_SAVED_EVENT, revealSavedFile, type SavedFile } from "./desktop-bridge";
import styles from "./saved-toast.module.css";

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
    <div className={styles.toast} role="status">
      <div className={styles.text}>
        <div className={styles.title}>Saved</div>
        <div className={styles.path} title={saved.path}>
          {saved.path}
        </div>
      </div>
      <button type="button" className={styles.show} onClick={() => void revealSavedFile(saved.path)}>
        Show in folder
      </button>
      <button type="button" className={styles.close} aria-label="Dismiss" onClick={() => setSaved(null)}>
        ✕
      </button>
    </div>
  );
}
