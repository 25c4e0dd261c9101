"use client";

// Offered instead of a file picker the phone app cannot open: a link that
// continues on the same page in the phone's browser, already signed in.

import { useCallback, useEffect, useId, useRef, useState } from "react";
import { Dialog } from "./dialog";
import {
  HANDOFF_LINK_MS,
  HANDOFF_TEXT_WITHOUT_LINK,
  HANDOFF_TEXT_WITH_LINK,
  HANDOFF_TITLE,
  browserOrigin,
  handoffFailure,
  handoffLink,
  requestHandoffCode,
} from "./phone-handoff";

export function PhoneHandoffDialog({ onClose }: { onClose: () => void }) {
  const [origin] = useState(() => browserOrigin(window.location.hostname));
  const [link, setLink] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // Only the answer of the latest request counts; closing discards any.
  const latest = useRef(0);
  const titleId = useId();

  const getLink = useCallback(async () => {
    if (!origin) return;
    const mine = ++latest.current;
    setBusy(true);
    setError(null);
    setLink(null);
    try {
      const code = await requestHandoffCode();
      if (mine !== latest.current) return;
      setLink(handoffLink(origin, code, window.location.pathname + window.location.search));
    } catch (failure) {
      if (mine === latest.current) setError(handoffFailure(failure));
    } finally {
      if (mine === latest.current) setBusy(false);
    }
  }, [origin]);

  useEffect(() => {
    void getLink();
    return () => {
      latest.current++;
    };
  }, [getLink]);

  useEffect(() => {
    if (!link) return;
    const timer = setTimeout(() => setLink(null), HANDOFF_LINK_MS);
    return () => clearTimeout(timer);
  }, [link]);

  // Cancel, Escape and the backdrop all discard a pending answer: closing unmounts this.
  return (
    <Dialog labelledBy={titleId} onClose={onClose}>
      <h2 id={titleId} className="dialog-title">
        {HANDOFF_TITLE}
      </h2>
      <p className="dialog-text">{origin ? HANDOFF_TEXT_WITH_LINK : HANDOFF_TEXT_WITHOUT_LINK}</p>
      {error && (
        <p className="notice notice-error" role="alert">
          {error}
        </p>
      )}
      <div className="dialog-actions">
        <button type="button" className="button" onClick={onClose}>
          Cancel
        </button>
        {origin &&
          (link ? (
            <a className="button button-primary" href={link} onClick={onClose}>
              Open in browser
            </a>
          ) : (
            <button type="button" className="button button-primary" disabled={busy} onClick={() => void getLink()}>
              {busy ? "Getting the link…" : "Get the link"}
            </button>
          ))}
      </div>
    </Dialog>
  );
}
