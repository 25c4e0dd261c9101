// The side menu, the quick actions, and the rule of which pages a role may
// visit. Role lists name roles literally: they are not rank thresholds.

import { auditorMay, covers, isAuditor, type Role } from "./roles";

export interface MenuItem {
  label: string;
  route: string;
  /** null: every role sees it. */
  roles: readonly Role[] | null;
  /** Shown only when the user owns trucks, or only when the ELD is available. */
  only?: "owner" | "eld";
  /** Never drawn in the menu; its role list still governs the route. */
  hidden?: boolean;
}

const OFFICE: readonly Role[] = ["dispatcher", "manager", "admin"];
const MANAGERS: readonly Role[] = ["manager", "admin"];

export const MENU_ITEMS: readonly MenuItem[] = [
  { label: "Dashboard", route: "/", roles: null },
  { label: "My truck costs", route: "/costs", roles: null, only: "owner" },
  { label: "New receipt", route: "/records/new", roles: ["driver", "manager", "admin"] },
  { label: "Records", route: "/records", roles: null },
  { label: "Unfinished receipts", route: "/records/incomplete", roles: OFFICE },
  { label: "Alerts", route: "/alerts", roles: null },
  { label: "Messages", route: "/messages", roles: OFFICE },
  { label: "Alert zones", route: "/geofences", roles: OFFICE },
  { label: "Units", route: "/units", roles: null },
  { label: "Trailers", route: "/units?kind=trailer", roles: OFFICE },
  { label: "Active combinations", route: "/combinations", roles: OFFICE },
  { label: "Cameras", route: "/cameras", roles: OFFICE },
  { label: "Dispatch", route: "/dispatch", roles: OFFICE },
  { label: "BOL and PODs", route: "/pods", roles: OFFICE },
  { label: "Driver hours", route: "/hours", roles: OFFICE, only: "eld" },
  { label: "Documents", route: "/documents", roles: OFFICE },
  { label: "Tutorials", route: "/training", roles: OFFICE },
  { label: "Drivers", route: "/drivers", roles: OFFICE },
  { label: "Accidents & incidents", route: "/accidents", roles: null },
  { label: "DOT inspections", route: "/roadside", roles: OFFICE },
  { label: "Hiring", route: "/hiring", roles: OFFICE },
  { label: "Fuel", route: "/fuel", roles: OFFICE },
  { label: "Financials", route: "/financials", roles: MANAGERS },
  { label: "Driving records", route: "/mvr", roles: OFFICE },
  { label: "Candidates", route: "/candidates", roles: MANAGERS, hidden: true },
  { label: "Company", route: "/company", roles: OFFICE },
  { label: "Send documents", route: "/outbox", roles: OFFICE },
  { label: "Contacts", route: "/contacts", roles: OFFICE },
  { label: "Calls & SMS", route: "/calls", roles: OFFICE },
  { label: "Users", route: "/users", roles: MANAGERS },
  { label: "Settings", route: "/settings", roles: MANAGERS },
  { label: "ELD connection", route: "/settings/eld", roles: ["admin"], only: "eld" },
];

export interface MenuGroup {
  title: string;
  routes: readonly string[];
}

export const MENU_GROUPS: readonly MenuGroup[] = [
  { title: "Operations", routes: ["/dispatch", "/pods", "/hours", "/combinations", "/cameras", "/records/new"] },
  {
    title: "Fin & maintenance",
    routes: ["/records", "/records/incomplete", "/costs", "/documents", "/fuel", "/financials"],
  },
  {
    title: "Fleet & team",
    routes: [
      "/units",
      "/units?kind=trailer",
      "/drivers",
      "/training",
      "/accidents",
      "/roadside",
      "/hiring",
      "/mvr",
      "/candidates",
      "/company",
      "/outbox",
      "/contacts",
    ],
  },
  {
    title: "Comm & settings",
    routes: ["/messages", "/calls", "/alerts", "/geofences", "/users", "/settings", "/settings/eld"],
  },
];

export const DOCUMENTS_ROUTE = "/documents";

function withoutQuery(route: string): string {
  return route.split("?")[0] || "/";
}

