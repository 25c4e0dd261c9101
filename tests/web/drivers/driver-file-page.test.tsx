// @vitest-environment jsdom
import { afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { DriverFilePage } from "@/drivers/driver-file-page";
import { setFleetTimezone } from "@/shell/fleet-time";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import type { ShellUser } from "@/shell/shell-data";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, mount, text, unmount, until } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/drivers/detail",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

beforeAll(() => setFleetTimezone("America/Phoenix"));

const fileOf = (key: string, label: string) => ({
  entity: { scope: "driver", key, label },
  items: [{ typeCode: "CDL", label: "CDL licence", state: "ok", document: { id: "d1", title: "CDL" }, dueDate: "2028-01-01" }],
  summary: { total: 1 },
});
const USERS = [
  { id: "u4", name: "Dora Driver", role: "driver", active: true, phone: "+16025550104", email: "dora@x.test", hiredOn: "2024-06-03" },
  { id: "u6", name: "Rita Retired", role: "driver", active: false, hiredOn: "2023-04-03", leftOn: "2025-11-30", fileKeptUntil: "2028-11-30" },
  { id: "u7", name: "Cody Candidate", role: "driver", active: false, candidate: true },
];

type Routes = Record<string, (request: SeenRequest) => Answer>;

function serve(routes: Routes = {}) {
  const table: Routes = {
    "GET /documents/readiness/driver/u4": () => json(fileOf("u4", "Dora Driver")),
    "GET /documents/readiness/driver/u6": () => json(fileOf("u6", "Rita Retired")),
    "GET /documents/readiness/driver/u7": () => json(fileOf("u7", "Cody Candidate")),
    "GET /documents/readiness/mine": () => json(fileOf("u4", "Dora Driver")),
    "GET /users?active=false&limit=100&page=1": () => json({ items: USERS }),
    "GET /hiring/employer-checks?driverUserId=u4": () => json({ context: { driver: { id: "u4", active: true }, openRosterApplication: { id: "h11", createdAt: "2026-03-01T18:00:00Z" } } }),
    "GET /hiring/employer-checks?driverUserId=u6": () => json({ context: { driver: { id: "u6", active: false } } }),
    ...routes,
  };
  return fakeServer((request) => table[`${request.method} ${request.path}`]?.(request) ?? json({ message: "no such path" }, 404));
}

const user = (id: string, role: string): ShellUser => ({ id, name: "Me", role, driverViewAvailable: false, ownerViewAvailable: false, alsoDrives: false, active: true, candidate: false, record: {} });

async function open(search: string, role = "manager", id = "u1", shell: Partial<ShellContext> = {}) {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user: user(id, role), role, ...shell }}>
      <DriverFilePage />
    </ShellContextProvider>,
    `/drivers/detail?${search}`,
  );
}

const heading = () => document.querySelector("h1")?.textContent;

afterEach(() => {
  unmount();
  vi.restoreAllMocks();
});

describe("whose file opens", () => {
  it("refuses a driver another driver's file, with nothing but the sentence and the way home", async () => {
    const server = serve();
    await open("id=u6", "driver", "u4");
    expect(text()).toBe("← HomeThis is another driver's qualification file. Ask the office if you should be able to open it.");
    expect(server.seen).toHaveLength(0);
  });

  it("gives a driver without an id his own file, and none of the office's parts", async () => {
    const server = serve();
    await open("", "driver", "u4");
    await until(() => expect(heading()).toBe("Dora Driver — your file"));
    expect(text()).toContain("Your medical and drug-test papers are shown to you, not everyone.");
    expect(text()).not.toContain("Send employment application");
    expect(server.seen.map((request) => request.path).filter((path) => !path.startsWith("/fuel-checks"))).toEqual(["/documents/readiness/mine"]);
  });

  it.each([
    { status: 404, want: "No account on this fleet has that id. It may have been closed since the link was made." },
    { status: 500, want: "The file service is down." },
  ])("says why the file did not load ($status)", async ({ status, want }) => {
    serve({ "GET /documents/readiness/driver/u9": () => json({ message: "The file service is down." }, status) });
    await open("id=u9");
    await until(() => expect(text()).toContain(want));
    expect(document.querySelector('a[href="/users"]')?.textContent).toBe("← Users");
  });
});

describe("another driver's file", () => {
  it("offers a manager the employment line of an active driver and the application out with him", async () => {
    serve();
    await open("id=u4");
    await until(() => expect(text()).toContain("His employment application is out with him (sent Mar 1, 2026)."));
    expect(heading()).toBe("Dora Driver");
    expect(button("Hired on 2024-06-03…")).toBeDefined();
    expect(button("Left the company…")).toBeDefined();
    expect(button("Send employment application")).toBeDefined();
  });

  it("shows a past driver's stint with the corrections and the return", async () => {
    serve();
    await open("id=u6");
    await until(() => expect(text()).toContain("Past driver. Hired Apr 3, 2023 · Left Nov 30, 2025 · file kept until Nov 30, 2028"));
    expect(button("Correct the dates…")).toBeDefined();
    expect(button("Bring back")).toBeDefined();
    expect(text()).not.toContain("Send employment application");
    expect(text()).toContain("He is no longer on the roster, so his previous employers are not asked from his driver file.");
  });

  it("leaves a candidate's file without employment, previous employers, driving records or fuel", async () => {
    const server = serve();
    await open("id=u7", "admin");
    await until(() => expect(heading()).toBe("Cody Candidate"));
    await until(() => expect(server.seen.some((request) => request.path.startsWith("/users"))).toBe(true));
    expect(text()).not.toMatch(/Hired on|Left the company|Past driver|Previous employers ·|Driving records|Authenticate as/);
    expect(server.seen.some((request) => /employer-checks|mvr-orders|fuel-checks/.test(request.path))).toBe(false);
  });

  it("leaves the employment line to managers", async () => {
    serve();
    await open("id=u4", "dispatcher");
    await until(() => expect(button("Send employment application")).toBeDefined());
    expect(text()).not.toContain("Left the company");
  });

  it("sends a template to be signed after asking, and says he was not told", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const server = serve({
      "GET /documents/readiness/driver/u4": () => json({ entity: { scope: "driver", key: "u4", label: "Dora Driver" }, items: [{ typeCode: "MVR", label: "Driving record", state: "missing" }] }),
      "GET /documents/templates": () => json([{ code: "MVR_CONSENT", label: "MVR consent", producesTypeCode: "MVR", sendable: true }]),
      "POST /documents/templates/MVR_CONSENT/send": () => json({ notice: { delivered: false, reason: "he has no phone app." } }, 201),
    });
    await open("id=u4");
    await click(await until(() => button("Send it to sign")).then(() => button("Send it to sign")));
    await until(() => expect(text()).toContain("“MVR consent” is on Dora Driver’s phone, waiting to be signed. He has not been told about it: he has no phone app. Call him, or it will sit there."));
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ driverUserId: "u4" });
    expect(server.count("GET", "/documents/readiness/driver/u4")).toBe(2);
  });
});
