// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DriversPage } from "@/drivers/drivers-page";
import { setFleetTimezone } from "@/shell/fleet-time";
import { NO_FLEET_CONFIG } from "@/shell/shell-data";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, mount, text, type, unmount, until } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/drivers",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const READINESS = {
  drivers: [
    { entity: { scope: "driver", key: "u4", label: "Dora Driver" }, worst: "warn", summary: { missing: 1, expired: 0 } },
    { entity: { scope: "driver", key: "u2", label: "Mona Manager" }, worst: "ok", summary: {} },
  ],
};
const USERS = [
  { id: "u2", name: "Mona Manager", role: "manager", alsoDrives: true, active: true },
  { id: "u4", name: "Dora Driver", role: "driver", active: true },
  { id: "u6", name: "Rita Retired", role: "driver", active: false, hiredOn: "2024-03-04", leftOn: "2025-11-30" },
  { id: "u7", name: "Cody Candidate", role: "driver", active: false, candidate: true },
];

type Routes = Record<string, (request: SeenRequest) => Answer>;

function serve(routes: Routes = {}) {
  const base: Routes = {
    "GET /documents/readiness": () => json(READINESS),
    "GET /audit-reviews?kind=driver": () => json([{ subjectId: "u4", verdict: "not_ok", comments: [{ note: "a" }, { note: "b" }] }]),
    "GET /hiring/by-driver": () => json([{ userId: "u7", applicationId: "a9" }]),
    "GET /users?active=false&limit=100&page=1": () => json({ items: USERS }),
    "GET /users/u6/duty-span": () => json({ lastDvirAt: "2025-11-28T16:00:00Z" }),
    "POST /users/u6/return": () => json({ rehired: true }),
    "POST /users": () => json({ id: "u9" }, 201),
  };
  const table = { ...base, ...routes };
  return fakeServer((request) => table[`${request.method} ${request.path}`]?.(request) ?? json({ message: "no such path" }, 404));
}

async function open(search = "", shell: Partial<ShellContext> = {}) {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role: "manager", config: { ...NO_FLEET_CONFIG, eldStatus: "ok" }, configState: "read", ...shell }}>
      <DriversPage />
    </ShellContextProvider>,
    `/drivers${search ? `?${search}` : ""}`,
  );
}

const tabs = () => [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent);
const chooseTab = (label: string) => click([...document.querySelectorAll<HTMLButtonElement>('[role="tab"]')].find((tab) => tab.textContent?.startsWith(label))!);
const rows = (list: string) => [...document.querySelectorAll(`[aria-label="${list}"] li`)].map((row) => row.textContent);

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the roster", () => {
  it("shows a manager each driver's file, its audit mark and the folders' counts", async () => {
    serve();
    await open();
    expect(text()).toContain("Drivers arrive from Motive on their own.");
    expect(tabs()).toEqual(["Active (2)", "Recruiting (1)", "Past (1)"]);
    expect(text()).toContain("2 drivers · 1 with something outstanding");
    expect(rows("Active drivers")).toEqual(["Dora Driver✎ 21 not on file", "Mona ManagerComplete"]);
    const dora = document.querySelector<HTMLAnchorElement>('[aria-label="Active drivers"] a')!;
    expect(dora.getAttribute("href")).toMatch(/^\/drivers\/detail\/?\?id=u4$/);
    expect(dora.querySelector('[title="Auditor: Not OK"]')).not.toBeNull();

    await chooseTab("Recruiting");
    expect(rows("Recruiting")).toEqual(["Cody CandidateOpen his application →"]);
    expect(text()).toContain("1 applicant — not hired yet");
  });

  it("shows an auditor the active files alone, with the restricted-file hint", async () => {
    const server = serve();
    await open("", { role: "auditor" });
    expect(tabs()).toEqual([]);
    expect(rows("Active drivers")).toHaveLength(2);
    expect(text()).toContain("Medical and drug-and-alcohol records are kept separately.");
    expect(text()).not.toContain("Motive");
    expect(server.seen.some((request) => request.path.startsWith("/users") || request.path.startsWith("/hiring"))).toBe(false);
  });

  it("says there are no drivers yet in whichever folder is open", async () => {
    serve({ "GET /documents/readiness": () => json({ drivers: [] }) });
    await open("folder=past", { role: "dispatcher" });
    expect(tabs()).toEqual(["Active (0)", "Recruiting (1)", "Past (1)"]);
    expect(text()).toContain("No drivers on file yet. A manager adds them.");
    expect(rows("Past drivers")).toEqual(["Rita RetiredHired Mar 4, 2024 · Left Nov 30, 2025"]);
    // Only a manager brings a driver back.
    expect(text()).not.toContain("Bring back");
  });

  it("keeps the Active folder when the roster cannot be read, and reads it again on request", async () => {
    let fails = true;
    serve({ "GET /users?active=false&limit=100&page=1": () => (fails ? json({ message: "The users are being moved." }, 503) : json({ items: USERS })) });
    await open("folder=recruiting");
    expect(tabs()).toEqual(["Active (2)", "Recruiting", "Past"]);
    expect(text()).toContain("The Recruiting and Past folders could not be loaded: The users are being moved. Nobody was removed — the list is simply not on the screen.");
    fails = false;
    await click(button("Try again"));
    await until(() => expect(rows("Recruiting")).toHaveLength(1));
  });

  it("shows the readiness failure and nothing of the list", async () => {
    serve({ "GET /documents/readiness": () => "unreachable" });
    await open();
    expect(text()).toContain("Could not read the roster");
    expect(document.querySelector('[aria-label="Active drivers"]')).toBeNull();
    expect(text()).not.toContain("Loading…");
  });
});

