// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { FuelPage } from "@/fuel/fuel-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, mount, settle, text, unmount, until } from "../harness";

const router = vi.hoisted(() => ({ search: "", replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/fuel",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: router.replace, push: vi.fn() }),
}));

const away = { id: "fp1", totalCost: 612.4, vendor: "Desert Sun Fuel", location: "QUARTZSITE", jurisdiction: "AZ", unitNumber: "102", fuelVolume: 148.2, check: { status: "away" } };
const present = { id: "fp4", totalCost: 501.25, vendor: "Canyon Fuel Plaza", unitNumber: "101", check: { status: "present" } };
const dropped = { id: "pk1", unitNumber: "104", place: "North yard", verdict: "dropped", engineOffMinutes: 630, gallons: 38, levelParked: 71, levelStarted: 52 };
const purchases = (rows: unknown[], counts: Record<string, number> = {}) => json({ rows, counts: { unreviewed: rows.length, ...counts } });
const parks = (rows: unknown[], counts: Record<string, number> = {}) => json({ rows, counts: { unreviewed: rows.length, dropped: rows.length, ...counts } });

type Route = (request: SeenRequest) => Response | undefined;
function serve(route: Route) {
  return fakeServer((request) => route(request) ?? json({ message: "no such path" }, 404));
}

async function open(search = "", role = "dispatcher") {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role, user: readShellUser({ id: "u1", name: "Olive Office", role }) }}>
      <FuelPage />
    </ShellContextProvider>,
    `/fuel?${search}`,
  );
  await settle();
}

const tabBadge = () => document.getElementById("fuel-tab-check")?.querySelector(".sr-only")?.textContent ?? null;
const rowText = (id: string) => document.getElementById(id)?.textContent ?? "";

