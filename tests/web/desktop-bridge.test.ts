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
  ])("%s answers its fallback", async (_, call, fallback, logged) => {
    desktop(notFound);
    await expect(call()).resolves.toBe(fallback);
    expect(warn).toHaveBeenCalledWith(logged, expect.anything());
  });

  test("delete_credential passes the refusal on", async () => {
    const { invoke } = desktop(notFound);
    await expect(bridge.deleteCredential("access_token")).rejects.toBe("Command delete_credential not found");
    expect(invoke).toHaveBeenCalledWith("delete_credential", { key: "access_token" });
  });

  test("a subscription that fails is logged and gives null", async () => {
    desktop(notFound);
    await expect(bridge.onOpenRoute(() => undefined)).resolves.toBeNull();
    expect(warn).toHaveBeenCalledWith("[desktop] could not subscribe to menu://open-route", expect.anything());
  });
});

describe("outside the desktop program", () => {
  test.each<[string, () => Promise<unknown>, unknown]>([
    ["load_credentials", () => bridge.loadCredentials(), null],
    ["save_credential", () => bridge.saveCredential("access_token", "a"), false],
    ["delete_credential", () => bridge.deleteCredential("access_token"), undefined],
    ["take_route_request", () => bridge.takeRouteRequest(), null],
    ["a subscription", () => bridge.onRefreshNeeded(() => undefined), null],
  ])("%s gives its outside value", async (_, call, outside) => {
    expect(bridge.isDesktop()).toBe(false);
    await expect(call()).resolves.toBe(outside);
  });
});
