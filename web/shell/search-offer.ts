// Which sections of the index this user is offered.

import type { SectionEntry } from "./search-index";

export interface MenuRoutes {
  /** The routes of every menu item. */
  all: readonly string[];
  /** The routes of the items in this user's menu. */
  user: readonly string[];
}

const pathOf = (route: string) => route.split(/[?#]/)[0] || "/";
const covers = (itemPath: string, path: string) => (itemPath === "/" ? path === "/" : path === itemPath || path.startsWith(`${itemPath}/`));

function longestCovering(routes: readonly string[], path: string): number {
  return Math.max(0, ...routes.map(pathOf).filter((itemPath) => covers(itemPath, path)).map((itemPath) => itemPath.length));
}

/**
 * The shell's test of a route: the role may visit its path, and the menu item it is, or
 * the deepest menu item above it, is in the user's menu, so that nothing under an item
 * the user does not see is offered.
 */
export function routeOffered(route: string, mayVisit: (path: string) => boolean, menu: MenuRoutes): boolean {
  const path = pathOf(route);
  if (!mayVisit(path)) return false;
  const withoutFragment = route.split("#")[0];
  if (menu.all.includes(withoutFragment)) return menu.user.includes(withoutFragment);
  return longestCovering(menu.user, path) === longestCovering(menu.all, path);
}

const RANKS: Record<string, number> = { auditor: -1, driver: 0, dispatcher: 1, manager: 2, admin: 3 };
const rank = (role: string) => RANKS[role] ?? 0;

export function roleAtLeast(role: string | null | undefined, minimum: string): boolean {
  return Boolean(role) && rank(role!) >= rank(minimum);
}

/** The route an entry is tested by: a part of a file is tested by the file's page. */
export function testedRoute(entry: SectionEntry): string {
  if (!entry.about) return entry.href;
  return entry.about.needs === "driver" ? "/drivers/detail" : "/units/detail";
}

export function entryOffered(entry: SectionEntry, offer: (route: string) => boolean, role: string | null | undefined, hasEld: boolean): boolean {
  if (!offer(testedRoute(entry))) return false;
  if (entry.eld && !hasEld) return false;
  return !entry.atLeast || roleAtLeast(role, entry.atLeast);
}
