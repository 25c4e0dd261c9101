"use client";

// "Upload a film": the file with its length and size, its title and description,
// and the upload with its progress, which can be cancelled.

import { useEffect, useRef, useState, type FormEvent } from "react";
import { Field } from "@/shell/form-kit";
import { ProgressBar } from "@/shell/progress-bar";
import { filmDuration, filmSize } from "@/signing/film-rules";
import { readFilmLength, uploadFilm, type UploadProgress } from "./film-upload";
import { DESCRIPTION_MOST, TITLE_MOST, fileProblem, progressText, uploadCheck, uploadPercent, uploadResult, type Film } from "./training-model";
import styles from "./training.module.css";

export interface UploadFormProps {
  /** "Close" is offered only when films exist. */
  closable: boolean;
  onClose: () => void;
  /** The answer's sentence, and the film when one came back readable. */
  onDone: (text: string, film: Film | null) => void;
}

export function UploadForm({ closable, onClose, onDone }: UploadFormProps) {
  const picker = useRef<HTMLInputElement>(null);
  const [file, setFile] = useState<File | null>(null);
  const [length, setLength] = useState<{ reading: boolean; seconds: number | null }>({ reading: false, seconds: null });
  const [title, setTitle] = useState("");
  const [description, setDescription] = useState("");
  const [progress, setProgress] = useState<UploadProgress | null>(null);
  // Every byte has gone: the server is saving it.
  const [sent, setSent] = useState(false);
  const [uploading, setUploading] = useState(false);
  const abort = useRef<AbortController | null>(null);
  const reading = useRef(0);

  // Leaving the page while a film goes up asks first.
  useEffect(() => {
    if (!uploading) return;
    const ask = (event: BeforeUnloadEvent) => {
      event.preventDefault();
      event.returnValue = "";
    };
    window.addEventListener("beforeunload", ask);
    return () => window.removeEventListener("beforeunload", ask);
  }, [uploading]);
  useEffect(() => () => abort.current?.abort(), []);

  const choose = (chosen: File | null) => {
    setFile(chosen);
    setLength({ reading: false, seconds: null });
    if (!chosen || fileProblem(chosen)) return;
    const mine = ++reading.current;
    setLength({ reading: true, seconds: null });
    void readFilmLength(chosen).then((seconds) => mine === reading.current && setLength({ reading: false, seconds }));
  };

  const problem = file ? fileProblem(file) : null;
  const check = uploadCheck(file, title);

  const upload = async (event: FormEvent) => {
    event.preventDefault();
    if (!file || uploading || length.reading || problem || check) return;
    const form = new FormData();
    form.append("title", title.trim());
    if (description.trim()) form.append("description", description.trim());
    if (length.seconds !== null) form.append("durationSec", String(length.seconds));
    form.append("file", file, file.name);
    const controller = new AbortController();
    abort.current = controller;
    setUploading(true);
    setProgress(null);
    setSent(false);
    const outcome = await uploadFilm(
      form,
      (next) => {
        setProgress(next);
        if (next.loaded >= next.total) setSent(true);
      },
      controller.signal,
    );
    abort.current = null;
    setUploading(false);
    const result = uploadResult(outcome);
    if (result) onDone(result.text, result.film);
  };

  const percent = sent ? 100 : progress ? uploadPercent(progress.loaded, progress.total) : 0;

  return (
    <form className={`card ${styles.upload}`} onSubmit={(event) => void upload(event)} noValidate aria-labelledby="upload-heading">
      <div className={styles.uploadHead}>
        <h2 id="upload-heading" className={styles.sectionTitle}>
          Upload a film
        </h2>
        {closable ? (
          <button type="button" className="button button-small button-quiet" disabled={uploading} onClick={onClose}>
            Close
          </button>
        ) : null}
      </div>

      <div className={styles.inline}>
        <input
          ref={picker}
          type="file"
          accept="video/mp4,video/quicktime,.mp4,.mov"
          className="sr-only"
          tabIndex={-1}
          aria-hidden="true"
          disabled={uploading}
          onChange={(event) => {
            choose(event.target.files?.[0] ?? null);
            event.target.value = "";
          }}
        />
        <button type="button" className="button" disabled={uploading} onClick={() => picker.current?.click()}>
          {file ? "Choose another file" : "Choose a file"}
        </button>
        {file ? (
          <span className="muted">
            {file.name} · {filmSize(file.size)}
            {length.reading ? " · reading its length…" : length.seconds !== null ? ` · ${filmDuration(length.seconds)}` : ""}
          </span>
        ) : null}
      </div>
      <p className="hint">MP4 plays on every phone. Keep films short: 5 minutes at 720p is about 150 MB.</p>
      {problem ? <p className={styles.amberLine}>{problem}</p> : null}

      <Field label="Title">
        {(control) => (
          <input
            {...control}
            type="text"
            maxLength={TITLE_MOST}
            placeholder="What to do with a flat tire"
            disabled={uploading}
            value={title}
            onChange={(event) => setTitle(event.target.value)}
          />
        )}
      </Field>
      <Field label="Description (optional)">
        {(control) => (
          <textarea {...control} rows={3} maxLength={DESCRIPTION_MOST} disabled={uploading} value={description} onChange={(event) => setDescription(event.target.value)} />
        )}
      </Field>

      {uploading ? (
        <div className={styles.progress}>
          <ProgressBar label="Upload progress" percent={percent} />
          <p className="muted" role="status">
            {progressText(progress?.loaded ?? null, progress?.total ?? null, sent)}
          </p>
          <p className="hint">Keep this page open until it finishes.</p>
        </div>
      ) : null}

      <div className="form-actions">
        {uploading ? (
          <button type="button" className="button" onClick={() => abort.current?.abort()}>
            Cancel the upload
          </button>
        ) : (
          <button type="submit" className="button button-primary" disabled={length.reading || problem !== null || check !== null}>
            Upload
          </button>
        )}
        {!uploading && !length.reading && !problem && check ? <span className="hint">{check}</span> : null}
      </div>
    </form>
  );
}
