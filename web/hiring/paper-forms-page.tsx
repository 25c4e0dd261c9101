"use client";

// "/hiring/paper-forms": blank hiring forms and company policies, to print for someone
// who fills them in and signs by hand.

import Link from "next/link";
import { useRef, useState } from "react";
import { asRecord, recordsOf, trimmedOf } from "@/shell/answer-records";
import { openApiFileInTab } from "@/shell/api-file";
import { refusalText } from "@/shell/error-text";
import { ExpandableHint } from "@/shell/expandable-hint";
import { usePageRead } from "@/shell/page-read";
import { readOr } from "./read";
import { ReadFailure } from "@/shell/record-missing";
import { blankFormName } from "./settings-model";
import styles from "./hiring.module.css";

export const FORMS_NOT_READ = "Could not load the paper forms.";
export const PDF_NOT_OPENED = "Could not open the PDF.";

export interface PaperForm {
  key: string;
  title: string;
  contents: string | null;
}

export function readPaperForms(answer: unknown): PaperForm[] {
  const entries = recordsOf(asRecord(answer)?.entries ?? answer);
  return entries.flatMap((entry) => {
    const key = trimmedOf(entry.key);
    return key ? [{ key, title: trimmedOf(entry.title) ?? key, contents: trimmedOf(entry.contents) }] : [];
  });
}

export function PaperFormsPage() {
  const read = usePageRead(() => readOr("/hiring/paper-forms", readPaperForms, FORMS_NOT_READ), [], FORMS_NOT_READ);
  const [printing, setPrinting] = useState<string | null>(null);
  const [problem, setProblem] = useState<string | null>(null);
  const running = useRef(false);

  const print = async (key: string, path: string, name: string) => {
    if (running.current) return;
    running.current = true;
    setPrinting(key);
    setProblem(null);
    try {
      await openApiFileInTab(path, name);
    } catch (error) {
      setProblem(refusalText(error, PDF_NOT_OPENED));
    } finally {
      running.current = false;
      setPrinting(null);
    }
  };
  const button = (key: string, label: string, path: string, name: string) => (
    <button type="button" className="button" disabled={printing !== null} onClick={() => void print(key, path, name)}>
      {printing === key ? "Preparing…" : label}
    </button>
  );

  return (
    <div className="page">
      <Link className="back-link" href="/hiring">
        ← Hiring
      </Link>
      <header className="page-header">
        <h1 className="page-title">Paper forms</h1>
        <ExpandableHint
          short="Blank hiring forms and company policies, to print and sign by hand."
          details="Blank copies to print for someone who fills them in and signs by hand: a prospect at the office, or a driver whose file is missing a paper. The company's name and USDOT number are printed on them; nothing about the person is."
        />
      </header>
      <ReadFailure error={read.error} />
      {problem ? (
        <p className="notice notice-error" role="alert">
          {problem}
        </p>
      ) : null}
      {read.data ? (
        <section className="card" aria-label="Paper forms">
          <div className={`${styles.formRow} ${styles.allRow}`}>
            <div>
              <p className={styles.policyTitle}>All of them</p>
              <p className="hint">One PDF with every form below, in the order they are filled in.</p>
            </div>
            {button("every-form", "Print all", "/hiring/paper-forms/all", "blank-hiring-papers.pdf")}
          </div>
          <ul className={styles.formList}>
            {read.data.map((form) => (
              <li key={form.key} className={styles.formRow}>
                <div>
                  <p className={styles.policyTitle}>{form.title}</p>
                  {form.contents ? <p className="hint">{form.contents}</p> : null}
                </div>
                {button(form.key, "Print", `/hiring/paper-forms/${encodeURIComponent(form.key)}`, blankFormName(form.key))}
              </li>
            ))}
          </ul>
          <p className="hint">Have each form dated on the day it is signed. Then scan the signed pages into the person's file, as with any other paper.</p>
        </section>
      ) : read.loading ? (
        <p className="muted">Loading…</p>
      ) : null}
    </div>
  );
}
