// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { loadPage } from "@/core/page-load";
import { fleetTimezone } from "@/shell/fleet-time";
import { HAT_KEY } from "@/shell/hat";
import { READ_ONLY_VIEW_KEY, READ_ONLY_VIEW_NOTICE_KEY, VIEW_ENDED_NOTICE } from "@/shell/read-only-view";
import { useShell } from "@/shell/shell-context";
import { fakeDesktop, json, removeDesktop, type Answer } from "../fakes";
import {
  buttonNamed,
  click,
  goTo,
  linkNamed,
  menuLabels,
  mountShell,
  navigation,
  pageShown,
  settle,
  shellServer,
  signedInAs,
  unmountShell,
  type Role,
} from "./shell-harness";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));
vi.mock("next/navigation", async () => {
  const { navigation } = await import("./fake-navigation");
  return {
    usePathname: () => navigation.path,
    useRouter: () => ({ push: navigation.push, replace: navigation.replace }),
  };
});

const text = () => document.body.textContent ?? "";
const GUARD = "Not available for your role";

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  navigation.push.mockClear();
  navigation.replace.mockClear();
  vi.mocked(loadPage).mockClear();
});

afterEach(() => {
  unmountShell();
  removeDesktop();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  document.documentElement.removeAttribute("style");
});

describe("the start", () => {
  it("without a token goes to the sign-in page and draws nothing", async () => {
    const server = shellServer({});
    const host = await mountShell("/");
    expect(navigation.replace).toHaveBeenCalledWith("/login/");
    expect(host.innerHTML).toBe("");
    expect(server.seen).toEqual([]);
  });

  it("draws the stored user at once, then takes the server's answer, and hands on the fleet's zone", async () => {
    signedInAs("dispatcher");
    let answer!: (value: Answer) => void;
    shellServer({ me: () => new Promise<Answer>((done) => (answer = done)) });
    await mountShell("/");
    expect(text()).toContain("Dale Dispatcher");
    expect(pageShown()).toBe(true);
    expect(fleetTimezone()).toBe("America/Chicago");

    await act(async () => answer(json({ id: "u3", name: "Dale Renamed", role: "dispatcher" })));
    await settle();
    expect(text()).toContain("Dale Renamed");
    expect(JSON.parse(localStorage.getItem("user")!).name).toBe("Dale Renamed");
  });

  it("shows Loading… until the user is known, and a failed first load as a card with Try again", async () => {
    signedInAs("manager", { stored: false });
    let failing = true;
    const server = shellServer({
      me: () => (failing ? json({ message: "The database is asleep." }, 500) : json({ id: "u2", name: "Mona Manager", role: "manager" })),
    });
    await mountShell("/");
    expect(text()).toContain("Could not reach the server");
    expect(text()).toContain("The database is asleep.");
    expect(pageShown()).toBe(false);

    failing = false;
    await click(buttonNamed("Try again"));
    expect(server.count("GET", "/auth/me")).toBe(2);
    expect(text()).toContain("Mona Manager");
    expect(pageShown()).toBe(true);
  });

  it("presses of Try again while the account is being read wait for that reading", async () => {
    signedInAs("manager", { stored: false });
    const held: ((answer: Answer) => void)[] = [];
    const server = shellServer({
      me: () => (server.count("GET", "/auth/me") === 1 ? json({ message: "The database is asleep." }, 500) : new Promise<Answer>((done) => held.push(done))),
    });
    await mountShell("/");
    const retry = buttonNamed("Try again")!;
    await act(async () => {
      retry.click();
      retry.click();
    });
    await settle();
    expect(server.count("GET", "/auth/me")).toBe(2);
    await act(async () => held[0](json({ id: "u2", name: "Mona Manager", role: "manager" })));
    await settle();
    expect(text()).toContain("Mona Manager");
    expect(text()).not.toContain("Could not reach the server");
  });

  it.each([
    { what: "an answer that is not a user", me: () => json(["a", "list"]), want: "Could not load your account." },
    { what: "a network failure", me: () => "unreachable" as const, want: "Failed to fetch" },
  ])("without a stored user, $what shows $want", async ({ me, want }) => {
    signedInAs("manager", { stored: false });
    shellServer({ me });
    await mountShell("/");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(want);
  });

  it("keeps the stored user silently when the server fails", async () => {
    signedInAs("manager");
    shellServer({ me: () => json({ message: "down" }, 503), config: () => json({}, 500) });
    await mountShell("/");
    expect(text()).not.toContain("Could not reach the server");
    expect(text()).toContain("Mona Manager");
  });

  it("sends an auditor from / to the documents", async () => {
    signedInAs("auditor");
    shellServer({ me: () => json({ id: "u5", name: "Abe Auditor", role: "auditor" }) });
    await mountShell("/");
    expect(navigation.replace).toHaveBeenCalledWith("/documents/");
    expect(menuLabels()).toEqual(["Records", "Units", "Documents", "Drivers"]);
  });
});

