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

export type QueueItemState = "waiting" | "sending" | "landed" | "failed";

/** One scanned file on its way into an upload batch; every key is written, null for none. */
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

/** A scanned PDF whose pages the desktop side wants drawn; `pdf` is the whole file in base64. */
export interface PageJob {
  id: string;
  name: string;
  pdf: string;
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

export type QuarroLinkState =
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

/** The outside TMS link as this computer sees it; times in ms, null for none. */
export interface QuarroStatus {
  enabled: boolean;
  linked: boolean;
  state: QuarroLinkState;
  message: string | null;
  checkedAt: number | null;
  lastOkAt: number | null;
  windowOpen: boolean;
  windowVisible: boolean;
  readerMachine: string | null;
}

/** A document the desktop side has written where the user chose. */
export interface SavedFile {
  path: string;
  bytes: number;
}

/** The refusal of `save_api_document`: `status` 401 asks for a renewed sign-in. */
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

/**
 * Every command goes through here, named by a string literal: a test checks
 * the names against the desktop side's command table. The refusal reaches the
 * caller; outside the desktop program nothing is sent and it answers `outside`.
 */
async function send<T>(command: string, args: Record<string, unknown>, outside: T): Promise<T> {
  const desktop = desktopObject();
  if (!desktop) return outside;
  return (await desktop.invoke(command, args)) as T;
}

/** A refusal is logged and answers `fallback`. */
async function logged<T>(sent: Promise<T>, fallback: T, warning: string): Promise<T> {
  try {
    return await sent;
  } catch (error) {
    console.warn(warning, error);
    return fallback;
  }
}

// Credentials (the API client's store).

export function loadCredentials(): Promise<CredentialsReply | null> {
  return logged(send<CredentialsReply | null>("load_credentials", {}, null), null, "[desktop] could not read the credential store");
}

export async function saveCredential(key: string, value: string): Promise<boolean> {
  const stored = await logged(send<unknown>("save_credential", { key, value }, false), false, `[desktop] could not store ${key}`);
  return stored === true;
}

/** Refuses with the desktop side's sentence when the store kept the entry. */
export async function deleteCredential(key: string): Promise<void> {
  await send("delete_credential", { key }, null);
}

// Routes asked for from outside the page.

export function takeRouteRequest(): Promise<string | null> {
  return logged(send<string | null>("take_route_request", {}, null), null, "[desktop] could not read the pending route request");
}

// Downloads.

/** The saved file, or null when the save dialog was cancelled; refuses with a `DownloadError`. */
export async function saveApiDocument(path: string, fileName: string): Promise<SavedFile | null> {
  if (!isDesktop()) throw new Error(NOT_IN_DESKTOP_APP);
  return send<SavedFile | null>("save_api_document", { path, fileName }, null);
}

export async function revealSavedFile(path: string): Promise<void> {
  await logged(send("reveal_saved_file", { path }, null), null, "[desktop] could not show the file");
}

export async function openDownloadsFolder(): Promise<void> {
  await send("open_downloads_folder", {}, null);
}

export function announceSaved(saved: SavedFile): void {
  window.dispatchEvent(new CustomEvent<SavedFile>(FILE_SAVED_EVENT, { detail: saved }));
}

// Alerts.

export function checkAlertsNow(): Promise<CheckResult | null> {
  return send<CheckResult | null>("check_alerts_now", {}, null);
}

// Desktop settings, start at login and the scan folder.

export function loadDesktopSettings(): Promise<SettingsView | null> {
  return send<SettingsView | null>("load_desktop_settings", {}, null);
}

export function saveDesktopSettings(settings: Settings): Promise<SettingsView | null> {
  return send<SettingsView | null>("save_desktop_settings", { settings }, null);
}

/** Answers the state after the change. */
export function setStartAtLogin(enabled: boolean): Promise<boolean> {
  return send<boolean>("set_start_at_login", { enabled }, false);
}

/** The chosen folder, or null when the picker was cancelled. */
export function chooseScanFolder(): Promise<string | null> {
  return send<string | null>("choose_scan_folder", {}, null);
}

// The scan queue.

export function loadScanQueue(): Promise<QueueView | null> {
  return send<QueueView | null>("load_scan_queue", {}, null);
}

/** One failed item back to waiting, or every failed item when `id` is null. */
export async function retryScanItem(id: string | null): Promise<void> {
  await send("retry_scan_item", { id }, null);
}

export async function clearFinishedScans(): Promise<void> {
  await send("clear_finished_scans", {}, null);
}

export async function forgetSentScans(): Promise<void> {
  await send("forget_sent_scans", {}, null);
}

export async function openScanFolder(): Promise<void> {
  await send("open_scan_folder", {}, null);
}

export function startScan(): Promise<StartScanReply | null> {
  return send<StartScanReply | null>("start_scan", {}, null);
}

// Quarro.

/** With `refresh` the desktop side first asks the server for this computer's Quarro jobs. */
export function quarroStatus(refresh = false): Promise<QuarroStatus | null> {
  return send<QuarroStatus | null>("quarro_status", { refresh }, null);
}

/** Opens or shows the Quarro window; refuses with the desktop side's sentence. */
export function openQuarro(): Promise<QuarroStatus | null> {
  return send<QuarroStatus | null>("open_quarro", {}, null);
}

// Page jobs: scanned PDFs drawn by the page for the uploader.

/** The oldest waiting job, or null when none waits (a refusal counts as none). */
export function takePageJob(): Promise<PageJob | null> {
  return logged(send<PageJob | null>("take_page_job", {}, null), null, "[desktop] could not take a page job");
}

/** One base64 JPEG per page, in page order. */
export async function deliverPages(id: string, pages: string[]): Promise<void> {
  await send("deliver_pages", { id, pages }, null);
}

export async function failPageJob(id: string, reason: string): Promise<void> {
  await send("fail_page_job", { id, reason }, null);
}

// PIN lock.

export function lockStatus(): Promise<LockStatus | null> {
  return send<LockStatus | null>("lock_status", {}, null);
}

export function setAppPin(pin: string, current?: string | null): Promise<LockStatus | null> {
  return send<LockStatus | null>("set_app_pin", { pin, current: current ?? null }, null);
}

export function clearAppPin(current: string): Promise<LockStatus | null> {
  return send<LockStatus | null>("clear_app_pin", { current }, null);
}

export function unlockApp(pin: string): Promise<LockStatus | null> {
  return send<LockStatus | null>("unlock_app", { pin }, null);
}

export function lockApp(): Promise<LockStatus | null> {
  return send<LockStatus | null>("lock_app", {}, null);
}

/** A failed note is dropped without a trace: the next activity tries again. */
export async function noteActivity(): Promise<void> {
  try {
    await send("note_activity", {}, null);
  } catch {
    // nothing to do
  }
}

export async function forgetPinAndSession(): Promise<void> {
  await logged(send("forget_pin_and_session", {}, null), null, "[desktop] could not clear the PIN on the way out");
}

// Events. Each subscription gives the function that ends it, or null outside
// the desktop program and when subscribing failed.

export type Unsubscribe = () => void;

export const DESKTOP_EVENTS = {
  locked: "lock://locked",
  openRoute: "menu://open-route",
  saveMaintenanceFile: "menu://save-maintenance-file",
  refreshNeeded: "session://refresh-needed",
  renewed: "session://renewed",
  queueChanged: "scan://queue-changed",
  pagesWanted: "scan://pages-wanted",
  quarroChanged: "quarro://changed",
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

export const onLocked = (handler: () => void) => subscribe(DESKTOP_EVENTS.locked, handler);
/** The payload is the route, but the route is taken with `take_route_request`. */
export const onOpenRoute = (handler: (route: unknown) => void) => subscribe(DESKTOP_EVENTS.openRoute, handler);
/** The window menu's "Save maintenance file…"; it carries no payload. */
export const onSaveMaintenanceFile = (handler: () => void) => subscribe(DESKTOP_EVENTS.saveMaintenanceFile, handler);
export const onRefreshNeeded = (handler: () => void) => subscribe(DESKTOP_EVENTS.refreshNeeded, handler);
export const onSessionRenewed = (handler: (pair: unknown) => void) => subscribe(DESKTOP_EVENTS.renewed, handler);
export const onScanQueueChanged = (handler: () => void) => subscribe(DESKTOP_EVENTS.queueChanged, handler);
export const onPagesWanted = (handler: () => void) => subscribe(DESKTOP_EVENTS.pagesWanted, handler);
export const onQuarroChanged = (handler: () => void) => subscribe(DESKTOP_EVENTS.quarroChanged, handler);

/** Every wrapper and subscription under one name. */
export const DesktopBridge = {
  isDesktop,
  loadCredentials,
  saveCredential,
  deleteCredential,
  takeRouteRequest,
  saveApiDocument,
  revealSavedFile,
  openDownloadsFolder,
  announceSaved,
  checkAlertsNow,
  loadDesktopSettings,
  saveDesktopSettings,
  setStartAtLogin,
  chooseScanFolder,
  loadScanQueue,
  retryScanItem,
  clearFinishedScans,
  forgetSentScans,
  openScanFolder,
  startScan,
  takePageJob,
  deliverPages,
  failPageJob,
  quarroStatus,
  openQuarro,
  lockStatus,
  setAppPin,
  clearAppPin,
  unlockApp,
  lockApp,
  noteActivity,
  forgetPinAndSession,
  onLocked,
  onOpenRoute,
  onSaveMaintenanceFile,
  onRefreshNeeded,
  onSessionRenewed,
  onScanQueueChanged,
  onPagesWanted,
  onQuarroChanged,
} as const;
