// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CombinationsPage } from "@/units/combinations-page";
import { fakeServer, json } from "../fakes";
import { button, click, mount, unmount } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/combinations",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const ago = (minutes: number) => new Date(Date.now() - minutes * 60_000).toISOString();
const ANSWER = () => ({
  combinations: [
    { unit: { id: "v1", unitNumber: "101" }, driver: { name: "Dora Driver" }, trailer: { number: "T201", raw: "t-201", source: "driver", since: ago(20) }, since: ago(20), source: "driver" },
    { unit: { id: "v6", unitNumber: "105" }, driver: null, trailer: { number: "C77", source: "office", since: ago(72 * 60) }, since: ago(72 * 60), source: "office", sourceLabel: "office" },
    {
      unit: { id: "v5", unitNumber: "104" },
      driver: { name: "Ray Ortega" },
      trailer: { number: "TX5521", source: "driver", since: ago(60 * 30) },
      since: ago(60 * 30),
      source: "driver",
      contested: { claims: [{ driverName: "Ray Ortega", unitNumber: "104", occurredAt: ago(60) }] },
    },
  ],
  trailers: [{ number: "GD1908", owned: false, lastSeenOn: { unitNumber: "102", driverName: "Mona Manager" }, onUnitNumber: null, at: ago(47 * 60) }],
  neverAnswered: [{ userId: "u8", name: "Luis Ortiz", unitNumber: "103" }],
});

const truckRows = () => [...document.querySelectorAll('table[aria-label="Trucks, and what is behind them"] tbody tr')];
const order = () => truckRows().map((row) => row.querySelector("td:nth-child(2)")!.textContent);
const text = () => document.body.textContent ?? "";

beforeEach(() => localStorage.clear());
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the combinations page", () => {
  it("puts the contested trailer first, tinted, and marks what is stale", async () => {
    fakeServer(() => json(ANSWER()));
    await mount(<CombinationsPage />, "/combinations");
    expect(order()).toEqual(["104", "101", "105"]);
    expect(truckRows()[0].className).toMatch(/contested/);
    expect(truckRows()[0].textContent).toContain("claimed twice today");
    expect(truckRows()[1].textContent).toContain("typed “t-201”");
    expect(truckRows()[2].textContent).toContain("Nobody on it");
    expect(truckRows()[2].textContent).toContain("3 days · stale");
    expect(truckRows()[2].textContent).toContain("Too old to send anybody on.");
    expect(truckRows()[2].textContent).toContain("Corrected by the office — no position.");
    expect(text()).toContain("customer's trailer");
    expect(text()).toContain("On no truck now");
    expect(text()).toContain("Luis Ortiz");
    expect(text()).toMatch(/Ages are counted from .+\. Press Refresh to re-read them\./);
  });

  it("keeps the chosen sort, and reads it back on the next visit", async () => {
    fakeServer(() => json(ANSWER()));
    await mount(<CombinationsPage />, "/combinations");
    await click(button("Truck"));
    expect(order()).toEqual(["104", "101", "105"]);
    expect(JSON.parse(localStorage.getItem("druvo.combinations.sort")!)).toEqual({ key: "truck", desc: false });
    await click(button("Truck ▲"));
    expect(order()).toEqual(["104", "105", "101"]);
    unmount();
    await mount(<CombinationsPage />, "/combinations");
    expect(document.querySelector('th[aria-sort="descending"]')?.textContent).toBe("Truck ▼");
  });

  it("shows a failure in the service's words, or its own", async () => {
    fakeServer(() => json({}, 500));
    await mount(<CombinationsPage />, "/combinations");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("Request failed (500)");
    expect(document.querySelector("table")).toBeNull();
  });
});
