"use client";

// The photographs, films, voice notes and papers filed against a record: shown,
// played, saved, e-mailed from the outbox, and added to in batches.

import Link from "next/link";
import { useRef, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { bareFileName, saveApiFile } from "@/core/save-api-file";
import { outboxHref } from "@/outbox/outbox-model";
import { useApiFile } from "@/shell/api-file";
import { ApiThumbnail } from "@/shell/api-thumbnail";
import { useDocumentViewer } from "@/shell/document-viewer";
import { COULD_NOT_SAVE } from "@/shell/document-viewer-item";
import { errorText } from "@/shell/error-text";
import { MediaPlayer } from "@/shell/media-player";
import {
  MEDIA_EMPTY,
  accidentPath,
  batches,
  mediaDetail,
  mediaFileName,
  mediaPath,
  mediaTitle,
  readFailedFiles,
  refusedFilesText,
  type Accident,
  type FailedFile,
  type Media,
} from "./accident-model";
import styles from "./safety.module.css";

const ADD_FAILED = "Could not add it";

export function AccidentMedia({ record, onChanged }: { record: Accident; onChanged: () => void }) {
  const chooser = useRef<HTMLInputElement>(null);
  const [progress, setProgress] = useState<{ at: number; of: number } | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const photos = record.media.filter((media) => media.kind === "photo");
  const others = record.media.filter((media) => media.kind !== "photo");

  const add = async (files: File[]) => {
    if (files.length === 0 || progress) return;
    const groups = batches(files);
    setProblem(null);
    const refused: FailedFile[] = [];
    try {
      for (const [at, group] of groups.entries()) {
        setProgress({ at: at + 1, of: groups.length });
        const body = new FormData();
        for (const file of group) body.append("files", file, file.name);
        refused.push(...readFailedFiles(await apiFetch(`${accidentPath(record.id)}/media`, { method: "POST", body })));
      }
      if (refused.length) setProblem(refusedFilesText(refused));
    } catch (error) {
      setProblem([refusedFilesText(refused), errorText(error, ADD_FAILED)].filter(Boolean).join(" "));
    } finally {
      setProgress(null);
      onChanged();
    }
  };

  const label = progress ? (progress.of > 1 ? `Sending ${progress.at} of ${progress.of}…` : "Adding…") : "Add files";

  return (
    <section className="card" aria-labelledby="accident-media">
      <div className="card-head">
        <h2 id="accident-media" className="card-title">
          Photographs, films and recordings
        </h2>
        <div className="form-actions">
          <Link className="button" href={outboxHref({ accidentId: record.id })}>
            Email these
          </Link>
          <button type="button" className="button button-primary" disabled={progress !== null} onClick={() => chooser.current?.click()}>
            {label}
          </button>
          <input
            ref={chooser}
            type="file"
            multiple
            hidden
            accept="image/*,video/*,audio/*,application/pdf,.pdf"
            onChange={(event) => {
              const files = Array.from(event.target.files ?? []);
              event.target.value = "";
              void add(files);
            }}
          />
        </div>
      </div>
      {problem ? (
        <p className="field-error" role="alert">
          {problem}
        </p>
      ) : null}
      {record.media.length === 0 ? <p className="hint">{MEDIA_EMPTY}</p> : null}
      {photos.length ? (
        <ul className={styles.thumbs}>
          {photos.map((media) => (
            <li key={media.id}>
              <Photo record={record} media={media} />
            </li>
          ))}
        </ul>
      ) : null}
      {others.length ? (
        <ul className={styles.mediaList}>
          {others.map((media) => (
            <li key={media.id}>
              <OtherMedia record={record} media={media} />
            </li>
          ))}
        </ul>
      ) : null}
    </section>
  );
}

function Photo({ record, media }: { record: Accident; media: Media }) {
  const viewer = useDocumentViewer();
  const title = media.caption ?? "Accident photograph";
  const open = () =>
    viewer.openImage({
      apiPath: mediaPath(record.id, media.id),
      title,
      fileName: bareFileName(media.originalName ?? "", "accident-photo.jpg"),
      mimeType: media.mimeType || undefined,
      bytes: media.bytes ?? undefined,
    });
  return <ApiThumbnail path={`${mediaPath(record.id, media.id)}?size=thumb`} caption={title} onOpen={open} className={styles.thumb} />;
}

/** Saves the file under its own bare name, or its kind and type. */
function useSave(record: Accident, media: Media) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const save = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await saveApiFile(mediaPath(record.id, media.id), mediaFileName(media));
    } catch (error) {
      setFailure(errorText(error, COULD_NOT_SAVE));
    } finally {
      setBusy(false);
    }
  };
  return { busy, failure, save };
}

function OtherMedia({ record, media }: { record: Accident; media: Media }) {
  const saving = useSave(record, media);
  const recording = media.kind === "video" || media.kind === "voice";
  const button = (text: string) => (
    <button type="button" className="button button-small" disabled={saving.busy} onClick={() => void saving.save()}>
      {saving.busy ? "Saving…" : text}
    </button>
  );
  return (
    <div className={styles.mediaRow}>
      <div className={styles.mediaHead}>
        <span className={styles.strong}>{mediaTitle(media)}</span>
        <span className="hint">{mediaDetail(media)}</span>
        {!recording ? button("Open it") : null}
      </div>
      {recording ? <Player record={record} media={media} failure={button("Download it")} /> : null}
      {saving.failure ? (
        <p className="field-error" role="alert">
          {saving.failure}
        </p>
      ) : null}
    </div>
  );
}

function Player({ record, media, failure }: { record: Accident; media: Media; failure: ReactNode }) {
  const { file } = useApiFile(mediaPath(record.id, media.id));
  if (file.state === "failed") {
    return (
      <div className="hint">
        <p>{file.message}</p>
        {failure}
      </div>
    );
  }
  if (file.state !== "shown") return <p className="hint">Loading…</p>;
  return (
    <div className={styles.player}>
      <MediaPlayer src={file.address} kind={media.kind === "video" ? "video" : "audio"} failure={failure} />
    </div>
  );
}
