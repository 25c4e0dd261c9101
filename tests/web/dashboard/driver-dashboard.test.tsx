// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DashboardPage } from "@/dashboard/dashboard-page";
import { TrailerCard } from "@/dashboard/trailer-card";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { readFleetConfig, readShellUser } from "@/shell/shell-data";
import { forgetCategories } from "@/units/records-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { alertText, button, click, link, mount, settle, text, type, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const ago = (minutes: number) => new Date(Date.now() - minutes * 60_000).toISOString();
const TRUCK = {
  id: "v1",
  unitNumber: "101",
  make: "Freightliner",
  model: "Cascadia",
  year: 2021,
  lastOdometer: 412_350,
  lastOdometerAt: ago(3 * 60),
  registrationExpiry: "2026-11-30",
  annualInspectionDue: "2026-08-15",
};
const ROUTES: Record<string, unknown> = {
  "/units": { items: [TRUCK] },
  "/alerts": {
    items: [
      { severity: "error", message: "Registration expired", unitId: "v1", unitNumber: "101" },
      { severity: "warning", message: "PM due soon", unitId: "v1" },
      { messageId: "m1", message: "Call the yard before 5.", postedAt: ago(10), requiresAck: true },
    ],
  },
  "/fuel-economy": { items: [{ unitId: "v1", unitNumber: "101", mpg: 6.84 }, { unitId: "v2", unitNumber: "102", mpg: 7 }] },
  "/hours/mine": { asOf: ago(1), driver: { name: "Dora Driver", motiveDriverId: "md4", driveSec: 1500, shiftSec: 7200, cycleSec: 40_000, breakSec: 3600 }, headline: "You can drive 0h25 more today." },
  "/documents/signatures/mine": [1, 2, 3, 4].map((n) => ({ id: `s${n}`, status: "sent", label: `Paper ${n}`, requestedAt: `2026-03-0${n}` })),
  "/documents/readiness/mine": { items: [{ typeCode: "MEC", label: "Medical card", state: "expired", stops: true, daysLeft: -2 }] },
  "/training/mine": [{ requestId: "t1", status: "sent", title: "Backing up" }],
  "/fuel-checks/mine": { period: { from: "2026-03-01", to: "2026-03-14", payPeriod: true }, totals: { count: 3, gallons: 402.4, cost: 1488.2 }, items: [] },
  "/stats/my-trucks": { totalCost: 612.4, unitNumbers: ["101", " "] },
  "/units/v1/location": { lat: 33.4484, lon: -112.074, description: "1200 W Buckeye Rd, Phoenix, AZ", locatedAt: ago(22), source: "motive" },
  "/settings/service-categories": [{ slug: "tires", label: "Tires" }],
  "/trailers/mine": { unit: { id: "v1", unitNumber: "101" }, trailer: { number: "T201", since: ago(20), source: "driver" }, everAnswered: true, shortcuts: ["T202"] },
};

function records(request: SeenRequest) {
  if (request.path.includes("awaitingPages=true")) return json({ items: [], total: 2 });
  if (request.path.includes("awaitingDriverConfirmation=true")) return json({ items: [], total: 1 });
  return json({
    items: [
      { id: "r9", unitId: "v1", unitNumber: "101", date: "2026-03-04", reviewStatus: "extracting", extraction: { blocked: true, error: " " }, serviceCategories: [] },
      { id: "r2", unitId: "v1", unitNumber: "101", date: "2026-03-02", reviewStatus: "pending_review", serviceCategories: ["tires"], vendor: "Love’s", cost: 1184 },
    ],
    total: 2,
  });
}

type Override = (request: SeenRequest) => Response | undefined;

function serve(override: Override = () => undefined) {
  return fakeServer((request) => {
    const answered = override(request);
    if (answered) return answered;
    const path = request.path.split("?")[0];
    if (path === "/records") return records(request);
    if (request.method === "POST" && path === "/messages/m1/ack") return json({});
    return path in ROUTES ? json(ROUTES[path]) : json({ message: "no such path" }, 404);
  });
}

const CONFIG = readFleetConfig({ fleetPhoneNumber: "+16025550100", fleetPhoneNumberFormatted: "(602) 555-0100", trailerButtonEnabled: true });

async function open(shell: Partial<ShellContext> = {}, user: Record<string, unknown> = {}) {
  const shown = readShellUser({ id: "u4", name: "Dora Ann Driver", role: "driver", ...user });
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user: shown, role: shown?.role ?? null, config: CONFIG, ...shell }}>
      <DashboardPage />
    </ShellContextProvider>,
  );
  await settle();
}

