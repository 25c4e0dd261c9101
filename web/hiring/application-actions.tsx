"use client";

// What every part of the application page acts through: one action at a time, its
// notice in the toast at the bottom right, the application read again after it; and
// the opening and uploading of its files.

import { createContext, useCallback, useContext, useRef, useState, type ReactNode } from "react";
import { apiFetch } from "@/core/api-client";
import { openApiFileInTab } from "@/shell/api-file";
import { refusalText } from "@/shell/error-text";
import { NOT_SAVED, type Notice } from "./application-actions-model";
import { FILE_PICKER_TYPES, applicationPath, uploadNotice, type Application } from "./application-model";
import styles from "./application.module.css";

export const FILE_NOT_OPENED = "Could not open the file.";
/** How long a file opened in a tab keeps its in-page address. */
const FILE_ADDRESS_MS = 60_000;

export type ToastTone = "error" | "problem" | "notice";

export interface Toast {
  text: string;
  tone: ToastTone;
}

export type Told = Notice | string | null;

export interface ApplicationActions {
  application: Application;
  manager: boolean;
  canText: boolean;
  /** The action that runs, if one does. */
  busy: string | null;
  /**
   * Runs one action: busy, sent, its notice shown, the application read again; a failure
   * shows the server's sentence or `fallback`. Resolves with the answer, or undefined on failure.
   */
  run: (key: string, request: () => Promise<unknown>, told: (answer: unknown) => Told, fallback?: string) => Promise<{ answer: unknown } | undefined>;
  /** Sends a body to one of the application's own paths. */
  send: (key: string, method: "POST" | "PATCH", rest: string, body: unknown, told: (answer: unknown) => Told) => Promise<{ answer: unknown } | undefined>;
  upload: (key: string, file: File, fields: { kind: string; state?: string; employerId?: string }) => Promise<boolean>;
  refuse: (problem: string) => void;
  tell: (toast: Toast) => void;
  open: (fileId: string, saveName: string) => void;
}

const Context = createContext<ApplicationActions | null>(null);

export function useApplicationActions(): ApplicationActions {
  const actions = useContext(Context);
  if (!actions) throw new Error("useApplicationActions outside the application page");
  return actions;
}

function toToast(told: Told): Toast | null {
  if (!told) return null;
  if (typeof told === "string") return { text: told, tone: "notice" };
  return told.text ? { text: told.text, tone: told.problem ? "problem" : "notice" } : null;
}

export function ApplicationActionsProvider({
  application,
  manager,
  canText,
  readAgain,
  children,
}: {
  application: Application;
  manager: boolean;
  canText: boolean;
  readAgain: () => Promise<unknown>;
  children: ReactNode;
}) {
  const [busy, setBusy] = useState<string | null>(null);
  const [toast, setToast] = useState<Toast | null>(null);
  const running = useRef(false);
  const current = useRef(application);
  current.current = application;

  const run = useCallback<ApplicationActions["run"]>(
    async (key, request, told, fallback = NOT_SAVED) => {
      if (running.current) return undefined;
      running.current = true;
      setBusy(key);
      setToast(null);
      try {
        const answer = await request();
        setToast(toToast(told(answer)));
        return { answer };
      } catch (failure) {
        setToast({ text: refusalText(failure, fallback), tone: "error" });
        return undefined;
      } finally {
        await readAgain();
        running.current = false;
        setBusy(null);
      }
    },
    [readAgain],
  );

  const send = useCallback<ApplicationActions["send"]>(
    (key, method, rest, body, told) => run(key, () => apiFetch(applicationPath(current.current.id, rest), { method, body: body === undefined ? undefined : JSON.stringify(body) }), told),
    [run],
  );

  const upload = useCallback<ApplicationActions["upload"]>(
    async (key, file, fields) => {
      const before = current.current;
      const form = new FormData();
      form.append("file", file, file.name);
      form.append("kind", fields.kind);
      if (fields.state) form.append("state", fields.state);
      if (fields.employerId) form.append("employerId", fields.employerId);
      const done = await run(key, () => apiFetch(applicationPath(before.id, "/files"), { method: "POST", body: form }), () => uploadNotice(before, fields.kind));
      return done !== undefined;
    },
    [run],
  );

  const refuse = useCallback((problem: string) => setToast({ text: problem, tone: "error" }), []);
  const open = useCallback((fileId: string, saveName: string) => {
    openApiFileInTab(applicationPath(current.current.id, `/files/${encodeURIComponent(fileId)}`), saveName, FILE_ADDRESS_MS).catch(() => setToast({ text: FILE_NOT_OPENED, tone: "error" }));
  }, []);

  const value: ApplicationActions = { application, manager, canText, busy, run, send, upload, refuse, tell: setToast, open };
  return (
    <Context.Provider value={value}>
      {children}
      <ToastBox toast={toast} onDismiss={() => setToast(null)} />
    </Context.Provider>
  );
}

const TOAST_CLASS: Record<ToastTone, string> = { error: "notice notice-error", problem: "notice notice-warning", notice: "notice notice-success" };

export function ToastBox({ toast, onDismiss }: { toast: Toast | null; onDismiss: () => void }) {
  if (!toast) return null;
  return (
    <div className={styles.toast} role="region" aria-label="Notices">
      <div className={`${TOAST_CLASS[toast.tone]} page-notice`} role={toast.tone === "error" ? "alert" : "status"}>
        <p>{toast.text}</p>
        <button type="button" className="notice-dismiss" aria-label="Dismiss" onClick={onDismiss}>
          ✕
        </button>
      </div>
    </div>
  );
}

/** A button that chooses one image or PDF and uploads it as `kind`. */
export function UploadButton({
  label,
  kind,
  state,
  employerId,
  className = "button button-small",
  title,
}: {
  label: string;
  kind: string;
  state?: string;
  employerId?: string;
  className?: string;
  title?: string;
}) {
  const { busy, upload } = useApplicationActions();
  const chooser = useRef<HTMLInputElement>(null);
  const key = `upload:${kind}:${state ?? ""}:${employerId ?? ""}:${label}`;
  return (
    <>
      <button type="button" className={className} title={title} disabled={busy !== null} onClick={() => chooser.current?.click()}>
        {busy === key ? "Uploading…" : label}
      </button>
      <input
        ref={chooser}
        className="sr-only"
        type="file"
        accept={FILE_PICKER_TYPES}
        tabIndex={-1}
        aria-label={label}
        onChange={(event) => {
          const file = event.target.files?.[0];
          event.target.value = "";
          if (file) void upload(key, file, { kind, state, employerId });
        }}
      />
    </>
  );
}

/** A button of one action: off while any action runs, its own label progressive. */
export function ActionButton({
  id,
  label,
  busyLabel,
  primary = false,
  danger = false,
  small = true,
  disabled = false,
  title,
  onClick,
}: {
  id: string;
  label: string;
  busyLabel: string;
  primary?: boolean;
  danger?: boolean;
  small?: boolean;
  disabled?: boolean;
  title?: string;
  onClick: () => void;
}) {
  const { busy } = useApplicationActions();
  const kind = ["button", primary ? "button-primary" : null, danger ? "button-danger" : null, small ? "button-small" : null].filter(Boolean).join(" ");
  return (
    <button type="button" className={kind} title={title} disabled={busy !== null || disabled} onClick={onClick}>
      {busy === id ? busyLabel : label}
    </button>
  );
}
