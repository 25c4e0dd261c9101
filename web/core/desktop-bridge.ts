// The page's only road to the desktop side: the object the desktop program
// injects as window.__DRUVO_DESKTOP__. Every wrapper looks for it on each
// call, so the same code runs unchanged in an ordinary browser.

export interface DesktopEventMessage<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export interface DesktopGlobal {
  invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: (message: DesktopEventMessage) => void): Promise<() => void>;
}

declare global {
  interface Window {
    __DRUVO_DESKTOP__?: DesktopGlobal;
  }
}

// Records passed through as the desktop side writes them.

export interface CredentialsReply {
  serverUrl: string | null;
  accessToken: string | null;
  refreshToken: string | null;
  available: boolean;
}

export interface TokenPair {
  accessToken: string;
  refreshToken: string;
}

export interface LockStatus {
  locked: boolean;
  hasPin: boolean;
  storeWorks: boolean;
  signedIn: boolean;
  lockAfterMinutes: number;
  waitSeconds: number;
}

export interface Settings {
  keepRunningInTray: boolean;
  startMinimised: boolean;
  notificationsEnabled: boolean;
  checkIntervalMinutes: number;
  closeToTrayExplained: boolean;
  scanFolder: string | null;
  watchEnabled: boolean;
  lockAfterMinutes: number;
  quarroEnabled: boolean;
}

export interface CheckResult {
  at: number;
  ok: boolean;
  message: string;
  alerts: number;
  newAlerts: number;
}

export interface WatchStatus {
  at: number;
  ok: boolean;
  message: string;
  files: number;
}

export interface QueueCounts {
  waiting: number;
  sending: number;
  landed: number;
  failed: number;
}

export interface SettingsView {
  settings: Settings;
  startAtLogin: boolean;
  startAtLoginKnown: boolean;
  startAtLoginLocked: boolean;
  packaged: boolean;
  serverUrl: string | null;
  signedIn: boolean;
  sessionExpired: boolean;
  lastCheck: CheckResult | null;
  appVersion: string;
  minIntervalMinutes: number;
  maxIntervalMinutes: number;
  watchStatus: WatchStatus | null;
  queue: QueueCounts;
  suggestedScanFolder: string | null;
  maxLockAfterMinutes: number;
}

export type QueueItemState = "waiting" | "sending" | "landed" | "failed";

export interface QueueItem {
  id: string;
  path: string;
  name: string;
  size: number;
  digest: string;
  addedAt: number;
  state: QueueItemState;
  attempts: number;
  reason: string | null;
  note: string | null;
  batchId: string | null;
  pages: number | null;
  finishedAt: number | null;
  retryAt: number | null;
}

export interface QueueView {
  items: QueueItem[];
  counts: QueueCounts;
  watching: boolean;
  folder: string | null;
  status: WatchStatus | null;
  serverUrl: string | null;
  signedIn: boolean;
  batchId: string | null;
  sentRemembered: number;
}

export interface StartScanReply {
  opened: boolean;
  message: string;
}

export type QuarroState =
  | "off"
  | "starting"
  | "no_session"
  | "not_linked"
  | "server"
  | "ok"
  | "logged_out"
  | "not_ready"
  | "wrong_org"
  | "error"
  | "standby";

export interface QuarroStatus {
  enabled: boolean;
  linked: boolean;
  state: QuarroState;
  message: string | null;
  checkedAt: number | null;
  lastOkAt: number | null;
  windowOpen: boolean;
  windowVisible: boolean;
  readerMachine: string | null;
}

export interface PageJob {
  id: string;
  name: string;
  pdf: string;
}

export interface SavedFile {
  path: string;
  bytes: number;
}

/** The refusal of `save_api_document`. */
export interface DownloadError {
  status: number | null;
  message: string;
}

export const NOT_IN_DESKTOP_APP = "Not running in the desktop app.";
/** Window event fired after a desktop download was written; detail: the `SavedFile`. */
export const FILE_SAVED_EVENT = "druvo:file-saved";

function desktopObject(): DesktopGlobal | null {
  if (typeof window === "undefined") return null;
  return window.__DRUVO_DESKTOP__ ?? null;
}

export function isDesktop(): boolean {
  return desktopObject() !== null;
}

// The three ways a wrapper treats a failed call.

