// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { CheckResult, LockStatus, QuarroStatus, Settings, SettingsView } from "@/core/desktop-bridge";
import { DesktopSettingsPage } from "@/desktop/settings-page";
import { timeText } from "@/desktop/settings-text";
import { alertText, button, click, field, link, mount, settle, text, type, unmount } from "../harness";
import { fakeDesktop, removeDesktop } from "../fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const FOLDER = "/home/dana/Scans";
const SUGGESTED = "/home/dana/Documents/Scanned Documents";

function settingsView(settings: Partial<Settings> = {}, rest: Partial<SettingsView> = {}): SettingsView {
  return {
    settings: {
      keepRunningInTray: true,
      startMinimised: true,
      notificationsEnabled: true,
      checkIntervalMinutes: 5,
      closeToTrayExplained: true,
      scanFolder: FOLDER,
      watchEnabled: true,
      lockAfterMinutes: 15,
      quarroEnabled: false,
      ...settings,
    },
    startAtLogin: false,
    startAtLoginKnown: true,
    startAtLoginLocked: false,
    packaged: false,
    serverUrl: "https://fleet.example.com",
    signedIn: true,
    sessionExpired: false,
    lastCheck: { at: 1_760_000_000_000, ok: true, message: "No new alerts.", alerts: 0, newAlerts: 0 },
    appVersion: "1.16.0",
    minIntervalMinutes: 1,
    maxIntervalMinutes: 1440,
    watchStatus: null,
    queue: { waiting: 0, sending: 0, landed: 0, failed: 0 },
    suggestedScanFolder: SUGGESTED,
    maxLockAfterMinutes: 480,
    ...rest,
  };
}

const lockState = (status: Partial<LockStatus> = {}): LockStatus => ({
  locked: false,
  hasPin: true,
  storeWorks: true,
  signedIn: true,
  lockAfterMinutes: 15,
  waitSeconds: 0,
  ...status,
});

const quarroState = (status: Partial<QuarroStatus> = {}): QuarroStatus => ({
  enabled: true,
  linked: true,
  state: "ok",
  message: null,
  checkedAt: null,
  lastOkAt: null,
  windowOpen: false,
  windowVisible: false,
  readerMachine: null,
  ...status,
});

interface Options {
  view?: SettingsView;
  lock?: LockStatus;
  /** The answer of `quarro_status`; without it the command is unknown. */
  quarro?: QuarroStatus;
  /** Replaces the stored Quarro status when the window opens; may wait for the test. */
  openQuarro?: () => QuarroStatus | Promise<QuarroStatus>;
  /** Lets a save wait until the test releases it. */
  saving?: () => Promise<void>;
  /** Refusals by command, thrown as they are. */
  refuse?: Record<string, unknown>;
  picked?: string | null;
  /** The reply of `check_alerts_now`; it also becomes the stored last check. */
  check?: () => CheckResult | Promise<CheckResult>;
}

/** The desktop side with its stored settings in `stored.view`. */
function settingsDesktop({
  view = settingsView(),
  lock = lockState(),
  quarro,
  openQuarro,
  saving,
  refuse = {},
  picked = null,
  check,
}: Options = {}) {
  const stored = { view, lock, quarro };
  const quarroAnswers = quarro && {
    quarro_status: () => ({ ...stored.quarro! }),
    open_quarro: async () => {
      stored.quarro = await openQuarro!();
      return { ...stored.quarro };
    },
  };
  const fake = fakeDesktop(
    {},
    {
      refuse,
      answers: {
        load_desktop_settings: () => structuredClone(stored.view),
        save_desktop_settings: async ({ settings }) => {
          await saving?.();
          stored.view = { ...stored.view, settings: settings as Settings };
          return structuredClone(stored.view);
        },
        set_start_at_login: ({ enabled }) => {
          stored.view = { ...stored.view, startAtLogin: enabled as boolean };
          return enabled;
        },
        choose_scan_folder: () => picked,
        lock_status: () => ({ ...stored.lock }),
        set_app_pin: ({ current }) => {
          if (stored.lock.hasPin && current !== "2468") throw "That is not the PIN in use on this computer.";
          stored.lock = { ...stored.lock, hasPin: true };
          return { ...stored.lock };
        },
        clear_app_pin: () => {
          stored.lock = { ...stored.lock, hasPin: false };
          return { ...stored.lock };
        },
        lock_app: () => ({ ...stored.lock, locked: true }),
        check_alerts_now: async () => {
          const result = await check!();
          stored.view = { ...stored.view, lastCheck: result };
          return { ...result };
        },
        ...quarroAnswers,
      },
    },
  );
  const sent = (command: string) => fake.calls.filter(([name]) => name === command).map(([, args]) => args);
  return { ...fake, stored, sent };
}

