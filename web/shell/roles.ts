// The five roles, their ranks and the role tests pages of every area use.

export type Role = "auditor" | "driver" | "dispatcher" | "manager" | "admin";

const RANKS: Record<Role, number> = { auditor: -1, driver: 0, dispatcher: 1, manager: 2, admin: 3 };

const LABELS: Record<string, string> = {
  auditor: "Auditor",
  dispatcher: "Dispatcher",
  manager: "Manager",
  admin: "Administrator",
};

function isRole(role: unknown): role is Role {
  return typeof role === "string" && Object.hasOwn(RANKS, role);
}

// Any other value ranks as a driver, as it is labelled.
function rank(role: unknown): number {
  return isRole(role) ? RANKS[role] : RANKS.driver;
}

/** The role's label in the menu footer; "Driver" for any value it does not know. */
export function roleLabel(role: unknown): string {
  return typeof role === "string" && Object.hasOwn(LABELS, role) ? LABELS[role] : "Driver";
}

export function roleAtLeast(role: unknown, minimum: Role): boolean {
  if (role === null || role === undefined || role === "") return false;
  return rank(role) >= RANKS[minimum];
}

export const isOffice = (role: unknown): boolean => roleAtLeast(role, "dispatcher");
export const isManager = (role: unknown): boolean => roleAtLeast(role, "manager");
export const isAuditor = (role: unknown): boolean => role === "auditor";
export const officeOrAuditor = (role: unknown): boolean => isOffice(role) || isAuditor(role);
/** The roles that may file receipts. */
export const driverOrManager = (role: unknown): boolean => role === "driver" || isManager(role);

const AUDITOR_ROUTES = ["/documents", "/drivers", "/records", "/units"];
const AUDITOR_EXCEPTIONS = ["/records/new", "/records/upload", "/records/incomplete"];

export const AUDITOR_HOME = "/documents";

function trimmedPath(path: string): string {
  return path.length > 1 ? path.replace(/\/+$/, "") || "/" : path;
}

/** The route itself or anything below it. */
export function covers(route: string, path: string): boolean {
  return path === route || path.startsWith(`${route}/`);
}

/** The pages an auditor may open. */
export function auditorMay(path: string): boolean {
  const plain = trimmedPath(path);
  if (AUDITOR_EXCEPTIONS.some((route) => covers(route, plain))) return false;
  return AUDITOR_ROUTES.some((route) => covers(route, plain));
}
