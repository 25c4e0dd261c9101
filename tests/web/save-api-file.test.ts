// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { FILE_SAVED_EVENT, type DownloadError, type SavedFile } from "@/core/desktop-bridge";
import { fakeDesktop, fakeServer, json, removeDesktop, type Answer } from "./fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const ORIGIN = "https://fleet.example.com";
const EXPIRED: DownloadError = { status: 401, message: "This computer has no signed-in session for the download." };
const SAVED: SavedFile = { path: "/home/dana/Downloads/maintenance-file-unit-12.pdf", bytes: 1234 };

/** A fresh page load in the desktop program; `answers` are the replies of `save_api_document` in turn (a refusal is thrown). */
async function desktopPage(answers: Array<SavedFile | null | { refuse: unknown }>, renewal: Answer = "unreachable") {
  const store: Record<string, string> = { server_url: ORIGIN, access_token: "a1", refresh_token: "r1" };
  const tokensSeen: string[] = [];
  const desktop = fakeDesktop(store, {
    answers: {
      // The store takes a moment, so a second try sent before it finished would carry the old token.
      save_credential: async ({ key, value }) => {
        await new Promise((done) => setTimeout(done, 0));
        store[key as string] = value as string;
        return true;
      },
      save_api_document: () => {
        tokensSeen.push(store.access_token);
        const answer = answers[tokensSeen.length - 1];
        if (answer && "refuse" in answer) throw answer.refuse;
        return answer;
      },
    },
  });
  const server = fakeServer(() => renewal);
  vi.resetModules();
  await (await import("@/core/api-client")).initApiClient();
  const { saveApiFile } = await import("@/core/save-api-file");
  const announced: SavedFile[] = [];
  const listen = (event: Event) => announced.push((event as CustomEvent<SavedFile>).detail);
  window.addEventListener(FILE_SAVED_EVENT, listen);
  const save = () =>
    saveApiFile("/reports/units/v1/maintenance-file.pdf", "maintenance-file-unit-12.pdf").catch((error: Error) => error.message);
  return { desktop, server, save, tokensSeen, announced, stop: () => window.removeEventListener(FILE_SAVED_EVENT, listen) };
}

let stop: (() => void) | null = null;

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  stop?.();
  stop = null;
  removeDesktop();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("saveApiFile in the desktop program", () => {
  test("the API path and the file name go to save_api_document; the saved file is announced", async () => {
    const page = await desktopPage([SAVED]);
    stop = page.stop;
    expect(await page.save()).toBe(SAVED.path);
    expect(page.desktop.calls.filter(([command]) => command === "save_api_document")).toEqual([
      ["save_api_document", { path: "/reports/units/v1/maintenance-file.pdf", fileName: "maintenance-file-unit-12.pdf" }],
    ]);
    expect(page.announced).toEqual([SAVED]);
  });

  test("a cancelled dialog gives null and shows nothing", async () => {
    const page = await desktopPage([null]);
    stop = page.stop;
    expect(await page.save()).toBeNull();
    expect(page.announced).toEqual([]);
  });

  test.each<[string, Answer, SavedFile | { refuse: unknown }, string, string[]]>([
    ["renewed, then saved", json({ accessToken: "a2", refreshToken: "r2" }), SAVED, SAVED.path, ["a1", "a2"]],
    [
      "renewed, then refused again",
      json({ accessToken: "a2", refreshToken: "r2" }),
      { refuse: { status: 401, message: "Unauthorized" } },
      "Unauthorized",
      ["a1", "a2"],
    ],
    ["the renewal is refused", json({ message: "Unauthorized" }, 401), SAVED, EXPIRED.message, ["a1"]],
    ["the renewal cannot be made", "unreachable", SAVED, EXPIRED.message, ["a1"]],
  ])("a download whose sign-in expired: %s", async (_, renewal, second, outcome, tokens) => {
    const page = await desktopPage([{ refuse: EXPIRED }, second], renewal);
    stop = page.stop;
    expect(await page.save()).toBe(outcome);
    // The second try goes out once the renewed pair is in the desktop side's store.
    expect(page.tokensSeen).toEqual(tokens);
    expect(page.announced).toHaveLength(outcome === SAVED.path ? 1 : 0);
  });

  test.each<[string, unknown, string]>([
    ["a refusal with a status", { status: 404, message: "No such document." }, "No such document."],
    ["a refusal on this computer", { status: null, message: "The save dialog closed unexpectedly." }, "The save dialog closed unexpectedly."],
    ["a plain sentence", "Command save_api_document not found", "Command save_api_document not found"],
    ["a refusal without a message", { status: null, message: "" }, "The download could not be saved."],
  ])("%s is final and renews nothing", async (_, refusal, shown) => {
    const page = await desktopPage([{ refuse: refusal }, SAVED]);
    stop = page.stop;
    expect(await page.save()).toBe(shown);
    expect(page.tokensSeen).toHaveLength(1);
    expect(page.server.count("POST", "/auth/refresh")).toBe(0);
  });
});

