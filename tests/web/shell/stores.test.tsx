// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadPage } from "@/core/page-load";
import { HAT_KEY, clearHat, hatQuery, readHat, setHat, useHat } from "@/shell/hat";
import { browserOrigin, handoffLink, handoffNeeded } from "@/shell/phone-handoff";
import {
  READ_ONLY_VIEW_KEY,
  READ_ONLY_VIEW_NOTICE_KEY,
  READ_ONLY_VIEW_USER_KEY,
  endView,
  mayAuthenticateAs,
  readView,
  startView,
  viewQuery,
} from "@/shell/read-only-view";
import { TEXT_SIZE_KEY, chooseTextSize, readTextSize, rootFontSize } from "@/shell/text-size";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const VIEW = { accessToken: "v1", expiresAt: "2026-03-05T12:15:00Z", viewing: { id: "u4", name: "Dora Driver" } };

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  vi.mocked(loadPage).mockClear();
});

afterEach(() => vi.restoreAllMocks());

describe("the read-only view store", () => {
  it.each([
    { stored: VIEW, want: VIEW },
    { stored: { ...VIEW, accessToken: "" }, want: null },
    { stored: { ...VIEW, expiresAt: 1 }, want: null },
    { stored: { ...VIEW, viewing: { id: "u4" } }, want: null },
    { stored: { ...VIEW, viewing: { id: 4, name: "Dora" } }, want: null },
    { stored: "not json {", want: null },
  ])("reads $stored as $want", ({ stored, want }) => {
    sessionStorage.setItem(READ_ONLY_VIEW_KEY, typeof stored === "string" ? stored : JSON.stringify(stored));
    expect(readView()).toEqual(want);
    expect(viewQuery()).toEqual(want ? { mine: true } : {});
  });

  it("starts afresh and ends on the viewed driver's file with the notice", () => {
    sessionStorage.setItem(READ_ONLY_VIEW_USER_KEY, "{}");
    sessionStorage.setItem(READ_ONLY_VIEW_NOTICE_KEY, "old");
    const raised = vi.fn();
    window.addEventListener("druvo.readOnlyView", raised);
    startView({ ...VIEW, viewing: { id: "u 4", name: "Dora" } });
    expect([sessionStorage.getItem(READ_ONLY_VIEW_USER_KEY), sessionStorage.getItem(READ_ONLY_VIEW_NOTICE_KEY)]).toEqual([null, null]);
    endView("It ended.");
    window.removeEventListener("druvo.readOnlyView", raised);
    expect(raised).toHaveBeenCalledTimes(2);
    expect(readView()).toBeNull();
    expect(sessionStorage.getItem(READ_ONLY_VIEW_NOTICE_KEY)).toBe("It ended.");
    expect(loadPage).toHaveBeenCalledWith("/drivers/detail?id=u%204");
  });

  const admin = { id: "u1", role: "admin" };
  const driver = { id: "u4", role: "driver", active: true, candidate: false, alsoDrives: false };
  it.each([
    { me: admin, target: driver, want: true },
    { me: admin, target: { ...driver, role: "manager", alsoDrives: true }, want: true },
    { me: admin, target: { ...driver, role: "manager" }, want: false },
    { me: admin, target: { ...driver, role: "admin", alsoDrives: true }, want: false },
    { me: admin, target: { ...driver, role: "auditor", alsoDrives: true }, want: false },
    { me: admin, target: { ...driver, active: false }, want: false },
    { me: admin, target: { ...driver, candidate: true }, want: false },
    { me: admin, target: { ...driver, id: "u1" }, want: false },
    { me: { id: "u2", role: "manager" }, target: driver, want: false },
    { me: null, target: driver, want: false },
  ])("may $me.role look as $target.role (active $target.active)? $want", ({ me, target, want }) => {
    expect(mayAuthenticateAs(me, target)).toBe(want);
  });
});

