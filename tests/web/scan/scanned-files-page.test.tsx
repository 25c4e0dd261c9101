// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { QueueView, Settings, SettingsView } from "@/core/desktop-bridge";
import { announceBatchesChanged } from "@/documents/batch-model";
import { ScannedFilesPage } from "@/scan/scanned-files-page";
import { alertText, button, click, field, link, mount, settle, text, unmount } from "../harness";
import { fakeDesktop, fakeServer, json, removeDesktop } from "../fakes";
import { at, queueItem, queueView } from "./queue-fixtures";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const LOCKED = "Vantrelle is locked on this computer. Enter the PIN first.";

const SETTINGS: Settings = {
  keepRunningInTray: true,
  startMinimised: false,
  notificationsEnabled: true,
  checkIntervalMinutes: 15,
  closeToTrayExplained: true,
  scanFolder: "/home/dana/Scans",
  watchEnabled: true,
  lockAfterMinutes: 15,
  quarroEnabled: false,
};

interface Options {
  view?: QueueView;
  refuse?: Record<string, unknown>;
  picked?: string | null;
}

function scannerDesktop({ view = queueView(), refuse = {}, picked = null }: Options = {}) {
  const stored = { view, settings: SETTINGS };
  const fake = fakeDesktop(
    {},
    {
      refuse,
      answers: {
        load_scan_queue: () => structuredClone(stored.view),
        start_scan: () => ({ opened: false, message: "Windows Fax and Scan would not start (no scanner program)." }),
        choose_scan_folder: () => picked,
        load_desktop_settings: () => ({ settings: { ...stored.settings } }) as SettingsView,
        save_desktop_settings: ({ settings }) => {
          stored.settings = settings as Settings;
          return { settings: stored.settings } as SettingsView;
        },
        open_scan_folder: () => null,
        retry_scan_item: () => null,
        clear_finished_scans: () => null,
        forget_sent_scans: () => null,
      },
    },
  );
  const sent = (command: string) => fake.calls.filter(([name]) => name === command).map(([, args]) => args);
  return { ...fake, stored, sent };
}

let summary: unknown;
let server: ReturnType<typeof fakeServer>;

const showPage = () => mount(<ScannedFilesPage />, "/desktop/scanner/");
const SUMMARY = "/documents/batches/summary";

beforeEach(() => {
  summary = { pages: 0, batches: 0 };
  server = fakeServer((request) => (request.path === SUMMARY ? json(summary) : json({}, 404)));
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  unmount();
  removeDesktop();
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the queue", () => {
  test("rows in their order with their lines, under the counts and the boxes", async () => {
    vi.spyOn(Date, "now").mockReturnValue(at("10:10"));
    summary = { pages: 1, batches: 1 };
    scannerDesktop({
      view: queueView({
        batchId: "b-7",
        items: [
          queueItem({ id: "1", name: "old.pdf", state: "failed", addedAt: at("10:00"), attempts: 4, reason: "The server refused the file (413)." }),
          queueItem({ id: "2", name: "bol.pdf", state: "landed", finishedAt: at("10:05"), pages: 2, batchId: "b-7", size: 5_452_595 }),
          queueItem({ id: "3", name: "new.pdf", state: "waiting", addedAt: at("10:07"), size: 1536 }),
          queueItem({ id: "4", name: "up.pdf", state: "sending", addedAt: at("10:01") }),
          queueItem({ id: "5", name: "retry.pdf", state: "failed", addedAt: at("10:03"), attempts: 1, retryAt: at("10:10") + 90_000 }),
        ],
      }),
    });
    await showPage();

    expect(document.querySelector("h1")?.textContent).toBe("Scanned files on this computer");
    expect(document.getElementById("scanner-queue")?.textContent).toBe("2 could not be sent, 2 on the way, 1 in a batch.");
    expect(link("Open the batch these are going into →")?.getAttribute("href")).toContain("/documents/batches?batch=b-7");
    expect(text()).toContain("1 uploaded page waiting to be validated. Nothing is in anybody's file until you do.");
    expect(link("Validate them →")?.getAttribute("href")).toContain("/documents/batches?batch=b-7");
    expect(text()).toContain("These are in an upload batch, not in anybody’s file yet.");

    const rows = [...document.querySelectorAll("li")].map((row) => row.textContent);
    expect(rows.map((row) => /^\w+\.pdf/.exec(row ?? "")?.[0])).toEqual(["retry.pdf", "old.pdf", "up.pdf", "new.pdf", "bol.pdf"]);
    expect(rows[0]).toContain("It could not be sent.Trying again in 2 minutes.");
    expect(rows[1]).toContain("The server refused the file (413).Tried 4 times. It will not try again on its own.");
    expect(rows[3]).toContain("new.pdf2 KBWaiting");
    expect(rows[4]).toContain("bol.pdf5.2 MBIn a batchSent with 2 page images drawn on this computer.Open its batch");
    expect(document.querySelector('li [title="/home/dana/Scans/a.pdf"]')).not.toBeNull();
    expect(button("Retry 2 that failed").disabled).toBe(false);
  });

  test("a queue-changed event and changed batches read again", async () => {
    const desktop = scannerDesktop();
    await showPage();
    expect(text()).toContain("Nothing has come out of the folder yet.");

    desktop.stored.view = queueView({ items: [queueItem({ name: "fresh.pdf" })] });
    desktop.emit("scan://queue-changed");
    await settle();
    expect(document.getElementById("scanner-queue")?.textContent).toBe("1 on the way.");

    summary = { pages: 3, batches: 2 };
    announceBatchesChanged();
    await settle();
    expect(text()).toContain("3 uploaded pages waiting to be validated, across 2 batches.");
    expect(link("Validate them →")?.getAttribute("href")).toContain("/documents/batches");
    expect(link("Validate them →")?.getAttribute("href")).not.toContain("batch=");
  });

  test("a summary that is refused or has no number of pages shows no box", async () => {
    summary = { pages: "4", batches: 1 };
    scannerDesktop();
    await showPage();
    expect(text()).not.toContain("waiting to be validated");
    expect(alertText()).toBeNull();
  });

  test("the status notice says why nothing new moves", async () => {
    scannerDesktop({ view: queueView({ watching: false }) });
    await showPage();
    expect(document.querySelector('[role="status"]')?.textContent).toBe(
      "Watching is off. Nothing new is being picked up from the folder.",
    );
  });
});

