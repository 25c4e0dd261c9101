// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DriverPayTab } from "@/financials/driver-pay-tab";
import { resetPlanWrites } from "@/financials/plan-saver";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, unmount } from "../harness";
import { entry, load, statement } from "./pay-fixtures";

const PERIOD = {
  id: "p1",
  startsOn: "2026-03-02",
  endsOn: "2026-03-15",
  payDate: "2026-03-20",
  drivers: [
    statement({ name: "Dora Driver", status: "Draft", fuel: 400, deductions: 977.83, truckCosts: { insurance: 527.83, license: 50 }, loads: [load({ legId: "L1" })] }),
    statement({ name: "Bo Banks", status: "Approved", earningsByKind: [entry("lineHaul", 1000, 750)] }),
  ],
  totals: { drivers: 2, orders: 2, loadedMiles: 2000, emptyMiles: 200, earnings: 2250, reimbursements: 0, deductions: 977.83, fuel: 400, pay: -20 },
};

const LOAD_ITEM = {
  key: "load 1",
  fingerprint: "f1",
  number: "1042",
  drivers: ["Dora Driver"],
  payDates: ["2026-03-06"],
  billed: 2600,
  paidOn: 2400,
  owed: 150,
  types: [{ name: "Line Haul", billed: 2600, paidOn: 2400, percent: 75, owed: 150 }],
};
const CHECK = { linked: true, check: { compared: 5, differing: 1, open: 1, loads: [LOAD_ITEM], statements: [] } };

let answers: Record<string, (request: SeenRequest) => Answer>;
let server: ReturnType<typeof fakeServer>;

