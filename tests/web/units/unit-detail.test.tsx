// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { UnitDetailPage } from "@/units/unit-detail-page";
import { dvirLine, dvirSummary, readDvirSummary, receiptFileName, splitDue, unitRights } from "@/units/unit-detail-model";
import { previewSize } from "@/units/receipt-preview";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, mount, text, unmount, until } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/units/detail",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const report = (id: string, defects: number, certified: boolean, items = 4) => ({ id, reportDate: "2026-03-02", inspectionTypeLabel: "Post-trip", driverName: "Dora Driver", itemCount: items, defectCount: defects, defectCertifiedRepaired: certified });

describe("a vehicle's file", () => {
  it.each([
    { name: "two defects nobody certified", reports: [report("a", 2, false), report("b", 0, false)], want: ["2 reported defects have no mechanic certification of repair on file (396.11(c)).", "red"] },
    { name: "one defect nobody certified", reports: [report("a", 1, false)], want: ["1 reported defect has no mechanic certification of repair on file (396.11(c)).", "red"] },
    { name: "defects all certified", reports: [report("a", 1, true), report("b", 2, true)], want: ["3 reported defects, all certified repaired.", "amber"] },
    { name: "no defect", reports: [report("a", 0, false, 3), report("b", 0, false, 5)], want: ["8 items inspected across 2 reports, with no defect reported.", "green"] },
  ])("sums the inspection reports up: $name", ({ reports, want }) => {
    const summary = dvirSummary(reports.map((one) => readDvirSummary(one)!));
    expect([summary?.text, summary?.tone]).toEqual(want);
  });

  it("writes a report's line, signed or not", () => {
    const unsigned = readDvirSummary({ ...report("a", 2, false), driverName: null })!;
    expect(dvirLine(unsigned)).toBe("Driver not named  ·  4 items checked  ·  2 defects — NOT certified repaired  ·  not signed");
    const broken = readDvirSummary({ ...report("a", 0, false), driverSignedAt: "2026-03-02T15:00:00Z", driverSignature: { available: false } })!;
    expect(dvirLine(broken)).toContain("nothing found  ·  signed, but the signature image is unavailable");
  });

  it.each([
    { role: "admin", owned: [], want: { maintenanceFile: true, receipts: true, edit: true, documents: true } },
    { role: "dispatcher", owned: [], want: { maintenanceFile: false, receipts: false, edit: true, documents: true } },
    { role: "auditor", owned: [], want: { maintenanceFile: true, receipts: false, edit: false, documents: false } },
    { role: "driver", owned: ["101"], want: { maintenanceFile: true, receipts: true, edit: false, documents: false } },
    { role: "driver", owned: [], want: { maintenanceFile: false, receipts: false, edit: false, documents: false } },
  ])("gives a $role owning $owned what the file offers", ({ role, owned, want }) => {
    expect(unitRights(role, owned, "101")).toEqual(want);
  });

  it("keeps the timed alerts only until they expire", () => {
    const now = Date.parse("2026-03-05T18:00:00Z");
    const alerts = [
      { message: "Low bridge ahead", occurredAt: "2026-03-05T17:56:00Z", expiresAt: "2026-03-05T18:30:00Z" },
      { message: "Old warning", occurredAt: "2026-03-05T16:00:00Z", expiresAt: "2026-03-05T17:00:00Z" },
      { message: "1 violation still to correct", severity: "error" },
    ];
    const { timed, others } = splitDue(alerts, now);
    expect([timed.map((one) => one.message), others.map((one) => one.message)]).toEqual([["Low bridge ahead"], ["1 violation still to correct"]]);
  });

  it("names a receipt by its own name, else by the unit and the date", () => {
    expect(receiptFileName("shop.pdf", "101", "2026-01-12", true)).toBe("shop.pdf");
    expect(receiptFileName(null, "T 7", "2026-01-12T10:00:00Z", false)).toBe("unit-T 7-2026-01-12T10-00-00Z.jpg");
  });

  it.each([
    { name: "a letter page in a card 600 px wide", page: { width: 612, height: 792 }, box: { width: 600, height: 416 }, ratio: 1, want: { width: 321, height: 416 } },
    { name: "a sharp screen, kept under a million pixels", page: { width: 612, height: 792 }, box: { width: 600, height: 416 }, ratio: 3, want: { width: 879, height: 1137 } },
  ])("draws $name", ({ page, box, ratio, want }) => {
    const size = previewSize(page, box, ratio);
    expect(size).toEqual(want);
    expect(size.width * size.height).toBeLessThanOrEqual(1_000_000);
  });
});

const DETAIL = {
  unit: { id: "v4", unitNumber: "T-201", type: "trailer", make: "Utility", model: "4000D-X", year: 2020, ownerType: "company", accruedMiles: 48_200, accruedMilesSince: "2025-06-01", active: true },
  drivers: [],
  owners: [],
  location: null,
  alerts: [],
  faultCodes: [],
  inspectionReports: [],
  records: { approvedCost: 0, total: 0, approved: 0, pendingReview: 0 },
};

