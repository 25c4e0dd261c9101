// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { json, type SeenRequest } from "../fakes";
import { click, settle, unmount } from "../harness";
import { buttonIn, choose, held, openTab, panelText, router } from "./page-harness";

vi.mock("next/navigation", async () => {
  const { router } = await import("./fake-router");
  return {
    usePathname: () => router.path,
    useSearchParams: () => new URLSearchParams(router.search),
    useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
  };
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  router.search = "";
});

const COVERAGE = { linked: true, view: "bank", bank: { lines: 2, from: "2025-03-01", to: "2025-03-31", needCategory: { count: 1, inflow: 0, outflow: 50 } }, years: [] };

const line = (fields: Record<string, unknown>) => ({
  id: "l1",
  date: "2025-03-05",
  description: "Pilot fuel",
  amount: -50,
  category: null,
  source: "import",
  fileName: "march.csv",
  updatedAt: "2025-03-06T00:00:00Z",
  ...fields,
});

const view = (name: string) => click(buttonIn(document.querySelector('[aria-label="Show"]')!, name));

describe("the transactions", () => {
  it("files a line under the needs-a-category filter: it stays until the next read, and the sums drop it at once", async () => {
    const seen: SeenRequest[] = [];
    await openTab("bank", (request) => {
      seen.push(request);
      if (request.path.startsWith("/financials/cash-flow")) return json(COVERAGE);
      if (request.path.startsWith("/financials/bank/transactions?")) {
        return json({ items: [line({})], nextCursor: null, total: 1, inflow: 0, outflow: 50 });
      }
      if (request.method === "PATCH") return json(line({ category: "fleetSupportFuel", categorizedBy: "person", updatedAt: "2025-03-07T00:00:00Z" }));
    });
    expect(panelText()).toContain("2 lines on file · Mar 1, 2025 – Mar 31, 2025");
    await view("Transactions");
    expect(panelText()).toContain("1 line needs a category — $0.00 in, $50.00 out, not counted anywhere yet.");
    await click(buttonIn(document, "Show them"));
    expect(seen.at(-1)!.path).toBe("/financials/bank/transactions?category=none&limit=100");
    expect(panelText()).toContain("1 line · $0.00 in · $50.00 out");

    const select = document.querySelector<HTMLSelectElement>('select[aria-label="Category for Pilot fuel, Mar 5, 2025, $50.00 out"]')!;
    await choose(select, "fleetSupportFuel");
    expect(seen.find((request) => request.method === "PATCH")).toMatchObject({ path: "/financials/bank/transactions/l1", body: { category: "fleetSupportFuel" } });
    expect(panelText()).toContain("Filed. It leaves this list the next time the list is read.");
    expect(panelText()).toContain("0 lines · $0.00 in · $0.00 out");
  });

  it("sends only the last of the choices made while one runs", async () => {
    const first = held<Response>();
    const patches: unknown[] = [];
    await openTab("bank", (request) => {
      if (request.path.startsWith("/financials/cash-flow")) return json(COVERAGE);
      if (request.path.startsWith("/financials/bank/transactions?")) return json({ items: [line({})], total: 1, outflow: 50 });
      if (request.method === "PATCH") {
        patches.push(request.body);
        const category = (request.body as { category: string }).category;
        return patches.length === 1 ? first.promise : json(line({ category, updatedAt: `2025-03-0${patches.length + 6}T00:00:00Z` }));
      }
    });
    await view("Transactions");
    const select = () => document.querySelector<HTMLSelectElement>('select[id="category-l1"]')!;
    await choose(select(), "insurance");
    await choose(select(), "yardRent");
    await choose(select(), "softwareAdmin");
    expect(select().value).toBe("softwareAdmin");
    await act(async () => first.resolve(json(line({ category: "insurance", updatedAt: "2025-03-07T00:00:00Z" }))));
    await settle();
    expect(patches).toEqual([{ category: "insurance" }, { category: "softwareAdmin" }]);
    expect(select().value).toBe("softwareAdmin");
  });
});

