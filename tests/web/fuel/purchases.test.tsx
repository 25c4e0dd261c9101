// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FleetPurchases } from "@/fuel/fleet-purchases";
import { FuelPanel, type FuelSubject } from "@/fuel/fuel-panel";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { NO_FLEET_CONFIG } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, link, mount, text, type, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/fuel",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const NOW = { from: "2026-02-27", to: "2026-03-12", payPeriod: true };
const PERIODS = [
  { from: "2026-02-13", to: "2026-02-26", current: false },
  { from: "2026-02-27", to: "2026-03-12", current: true },
];
const purchase = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  purchasedAt: "2026-03-03T19:00:00Z",
  cost: 100,
  gallons: 25,
  pricePerGallon: 4,
  vendor: "Canyon Fuel Plaza",
  location: "KINGMAN",
  jurisdiction: "AZ",
  unitId: "v1",
  unitNumber: "101",
  driverName: "Dora Driver",
  ...fields,
});
const truck = (unitId: string, unitNumber: string, driverNames: string[], count: number, flagged = { count: 0, cost: 0 }) => ({ unitId, unitNumber, driverNames, count, gallons: 25 * count, cost: 100 * count, flagged });

function fleetAnswer(trucks = [truck("v1", "101", ["Dora Driver"], 1, { count: 1, cost: 100 }), truck("v5", "104", ["José Ortiz"], 1)], period: object = NOW) {
  const items = [purchase("p1", { flagged: true }), purchase("p2", { unitId: "v5", unitNumber: "104", driverName: "José Ortiz", purchasedAt: "2026-03-04T19:00:00Z" })].filter((item) =>
    trucks.some((one) => one.unitId === item.unitId),
  );
  return { period, periods: PERIODS, totals: { count: items.length, gallons: 50, cost: 200, flagged: { count: 1, cost: 100 } }, items, trucks };
}

type Route = (request: SeenRequest) => Response | undefined;
const serve = (route: Route) => fakeServer((request) => route(request) ?? json({ message: "no such path" }, 404));