describe("saveApiFile as a browser download", () => {
  /** The names the page handed to the browser for download. */
  function downloads() {
    const names: string[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      names.push(this.download);
    });
    Object.assign(URL, { createObjectURL: vi.fn(() => "blob:download"), revokeObjectURL: vi.fn() });
    return names;
  }

  const pdf = (disposition: string | null) =>
    new Response("%PDF-1.4", {
      headers: { "Content-Type": "application/pdf", ...(disposition === null ? {} : { "Content-Disposition": disposition }) },
    });

  test.each<[string, boolean, string | null, string]>([
    ["the server's name", true, 'attachment; filename="Unit 12.pdf"', "Unit 12.pdf"],
    ["the given name for a path in the header", true, 'attachment; filename="../../x.pdf"', "given.pdf"],
    ["the given name without a header", true, null, "given.pdf"],
    ["the given name unless asked to take the server's", false, 'attachment; filename="Unit 12.pdf"', "given.pdf"],
    ["the given name reduced to its bare name", false, null, "report.pdf"],
  ])("%s", async (_, serverName, disposition, name) => {
    localStorage.setItem("druvo_api_base", ORIGIN);
    localStorage.setItem("accessToken", "a1");
    const server = fakeServer(() => pdf(disposition));
    const names = downloads();
    vi.resetModules();
    await (await import("@/core/api-client")).initApiClient();
    const { saveApiFile } = await import("@/core/save-api-file");

    const given = name === "report.pdf" ? "../../etc/report.pdf" : "given.pdf";
    expect(await saveApiFile("/documents/d1/file", given, { serverName })).toBeNull();
    expect(names).toEqual([name]);
    expect(server.seen.map((request) => [request.path, request.authorization])).toEqual([["/documents/d1/file", "Bearer a1"]]);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith("blob:download");
  });

  test("in the desktop program a read-only view downloads in the page, not through the desktop side", async () => {
    sessionStorage.setItem(
      "druvo.readOnlyView",
      JSON.stringify({ accessToken: "v1", expiresAt: "2099-01-01T00:00:00.000Z", viewing: { id: "u4", name: "Dora Driver" } }),
    );
    const page = await desktopPage([SAVED]);
    stop = page.stop;
    const server = fakeServer(() => pdf(null));
    const names = downloads();
    const { saveApiFile } = await import("@/core/save-api-file");

    expect(await saveApiFile("/documents/d1/file", "given.pdf")).toBeNull();
    expect(names).toEqual(["given.pdf"]);
    expect(page.tokensSeen).toEqual([]);
    expect(server.count("GET", "/documents/d1/file")).toBe(1);
  });
});

describe("the bare name a file is saved under", () => {
  test.each([
    ["a plain name", "POD 1234.pdf", "POD 1234.pdf"],
    ["folders before it", "../../.ssh/authorized_keys", "authorized_keys"],
    ["a Windows path", "C:\\scans\\unit 12.pdf", "unit 12.pdf"],
    ["control characters and blanks", " bill\u0000\nof lading.pdf ", "billof lading.pdf"],
    ["only a folder", "scans/", "document"],
    ["two dots", "..", "document"],
    ["nothing", "   ", "document"],
  ])("%s", async (_, name, bare) => {
    const { bareFileName } = await import("@/core/save-api-file");
    expect(bareFileName(name)).toBe(bare);
  });

  test("the desktop program is handed the bare name", async () => {
    const page = await desktopPage([SAVED]);
    stop = page.stop;
    const { saveApiFile } = await import("@/core/save-api-file");
    await saveApiFile("/outbox/files/pod/p1", "../POD-1234-p1.jpg");
    expect(page.desktop.calls.filter(([command]) => command === "save_api_document").map(([, args]) => args.fileName)).toEqual(["POD-1234-p1.jpg"]);
  });
});

describe("the file name in Content-Disposition", () => {
  test.each<[string | null, string | null]>([
    ['attachment; filename="Unit 12 inspection.pdf"', "Unit 12 inspection.pdf"],
    ["attachment; filename=report.pdf; size=3", "report.pdf"],
    ["attachment; filename*=UTF-8''Unit%2012.pdf", null],
    ["attachment; filename*=UTF-8''Unit%2012.pdf; filename=\"Unit 12.pdf\"", "Unit 12.pdf"],
    ['attachment; filename="../../.bashrc"', null],
    ['attachment; filename=".."', null],
    ["attachment; filename=a\\b.pdf", null],
    ['attachment; filename=""', null],
    ["inline", null],
    [null, null],
  ])("%j names the file %j", async (header, name) => {
    const { dispositionFileName } = await import("@/core/save-api-file");
    expect(dispositionFileName(header)).toBe(name);
  });
});