beforeEach(() => {
  resetPlanWrites();
  answers = {
    "GET /financials/driver-pay": () => json({ linked: true, updatedAt: "2026-03-16T15:20:00Z", periods: [PERIOD] }),
    "GET /financials/pay-check": () => json(CHECK),
    "GET /financials/pay-plans": () => json({ plans: null }),
    "PUT /financials/pay-plans": (request) => json({ plans: request.body, updatedAt: "2026-03-16T16:00:00Z", updatedByName: "Olive Office" }),
  };
  server = fakeServer((request) => {
    const key = `${request.method} ${request.path}`;
    const found = answers[key] ?? (request.path.startsWith("/financials/pay-check/items/") ? answers[`${request.method} item`] : undefined);
    return found ? found(request) : json({ message: "no such path" }, 404);
  });
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

const page = () => (
  <ShellContextProvider value={{ ...NO_SHELL, role: "admin" }}>
    <DriverPayTab />
  </ShellContextProvider>
);

describe("the Driver pay tab", () => {
  it.each([
    { answer: { linked: false }, shows: "This carrier isn’t connected to Quarro TMS, so there are no figures to show here." },
    { answer: { linked: true }, shows: "The driver pay hasn’t been read from Quarro yet." },
    { answer: { linked: true, periods: [] }, shows: "No pay periods in Quarro yet." },
  ])("before there are periods: $shows", async ({ answer, shows }) => {
    answers["GET /financials/driver-pay"] = () => json(answer);
    await mount(page());
    expect(text()).toContain(shows);
    expect(text()).not.toContain("Pay by driver");
    // The pay check shows only for a linked carrier.
    expect(text().includes("Pay check")).toBe(answer.linked);
  });

  it("shows the period's statements, with a draft's status left out", async () => {
    await mount(page());
    expect((field("Pay period") as unknown as HTMLSelectElement).selectedOptions[0].textContent).toBe("Mar 2 – Mar 15, 2026 · paid Mar 20, 2026");
    const rows = [...document.querySelectorAll('table[aria-label="Pay by driver"] tbody tr')].map((row) => row.querySelector("th")?.textContent);
    expect(rows).toEqual(["Dora Driver", "Bo BanksApproved"]);
    expect(text()).toContain("fuel $400.00");
    expect(text()).toContain("−$20.00");
    expect(text()).toContain("Read from Quarro · Mar 16, 8:20 AM");
  });

  it.each([
    { name: "a 404", answer: () => json({ message: "Cannot GET" }, 404), shows: null },
    { name: "a 403", answer: () => json({ message: "Forbidden resource" }, 403), shows: null },
    { name: "a failure", answer: () => json({ message: "boom" }, 500), shows: "The pay check could not be read just now." },
    { name: "no check yet", answer: () => json({ linked: true, check: null }), shows: "The pay check appears after the next read from Quarro." },
  ])("the pay check after $name", async ({ answer, shows }) => {
    answers["GET /financials/pay-check"] = answer;
    await mount(page());
    expect(text().includes("Pay check")).toBe(shows !== null);
    if (shows) expect(text()).toContain(shows);
  });

  it("marks a load checked with its fingerprint and keeps it in the list", async () => {
    answers["PUT item"] = () => json({ note: "paid in April", checkedAt: "2026-03-16T17:00:00Z", checkedByName: "Olive Office" });
    await mount(page());
    expect(text()).toContain("5 loads compared · 1 to check");
    await click(button("▸ Loads to check · 1 to check"));
    await click(document.querySelector<HTMLButtonElement>('button[aria-label="Mark checked Load 1042 · Dora Driver · paid Mar 6, 2026"]')!);
    const note = field("Note (optional)") as unknown as HTMLTextAreaElement;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(note, "  paid in April ");
      note.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click(button("Save"));
    await settle();
    const put = server.seen.find((request) => request.method === "PUT");
    expect(put).toMatchObject({ path: "/financials/pay-check/items/load%201", body: { fingerprint: "f1", note: "paid in April" } });
    expect(text()).toContain("Checked by Olive Office · Mar 16, 2026, 10:00 AM MST");
    expect(text()).toContain("“paid in April”");
    expect(text()).toContain("5 loads compared · all checked");
    expect(button("Reopen")).toBeTruthy();
  });

  it("says why a mark was not saved and reads the check again on a 409", async () => {
    answers["PUT item"] = () => json({ message: "This item changed since it was read." }, 409);
    await mount(page());
    const reads = server.count("GET", "/financials/pay-check");
    await click(button("▸ Loads to check · 1 to check"));
    await click(button("Mark checked"));
    await click(button("Save"));
    await settle();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("The mark was not saved. This item changed since it was read.");
    expect(server.count("GET", "/financials/pay-check")).toBe(reads + 1);
    // The note stays open to try again.
    expect(button("Save")).toBeTruthy();
  });

  it("keeps a percent that does not read out of the plan, and saves one that does", async () => {
    await mount(page());
    expect(text()).toContain("Not changed yet. Changes are saved for everyone who opens Financials.");
    const proposed = [...document.querySelectorAll("section")].find((section) => section.querySelector("h3")?.textContent === "Proposed plan")!;
    const label = [...proposed.querySelectorAll("label")].find((node) => node.textContent === "Line haul")!;
    const proposedLineHaul = document.getElementById(label.htmlFor) as HTMLInputElement;
    const typeInto = async (input: HTMLInputElement, value: string) =>
      act(async () => {
        Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
        input.dispatchEvent(new Event("input", { bubbles: true }));
      });
    await typeInto(proposedLineHaul, "101");
    expect(text()).toContain("A number from 0 to 100, or empty to pay it as Quarro paid it.");
    await act(async () => new Promise((done) => setTimeout(done, 900)));
    expect(server.count("PUT", "/financials/pay-plans")).toBe(0);

    await typeInto(proposedLineHaul, "85");
    expect(text()).toContain("Saving…");
    await act(async () => new Promise((done) => setTimeout(done, 900)));
    await settle();
    const put = server.seen.find((request) => request.method === "PUT" && request.path === "/financials/pay-plans");
    expect((put?.body as { proposed: { percents: { lineHaul: number } } }).proposed.percents.lineHaul).toBe(85);
    expect(text()).toContain("Saved");
  });
});
