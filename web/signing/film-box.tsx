"use client";

// The film of a tutorial on the signing page: it plays from where the driver got
// to, cannot be skipped ahead, reports how far it played, and stops while the
// phone is moving.

import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { asRecord, numberOf } from "@/documents/document-model";
import { FILM_NOT_RECORDED } from "@/shell/read-only-texts";
import {
  NOTHING_LOADED_MS,
  PROGRESS_EVERY_MS,
  RENEWED_LATELY_MS,
  filmDuration,
  filmLine,
  furthestAfter,
  isMoving,
  postedPosition,
  seekTarget,
  shouldRenewStream,
  startPosition,
} from "./film-rules";
import { playerFailure, useFilmSource, type FilmFailure } from "./film-source";
import type { TrainingFilm } from "./signing-page-model";
import styles from "./signing-page.module.css";

export const CANNOT_PLAY_FILM = "This phone or browser cannot play this film, so it cannot be signed from here. Call the office and tell them.";
export const FILM_STOPPED = "The film stopped loading. Check your connection and press Try again.";
export const MOVING = "Paused because this phone is moving. Park first, then press play.";

type Trouble =
  | { kind: "none" }
  | { kind: "reloading" }
  | { kind: "reload-failed" }
  | { kind: "ended-short"; upTo: number }
  | { kind: "ended-unrecorded"; position: number }
  | { kind: "cannot-play" }
  | { kind: "stopped" };

export interface FilmBoxProps {
  film: TrainingFilm;
  watched: boolean;
  readOnly: boolean;
  phone: string | null;
  /** The server counts the film as watched: read the packet again (throws when that fails). */
  onWatched: () => Promise<void>;
  /** A fresh stream address: the packet read again (throws when that fails). */
  onRenew: () => Promise<TrainingFilm | null>;
}

interface Stream {
  path: string;
  expiresAt: string | null;
  renewedAt: number | null;
}

/** The position the driver is allowed to watch from, and the answer of a progress post. */
function readProgress(answer: unknown): { watched: boolean; upTo: number | null } {
  const progress = asRecord(answer);
  return { watched: progress?.watched === true, upTo: numberOf(progress?.watchedUpToSec) };
}

/** Watches the device's position, when the browser already may, and says whether it moves. */
function useMoving(): boolean {
  const [moving, setMoving] = useState(false);
  useEffect(() => {
    let watch: number | null = null;
    let gone = false;
    const geo = typeof navigator !== "undefined" ? navigator.geolocation : undefined;
    const permissions = typeof navigator !== "undefined" ? navigator.permissions : undefined;
    if (!geo || !permissions?.query) return;
    permissions
      .query({ name: "geolocation" })
      .then((status) => {
        if (gone || status.state !== "granted") return;
        watch = geo.watchPosition(
          (position) => setMoving(isMoving(position.coords.speed)),
          () => undefined,
          { enableHighAccuracy: true, maximumAge: 5000 },
        );
      })
      .catch(() => undefined);
    return () => {
      gone = true;
      if (watch !== null) geo.clearWatch(watch);
    };
  }, []);
  return moving;
}