beforeEach(() => router.replace.mockClear());
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the Fuel page", () => {
  it("is the office's, and tells the Purchases tab what waits on the check", async () => {
    await open("", "driver");
    expect(text()).toBe("The fuel check is the office's.");
    unmount();

    serve((request) =>
      request.path.startsWith("/fuel-checks/parks?filter=attention&days=30") ? parks([dropped]) : request.path.startsWith("/fuel-checks?filter=attention&days=400") ? purchases([away]) : undefined,
    );
    await open();
    await until(() => expect(text()).toContain("2 things want an answer on Fuel check."));
    expect(tabBadge()).toBe("2 things wait for an answer");
    expect(text()).toContain("Miles per gallon, truck by truck, are on the dashboard.");
    await click(button("See them"));
    expect(router.replace).toHaveBeenCalledWith("/fuel?tab=check", { scroll: false });
    await until(() => expect(document.getElementById("fuel-fp1")).not.toBeNull());
  });

  it("shows the parks under the purchases' failure, and tries only the failed list again", async () => {
    let refuse = true;
    const server = serve((request) => {
      if (request.path.startsWith("/fuel-checks/parks")) return parks([dropped]);
      if (request.path.startsWith("/fuel-checks?")) return refuse ? json({ message: "The fuel check is being rebuilt." }, 503) : purchases([]);
      return undefined;
    });
    await open("tab=check");
    await until(() => expect(text()).toContain("The fuel check is being rebuilt."));
    expect(text()).toContain("Fuel gone from a parked truck");
    expect(rowText("park-pk1")).toContain("Truck 104 · North yard");
    expect(rowText("park-pk1")).toContain("engine off 11 h");
    expect(rowText("park-pk1")).toContain("Parked 71% · started 52% · about 38 gal");

    refuse = false;
    await click(button("Try again"));
    await until(() => expect(text()).toContain("No purchase waits for an answer."));
    expect(server.count("GET", "/fuel-checks/parks?filter=attention&days=30")).toBe(1);
    expect(server.count("GET", "/fuel-checks?filter=attention&days=400")).toBe(2);
  });

  it("takes an answer on a purchase in place of the row, and counts one less waiting", async () => {
    let answers = 0;
    const server = serve((request) => {
      if (request.path === "/fuel-checks/fp1/review") {
        answers += 1;
        if (answers === 1) return json({ message: "Answers are closed for a minute." }, 409);
        return json({ ...away, review: { verdict: "ours", byName: "Dale Dispatcher", at: "2026-03-05T21:07:00Z", note: "rental truck" } });
      }
      if (request.path.startsWith("/fuel-checks/parks")) return parks([]);
      if (request.path.startsWith("/fuel-checks?")) return purchases([away, present]);
      return undefined;
    });
    await open("tab=check");
    await until(() => expect(tabBadge()).toBe("2 things wait for an answer"));
    expect(rowText("fuel-fp4")).not.toContain("Ours");
    const note = document.querySelector<HTMLInputElement>('[aria-label="Note about this purchase"]')!;
    expect(note.placeholder).toBe("Note (optional) — e.g. rental truck, or reported to EFS");
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(note, "  rental truck ");
    note.dispatchEvent(new Event("input", { bubbles: true }));

    await click(button("Ours"));
    await until(() => expect(rowText("fuel-fp1")).toContain("Answers are closed for a minute."));
    await click(button("Ours"));
    await until(() => expect(rowText("fuel-fp1")).toContain("Ours — answered"));
    expect(server.seen.filter((request) => request.method === "POST").map((request) => request.body)).toEqual([
      { verdict: "ours", note: "rental truck" },
      { verdict: "ours", note: "rental truck" },
    ]);
    expect(rowText("fuel-fp1")).toContain("Answered ours by Dale Dispatcher, Mar 5, 2026, 02:07 PM MST — rental truck");
    expect(document.querySelector('[aria-label="Note about this purchase"]')).toBeNull();
    expect(tabBadge()).toBe("1 thing waits for an answer");
  });

  it("opens a park named in the address among the drops of 400 days, outlined and brought into view", async () => {
    const scrolled = vi.fn();
    Element.prototype.scrollIntoView = scrolled;
    const server = serve((request) => {
      if (request.path.startsWith("/fuel-checks/parks")) return parks([{ ...dropped, id: "pk4", review: { verdict: "theft", byName: "Mona Manager" } }], { unreviewed: 0 });
      if (request.path.startsWith("/fuel-checks?")) return purchases([away]);
      return undefined;
    });
    await open("park=pk4");
    await until(() => expect(rowText("park-pk4")).toContain("Theft — answered"));
    expect(server.seen.map((request) => request.path)).toContain("/fuel-checks/parks?filter=dropped&days=400");
    expect(document.getElementById("park-pk4")!.className).toMatch(/focused/);
    expect(scrolled).toHaveBeenCalledTimes(1);
    expect(scrolled.mock.calls[0]).toEqual([{ block: "center" }]);
    // The page counts what waits, since the check shows another view.
    await until(() => expect(tabBadge()).toBe("1 thing waits for an answer"));
    expect(button("Parked trucks (1)").getAttribute("aria-pressed")).toBe("true");
    expect(button("Needs an answer (1)").getAttribute("aria-pressed")).toBe("false");

    await click(document.querySelector<HTMLInputElement>('input[type="checkbox"]')!);
    await until(() => expect(server.seen.map((request) => request.path)).toContain("/fuel-checks/parks?filter=all&days=30"));
  });

  it.each([
    { view: "No truck there", parkRows: [], want: "Nothing here." },
    { view: "Needs an answer", parkRows: [], want: "Nothing waits for an answer — no purchase the checks could not clear, and no parked truck that lost fuel in the last 30 days." },
    { view: "Parked trucks", parkRows: [], want: "No parked truck lost fuel in this period." },
  ])("says so when the $view view is empty", async ({ view, parkRows, want }) => {
    serve((request) => (request.path.startsWith("/fuel-checks/parks") ? parks(parkRows) : request.path.startsWith("/fuel-checks?") ? purchases([], { unchecked: 1 }) : undefined));
    await open("tab=check");
    await click(button(view));
    await until(() => expect(text()).toContain(want));
    if (view !== "Parked trucks") expect(text()).toContain("1 purchase in this period not checked yet — the check works through about a hundred an hour, newest first.");
    else expect(text()).not.toContain("not checked yet");
  });
});
