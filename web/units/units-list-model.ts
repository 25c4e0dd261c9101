// The rules of the units list: who sees and may do what, its filters, tabs and
// counts, its texts, and the maintenance-file PDF of a selection.

import { queryString } from "@/core/api-client";
import { isAuditor, isManager, isOffice } from "@/shell/roles";
import { heldAs, holdingCounts, holdingExplanation, isOurs, type HeldAs, type HoldingCounts, type Unit, type UnitType } from "./unit-model";

// Who sees what.

export interface UnitsAccess {
  /** The driver's own list: role driver, or the driver hat. */
  driverView: boolean;
  /** May edit units and sees the Active / Inactive / All tabs. */
  editor: boolean;
  mayAdd: boolean;
  /** May put vehicles in one maintenance-file PDF. */
  maySelect: boolean;
  /** Gets "Maintenance files (PDF)" and no "Tires" and "Odometer" columns. */
  auditor: boolean;
  /** The GET /units query: the driver hat asks for the user's own. */
  listQuery: string;
}

/** The unit numbers a user owns (`ownedUnitNumbers` of the signed-in user). */
export function ownedUnitNumbers(user: Readonly<Record<string, unknown>> | null | undefined): string[] {
  const owned = user?.ownedUnitNumbers;
  if (!Array.isArray(owned)) return [];
  return owned.filter((number): number is string => typeof number === "string" && number.trim() !== "");
}

export function unitsAccess(role: string | null, driverScreen: boolean, owned: readonly string[]): UnitsAccess {
  const driverView = role === "driver" || driverScreen;
  return {
    driverView,
    editor: isOffice(role) && !driverView,
    mayAdd: isManager(role) && !driverView,
    maySelect: isManager(role) || owned.length > 0,
    auditor: isAuditor(role),
    listQuery: driverScreen ? queryString({ mine: true }) : "",
  };
}

export function unitsSubline(access: Pick<UnitsAccess, "driverView">): string {
  return access.driverView ? "Your assigned vehicles" : "Trucks in the fleet";
}

// The "Show" filter.

export type ShowFilter = "all" | UnitType;
export const SHOW_FILTERS: readonly ShowFilter[] = ["all", "truck", "trailer"];

/** `?kind=` preselects it; anything else shows every unit. */
export function readShowFilter(kind: string | null): ShowFilter {
  return kind === "truck" || kind === "trailer" ? kind : "all";
}

export function showCounts(units: readonly Unit[]): Record<ShowFilter, number> {
  const trailers = units.filter((unit) => unit.type === "trailer").length;
  return { all: units.length, truck: units.length - trailers, trailer: trailers };
}

export function showLabel(show: ShowFilter, count: number): string {
  const label = { all: "All units", truck: "Trucks only", trailer: "Trailers only" }[show];
  return `${label} (${count})`;
}

export function byShow(units: readonly Unit[], show: ShowFilter): Unit[] {
  return show === "all" ? [...units] : units.filter((unit) => unit.type === show);
}

/** The add button and the type its form starts with, by the "Show" filter. */
export function addButton(show: ShowFilter): { label: string; type: UnitType } {
  if (show === "trailer") return { label: "Add trailer", type: "trailer" };
  if (show === "truck") return { label: "Add truck", type: "truck" };
  return { label: "Add unit", type: "truck" };
}

// The "Owner" filter.

export type OwnerFilter = "any" | "ours" | "owner_operator" | "not_ours" | "unrecorded";

export interface OwnerOption {
  value: OwnerFilter;
  label: string;
  explanation: string;
}

const OWNER_OPTIONS: readonly OwnerOption[] = [
  { value: "any", label: "Any owner", explanation: "Every unit on file, however it is held." },
  {
    value: "ours",
    label: "Ours",
    explanation:
      "Owned outright and leased together — the vehicles on the company’s own paperwork, which it runs and pays to repair. The two stay apart on the rows: an insurer needs the distinction even where a dispatcher does not.",
  },
  { value: "owner_operator", label: "Owner-operator", explanation: holdingExplanation("owner_operator") },
  { value: "not_ours", label: "Not ours", explanation: holdingExplanation("not_ours") },
  { value: "unrecorded", label: "No owner recorded", explanation: holdingExplanation("unrecorded") },
];

/** The owner choices with their counts over the units the "Show" filter keeps. */
export function ownerOptions(counts: HoldingCounts): (OwnerOption & { text: string })[] {
  return OWNER_OPTIONS.map((option) => ({ ...option, text: `${option.label} (${counts[option.value === "any" ? "all" : option.value]})` }));
}