const section = (label: string) => [...document.querySelectorAll("section, article")].find((node) => node.getAttribute("aria-label") === label || node.querySelector("h2")?.textContent === label);

beforeEach(() => forgetCategories());
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the driver's dashboard", () => {
  it("greets him and shows what waits for him, his truck and his receipts", async () => {
    const server = serve();
    await open({}, { ownerViewAvailable: true });
    await until(() => expect(text()).toContain("My recent receipts"));
    expect(document.querySelector("h1")?.textContent).toBe("Hello, Dora");
    expect(link("Send a receipt")?.getAttribute("href")).toBe("/records/new");
    expect(document.querySelector('a[href="tel:+16025550100"]')?.textContent).toContain("(602) 555-0100");
    expect(text()).toContain("2 receipts are missing a page");
    expect(text()).toContain("One more has been read and needs your check.");
    expect(link("Finish them")?.getAttribute("href")).toBe("/records");

    const truck = section("Truck 101")!;
    expect(truck.textContent).toContain("Freightliner Cascadia 2021");
    expect(truck.textContent).toContain("Odometer: 412,350 mi (3 hrs ago)");
    expect(truck.textContent).toContain("Registration expired+1 more");
    expect(truck.textContent).toContain("Annual inspection (396.17)Aug 15, 2026");

    expect(section("My hours")!.textContent).toContain("You can drive 0h25 more today.");
    expect(section("My hours")!.textContent).toContain("You have minutes, not hours — call the office before you set off.");
    expect(text()).toContain("4 papers to sign");
    expect(link("And one more")?.getAttribute("href")).toBe("/sign");
    expect(text()).toContain("One document needs you");
    expect(text()).toContain("Do not drive until the office has this.");
    expect(text()).toContain("One to watch and sign");
    expect(section("Fuel economy")!.textContent).not.toContain("Truck 102");
    expect(document.querySelector('a[href="/my-fuel"]')?.textContent).toContain("Fuel this pay period");
    expect(document.querySelector('a[href="/my-fuel"]')?.textContent).toContain("$1,488.20");
    expect(document.querySelector('a[href="/costs"]')?.textContent).toContain("Truck 101");
    expect(document.querySelector('a[href="/records/detail?id=r9"]')?.textContent).toContain("Held up");
    expect(document.querySelector('a[href="/records/detail?id=r9"] [title]')?.getAttribute("title")).toBe("Nothing is reading this. It needs somebody to look at it.");
    expect(document.querySelector('a[href="/records/detail?id=r9"]')?.textContent).toContain("Being read…");
    expect(document.querySelector('a[href="/records/detail?id=r2"]')?.textContent).toContain("Love’s · $1,184.00");
    expect(document.querySelector('a[href="/records/detail?id=r2"]')?.textContent).toContain("Tires");

    // Everything was asked with "mine".
    for (const path of ["/units", "/alerts", "/fuel-economy"]) expect(server.seen.some((request) => request.path === `${path}?mine=true`)).toBe(true);
    expect(server.seen.some((request) => request.path === "/records?mine=true&page=1&limit=5")).toBe(true);

    await click(button("Find truck 101"));
    await until(() => expect(truck.textContent).toContain("As of 22 min ago"));
    expect(link("Open in Maps")?.getAttribute("href")).toBe("https://www.google.com/maps/dir/?api=1&destination=33.4484%2C-112.074");
    expect(link("Open in Waze")?.getAttribute("target")).toBe("_blank");

    await click(button("Got it"));
    await until(() => expect(text()).toContain("You told the office you have read this."));
  });

  it.each([
    ["a truck that never reported", { lat: null }, "This truck has not reported its position yet."],
    ["a failure", "fail", "Could not get the truck location. Please try again."],
  ])("finding the truck: %s", async (_, answer, want) => {
    serve((request) => (request.path === "/units/v1/location" ? (answer === "fail" ? json({}, 502) : json(answer)) : undefined));
    await open();
    await until(() => expect(button("Find truck 101")).toBeTruthy());
    await click(button("Find truck 101"));
    await until(() => expect(text()).toContain(want));
  });

  it("without a truck: the sentence to call the office, no trailer card, and no receipts yet", async () => {
    serve((request) => {
      const path = request.path.split("?")[0];
      if (path === "/units") return json({ items: [] });
      if (path === "/records") return json({ items: [], total: 0 });
      if (path === "/trailers/mine") return json({ unit: null });
      return undefined;
    });
    await open();
    await until(() => expect(text()).toContain("No vehicles are assigned to you yet. Call the office and ask them to assign your truck."));
    expect(section("Trailer")).toBeUndefined();
    expect(text()).toContain("Nothing logged yet. Tap “Send a receipt” after your next shop visit.");
    expect(text()).not.toContain("missing a page");
  });

  it("during a read-only view, the office's messages cannot be acknowledged", async () => {
    serve();
    await open({ readOnly: true, driverScreen: true });
    await until(() => expect(button("Got it").disabled).toBe(true));
  });
});

