"use client";

// "/my-documents": a driver's checklist of their own file — what needs them, and
// what is in order.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { errorText } from "@/shell/error-text";
import { useShell } from "@/shell/shell-context";
import { NO_FILE_YET, READINESS_FAILED, READ_ONLY_SAFE, inOrder, itemLine, needsYou, readReadiness, type Readiness, type ReadinessItem } from "./readiness-model";
import styles from "./documents.module.css";

const TONE_CLASS = { amber: styles.lineAmber, red: styles.lineRed, green: styles.lineGreen, grey: styles.lineGrey };

function ItemCards({ title, items }: { title: string; items: readonly ReadinessItem[] }) {
  if (items.length === 0) return null;
  return (
    <section className={styles.checklist} aria-label={title}>
      <h2 className={styles.sectionTitle}>{title}</h2>
      <ul className={styles.checklistItems}>
        {items.map((item, index) => {
          const line = itemLine(item);
          return (
            <li key={`${item.typeCode}-${index}`} className={`card ${styles.checkCard}`}>
              <strong>{item.label}</strong>
              <p className={TONE_CLASS[line.tone]}>{line.text}</p>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

export function MyDocumentsPage() {
  const { readOnly } = useShell();
  const [readiness, setReadiness] = useState<Readiness | null>(null);
  const [error, setError] = useState<string | null>(null);
  const ticket = useRef(0);

  const load = useCallback(() => {
    const mine = ++ticket.current;
    apiFetch("/documents/readiness/mine").then(
      (answer) => {
        if (mine !== ticket.current) return;
        setReadiness(readReadiness(answer));
        setError(null);
      },
      (failure: unknown) => mine === ticket.current && setError(errorText(failure, READINESS_FAILED)),
    );
  }, []);

  useEffect(() => {
    load();
    const visible = () => document.visibilityState === "visible" && load();
    document.addEventListener("visibilitychange", visible);
    return () => {
      ticket.current++;
      document.removeEventListener("visibilitychange", visible);
    };
  }, [load]);

  let body;
  if (error) {
    body = (
      <p className="notice notice-error" role="alert">
        {error}
      </p>
    );
  } else if (!readiness) body = <p className="muted">Loading…</p>;
  else if (readiness.items.length === 0) body = <p className="empty-state">{NO_FILE_YET}</p>;
  else {
    body = (
      <>
        <ItemCards title="Needs you" items={needsYou(readiness.items)} />
        <ItemCards title="In order" items={inOrder(readiness.items)} />
      </>
    );
  }

  return (
    <div className="page page-narrow">
      <header className="page-header">
        <Link href="/" className="back-link">
          ← Dashboard
        </Link>
        <h1 className="page-title">My documents</h1>
      </header>
      {readOnly ? <p className="notice notice-warning">{READ_ONLY_SAFE}</p> : null}
      {body}
    </div>
  );
}