export function FilmBox({ film, watched, readOnly, phone, onWatched, onRenew }: FilmBoxProps) {
  const video = useRef<HTMLVideoElement>(null);
  const [stream, setStream] = useState<Stream>({ path: film.streamPath, expiresAt: film.streamExpiresAt, renewedAt: null });
  const source = useFilmSource(stream.path);
  const [trouble, setTrouble] = useState<Trouble>({ kind: "none" });
  const moving = useMoving();
  const furthest = useRef(startPosition(film.watched, film.watchedUpToSec));
  const last = useRef(0);
  const started = useRef(false);
  const resume = useRef<{ at: number; playing: boolean } | null>(null);
  const posts = useRef<Promise<void>>(Promise.resolve());
  const ticker = useRef<ReturnType<typeof setInterval> | null>(null);
  const gone = useRef(false);
  const latest = useRef({ watched, readOnly, onWatched, onRenew, stream });
  latest.current = { watched, readOnly, onWatched, onRenew, stream };

  useEffect(
    () => () => {
      gone.current = true;
      if (ticker.current) clearInterval(ticker.current);
    },
    [],
  );

  const countWatched = useCallback(async () => {
    setTrouble({ kind: "reloading" });
    try {
      await latest.current.onWatched();
      if (!gone.current) setTrouble({ kind: "none" });
    } catch {
      if (!gone.current) setTrouble({ kind: "reload-failed" });
    }
  }, []);

  // Posts run one after another; only the post at the end reports its failure.
  const post = useCallback(
    (seconds: number, atEnd: boolean) => {
      if (latest.current.watched || latest.current.readOnly) return;
      const position = postedPosition(seconds);
      posts.current = posts.current.then(async () => {
        try {
          const progress = readProgress(await apiFetch(film.progressPath, { method: "POST", body: JSON.stringify({ positionSec: position }) }));
          if (gone.current) return;
          if (progress.watched) await countWatched();
          else if (atEnd) setTrouble({ kind: "ended-short", upTo: progress.upTo ?? position });
        } catch {
          if (atEnd && !gone.current) setTrouble({ kind: "ended-unrecorded", position });
        }
      });
    },
    [film.progressPath, countWatched],
  );

  const renew = useCallback(async (playing: boolean) => {
    const player = video.current;
    resume.current = { at: player?.currentTime || furthest.current, playing };
    const renewedAt = Date.now();
    setTrouble({ kind: "none" });
    try {
      const fresh = await latest.current.onRenew();
      if (gone.current) return;
      if (!fresh) throw new Error("no film");
      setStream({ path: fresh.streamPath, expiresAt: fresh.streamExpiresAt, renewedAt });
    } catch {
      if (!gone.current) {
        setStream((before) => ({ ...before, renewedAt }));
        setTrouble({ kind: "stopped" });
      }
    }
  }, []);

  const fail = useCallback(
    (kind: FilmFailure) => {
      const { stream: current } = latest.current;
      const now = Date.now();
      const playing = video.current ? !video.current.paused : false;
      if (shouldRenewStream(current.expiresAt, current.renewedAt, now)) void renew(playing);
      else if (kind === "network") setTrouble({ kind: "stopped" });
      else if (current.renewedAt !== null && now - current.renewedAt < RENEWED_LATELY_MS) setTrouble({ kind: "cannot-play" });
      else void renew(playing);
    },
    [renew],
  );

  useEffect(() => {
    if (source.failure) fail(source.failure);
  }, [source.failure, fail]);

  // Nothing loaded a while after the source was set: this player cannot open it.
  useEffect(() => {
    if (!source.address) return;
    const timer = setTimeout(() => {
      if ((video.current?.readyState ?? 0) === 0) setTrouble({ kind: "cannot-play" });
    }, NOTHING_LOADED_MS);
    return () => clearTimeout(timer);
  }, [source.address]);

  useEffect(() => {
    if (moving) video.current?.pause();
  }, [moving]);

  const stopTicker = () => {
    if (ticker.current) clearInterval(ticker.current);
    ticker.current = null;
  };

  const onLoadedMetadata = () => {
    const player = video.current!;
    if (player.videoWidth === 0) {
      setTrouble({ kind: "cannot-play" });
      return;
    }
    const back = resume.current;
    if (back) {
      resume.current = null;
      started.current = true;
      player.currentTime = back.at;
      last.current = back.at;
      if (back.playing) void player.play().catch(() => undefined);
    }
  };

  const onPlay = () => {
    const player = video.current!;
    if (moving) {
      player.pause();
      return;
    }
    if (!started.current) {
      started.current = true;
      const start = startPosition(film.watched, film.watchedUpToSec);
      if (player.currentTime < start - 1) player.currentTime = start;
      last.current = player.currentTime;
    }
    stopTicker();
    ticker.current = setInterval(() => post(video.current?.currentTime ?? 0, false), PROGRESS_EVERY_MS);
  };

  const onTimeUpdate = () => {
    const player = video.current!;
    if (player.seeking) return;
    furthest.current = furthestAfter(furthest.current, last.current, player.currentTime);
    last.current = player.currentTime;
  };

  const onSeeking = () => {
    const player = video.current!;
    const target = seekTarget(player.currentTime, furthest.current, latest.current.watched);
    if (target !== player.currentTime) player.currentTime = target;
    last.current = target;
  };

  const onPause = () => {
    stopTicker();
    const player = video.current!;
    if (!player.ended) post(player.currentTime, false);
  };

  const onEnded = () => {
    stopTicker();
    post(video.current?.currentTime ?? 0, true);
  };

  const playFrom = (at: number) => {
    const player = video.current;
    if (!player) return;
    setTrouble({ kind: "none" });
    player.currentTime = Math.min(at, furthest.current);
    last.current = player.currentTime;
    void player.play().catch(() => undefined);
  };

  const cannotPlay = trouble.kind === "cannot-play";
  let status: string;
  if (readOnly) status = FILM_NOT_RECORDED;
  else if (watched) status = "Watched to the end. Read the sheet below and sign it.";
  else if (trouble.kind === "reloading") status = "Watched to the end. Opening the sheet to sign…";
  else status = "You can rewind, but not skip ahead. Signing opens when the film has played to the end.";

  return (
    <section className={`card ${styles.box}`} aria-labelledby="film-heading">
      <h2 id="film-heading" className={styles.boxTitle}>
        {watched ? "The film" : "Watch the film first"}
      </h2>
      {!watched ? <p className="muted">Required training counts as on-duty time. Watch it parked, while you are on duty, not during your off-duty break.</p> : null}
      {film.note ? <p>From the office: {film.note}</p> : null}
      {film.description ? <p>{film.description}</p> : null}

      {cannotPlay ? (
        <div className="notice notice-warning" role="alert">
          <p>{CANNOT_PLAY_FILM}</p>
          {phone ? <p>Office: {phone}</p> : null}
        </div>
      ) : (
        <video
          ref={video}
          className={styles.film}
          src={source.address ?? undefined}
          controls
          controlsList="nodownload noplaybackrate"
          disablePictureInPicture
          playsInline
          preload="metadata"
          onLoadedMetadata={onLoadedMetadata}
          onPlay={onPlay}
          onTimeUpdate={onTimeUpdate}
          onSeeking={onSeeking}
          onRateChange={() => {
            const player = video.current;
            if (player && player.playbackRate !== 1) player.playbackRate = 1;
          }}
          onPause={onPause}
          onEnded={onEnded}
          onError={() => video.current && fail(playerFailure(video.current))}
        />
      )}
      <p className="hint">{filmLine(film.durationSec, film.size)}</p>

      {moving && !cannotPlay ? <p className="notice notice-warning">{MOVING}</p> : null}
      {trouble.kind === "stopped" ? (
        <div className="notice notice-warning" role="alert">
          <p>{FILM_STOPPED}</p>
          <button type="button" className="button button-small" onClick={() => void renew(true)}>
            Try again
          </button>
        </div>
      ) : null}
      {trouble.kind === "reload-failed" ? (
        <div className="notice notice-error" role="alert">
          <p>The film counted, but the sheet to sign could not be opened.</p>
          <button type="button" className="button button-small" onClick={() => void countWatched()}>
            Try again
          </button>
        </div>
      ) : null}
      {trouble.kind === "ended-short" ? (
        <div className="notice notice-warning" role="alert">
          <p>The film ended, but it only counted up to {filmDuration(trouble.upTo)}. Play it again from there to the end.</p>
          <button type="button" className="button button-small" onClick={() => playFrom(trouble.upTo)}>
            Play from {filmDuration(trouble.upTo)}
          </button>
        </div>
      ) : null}
      {trouble.kind === "ended-unrecorded" ? (
        <div className="notice notice-warning" role="alert">
          <p>The film ended, but the connection dropped before that could be recorded.</p>
          <button type="button" className="button button-small" onClick={() => post(trouble.position, true)}>
            Try again
          </button>
        </div>
      ) : null}
      <p className={styles.status} role="status">
        {status}
      </p>
    </section>
  );
}
