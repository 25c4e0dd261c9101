"use client";

// What the sections of the hiring settings page share: the running of one change, the
// line of a policy file, and the form a PDF goes up in.

import { fingerprintText, uploadedLine } from "./settings-model";
import type { HiringSettings, PolicyFile } from "./hiring-settings";
import styles from "./hiring.module.css";

export const SETTINGS_NOT_READ = "Could not load the hiring settings.";
export const NOT_SAVED = "Could not save the hiring settings.";
export const POLICY_NOT_OPENED = "Could not open the policy.";

/** Runs one change of the record; the answer, the whole record, replaces the page's copy. */
export type RunChange = (key: string, request: () => Promise<unknown>, told: (before: HiringSettings, after: HiringSettings) => string, fallback: string) => Promise<boolean>;

export interface SectionProps {
  settings: HiringSettings;
  manager: boolean;
  /** The change that runs, if one does: only one at a time. */
  busy: string | null;
  run: RunChange;
  refuse: (problem: string) => void;
  open: (path: string, name: string) => void;
}

export function pdfForm(file: File, fields: Record<string, string> = {}): FormData {
  const body = new FormData();
  for (const [name, value] of Object.entries(fields)) body.append(name, value);
  body.append("file", file, file.name);
  return body;
}

export function FileLine({ file, title, onOpen }: { file: PolicyFile; title: string; onOpen: () => void }) {
  const fingerprint = fingerprintText(file.version);
  return (
    <div className={styles.fileRow}>
      <div className={styles.fileFacts}>
        <p className={styles.policyTitle}>{title}</p>
        <p className="hint">{uploadedLine(file)}</p>
        {fingerprint ? <p className={styles.fingerprint}>{fingerprint}</p> : null}
      </div>
      <button type="button" className="button button-small" onClick={onOpen}>
        Open
      </button>
    </div>
  );
}

