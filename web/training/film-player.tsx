"use client";

// The office's and the driver's player of a film: its stream renewed once it ran
// out, a dropped connection offered again, and a film this browser cannot play
// said so.

import { useEffect, useRef, useState } from "react";
import { NOTHING_LOADED_MS, shouldRenewStream } from "@/signing/film-rules";
import { FILM_STOPPED } from "@/signing/film-box";
import { playerFailure, useFilmSource, type FilmFailure } from "@/signing/film-source";
import styles from "./training.module.css";

export const CANNOT_PLAY_HERE = "This browser cannot play this file. It may still play on phones; if drivers report trouble, export it as MP4.";

export interface Stream {
  path: string;
  expiresAt: string | null;
}

export interface FilmPlayerProps {
  stream: Stream;
  /** A fresh stream address (the record read again); null or a throw when none came. */
  renew: () => Promise<Stream | null>;
  autoPlay?: boolean;
  /** Any failure of the player, when the page reads its list again instead of dealing with it here. */
  onFailure?: () => void;
}

export function FilmPlayer({ stream: given, renew, autoPlay = false, onFailure }: FilmPlayerProps) {
  const video = useRef<HTMLVideoElement>(null);
  const [stream, setStream] = useState({ ...given, renewedAt: null as number | null });
  const source = useFilmSource(stream.path);
  const [trouble, setTrouble] = useState<"none" | "stopped" | "cannot-play">("none");
  const resume = useRef<{ at: number; playing: boolean } | null>(null);
  const latest = useRef({ stream, renew, onFailure });
  latest.current = { stream, renew, onFailure };

  const refresh = async (playing: boolean) => {
    resume.current = { at: video.current?.currentTime ?? 0, playing };
    const renewedAt = Date.now();
    setTrouble("none");
    try {
      const fresh = await latest.current.renew();
      if (!fresh) throw new Error("no stream");
      setStream({ ...fresh, renewedAt });
    } catch {
      setStream((before) => ({ ...before, renewedAt }));
      setTrouble("stopped");
    }
  };

  const cannotPlay = () => (latest.current.onFailure ? latest.current.onFailure() : setTrouble("cannot-play"));

  const fail = (kind: FilmFailure) => {
    if (latest.current.onFailure) {
      latest.current.onFailure();
      return;
    }
    const { stream: current } = latest.current;
    const playing = video.current ? !video.current.paused : false;
    const now = Date.now();
    if (shouldRenewStream(current.expiresAt, current.renewedAt, now)) void refresh(playing);
    else if (kind === "network") setTrouble("stopped");
    else setTrouble("cannot-play");
  };

  useEffect(() => {
    if (source.failure) fail(source.failure);
  }, [source.failure]);

  useEffect(() => {
    if (!source.address) return;
    const timer = setTimeout(() => {
      if ((video.current?.readyState ?? 0) === 0) cannotPlay();
    }, NOTHING_LOADED_MS);
    return () => clearTimeout(timer);
  }, [source.address]);

  if (trouble === "cannot-play") return <p className={styles.amberLine}>{CANNOT_PLAY_HERE}</p>;
  return (
    <div className={styles.player}>
      <video
        ref={video}
        className={styles.film}
        src={source.address ?? undefined}
        controls
        playsInline
        preload="metadata"
        autoPlay={autoPlay}
        onLoadedMetadata={() => {
          const player = video.current!;
          if (player.videoWidth === 0) {
            cannotPlay();
            return;
          }
          const back = resume.current;
          resume.current = null;
          if (back) {
            player.currentTime = back.at;
            if (back.playing) void player.play().catch(() => undefined);
          }
        }}
        onError={() => video.current && fail(playerFailure(video.current))}
      />
      {trouble === "stopped" ? (
        <div className="notice notice-warning" role="alert">
          <p>{FILM_STOPPED}</p>
          <button type="button" className="button button-small" onClick={() => void refresh(true)}>
            Try again
          </button>
        </div>
      ) : null}
    </div>
  );
}
