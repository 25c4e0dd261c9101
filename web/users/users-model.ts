// The rules of the users page: who may manage accounts, the list as a table or as cards,
// the actions on a row, the user form and its body, and the units dialog with where each
// driven truck came from.

import { asRecord, trimmedOf } from "@/shell/answer-records";
import { driverFileAccess } from "@/shell/driver-file";
import { formatLocalDate } from "@/shell/formats";
import { mayAuthenticateAs } from "@/shell/read-only-view";
import { ACCOUNT_ROLES, type AccountRole, type UserAccount, type WarningMethod } from "./user-account";

export const USERS_TEXTS = {
  managersOnly: "User management is available to managers and administrators only.",
  loadFailed: "Failed to load users",
  saveFailed: "Failed to save user",
  toggleFailed: "Could not save that",
  unitsFailed: "Failed to save",
  resetFailed: "Failed to reset the password",
  pinFailed: "Could not set the PIN",
  empty: "No users found.",
  noUnits: "No units available.",
  driverHasScreen: "A driver already has the driver's screen.",
  alsoDrivesTooltip: "Adds a driver's view of this person's own trucks. It changes nothing they are allowed to do.",
  noTrucksYet: "No trucks on this account yet — the driver view stays hidden until one is assigned.",
  restrictedShort: "Opens medical, drug-and-alcohol and past-employer records.",
  restrictedDetails:
    "Opens medical certificates and drug-and-alcohol records (49 CFR 382.401) and what previous employers reported about a driver (49 CFR 391.53). Managers and admins have it by rank.",
  attachedByMotive: "Attached by Motive",
} as const;

/** The signed-in user as these pages need it. */
export interface Viewer {
  id: string | null;
  role: string | null;
}

export const seesUsers = (role: string | null): boolean => role === "dispatcher" || role === "manager" || role === "admin";
export const managesUsers = (role: string | null): boolean => role === "manager" || role === "admin";

/** Nobody but an administrator acts on an administrator's row. */
export const mayActOn = (viewer: Viewer, row: UserAccount): boolean => row.role !== "admin" || viewer.role === "admin";

export type ListLayout = "table" | "cards";

/** A table unless the list's box is measured and narrower than 48 root-font units. */
export function listLayout(width: number | null, rootFontSize: number): ListLayout {
  if (width === null || !(width > 0)) return "table";
  const font = rootFontSize > 0 ? rootFontSize : 16;
  return width / font >= 48 ? "table" : "cards";
}

export type RowAction = "documents" | "edit" | "trucks" | "owns" | "authenticate" | "reset" | "pin";

/** The actions on a row, in their order. */
export function rowActions(viewer: Viewer, row: UserAccount): RowAction[] {
  if (!mayActOn(viewer, row)) return [];
  const manager = managesUsers(viewer.role);
  const actions: RowAction[] = [];
  const file = driverFileAccess(viewer, row.id).kind;
  if (file === "mine" || file === "other") actions.push("documents");
  if (manager) actions.push("edit");
  if (row.role === "driver") actions.push("trucks");
  if (manager) actions.push("owns");
  if (mayAuthenticateAs(viewer, row)) actions.push("authenticate");
  if (manager && row.id !== viewer.id) actions.push("reset");
  if (row.role === "auditor" && viewer.role === "admin") actions.push("pin");
  return actions;
}

export type AlsoDrivesControl = { kind: "driver" } | { kind: "text"; text: string } | { kind: "check"; noTrucks: boolean };

export function alsoDrivesControl(viewer: Viewer, row: UserAccount): AlsoDrivesControl {
  if (row.role === "driver") return { kind: "driver" };
  if (!managesUsers(viewer.role) || !mayActOn(viewer, row)) return { kind: "text", text: row.alsoDrives ? "Also drives" : "—" };
  return { kind: "check", noTrucks: row.alsoDrives && !row.driverViewAvailable };
}

export type RestrictedControl = { kind: "none" } | { kind: "text" } | { kind: "check" };

export function restrictedControl(viewer: Viewer, row: UserAccount): RestrictedControl {
  if ((row.role !== "dispatcher" && row.role !== "auditor") || row.candidate) return { kind: "none" };
  if (managesUsers(viewer.role) && mayActOn(viewer, row)) return { kind: "check" };
  return row.maySeeRestrictedDocuments ? { kind: "text" } : { kind: "none" };
}

export type ChipTone = "motive" | "owned" | "plain";

/** The "Assigned units" cell: "—" but for a driver, "None" for a driver without units. */
export function assignedCell(row: UserAccount): { text: string } | { chips: { unitNumber: string; tone: ChipTone }[] } {
  if (row.role !== "driver") return { text: "—" };
  if (row.assignedUnitNumbers.length === 0) return { text: "None" };
  const motive = new Set(row.motiveAssignedUnitNumbers);
  return { chips: row.assignedUnitNumbers.map((unitNumber) => ({ unitNumber, tone: motive.has(unitNumber) ? "motive" : "plain" })) };
}

// The user form.

export interface UserForm {
  email: string;
  name: string;
  role: AccountRole;
  password: string;
  active: boolean;
  assignedUnitNumbers: string[];
  ownedUnitNumbers: string[];
  method: WarningMethod;
}

export const NEW_USER_FORM: UserForm = {
  email: "",
  name: "",
  role: "driver",
  password: "",
  active: true,
  assignedUnitNumbers: [],
  ownedUnitNumbers: [],
  method: "motive",
};

export function editForm(row: UserAccount): UserForm {
  return {
    email: row.email ?? "",
    name: row.name ?? "",
    role: row.role ?? "driver",
    password: "",
    active: row.active,
    assignedUnitNumbers: [...row.assignedUnitNumbers],
    ownedUnitNumbers: [...row.ownedUnitNumbers],
    method: row.geofenceAlertSource ?? "motive",
  };
}