const showPage = () => mount(<DesktopSettingsPage />, "/desktop/");
const checkbox = (title: string) => field(title);
const select = (label: string) => field(label) as unknown as HTMLSelectElement;
const hasButton = (name: string) => [...document.querySelectorAll("button")].some((node) => node.textContent === name);
const options = (label: string) => [...select(label).options].map((option) => option.textContent);

async function choose(label: string, value: string) {
  const node = select(label);
  await act(async () => {
    node.value = value;
    node.dispatchEvent(new Event("change", { bubbles: true }));
  });
  await settle();
}

async function toggle(title: string) {
  await click(checkbox(title));
  await settle();
}

beforeEach(() => {
  localStorage.clear();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  unmount();
  removeDesktop();
  vi.restoreAllMocks();
});

describe("what the page shows", () => {
  test("outside the desktop program: the frame and the notice only", async () => {
    await showPage();
    expect(text()).toContain("This page is part of the Vantrelle desktop app — it sets up how that app starts");
    expect(text()).toContain("← Back to Vantrelle");
    expect(text()).not.toContain("Starting up");
  });

  test("a first read that fails shows the page's own sentence and nothing else", async () => {
    settingsDesktop({ refuse: { load_desktop_settings: "settings lock broken" } });
    await showPage();
    expect(alertText()).toBe("Could not read the settings");
    expect(text()).not.toContain("Starting up");
  });

  test("an interval set by hand shows as its own first choice and stays selected", async () => {
    settingsDesktop({ view: settingsView({ checkIntervalMinutes: 45 }) });
    await showPage();
    expect(options("How often to check for alerts")[0]).toBe("Every 45 minutes");
    expect(select("How often to check for alerts").value).toBe("45");
  });

  test("a lock delay set by hand shows as its own first choice and stays selected", async () => {
    settingsDesktop({ view: settingsView({ lockAfterMinutes: 10 }) });
    await showPage();
    expect(options("Ask for it again after")[0]).toBe("After 10 minutes");
    expect(select("Ask for it again after").selectedOptions[0].textContent).toBe("After 10 minutes");
  });

  test("without a scan folder watching cannot be switched on and the button asks for one", async () => {
    settingsDesktop({ view: settingsView({ scanFolder: null, watchEnabled: false }) });
    await showPage();
    expect(checkbox("Watch that folder and send what lands in it").disabled).toBe(true);
    expect(hasButton("Choose a folder")).toBe(true);
    expect(button("Open the folder").disabled).toBe(true);
    expect(text()).toContain("Nothing yet. Choose the folder your scanner saves into");
  });

  test.each<[string, string | null, boolean]>([
    ["the same as the scan folder", FOLDER, false],
    ["another folder", SUGGESTED, true],
    ["none", null, false],
  ])("a suggested folder that is %s", async (_, suggested, offered) => {
    settingsDesktop({ view: settingsView({}, { suggestedScanFolder: suggested }) });
    await showPage();
    expect(hasButton(`Use ${suggested}`)).toBe(offered);
  });

  test("failed scans are counted on the link to the scanned files", async () => {
    settingsDesktop({ view: settingsView({}, { queue: { waiting: 0, sending: 0, landed: 2, failed: 3 } }) });
    await showPage();
    expect(link("3 could not be sent →")?.getAttribute("href")).toMatch(/^\/desktop\/scanner\/?$/);
  });

  test("a sign-in that ran out shows the red box with its way back", async () => {
    settingsDesktop({ view: settingsView({}, { sessionExpired: true, signedIn: false }) });
    await showPage();
    expect(text()).toContain("Vantrelle has stopped checking for alerts");
    expect(link("Sign in again")?.getAttribute("href")).toMatch(/^\/login\/?$/);
    expect(text()).not.toContain("Nobody is signed in on this computer");
  });

  test("a credential store that does not answer leaves only the amber card", async () => {
    settingsDesktop({ lock: lockState({ storeWorks: false, hasPin: false }) });
    await showPage();
    expect(text()).toContain("This computer has nowhere to keep a PIN");
    expect(hasButton("Choose a PIN")).toBe(false);
    expect(document.getElementById("lock-after")).toBeNull();
  });

  test("a lock status that cannot be read leaves the locking section loading", async () => {
    settingsDesktop({ refuse: { lock_status: "no" } });
    await showPage();
    const section = document.querySelector('[aria-labelledby="desktop-locking"]')!;
    expect(section.textContent).toBe("Locking this computerLoading…");
  });

  test.each<[string, Partial<SettingsView>, boolean]>([
    ["free", {}, false],
    ["held by the administrator", { startAtLoginLocked: true, startAtLogin: true }, true],
    ["not readable", { startAtLoginKnown: false }, true],
  ])("start at login %s", async (_, state, disabled) => {
    settingsDesktop({ view: settingsView({}, state) });
    await showPage();
    expect(checkbox("Start Vantrelle when I sign in to this computer").disabled).toBe(disabled);
  });
});

