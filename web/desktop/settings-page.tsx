"use client";

// "/desktop": this computer's desktop settings, its start at login, scan
// folder, Quarro link and PIN, and what it is connected to.

import Link from "next/link";
import { useCallback, useEffect, useRef, useState } from "react";
import {
  checkAlertsNow,
  chooseScanFolder,
  isDesktop,
  loadDesktopSettings,
  lockStatus,
  onQuarroChanged,
  openQuarro,
  openScanFolder,
  quarroStatus,
  saveDesktopSettings,
  setStartAtLogin,
  type CheckResult,
  type LockStatus,
  type QuarroStatus,
  type Settings,
  type SettingsView,
} from "@/core/desktop-bridge";
import { refusalText } from "@/core/pin-field";
import { MinutesChoice, Row, Section, Switch } from "./controls";
import { DesktopOnlyNotice, DesktopPageFrame } from "./desktop-frame";
import { PinLockPanel } from "./pin-lock-panel";
import { QuarroSection } from "./quarro-section";
import { intervalChoices, scannedFilesLinkText, startAtLoginLine, timeText } from "./settings-text";
import styles from "./desktop.module.css";

const READ_FAILED = "Could not read the settings";
const SAVE_FAILED = "Could not save the settings";
const START_FAILED = "Could not change the start-at-login setting";
const CHECK_FAILED = "The check could not be run";
const WHAT = "sets up how that app starts, which folder it watches for scans, when it checks for alerts and the PIN it asks for";

// The desktop side refuses with plain text; these steps show their own sentence for it.
const ownText = (failure: unknown, fallback: string) => (failure instanceof Error ? failure.message : fallback);

const loading = <p className={styles.muted}>Loading…</p>;

type SettingKey =
  | "startMinimised"
  | "watchEnabled"
  | "quarroEnabled"
  | "lockAfterMinutes"
  | "keepRunningInTray"
  | "notificationsEnabled"
  | "checkIntervalMinutes";