/** A path as the router gives it, without trailing "/". */
export function plainPath(path: string): string {
  const bare = path.split(/[?#]/)[0] || "/";
  return bare.length > 1 ? bare.replace(/\/+$/, "") || "/" : bare;
}

/** The driver file: every role opens it, and the page itself decides whose file it shows. */
const DRIVER_FILE = "/drivers/detail";

/** Whether `role` may open `path`: the longest menu route that covers it decides. */
export function mayVisit(path: string, role: unknown): boolean {
  const plain = plainPath(path);
  if (isAuditor(role)) return auditorMay(plain);
  if (plain === DRIVER_FILE) return true;
  let decides: MenuItem | null = null;
  for (const item of MENU_ITEMS) {
    if (item.route === "/" || item.route.includes("?")) continue;
    if (covers(item.route, plain) && (!decides || item.route.length > decides.route.length)) decides = item;
  }
  return !decides || !decides.roles || decides.roles.includes(role as Role);
}

export interface MenuContext {
  role: unknown;
  driverScreen: boolean;
  ownerViewAvailable: boolean;
  eldAvailable: boolean;
}

const AUDITOR_MENU = new Set(["/records", "/units", "/documents", "/drivers"]);

/** The items the user's menu lists, in table order. */
export function menuFor({ role, driverScreen, ownerViewAvailable, eldAvailable }: MenuContext): MenuItem[] {
  if (isAuditor(role)) return MENU_ITEMS.filter((item) => AUDITOR_MENU.has(item.route));
  return MENU_ITEMS.filter((item) => {
    if (item.hidden) return false;
    if (item.roles && !item.roles.includes(role as Role)) return false;
    if (driverScreen && item.roles && !item.roles.includes("driver")) return false;
    if (item.only === "owner" && !ownerViewAvailable) return false;
    if (item.only === "eld" && !eldAvailable) return false;
    return true;
  });
}

export type MenuLayout =
  | { kind: "flat"; items: MenuItem[] }
  | { kind: "grouped"; dashboard: MenuItem | null; groups: { title: string; items: MenuItem[] }[]; rest: MenuItem[] };

/** The office's grouped menu, or the flat list everyone else gets. */
export function menuLayout(items: MenuItem[], grouped: boolean): MenuLayout {
  if (!grouped) return { kind: "flat", items };
  const byRoute = new Map(items.map((item) => [item.route, item]));
  const placed = new Set<string>();
  const dashboard = byRoute.get("/") ?? null;
  if (dashboard) placed.add("/");
  const groups: { title: string; items: MenuItem[] }[] = [];
  for (const group of MENU_GROUPS) {
    const listed = group.routes.flatMap((route) => byRoute.get(route) ?? []);
    for (const item of listed) placed.add(item.route);
    if (listed.length > 0) groups.push({ title: group.title, items: listed });
  }
  return { kind: "grouped", dashboard, groups, rest: items.filter((item) => !placed.has(item.route)) };
}

/** Whether the route (its query left aside) is the path or above it; "/" only for "/". */
function routeCovers(route: string, path: string): boolean {
  const bare = withoutQuery(route);
  return bare === "/" ? path === "/" : covers(bare, path);
}

/** The group that holds the current path, by the longest of the listed routes that covers it. */
export function groupOfPath(path: string, items: MenuItem[]): string | null {
  const plain = plainPath(path);
  let best: { title: string; length: number } | null = null;
  for (const group of MENU_GROUPS) {
    for (const route of group.routes) {
      if (!items.some((item) => item.route === route) || !routeCovers(route, plain)) continue;
      const length = withoutQuery(route).length;
      if (!best || length > best.length) best = { title: group.title, length };
    }
  }
  return best?.title ?? null;
}

/** An item is current on its route and below it; a route with a query never is. */
export function isCurrentItem(item: MenuItem, path: string): boolean {
  if (item.route.includes("?")) return false;
  return routeCovers(item.route, plainPath(path));
}

export interface QuickAction {
  label: string;
  route: string;
  hint: string;
  /** Shown in the desktop program, or when the user may visit the route. */
  when: "desktop" | "may-visit";
  icon: "scan" | "upload" | "settings" | "computer";
}

export const QUICK_ACTIONS: readonly QuickAction[] = [
  { label: "Scan", route: "/desktop/scanner", hint: "Scan a document, and see what the folder has sent", when: "desktop", icon: "scan" },
  { label: "Upload", route: "/documents/upload", hint: "Upload documents", when: "may-visit", icon: "upload" },
  { label: "Settings", route: "/settings", hint: "Settings for the whole carrier", when: "may-visit", icon: "settings" },
  {
    label: "Computer",
    route: "/desktop",
    hint: "This computer — its folder, its server and its PIN",
    when: "desktop",
    icon: "computer",
  },
];

export interface QuickActionContext {
  desktop: boolean;
  role: unknown;
  /** The user is known, is office staff and is not on the driver screen. */
  officeScreen: boolean;
}

export function quickActions({ desktop, role, officeScreen }: QuickActionContext): QuickAction[] {
  return QUICK_ACTIONS.filter((action) =>
    action.when === "desktop" ? desktop : officeScreen && mayVisit(action.route, role),
  );
}

/** "Computer" is current only on its own page, so that the scanner page marks "Scan" alone. */
export function isCurrentAction(action: QuickAction, path: string): boolean {
  const plain = plainPath(path);
  return action.route === "/desktop" ? plain === action.route : covers(action.route, plain);
}

/**
 * The shell's test of a route the search palette may offer: the user may visit
 * it, and no menu item that the user does not see stands over it.
 */
export function offersRoute(route: string, role: unknown, menu: readonly MenuItem[]): boolean {
  const path = plainPath(route);
  if (!mayVisit(path, role)) return false;
  const withoutFragment = route.split("#")[0];
  const listed = (item: MenuItem) => menu.some((mine) => mine.route === item.route);
  const exact = MENU_ITEMS.find((item) => item.route === withoutFragment);
  if (exact) return listed(exact);
  const over = MENU_ITEMS.filter((item) => routeCovers(item.route, path));
  const longest = (items: MenuItem[]) => Math.max(0, ...items.map((item) => withoutQuery(item.route).length));
  return longest(over.filter(listed)) === longest(over);
}
