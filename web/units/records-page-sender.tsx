"use client";

// Sending the rest of a receipt one photographed sheet at a time: the sheet is
// held on screen until it has gone, each photograph keeps its own id however
// often it is tried, and the last one ends the receipt.

import { useEffect, useRef, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { cannotShowText, isHeic } from "@/shell/document-viewer-item";
import { useDocumentViewer } from "@/shell/document-viewer";
import { objectAddress, releaseObjectAddress } from "@/shell/object-address";
import { randomId } from "@/shell/random-id";
import { FINISH_OFFLINE, LEAVE_HELD_PAGE } from "./receipts-model";
import {
  MOST_PAGES,
  NOT_GONE_YET,
  PAGE_REFUSALS,
  dropPageText,
  finishLabel,
  heldPageLine,
  isAre,
  pageForm,
  pageRefusal,
  pageSentText,
  pageTotal,
  pagesText,
  readRecord,
  recordPath,
  retryLine,
  type MaintenanceRecord,
  type RecordRights,
} from "./records-model";
import { useLeaveGuard, useRetryingSend, type RetryingSend } from "./records-sending";
import styles from "./records.module.css";

export interface HeldPhoto {
  file: File;
  address: string;
  submissionId: string;
}

const heicPhoto = (file: File) => isHeic(file.type) || /\.hei[cf]$/i.test(file.name);

/** A photograph taken or chosen on this page: its address for the preview, and its own id. */
export function useHeldPhoto() {
  const [held, setHeld] = useState<HeldPhoto | null>(null);
  useEffect(() => () => held?.address ? releaseObjectAddress(held.address) : undefined, [held]);
  const hold = (file: File | null) => setHeld(file ? { file, address: objectAddress(file), submissionId: randomId() } : null);
  return { held, hold };
}

/** The photograph on screen; a press opens it full screen. A HEIC the page cannot draw says so. */
export function HeldPreview({ photo, alt, title, caption }: { photo: HeldPhoto; alt: string; title: string; caption: string }) {
  const viewer = useDocumentViewer();
  if (heicPhoto(photo.file)) return <p className={styles.small}>{cannotShowText("image/heic")}</p>;
  return (
    <button type="button" className={styles.heldPhoto} aria-label={alt} onClick={() => viewer.openImage({ src: photo.address, title, caption, fileName: photo.file.name })}>
      <img src={photo.address} alt={alt} />
    </button>
  );
}

/** A hidden camera input, opened by the buttons that take a photograph. */
export function CameraInput({ inputRef, onPhoto, camera = true }: { inputRef: React.RefObject<HTMLInputElement | null>; onPhoto: (file: File) => void; camera?: boolean }) {
  return (
    <input
      ref={inputRef}
      type="file"
      hidden
      accept="image/*"
      {...(camera ? { capture: "environment" } : {})}
      onChange={(event) => {
        const file = event.currentTarget.files?.[0] ?? null;
        event.currentTarget.value = "";
        if (file) onPhoto(file);
      }}
    />
  );
}

/** "No signal — it has not gone yet", why, and when it is tried again. */
export function RetryBox({ send }: { send: RetryingSend }) {
  const { state } = send;
  if (!state.retryText) return null;
  return (
    <div className="notice notice-warning" role="status">
      <p>
        <strong>{NOT_GONE_YET}</strong>
      </p>
      <p>{state.retryText}</p>
      <p>{retryLine(state)}</p>
      <button type="button" className="button button-small" disabled={state.sending} onClick={send.tryNow}>
        Try now
      </button>
    </div>
  );
}

export interface PageSenderProps {
  record: MaintenanceRecord;
  rights: RecordRights;
  /** "record": the record page's; "receipt": the pages step of a new receipt. */
  mode: "record" | "receipt";
  /** A page went in: the record as the answer gave it, or null to read it again. */
  onChanged: (record: MaintenanceRecord | null) => void;
  /** The whole receipt is in and has gone to be read. */
  onWhole?: (record: MaintenanceRecord | null, pages: number) => void;
  onHeld?: (held: boolean) => void;
  children?: ReactNode;
}

export function PageSender({ record, rights, mode, onChanged, onWhole, onHeld, children }: PageSenderProps) {
  const { held, hold } = useHeldPhoto();
  const camera = useRef<HTMLInputElement>(null);
  const page = useRetryingSend();
  const finish = useRetryingSend({ offline: FINISH_OFFLINE, busy: FINISH_OFFLINE, server: FINISH_OFFLINE });
  const [notice, setNotice] = useState<string | null>(null);
  const atOffice = pageTotal(record);
  const refusal = pageRefusal(record, rights);
  const receipt = mode === "receipt";
  const busy = page.state.sending || finish.state.sending || page.state.retryText !== null || finish.state.retryText !== null;

  useEffect(() => onHeld?.(held !== null), [held, onHeld]);
  useLeaveGuard(held ? LEAVE_HELD_PAGE : null);

  const take = () => camera.current?.click();
  const photographed = (file: File) => {
    page.stop();
    setNotice(null);
    hold(file);
  };

  const complete = (after: MaintenanceRecord | null, pages: number) =>
    finish.start(async () => {
      const now = after ?? readRecord(await apiFetch(recordPath(record.id)));
      if (!now || now.awaitingPages) await apiFetch(recordPath(record.id, "/pages/done"), { method: "POST" });
      if (!receipt) setNotice(pageSentText(pages, true));
      onWhole?.(null, pages);
      onChanged(null);
    });

  const send = (more: boolean) => {
    if (!held || refusal) return;
    const photo = held;
    const number = atOffice + 1;
    setNotice(null);
    page.start(
      async () => {
        const answer = await apiFetch(recordPath(record.id, "/pages"), { method: "POST", body: pageForm(photo.file, { more, submissionId: photo.submissionId, atOffice }) });
        hold(null);
        const after = readRecord(answer);
        if (more) {
          setNotice(pageSentText(number, false));
          onChanged(after);
        } else complete(after, number);
      },
      () => onChanged(null),
    );
  };

  const takesAnother = atOffice + 1 < MOST_PAGES;
  const label = finishLabel(rights);
  const heading = receipt ? (held ? "Can you read this page?" : "Is that the whole receipt?") : held ? `Page ${atOffice + 1} of this receipt` : "Send the rest of this receipt";
  const intro = receipt
    ? held
      ? "If it came out blurred, take it again now — nobody can read it later."
      : "Nothing is read off this receipt until you say it is complete."
    : held
      ? "If it came out blurred, take it again now — nobody can read it later. It is only in this page until you send it."
      : `${pagesText(atOffice)} of this receipt ${isAre(atOffice)} at the office. Photograph the next sheet here.`;
  const line = heldPageLine(atOffice, held !== null);

  let closing: string | null = null;
  if (!held && !receipt) {
    if (refusal === "full") closing = `This receipt already holds as many pages as one record can. Press “${label}” at the top of this page, and photograph anything else as a receipt of its own.`;
    else if (rights.finishPages) closing = `If there are no more sheets, press “${label}” at the top of this page and it goes to be read as it stands.`;
    else closing = "Nothing is read off this receipt until somebody says it is complete.";
  }

  return (
    <section className={`card ${styles.sender}`} aria-label={heading}>
      <h2 className="card-title">{heading}</h2>
      <p>{intro}</p>
      <CameraInput inputRef={camera} onPhoto={photographed} />
      {held ? (
        <div className={styles.held}>
          <HeldPreview photo={held} alt={`Page ${atOffice + 1}`} title={`Page ${atOffice + 1}`} caption="Pinch or use the buttons to zoom in" />
          {line ? <p className={styles.small}>{line}</p> : null}
          {!refusal ? (
            <button type="button" className="button button-small" disabled={busy} onClick={take}>
              Take this page again
            </button>
          ) : null}
        </div>
      ) : line && receipt ? (
        <p className={styles.small}>{line}</p>
      ) : null}

      {held && refusal ? <p className="notice notice-warning">{PAGE_REFUSALS[refusal]}</p> : null}
      <RetryBox send={page} />
      <RetryBox send={finish} />
      {page.state.finalText ? (
        <p className="notice notice-error" role="alert">
          {page.state.finalText}
        </p>
      ) : null}
      {finish.state.finalText ? (
        <p className="notice notice-error" role="alert">
          {finish.state.finalText}
        </p>
      ) : null}
      {notice ? (
        <p className="notice notice-success" role="status">
          {notice}
        </p>
      ) : null}

      <div className={styles.buttons}>
        {held && !refusal ? (
          <>
            <button type="button" className="button button-primary" disabled={busy} onClick={() => send(false)}>
              {page.state.sending ? "Sending…" : "That's the whole receipt"}
            </button>
            {takesAnother ? (
              <button type="button" className="button" disabled={busy} onClick={() => send(true)}>
                I have one more page
              </button>
            ) : null}
          </>
        ) : null}
        {!held && receipt ? (
          <button type="button" className="button button-primary" disabled={busy} onClick={() => complete(null, atOffice)}>
            {finish.state.sending ? "Sending…" : "That's the whole receipt"}
          </button>
        ) : null}
        {!held && !refusal ? (
          <button type="button" className="button" disabled={busy} onClick={take}>
            Take the next page
          </button>
        ) : null}
        {children}
      </div>

      {held && (refusal || receipt) ? (
        <div className={styles.dropPage}>
          <p className={styles.small}>{dropPageText(atOffice)}</p>
          <button
            type="button"
            className="button button-danger"
            onClick={() => {
              page.stop();
              hold(null);
            }}
          >
            I am not sending this page
          </button>
        </div>
      ) : null}
      {closing ? <p className={styles.small}>{closing}</p> : null}
    </section>
  );
}