export function DesktopSettingsPage() {
  const [desktop, setDesktop] = useState<boolean | null>(null);
  const [view, setView] = useState<SettingsView | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [lock, setLock] = useState<LockStatus | null>(null);
  const [checking, setChecking] = useState(false);
  const [checkResult, setCheckResult] = useState<CheckResult | null>(null);
  const [quarro, setQuarro] = useState<QuarroStatus | null>(null);
  const [opening, setOpening] = useState(false);
  const mounted = useRef(true);
  // Views may arrive out of order: one older than the last kept is dropped.
  const asked = useRef(0);
  const kept = useRef(0);

  const keepView = useCallback(async (request: () => Promise<SettingsView | null>) => {
    const ticket = ++asked.current;
    const answer = await request();
    if (answer && mounted.current && ticket > kept.current) {
      kept.current = ticket;
      setView(answer);
    }
    return answer;
  }, []);

  const reload = useCallback(() => keepView(loadDesktopSettings).catch(() => null), [keepView]);

  // A status that cannot be read keeps the last one (none at first, which hides the section).
  const readQuarro = useCallback(async (refresh: boolean) => {
    try {
      const status = await quarroStatus(refresh);
      if (status && mounted.current) setQuarro(status);
    } catch {
      // nothing to show
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    const inDesktop = isDesktop();
    setDesktop(inDesktop);
    let ended = false;
    let endQuarro: (() => void) | null = null;
    if (inDesktop) {
      keepView(loadDesktopSettings).catch((failure) => mounted.current && setError(ownText(failure, READ_FAILED)));
      lockStatus().then(
        (status) => mounted.current && setLock(status),
        () => undefined, // the locking section stays at "Loading…"
      );
      void readQuarro(true);
      void onQuarroChanged(() => void readQuarro(false)).then((end) => {
        if (ended) end?.();
        else endQuarro = end;
      });
    }
    return () => {
      ended = true;
      mounted.current = false;
      endQuarro?.();
    };
  }, [keepView, readQuarro]);

  const saveSetting = async (key: SettingKey, value: Settings[SettingKey]) => {
    if (!view) return;
    const settings = { ...view.settings, [key]: value };
    setBusy(true);
    setError(null);
    try {
      await keepView(() => saveDesktopSettings(settings));
    } catch (failure) {
      setError(ownText(failure, SAVE_FAILED));
      await reload();
    }
    setBusy(false);
  };

  const changeQuarroReading = async (on: boolean) => {
    await saveSetting("quarroEnabled", on);
    await readQuarro(false);
  };

  // A refusal is the desktop side's sentence ("Sign in to Vantrelle on this computer first.").
  const openQuarroWindow = async () => {
    setOpening(true);
    setError(null);
    try {
      const status = await openQuarro();
      if (status && mounted.current) setQuarro(status);
    } catch (failure) {
      if (mounted.current) setError(refusalText(failure));
    }
    if (mounted.current) setOpening(false);
  };

  const changeStartAtLogin = async (enabled: boolean) => {
    setBusy(true);
    setError(null);
    try {
      await setStartAtLogin(enabled);
    } catch (failure) {
      setError(ownText(failure, START_FAILED));
    }
    await reload();
    setBusy(false);
  };

  const desktopAction = async (action: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      setError(refusalText(failure));
    }
    await reload();
    setBusy(false);
  };

  // Choosing a folder always turns watching on.
  const scanFolderTo = (path: string) =>
    desktopAction(async () => {
      const fresh = (await loadDesktopSettings()) ?? view;
      if (fresh) await keepView(() => saveDesktopSettings({ ...fresh.settings, scanFolder: path, watchEnabled: true }));
    });

  const chooseFolder = async () => {
    setError(null);
    setBusy(true);
    let path: string | null = null;
    try {
      path = await chooseScanFolder();
    } catch (failure) {
      setError(refusalText(failure));
    }
    if (path) await scanFolderTo(path);
    else setBusy(false);
  };

  // The result stays beside the button until the next check; "Last checked" follows it.
  const checkNow = async () => {
    setChecking(true);
    setError(null);
    try {
      const result = await checkAlertsNow();
      if (mounted.current) setCheckResult(result);
      await reload();
    } catch (failure) {
      if (mounted.current) setError(ownText(failure, CHECK_FAILED));
    }
    if (mounted.current) setChecking(false);
  };

  if (desktop === null) return <DesktopPageFrame current="settings">{loading}</DesktopPageFrame>;
  if (!desktop) {
    return (
      <DesktopPageFrame current="settings">
        <DesktopOnlyNotice what={WHAT} />
      </DesktopPageFrame>
    );
  }
  if (!view) {
    return (
      <DesktopPageFrame current="settings">
        {error ? <ErrorBox>{error}</ErrorBox> : loading}
      </DesktopPageFrame>
    );
  }

  const { settings } = view;
  const folder = settings.scanFolder;
  const suggested = view.suggestedScanFolder;
  return (
    <DesktopPageFrame current="settings">
      <header className={styles.header}>
        <h1 className={styles.title}>Desktop app settings</h1>
        <p className={styles.muted}>
          How Vantrelle behaves on this computer. These are yours alone — nobody else signing in here or anywhere else is
          affected.
        </p>
      </header>

      {view.sessionExpired && (
        <div className={styles.errorBox}>
          <p className={styles.errorTitle}>Vantrelle has stopped checking for alerts</p>
          <p>
            The sign-in saved on this computer has run out, and it could not be renewed. Nothing is being checked until
            someone signs in again.
          </p>
          <Link href="/login/" className={styles.primary}>
            Sign in again
          </Link>
        </div>
      )}
      {error && <ErrorBox>{error}</ErrorBox>}

      <Section id="desktop-starting" title="Starting up">
        <div className={styles.card}>
          <Switch
            id="start-at-login"
            title="Start Vantrelle when I sign in to this computer"
            line={startAtLoginLine(view)}
            checked={view.startAtLogin}
            disabled={busy || !view.startAtLoginKnown || view.startAtLoginLocked}
            onChange={(on) => void changeStartAtLogin(on)}
          />
          <Switch
            id="start-minimised"
            title="Start out of the way, without opening the window"
            line="Only applies when it starts on its own at sign-in. It sits by the clock and still checks for alerts; click its icon there to open it."
            checked={settings.startMinimised}
            disabled={busy}
            onChange={(on) => void saveSetting("startMinimised", on)}
          />
        </div>
      </Section>

      <Section id="desktop-scans" title="Scanned documents">
        <div className={styles.card}>
          <dl className={styles.rows}>
            <Row label="The folder being watched">
              {folder ? (
                <p className={styles.mono}>{folder}</p>
              ) : (
                <p className={styles.muted}>
                  Nothing yet. Choose the folder your scanner saves into and everything that lands there goes into an
                  upload batch by itself.
                </p>
              )}
              {view.watchStatus && (
                <p className={view.watchStatus.ok ? styles.muted : styles.bad}>{view.watchStatus.message}</p>
              )}
            </Row>
          </dl>
          <Switch
            id="watch-folder"
            title="Watch that folder and send what lands in it"
            line="A file is only taken once it has stopped being written — a scanner saves a multi-page PDF a page at a time, and half an inspection is worse than none. Nothing is ever moved, renamed or deleted: your scans stay exactly where your scanner put them."
            checked={settings.watchEnabled}
            disabled={busy || !folder}
            onChange={(on) => void saveSetting("watchEnabled", on)}
          />
        </div>
        <div className={styles.actions}>
          <button type="button" className={styles.secondary} disabled={busy} onClick={() => void chooseFolder()}>
            {folder ? "Choose a different folder" : "Choose a folder"}
          </button>
          {suggested && suggested !== folder && (
            <button type="button" className={styles.secondary} disabled={busy} onClick={() => void scanFolderTo(suggested)}>
              Use {suggested}
            </button>
          )}
          <button
            type="button"
            className={styles.secondary}
            disabled={busy || !folder}
            onClick={() => void desktopAction(openScanFolder)}
          >
            Open the folder
          </button>
          <Link href="/desktop/scanner/" className={styles.link}>
            {scannedFilesLinkText(view.queue.failed)}
          </Link>
        </div>
      </Section>

      <QuarroSection
        status={quarro}
        reading={settings.quarroEnabled}
        busy={busy}
        opening={opening}
        onReading={(on) => void changeQuarroReading(on)}
        onOpen={() => void openQuarroWindow()}
      />

      <Section id="desktop-locking" title="Locking this computer">
        <PinLockPanel
          lock={lock}
          minutes={settings.lockAfterMinutes}
          maximum={view.maxLockAfterMinutes}
          busy={busy}
          onStatus={setLock}
          onMinutes={(minutes) => void saveSetting("lockAfterMinutes", minutes)}
          clearPageError={() => setError(null)}
        />
      </Section>

      <Section id="desktop-background" title="Running in the background">
        <div className={styles.card}>
          <Switch
            id="keep-running"
            title="Keep running when I close the window"
            line="Closing the window tucks it away by the clock instead of shutting it down, so it carries on watching for expired documents and overdue services. Turn this off and closing the window closes the program — and nothing is checked until you open it again. Either way, Quit on its menu shuts it down for good."
            checked={settings.keepRunningInTray}
            disabled={busy}
            onChange={(on) => void saveSetting("keepRunningInTray", on)}
          />
          <Switch
            id="notifications"
            title="Show a pop-up when a vehicle needs attention"
            line="One pop-up per vehicle, or a single summary when more than three turn up at once. It only ever mentions something once. With this off it still checks — the count below and the mark on its icon keep working."
            checked={settings.notificationsEnabled}
            disabled={busy}
            onChange={(on) => void saveSetting("notificationsEnabled", on)}
          />
          <MinutesChoice
            id="check-interval"
            label="How often to check for alerts"
            line="Expirations are dated in days, so checking more often than this changes nothing except how much the server is asked."
            value={settings.checkIntervalMinutes}
            choices={intervalChoices(settings.checkIntervalMinutes)}
            disabled={busy}
            onChange={(minutes) => void saveSetting("checkIntervalMinutes", minutes)}
          />
        </div>
      </Section>

      <Section id="desktop-computer" title="This computer">
        <div className={styles.card}>
          <dl className={styles.rows}>
            <Row label="Connected to">
              {view.serverUrl ? (
                <p className={styles.mono}>{view.serverUrl}</p>
              ) : (
                <p className={styles.muted}>No server set up yet.</p>
              )}
              {view.serverUrl && !view.signedIn && !view.sessionExpired && (
                <p className={styles.muted}>Nobody is signed in on this computer, so nothing is being checked.</p>
              )}
            </Row>
            <Row label="Last checked">
              {view.lastCheck ? (
                <>
                  <p className={view.lastCheck.ok ? undefined : styles.bad}>{view.lastCheck.message}</p>
                  <p className={styles.small}>{timeText(view.lastCheck.at)}</p>
                </>
              ) : (
                <p className={styles.muted}>Not yet — the first check runs shortly after it starts.</p>
              )}
            </Row>
            <Row label="Version">
              <p className={styles.figures}>{view.appVersion}</p>
            </Row>
          </dl>
        </div>
        <div className={styles.actions}>
          <button type="button" className={styles.secondary} disabled={checking} onClick={() => void checkNow()}>
            {checking ? "Checking…" : "Check now"}
          </button>
          {checkResult && !checking && (
            <p className={checkResult.ok ? styles.muted : styles.bad}>{checkResult.message}</p>
          )}
        </div>
      </Section>
    </DesktopPageFrame>
  );
}

function ErrorBox({ children }: { children: string }) {
  return (
    <div className={styles.errorBox} role="alert">
      {children}
    </div>
  );
}