function ownerKeeps(owner: OwnerFilter, held: HeldAs): boolean {
  if (owner === "any") return true;
  if (owner === "ours") return isOurs(held);
  return held === owner;
}

export function byOwner(units: readonly Unit[], owner: OwnerFilter): Unit[] {
  return units.filter((unit) => ownerKeeps(owner, heldAs(unit)));
}

/** "{ours} of ours: {company} company owned, {lease} leased" and who is in the shop for somebody else. */
export function oursLine(counts: HoldingCounts): string {
  const line = `${counts.ours} of ours: ${counts.company} company owned, ${counts.lease} leased`;
  return counts.not_ours > 0 ? `${line} · ${counts.not_ours} in the shop for somebody else` : line;
}

// The tabs (editors only).

export type UnitsTab = "active" | "inactive" | "all";
export const UNITS_TABS: readonly UnitsTab[] = ["active", "inactive", "all"];

export function tabCounts(units: readonly Unit[]): Record<UnitsTab, number> {
  const active = units.filter((unit) => unit.active).length;
  return { active, inactive: units.length - active, all: units.length };
}

export function tabLabel(tab: UnitsTab, count: number): string {
  return `${{ active: "Active", inactive: "Inactive", all: "All" }[tab]} (${count})`;
}

export function byTab(units: readonly Unit[], tab: UnitsTab): Unit[] {
  if (tab === "all") return [...units];
  return units.filter((unit) => unit.active === (tab === "active"));
}

export interface ShownUnits {
  show: ShowFilter;
  owner: OwnerFilter;
  /** Null for those who see no tabs. */
  tab: UnitsTab | null;
}

/** The rows of the table, and the counts each control shows. */
export function shownUnits(units: readonly Unit[], choice: ShownUnits) {
  const shown = byShow(units, choice.show);
  const owned = byOwner(shown, choice.owner);
  return {
    shows: showCounts(units),
    holdings: holdingCounts(shown),
    tabs: tabCounts(owned),
    rows: choice.tab ? byTab(owned, choice.tab) : owned,
  };
}

/** What an empty table says. */
export function emptyText(role: string | null, anyUnits: boolean, tab: UnitsTab | null): string {
  if (!anyUnits) {
    if (role === "driver") return "No vehicles are assigned to you yet. Call the office.";
    if (isManager(role)) return "No units yet. Trucks and trailers are both added with the button above — nothing here needs an ELD.";
    return "No units yet.";
  }
  return tab === "inactive" ? "No inactive units." : "No active units.";
}

export const UNITS_NOT_LOADED = "Failed to load units";

// The choice after a unit was added: back to "Active", and to the new unit's type when
// the "Show" filter names the other one.
export function afterAdding(show: ShowFilter, type: UnitType): { show: ShowFilter; tab: UnitsTab } {
  return { show: show !== "all" && show !== type ? type : show, tab: "active" };
}

// The maintenance-file PDF.

const vehicles = (count: number) => `${count} ${count === 1 ? "vehicle" : "vehicles"}`;

export function selectionLine(count: number): string {
  return count === 0 ? "Check the vehicles to put in one maintenance-file PDF." : `${vehicles(count)} selected`;
}

/** The ids of every active unit of the whole list. */
export function activeIds(units: readonly Unit[]): string[] {
  return units.filter((unit) => unit.active && unit.id !== null).map((unit) => unit.id!);
}

export const MAINTENANCE_FILES_TOOLTIP = "One PDF with the full approved history and every receipt for the selected vehicles";
export const MAINTENANCE_FILES_CAPTION = "Kept under 49 CFR 396.3(b)";

/** The viewer's item for the selected vehicles' maintenance files. */
export function maintenanceFilesItem(ids: readonly string[]) {
  const count = ids.length;
  return {
    apiPath: `/reports/maintenance-files.pdf${queryString({ units: ids.join(",") })}`,
    fileName: `maintenance-files-${count}-vehicles.pdf`,
    title: `Maintenance files — ${vehicles(count)}`,
    caption: MAINTENANCE_FILES_CAPTION,
  };
}

/** The auditor's download: every active unit's maintenance file. */
export const ACTIVE_MAINTENANCE_FILES = { apiPath: "/reports/maintenance-files.pdf?active=true", fileName: "maintenance-files.pdf" };
export const MAINTENANCE_FILES_FAILED = "The maintenance files could not be built.";
