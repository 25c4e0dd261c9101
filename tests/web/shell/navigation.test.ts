import { describe, expect, it } from "vitest";
import {
  groupOfPath,
  isCurrentAction,
  isCurrentItem,
  mayVisit,
  menuFor,
  menuLayout,
  offersRoute,
  quickActions,
  MENU_ITEMS,
  QUICK_ACTIONS,
} from "@/shell/navigation";
import { roleAtLeast, roleLabel } from "@/shell/roles";

const ROLES = ["auditor", "driver", "dispatcher", "manager", "admin"] as const;

// Each path with the roles that may open it.
const VISITS: { path: string; may: readonly string[] }[] = [
  { path: "/", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/account", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/records", may: ROLES },
  { path: "/records/new", may: ["driver", "manager", "admin"] },
  { path: "/records/new/", may: ["driver", "manager", "admin"] },
  { path: "/records/upload", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/records/incomplete", may: ["dispatcher", "manager", "admin"] },
  { path: "/records/detail", may: ROLES },
  { path: "/recordsx", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/units", may: ROLES },
  { path: "/units/detail", may: ROLES },
  { path: "/documents", may: ["auditor", "dispatcher", "manager", "admin"] },
  { path: "/documents/upload", may: ["auditor", "dispatcher", "manager", "admin"] },
  // A driver opens his own file there; the page refuses him anybody else's.
  { path: "/drivers/detail", may: ROLES },
  { path: "/candidates/detail", may: ["manager", "admin"] },
  { path: "/hours", may: ["dispatcher", "manager", "admin"] },
  { path: "/dispatch", may: ["dispatcher", "manager", "admin"] },
  { path: "/financials", may: ["manager", "admin"] },
  { path: "/settings", may: ["manager", "admin"] },
  { path: "/settings/eld", may: ["admin"] },
  { path: "/settings/eld/more", may: ["admin"] },
  { path: "/alerts", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/accidents", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/costs", may: ["driver", "dispatcher", "manager", "admin"] },
  { path: "/desktop/scanner", may: ["driver", "dispatcher", "manager", "admin"] },
];

describe("mayVisit", () => {
  it.each(VISITS.flatMap(({ path, may }) => ROLES.map((role) => ({ path, role, want: may.includes(role) }))))(
    "$role on $path: $want",
    ({ path, role, want }) => {
      expect(mayVisit(path, role)).toBe(want);
    },
  );

  it.each([
    { role: null, path: "/dispatch", want: false },
    { role: null, path: "/alerts", want: true },
    { role: "owner", path: "/records/new", want: false },
  ])("a role of $role on $path: $want", ({ role, path, want }) => {
    expect(mayVisit(path, role)).toBe(want);
  });
});

describe("roles", () => {
  it.each([
    { role: "auditor", minimum: "driver", want: false },
    { role: "driver", minimum: "driver", want: true },
    { role: "dispatcher", minimum: "manager", want: false },
    { role: "admin", minimum: "manager", want: true },
    { role: "", minimum: "auditor", want: false },
    { role: null, minimum: "manager", want: false },
    { role: "owner", minimum: "driver", want: true },
  ] as const)("$role is at least $minimum: $want", ({ role, minimum, want }) => {
    expect(roleAtLeast(role, minimum)).toBe(want);
  });

  it.each([
    { role: "admin", want: "Administrator" },
    { role: "auditor", want: "Auditor" },
    { role: "owner", want: "Driver" },
    { role: undefined, want: "Driver" },
  ])("$role is labelled $want", ({ role, want }) => {
    expect(roleLabel(role)).toBe(want);
  });
});

const ALL_LABELS = MENU_ITEMS.filter((item) => !item.hidden).map((item) => item.label);
const without = (...labels: string[]) => ALL_LABELS.filter((label) => !labels.includes(label));
const DRIVER_MENU = ["Dashboard", "New receipt", "Records", "Alerts", "Units", "Accidents & incidents"];
const OFFICE_ONLY_FOR_MANAGERS = ["Financials", "Users", "Settings"];

describe("the menu", () => {
  it.each([
    { role: "auditor", driverScreen: false, eld: true, want: ["Records", "Units", "Documents", "Drivers"] },
    { role: "auditor", driverScreen: true, eld: true, want: ["Records", "Units", "Documents", "Drivers"] },
    { role: "driver", driverScreen: false, eld: true, want: DRIVER_MENU },
    { role: "driver", driverScreen: true, eld: false, want: DRIVER_MENU },
    {
      role: "dispatcher",
      driverScreen: false,
      eld: true,
      want: without("My truck costs", "New receipt", "ELD connection", ...OFFICE_ONLY_FOR_MANAGERS),
    },
    { role: "dispatcher", driverScreen: true, eld: true, want: ["Dashboard", "Records", "Alerts", "Units", "Accidents & incidents"] },
    { role: "manager", driverScreen: false, eld: true, want: without("My truck costs", "ELD connection") },
    { role: "manager", driverScreen: false, eld: false, want: without("My truck costs", "ELD connection", "Driver hours") },
    { role: "manager", driverScreen: true, eld: true, want: DRIVER_MENU },
    { role: "admin", driverScreen: false, eld: true, want: without("My truck costs") },
    { role: "admin", driverScreen: false, eld: false, want: without("My truck costs", "Driver hours", "ELD connection") },
  ])("$role, driver screen $driverScreen, ELD $eld", ({ role, driverScreen, eld, want }) => {
    const menu = menuFor({ role, driverScreen, ownerViewAvailable: false, eldAvailable: eld });
    expect(menu.map((item) => item.label)).toEqual(want);
  });

  it("adds the truck costs for an owner and never lists candidates", () => {
    const labels = menuFor({ role: "admin", driverScreen: false, ownerViewAvailable: true, eldAvailable: true }).map((item) => item.label);
    expect(labels).toContain("My truck costs");
    expect(labels).not.toContain("Candidates");
  });

  it("groups the office menu: dashboard first, then each group with items, in drawing order", () => {
    const layout = menuLayout(menuFor({ role: "dispatcher", driverScreen: false, ownerViewAvailable: false, eldAvailable: false }), true);
    expect(layout.kind).toBe("grouped");
    if (layout.kind !== "grouped") return;
    expect(layout.dashboard?.label).toBe("Dashboard");
    expect(layout.groups.map((group) => [group.title, group.items.map((item) => item.label)])).toEqual([
      ["Operations", ["Dispatch", "BOL and PODs", "Active combinations", "Cameras"]],
      ["Fin & maintenance", ["Records", "Unfinished receipts", "Documents", "Fuel"]],
      [
        "Fleet & team",
        ["Units", "Trailers", "Drivers", "Tutorials", "Accidents & incidents", "DOT inspections", "Hiring", "Driving records", "Company", "Send documents", "Contacts"],
      ],
      ["Comm & settings", ["Messages", "Calls & SMS", "Alerts", "Alert zones"]],
    ]);
    expect(layout.rest).toEqual([]);
  });

  const adminMenu = menuFor({ role: "admin", driverScreen: false, ownerViewAvailable: true, eldAvailable: true });
  it.each([
    { path: "/", want: null },
    { path: "/units/detail", want: "Fleet & team" },
    { path: "/records/new/", want: "Operations" },
    { path: "/records/detail", want: "Fin & maintenance" },
    { path: "/settings/eld", want: "Comm & settings" },
    { path: "/account", want: null },
  ])("$path opens the group $want", ({ path, want }) => {
    expect(groupOfPath(path, adminMenu)).toBe(want);
  });

  it.each([
    { label: "Dashboard", path: "/", want: true },
    { label: "Dashboard", path: "/units", want: false },
    { label: "Units", path: "/units/", want: true },
    { label: "Units", path: "/units/detail", want: true },
    { label: "Units", path: "/unitsx", want: false },
    { label: "Trailers", path: "/units", want: false },
  ])("$label is current on $path: $want", ({ label, path, want }) => {
    expect(isCurrentItem(MENU_ITEMS.find((item) => item.label === label)!, path)).toBe(want);
  });
});

describe("quick actions", () => {
  it.each([
    { role: "admin", desktop: true, officeScreen: true, want: ["Scan", "Upload", "Settings", "Computer"] },
    { role: "admin", desktop: false, officeScreen: true, want: ["Upload", "Settings"] },
    { role: "dispatcher", desktop: false, officeScreen: true, want: ["Upload"] },
    { role: "manager", desktop: false, officeScreen: false, want: [] },
    { role: "driver", desktop: true, officeScreen: false, want: ["Scan", "Computer"] },
    { role: "auditor", desktop: false, officeScreen: false, want: [] },
  ])("$role, desktop $desktop, office screen $officeScreen", ({ role, desktop, officeScreen, want }) => {
    expect(quickActions({ role, desktop, officeScreen }).map((action) => action.label)).toEqual(want);
  });

  const action = (label: string) => QUICK_ACTIONS.find((candidate) => candidate.label === label)!;
  it.each([
    { label: "Computer", path: "/desktop/", want: true },
    { label: "Computer", path: "/desktop/scanner", want: false },
    { label: "Scan", path: "/desktop/scanner/", want: true },
    { label: "Settings", path: "/settings/eld", want: true },
  ])("$label is current on $path: $want", ({ label, path, want }) => {
    expect(isCurrentAction(action(label), path)).toBe(want);
  });
});

describe("routes the search palette may offer", () => {
  const menu = (role: string, eld = true) => menuFor({ role, driverScreen: false, ownerViewAvailable: false, eldAvailable: eld });
  it.each([
    { route: "/", role: "dispatcher", want: true },
    { route: "/units/detail", role: "dispatcher", want: true },
    { route: "/units?kind=trailer", role: "dispatcher", want: true },
    { route: "/financials?tab=profit", role: "dispatcher", want: false },
    { route: "/financials?tab=profit", role: "manager", want: true },
    { route: "/settings#settings-pay-period", role: "manager", want: true },
    { route: "/settings#settings-pay-period", role: "dispatcher", want: false },
    { route: "/users/motive", role: "dispatcher", want: false },
    { route: "/records/upload", role: "dispatcher", want: true },
    { route: "/handbook.html", role: "dispatcher", want: true },
    { route: "/#fuel-tanks", role: "dispatcher", want: true },
    { route: "/hours#run-check", role: "manager", want: true },
    { route: "/documents/upload", role: "dispatcher", want: true },
    { route: "/records/new", role: "dispatcher", want: false },
    { route: "/account", role: "dispatcher", want: true },
  ])("$route for a $role: $want", ({ route, role, want }) => {
    expect(offersRoute(route, role, menu(role))).toBe(want);
  });

  it("offers nothing under a menu item that the ELD hides", () => {
    expect(offersRoute("/hours#run-check", "manager", menu("manager", false))).toBe(false);
    expect(offersRoute("/hours/detail", "manager", menu("manager", false))).toBe(false);
  });
});