describe("actions", () => {
  test("a refusal of the desktop side shows as sent, and the view is read again", async () => {
    const desktop = scannerDesktop({
      view: queueView({ items: [queueItem({ id: "f1", state: "failed" })] }),
      refuse: { retry_scan_item: LOCKED },
    });
    await showPage();
    await click(button("Retry"));
    await settle();

    expect(alertText()).toBe(LOCKED);
    expect(desktop.sent("retry_scan_item")).toEqual([{ id: "f1" }]);
    expect(desktop.sent("load_scan_queue")).toHaveLength(2);
    expect(button("Retry").disabled).toBe(false);
  });

  test.each<[string, string, string, Record<string, unknown>]>([
    ["Retry every failed row", "Retry 1 that failed", "retry_scan_item", { id: null }],
    ["Clear the finished rows", "Clear the finished rows", "clear_finished_scans", {}],
    ["Open the folder", "Open the folder", "open_scan_folder", {}],
  ])("%s", async (_, name, command, args) => {
    const desktop = scannerDesktop({ view: queueView({ items: [queueItem({ state: "failed" })] }) });
    await showPage();
    await click(button(name));
    await settle();
    expect(desktop.sent(command)).toEqual([args]);
  });

  test("a scanner that would not start says so in an amber box", async () => {
    scannerDesktop();
    await showPage();
    await click(button("Scan a document"));
    await settle();
    const box = document.querySelector('[role="status"]');
    expect(box?.textContent).toBe("Windows Fax and Scan would not start (no scanner program).");
    expect(box?.className).toContain("notice-warning");
  });

  test.each<[string, string | null, Settings | null]>([
    ["a chosen folder is saved with watching on", "/media/scans", { ...SETTINGS, scanFolder: "/media/scans", watchEnabled: true }],
    ["a cancelled picker saves nothing", null, null],
  ])("%s", async (_, picked, saved) => {
    const desktop = scannerDesktop({ view: queueView({ watching: false }), picked });
    desktop.stored.settings = { ...SETTINGS, watchEnabled: false };
    await showPage();
    await click(button("Choose a different folder"));
    await settle();
    expect(desktop.sent("save_desktop_settings")).toEqual(saved ? [{ settings: saved }] : []);
  });

  test("the watch switch saves the settings as they are now, with watching changed", async () => {
    const desktop = scannerDesktop();
    desktop.stored.settings = { ...SETTINGS, checkIntervalMinutes: 60 };
    await showPage();
    await click(field("Watch this folder and send what lands in it"));
    await settle();
    expect(desktop.sent("save_desktop_settings")).toEqual([{ settings: { ...SETTINGS, checkIntervalMinutes: 60, watchEnabled: false } }]);
  });

  test("without a folder the switch and Open the folder are off", async () => {
    scannerDesktop({ view: queueView({ folder: null, status: null }) });
    await showPage();
    expect(field("Watch this folder and send what lands in it").disabled).toBe(true);
    expect(button("Open the folder").disabled).toBe(true);
    expect(button("Choose the folder").disabled).toBe(false);
    expect(text()).toContain("No folder chosen yet.");
  });

  test.each<[string, boolean, number]>([
    ["cancelling invokes nothing", false, 0],
    ["OK forgets the files sent", true, 1],
  ])("Send everything in the folder again: %s", async (_, answer, forgets) => {
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(answer);
    const desktop = scannerDesktop({ view: queueView({ sentRemembered: 1234 }) });
    await showPage();
    const before = desktop.calls.length;
    await click(button("Send everything in the folder again"));
    await settle();

    expect(confirm).toHaveBeenCalledWith("Send all 1,234 files in the folder again? Anything already in a batch will be there twice.");
    expect(desktop.sent("forget_sent_scans")).toHaveLength(forgets);
    if (!answer) expect(desktop.calls.length).toBe(before);
  });
});

describe("what the page shows before the queue", () => {
  test("outside the desktop program: the notice, and no command or request", async () => {
    await showPage();
    expect(text()).toContain(
      "This page is part of the Vantrelle desktop app — it watches the folder your scanner saves into and sends what lands there into an upload batch. There is nothing here for a web browser.",
    );
    expect(server.seen).toEqual([]);
    expect(document.querySelector('[aria-current="page"]')?.textContent).toBe("Scanned files");
  });

  test("a failed first read shows only the error box", async () => {
    scannerDesktop({ refuse: { load_scan_queue: "Command load_scan_queue not found" } });
    await showPage();
    expect(alertText()).toBe("Could not read the queue");
    expect(document.querySelector("h1")).toBeNull();
  });
});
