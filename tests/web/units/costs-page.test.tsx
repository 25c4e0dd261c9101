// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { CostsPage } from "@/units/costs-page";
import { forgetCategories } from "@/units/records-data";
import { fakeServer, json, type Answer } from "../fakes";
import { mount, settle, text, unmount } from "../harness";

vi.mock("next/navigation", () => ({ usePathname: () => "/costs", useSearchParams: () => new URLSearchParams(), useRouter: () => ({ push: vi.fn(), replace: vi.fn() }) }));

const FIGURES = {
  unitNumbers: ["101", "106"],
  totalCost: 3212.4,
  recordCount: 3,
  pendingReviewCount: 0,
  byUnit: [
    { unitNumber: "101", cost: 762.4, count: 2 },
    { unitNumber: "106", cost: 2450, count: 1 },
  ],
  byCategory: [{ category: "engine", cost: 2450, count: 1 }, { category: null, cost: 762.4, count: 2 }],
  byMonth: [],
};

function serve(costs: (path: string) => Answer | Promise<Answer>) {
  return fakeServer((request) => {
    if (request.path.startsWith("/stats/my-trucks")) return costs(request.path);
    if (request.path.startsWith("/settings/service-categories")) return json([{ slug: "engine", label: "Engine & drivetrain" }]);
    return json({ message: "no such path" }, 404);
  });
}

async function open() {
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user: readShellUser({ id: "u1", name: "Olive Office", role: "admin", ownerViewAvailable: true }), role: "admin" }}>
      <CostsPage />
    </ShellContextProvider>,
  );
}

async function setDate(label: string, value: string) {
  const input = document.getElementById([...document.querySelectorAll("label")].find((node) => node.textContent === label)!.htmlFor) as HTMLInputElement;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
  await settle();
}

const asked = (server: ReturnType<typeof fakeServer>) => server.seen.filter((r) => r.path.startsWith("/stats")).map((r) => r.path);

beforeEach(() => {
  localStorage.setItem("accessToken", "token");
  forgetCategories();
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the owner's truck costs", () => {
  it("asks without dates, and shows the figures, the cards and the bars", async () => {
    const server = serve(() => json(FIGURES));
    await open();
    expect(asked(server)).toEqual(["/stats/my-trucks"]);
    expect(document.querySelector("h1")?.textContent).toBe("Your trucks — 101, 106");
    expect(text()).toContain("All time");
    expect(text()).toContain("$3,212.40");
    expect(text()).toContain("Nothing waiting on your trucks");
    const byUnit = document.querySelector('section[aria-label="Cost by unit"]')!;
    expect([...byUnit.querySelectorAll("a")].map((a) => [a.textContent, a.getAttribute("href")])).toEqual([
      ["Truck 101", "/units/detail?number=101"],
      ["Truck 106", "/units/detail?number=106"],
    ]);
    expect([...byUnit.querySelectorAll<HTMLElement>("tbody span span")].map((bar) => bar.style.width)).toEqual([`${(100 * 762.4) / 2450}%`, "100%"]);
    expect(document.querySelector('section[aria-label="Cost by category"]')!.textContent).toContain("Uncategorized");
    expect(document.querySelector('section[aria-label="Cost by month"]')!.textContent).toContain("No data yet.");
  });

  it("asks again at each change of a date, and takes only the newest answer", async () => {
    let release: (() => void) | null = null;
    const server = serve((path) => {
      if (path === "/stats/my-trucks?from=2026-01-01") return new Promise<Answer>((done) => (release = () => done(json({ ...FIGURES, totalCost: 1, from: "2026-01-01" }))));
      if (path.includes("to=")) return json({ ...FIGURES, totalCost: 2, from: "2026-01-01", to: "2026-03-31" });
      return json(FIGURES);
    });
    await open();
    await setDate("From", "2026-01-01");
    // The figures shown stay while the newer request runs.
    expect(text()).toContain("$3,212.40");
    await setDate("To", "2026-03-31");
    await act(async () => release?.());
    await settle();
    expect(asked(server)).toEqual(["/stats/my-trucks", "/stats/my-trucks?from=2026-01-01", "/stats/my-trucks?from=2026-01-01&to=2026-03-31"]);
    expect(text()).toContain("$2.00");
    expect(text()).toContain("Jan 1, 2026 – Mar 31, 2026");
  });

  it.each<[string, Answer, string]>([
    ["an answer without a total", json({ ...FIGURES, totalCost: "3212" }), "Could not load your cost figures."],
    ["a refusal", json({ message: " Not an owner " }, 403), "Not an owner"],
  ])("%s clears the figures and says why", async (_, answer, message) => {
    serve(() => answer);
    await open();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(message);
    expect(document.querySelector("h1")?.textContent).toBe("Your trucks");
    expect(text()).toContain("All time");
    expect(text()).not.toContain("Total cost");
  });
});