describe("the page guard", () => {
  it.each([
    { role: "dispatcher", path: "/records/new/", guarded: true },
    { role: "driver", path: "/records/new/", guarded: false },
    { role: "dispatcher", path: "/candidates/detail/", guarded: true },
    { role: "manager", path: "/candidates/detail/", guarded: false },
    { role: "auditor", path: "/records/incomplete/", guarded: true },
    { role: "auditor", path: "/units/detail/", guarded: false },
    { role: "driver", path: "/dispatch/", guarded: true },
    { role: "driver", path: "/account/", guarded: false },
  ] as { role: Role; path: string; guarded: boolean }[])("$role on $path: guarded $guarded", async ({ role, path, guarded }) => {
    signedInAs(role);
    shellServer({});
    await mountShell(path);
    expect(text().includes(GUARD)).toBe(guarded);
    expect(pageShown()).toBe(!guarded);
    if (guarded) {
      expect(text()).toContain("This page is limited to other roles. Use the menu for what you have access to.");
      expect(linkNamed("Back to dashboard")?.getAttribute("href")).toBe("/");
    }
  });

  it("judges a read-only view as the driver's, whoever opened it", async () => {
    signedInAs("admin");
    sessionStorage.setItem(
      READ_ONLY_VIEW_KEY,
      JSON.stringify({ accessToken: "v1", expiresAt: "2999-01-01T00:00:00Z", viewing: { id: "u4", name: "Dora Driver" } }),
    );
    shellServer({ me: () => json({ id: "u1", name: "Olive Office", role: "admin" }) });
    await mountShell("/dispatch/");
    expect(text()).toContain(GUARD);
  });
});

describe("the menu", () => {
  it("keeps /hours reachable without the ELD, while the menu drops what needs it", async () => {
    signedInAs("admin");
    shellServer({ config: () => json({ eld: { available: false } }) });
    await mountShell("/hours/");
    expect(menuLabels()).not.toContain("Driver hours");
    expect(menuLabels()).not.toContain("ELD connection");
    expect(pageShown()).toBe(true);
  });

  it("opens the group of the current page, keeps it open across pages, and toggles on its header", async () => {
    signedInAs("admin");
    shellServer({});
    await mountShell("/units/detail/");
    const header = (title: string) => buttonNamed(title)!;
    expect(header("FLEET & TEAM").getAttribute("aria-expanded")).toBe("true");
    expect(header("OPERATIONS").getAttribute("aria-expanded")).toBe("false");

    await goTo("/dispatch/");
    expect(["FLEET & TEAM", "OPERATIONS"].map((title) => header(title).getAttribute("aria-expanded"))).toEqual(["true", "true"]);
    const current = [...document.querySelectorAll('[aria-current="page"]')].map((node) => node.textContent);
    expect(current).toEqual(["Dispatch"]);

    await click(header("OPERATIONS"));
    expect(header("OPERATIONS").getAttribute("aria-expanded")).toBe("false");
  });

  it("is flat for a driver, with the name and role in the footer", async () => {
    signedInAs("driver");
    shellServer({});
    await mountShell("/");
    expect(menuLabels()).toEqual(["Dashboard", "New receipt", "Records", "Alerts", "Units", "Accidents & incidents"]);
    expect(buttonNamed("OPERATIONS")).toBeUndefined();
    expect(text()).toContain("Dora Driver");
    expect(linkNamed("Refer & earn")).toBeDefined();
    expect(buttonNamed("Search")).toBeUndefined();
  });

  it("shows the fleet line and the help link as the configuration and brand say", async () => {
    signedInAs("dispatcher");
    shellServer({ config: () => json({ fleetPhoneNumber: "+16025550100", fleetPhoneNumberFormatted: "(602) 555-0100" }) });
    await mountShell("/");
    expect(linkNamed("(602) 555-0100")?.getAttribute("href")).toBe("tel:+16025550100");
    const help = linkNamed("Help & handbook")!;
    expect([help.getAttribute("href"), help.target, help.rel]).toEqual(["/handbook.html", "_blank", "noopener noreferrer"]);
  });
});