describe("changing settings", () => {
  test("a switch saves the whole settings with its one key changed", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await toggle("Keep running when I close the window");
    expect(desktop.sent("save_desktop_settings")).toEqual([{ settings: { ...settingsView().settings, keepRunningInTray: false } }]);
    expect(checkbox("Keep running when I close the window").checked).toBe(false);
  });

  test("a choice saves its minutes as a number", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await choose("How often to check for alerts", "240");
    expect(desktop.sent("save_desktop_settings")[0]).toEqual({ settings: { ...settingsView().settings, checkIntervalMinutes: 240 } });
    expect(select("How often to check for alerts").value).toBe("240");
  });

  test.each<[string, unknown, string]>([
    ["plain text", "Vantrelle is locked on this computer. Enter the PIN first.", "Could not save the settings"],
    ["an error object", new Error("Could not save /home/dana/.config: disk full"), "Could not save /home/dana/.config: disk full"],
  ])("a save refused with %s shows its sentence and reads the settings again", async (_, refusal, shown) => {
    const desktop = settingsDesktop({ refuse: { save_desktop_settings: refusal } });
    await showPage();
    await toggle("Show a pop-up when a vehicle needs attention");
    expect(alertText()).toBe(shown);
    expect(desktop.sent("load_desktop_settings")).toHaveLength(2);
    expect(checkbox("Show a pop-up when a vehicle needs attention").checked).toBe(true);
  });

  test("start at login is switched, then the settings are read again", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await toggle("Start Vantrelle when I sign in to this computer");
    expect(desktop.sent("set_start_at_login")).toEqual([{ enabled: true }]);
    expect(desktop.sent("load_desktop_settings")).toHaveLength(2);
    expect(checkbox("Start Vantrelle when I sign in to this computer").checked).toBe(true);
  });

  test("a refused start-at-login change shows the page's own sentence and what is stored", async () => {
    const desktop = settingsDesktop({ refuse: { set_start_at_login: "Could not turn starting at login on: denied" } });
    await showPage();
    await toggle("Start Vantrelle when I sign in to this computer");
    expect(alertText()).toBe("Could not change the start-at-login setting");
    expect(desktop.sent("load_desktop_settings")).toHaveLength(2);
    expect(checkbox("Start Vantrelle when I sign in to this computer").checked).toBe(false);
  });
});

