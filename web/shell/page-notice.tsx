"use client";

// The line a page shows after an action ("Saved.", "Line deleted.") or when
// something needs saying, and the hook that takes it away again.

import { useCallback, useEffect, useRef, useState } from "react";

export type NoticeTone = "info" | "success" | "warning" | "error";

export interface Notice {
  text: string;
  tone: NoticeTone;
}

const TONE_CLASS: Record<NoticeTone, string> = {
  info: "notice",
  success: "notice notice-success",
  warning: "notice notice-warning",
  error: "notice notice-error",
};

/** Nothing for no notice or an empty text; an error is announced at once, the rest politely. */
export function PageNotice({ notice, onDismiss }: { notice: Notice | null | undefined; onDismiss?: () => void }) {
  if (!notice || typeof notice.text !== "string" || notice.text.trim() === "") return null;
  const tone = Object.hasOwn(TONE_CLASS, notice.tone) ? notice.tone : "info";
  return (
    <div className={`${TONE_CLASS[tone]} page-notice`} role={tone === "error" ? "alert" : "status"}>
      <p>{notice.text}</p>
      {onDismiss ? (
        <button type="button" className="notice-dismiss" aria-label="Dismiss" onClick={onDismiss}>
          ✕
        </button>
      ) : null}
    </div>
  );
}

/** How long a notice stays unless the page says otherwise. */
export const NOTICE_MS = 6000;

/** A notice that goes away `ms` after it was shown; each new one restarts the clock. */
export function useNotice(ms = NOTICE_MS) {
  const [notice, setNotice] = useState<Notice | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const clear = useCallback(() => {
    clearTimeout(timer.current);
    setNotice(null);
  }, []);
  const show = useCallback(
    (text: string, tone: NoticeTone = "success") => {
      clearTimeout(timer.current);
      setNotice({ text, tone });
      if (ms > 0) timer.current = setTimeout(() => setNotice(null), ms);
    },
    [ms],
  );
  return { notice, show, clear };
}