describe("the waiting-pages badge", () => {
  const badge = () => document.querySelector(".badge [aria-hidden]")?.textContent ?? null;

  it.each([
    { pages: 150, want: "99+", label: "150 uploaded pages waiting to be validated" },
    { pages: 1, want: "1", label: "1 uploaded page waiting to be validated" },
    { pages: 0, want: null, label: null },
    { pages: "7", want: null, label: null },
    { pages: undefined, want: null, label: null },
  ])("pages $pages shows $want", async ({ pages, want, label }) => {
    signedInAs("dispatcher");
    shellServer({ summary: () => json({ pages }) });
    await mountShell("/");
    expect(badge()).toBe(want);
    expect(document.querySelector(".badge .sr-only")?.textContent ?? null).toBe(label);
  });

  it("counts again when the batches change and when the page is shown again", async () => {
    signedInAs("manager");
    let pages = 2;
    const server = shellServer({ summary: () => json({ pages }) });
    await mountShell("/");
    pages = 5;
    await act(async () => window.dispatchEvent(new Event("druvo:batches-changed")));
    await settle();
    expect(badge()).toBe("5");
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    await settle();
    expect(server.count("GET", "/documents/batches/summary")).toBe(3);
  });

  it("is never asked for on the driver screen", async () => {
    signedInAs("manager");
    localStorage.setItem(HAT_KEY, "driver");
    const server = shellServer({ summary: () => json({ pages: 4 }) });
    await mountShell("/");
    expect(server.count("GET", "/documents/batches/summary")).toBe(0);
  });
});

describe("the hat", () => {
  it("switches a manager who drives to the driver screen and home", async () => {
    signedInAs("manager");
    const server = shellServer({ summary: () => json({ pages: 4 }) });
    await mountShell("/units/");
    expect(menuLabels()).toContain("Messages");
    await click(buttonNamed("Driver"));
    expect(localStorage.getItem(HAT_KEY)).toBe("driver");
    expect(navigation.push).toHaveBeenCalledWith("/");
    expect(menuLabels()).toEqual(["Dashboard", "New receipt", "Records", "Alerts", "Units", "Accidents & incidents"]);
    expect(document.querySelector(".badge")).toBeNull();
    expect(server.count("GET", "/documents/batches/summary")).toBe(1);
  });

  it("is cleared for a user who may not switch", async () => {
    signedInAs("dispatcher");
    localStorage.setItem(HAT_KEY, "driver");
    shellServer({});
    await mountShell("/");
    expect(localStorage.getItem(HAT_KEY)).toBeNull();
    expect(buttonNamed("Office")).toBeUndefined();
  });
});

describe("quick actions", () => {
  const actions = () => [...document.querySelectorAll('[aria-labelledby="quick-actions-label"] a')].map((link) => link.textContent);

  it.each([
    { role: "admin", desktop: true, want: ["Scan", "Upload", "Settings", "Computer"] },
    { role: "admin", desktop: false, want: ["Upload", "Settings"] },
    { role: "dispatcher", desktop: false, want: ["Upload"] },
    { role: "driver", desktop: false, want: [] },
  ] as { role: Role; desktop: boolean; want: string[] }[])("$role, desktop $desktop: $want", async ({ role, desktop, want }) => {
    signedInAs(role);
    if (desktop) fakeDesktop({});
    shellServer({});
    await mountShell("/");
    expect(actions()).toEqual(want);
    expect(document.querySelector('[aria-labelledby="quick-actions-label"]') !== null).toBe(want.length > 0);
  });

  it("marks Scan alone on the scanner page", async () => {
    signedInAs("admin");
    fakeDesktop({});
    shellServer({});
    await mountShell("/desktop/scanner/");
    const current = [...document.querySelectorAll('[aria-labelledby="quick-actions-label"] [aria-current="page"]')];
    expect(current.map((link) => link.textContent)).toEqual(["Scan"]);
  });
});

