// The drivers the fleet's Motive account knows, as GET /users/motive-drivers reports them,
// and the page's rules for matching them with the accounts here: how close two names are,
// which rows are ticked for creation, the one-account form's checks and body, and what
// Motive knows about a driver.

import { listItems } from "@/core/api-client";
import { normalisePhone } from "@/drivers/roster-model";
import { asRecord, idOf, numberOf, recordsOf, trimmedOf } from "@/shell/answer-records";
import { formatDate, formatLocalDate, formatRelative } from "@/shell/formats";
import { unitNumbersOf, type UserAccount } from "./user-account";

export const MOTIVE_STATUSES = ["needs_office", "missing_in_motive", "importable", "matched_by_email", "motive_deactivated", "linked"] as const;
export type MotiveStatus = (typeof MOTIVE_STATUSES)[number];

export type StatusTone = "amber" | "red" | "accent" | "sky" | "grey" | "green";

export const STATUS_LOOK: Record<MotiveStatus, { label: string; tone: StatusTone }> = {
  needs_office: { label: "Needs you", tone: "amber" },
  missing_in_motive: { label: "Linked to nobody", tone: "red" },
  importable: { label: "Ready to create", tone: "accent" },
  matched_by_email: { label: "Matched on email", tone: "sky" },
  motive_deactivated: { label: "Retired in Motive", tone: "grey" },
  linked: { label: "Has an account", tone: "green" },
};

export interface MotiveProfile {
  companyId: string | null;
  username: string | null;
  status: string | null;
  carrierName: string | null;
  cycle: string | null;
  timeZone: string | null;
  terminalStreet: string | null;
  terminalCity: string | null;
  terminalState: string | null;
  terminalZip: string | null;
  joinedAt: string | null;
  mobileLastActiveAt: string | null;
  refreshedAt: string | null;
}

export interface MotiveRow {
  /** Tells the rows apart: the Motive id, else the account's. */
  key: string;
  motiveDriverId: string | null;
  name: string | null;
  /** A status this page does not know is kept as it came. */
  status: string | null;
  reason: string | null;
  email: string | null;
  phone: string | null;
  unitNumbers: string[];
  ownedUnitNumbers: string[];
  existingUserId: string | null;
  existingUserEmail: string | null;
  linkedByHand: boolean;
  motiveCompanyId: string | null;
  motiveStatus: string | null;
  profile: MotiveProfile | null;
}

export interface MotiveAnswer {
  rows: MotiveRow[];
  total: number;
  counts: Partial<Record<MotiveStatus, number>>;
}

const PROFILE_FIELDS = [
  "companyId",
  "username",
  "status",
  "carrierName",
  "cycle",
  "timeZone",
  "terminalStreet",
  "terminalCity",
  "terminalState",
  "terminalZip",
  "joinedAt",
  "mobileLastActiveAt",
  "refreshedAt",
] as const;

function profileOf(value: unknown): MotiveProfile | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return Object.fromEntries(PROFILE_FIELDS.map((name) => [name, name === "companyId" ? idOf(fields[name]) : trimmedOf(fields[name])])) as unknown as MotiveProfile;
}

const count = (value: unknown) => Math.max(0, Math.trunc(numberOf(value) ?? 0));

export function readMotiveAnswer(answer: unknown): MotiveAnswer {
  const fields = asRecord(answer);
  const rows = recordsOf(fields?.items).flatMap((entry): MotiveRow[] => {
    const motiveDriverId = idOf(entry.motiveDriverId);
    const existingUserId = idOf(entry.existingUserId);
    if (!motiveDriverId && !existingUserId) return [];
    return [
      {
        key: motiveDriverId ? `m:${motiveDriverId}` : `u:${existingUserId}`,
        motiveDriverId,
        name: trimmedOf(entry.name),
        status: trimmedOf(entry.status),
        reason: trimmedOf(entry.reason),
        email: trimmedOf(entry.email),
        phone: trimmedOf(entry.phone),
        unitNumbers: unitNumbersOf(entry.unitNumbers),
        ownedUnitNumbers: unitNumbersOf(entry.ownedUnitNumbers),
        existingUserId,
        existingUserEmail: trimmedOf(entry.existingUserEmail),
        linkedByHand: entry.linkedByHand === true,
        motiveCompanyId: idOf(entry.motiveCompanyId),
        motiveStatus: trimmedOf(entry.motiveStatus),
        profile: profileOf(entry.profile),
      },
    ];
  });
  const counts = asRecord(fields?.counts);
  const byStatus: Partial<Record<MotiveStatus, number>> = {};
  for (const status of MOTIVE_STATUSES) byStatus[status] = count(counts?.[status]);
  return { rows, total: numberOf(counts?.total) === null ? rows.length : count(counts?.total), counts: byStatus };
}

