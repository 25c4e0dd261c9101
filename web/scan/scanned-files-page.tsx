"use client";

// "/desktop/scanner": the folder this computer watches for scans, the queue of
// scanned files on their way into upload batches, and what can be done about it.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import {
  chooseScanFolder,
  clearFinishedScans,
  forgetSentScans,
  isDesktop,
  loadDesktopSettings,
  loadScanQueue,
  onScanQueueChanged,
  openScanFolder,
  retryScanItem,
  saveDesktopSettings,
  startScan,
  type QueueItem,
  type QueueView,
  type Settings,
  type StartScanReply,
} from "@/core/desktop-bridge";
import { refusalText } from "@/core/pin-field";
import { Section, Switch } from "@/desktop/controls";
import { DesktopOnlyNotice, DesktopPageFrame } from "@/desktop/desktop-frame";
import { batchLink, fetchBatchSummary, onBatchesChanged, type BatchSummary } from "@/documents/batch-model";
import { PageNotice } from "@/shell/page-notice";
import { StatusChip } from "@/shell/status-chip";
import {
  NOTHING_YET,
  countsSentence,
  detailLine,
  forgetConfirmText,
  rememberedText,
  retryLine,
  rowOrder,
  sizeText,
  stateBadge,
  statusNotice,
  validationBox,
} from "./scanned-files-text";
import desktop from "@/desktop/desktop.module.css";
import styles from "./scanned-files.module.css";

const WHAT = "watches the folder your scanner saves into and sends what lands there into an upload batch";
const READ_FAILED = "Could not read the queue";
const TICK_MS = 5000;

const loading = <p className="muted">Loading…</p>;

