// @vitest-environment jsdom
// @vitest-environment-options {"url": "https://vantrelle.com/documents/upload/?unit=101"}
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PHONE_ARRIVAL_KEY } from "@/shell/phone-handoff";
import { json, type Answer } from "../fakes";
import { buttonNamed, click, linkNamed, mountShell, settle, shellServer, signedInAs, unmountShell } from "./shell-harness";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));
vi.mock("next/navigation", async () => {
  const { navigation } = await import("./fake-navigation");
  return { usePathname: () => navigation.path, useRouter: () => ({ push: navigation.push, replace: navigation.replace }) };
});

const WEB_VIEW = "Mozilla/5.0 (Linux; Android 14; Pixel 8; wv) AppleWebKit/537.36 Chrome/126.0 Mobile Safari/537.36";
const dialog = () => document.querySelector('[role="dialog"]');

function fileInput(): HTMLInputElement {
  const input = document.createElement("input");
  input.type = "file";
  document.body.appendChild(input);
  return input;
}

/** Clicks the file input; true when the page let the click through. */
async function clickFileInput(): Promise<boolean> {
  const input = fileInput();
  let allowed = false;
  await act(async () => {
    allowed = input.dispatchEvent(new MouseEvent("click", { bubbles: true, cancelable: true }));
  });
  await settle();
  input.remove();
  return allowed;
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  vi.spyOn(navigator, "userAgent", "get").mockReturnValue(WEB_VIEW);
  signedInAs("dispatcher");
});

afterEach(() => {
  unmountShell();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("the phone hand-off", () => {
  it("leaves file inputs alone unless the page came from the phone app's sign-in", async () => {
    shellServer({});
    await mountShell("/documents/upload/");
    expect(await clickFileInput()).toBe(true);
    expect(dialog()).toBeNull();
  });

  it("offers the page in the browser with a link that lasts 30 s", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    sessionStorage.setItem(PHONE_ARRIVAL_KEY, "1");
    let code = 0;
    const server = shellServer({ other: (request) => (request.path === "/auth/office-handoff" ? json({ code: `c${++code}` }) : json({}, 404)) });
    await mountShell("/documents/upload/");

    expect(await clickFileInput()).toBe(false);
    expect(dialog()?.textContent).toContain("Choose the file in your browser");
    expect(dialog()?.textContent).toContain(
      "This version of the app can’t open files from your phone. Continue in your browser, already signed in, on this same page.",
    );
    expect(linkNamed("Open in browser")?.getAttribute("href")).toBe(
      "https://pommeray.com/login?handoff=c1&next=%2Fdocuments%2Fupload%2F%3Funit%3D101",
    );
    expect(server.seen.filter((request) => request.path === "/auth/office-handoff")).toEqual([
      expect.objectContaining({ method: "POST", body: null }),
    ]);

    await act(async () => vi.advanceTimersByTime(30_000));
    expect(linkNamed("Open in browser")).toBeUndefined();
    await click(buttonNamed("Get the link"));
    expect(linkNamed("Open in browser")?.getAttribute("href")).toContain("handoff=c2");

    await click(buttonNamed("Cancel"));
    expect(dialog()).toBeNull();
  });

  it("shows the server's refusal, and only the latest answer counts", async () => {
    sessionStorage.setItem(PHONE_ARRIVAL_KEY, "1");
    const answers: ((answer: Answer) => void)[] = [];
    shellServer({
      other: (request) =>
        request.path === "/auth/office-handoff" ? new Promise<Answer>((done) => answers.push(done)) : json({}, 404),
    });
    await mountShell("/documents/upload/");
    await clickFileInput();
    expect(buttonNamed("Getting the link…")?.disabled).toBe(true);

    await click(buttonNamed("Cancel"));
    await clickFileInput();
    await act(async () => answers[0](json({ code: "stale" })));
    await settle();
    expect(linkNamed("Open in browser")).toBeUndefined();
    await act(async () => answers[1](json({ message: "Hand-offs are switched off." }, 403)));
    await settle();
    expect(dialog()?.querySelector('[role="alert"]')?.textContent).toBe("Hand-offs are switched off.");
  });

  it.each([
    { what: "an answer without a code", answer: () => json({}) },
    { what: "no connection", answer: () => "unreachable" as const },
  ])("after $what asks to check the connection", async ({ answer }) => {
    sessionStorage.setItem(PHONE_ARRIVAL_KEY, "1");
    shellServer({ other: (request) => (request.path === "/auth/office-handoff" ? answer() : json({}, 404)) });
    await mountShell("/documents/upload/");
    await clickFileInput();
    expect(dialog()?.querySelector('[role="alert"]')?.textContent).toBe(
      "The browser link could not be made. Check the connection and try again.",
    );
  });
});
