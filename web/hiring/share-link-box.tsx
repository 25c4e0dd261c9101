"use client";

// The box that hands the office a link to pass on itself: the link to copy, and the
// apps to send it with, the message already written.

import { useEffect, useId, useRef, useState } from "react";
import {
  SHARE_FAILED,
  buttonNames,
  copiedText,
  facebookAddress,
  isHandheld,
  mailAddress,
  messageText,
  messengerAddress,
  shareMessage,
  shareSheetData,
  smsAddress,
  whatsAppAddress,
  type Wording,
} from "./share-link";
import styles from "./hiring.module.css";

export interface ShareLinkBoxProps {
  url: string;
  wording: Wording;
  /** The contact the link is for, where the office has one. */
  phone?: string | null;
  email?: string | null;
}

function openOutside(address: string) {
  window.open(address, "_blank", "noopener");
}

export function ShareLinkBox({ url, wording, phone = null, email = null }: ShareLinkBoxProps) {
  const field = useRef<HTMLInputElement>(null);
  const fieldId = useId();
  const [status, setStatus] = useState<string | null>(null);
  const [device, setDevice] = useState<{ handheld: boolean; canShare: boolean }>({ handheld: false, canShare: false });
  const message = shareMessage(wording);
  const data = shareSheetData(message, url);

  useEffect(() => {
    const canShare = typeof navigator.share === "function" && (typeof navigator.canShare !== "function" || navigator.canShare(data));
    setDevice({ handheld: isHandheld(navigator.userAgent, navigator.maxTouchPoints ?? 0), canShare });
    // What can be shared is decided by the link, not by each drawing.
  }, [url]);

  const names = buttonNames(phone, email, device.handheld);
  const text = messageText(message, url);

  const copy = async (into: "any" | "messenger") => {
    try {
      await navigator.clipboard.writeText(url);
      setStatus(copiedText(into, false));
      return;
    } catch {
      // The clipboard is refused here: the browser's own copy of the selected field is next.
    }
    field.current?.focus();
    field.current?.select();
    let copied = false;
    try {
      copied = document.execCommand("copy");
    } catch {
      copied = false;
    }
    setStatus(copiedText(into, !copied));
  };

  const share = async () => {
    try {
      await navigator.share(data);
    } catch (error) {
      if (!(error instanceof DOMException && error.name === "AbortError")) setStatus(SHARE_FAILED);
    }
  };

  return (
    <div className={styles.shareBox}>
      <div className="field">
        <label htmlFor={fieldId}>The link</label>
        <div className={styles.linkRow}>
          <input ref={field} id={fieldId} type="text" readOnly value={url} onFocus={(event) => event.currentTarget.select()} />
          <button type="button" className="button button-primary" aria-label={names.copy} onClick={() => void copy("any")}>
            Copy link
          </button>
        </div>
      </div>
      <div role="group" aria-label="Send the link yourself" className={styles.shareGroup}>
        <span className="hint">Send the link yourself</span>
        <div className={styles.shareButtons}>
          {device.canShare ? (
            <button type="button" className="button button-small" aria-label={names.share} onClick={() => void share()}>
              Share…
            </button>
          ) : null}
          <button type="button" className="button button-small" aria-label={names.whatsApp} onClick={() => openOutside(whatsAppAddress(phone, text))}>
            WhatsApp
          </button>
          <button
            type="button"
            className="button button-small"
            aria-label={names.messenger}
            onClick={() => (device.handheld ? openOutside(messengerAddress(url)) : void copy("messenger"))}
          >
            Messenger
          </button>
          <button type="button" className="button button-small" aria-label={names.sms} onClick={() => openOutside(smsAddress(phone, text))}>
            SMS from my phone
          </button>
          <button type="button" className="button button-small" aria-label={names.email} onClick={() => openOutside(mailAddress(email, message.subject, text))}>
            E-mail
          </button>
          {wording.kind === "careers" ? (
            <button type="button" className="button button-small" aria-label={names.facebook} onClick={() => openOutside(facebookAddress(url))}>
              Facebook
            </button>
          ) : null}
        </div>
      </div>
      {status ? (
        <p className={styles.shareStatus} role="status">
          {status}
        </p>
      ) : null}
    </div>
  );
}
