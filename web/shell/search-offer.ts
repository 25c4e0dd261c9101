// Which sections of the index this user is offered.

import { roleAtLeast } from "./roles";
import type { SectionEntry } from "./search-index";

/** The route an entry is tested by: a part of a file is tested by the file's page. */
export function testedRoute(entry: SectionEntry): string {
  if (!entry.about) return entry.href;
  return entry.about.needs === "driver" ? "/drivers/detail" : "/units/detail";
}

/** `offer` is the shell's test of a route (`offersRoute` with the user's menu). */
export function entryOffered(entry: SectionEntry, offer: (route: string) => boolean, role: string | null | undefined, hasEld: boolean): boolean {
  if (!offer(testedRoute(entry))) return false;
  if (entry.eld && !hasEld) return false;
  return !entry.atLeast || roleAtLeast(role, entry.atLeast);
}