describe("the hat", () => {
  it.each([
    { stored: null, want: "office" },
    { stored: "driver", want: "driver" },
    { stored: "DRIVER", want: "office" },
  ])("stored $stored reads $want", ({ stored, want }) => {
    if (stored !== null) localStorage.setItem(HAT_KEY, stored);
    expect(readHat()).toBe(want);
  });

  it("is stored and announced, and cleared only when stored", () => {
    const raised = vi.fn();
    window.addEventListener("druvo.hat", raised);
    setHat("driver");
    expect([localStorage.getItem(HAT_KEY), raised.mock.calls.length]).toEqual(["driver", 1]);
    clearHat();
    clearHat();
    window.removeEventListener("druvo.hat", raised);
    expect([localStorage.getItem(HAT_KEY), raised.mock.calls.length]).toEqual([null, 2]);
  });

  it("reads driver during a read-only view, and cannot be changed then", () => {
    localStorage.setItem(HAT_KEY, "office");
    sessionStorage.setItem(READ_ONLY_VIEW_KEY, JSON.stringify(VIEW));
    expect(readHat()).toBe("driver");
    setHat("office");
    clearHat();
    expect(localStorage.getItem(HAT_KEY)).toBe("office");
  });

  it("reads office when storage is refused", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("refused", "SecurityError");
    });
    expect(readHat()).toBe("office");
    expect(readView()).toBeNull();
  });

  it("follows another tab's change", () => {
    const seen: string[] = [];
    function Probe() {
      seen.push(useHat());
      return null;
    }
    const root = createRoot(document.createElement("div"));
    act(() => root.render(<Probe />));
    localStorage.setItem(HAT_KEY, "driver");
    act(() => window.dispatchEvent(new StorageEvent("storage", { key: "someone.else" })));
    act(() => window.dispatchEvent(new StorageEvent("storage", { key: HAT_KEY })));
    act(() => root.unmount());
    expect(seen).toEqual(["office", "driver"]);
  });

  it.each([
    { hat: "driver", want: { mine: true } },
    { hat: "office", want: {} },
  ] as const)("$hat adds $want to a list request", ({ hat, want }) => {
    expect(hatQuery(hat)).toEqual(want);
  });
});

describe("the text size", () => {
  it.each([
    { stored: "large", want: "large" },
    { stored: "xlarge", want: "xlarge" },
    { stored: "huge", want: "normal" },
    { stored: null, want: "normal" },
  ])("stored $stored reads $want", ({ stored, want }) => {
    if (stored !== null) localStorage.setItem(TEXT_SIZE_KEY, stored);
    expect(readTextSize()).toBe(want);
  });

  it.each([
    { size: "normal", want: null },
    { size: "large", want: "135%" },
    { size: "xlarge", want: "170%" },
  ] as const)("$size sets the root font size to $want", ({ size, want }) => {
    expect(rootFontSize(size)).toBe(want);
    chooseTextSize(size);
    expect(document.documentElement.style.fontSize || null).toBe(want);
    expect(localStorage.getItem(TEXT_SIZE_KEY)).toBe(size);
  });
});

describe("the phone hand-off", () => {
  const WEB_VIEW = "Mozilla/5.0 (Linux; Android 14; Pixel 8 Build/UQ1A; wv) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36";
  it.each([
    { agent: WEB_VIEW, arrival: "1", want: true },
    { agent: WEB_VIEW.replace("; wv)", ";wv)"), arrival: "1", want: true },
    { agent: `${WEB_VIEW} MarlowinOffice/files`, arrival: "1", want: false },
    { agent: WEB_VIEW, arrival: null, want: false },
    { agent: WEB_VIEW.replace("; wv", ""), arrival: "1", want: false },
    { agent: "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15", arrival: "1", want: false },
  ])("$agent with arrival $arrival: $want", ({ agent, arrival, want }) => {
    expect(handoffNeeded(agent, arrival)).toBe(want);
  });

  it.each([
    { host: "pommeray.com", want: "https://vantrelle.com" },
    { host: "Marlowin.com", want: "https://vantrelle.com" },
    { host: "vantrelle.com", want: "https://pommeray.com" },
    { host: "localhost", want: null },
    { host: "fleet.example.com", want: null },
  ])("$host continues on $want", ({ host, want }) => {
    expect(browserOrigin(host)).toBe(want);
  });

  it.each([
    { current: "/documents/upload?unit=101", want: "https://vantrelle.com/login?handoff=c%2B1&next=%2Fdocuments%2Fupload%3Funit%3D101" },
    { current: "//elsewhere.example", want: "https://vantrelle.com/login?handoff=c%2B1" },
    { current: "/login/", want: "https://vantrelle.com/login?handoff=c%2B1" },
  ])("the link from $current", ({ current, want }) => {
    expect(handoffLink("https://vantrelle.com", "c+1", current)).toBe(want);
  });
});
