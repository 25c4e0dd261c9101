// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import * as bridge from "@/core/desktop-bridge";
import { fakeServer, json, removeDesktop } from "./fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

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
  localStorage.clear();
  sessionStorage.clear();
  warn = vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  removeDesktop();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("wrappers when the desktop side refuses", () => {
  const notFound = (command: string) => {
    throw `Command ${command} not found`;
  };

  test.each<[string, () => Promise<unknown>, unknown, string | null]>([
    ["load_credentials", () => bridge.loadCredentials(), null, "[desktop] could not read the credential store"],
    ["save_credential", () => bridge.saveCredential("refresh_token", "r1"), false, "[desktop] could not store refresh_token"],
    ["take_route_request", () => bridge.takeRouteRequest(), null, "[desktop] could not read the pending route request"],
    ["reveal_saved_file", () => bridge.revealSavedFile("/tmp/a.pdf"), undefined, "[desktop] could not show the file"],
    ["forget_pin_and_session", () => bridge.forgetPinAndSession(), undefined, "[desktop] could not clear the PIN on the way out"],
    ["note_activity", () => bridge.noteActivity(), undefined, null],
  ])("%s answers its fallback", async (_, call, fallback, logged) => {
    desktop(notFound);
    await expect(call()).resolves.toBe(fallback);
    if (logged) expect(warn).toHaveBeenCalledWith(logged, expect.anything());
    else expect(warn).not.toHaveBeenCalled();
  });

  test.each<[string, () => Promise<unknown>, Record<string, unknown>]>([
    ["delete_credential", () => bridge.deleteCredential("access_token"), { key: "access_token" }],
    ["lock_status", () => bridge.lockStatus(), {}],
    ["set_app_pin", () => bridge.setAppPin("1234"), { pin: "1234", current: null }],
    ["retry_scan_item", () => bridge.retryScanItem(), { id: null }],
    ["quarro_status", () => bridge.quarroStatus(), { refresh: false }],
    ["deliver_pages", () => bridge.deliverPages("job-0", ["/9j/"]), { id: "job-0", pages: ["/9j/"] }],
    ["save_desktop_settings", () => bridge.saveDesktopSettings({} as bridge.Settings), { settings: {} }],
  ])("%s passes the refusal on", async (command, call, args) => {
    const { invoke } = desktop(notFound);
    await expect(call()).rejects.toBe(`Command ${command} not found`);
    expect(invoke).toHaveBeenCalledWith(command, args);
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
    ["set_start_at_login", () => bridge.setStartAtLogin(true), false],
    ["lock_status", () => bridge.lockStatus(), null],
    ["open_scan_folder", () => bridge.openScanFolder(), undefined],
    ["a subscription", () => bridge.onRefreshNeeded(() => undefined), null],
  ])("%s gives its outside value", async (_, call, outside) => {
    expect(bridge.isDesktop()).toBe(false);
    await expect(call()).resolves.toBe(outside);
  });

  test("save_api_document fails", async () => {
    await expect(bridge.saveApiDocument("/documents/1/file", "a.pdf")).rejects.toThrow("Not running in the desktop app.");
  });
});

describe("saveApiFile in the desktop program", () => {
  const expired = { status: 401, message: "This computer has no signed-in session for the download." };
  const saved = { path: "/home/dana/Downloads/a.pdf", bytes: 12 };

  test.each<[string, Response | "unreachable", unknown, string | null, number]>([
    ["renewed, then saved", json({ accessToken: "a2", refreshToken: "r2" }), saved, saved.path, 2],
    ["renewed, then refused again", json({ accessToken: "a2", refreshToken: "r2" }), { status: 500, message: "Disk full." }, "Disk full.", 2],
    ["the renewal is refused", json({}, 401), saved, expired.message, 1],
    ["the renewal cannot be made", "unreachable", saved, expired.message, 1],
  ])("a download whose sign-in expired: %s", async (_, renewal, second, outcome, tries) => {
    localStorage.setItem("druvo_api_base", "https://fleet.example.com");
    localStorage.setItem("refreshToken", "r1");
    let attempt = 0;
    desktop((command) => {
      if (command !== "save_api_document") return null;
      if (++attempt === 1) throw expired;
      if ("status" in (second as object)) throw second;
      return second;
    });
    fakeServer(() => renewal);
    vi.resetModules();
    await (await import("@/core/api-client")).initApiClient();
    const { saveApiFile } = await import("@/core/save-api-file");
    const announced = vi.fn();
    window.addEventListener(bridge.FILE_SAVED_EVENT, announced);

    const result = await saveApiFile("/documents/1/file", "a.pdf").catch((error: Error) => error.message);

    window.removeEventListener(bridge.FILE_SAVED_EVENT, announced);
    expect(result).toBe(outcome);
    expect(attempt).toBe(tries);
    expect(announced).toHaveBeenCalledTimes(result === saved.path ? 1 : 0);
  });

  test.each<[string | null, string | null]>([
    ['attachment; filename="Unit 12 inspection.pdf"', "Unit 12 inspection.pdf"],
    ["attachment; filename=report.pdf; size=3", "report.pdf"],
    ['attachment; filename="../../.bashrc"', null],
    ['attachment; filename=".."', null],
    ["attachment; filename=a\\b.pdf", null],
    ['attachment; filename=""', null],
    ["inline", null],
    [null, null],
  ])("Content-Disposition %j names the file %j", async (header, name) => {
    const { dispositionFileName } = await import("@/core/save-api-file");
    expect(dispositionFileName(header)).toBe(name);
  });
});