describe("the read-only view", () => {
  const view = (expiresAt: string) =>
    sessionStorage.setItem(READ_ONLY_VIEW_KEY, JSON.stringify({ accessToken: "v1", expiresAt, viewing: { id: "u4", name: "Dora Driver" } }));

  it("that has run out ends at mount, with the notice, on the driver's file", async () => {
    signedInAs("admin");
    view("2020-01-01T00:00:00Z");
    shellServer({});
    await mountShell("/");
    expect(loadPage).toHaveBeenCalledWith("/drivers/detail?id=u4");
    expect(sessionStorage.getItem(READ_ONLY_VIEW_NOTICE_KEY)).toBe(VIEW_ENDED_NOTICE);
  });

  it("shows the red banner with Exit, the driver screen and no hat switch or referral link", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    vi.setSystemTime(Date.parse("2026-03-05T12:00:00Z"));
    signedInAs("admin");
    view("2026-03-05T12:15:00Z");
    shellServer({ me: () => json({ id: "u4", name: "Dora Driver", role: "driver" }) });
    await mountShell("/");
    expect(text()).toContain("Viewing as Dora Driver. Read only: nothing you do here is saved or sent.");
    expect(buttonNamed("Exit this view")).toBeDefined();
    expect(buttonNamed("Office")).toBeUndefined();
    expect(linkNamed("Refer & earn")).toBeUndefined();

    await act(async () => vi.advanceTimersByTime(15 * 60 * 1000 - 1));
    expect(loadPage).not.toHaveBeenCalled();
    await act(async () => vi.advanceTimersByTime(1));
    expect(loadPage).toHaveBeenCalledWith("/drivers/detail?id=u4");
  });

  it("ends without a notice on Exit", async () => {
    signedInAs("admin");
    view("2999-01-01T00:00:00Z");
    shellServer({});
    await mountShell("/");
    await click(buttonNamed("Exit"));
    expect(loadPage).toHaveBeenCalledWith("/drivers/detail?id=u4");
    expect(sessionStorage.getItem(READ_ONLY_VIEW_NOTICE_KEY)).toBeNull();
  });

  // setTimeout fires at once for a delay above 2^31 - 1 ms (about 24.8 days).
  it("that lasts longer than a timer can wait does not end at once", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
    vi.setSystemTime(Date.parse("2026-03-05T12:00:00Z"));
    signedInAs("admin");
    view("2026-05-01T12:00:00Z");
    shellServer({});
    await mountShell("/");
    await act(async () => vi.advanceTimersByTime(1000));
    expect(loadPage).not.toHaveBeenCalled();
  });
});

describe("the text size", () => {
  it("applies a choice at once and stores it", async () => {
    signedInAs("driver");
    shellServer({});
    await mountShell("/");
    const largeButtons = () => [...document.querySelectorAll('button[title="Large text"]')];
    await click(largeButtons()[0]);
    expect(document.documentElement.style.fontSize).toBe("135%");
    expect(localStorage.getItem("druvo_text_size")).toBe("large");
    // Every switch on the page shows it.
    expect(largeButtons().map((button) => button.getAttribute("aria-pressed"))).toEqual(["true", "true"]);
    await click(document.querySelector('button[title="Normal text"]')!);
    expect(document.documentElement.style.fontSize).toBe("");
  });
});

