"use client";
// The browser's own player for a recording, replaced by a plain sentence when the
// webview cannot play it.

import { useEffect, useRef, useState, type ReactNode } from "react";
import { CANNOT_PLAY, PLAYER_NO_DATA_MS } from "./document-viewer-item";
import styles from "./document-viewer.module.css";

/** `failure` is offered below the sentence when the recording cannot be played (a download button). */
export function MediaPlayer({ src, kind, failure }: { src: string; kind: "video" | "audio"; failure?: ReactNode }) {
  const player = useRef<HTMLVideoElement & HTMLAudioElement>(null);
  const [broken, setBroken] = useState(false);

  useEffect(() => {
    setBroken(false);
    // No data at all after a while: a format the webview will not open.
    const timer = setTimeout(() => {
      if ((player.current?.readyState ?? HTMLMediaElement.HAVE_NOTHING) === HTMLMediaElement.HAVE_NOTHING) setBroken(true);
    }, PLAYER_NO_DATA_MS);
    return () => clearTimeout(timer);
  }, [src]);

  if (broken && failure) {
    return (
      <div className={styles.message}>
        <p>{CANNOT_PLAY}</p>
        {failure}
      </div>
    );
  }
  if (broken) return <p className={styles.message}>{CANNOT_PLAY}</p>;
  return kind === "video" ? (
    <video ref={player} className={styles.player} src={src} controls playsInline onError={() => setBroken(true)} />
  ) : (
    <audio ref={player} className={styles.audio} src={src} controls onError={() => setBroken(true)} />
  );
}