describe("the trailer card", () => {
  const refused = { getCurrentPosition: (_: PositionCallback, fail?: PositionErrorCallback | null) => fail!({ code: 1 } as GeolocationPositionError) };

  async function card(mine: unknown, answer: (body: Record<string, unknown>) => Response, geolocation: Pick<Geolocation, "getCurrentPosition"> | null = refused) {
    const server = fakeServer((request) => {
      if (request.path === "/trailers/mine") return json(mine);
      if (request.path === "/units/v1/location") return json(ROUTES["/units/v1/location"]);
      if (request.path === "/trailers/events") return answer(request.body as Record<string, unknown>);
      return json({}, 404);
    });
    await mount(<TrailerCard geolocation={geolocation} />);
    await settle();
    return () => server.seen.filter((request) => request.path === "/trailers/events").map((request) => request.body as Record<string, unknown>);
  }

  it("a drop with location refused says so and sends the truck's last position", async () => {
    const sent = await card(ROUTES["/trailers/mine"], () => json({ outcome: "recorded", note: "Trailer T201 is down as dropped.", current: { unit: { id: "v1" }, everAnswered: true } }));
    expect(text()).toContain("Trailer T201");
    expect(text()).toContain("you said so");
    await click(button("I dropped T201"));
    expect(text()).toContain("Dropping trailer T201. Where you are now will be recorded, so the office knows where to send somebody.");
    await until(() => expect(text()).toContain("Turn on location for this site so the office knows where you left it."));
    await click(button("Yes, I dropped it"));
    await until(() => expect(text()).toContain("Trailer T201 is down as dropped."));
    const [drop] = sent();
    expect(drop).toMatchObject({ unitId: "v1", action: "drop", trailerNumber: "T201", position: { source: "truck", lat: 33.4484, description: "1200 W Buckeye Rd, Phoenix, AZ" } });
    expect(drop.position).toHaveProperty("truckLocatedAt");
    expect(text()).toContain("No trailer");
    expect(button("Hook up a trailer")).toBeTruthy();
  });

  it("hooks a number typed, refuses one too short, and says when a later answer stood", async () => {
    const fix = { getCurrentPosition: (ok: PositionCallback) => ok({ coords: { latitude: 33.5, longitude: -112, accuracy: 8.4 }, timestamp: Date.now() } as GeolocationPosition) };
    const sent = await card({ unit: { id: "v1", unitNumber: "101" } }, () => json({ outcome: "superseded" }), fix);
    expect(text()).toContain("Do you have a trailer?");
    await click(button("Yes — hook one up"));
    expect(document.activeElement?.id).toBe("trailer-number");
    await type("Trailer number", "t1");
    expect((document.getElementById("trailer-number") as HTMLInputElement).value).toBe("T1");
    await act(async () => (document.getElementById("trailer-number") as HTMLInputElement).form!.requestSubmit());
    expect(text()).toContain("That is too short for a trailer number — check it and type it again.");
    expect(sent()).toEqual([]);
    await type("Trailer number", "trl-4821");
    expect(button("Hook up TRL4821")).toBeTruthy();
    await click(button("Hook up TRL4821"));
    await until(() => expect(text()).toContain("That was recorded, but a later answer about this trailer already stood, so nothing changed."));
    expect(sent()[0]).toMatchObject({ action: "hook", trailerNumber: "TRL4821", position: { source: "phone", accuracyMeters: 8 } });
    await click(button("Hook a different trailer"));
    expect(document.activeElement?.id).toBe("trailer-number");
  });

  it("confirms a number from the inspection report without asking where he is, and tells a refusal to call the office", async () => {
    const lookup = vi.fn();
    await card({ unit: { id: "v1" }, suggestion: { trailerNumber: "GD1908" } }, () => json({ message: "Request failed (403)" }, 403), { getCurrentPosition: lookup });
    expect(text()).toContain("Your inspection report said trailer GD1908.Is that still on the truck?");
    await click(button("Yes, it is still on"));
    await until(() => expect(alertText()).toBe("This truck is not yours anymore. Call the office."));
    expect(lookup).toHaveBeenCalledTimes(1);
  });
});