async function choose(label: string, value: string) {
  const select = field(label) as unknown as HTMLSelectElement;
  await act(async () => {
    select.value = value;
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

const shell = (role: string, eldAvailable = true) => ({ ...NO_SHELL, role, config: { ...NO_FLEET_CONFIG, eldAvailable } });

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the fleet's purchases", () => {
  it("lists the trucks, finds one by a driver's name without its accents, and every purchase newest first", async () => {
    serve((request) => (request.path === "/fuel-checks/purchases/fleet" ? json(fleetAnswer()) : undefined));
    const opened = vi.fn();
    await mount(
      <ShellContextProvider value={shell("dispatcher")}>
        <FleetPurchases onOpenCheck={opened} />
      </ShellContextProvider>,
    );
    await until(() => expect(text()).toContain("Feb 27 – Mar 12, 2026"));
    expect(text()).toContain("Includes $100.00 flagged (1 purchase) — see Fuel check");
    expect(text()).toContain("Average $/gal$4.00");
    await click(button("see Fuel check"));
    expect(opened).toHaveBeenCalledTimes(1);
    // Two trucks: each closed until it is opened.
    expect(text()).not.toContain("Open truck 101 →");
    expect(text()).toContain("25 gal · 1 fill-up · 1 flagged");

    await type("Find a truck or a driver", "jose");
    expect(text()).not.toContain("Truck 101");
    const row = [...document.querySelectorAll<HTMLButtonElement>("button[aria-expanded]")].find((one) => one.textContent?.includes("Truck 104"))!;
    await click(row);
    expect(link("Open truck 104 →")?.getAttribute("href")).toBe("/units/detail?id=v5#fuel");
    expect(text()).toContain("Canyon Fuel Plaza · Kingman, AZ · José Ortiz");

    await click(button("All, newest first"));
    expect(text()).toContain("Kingman, AZ · Truck 104 · José Ortiz");
    await type("Find a truck or a driver", "zed");
    expect(text()).toContain('No truck or driver in this period matches "zed".');
  });

  it("opens a lone truck, and reads an earlier period and a custom range", async () => {
    const server = serve((request) => {
      if (!request.path.startsWith("/fuel-checks/purchases/fleet")) return undefined;
      if (request.path.includes("from=2025")) return json({ message: "A range is at most 366 days." }, 400);
      if (request.path.includes("from=2026-01-01")) return json({}, 503);
      const asked = new URLSearchParams(request.path.split("?")[1] ?? "");
      const period = asked.get("from") ? { from: asked.get("from"), to: asked.get("to"), payPeriod: true } : NOW;
      return json(fleetAnswer([truck("v1", "101", ["Dora Driver"], 1)], period));
    });
    await mount(<FleetPurchases onOpenCheck={() => {}} />);
    await until(() => expect(link("Open truck 101 →")).toBeDefined());
    expect(text()).toContain("Canyon Fuel Plaza · Kingman, AZ · Dora Driver");

    await choose("Period", "2026-02-13..2026-02-26");
    await until(() => expect(server.seen.map((request) => request.path)).toContain("/fuel-checks/purchases/fleet?from=2026-02-13&to=2026-02-26"));

    await choose("Period", "custom");
    expect([field("From").value, field("To").value]).toEqual(["2026-02-13", "2026-02-26"]);
    const asked = server.seen.length;
    await type("From", "2025-02-25");
    expect(text()).toContain("Pick a year at most.");
    expect(server.seen.length).toBe(asked);

    await type("From", "2025-03-01");
    await until(() => expect(text()).toContain("A range is at most 366 days."));
    expect(() => button("Try again")).toThrow();

    await type("From", "2026-01-01");
    await until(() => expect(text()).toContain("Could not load the fuel for this period."));
    expect(button("Try again")).toBeDefined();
  });
});

describe("the fuel panel of a file", () => {
  async function panel(subject: FuelSubject, role = "manager", eldAvailable = true) {
    await mount(
      <ShellContextProvider value={shell(role, eldAvailable)}>
        <FuelPanel subject={subject} />
      </ShellContextProvider>,
      "/units/detail?id=v1",
    );
  }

  it("shows the newest 20 of a truck's purchases with the driver, then all of them", async () => {
    const items = Array.from({ length: 25 }, (_, at) => purchase(`p${at}`));
    const server = serve((request) => (request.path.startsWith("/fuel-checks/purchases?") ? json({ period: NOW, periods: PERIODS, totals: { count: 25, cost: 2500, gallons: 625 }, items, truncated: true }) : undefined));
    await panel({ kind: "unit", unitId: "v1" });
    await until(() => expect(document.getElementById("fuel")?.querySelectorAll("li").length).toBe(20));
    expect(server.seen[0].path).toBe("/fuel-checks/purchases?unitId=v1");
    expect(field("Period").id).toBe("fuel-period");
    expect(document.getElementById("fuel")!.textContent).toContain("Kingman, AZ · Dora Driver");
    await click(button("Show the newest 25"));
    expect(document.getElementById("fuel")!.querySelectorAll("li").length).toBe(25);
    expect(text()).toContain("Showing the newest 25.");
  });

  it("names the truck on a driver's file, and says when nothing was bought", async () => {
    let empty = false;
    serve((request) =>
      request.path.startsWith("/fuel-checks/purchases?driverUserId=u4")
        ? json(empty ? { period: NOW, periods: PERIODS, totals: { count: 0 }, items: [] } : { period: { from: "2026-02-20", to: "2026-03-05", payPeriod: false }, periods: PERIODS, items: [purchase("p1")] })
        : undefined,
    );
    await panel({ kind: "driver", driverUserId: "u4" });
    await until(() => expect(text()).toContain("Kingman, AZ · Truck 101"));
    expect(text()).toContain("No pay period is set, so this is the last 14 days. A manager sets one on Settings.");
    empty = true;
    await choose("Period", "2026-02-13..2026-02-26");
    await until(() => expect(text()).toContain("No fuel was bought by this driver in this period."));
  });

  it.each([
    { name: "a refusal of the truck (404)", role: "manager", eld: true, status: 404 },
    { name: "a driver", role: "driver", eld: true, status: 200 },
    { name: "a fleet without the ELD", role: "manager", eld: false, status: 200 },
  ])("shows nothing at all for $name", async ({ role, eld, status }) => {
    const server = serve(() => json(status === 200 ? { items: [] } : { message: "Not yours." }, status));
    await panel({ kind: "unit", unitId: "v1" }, role, eld);
    await until(() => expect(server.seen.length).toBe(role === "manager" && eld ? 1 : 0));
    expect(document.getElementById("fuel")).toBeNull();
    expect(text()).toBe("");
  });
});