/** The refusal reaches the caller; outside the desktop program: `outside`. */
async function call<T>(command: string, args: Record<string, unknown>, outside: T): Promise<T> {
  const desktop = desktopObject();
  if (!desktop) return outside;
  return (await desktop.invoke(command, args)) as T;
}

/** A failure is logged and answers `fallback`. */
async function callLogged<T>(
  command: string,
  args: Record<string, unknown>,
  fallback: T,
  warning: string,
): Promise<T> {
  const desktop = desktopObject();
  if (!desktop) return fallback;
  try {
    return (await desktop.invoke(command, args)) as T;
  } catch (error) {
    console.warn(warning, error);
    return fallback;
  }
}

// Credentials (the API client's store).

export function loadCredentials(): Promise<CredentialsReply | null> {
  return callLogged<CredentialsReply | null>("load_credentials", {}, null, "[desktop] could not read the credential store");
}

export async function saveCredential(key: string, value: string): Promise<boolean> {
  const stored = await callLogged<unknown>("save_credential", { key, value }, false, `[desktop] could not store ${key}`);
  return stored === true;
}

/** Refuses with the desktop side's sentence when the store kept the entry. */
export async function deleteCredential(key: string): Promise<void> {
  await call("delete_credential", { key }, null);
}

// Downloads.

/** Refuses with a `DownloadError` (or, outside the desktop program, an Error). */
export function saveApiDocument(path: string, fileName: string): Promise<SavedFile | null> {
  const desktop = desktopObject();
  if (!desktop) return Promise.reject(new Error(NOT_IN_DESKTOP_APP));
  return desktop.invoke("save_api_document", { path, fileName }) as Promise<SavedFile | null>;
}

export async function revealSavedFile(path: string): Promise<void> {
  await callLogged("reveal_saved_file", { path }, null, "[desktop] could not show the file");
}

export function announceSaved(saved: SavedFile): void {
  window.dispatchEvent(new CustomEvent<SavedFile>(FILE_SAVED_EVENT, { detail: saved }));
}

// Desktop settings and start at login.

export function loadDesktopSettings(): Promise<SettingsView | null> {
  return call<SettingsView | null>("load_desktop_settings", {}, null);
}

export function saveDesktopSettings(settings: Settings): Promise<SettingsView | null> {
  return call<SettingsView | null>("save_desktop_settings", { settings }, null);
}

export function setStartAtLogin(enabled: boolean): Promise<boolean> {
  return call<boolean>("set_start_at_login", { enabled }, false);
}

export function checkAlertsNow(): Promise<CheckResult | null> {
  return call<CheckResult | null>("check_alerts_now", {}, null);
}

export function takeRouteRequest(): Promise<string | null> {
  return callLogged<string | null>("take_route_request", {}, null, "[desktop] could not read the pending route request");
}

// Scans.

export function loadScanQueue(): Promise<QueueView | null> {
  return call<QueueView | null>("load_scan_queue", {}, null);
}

/** Without an id every failed item is retried. */
export async function retryScanItem(id?: string | null): Promise<void> {
  await call("retry_scan_item", { id: id ?? null }, null);
}

export async function clearFinishedScans(): Promise<void> {
  await call("clear_finished_scans", {}, null);
}

export async function forgetSentScans(): Promise<void> {
  await call("forget_sent_scans", {}, null);
}

export function chooseScanFolder(): Promise<string | null> {
  return call<string | null>("choose_scan_folder", {}, null);
}

export async function openScanFolder(): Promise<void> {
  await call("open_scan_folder", {}, null);
}

export function startScan(): Promise<StartScanReply | null> {
  return call<StartScanReply | null>("start_scan", {}, null);
}

// PIN lock.

export function lockStatus(): Promise<LockStatus | null> {
  return call<LockStatus | null>("lock_status", {}, null);
}

export function setAppPin(pin: string, current?: string | null): Promise<LockStatus | null> {
  return call<LockStatus | null>("set_app_pin", { pin, current: current ?? null }, null);
}

export function clearAppPin(current: string): Promise<LockStatus | null> {
  return call<LockStatus | null>("clear_app_pin", { current }, null);
}

export function unlockApp(pin: string): Promise<LockStatus | null> {
  return call<LockStatus | null>("unlock_app", { pin }, null);
}

export function lockApp(): Promise<LockStatus | null> {
  return call<LockStatus | null>("lock_app", {}, null);
}