describe("the upload", () => {
  const csv = () => new File(["Date,Description,Amount\n2025-03-05,Pilot fuel,-50\n"], "march.csv", { type: "text/csv" });

  async function pick(file: File) {
    const input = document.querySelector<HTMLInputElement>('#financials-panel input[type="file"]')!;
    Object.defineProperty(input, "files", { value: [file], configurable: true });
    await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
    await settle();
  }

  const PREVIEW = {
    id: "p1",
    fileName: "march.csv",
    format: "columns",
    rows: 2,
    newLines: 0,
    alreadyIn: 0,
    maybeIn: 2,
    lines: [
      { key: "a", date: "2025-03-05", description: "Pilot fuel", amount: -50, maybeIn: true },
      { key: "b", date: "2025-03-06", description: "Yard rent", amount: -900, category: "yardRent", categorySource: "file", maybeIn: true },
    ],
  };

  it("refuses a file over 5 MB before sending it", async () => {
    const server = await openTab("bank", (request) => (request.path.startsWith("/financials/cash-flow") ? json(COVERAGE) : json({ upload: null })));
    await click(buttonIn(document, "Upload statement"));
    await pick(new File([new Uint8Array(5_242_881)], "big.csv"));
    expect(panelText()).toContain("This file is 5.1 MB; a statement can be up to 5 MB. Download a shorter period and upload that.");
    expect(server.count("POST", "/financials/bank/imports")).toBe(0);
  });

  it("after a 504 looks the upload up by its key and shows the preview the service kept, without a second upload", async () => {
    let key: string | null = null;
    const server = await openTab("bank", (request) => {
      if (request.path.startsWith("/financials/cash-flow")) return json(COVERAGE);
      if (request.path === "/financials/bank/imports/waiting") return json({ upload: null });
      if (request.method === "POST" && request.path === "/financials/bank/imports") return json({ message: "Gateway Timeout" }, 504);
      if (request.path.startsWith("/financials/bank/imports/waiting?key=")) {
        key = request.path.split("=")[1];
        return json({ upload: PREVIEW });
      }
    });
    await click(buttonIn(document, "Upload statement"));
    await pick(csv());
    expect(key).toMatch(/^[0-9a-f]{32}$/);
    expect(server.count("POST", "/financials/bank/imports")).toBe(1);
    expect(panelText()).toContain("march.csv");
    expect(panelText()).toContain("A bank statement · 2 lines read");
  });

  it("has nothing to add while every line is maybe in, until one is ticked, and commits what was changed", async () => {
    const commits: unknown[] = [];
    await openTab("bank", (request) => {
      if (request.path.startsWith("/financials/cash-flow")) return json(COVERAGE);
      if (request.path === "/financials/bank/imports/waiting") return json({ upload: PREVIEW });
      if (request.path === "/financials/bank/imports/p1/commit") {
        commits.push(request.body);
        return json({ added: 1, skipped: 1 });
      }
    });
    await click(buttonIn(document, "Upload statement"));
    expect(panelText()).toContain("march.csv was read and is waiting. A bank statement · 2 lines read. 0 new lines, nothing added yet.");
    await click(buttonIn(document, "Review and add"));
    const add = () => buttonIn(document.getElementById("financials-panel")!, /^(Add \d|Nothing to add)/);
    expect(add().textContent).toBe("Nothing to add");
    expect(add().disabled).toBe(true);
    expect(panelText()).toContain("Nothing here is new. Check “Add anyway” on a line to add it.");
    const anyway = [...document.querySelectorAll<HTMLInputElement>('input[type="checkbox"]')][0];
    await click(anyway);
    expect(add().textContent).toBe("Add 1 line");
    expect(panelText()).toContain("1 line will come in with no category. It counts nowhere until filed");
    await choose(document.querySelector<HTMLSelectElement>("#preview-category-a")!, "fleetSupportFuel");
    await click(add());
    expect(commits).toEqual([{ categories: { a: "fleetSupportFuel" }, include: ["a"] }]);
    expect(panelText()).toContain("march.csv: Added 1 line; 1 was already in.");
  });
});
