// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import * as bridge from "@/core/desktop-bridge";
import { removeDesktop } from "./fakes";

/** A desktop program that answers `answer(command, args)`; a throw is a refusal. */
function desktop(answer: (command: string, args: Record<string, unknown>) => unknown) {
  const invoke = vi.fn(async (command: string, args: Record<string, unknown>) => answer(command, args));
  const listen = vi.fn(async (): Promise<() => void> => {
    throw "event listening is not allowed";
  });
  Object.defineProperty(window, "__DRUVO_DESKTOP__", { value: { invoke, listen }, configurable: true });
  return { invoke, listen };
}

let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  removeDesktop();
  vi.restoreAllMocks();
});

describe("wrappers when the desktop side refuses", () => {
  const notFound = (command: string) => {
    throw `Command ${command} not found`;
  };

  test.each<[string, () => Promise<unknown>, unknown, string]>([
    ["load_credentials", () => bridge.loadCredentials(), null, "[desktop] could not read the credential store"],
    ["save_credential", () => bridge.saveCredential("refresh_token", "r1"), false, "[desktop] could not store refresh_token"],
    ["take_route_request", () => bridge.takeRouteRequest(), null, "[desktop] could not read the pending route request"],
    ["forget_pin_and_session", () => bridge.forgetPinAndSession(), undefined, "[desktop] could not clear the PIN on the way out"],
    ["take_page_job", () => bridge.takePageJob(), null, "[desktop] could not take a page job"],
    ["reveal_saved_file", () => bridge.revealSavedFile("/home/dana/Downloads/a.pdf"), undefined, "[desktop] could not show the file"],
  ])("%s answers its fallback", async (_, call, fallback, logged) => {
    desktop(notFound);
    await expect(call()).resolves.toBe(fallback);
    expect(warn).toHaveBeenCalledWith(logged, expect.anything());
  });

  test("note_activity drops its refusal without a trace", async () => {
    desktop(notFound);
    await expect(bridge.noteActivity()).resolves.toBeUndefined();
    expect(warn).not.toHaveBeenCalled();
  });

  test.each<[string, () => Promise<unknown>, Record<string, unknown>]>([
    ["delete_credential", () => bridge.deleteCredential("access_token"), { key: "access_token" }],
    ["lock_status", () => bridge.lockStatus(), {}],
    ["set_app_pin", () => bridge.setAppPin("1234"), { pin: "1234", current: null }],
    ["clear_app_pin", () => bridge.clearAppPin("1234"), { current: "1234" }],
    ["unlock_app", () => bridge.unlockApp("1234"), { pin: "1234" }],
    ["save_desktop_settings", () => bridge.saveDesktopSettings({} as bridge.Settings), { settings: {} }],
    ["set_start_at_login", () => bridge.setStartAtLogin(true), { enabled: true }],
    ["choose_scan_folder", () => bridge.chooseScanFolder(), {}],
    ["load_scan_queue", () => bridge.loadScanQueue(), {}],
    ["retry_scan_item", () => bridge.retryScanItem("a1"), { id: "a1" }],
    ["retry_scan_item", () => bridge.retryScanItem(null), { id: null }],
    ["clear_finished_scans", () => bridge.clearFinishedScans(), {}],
    ["forget_sent_scans", () => bridge.forgetSentScans(), {}],
    ["open_scan_folder", () => bridge.openScanFolder(), {}],
    ["start_scan", () => bridge.startScan(), {}],
    ["deliver_pages", () => bridge.deliverPages("job-0", ["/9j/", "/9j/"]), { id: "job-0", pages: ["/9j/", "/9j/"] }],
    ["fail_page_job", () => bridge.failPageJob("job-0", "the window went away"), { id: "job-0", reason: "the window went away" }],
    ["check_alerts_now", () => bridge.checkAlertsNow(), {}],
    ["open_downloads_folder", () => bridge.openDownloadsFolder(), {}],
    ["save_api_document", () => bridge.saveApiDocument("/documents/d1/file", "a.pdf"), { path: "/documents/d1/file", fileName: "a.pdf" }],
  ])("%s passes the refusal on", async (command, call, args) => {
    const { invoke } = desktop(notFound);
    await expect(call()).rejects.toBe(`Command ${command} not found`);
    expect(invoke).toHaveBeenCalledWith(command, args);
  });

  test("save_api_document rejects with the desktop side's DownloadError itself", async () => {
    const refusal: bridge.DownloadError = { status: 401, message: "This computer has no signed-in session for the download." };
    desktop(() => {
      throw refusal;
    });
    await expect(bridge.saveApiDocument("/documents/d1/file", "a.pdf")).rejects.toBe(refusal);
  });

  test("a subscription that fails is logged and gives null", async () => {
    desktop(notFound);
    await expect(bridge.onLocked(() => undefined)).resolves.toBeNull();
    expect(warn).toHaveBeenCalledWith("[desktop] could not subscribe to lock://locked", expect.anything());
  });
});

describe("outside the desktop program", () => {
  test.each<[string, () => Promise<unknown>, unknown]>([
    ["load_credentials", () => bridge.loadCredentials(), null],
    ["save_credential", () => bridge.saveCredential("access_token", "a"), false],
    ["delete_credential", () => bridge.deleteCredential("access_token"), undefined],
    ["take_route_request", () => bridge.takeRouteRequest(), null],
    ["load_desktop_settings", () => bridge.loadDesktopSettings(), null],
    ["set_start_at_login", () => bridge.setStartAtLogin(true), false],
    ["lock_status", () => bridge.lockStatus(), null],
    ["load_scan_queue", () => bridge.loadScanQueue(), null],
    ["take_page_job", () => bridge.takePageJob(), null],
    ["note_activity", () => bridge.noteActivity(), undefined],
    ["check_alerts_now", () => bridge.checkAlertsNow(), null],
    ["reveal_saved_file", () => bridge.revealSavedFile("/home/dana/Downloads/a.pdf"), undefined],
    ["open_downloads_folder", () => bridge.openDownloadsFolder(), undefined],
    ["a subscription", () => bridge.onRefreshNeeded(() => undefined), null],
  ])("%s gives its outside value", async (_, call, outside) => {
    expect(bridge.isDesktop()).toBe(false);
    await expect(call()).resolves.toBe(outside);
  });

  test("save_api_document fails", async () => {
    await expect(bridge.saveApiDocument("/documents/d1/file", "a.pdf")).rejects.toThrow("Not running in the desktop app.");
  });
});