describe("the scan folder", () => {
  test("choosing a folder while watching was off stores it and turns watching on", async () => {
    const desktop = settingsDesktop({ view: settingsView({ scanFolder: null, watchEnabled: false }), picked: FOLDER });
    await showPage();
    await click(button("Choose a folder"));
    await settle();
    expect(desktop.sent("save_desktop_settings")).toEqual([
      { settings: { ...settingsView().settings, scanFolder: FOLDER, watchEnabled: true } },
    ]);
    expect(text()).toContain(FOLDER);
    expect(checkbox("Watch that folder and send what lands in it").checked).toBe(true);
  });

  test("a cancelled picker changes nothing", async () => {
    const desktop = settingsDesktop({ picked: null });
    await showPage();
    await click(button("Choose a different folder"));
    await settle();
    expect(desktop.sent("choose_scan_folder")).toHaveLength(1);
    expect(desktop.sent("save_desktop_settings")).toEqual([]);
    expect(button("Choose a different folder").disabled).toBe(false);
  });

  test.each<[string, Record<string, unknown>, string]>([
    ["the picker", { choose_scan_folder: "The folder picker closed unexpectedly." }, "The folder picker closed unexpectedly."],
    ["the save", { save_desktop_settings: "Vantrelle is locked on this computer. Enter the PIN first." }, "Vantrelle is locked on this computer. Enter the PIN first."],
  ])("a refusal of %s shows the desktop side's sentence", async (_, refuse, shown) => {
    settingsDesktop({ refuse, picked: SUGGESTED });
    await showPage();
    await click(button("Choose a different folder"));
    await settle();
    expect(alertText()).toBe(shown);
  });

  test("Open the folder shows the desktop side's refusal and reads the settings again", async () => {
    const desktop = settingsDesktop({ refuse: { open_scan_folder: "/home/dana/Scans is not there any more." } });
    await showPage();
    await click(button("Open the folder"));
    await settle();
    expect(desktop.sent("open_scan_folder")).toEqual([{}]);
    expect(alertText()).toBe("/home/dana/Scans is not there any more.");
    expect(desktop.sent("load_desktop_settings")).toHaveLength(2);
  });

  test("the suggested folder is taken with watching on", async () => {
    const desktop = settingsDesktop({ view: settingsView({ watchEnabled: false }) });
    await showPage();
    await click(button(`Use ${SUGGESTED}`));
    await settle();
    expect(desktop.sent("save_desktop_settings")).toEqual([
      { settings: { ...settingsView().settings, scanFolder: SUGGESTED, watchEnabled: true } },
    ]);
    expect(hasButton(`Use ${SUGGESTED}`)).toBe(false);
  });
});

describe("the PIN", () => {
  test("the form keeps digits only, waits for four, and refuses two different entries without sending", async () => {
    const desktop = settingsDesktop({ lock: lockState({ hasPin: false }) });
    await showPage();
    expect(select("Ask for it again after").disabled).toBe(true);
    await click(button("Choose a PIN"));
    expect(document.activeElement).toBe(field("A PIN — 4 to 8 digits"));
    await type("A PIN — 4 to 8 digits", "1a2b3");
    expect(field("A PIN — 4 to 8 digits").value).toBe("123");
    expect(button("Save the PIN").disabled).toBe(true);
    await type("A PIN — 4 to 8 digits", "123456789");
    expect(field("A PIN — 4 to 8 digits").value).toBe("12345678");
    await type("The same again", "1234567");
    await click(button("Save the PIN"));
    await settle();
    expect(alertText()).toBe("The two do not match. Type the same PIN twice.");
    expect(desktop.sent("set_app_pin")).toEqual([]);
  });

  test("a first PIN is set without a current one, and the form closes", async () => {
    const desktop = settingsDesktop({ lock: lockState({ hasPin: false }) });
    await showPage();
    await click(button("Choose a PIN"));
    await type("A PIN — 4 to 8 digits", "2468");
    await type("The same again", "2468");
    await click(button("Save the PIN"));
    await settle();
    expect(desktop.sent("set_app_pin")).toEqual([{ pin: "2468", current: null }]);
    expect(hasButton("Save the PIN")).toBe(false);
    expect(text()).toContain("Set. The app asks for it when it starts");
    expect(select("Ask for it again after").disabled).toBe(false);
  });

  test("changing the PIN with a wrong current one shows the desktop side's sentence in the form", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await click(button("Change the PIN"));
    expect(document.activeElement).toBe(field("The PIN in use"));
    await type("The PIN in use", "1111");
    await type("The new PIN — 4 to 8 digits", "1357");
    await type("The same again", "1357");
    await click(button("Save the PIN"));
    await settle();
    expect(desktop.sent("set_app_pin")).toEqual([{ pin: "1357", current: "1111" }]);
    expect(alertText()).toBe("That is not the PIN in use on this computer.");
    expect(hasButton("Save the PIN")).toBe(true);
  });

  test("the PIN is taken off with the one in use", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await click(button("Change the PIN"));
    expect(button("Take the PIN off this computer").disabled).toBe(true);
    await type("The PIN in use", "2468");
    await click(button("Take the PIN off this computer"));
    await settle();
    expect(desktop.sent("clear_app_pin")).toEqual([{ current: "2468" }]);
    expect(hasButton("Choose a PIN")).toBe(true);
  });

  test("Lock now asks the desktop side to lock", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await click(button("Lock now"));
    await settle();
    expect(desktop.sent("lock_app")).toEqual([{}]);
  });

  test("the lock delay is saved like any other setting", async () => {
    const desktop = settingsDesktop();
    await showPage();
    await choose("Ask for it again after", "0");
    expect(desktop.sent("save_desktop_settings")).toEqual([{ settings: { ...settingsView().settings, lockAfterMinutes: 0 } }]);
  });
});

