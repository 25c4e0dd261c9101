// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MyFuelPage } from "@/fuel/my-fuel-page";
import { fillDetailLine, myFuelLine, myFuelTitle, myPlace, nothingBoughtText, readMyFuel } from "@/fuel/my-fuel-model";
import { fakeServer, json } from "../fakes";
import { field, mount, text, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/my-fuel",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const PAY = { from: "2026-02-27", to: "2026-03-12", payPeriod: true };

describe("a driver's own fuel", () => {
  it.each([
    ["PHOENIX, az", null, "Phoenix, AZ"],
    ["Flagstaff", "az", "Flagstaff, AZ"],
    ["KINGMAN", "AZ", "Kingman, AZ"],
    ["Gallup, NM", "AZ", "Gallup, NM"],
    [null, "ca", "CA"],
  ])("writes the place %s (%s) as %s", (location, jurisdiction, want) => {
    expect(myPlace(location, jurisdiction)).toBe(want);
  });

  it("counts the fill-ups listed when the answer has no count", () => {
    const fuel = readMyFuel({ period: PAY, totals: { gallons: 302.46 }, items: [1, 2, 3].map((n) => ({ id: `f${n}`, purchasedAt: "2026-03-03T19:00:00Z" })) });
    expect(fuel.totals.count).toBe(3);
    expect(myFuelLine(fuel)).toBe("Feb 27 – Mar 12, 2026 · 302 gal · 3 fill-ups");
    expect(myFuelTitle(fuel)).toBe("Fuel this pay period");
  });

  it.each([
    { name: "a pay period", period: PAY, query: { kind: "default" as const }, title: "Fuel this pay period", empty: "No fuel bought yet this pay period." },
    { name: "the last day", period: { from: "2026-03-05", to: "2026-03-05", payPeriod: false }, query: { kind: "default" as const }, title: "Fuel, last 1 day", empty: "No fuel bought in the last 1 day." },
    { name: "the last 14 days", period: { from: "2026-02-20", to: "2026-03-05", payPeriod: false }, query: { kind: "default" as const }, title: "Fuel, last 14 days", empty: "No fuel bought in the last 14 days." },
    { name: "a range", period: PAY, query: { kind: "range" as const, from: "2026-02-01", to: "2026-02-10" }, title: "Fuel this pay period", empty: "No fuel bought in these days." },
    { name: "no period", period: null, query: { kind: "default" as const }, title: "Fuel", empty: "No fuel bought yet." },
  ])("says of $name what nothing bought reads", ({ period, query, title, empty }) => {
    expect(myFuelTitle({ period })).toBe(title);
    expect(nothingBoughtText(query, period)).toBe(empty);
  });

  it("writes a fill-up's truck, gallons, price and type", () => {
    const [fill] = readMyFuel({ items: [{ id: "f", purchasedAt: "2026-03-03T19:00:00Z", unitNumber: "101", gallons: 180, pricePerGallon: 4.088, fuelType: "Def fluid" }] }).items;
    expect(fillDetailLine(fill)).toBe("Truck 101 · 180 gal · $4.088/gal · DEF");
    expect(myFuelLine(readMyFuel({ period: PAY, totals: { count: 0 }, items: [] }))).toBe("Feb 27 – Mar 12, 2026 · No fuel bought yet");
  });
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the My fuel page", () => {
  it("lists the fill-ups of the period running now, keeps the periods when an answer has none, and reads nothing for an unfinished range", async () => {
    const server = fakeServer((request) => {
      if (request.path === "/fuel-checks/mine")
        return json({
          period: PAY,
          periods: [{ from: "2026-02-13", to: "2026-02-26" }, { ...PAY, current: true }],
          totals: { count: 2, gallons: 302.5, cost: 1237.15 },
          items: [
            { id: "fp3", purchasedAt: "2026-03-03T14:00:00Z", unitNumber: "101", location: "KINGMAN", jurisdiction: "AZ", vendor: "Canyon Fuel Plaza", gallons: 180, cost: 735.9, pricePerGallon: 4.088, fuelType: "Diesel #2" },
          ],
          truncated: true,
        });
      return json({ period: { from: "2026-02-13", to: "2026-02-26", payPeriod: true }, totals: { count: 0 }, items: [] });
    });
    await mount(<MyFuelPage />, "/my-fuel");
    await until(() => expect(text()).toContain("$1,237.15 · 302.5 gal · 2 fill-ups"));
    expect(text()).toContain("Kingman, AZ · Canyon Fuel Plaza");
    expect(text()).toContain("Truck 101 · 180 gal · $4.088/gal");
    expect(text()).toContain("Not every fill-up in these days is listed here.");
    const select = field("Days") as unknown as HTMLSelectElement;
    expect(select.id).toBe("my-fuel-period");

    await act(async () => {
      select.value = "2026-02-13..2026-02-26";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await until(() => expect(text()).toContain("No fuel bought in these days."));
    expect([...select.options].map((option) => option.text)).toEqual(["Feb 13 – Feb 26, 2026", "Feb 27 – Mar 12, 2026 · current", "Custom range…"]);

    await act(async () => {
      select.value = "custom";
      select.dispatchEvent(new Event("change", { bubbles: true }));
    });
    const asked = server.seen.length;
    const from = field("From");
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(from, "");
      from.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(text()).toContain("Pick the first and the last day.");
    expect(server.seen.length).toBe(asked);
    expect(field("From").id).toBe("my-fuel-from");
  });
});