export async function noteActivity(): Promise<void> {
  const desktop = desktopObject();
  if (!desktop) return;
  try {
    await desktop.invoke("note_activity", {});
  } catch {
    // the next activity note tries again
  }
}

export async function forgetPinAndSession(): Promise<void> {
  await callLogged("forget_pin_and_session", {}, null, "[desktop] could not clear the PIN on the way out");
}

// Quarro.

export function quarroStatus(refresh?: boolean): Promise<QuarroStatus | null> {
  return call<QuarroStatus | null>("quarro_status", { refresh: refresh ?? false }, null);
}

export function openQuarro(): Promise<QuarroStatus | null> {
  return call<QuarroStatus | null>("open_quarro", {}, null);
}

// Page drawing for scanned PDFs.

export function takePageJob(): Promise<PageJob | null> {
  return call<PageJob | null>("take_page_job", {}, null);
}

export async function deliverPages(id: string, pages: string[]): Promise<void> {
  await call("deliver_pages", { id, pages }, null);
}

export async function failPageJob(id: string, reason: string): Promise<void> {
  await call("fail_page_job", { id, reason }, null);
}

// Events. Each subscription gives the function that ends it, or null outside
// the desktop program and when subscribing failed.

export type Unsubscribe = () => void;

export const DESKTOP_EVENTS = {
  scanQueueChanged: "scan://queue-changed",
  pagesWanted: "scan://pages-wanted",
  locked: "lock://locked",
  quarroChanged: "quarro://changed",
  saveMaintenanceFile: "menu://save-maintenance-file",
  openRoute: "menu://open-route",
  refreshNeeded: "session://refresh-needed",
  renewed: "session://renewed",
} as const;

export type DesktopEventName = (typeof DESKTOP_EVENTS)[keyof typeof DESKTOP_EVENTS];

async function subscribe<T>(event: DesktopEventName, handler: (payload: T) => void): Promise<Unsubscribe | null> {
  const desktop = desktopObject();
  if (!desktop) return null;
  try {
    const unlisten = await desktop.listen(event, (message) => handler(message?.payload as T));
    return typeof unlisten === "function" ? unlisten : null;
  } catch (error) {
    console.warn(`[desktop] could not subscribe to ${event}`, error);
    return null;
  }
}

export const onScanQueueChanged = (handler: () => void) => subscribe(DESKTOP_EVENTS.scanQueueChanged, handler);
export const onPagesWanted = (handler: () => void) => subscribe(DESKTOP_EVENTS.pagesWanted, handler);
export const onLocked = (handler: () => void) => subscribe(DESKTOP_EVENTS.locked, handler);
export const onQuarroChanged = (handler: () => void) => subscribe(DESKTOP_EVENTS.quarroChanged, handler);
export const onSaveMaintenanceFile = (handler: () => void) => subscribe(DESKTOP_EVENTS.saveMaintenanceFile, handler);
/** The payload is the route, but the route is taken with `take_route_request`. */
export const onOpenRoute = (handler: (route: unknown) => void) => subscribe(DESKTOP_EVENTS.openRoute, handler);
export const onRefreshNeeded = (handler: () => void) => subscribe(DESKTOP_EVENTS.refreshNeeded, handler);
export const onSessionRenewed = (handler: (pair: unknown) => void) => subscribe(DESKTOP_EVENTS.renewed, handler);

/** Every wrapper and subscription under one name. */
export const DesktopBridge = {
  isDesktop,
  loadCredentials,
  saveCredential,
  deleteCredential,
  saveApiDocument,
  revealSavedFile,
  announceSaved,
  loadDesktopSettings,
  saveDesktopSettings,
  setStartAtLogin,
  checkAlertsNow,
  takeRouteRequest,
  loadScanQueue,
  retryScanItem,
  clearFinishedScans,
  forgetSentScans,
  chooseScanFolder,
  openScanFolder,
  startScan,
  lockStatus,
  setAppPin,
  clearAppPin,
  unlockApp,
  lockApp,
  noteActivity,
  forgetPinAndSession,
  quarroStatus,
  openQuarro,
  takePageJob,
  deliverPages,
  failPageJob,
  onScanQueueChanged,
  onPagesWanted,
  onLocked,
  onQuarroChanged,
  onSaveMaintenanceFile,
  onOpenRoute,
  onRefreshNeeded,
  onSessionRenewed,
} as const;
