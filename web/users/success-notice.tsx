"use client";

// The green line of what was just done, kept until "Dismiss" is pressed.

import styles from "./users.module.css";

export function SuccessNotice({ text, onDismiss }: { text: string | null; onDismiss: () => void }) {
  if (!text) return null;
  return (
    <div className={`notice notice-success ${styles.success}`} role="status">
      <p>{text}</p>
      <button type="button" className="button button-small" onClick={onDismiss}>
        Dismiss
      </button>
    </div>
  );
}