describe("the mobile menu", () => {
  it.each([
    { width: "below the large breakpoint", wide: false, closedInert: true },
    { width: "at the large breakpoint", wide: true, closedInert: false },
  ])("$width, the closed menu is out of the Tab order: $closedInert", async ({ wide, closedInert }) => {
    vi.stubGlobal("matchMedia", (query: string) => ({
      matches: wide && query === "(min-width: 1024px)",
      addEventListener: () => undefined,
      removeEventListener: () => undefined,
    }));
    signedInAs("driver");
    shellServer({});
    await mountShell("/");
    const menu = () => document.querySelector<HTMLElement>('aside[aria-label="Menu"]')!;
    expect(menu().hasAttribute("inert")).toBe(closedInert);
    await click(buttonNamed("Open the menu"));
    expect(menu().hasAttribute("inert")).toBe(false);
  });

  it("opens, and closes on a change of path", async () => {
    signedInAs("driver");
    shellServer({});
    await mountShell("/");
    const menu = () => document.querySelector('aside[aria-label="Menu"]')!;
    const before = menu().className;
    await click(buttonNamed("Open the menu"));
    expect(menu().className).not.toBe(before);
    await goTo("/alerts/");
    expect(menu().className).toBe(before);
  });
});

describe("landing on a section", () => {
  function Page() {
    return (
      <>
        <p id="the-page">the page</p>
        <section id="settings-pay-period">Pay period</section>
      </>
    );
  }

  async function chooseInSearch(query: string) {
    await act(async () => {
      document.dispatchEvent(new KeyboardEvent("keydown", { key: "k", ctrlKey: true, bubbles: true, cancelable: true }));
    });
    await settle();
    const field = document.querySelector<HTMLInputElement>('[role="dialog"] input')!;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, query);
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await act(async () => {
      field.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true, cancelable: true }));
    });
    await settle();
  }

  beforeEach(() => {
    window.history.replaceState(null, "", "/");
    // The router's move: the address changes, then the new path renders.
    navigation.push.mockImplementation((href: string) => window.history.pushState(null, "", href));
  });
  afterEach(() => {
    navigation.push.mockReset();
    window.history.replaceState(null, "", "/");
  });

  it("a search result with a fragment lands on its section once its page shows", async () => {
    signedInAs("admin");
    shellServer({});
    await mountShell("/", <Page />);
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "setTimeout", "clearTimeout", "Date"] });
    await chooseInSearch("pay period");
    expect(navigation.push).toHaveBeenCalledWith("/settings#settings-pay-period");
    await goTo("/settings");
    await act(async () => vi.advanceTimersByTime(200));
    const section = document.getElementById("settings-pay-period")!;
    expect(document.activeElement).toBe(section);
    expect(section.hasAttribute("data-section-landed")).toBe(true);
  });

  it("a section that never shows up gives the notice", async () => {
    signedInAs("admin");
    shellServer({});
    await mountShell("/");
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "setTimeout", "clearTimeout", "Date"] });
    await chooseInSearch("pay period");
    await goTo("/settings");
    await act(async () => vi.advanceTimersByTime(12_100));
    expect(document.querySelector('[role="status"]')?.textContent).toBe("“Pay period” has nothing to show on this page right now.");
  });

  it("an address with a fragment lands on it when the page opens", async () => {
    signedInAs("admin");
    shellServer({});
    window.history.replaceState(null, "", "/settings#settings-pay-period");
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    await mountShell("/settings", <Page />);
    await act(async () => vi.advanceTimersByTime(200));
    expect(document.activeElement).toBe(document.getElementById("settings-pay-period"));
  });
});

describe("the shell's context", () => {
  function Page() {
    const shell = useShell();
    return (
      <p id="the-page">
        {[shell.role, shell.user?.name, String(shell.driverScreen), shell.config.eldStatus, String(shell.config.eldAvailable), shell.configState, String(shell.desktop)].join(" | ")}
      </p>
    );
  }

  it("gives pages the user, the screen, the fleet configuration and the program, without asking the server again", async () => {
    signedInAs("manager");
    localStorage.setItem(HAT_KEY, "driver");
    fakeDesktop({});
    const server = shellServer({ config: () => json({ fleetTimezone: "America/Denver", eld: { available: false, status: "ok" } }) });
    await mountShell("/", <Page />);
    expect(document.getElementById("the-page")!.textContent).toBe("manager | Mona Manager | true | ok | false | read | true");
    expect(server.count("GET", "/auth/me")).toBe(1);
    expect(server.count("GET", "/config")).toBe(1);
  });

  it("outside the shell, pages see nobody", async () => {
    const { NO_SHELL } = await import("@/shell/shell-context");
    expect(NO_SHELL).toMatchObject({ user: null, role: null, driverScreen: false, readOnly: false, desktop: false, configState: "reading" });
  });
});