describe("Check now", () => {
  const found = (message: string, ok = true): CheckResult => ({ at: 1_760_000_600_000, ok, message, alerts: 2, newAlerts: 1 });
  const lastChecked = () => document.querySelector('[aria-labelledby="desktop-computer"]')!.querySelector("dl")!.textContent;
  const besideButton = (name = "Check now") => button(name).parentElement!.textContent;

  test("runs the check, keeps its result beside the button and refreshes Last checked", async () => {
    let finish: (result: CheckResult) => void = () => undefined;
    const desktop = settingsDesktop({ check: () => new Promise((done) => (finish = done)) });
    await showPage();
    await click(button("Check now"));
    expect(button("Checking…").disabled).toBe(true);

    await act(async () => finish(found("2 vehicles need attention.")));
    await settle();
    expect(desktop.sent("check_alerts_now")).toEqual([{}]);
    expect(besideButton()).toBe("Check now2 vehicles need attention.");
    expect(lastChecked()).toContain("2 vehicles need attention.");
    expect(desktop.sent("load_desktop_settings")).toHaveLength(2);

    // Hidden while the next check runs, then replaced by its result.
    await click(button("Check now"));
    expect(besideButton("Checking…")).toBe("Checking…");
    await act(async () => finish(found("Could not reach the server.", false)));
    await settle();
    expect(besideButton()).toBe("Check nowCould not reach the server.");
  });

  test.each<[string, unknown, string]>([
    ["plain text", "Command check_alerts_now not found", "The check could not be run"],
    ["an error object", new Error("The alerts subsystem is not running."), "The alerts subsystem is not running."],
  ])("a check refused with %s shows its sentence", async (_, refusal, shown) => {
    settingsDesktop({ refuse: { check_alerts_now: refusal } });
    await showPage();
    await click(button("Check now"));
    await settle();
    expect(alertText()).toBe(shown);
    expect(button("Check now").disabled).toBe(false);
    expect(besideButton()).toBe("Check now");
  });
});

