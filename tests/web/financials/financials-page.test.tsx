// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FinancialsPage } from "@/financials/financials-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type Answer } from "../fakes";
import { act } from "react";
import { button, click, mount, rerender, settle, unmount } from "../harness";

const router = vi.hoisted(() => ({ path: "/financials", search: "", replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => router.path,
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: router.replace, push: vi.fn() }),
}));

function page(role: string | null) {
  return (
    <ShellContextProvider value={{ ...NO_SHELL, role }}>
      <FinancialsPage />
    </ShellContextProvider>
  );
}

const tabs = () => [...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent);
const selected = () => document.querySelector('[role="tab"][aria-selected="true"]')?.id;
const text = () => document.getElementById("financials-panel")?.textContent ?? "";

const SUMMARY = {
  linked: true,
  updatedAt: "2025-03-05T21:07:00Z",
  summary: {
    months: [],
    totals: { revenue: 1234.5, expenses: 2000, net: -765.5 },
    revenueLines: [{ name: "", total: 1234.5 }],
    expenseLines: [],
  },
};

let summary: () => Answer;
beforeEach(() => {
  router.search = "";
  router.replace.mockClear();
  summary = () => json(SUMMARY);
  fakeServer((request) => (request.path === "/financials/summary" ? summary() : json({ message: "no such path" }, 404)));
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the Financials page", () => {
  it("shows only Loading… until the role is known", async () => {
    await mount(page(null));
    expect(document.body.textContent).toContain("Financials");
    expect(tabs()).toEqual([]);
    expect(document.querySelector('[role="status"]')?.textContent).toBe("Loading…");
  });

  it("shows a manager the summary for ?tab=bank, with three tabs", async () => {
    router.search = "tab=bank";
    await mount(page("manager"));
    expect(tabs()).toEqual(["Summary", "Receivables", "Driver pay"]);
    expect(selected()).toBe("financials-tab-summary");
    expect(document.querySelector('[role="tablist"]')?.getAttribute("aria-label")).toBe("Financials");
  });

  it("follows the address from outside, and replaces it for a clicked tab", async () => {
    router.search = "tab=profit";
    await mount(page("admin"));
    expect(selected()).toBe("financials-tab-profit");
    router.search = "tab=bank";
    await rerender(page("admin"));
    expect(selected()).toBe("financials-tab-bank");
    await click(document.getElementById("financials-tab-summary")!);
    expect(router.replace).toHaveBeenCalledWith("/financials", { scroll: false });
    expect(selected()).toBe("financials-tab-summary");
  });
});

describe("the Summary tab", () => {
  it("without months shows the cards and the lists but no chart or table", async () => {
    await mount(page("admin"));
    expect(text()).toContain("Read from Quarro · Mar 5, 2:07 PM");
    expect(text()).toContain("Total revenue$1,234.50Year to date");
    expect(text()).toContain("Net\u2212$765.50");
    expect(text()).toContain("Unnamed");
    expect(text()).toContain("Nothing on the income statement.");
    expect(document.querySelector('[aria-label="Revenue and expenses by month"]')).toBeNull();
    expect(document.querySelector('[aria-label="The months, to the cent"]')).toBeNull();
  });

  it("draws a month a slot with its name, and the table with the year's totals", async () => {
    summary = () =>
      json({
        ...SUMMARY,
        summary: {
          ...SUMMARY.summary,
          months: [
            { period: "2025-01", revenue: 1000, expenses: 400, net: 600 },
            { period: "2025-02", revenue: 234.5, expenses: 1600, net: -1365.5 },
          ],
        },
      });
    await mount(page("admin"));
    const slots = [...document.querySelectorAll('[aria-label="Revenue and expenses by month"] g[tabindex="0"]')];
    expect(slots.map((slot) => slot.getAttribute("aria-label"))).toEqual([
      "Jan 2025: revenue $1,000.00, expenses $400.00, net $600.00",
      "Feb 2025: revenue $234.50, expenses $1,600.00, net \u2212$1,365.50",
    ]);
    const rows = [...document.querySelectorAll('[aria-label="The months, to the cent"] tr')].map((row) => row.textContent);
    expect(rows).toEqual(["MonthRevenueExpensesNet", "Jan 2025$1,000.00$400.00$600.00", "Feb 2025$234.50$1,600.00\u2212$1,365.50", "Year to date$1,234.50$2,000.00\u2212$765.50"]);
  });

  it.each([
    { answer: () => json({ linked: false }), shows: "Financials are read from Quarro" },
    { answer: () => json({ linked: true, summary: null }), shows: "The first income statement hasn’t been read from Quarro yet." },
    { answer: () => json({ message: "Quarro is resting." }, 503), shows: "Quarro is resting." },
    { answer: (): Answer => "unreachable", shows: "Could not read the figures. Please try again." },
  ])("shows $shows", async ({ answer, shows }) => {
    summary = answer;
    await mount(page("admin"));
    expect(text()).toContain(shows);
  });

  it("takes only the newest answer, and reads again when the page shows again", async () => {
    const answers: ((response: Response) => void)[] = [];
    summary = () => new Promise<Response>((resolve) => answers.push(resolve)) as never;
    await mount(page("admin"));
    expect(answers).toHaveLength(1);
    expect(button("Reading…").disabled).toBe(true);
    // While the first read is out, the page shows again and reads again; the first answer then comes last.
    Object.defineProperty(document, "visibilityState", { value: "visible", configurable: true });
    await act(async () => document.dispatchEvent(new Event("visibilitychange")));
    expect(answers).toHaveLength(2);
    const figures = (revenue: number) => json({ ...SUMMARY, summary: { ...SUMMARY.summary, totals: { revenue, expenses: 0, net: revenue } } });
    await act(async () => answers[1](figures(20)));
    await settle();
    await act(async () => answers[0](figures(10)));
    await settle();
    expect(text()).toContain("Total revenue$20.00");
  });

  it("keeps the figures on a failed refresh and says they are the last ones read", async () => {
    await mount(page("admin"));
    summary = () => json({ message: ["Quarro is resting", "try later"] }, 503);
    await click(button("Refresh"));
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("Quarro is resting; try later The figures below are the last ones read.");
    expect(text()).toContain("Total revenue$1,234.50");
  });
});
