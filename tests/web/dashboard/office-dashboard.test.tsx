// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DashboardPage } from "@/dashboard/dashboard-page";
import { forgetLayoutCache } from "@/dashboard/use-dashboard-layout";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { forgetCategories } from "@/units/records-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { alertText, button, click, field, mount, settle, text, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const inDays = (days: number) => new Date(Date.now() + days * 86_400_000).toISOString().slice(0, 10);

const ALERTS = [
  { severity: "warning", type: "document_expiry", message: "Annual inspection runs out", unitId: "v2", unitNumber: "102", dueDate: inDays(1), vehicleRecordDueDate: inDays(40) },
  { severity: "info", type: "pm_due", message: "PM due", unitId: "v1", unitNumber: "101", dueDate: inDays(31) },
];
const SUMMARY = {
  totalCost: 3212.4,
  recordCount: 3,
  pendingReviewCount: 4,
  byUnit: [{ unitNumber: "101", cost: 762.4, count: 2 }],
  byCategory: [{ category: "pm_service", cost: 612.4, count: 1 }, { category: null, cost: 150, count: 1 }],
  byMonth: [{ month: "2026-01", cost: 612.4, count: 1 }],
};

interface Setup {
  stored?: unknown[];
  layout?: (request: SeenRequest) => Response | "unreachable" | Promise<Response>;
  records?: (request: SeenRequest) => Response;
}

function serve({ stored = [], layout, records }: Setup = {}) {
  return fakeServer((request) => {
    const path = request.path.split("?")[0];
    if (path === "/dashboard/layout") {
      if (layout) return layout(request);
      return json({ widgets: request.method === "PUT" ? (request.body as { widgets: unknown[] }).widgets : stored });
    }
    if (path === "/alerts") return json({ items: ALERTS });
    if (path === "/documents/readiness") {
      return json({ blockers: [{ entity: { scope: "unit", key: "101", label: "101" }, items: [{ typeCode: "REG", label: "Registration", stops: true, state: "expired", daysLeft: -3, dueDate: inDays(-3) }] }] });
    }
    if (path === "/stats/summary") return json(SUMMARY);
    if (path === "/records") return records ? records(request) : json({ items: [], total: request.path.includes("extraction_failed") ? 2 : 9 });
    if (path === "/records/incomplete") return json({ driverQueues: { items: [{ pending: 2 }] }, unconfirmedRecords: { items: [], total: 0 } });
    if (path === "/fuel-economy") return json({ items: [{ unitId: "v1", unitNumber: "101", mpg: 6.84 }] });
    if (path === "/financials/summary") return json({ linked: true, summary: { totals: { revenue: 1000, expenses: 1500, net: -500 } } });
    if (path === "/financials/receivables") {
      return json({ linked: true, receivables: { open: 900, over60: 0, customers: [{ name: " Acme ", open: 500, share: 0.5 }] } });
    }
    if (path === "/financials/driver-pay") return json({ linked: true, periods: [] });
    if (path === "/settings/service-categories") return json([{ slug: "pm_service", label: "PM service" }]);
    return json({ message: "no such path" }, 404);
  });
}

async function open(role: string, { owner = false } = {}) {
  const user = readShellUser({ id: "u1", name: "Olive Office", role, ownerViewAvailable: owner });
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user, role }}>
      <DashboardPage />
    </ShellContextProvider>,
  );
  await settle();
}

const widgets = () => [...document.querySelectorAll("[data-widget]")].filter((node) => node.childElementCount > 0).map((node) => node.getAttribute("data-widget"));
const named = (name: string) => document.querySelector<HTMLButtonElement>(`button[aria-label="${name}"]`)!;
const showBox = (label: string) => document.querySelector<HTMLInputElement>(`input[aria-label="Show ${label}"]`)!;
const puts = (seen: SeenRequest[]) => seen.filter((request) => request.method === "PUT").map((request) => (request.body as { widgets: unknown[] }).widgets);

