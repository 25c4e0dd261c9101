// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { FuelTanksCard } from "@/fuel/fuel-tanks-card";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, mount, text, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/fuel",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const ago = (minutes: number) => new Date(Date.now() - minutes * 60_000).toISOString();
const today = new Intl.DateTimeFormat("en-CA", { timeZone: "America/Phoenix" }).format(new Date());

const OVERVIEW = {
  period: { from: today, to: today, payPeriod: true },
  periods: [{ from: today, to: today, current: true }],
  today,
  days: [{ day: today, cost: 810.7, gallons: 196.1, count: 2, flaggedCount: 1, flaggedCost: 612.4, flaggedGallons: 148.2 }],
  totals: { count: 2, cost: 810.7, gallons: 196.1, flagged: { count: 1, cost: 612.4, gallons: 148.2 } },
  problems: [{ kind: "purchase", id: "fp1", at: ago(300), day: today, unitId: "v2", unitNumber: "102", reason: "away", severity: "error", sentence: "Truck 102 was 212 miles away." }],
  problemCount: 1,
  newestPurchaseAt: ago(60),
};
const TANKS = {
  at: ago(2),
  trucks: [
    { unitId: "v1", unitNumber: "101", tankPercent: 62.4, readingAt: ago(4), moving: true, place: "Kingman, AZ" },
    { unitId: "v2", unitNumber: "102", tankPercent: 18.2, readingAt: ago(190), moving: false, place: "Flagstaff, AZ", problem: { count: 1, newest: OVERVIEW.problems[0] } },
  ],
};
const history = (hours: number) => ({
  unitId: "v2",
  unitNumber: "102",
  hours,
  from: ago(hours * 60),
  to: ago(0),
  track: "read",
  gauge: "works",
  points: [
    { at: ago(120), tank: 25 },
    { at: ago(100), tank: 20 },
  ],
  fills: [{ purchaseId: "fp1", at: ago(300), check: "away", gallons: 148.2, cost: 612.4, sentence: "Truck 102 was 212 miles away." }],
  parks: [],
});

type Route = (request: SeenRequest) => Response | undefined;
const serve = (route: Route) => fakeServer((request) => route(request) ?? json({ message: "no such path" }, 404));

async function open(measure: "cost" | "gallons" = "cost") {
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role: "manager" }}>
      <FuelTanksCard measure={measure} />
    </ShellContextProvider>,
    "/fuel",
  );
}

const dialog = () => document.querySelector<HTMLElement>('[role="dialog"]');

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the fuel-and-tanks card", () => {
  it("says so when nothing could be read, and tries both again", async () => {
    let down = true;
    const server = serve((request) => {
      if (down && request.path.startsWith("/fuel-checks/")) return json({ message: "Busy." }, 503);
      if (request.path === "/fuel-checks/overview") return json(OVERVIEW);
      if (request.path === "/fuel-checks/tanks") return json(TANKS);
      return undefined;
    });
    await open();
    await until(() => expect(text()).toContain("Could not load the fuel just now."));
    down = false;
    await click(button("Try again"));
    await until(() => expect(text()).toContain("This pay period"));
    expect(server.count("GET", "/fuel-checks/overview")).toBe(2);
    expect(server.count("GET", "/fuel-checks/tanks")).toBe(2);
  });

  it("goes for good when a read is refused", async () => {
    serve((request) => (request.path === "/fuel-checks/overview" ? json(OVERVIEW) : request.path === "/fuel-checks/tanks" ? json({ message: "No." }, 403) : undefined));
    await open();
    await until(() => expect(document.getElementById("fuel-tanks")).toBeNull());
    expect(text()).toBe("");
  });

  it("sums up the period on the card and opens the large view on the truck with the newest problem", async () => {
    const server = serve((request) => {
      if (request.path === "/fuel-checks/overview") return json(OVERVIEW);
      if (request.path === "/fuel-checks/tanks") return json(TANKS);
      if (request.path.startsWith("/fuel-checks/tank-history?unitId=v2&hours=")) return json(history(Number(request.path.split("hours=")[1])));
      if (request.path === `/fuel-checks/day?day=${today}`) return json({ day: today, purchases: [{ id: "fp1", purchasedAt: ago(300), unitNumber: "102", totalCost: 612.4, fuelVolume: 148.2, vendor: "Desert Sun Fuel", check: { status: "away" } }], parks: [] });
      return undefined;
    });
    await open();
    await until(() => expect(text()).toContain("Lowest tanks"));
    const card = document.querySelector<HTMLButtonElement>('button[aria-label="Fuel and tanks — open the large chart"]')!;
    const summary = document.getElementById(card.getAttribute("aria-describedby")!)!.textContent;
    expect(summary).toContain("$810.70 spent on 2 purchases, $612.40 of it flagged. 1 to check. Lowest tanks: truck 102 at 18%, truck 101 at 62%. Tanks read 2 min ago.");
    expect(card.textContent).toContain("1 to check");
    expect(card.textContent).toContain("$612.40 flagged");

    card.focus();
    await click(card);
    await until(() => expect(dialog()?.textContent).toContain("Truck 102, last 48 hours: the tank went from 25% to 20%; 1 fill-up."));
    expect(dialog()!.getAttribute("aria-label")).toBe("Fuel and tanks");
    expect(dialog()!.textContent).toContain("Answer it on Fuel check →");
    expect(dialog()!.textContent).toContain("No truck of ours at the pump");
    const pressed = [...dialog()!.querySelectorAll('button[aria-pressed="true"]')].map((one) => one.getAttribute("aria-label") ?? one.textContent);
    expect(pressed).toContain("Truck 102: 18%, parked near Flagstaff, AZ — read 3 h ago. 1 to check.");

    await click(button("7 days"));
    await until(() => expect(dialog()!.textContent).toContain("Truck 102 — last 7 days"));
    expect(server.seen.map((request) => request.path)).toContain("/fuel-checks/tank-history?unitId=v2&hours=168");

    const dayButton = dialog()!.querySelector<SVGElement>('svg [role="button"]')!;
    expect(dayButton.getAttribute("aria-label")).toMatch(/: \$810\.70 on 2 purchases, \$612\.40 of it flagged\.$/);
    await act(async () => dayButton.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    await until(() => expect(dialog()!.textContent).toContain("Dollars are what the card charged."));
    expect(dialog()!.textContent).toContain("Open in Fuel check →");

    await act(async () => dialog()!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(dialog()).toBeNull();
    expect(document.activeElement).toBe(card);
  });
});
