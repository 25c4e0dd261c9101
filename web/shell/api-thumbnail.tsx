"use client";

// A small picture of a stored file of the server, scaled to fit its box; the pages
// that list photos share one download queue, so that at most four thumbnails are
// fetched at a time and one path is fetched once however often it shows.

import { useEffect, useState } from "react";
import { apiBlob } from "@/core/api-client";
import { downloadQueue } from "./download-queue";
import { errorText } from "./error-text";
import { objectAddress, releaseObjectAddress } from "./object-address";
import styles from "./api-thumbnail.module.css";

export const THUMBNAILS_AT_ONCE = 4;
export const NOT_AVAILABLE = "Not available";

const thumbnails = downloadQueue(THUMBNAILS_AT_ONCE, apiBlob);

type Shown = { state: "loading" } | { state: "shown"; address: string } | { state: "failed"; message: string };

export interface ApiThumbnailProps {
  /** The thumbnail's API path. */
  path: string;
  /** The picture's text for screen readers, and the tooltip of the open button. */
  caption: string;
  onOpen?: () => void;
  className?: string;
}

export function ApiThumbnail({ path, caption, onOpen, className }: ApiThumbnailProps) {
  const [shown, setShown] = useState<Shown>({ state: "loading" });
  useEffect(() => {
    let gone = false;
    let address: string | null = null;
    setShown({ state: "loading" });
    const download = thumbnails.request(path);
    download.promise.then(
      (blob) => {
        if (gone) return;
        address = objectAddress(blob);
        setShown({ state: "shown", address });
      },
      (failure: unknown) => !gone && setShown({ state: "failed", message: errorText(failure, NOT_AVAILABLE) }),
    );
    return () => {
      gone = true;
      download.release();
      if (address) releaseObjectAddress(address);
    };
  }, [path]);

  const inside =
    shown.state === "shown" ? (
      <img className={styles.picture} src={shown.address} alt={caption} />
    ) : shown.state === "failed" ? (
      <span className={styles.failed}>{shown.message}</span>
    ) : (
      <span className={styles.loading}>Loading…</span>
    );
  const box = className ? `${styles.box} ${className}` : styles.box;
  if (!onOpen) return <span className={box}>{inside}</span>;
  return (
    <button type="button" className={`${box} ${styles.open}`} title={caption} aria-label={caption} onClick={onOpen}>
      {inside}
    </button>
  );
}