beforeEach(() => {
  forgetLayoutCache();
  forgetCategories();
});
afterEach(() => {
  unmount();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("the manager's dashboard", () => {
  it("shows the banners, the figures and the cost tables", async () => {
    serve();
    await open("admin", { owner: true });
    await until(() => expect(text()).toContain("Cost by category"));
    expect(text()).toContain("DO NOT DISPATCH");
    expect(text()).toContain("Not road-legal today: 1 truck");
    expect(text()).toContain("Open the trucks");
    expect(text()).toContain("1 thing to resolve before it expires");
    const upcoming = document.querySelector("section[aria-labelledby='next-thirty-days']")!.textContent;
    expect(upcoming).toContain("Unit 102 · Annual inspection runs out");
    expect(upcoming).toContain("tomorrow (");
    expect(upcoming).not.toContain("PM due");
    expect(widgets()).toEqual(["financials", "stats", "unfinished-receipts", "quick-links", "owner-costs", "fuel-economy", "alerts", "cost-tables"]);
    expect(text()).toContain("−$500.00 net");
    expect(text()).toContain("Acme — 50% of it");
    expect(text()).toContain("No pay periods yet");
    expect(text()).toContain("Open review queue →");
    expect(document.querySelector('a[href="/records?status=extraction_failed"]')?.textContent).toContain("2");
    expect([...document.querySelectorAll("#fleet-costs a")].map((a) => [a.textContent, a.getAttribute("href")])).toEqual([["Unit 101", "/units/detail?number=101"]]);
    expect(text()).toContain("Uncategorized");
    expect([field("From").placeholder, field("To").placeholder]).toEqual(["YYYY-MM-DD", "YYYY-MM-DD"]);
    expect(text()).toContain("Users");
  });

  it("hides every widget and keeps the banners; back to the default sends an empty list", async () => {
    const server = serve();
    await open("manager");
    await until(() => expect(button("Customize")).toBeTruthy());
    await click(button("Customize"));
    expect(document.activeElement?.textContent).toBe("Customize your dashboard");
    for (const box of document.querySelectorAll<HTMLInputElement>('input[aria-label^="Show "]')) await click(box);
    expect(text()).toContain("Cost tables hidden.");
    await click(button("Save"));
    await until(() => expect(text()).toContain("Everything on your dashboard is hidden. Press Customize to choose what to show."));
    expect(text()).toContain("DO NOT DISPATCH");
    expect(puts(server.seen)[0]).toHaveLength(8);
    await until(() => expect(document.activeElement?.textContent).toBe("Customize"));

    await click(button("Customize"));
    await click(button("Back to the default"));
    await click(button("Save"));
    await until(() => expect(widgets()).toContain("stats"));
    expect(puts(server.seen)[1]).toEqual([]);
  });

  it("keeps the other view's entries through a save, and says when a save fails", async () => {
    const stored = [{ id: "mystery", visible: true }, { id: "alerts", visible: "yes" }];
    let refuse = false;
    const server = serve({
      layout: (request) => {
        if (request.method === "GET") return json({ widgets: stored });
        if (refuse) return json({ message: "The layout store is down." }, 503);
        return json({ widgets: (request.body as { widgets: unknown[] }).widgets });
      },
    });
    await open("manager");
    await until(() => expect(button("Customize")).toBeTruthy());
    await click(button("Customize"));
    await click(named("Move Alerts up"));
    expect(text()).toContain("Alerts, 6 of 8.");
    await click(button("Save"));
    await until(() => expect(puts(server.seen)).toHaveLength(1));
    expect(puts(server.seen)[0].map((entry) => (entry as { id: string }).id)).toEqual([
      "financials", "stats", "unfinished-receipts", "quick-links", "fuel-live", "alerts", "fuel-economy", "cost-tables", "mystery",
    ]);

    refuse = true;
    await click(button("Customize"));
    await click(showBox("Financials"));
    await click(button("Save"));
    await until(() => expect(alertText()).toBe("Your dashboard was not saved: The layout store is down."));
    expect(text()).toContain("Customize your dashboard");
    await act(async () => document.querySelector("section[aria-labelledby='customize-title']")!.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(text()).not.toContain("Customize your dashboard");
  });

  it("gives the default arrangement when the layout takes over 3 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    serve({ layout: () => new Promise(() => undefined) });
    await open("manager");
    expect(text()).toContain("Loading…");
    expect(() => button("Customize")).toThrow();
    await act(async () => vi.advanceTimersByTime(3000));
    await until(() => expect(widgets()).toContain("stats"));
    expect(button("Customize")).toBeTruthy();
  });
});

describe("the dispatcher's dashboard", () => {
  it("has no financials, cost tables or dates, always its alerts, and a red box when the records fail", async () => {
    serve({ records: (request) => (request.path.includes("pending_review") ? json({ message: "Records are down." }, 503) : json({ total: 5 })) });
    await open("dispatcher");
    await until(() => expect(alertText()).toBe("Records are down."));
    expect(widgets()).toEqual(["stats", "unfinished-receipts", "quick-links", "fuel-economy", "alerts"]);
    expect(document.querySelector("input")).toBeNull();
    expect(text()).toContain("Fleet activity, records and alerts");
    expect(text()).not.toContain("Users");
    expect(text()).toContain("Alerts");
  });

  it("shows the empty text when there are no alerts, with the counts", async () => {
    fakeServer((request) => {
      const path = request.path.split("?")[0];
      if (path === "/alerts") return json([]);
      if (path === "/records") return json({ total: request.path.includes("status") ? 1 : 12 });
      if (path === "/dashboard/layout") return json({ widgets: [] });
      return json({ message: "no" }, 404);
    });
    await open("dispatcher");
    await until(() => expect(text()).toContain("No active alerts. Everything looks good."));
    expect(document.querySelector('a[href="/records"]')?.textContent).toContain("12");
    expect(text()).not.toContain("Next 30 days");
    expect(text()).not.toContain("DO NOT DISPATCH");
  });
});

describe("the office's alerts", () => {
  const visibility = (state: "visible" | "hidden") => {
    Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  };

  it("are not read while the window is hidden, and read again when shown, not twice within 5 s", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    const server = serve();
    const reads = () => server.seen.filter((request) => request.path === "/alerts").length;
    await open("dispatcher");
    expect(reads()).toBe(1);
    await act(async () => visibility("hidden"));
    await act(async () => vi.advanceTimersByTime(900_000));
    expect(reads()).toBe(1);
    await act(async () => visibility("visible"));
    expect(reads()).toBe(2);
    await act(async () => window.dispatchEvent(new Event("focus")));
    expect(reads()).toBe(2);
    await act(async () => vi.advanceTimersByTime(5000));
    await act(async () => window.dispatchEvent(new Event("focus")));
    expect(reads()).toBe(3);
    visibility("visible");
  });
});
