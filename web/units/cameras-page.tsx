"use client";

// "/cameras": the latest dashcam picture of the road in front of each truck, and asking
// the trucks for new ones.

import { useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { useApiFile } from "@/shell/api-file";
import { useDocumentViewer } from "@/shell/document-viewer";
import { formatFleetDateTime } from "@/shell/formats";
import { useAction } from "@/shell/form-kit";
import { UnitLink } from "@/shell/unit-link";
import { usePageRead } from "@/shell/page-read";
import {
  AGE_TICK_MS,
  CAMERAS_NOT_LOADED,
  NOBODY_ASKED,
  PICTURES_NOT_ASKED,
  TAKING_A_PICTURE,
  cameraGroups,
  cardLine,
  nextPoll,
  noCameraLine,
  noCardsText,
  notOnMotiveLine,
  pictureAge,
  picturePath,
  readCameras,
  type Camera,
  type Cameras,
} from "./cameras-model";
import styles from "./units.module.css";

function Picture({ camera }: { camera: Camera }) {
  const viewer = useDocumentViewer();
  const path = picturePath(camera);
  const { file } = useApiFile(path);
  const [broken, setBroken] = useState(false);
  useEffect(() => setBroken(false), [path]);
  const pending = camera.request?.state === "pending";
  const number = camera.unitNumber ?? "";

  let inside;
  if (file.state === "shown" && !broken) {
    inside = (
      <button
        type="button"
        className={styles.pictureButton}
        aria-label={`Open the picture from truck ${number} full screen`}
        onClick={() =>
          viewer.openImage({
            apiPath: path!,
            title: `Truck ${number}`,
            fileName: `truck-${number}-road.jpg`,
            caption: `Taken ${formatFleetDateTime(camera.takenAt)}`,
          })
        }
      >
        <img className={styles.picture} src={file.address} alt={`The road in front of truck ${number}`} onError={() => setBroken(true)} />
      </button>
    );
  } else if (!path) inside = <span>{pending ? TAKING_A_PICTURE : "No picture"}</span>;
  else if (file.state === "failed" || broken) inside = <span>The picture could not be loaded.</span>;
  else inside = <span>Loading…</span>;

  return (
    <div className={styles.frame}>
      {inside}
      {pending && file.state === "shown" && !broken ? <span className={styles.over}>{TAKING_A_PICTURE}</span> : null}
    </div>
  );
}

function CameraCard({ camera, now }: { camera: Camera; now: number }) {
  const number = camera.unitNumber ?? "";
  const age = pictureAge(camera.takenAt, now);
  const line = cardLine(camera);
  return (
    <li className={`card ${styles.cameraCard}`}>
      <div className={styles.cardHead}>
        <UnitLink unitNumber={number} unitId={camera.unitId ?? undefined}>{`Truck ${number}`}</UnitLink>
        {age ? (
          <span className={styles.age} title={formatFleetDateTime(camera.takenAt)}>
            {age}
          </span>
        ) : null}
      </div>
      <Picture camera={camera} />
      {line ? <p className={styles.cardLine}>{line}</p> : null}
    </li>
  );
}

export function CamerasPage() {
  const read = usePageRead<Cameras>(async () => readCameras(await apiFetch("/cameras")), [], CAMERAS_NOT_LOADED, { keep: true });
  const [now, setNow] = useState(() => Date.now());
  const [nobodyAsked, setNobodyAsked] = useState(false);
  const pendingSince = useRef<number | null>(null);
  // Polling gave up on pictures the server still calls pending: Refresh all may ask again.
  const [gaveUp, setGaveUp] = useState(false);

  const refresh = useAction(async () => {
    setNobodyAsked(false);
    const answer = readCameras(await apiFetch("/cameras/refresh", { method: "POST" }));
    // A refresh starts the polling window afresh.
    pendingSince.current = answer.pending ? Date.now() : null;
    setGaveUp(false);
    read.replace(answer);
    setNobodyAsked(answer.asked === 0);
  }, PICTURES_NOT_ASKED);

  // Ages are recomputed every 30 s.
  useEffect(() => {
    const timer = setInterval(() => setNow(Date.now()), AGE_TICK_MS);
    return () => clearInterval(timer);
  }, []);
  useEffect(() => {
    if (read.readAt !== null) setNow(Date.now());
  }, [read.readAt]);

  // While pictures are pending the list is read again 3 s after each answer, for at most 240 s.
  const pending = read.data?.pending === true;
  useEffect(() => {
    if (read.readAt === null) return;
    if (!pending) {
      pendingSince.current = null;
      setGaveUp(false);
      return;
    }
    pendingSince.current ??= read.readAt;
    const wait = nextPoll(true, pendingSince.current, Date.now());
    if (wait === null) {
      setGaveUp(true);
      return;
    }
    const timer = setTimeout(read.reload, wait);
    return () => clearTimeout(timer);
  }, [read.readAt, pending, read.reload]);

  const cameras = read.data?.cameras ?? null;
  const groups = cameraGroups(cameras ?? []);
  const lines = [noCameraLine(groups.noCamera), notOnMotiveLine(groups.notOnMotive)].filter((line): line is string => line !== null);
  const waiting = pending && !gaveUp;
  const busy = refresh.busy || waiting;

  return (
    <div className="page">
      <header className="page-header">
        <div className="title-row">
          <h1 className="page-title">Cameras</h1>
          <button type="button" className="button button-primary" disabled={busy} onClick={() => void refresh.run()}>
            {refresh.busy ? "Asking…" : waiting ? "Taking pictures…" : "Refresh all"}
          </button>
        </div>
        <p className="page-subline">The road in front of each truck, from its dashcam.</p>
      </header>

      {read.error ? (
        <p className="notice notice-error" role="alert">
          {read.error}
        </p>
      ) : null}
      {refresh.error ? (
        <p className="notice notice-error" role="alert">
          {refresh.error}
        </p>
      ) : null}
      {nobodyAsked ? (
        <p className="notice" role="status">
          {NOBODY_ASKED}
        </p>
      ) : null}

      {cameras === null ? (
        read.error ? null : (
          <p className="muted" role="status">
            Loading…
          </p>
        )
      ) : (
        <>
          {groups.cards.length === 0 ? (
            <div className="empty-state">
              <p>{noCardsText(cameras.length > 0)}</p>
            </div>
          ) : (
            <ul className={styles.cards}>
              {groups.cards.map((camera, index) => (
                <CameraCard key={`${camera.unitId ?? camera.unitNumber}-${index}`} camera={camera} now={now} />
              ))}
            </ul>
          )}
          {lines.map((line) => (
            <p key={line} className={styles.lines}>
              {line}
            </p>
          ))}
        </>
      )}
    </div>
  );
}