/** The roles the form offers: the administrator's only to an administrator. */
export function rolesOffered(viewerRole: string | null): AccountRole[] {
  return ACCOUNT_ROLES.filter((role) => role !== "admin" || viewerRole === "admin");
}

export interface NewUserBody {
  email: string;
  password: string;
  name: string;
  role: AccountRole;
  ownedUnitNumbers: string[];
  assignedUnitNumbers?: string[];
  geofenceAlertSource?: WarningMethod;
}

export function newUserBody(form: UserForm): NewUserBody {
  const body: NewUserBody = { email: form.email.trim(), password: form.password, name: form.name.trim(), role: form.role, ownedUnitNumbers: form.ownedUnitNumbers };
  if (form.role === "driver") {
    body.assignedUnitNumbers = form.assignedUnitNumbers;
    body.geofenceAlertSource = form.method;
  }
  return body;
}

export interface EditUserBody {
  name: string;
  role: AccountRole;
  active: boolean;
  assignedUnitNumbers?: string[];
  geofenceAlertSource?: WarningMethod;
}

/** A non-driver who still holds driven trucks gives them up; a driver's method goes with the save. */
export function editUserBody(form: UserForm): EditUserBody {
  const body: EditUserBody = { name: form.name.trim(), role: form.role, active: form.active };
  if (form.role !== "driver" && form.assignedUnitNumbers.length > 0) body.assignedUnitNumbers = [];
  if (form.role === "driver") body.geofenceAlertSource = form.method;
  return body;
}

export const NEW_DEVICE_DRIVER =
  "Nothing warns this driver until they sign in on their phone and let the app see where the truck is. This list says whether they have, once the account exists.";

// The units dialog.

export type UnitsKind = "drives" | "owns";

export function unitsHeading(kind: UnitsKind, name: string): string {
  return kind === "drives" ? `Trucks ${name} drives` : `Trucks ${name} owns`;
}

/** "Last changed by … on …" when the list was changed by hand, else null. */
export function changeLine(kind: UnitsKind, row: UserAccount): string | null {
  const by = kind === "drives" ? row.assignedUnitsChangedBy : row.ownedUnitsChangedBy;
  const at = kind === "drives" ? row.assignedUnitsChangedAt : row.ownedUnitsChangedAt;
  if (!by) return null;
  const on = at ? ` on ${formatLocalDate(at)}` : "";
  return kind === "drives" ? `Last changed by ${by}${on}` : `Ownership last changed by ${by}${on}`;
}

/** The other accounts that drive a unit, by unit number. */
export function otherDrivers(accounts: readonly UserAccount[], row: UserAccount): Map<string, string[]> {
  const others = new Map<string, string[]>();
  for (const account of accounts) {
    if (account.id === row.id || (account.role !== "driver" && !account.alsoDrives)) continue;
    for (const unitNumber of account.assignedUnitNumbers) others.set(unitNumber, [...(others.get(unitNumber) ?? []), account.name ?? "Unnamed"]);
  }
  return others;
}

export type SourceTone = "sky" | "grey" | "amber";

/** Where a unit on his list came from: Motive, a hand-set assignment Motive may take back, or the office. */
export function assignmentSource(unitNumber: string, row: UserAccount, accounts: readonly UserAccount[]): { text: string; tone: SourceTone } {
  if (row.motiveAssignedUnitNumbers.includes(unitNumber)) {
    return { text: row.motiveAssignedAt ? `From Motive — last changed ${formatLocalDate(row.motiveAssignedAt)}` : "From Motive", tone: "sky" };
  }
  const entry = row.motiveAssignmentOverrides.find((override) => override.unitNumber === unitNumber);
  if (entry) {
    const by = entry.by ?? "the office";
    const on = entry.at ? ` on ${formatLocalDate(entry.at)}` : "";
    const then = entry.motiveDriverName ?? "nobody";
    const now = accounts.find((account) => account.motiveAssignedUnitNumbers.includes(unitNumber));
    if ((now?.motiveDriverId ?? null) === entry.motiveDriverId) {
      return { text: `Set here by ${by}${on}. Motive still has this truck on ${then}, so this stands.`, tone: "grey" };
    }
    return {
      text: `Set here by ${by}${on}, when Motive had it on ${then}. Motive now has it on ${now?.name ?? "nobody"} — the next sync takes it back. Set it again if it is still wrong.`,
      tone: "amber",
    };
  }
  if (!row.assignedUnitsChangedBy) return { text: "Set here", tone: "grey" };
  const on = row.assignedUnitsChangedAt ? ` on ${formatLocalDate(row.assignedUnitsChangedAt)}` : "";
  return { text: `Set here by ${row.assignedUnitsChangedBy}${on}`, tone: "grey" };
}

/** The same units, whatever their order. */
export function sameUnits(a: readonly string[], b: readonly string[]): boolean {
  const held = new Set(a);
  return held.size === new Set(b).size && b.every((unit) => held.has(unit));
}

// The password and PIN forms.

export const resetText = (email: string) =>
  `${email} — nothing is emailed. Read the new password to them yourself, and tell them to change it under “Your account”.`;
export const pinText = (email: string) =>
  `${email} — the PIN that opens document scans for the visiting auditor, for a few minutes at a time. Read it to them yourself; they can change it at the door with the current one in hand.`;
export const pinSetText = (name: string) => `Document PIN set for ${name}.`;

/** The `message` of an answer, or null. */
export const answerMessage = (answer: unknown): string | null => trimmedOf(asRecord(answer)?.message);