type Route = (request: SeenRequest) => Response | undefined;
const serve = (route: Route) => fakeServer((request) => route(request) ?? json({ message: "no such path" }, 404));

async function open(search: string, role = "dispatcher") {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role, user: readShellUser({ id: "u3", name: "Dale Dispatcher", role }) }}>
      <UnitDetailPage />
    </ShellContextProvider>,
    `/units/detail?${search}`,
  );
}

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the unit page", () => {
  it.each([
    { name: "no vehicle in the address", search: "", route: () => undefined, want: "No vehicle was selected." },
    { name: "a number none of the user's units has", search: "number=T-7", route: (r: SeenRequest) => (r.path === "/units" ? json({ items: [{ id: "v1", unitNumber: "101" }] }) : undefined), want: "No vehicle numbered T-7 is on file for you." },
    { name: "another driver's truck", search: "id=v2", route: (r: SeenRequest) => (r.path === "/units/v2/detail" ? json({ message: "Forbidden resource" }, 403) : undefined), want: "This vehicle is not one of yours. Ask the office if you should have access to it." },
  ])("says so for $name, with the way back", async ({ search, route, want }) => {
    serve(route);
    await open(search, "driver");
    await until(() => expect(text()).toContain(want));
    expect(text()).toContain("← Back to units");
  });

  it("shows a trailer its towed miles and no fuel panel, and its empty sections", async () => {
    const server = serve((request) => {
      if (request.path === "/units") return json({ items: [{ id: "v4", unitNumber: "T-201", type: "trailer" }] });
      if (request.path === "/units/v4/detail") return json(DETAIL);
      if (request.path === "/documents/readiness/unit/T-201") return json({ entity: { scope: "unit", key: "T-201", label: "Unit T-201" }, items: [{ typeCode: "REG", label: "Registration", state: "missing" }] });
      if (request.path.startsWith("/records?unitId=v4")) return json({ items: [], total: 0 });
      return undefined;
    });
    await open("number=T-201");
    await until(() => expect(text()).toContain("Unit T-201"));
    expect(text()).toContain("2020 Utility 4000D-X · Trailer");
    expect(text()).toContain("Towed miles48,200 mi counted since Jun 1, 2025");
    expect(text()).toContain("Set an interval and the last PM to track it");
    expect(text()).not.toContain("Odometer");
    expect(text()).toContain(
      "No driver inspection report is on file for this vehicle. Reports are pulled from the ELD; a vehicle that is not on it will not have any here.",
    );
    await until(() => expect(text()).toContain("Nothing has been logged for this vehicle yet."));
    await until(() => expect(text()).toContain("Registration"));
    expect(server.seen.some((request) => request.path.startsWith("/fuel-checks"))).toBe(false);
    expect(document.getElementById("fuel")).toBeNull();
  });

  it("shows every inspection report on request and opens one", async () => {
    const recent = [report("dvir1", 0, false, 3), report("dvir2", 2, false)];
    serve((request) => {
      if (request.path === "/units/v1/detail") return json({ ...DETAIL, unit: { id: "v1", unitNumber: "101", type: "truck" }, inspectionReports: recent });
      if (request.path === "/units/v1/inspection-reports") return json({ items: [...recent, report("dvir3", 1, true)], total: 3 });
      if (request.path === "/inspection-reports/dvir2")
        return json({ ...recent[1], inspectedAt: "2026-03-02T15:00:00Z", items: [{ motiveId: "i5", area: "tractor", category: "Mirrors", defect: true, type: "Cracked", notes: "Left mirror glass cracked", photo: { available: true } }] });
      if (request.path.startsWith("/records?")) return json({ items: [], total: 0 });
      if (request.path.startsWith("/fuel-checks/purchases?unitId=v1")) return json({ items: [] });
      return undefined;
    });
    await open("id=v1", "manager");
    await until(() => expect(text()).toContain("2 reported defects have no mechanic certification of repair on file (396.11(c))."));
    await click(button("Show all reports on file"));
    await until(() => expect(text()).toContain("Showing all 3 reports on file for this vehicle."));
    expect(text()).toContain("Driver inspection reports (3)");
    const opens = [...document.querySelectorAll<HTMLButtonElement>("button")].filter((one) => one.textContent === "Open");
    await click(opens[1]);
    await until(() => expect(text()).toContain("No mechanic has certified this repaired (396.11(c))."));
    expect(text()).toContain("Open the driver’s photo");
    expect(text()).toContain("Odometer");
    await until(() => expect(document.getElementById("fuel")?.textContent).toContain("No fuel was bought for this truck in this period."));
  });
});
