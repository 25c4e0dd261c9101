// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { fakeDesktop, removeDesktop } from "./fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));
const push = vi.fn();
vi.mock("next/navigation", () => ({ useRouter: () => ({ push }), usePathname: () => "/" }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;

async function mountAppRoot() {
  vi.resetModules();
  const { AppRoot } = await import("@/core/app-root");
  const { reloadPage } = await import("@/core/page-load");
  await act(async () => {
    root.render(
      <AppRoot>
        <p>the page</p>
      </AppRoot>,
    );
  });
  return { reloadPage: vi.mocked(reloadPage) };
}

async function submitAddress(text: string) {
  const field = host.querySelector<HTMLInputElement>("#server-url")!;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });
  await act(async () => {
    host.querySelector("form")!.requestSubmit();
  });
}

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
  removeDesktop();
  vi.restoreAllMocks();
});

describe("AppRoot in the desktop program", () => {
  test("without a server address the gate refuses what is not http or https, then keeps a good one", async () => {
    const store: Record<string, string> = {};
    const { calls } = fakeDesktop(store);
    const { reloadPage } = await mountAppRoot();
    expect(host.textContent).toContain("Connect to your admin server");
    expect(host.textContent).not.toContain("the page");

    await submitAddress("ftp://fleet.example.com");
    expect(host.querySelector('[role="alert"]')?.textContent).toBe("Enter a valid URL starting with http:// or https://");
    expect(calls.filter(([command]) => command === "save_credential")).toEqual([]);

    await submitAddress(" https://fleet.example.com/admin/?x=1 ");
    expect(store.server_url).toBe("https://fleet.example.com/admin");
    expect(reloadPage).toHaveBeenCalledTimes(1);
  });

  test("with an address it shows the page and takes up a route asked for while loading", async () => {
    const store = { server_url: "https://fleet.example.com" };
    const { invoke } = fakeDesktop(store);
    const answer = invoke.getMockImplementation()!;
    invoke.mockImplementation(async (command, args) =>
      command === "take_route_request" ? "/desktop/scans/" : answer(command, args),
    );

    await mountAppRoot();

    expect(host.textContent).toContain("the page");
    expect(push).toHaveBeenCalledWith("/desktop/scans/");
  });

  test("the window menu's Save maintenance file opens the units page", async () => {
    const { emit } = fakeDesktop({ server_url: "https://fleet.example.com" });
    await mountAppRoot();
    await act(async () => emit("menu://save-maintenance-file"));
    expect(push).toHaveBeenCalledWith("/units");
  });

  test("a desktop download is announced under the page", async () => {
    fakeDesktop({ server_url: "https://fleet.example.com" });
    await mountAppRoot();
    const { announceSaved } = await import("@/core/desktop-bridge");
    await act(async () => announceSaved({ path: "/home/dana/Downloads/receipts-unit-12.zip", bytes: 99 }));
    expect(host.querySelector('[role="status"]')?.textContent).toContain("Saved/home/dana/Downloads/receipts-unit-12.zip");
  });

  test("while the program is locked the page lies inert under the lock screen", async () => {
    const locked = { locked: true, hasPin: true, storeWorks: true, signedIn: true, lockAfterMinutes: 15, waitSeconds: 0 };
    fakeDesktop({ server_url: "https://fleet.example.com" }, { answers: { lock_status: () => locked } });

    await mountAppRoot();
    await act(async () => undefined);

    const page = [...host.querySelectorAll("p")].find((node) => node.textContent === "the page")!;
    expect(page.closest("[inert]")?.getAttribute("aria-hidden")).toBe("true");
    expect(host.querySelector('[role="dialog"]')?.textContent).toContain("Vantrelle is locked");
  });
});

describe("AppRoot without the desktop's channel", () => {
  // A window of its own, as the program opens a link to a new tab: no channel, no address.
  test.each([
    ["/privacy/", true],
    ["/delete-account/", true],
    ["/refer/terms/", true],
    ["/refer/panel/", false],
    ["/login/", false],
  ])("%s shows without a server address: %s", async (path, shown) => {
    window.history.replaceState(null, "", path);
    await mountAppRoot();
    expect(host.textContent?.includes("the page")).toBe(shown);
    expect(host.textContent?.includes("Connect to your admin server")).toBe(!shown);
  });
});