describe("Quarro", () => {
  const section = () => document.querySelector('[aria-labelledby="desktop-quarro"]');
  const sectionText = () => section()?.textContent ?? null;
  const READ = "Read loads from Quarro on this computer";
  const CHECKED_AT = 1_760_000_300_000;

  test.each<[string, Options, boolean]>([
    ["neither linked nor read", { quarro: quarroState({ enabled: false, linked: false, state: "off" }) }, false],
    ["a status that cannot be read", { refuse: { quarro_status: "Vantrelle is locked on this computer. Enter the PIN first." } }, false],
    ["read here but no longer linked", { quarro: quarroState({ linked: false, state: "not_linked" }) }, true],
    ["linked", { quarro: quarroState() }, true],
  ])("the section when %s", async (_, options, shown) => {
    settingsDesktop(options);
    await showPage();
    expect(section() !== null).toBe(shown);
  });

  test("linked with reading off: the switch off, the window not to be opened, no checked line", async () => {
    settingsDesktop({ quarro: quarroState({ enabled: false, state: "off", checkedAt: CHECKED_AT }) });
    await showPage();
    expect(checkbox(READ).checked).toBe(false);
    expect(button("Open Quarro").disabled).toBe(true);
    expect(sectionText()).toContain("Off. Nothing is read from Quarro on this computer.Open QuarroTurn reading on first.");
    expect(sectionText()).not.toContain("Checked");
  });

  test("reading on: the status line, when it was checked, and the window's hint", async () => {
    settingsDesktop({ view: settingsView({ quarroEnabled: true }), quarro: quarroState({ checkedAt: CHECKED_AT }) });
    await showPage();
    const row = [...section()!.querySelectorAll("dt")].find((node) => node.textContent === "Quarro on this computer")!;
    expect(row.nextElementSibling!.textContent).toBe(`Signed in.Checked ${timeText(CHECKED_AT)}`);
    expect(button("Open Quarro").disabled).toBe(false);
    expect(sectionText()).toContain("Sign in there once, then close the window. It keeps reading in the background.");
  });

  test("the mount asks with a refresh, each change without one, and none after the page went away", async () => {
    const desktop = settingsDesktop({ view: settingsView({ quarroEnabled: true }), quarro: quarroState({ state: "logged_out" }) });
    await showPage();
    expect(desktop.sent("quarro_status")).toEqual([{ refresh: true }]);
    expect(sectionText()).toContain("Sign-in needed.");

    desktop.stored.quarro = quarroState({ state: "standby", readerMachine: "DISPATCH-2" });
    await act(async () => desktop.emit("quarro://changed"));
    await settle();
    expect(desktop.sent("quarro_status")).toEqual([{ refresh: true }, { refresh: false }]);
    expect(sectionText()).toContain("Another computer is reading Quarro: DISPATCH-2.");

    unmount();
    desktop.emit("quarro://changed");
    await settle();
    expect(desktop.sent("quarro_status")).toHaveLength(2);
  });

  test("the switch saves, then asks for the status without a refresh", async () => {
    let release = () => undefined as void;
    const desktop = settingsDesktop({
      quarro: quarroState({ enabled: false, state: "off" }),
      saving: () => new Promise<void>((done) => (release = done)),
    });
    await showPage();
    await click(checkbox(READ));
    expect(checkbox(READ).disabled).toBe(true);
    expect(desktop.sent("quarro_status")).toEqual([{ refresh: true }]);

    desktop.stored.quarro = quarroState({ state: "starting" });
    await act(async () => release());
    await settle();
    const order = desktop.calls.map(([name]) => name).filter((name) => name !== "load_desktop_settings" && name !== "lock_status");
    expect(order).toEqual(["quarro_status", "save_desktop_settings", "quarro_status"]);
    expect(desktop.sent("save_desktop_settings")).toEqual([{ settings: { ...settingsView().settings, quarroEnabled: true } }]);
    expect(desktop.sent("quarro_status")[1]).toEqual({ refresh: false });
    expect(checkbox(READ).checked).toBe(true);
    expect(sectionText()).toContain("Starting…");
    expect(button("Open Quarro").disabled).toBe(false);
  });

  test("Open Quarro waits for another setting being saved", async () => {
    let release = () => undefined as void;
    settingsDesktop({
      view: settingsView({ quarroEnabled: true }),
      quarro: quarroState(),
      saving: () => new Promise<void>((done) => (release = done)),
    });
    await showPage();
    await toggle("Keep running when I close the window");
    expect(button("Open Quarro").disabled).toBe(true);
    await act(async () => release());
    await settle();
    expect(button("Open Quarro").disabled).toBe(false);
  });

  test("Open Quarro shows that it runs and keeps the status it answers", async () => {
    let opened: (status: QuarroStatus) => void = () => undefined;
    const desktop = settingsDesktop({
      view: settingsView({ quarroEnabled: true }),
      quarro: quarroState({ state: "logged_out" }),
      openQuarro: () => new Promise((done) => (opened = done)),
    });
    await showPage();
    await click(button("Open Quarro"));
    expect(button("Opening…").disabled).toBe(true);

    await act(async () => opened(quarroState({ state: "not_ready", windowOpen: true, windowVisible: true })));
    await settle();
    expect(desktop.sent("open_quarro")).toEqual([{}]);
    expect(button("Open Quarro").disabled).toBe(false);
    expect(sectionText()).toContain("Waiting for Quarro to finish loading.");
  });

  test("a refused Open Quarro shows the desktop side's sentence as given", async () => {
    const refusal = "Turn on “Read loads from Quarro on this computer” first, on the desktop app's settings page.";
    settingsDesktop({
      view: settingsView({ quarroEnabled: true }),
      quarro: quarroState(),
      refuse: { open_quarro: refusal },
    });
    await showPage();
    await click(button("Open Quarro"));
    await settle();
    expect(alertText()).toBe(refusal);
    expect(button("Open Quarro").disabled).toBe(false);
    expect(sectionText()).toContain("Signed in.");
  });
});