export function isStatus(value: string | null): value is MotiveStatus {
  return value !== null && (MOTIVE_STATUSES as readonly string[]).includes(value);
}

export const statusLook = (status: string | null): { label: string; tone: StatusTone } =>
  isStatus(status) ? STATUS_LOOK[status] : { label: status ?? "—", tone: "grey" };

const order = (status: string | null) => (isStatus(status) ? MOTIVE_STATUSES.indexOf(status) : MOTIVE_STATUSES.length);

/** By status in its order, then by name. */
export function sortRows(rows: readonly MotiveRow[]): MotiveRow[] {
  return [...rows].sort((a, b) => order(a.status) - order(b.status) || (a.name ?? "").localeCompare(b.name ?? ""));
}

// How close a Motive name is to an account's.

export function nameWords(name: string | null): string[] {
  return (name ?? "")
    .toLowerCase()
    .replace(/[.,;']+/g, " ")
    .split(/\s+/)
    .filter((word) => word !== "");
}

/** 0: the same words in the same order; 1: one's words all among the other's; 2: the same last word; 3: neither. */
export function closeness(a: string | null, b: string | null): number {
  const one = nameWords(a);
  const other = nameWords(b);
  if (one.length === 0 || other.length === 0) return 3;
  if (one.length === other.length && one.every((word, at) => word === other[at])) return 0;
  if (one.length < 2 || other.length < 2) return 3;
  if (one.every((word) => other.includes(word)) || other.every((word) => one.includes(word))) return 1;
  if (one.at(-1) === other.at(-1)) return 2;
  return 3;
}

export interface Candidate {
  account: UserAccount;
  closeness: number;
}

/** The driver accounts that could be this Motive driver, closest first. */
export function candidates(row: MotiveRow, accounts: readonly UserAccount[]): Candidate[] {
  return accounts
    .filter((account) => account.role === "driver" && (account.motiveDriverId === null || account.motiveDriverId === row.motiveDriverId))
    .map((account) => ({ account, closeness: closeness(row.name, account.name) }))
    .sort((a, b) => a.closeness - b.closeness || (a.account.name ?? "").localeCompare(b.account.name ?? ""));
}

/** The candidate the link form starts on: the first, when its name is that close. */
export function preselected(list: readonly Candidate[]): string {
  return list.length > 0 && list[0].closeness <= 1 ? list[0].account.id : "";
}

export function candidateLabel({ account, closeness: close }: Candidate): string {
  return `${account.name ?? "Unnamed"} — ${account.email ?? "no email"}${close === 0 ? " (same name in Motive)" : ""}${account.active ? "" : " (inactive)"}`;
}

export const creatable = (row: MotiveRow): boolean => row.status === "importable" && row.email !== null;

/**
 * The e-mails ticked after a load: every row ready to create, but one whose name is that
 * close to an account here, which the office looks at first.
 */
export function defaultTicks(rows: readonly MotiveRow[], accounts: readonly UserAccount[]): Set<string> {
  return new Set(
    rows.filter((row) => creatable(row) && !candidates(row, accounts).some((candidate) => candidate.closeness <= 1)).map((row) => row.email as string),
  );
}

/** The ticked e-mails among the rows shown, in their order. */
export function tickedShown(shown: readonly MotiveRow[], ticked: ReadonlySet<string>): string[] {
  return shown.filter((row) => creatable(row) && ticked.has(row.email as string)).map((row) => row.email as string);
}

export const createButtonLabel = (n: number) => `Create ${n} ${n === 1 ? "account" : "accounts"}`;

export type RowAction = "link" | "link-this" | "create" | "undo";

export function rowActions(row: MotiveRow): RowAction[] {
  switch (row.status) {
    case "importable":
      return ["link"];
    case "needs_office":
      return ["link", "create"];
    case "matched_by_email":
      return [row.existingUserId ? "link-this" : "link"];
    case "linked":
    case "missing_in_motive":
      return row.existingUserId ? ["undo"] : [];
    default:
      return [];
  }
}

/** The driver account a row belongs to, when it was loaded. */
export const matchingAccount = (row: MotiveRow, accounts: readonly UserAccount[]): UserAccount | null =>
  row.existingUserId ? (accounts.find((account) => account.id === row.existingUserId) ?? null) : null;

// Creating one account.

export const NEEDS_EMAIL = "An email address is needed to create the account.";
const EMAIL_SHAPE = /^[^\s@]+@[^\s@]+\.[^\s@]{2,}$/;

export interface CreateForm {
  email: string;
  name: string;
  phone: string;
}

export interface CreateBody {
  motiveDriverId: string;
  email: string;
  name?: string;
  phone?: string;
}

/** The body of the creation, or the sentence that stops it before anything is sent. */
export function createBody(form: CreateForm, row: MotiveRow): { body: CreateBody } | { problem: string } {
  const email = form.email.trim().toLowerCase();
  if (email === "") return { problem: NEEDS_EMAIL };
  if (!EMAIL_SHAPE.test(email)) return { problem: `“${form.email.trim()}” is not an email address.` };
  const typedPhone = form.phone.trim();
  const phone = typedPhone === "" ? null : normalisePhone(typedPhone);
  if (typedPhone !== "" && phone === null) {
    return { problem: `“${typedPhone}” is not a phone number the office can dial. Ten digits for a US number, or the full number starting with +.` };
  }
  const body: CreateBody = { motiveDriverId: row.motiveDriverId ?? "", email };
  const name = form.name.trim();
  if (name !== "" && name !== (row.name ?? "")) body.name = name;
  const motivePhone = row.phone === null ? null : (normalisePhone(row.phone) ?? row.phone);
  if (phone !== null && phone !== motivePhone) body.phone = phone;
  return { body };
}

export const trucksLine = (units: readonly string[]) =>
  `The trucks Motive has them on ${units.length ? `(${units.join(", ")})` : "(none right now)"} and anything they own come with the account.`;

// What Motive knows about a driver.

const STATES: Record<string, string> = { active: "Active", deactivated: "Deactivated" };

export function cycleText(cycle: string | null): string | null {
  const text = cycle?.trim() ?? "";
  if (text === "") return null;
  const parts = /^(\d+)_(\d+)$/.exec(text);
  return parts ? `${parts[1]} hours in ${parts[2]} days` : text;
}

export function terminalText(profile: MotiveProfile | null): string | null {
  if (!profile) return null;
  const stateZip = [profile.terminalState, profile.terminalZip].filter(Boolean).join(" ");
  const parts = [profile.terminalStreet, profile.terminalCity, stateZip].filter((part): part is string => !!part && part.trim() !== "");
  return parts.length ? parts.join(", ") : null;
}

export const NOT_IN_MOTIVE = "Not in Motive";

/** Label and value of each line; a null value reads "Not in Motive". */
export function motiveKnows(row: MotiveRow, now?: number): { label: string; value: string | null }[] {
  const profile = row.profile;
  const state = row.motiveStatus ?? profile?.status ?? null;
  return [
    { label: "Motive driver id", value: row.motiveDriverId },
    { label: "Motive's label for them", value: row.motiveCompanyId ?? profile?.companyId ?? null },
    { label: "Signs in to Motive as", value: profile?.username ?? null },
    { label: "State in Motive", value: state === null ? null : (STATES[state] ?? state) },
    { label: "Carrier", value: profile?.carrierName ?? null },
    { label: "Hours-of-service cycle", value: cycleText(profile?.cycle ?? null) },
    { label: "Their hours are kept in", value: profile?.timeZone ?? null },
    { label: "Terminal", value: terminalText(profile) },
    { label: "Joined", value: profile?.joinedAt ? formatDate(profile.joinedAt) : null },
    { label: "Last used the Motive app", value: profile?.mobileLastActiveAt ? formatRelative(profile.mobileLastActiveAt, { now }) : null },
  ];
}

export function heldLine(row: MotiveRow, now?: number): string {
  return row.profile?.refreshedAt ? `What Motive held ${formatRelative(row.profile.refreshedAt, { now })}.` : "Motive has never been read for this driver.";
}

export const EMAIL_NOTE =
  "Motive holds no email for this driver. The email is what an account signs in with here, so one has to be supplied — theirs if they have one, otherwise an address the office can reach them at.";

/** The note of a row without a phone, and its colour; null for a row that has one. */
export function phoneNote(row: MotiveRow, accounts: readonly UserAccount[]): { text: string; tone: "grey" | "amber" } | null {
  if (row.phone) return null;
  const account = matchingAccount(row, accounts);
  if (row.existingUserId && !account) {
    return { text: "Motive holds no number for this driver. Whether the account here has one is not shown on this page — open it under Users.", tone: "grey" };
  }
  if (account?.phone) {
    return { text: "Motive holds no number for this driver, so the one on their account here is the only one there is. Nothing from Motive will ever correct it.", tone: "grey" };
  }
  return {
    text: "Nobody has a number for this driver — none in Motive and none on the account here. Weigh-station warnings are text messages, so they get none, and the office has nothing to dial. Add one on the Users page once the account exists.",
    tone: "amber",
  };
}

export function accountLine(account: UserAccount): string {
  const how = account.motiveLinkedAt
    ? ` — linked by ${account.motiveLinkedBy ?? "the office"} on ${formatLocalDate(account.motiveLinkedAt)}.`
    : " — no one linked it by hand; a sync paired it on the email address, which stops the day either address is edited.";
  return `The account here is ${account.email ?? "—"}${how}`;
}

// The accounts created.

export interface CreatedAccount {
  id: string | null;
  name: string | null;
  email: string | null;
  password: string | null;
  assignedUnitNumbers: string[];
}

export interface Skipped {
  email: string | null;
  reason: string | null;
}

export interface CreationResult {
  created: CreatedAccount[];
  skipped: Skipped[];
}

function createdOf(entry: unknown): CreatedAccount | null {
  const fields = asRecord(entry);
  if (!fields) return null;
  return {
    id: idOf(fields.id),
    name: trimmedOf(fields.name),
    email: trimmedOf(fields.email),
    password: typeof fields.password === "string" && fields.password !== "" ? fields.password : null,
    assignedUnitNumbers: unitNumbersOf(fields.assignedUnitNumbers),
  };
}

/** The answer of the bulk creation. */
export function readImport(answer: unknown): CreationResult {
  const fields = asRecord(answer);
  return {
    created: recordsOf(fields?.imported).flatMap((entry) => createdOf(entry) ?? []),
    skipped: recordsOf(fields?.skipped).map((entry) => ({ email: trimmedOf(entry.email), reason: trimmedOf(entry.reason) })),
  };
}

/** The answer of the single creation: the account itself. */
export function readCreated(answer: unknown): CreationResult {
  const one = createdOf(answer);
  return { created: one ? [one] : [], skipped: [] };
}

export function resultHeading(n: number): string {
  if (n === 0) return "No accounts were created";
  return `${n} ${n === 1 ? "account" : "accounts"} created — write these passwords down now`;
}

/** The password read in its parts between "-"; no empty part. */
export const passwordParts = (password: string): string[] => password.split("-").filter((part) => part !== "");

export const linkedText = (email: string, name: string) =>
  `${email} is now ${name} in Motive. Their trucks, their inspection reports and “who was driving?” follow the link from here on.`;
export const unlinkedText = (email: string) =>
  `${email} is no longer tied to this Motive driver. The trucks already on that account stayed — taking one away is done on the Users page.`;

/** `user.email` of a link or unlink answer. */
export const answerEmail = (answer: unknown): string | null => trimmedOf(asRecord(asRecord(answer)?.user)?.email);

export const MOTIVE_TEXTS = {
  managersOnly: "Driver accounts are managed by managers and administrators only.",
  readFailed: "Failed to reach Motive",
  notRead: "Motive could not be read",
  notReadExplained: "Nothing below is a list of drivers who do not exist — it is a list nobody could fetch. Try again in a moment.",
  bulkFailed: "Failed to create the accounts",
  linkFailed: "Failed to link the account",
  undoFailed: "Failed to undo the link",
  createFailed: "Failed to create the account",
  bulkNote:
    "The checked drivers already have an email in Motive, so nothing has to be typed. Each one gets a password shown to you once, here — nothing is emailed by this system. Running it again creates no second account and changes no password already in use.",
} as const;

// The driver accounts, read page by page.

export const DRIVER_PAGE_SIZE = 100;
export const MOST_DRIVER_PAGES = 20;

export const driverPagePath = (page: number) => `/users?role=driver&limit=${DRIVER_PAGE_SIZE}&page=${page}`;

/**
 * Every driver account, page by page: it stops after a short page, after the 20th, or at a
 * page that fails, keeping the rows read so far.
 */
export async function readDriverAccounts(fetchPage: (path: string) => Promise<unknown>, read: (answer: unknown) => UserAccount[]): Promise<UserAccount[]> {
  const accounts: UserAccount[] = [];
  for (let page = 1; page <= MOST_DRIVER_PAGES; page++) {
    let answer: unknown;
    try {
      answer = await fetchPage(driverPagePath(page));
    } catch {
      break;
    }
    accounts.push(...read(answer));
    if (listItems(answer).length < DRIVER_PAGE_SIZE) break;
  }
  return accounts;
}