describe("bringing a past driver back", () => {
  it("asks the re-hire question, sends the return and shows the Active folder again", async () => {
    setFleetTimezone("America/Phoenix");
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    const server = serve();
    await open("folder=past");
    await click(button("Bring back"));
    await until(() => expect(text()).toContain("Rita Retired is back as a re-hire."));
    expect(confirm.mock.calls[0][0]).toMatch(/^Bring Rita Retired back as a re-hire\?\n\nHe left \d+ days ago — more than 30 days/);
    expect(server.seen.find((request) => request.path === "/users/u6/return")?.body).toEqual({});
    expect(tabs()[0]).toBe("Active (2)");
    expect(document.querySelector('[aria-label="Active drivers"]')).not.toBeNull();
    expect(server.count("GET", "/documents/readiness")).toBe(2);
    expect(server.count("GET", "/users?active=false&limit=100&page=1")).toBe(2);
  });

  it("sends nothing when the leaving day asked for is not a day", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const prompt = vi.spyOn(window, "prompt").mockReturnValue("2025-02-30");
    const server = serve({ "GET /users?active=false&limit=100&page=1": () => json({ items: [{ ...USERS[2], leftOn: null }] }) });
    await open("folder=past");
    await click(button("Bring back"));
    await until(() => expect(text()).toContain("Write the day as YYYY-MM-DD, for example 2026-07-23. Nothing was changed."));
    expect(prompt).toHaveBeenCalledTimes(1);
    expect(server.count("POST", "/users/u6/return")).toBe(0);
    expect(button("Bring back").disabled).toBe(false);
  });
});

describe("adding a driver", () => {
  it("creates an office account that this page will not list, and says so", async () => {
    const server = serve();
    await open();
    await click(button("Add a driver"));
    await type("Name *", " Sal Office ");
    await type("Email *", "sal@x.test");
    await type("Password *", "long enough");
    const role = field("Role *") as unknown as HTMLSelectElement;
    expect([...role.options].map((option) => option.textContent)).toEqual(["Driver", "Dispatcher", "Manager"]);
    await act(async () => {
      role.value = "manager";
      role.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(text()).toContain("Without this they are an office account");
    await click(button("Add driver"));
    await until(() => expect(text()).toContain("Sal Office was created, but this page lists the people who drive"));
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ name: "Sal Office", email: "sal@x.test", role: "manager", password: "long enough" });
    expect(server.count("GET", "/documents/readiness")).toBe(2);
    expect(button("Add a driver")).toBeDefined();
  });

  it("stops on an unreadable phone and shows the server's refusal inside the form", async () => {
    const server = serve({ "POST /users": () => json({ message: "That email address is already in use." }, 409) });
    await open();
    await click(button("Add a driver"));
    await type("Name *", "Sam");
    await type("Email *", "sam@x.test");
    await type("Password *", "long enough");
    await type("Phone", "555-1234");
    await click(button("Add driver"));
    expect(text()).toContain("That telephone number could not be read.");
    expect(server.count("POST", "/users")).toBe(0);
    await type("Phone", "(623) 555-1234");
    await click(button("Add driver"));
    await until(() => expect(document.querySelector("form [role=alert]")?.textContent).toBe("That email address is already in use."));
    expect(server.seen.find((request) => request.method === "POST")?.body).toMatchObject({ phone: "+16235551234" });
  });
});