export function ScannedFilesPage() {
  const [inDesktop, setInDesktop] = useState<boolean | null>(null);
  const [view, setView] = useState<QueueView | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [scanResult, setScanResult] = useState<StartScanReply | null>(null);
  const [now, setNow] = useState(() => Date.now());
  const [summary, setSummary] = useState<BatchSummary | null>(null);
  const mounted = useRef(true);
  // Only the newest answer of each read is kept.
  const viewAsked = useRef(0);
  const summaryAsked = useRef(0);

  const reloadSummary = useCallback(async () => {
    const ticket = ++summaryAsked.current;
    // A failed summary only hides the validation box.
    const kept = await fetchBatchSummary();
    if (mounted.current && ticket === summaryAsked.current) setSummary(kept);
  }, []);

  const reloadView = useCallback(async () => {
    const ticket = ++viewAsked.current;
    try {
      const answer = await loadScanQueue();
      if (answer && mounted.current && ticket === viewAsked.current) setView(answer);
    } catch (failure) {
      if (mounted.current) setError(failure instanceof Error ? failure.message : READ_FAILED);
    }
    await reloadSummary();
  }, [reloadSummary]);

  useEffect(() => {
    mounted.current = true;
    const present = isDesktop();
    setInDesktop(present);
    if (!present) return;

    let ended = false;
    let unlisten: (() => void) | null = null;
    void reloadView();
    void onScanQueueChanged(() => void reloadView()).then((end) => {
      if (ended) end?.();
      else unlisten = end;
    });
    const timer = setInterval(() => setNow(Date.now()), TICK_MS);
    const endBatches = onBatchesChanged(() => void reloadSummary());
    const onVisible = () => {
      if (document.visibilityState === "visible") void reloadSummary();
    };
    document.addEventListener("visibilitychange", onVisible);

    return () => {
      ended = true;
      mounted.current = false;
      unlisten?.();
      clearInterval(timer);
      endBatches();
      document.removeEventListener("visibilitychange", onVisible);
    };
  }, [reloadView, reloadSummary]);

  const runAction = async (action: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      if (mounted.current) setError(refusalText(failure));
    }
    await reloadView();
    if (mounted.current) setBusy(false);
  };

  const saveSettings = async (change: Partial<Settings>) => {
    const current = await loadDesktopSettings();
    if (current) await saveDesktopSettings({ ...current.settings, ...change });
  };

  const scan = () =>
    runAction(async () => {
      const reply = await startScan();
      if (mounted.current) setScanResult(reply);
    });

  const chooseFolder = () =>
    runAction(async () => {
      const path = await chooseScanFolder();
      // Choosing a folder always turns watching on.
      if (path) await saveSettings({ scanFolder: path, watchEnabled: true });
    });

  const forgetSent = (count: number) => {
    if (!window.confirm(forgetConfirmText(count))) return;
    void runAction(forgetSentScans);
  };

  if (inDesktop === null) return <DesktopPageFrame current="scanner">{loading}</DesktopPageFrame>;
  if (!inDesktop) {
    return (
      <DesktopPageFrame current="scanner">
        <DesktopOnlyNotice what={WHAT} />
      </DesktopPageFrame>
    );
  }
  if (!view) {
    return <DesktopPageFrame current="scanner">{error ? <ErrorBox>{error}</ErrorBox> : loading}</DesktopPageFrame>;
  }

  const { counts, folder, status } = view;
  const notice = statusNotice(view);
  const validation = validationBox(summary, view.batchId);
  const rows = rowOrder(view.items);

  return (
    <DesktopPageFrame current="scanner">
      <header className="page-header">
        <h1 className="page-title">Scanned files on this computer</h1>
        <p className="page-subline">
          Everything your scanner saves into the folder below goes into an upload batch by itself. Nothing is ever moved,
          renamed or deleted here. The app only reads the folder — your scans stay exactly where your scanner put them.
        </p>
      </header>

      {error && <ErrorBox>{error}</ErrorBox>}

      <Section id="scanner-folder" title="The folder being watched">
        <div className="card">
          <div className={styles.folder}>
            {folder ? <p className={styles.mono}>{folder}</p> : <p className="muted">No folder chosen yet.</p>}
            {status && <p className={status.ok ? "muted" : styles.bad}>{status.message}</p>}
          </div>
          <Switch
            id="scanner-watch"
            title="Watch this folder and send what lands in it"
            line="A file is only picked up once it has stopped being written — a scanner saves a multi-page PDF a page at a time, and half an inspection is worse than none. Files already in the folder when the app starts are picked up too."
            checked={view.watching}
            disabled={busy || !folder}
            onChange={(on) => void runAction(() => saveSettings({ watchEnabled: on }))}
          />
        </div>
        <div className="form-actions">
          <button type="button" className="button button-primary" disabled={busy} onClick={() => void scan()}>
            Scan a document
          </button>
          <button type="button" className="button button-secondary" disabled={busy} onClick={() => void chooseFolder()}>
            {folder ? "Choose a different folder" : "Choose the folder"}
          </button>
          <button
            type="button"
            className="button button-secondary"
            disabled={busy || !folder}
            onClick={() => void runAction(openScanFolder)}
          >
            Open the folder
          </button>
        </div>
        {scanResult && <PageNotice notice={{ text: scanResult.message, tone: scanResult.opened ? "info" : "warning" }} />}
      </Section>

      <section className={desktop.section} aria-labelledby="scanner-queue">
        <div className={styles.queueHead}>
          <h2 id="scanner-queue" className={desktop.sectionTitle}>
            {countsSentence(counts)}
          </h2>
          {view.batchId && <Link href={batchLink(view.batchId)}>Open the batch these are going into →</Link>}
        </div>
        {validation && (
          <div className="notice notice-warning">
            <p>{validation.text}</p>
            <Link href={validation.href}>Validate them →</Link>
          </div>
        )}
        {notice && <PageNotice notice={{ text: notice, tone: "warning" }} />}
        {counts.landed > 0 && (
          <p className={styles.greyBox}>
            These are in an upload batch, not in anybody’s file yet. Open the batch to check what each page is and press
            Validate there.
          </p>
        )}
        {rows.length > 0 ? (
          <ul className={styles.rows}>
            {rows.map((item) => (
              <QueueRow
                key={item.id}
                item={item}
                now={now}
                busy={busy}
                onRetry={() => void runAction(() => retryScanItem(item.id))}
              />
            ))}
          </ul>
        ) : (
          <p className="card">{NOTHING_YET}</p>
        )}
        <div className="form-actions">
          <button
            type="button"
            className="button button-secondary"
            disabled={busy || counts.failed === 0}
            onClick={() => void runAction(() => retryScanItem(null))}
          >
            Retry {counts.failed} that failed
          </button>
          <button
            type="button"
            className="button button-secondary"
            disabled={busy || counts.landed + counts.failed === 0}
            onClick={() => void runAction(clearFinishedScans)}
          >
            Clear the finished rows
          </button>
        </div>
      </section>

      <Section id="scanner-wrong" title="If something has gone wrong">
        <div className="card">
          <p>{rememberedText(view.sentRemembered)}</p>
          <p>
            Forgetting all of that offers the whole folder again — which is what you want if a batch was discarded by
            mistake, and a great many duplicate pages if it is not.
          </p>
          <div className="form-actions">
            <button
              type="button"
              className="button button-danger"
              disabled={busy || view.sentRemembered === 0}
              onClick={() => forgetSent(view.sentRemembered)}
            >
              Send everything in the folder again
            </button>
          </div>
        </div>
      </Section>
    </DesktopPageFrame>
  );
}

function QueueRow({ item, now, busy, onRetry }: { item: QueueItem; now: number; busy: boolean; onRetry: () => void }) {
  const badge = stateBadge(item.state);
  const detail = detailLine(item);
  const size = sizeText(item.size);
  return (
    <li className={styles.row}>
      <div className={styles.rowHead}>
        <span className={styles.name}>{item.name}</span>
        {size && <span className={styles.size}>{size}</span>}
        <StatusChip status={badge} />
      </div>
      {detail && <p className={detail.tone === "bad" ? styles.bad : "muted"}>{detail.text}</p>}
      {item.state === "failed" && <p className="hint">{retryLine(item, now)}</p>}
      <div className={styles.rowFoot}>
        {item.batchId && <Link href={batchLink(item.batchId)}>Open its batch</Link>}
        {item.state === "failed" && (
          <button type="button" className="button button-secondary button-small" disabled={busy} onClick={onRetry}>
            Retry
          </button>
        )}
        <span className={styles.path} title={item.path}>
          {item.path}
        </span>
      </div>
    </li>
  );
}

function ErrorBox({ children }: { children: string }) {
  return <PageNotice notice={{ text: children, tone: "error" }} />;
}
