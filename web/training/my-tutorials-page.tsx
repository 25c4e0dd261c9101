"use client";

// "/my-tutorials": the training films the office sent the driver, with the way
// to watch and sign each, or to watch it again.

import Link from "next/link";
import { useState } from "react";
import { apiFetch } from "@/core/api-client";
import { usePageRead } from "@/shell/page-read";
import { filmLine } from "@/signing/film-rules";
import { FilmPlayer } from "./film-player";
import { myLink, myStatusText, readMyTutorials } from "./training-model";
import styles from "./training.module.css";

const NOT_LOADED = "Your tutorials could not be loaded just now.";

export function MyTutorialsPage() {
  const read = usePageRead(
    async () => {
      try {
        return readMyTutorials(await apiFetch("/training/mine"));
      } catch {
        throw new Error(NOT_LOADED);
      }
    },
    [],
    NOT_LOADED,
  );
  const [playing, setPlaying] = useState<string | null>(null);
  const items = read.data;

  return (
    <div className="page page-narrow">
      <header className="page-header">
        <h1 className="page-title">Tutorials</h1>
        <p className="page-subline">The training videos the office has sent you.</p>
      </header>
      {read.error && !items ? (
        <div className="notice notice-error" role="alert">
          <p>{read.error}</p>
          <button type="button" className="button button-small" onClick={() => void read.reload()}>
            Try again
          </button>
        </div>
      ) : null}
      {items === null ? (
        read.error ? null : <p className="muted">Loading…</p>
      ) : items.length === 0 ? (
        <p className="muted">The office has not sent you a tutorial yet.</p>
      ) : (
        <ul className={styles.cards}>
          {items.map((item) => {
            const link = myLink(item);
            return (
              <li key={item.requestId} className={`card ${styles.myCard}`}>
                <strong className={styles.cardTitle}>{item.title}</strong>
                <p className="muted">
                  {filmLine(item.durationSec, item.size)} · {myStatusText(item)}
                </p>
                {item.note ? <p>{item.note}</p> : null}
                {link ? (
                  <Link href={link.href} className="button button-primary button-small">
                    {link.label}
                  </Link>
                ) : playing === item.requestId && item.streamPath ? (
                  <FilmPlayer
                    stream={{ path: item.streamPath, expiresAt: item.streamExpiresAt }}
                    renew={async () => null}
                    onFailure={() => {
                      setPlaying(null);
                      void read.reload();
                    }}
                    autoPlay
                  />
                ) : (
                  <div>
                    <button type="button" className="button button-small" disabled={!item.streamPath} onClick={() => setPlaying(item.requestId)}>
                      Watch again
                    </button>
                  </div>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </div>
  );
}
