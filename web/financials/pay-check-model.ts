// The pay check: loads whose charges changed after the driver was paid on them,
// and statements that changed after pay day, each to be marked checked.

import { dayLabel } from "@/shell/calendar";
import { formatFleetDateTime } from "@/shell/formats";
import { amountOf, countOf, fieldsOf, idOf, isTrue, numberOrNone, recordsOf, textOf, textOrNone, type Fields } from "./answer-fields";
import { calendarOrNone, periodLabel } from "./pay-model";
import { centsChange, centsMoney, centsSize, counted, joinWords, percentNumber, quoted, toCents } from "./pay-words";

export interface CheckMark {
  note: string | null;
  checkedAt: string;
  checkedByName: string | null;
}

export type ChargeShape = "changed" | "notOnStatement" | "noLongerBilled" | "setAmount";
const SHAPES: readonly ChargeShape[] = ["changed", "notOnStatement", "noLongerBilled", "setAmount"];

export interface ChargeType {
  name: string;
  shape: ChargeShape;
  billed: number;
  paidOn: number;
  percent: number | null;
  owed: number | null;
  /** Kept only when the lines carry more than one. */
  percents: number[] | null;
  setAmount: number | null;
}

export interface LoadItem {
  kind: "load";
  key: string;
  fingerprint: string;
  orderId: string | null;
  number: string | null;
  drivers: string[];
  payDates: string[];
  billed: number;
  paidOn: number;
  owed: number | null;
  types: ChargeType[];
  hold: "setAmounts" | "mixedPercents" | null;
  setLines: { name: string; amount: number | null }[];
  payDayChange: { owed: number | null } | null;
  mark: CheckMark | null;
}

export interface StatementFigures {
  pay: number;
  earnings: number;
  reimbursements: number;
  deductions: number;
}

export interface LineSnapshot {
  payType: string | null;
  unit: string | null;
  rate: number | null;
  quantity: number | null;
  splitRatio: number | null;
  amount: number | null;
}

export interface ChangedLine {
  change: "added" | "removed" | "changed";
  id: string | null;
  orderNumber: string | null;
  description: string;
  was: LineSnapshot | null;
  now: LineSnapshot | null;
}

export interface StatementItem {
  kind: "statement";
  key: string;
  fingerprint: string;
  statementId: string | null;
  driver: string;
  periodId: string;
  startsOn: string | null;
  endsOn: string | null;
  payDate: string | null;
  late: boolean;
  copiedAt: string | null;
  was: StatementFigures;
  now: StatementFigures;
  difference: number;
  lines: ChangedLine[];
  mark: CheckMark | null;
}

export type CheckItem = LoadItem | StatementItem;

export interface PayCheck {
  compared: number;
  notComparable: number;
  differing: number;
  open: number;
  loads: LoadItem[];
  statements: StatementItem[];
}

export interface PayCheckAnswer {
  linked: boolean;
  updatedAt: string | null;
  check: PayCheck | null;
}

const textId = (value: unknown): string | null => idOf(value)?.trim() ?? null;

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((entry): entry is string => typeof entry === "string") : []);

export function readMark(value: unknown): CheckMark | null {
  const fields = fieldsOf(value);
  const checkedAt = textOrNone(fields?.checkedAt);
  if (!fields || !checkedAt) return null;
  return { note: textOrNone(fields.note), checkedAt, checkedByName: textOrNone(fields.checkedByName) };
}

function readChargeType(fields: Fields): ChargeType {
  const percents = Array.isArray(fields.percents) ? fields.percents.flatMap((value) => numberOrNone(value) ?? []) : [];
  return {
    name: textOf(fields.name),
    shape: SHAPES.find((shape) => shape === fields.shape) ?? "changed",
    billed: amountOf(fields.billed),
    paidOn: amountOf(fields.paidOn),
    percent: numberOrNone(fields.percent),
    owed: numberOrNone(fields.owed),
    percents: percents.length > 1 ? percents : null,
    setAmount: numberOrNone(fields.setAmount),
  };
}

function readLoadItem(fields: Fields): LoadItem | null {
  const key = textId(fields.key);
  const fingerprint = textId(fields.fingerprint);
  if (!key || !fingerprint) return null;
  const change = fieldsOf(fields.payDayChange);
  return {
    kind: "load",
    key,
    fingerprint,
    orderId: textId(fields.orderId),
    number: textId(fields.number),
    drivers: texts(fields.drivers),
    payDates: texts(fields.payDates).flatMap((date) => calendarOrNone(date) ?? []),
    billed: amountOf(fields.billed),
    paidOn: amountOf(fields.paidOn),
    owed: numberOrNone(fields.owed),
    types: recordsOf(fields.types).map(readChargeType),
    hold: fields.hold === "setAmounts" || fields.hold === "mixedPercents" ? fields.hold : null,
    setLines: recordsOf(fields.setLines).map((line) => ({ name: textOf(line.name), amount: numberOrNone(line.amount) })),
    payDayChange: change ? { owed: numberOrNone(change.owed) } : null,
    mark: readMark(fields.mark),
  };
}

function readFigures(value: unknown): StatementFigures {
  const fields = fieldsOf(value) ?? {};
  return {
    pay: amountOf(fields.pay),
    earnings: amountOf(fields.earnings),
    reimbursements: amountOf(fields.reimbursements),
    deductions: amountOf(fields.deductions),
  };
}

function readSnapshot(value: unknown): LineSnapshot | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  return {
    payType: textOrNone(fields.payType),
    unit: textOrNone(fields.unit),
    rate: numberOrNone(fields.rate),
    quantity: numberOrNone(fields.quantity),
    splitRatio: numberOrNone(fields.splitRatio),
    amount: numberOrNone(fields.amount),
  };
}

function readChangedLine(fields: Fields): ChangedLine {
  return {
    change: fields.change === "added" || fields.change === "removed" ? fields.change : "changed",
    id: textId(fields.id),
    orderNumber: textId(fields.orderNumber),
    description: textOf(fields.description),
    was: readSnapshot(fields.was),
    now: readSnapshot(fields.now),
  };
}

function readStatementItem(fields: Fields): StatementItem | null {
  const key = textId(fields.key);
  const fingerprint = textId(fields.fingerprint);
  if (!key || !fingerprint) return null;
  return {
    kind: "statement",
    key,
    fingerprint,
    statementId: textId(fields.statementId),
    driver: textOf(fields.driver),
    periodId: textId(fields.periodId) ?? "",
    startsOn: calendarOrNone(fields.startsOn),
    endsOn: calendarOrNone(fields.endsOn),
    payDate: calendarOrNone(fields.payDate),
    late: isTrue(fields.late),
    copiedAt: textOrNone(fields.copiedAt),
    was: readFigures(fields.was),
    now: readFigures(fields.now),
    difference: amountOf(fields.difference),
    lines: recordsOf(fields.lines).map(readChangedLine),
    mark: readMark(fields.mark),
  };
}

/** The counts as the service gave them, made to agree with the loads listed. */
export function correctedCounts(check: Pick<PayCheck, "compared" | "differing" | "open" | "loads">): { compared: number; differing: number; open: number } {
  const differing = Math.max(check.differing, check.loads.length);
  const compared = Math.max(check.compared, differing);
  const unmarked = check.loads.filter((load) => !load.mark).length;
  return { compared, differing, open: Math.min(Math.max(check.open, unmarked), differing) };
}

function readCheck(value: unknown): PayCheck | null {
  const fields = fieldsOf(value);
  if (!fields) return null;
  const check: PayCheck = {
    compared: countOf(fields.compared),
    notComparable: countOf(fields.notComparable),
    differing: countOf(fields.differing),
    open: countOf(fields.open),
    loads: recordsOf(fields.loads).flatMap((load) => readLoadItem(load) ?? []),
    statements: recordsOf(fields.statements).flatMap((statement) => readStatementItem(statement) ?? []),
  };
  return { ...check, ...correctedCounts(check) };
}

/** The normalised answer of GET /financials/pay-check. */
export function readPayCheck(answer: unknown): PayCheckAnswer {
  const fields = fieldsOf(answer) ?? {};
  return { linked: isTrue(fields.linked), updatedAt: textOrNone(fields.updatedAt), check: readCheck(fields.check) };
}

// Marks made on this screen: by item key, the fingerprint they were made on and the
// mark (null once reopened). They count only while the item keeps that fingerprint.
export type LocalMarks = ReadonlyMap<string, { fingerprint: string; mark: CheckMark | null }>;

function withMark<T extends CheckItem>(item: T, marks: LocalMarks): T {
  const local = marks.get(item.key);
  return local && local.fingerprint === item.fingerprint ? { ...item, mark: local.mark } : item;
}

/**
 * The check with this screen's marks laid over it. The open count moves with them:
 * one marked here that the answer held open is open no longer, and the other way.
 */
export function applyMarks(check: PayCheck, marks: LocalMarks): PayCheck {
  const loads = check.loads.map((load) => withMark(load, marks));
  let open = check.open;
  check.loads.forEach((load, i) => {
    if (!load.mark && loads[i].mark) open -= 1;
    if (load.mark && !loads[i].mark) open += 1;
  });
  const next = { ...check, loads, statements: check.statements.map((statement) => withMark(statement, marks)), open: Math.max(0, open) };
  return { ...next, ...correctedCounts(next) };
}

// --- Texts ---------------------------------------------------------------------------

export const PAY_CHECK_TITLE = "Pay check";
export const PAY_CHECK_NOT_READ = "The pay check could not be read just now.";
export const PAY_CHECK_TEXT =
  "Quarro keeps a statement’s amounts when a load changes afterward, so this holds every load’s charges against what its driver was paid on.";
export const PAY_CHECK_NOT_YET = "The pay check appears after the next read from Quarro.";
export const LOADS_TO_CHECK = "Loads to check";
export const STATEMENTS_CHANGED = "Statements changed after pay day";
export const LATE_COPY = "This copy was made after pay day, so “was” is what Quarro showed then.";
export const LATE_ADVICE = "Quarro does not carry this to the next pay. Add it there, then mark it checked.";
export const ADVICE =
  "If this changed before the driver was paid, nothing more is owed. If it changed after, Quarro does not carry it to the next pay: add it there, then mark it checked.";
export const LUMPER_NOTE = "If the company paid the lumper itself, nothing is owed.";
export const NOTE_MAX = 500;
export const MARK_NOT_SAVED = "The mark was not saved.";
export const NOT_REOPENED = "It was not reopened.";
export const CHECK_CONNECTION = "Check the connection and try again.";

/** The status line over the two lists. */
export function checkStatus(check: PayCheck): string {
  if (check.compared === 0) return "No load can be compared yet";
  const head = `${counted(check.compared, "load", "loads")} compared`;
  if (check.differing === 0) return `${head} · every load is paid on what it is billed`;
  if (check.open === 0) return `${head} · all checked`;
  return `${head} · ${check.open} to check`;
}

/** The line about loads that could not be compared; null when there are none. */
export function notComparableLine(count: number): string | null {
  if (count <= 0) return null;
  return count === 1
    ? "1 more load can’t be compared yet: part of its pay isn’t in this read."
    : `${count} more loads can’t be compared yet: part of their pay isn’t in this read.`;
}

/** "{k} to check" or "all checked", over the loads still unmarked. */
export function loadsLine(loads: readonly LoadItem[]): string {
  const open = loads.filter((load) => !load.mark).length;
  return open === 0 ? "all checked" : `${open} to check`;
}

const money = (amount: number) => centsMoney(toCents(amount));

function who(item: LoadItem): string {
  return item.drivers.length > 1 ? "the drivers" : "the driver";
}

/** "Load 1042 · Ann, Bo · pay date Mar 20, 2026 · paid Mar 6, 2026". */
export function loadTitle(item: LoadItem, today: string): string {
  const later = item.payDates.filter((date) => date > today).map(dayLabel);
  const earlier = item.payDates.filter((date) => date <= today).map(dayLabel);
  const names = item.drivers.map((name) => name.trim()).filter(Boolean);
  return [
    item.number ? `Load ${item.number}` : "Load (no number)",
    names.length ? names.join(", ") : "Unnamed",
    ...(later.length ? [`pay date ${joinWords(later)}`] : []),
    ...(earlier.length ? [`paid ${joinWords(earlier)}`] : []),
  ].join(" · ");
}

export function loadSums(item: LoadItem): string {
  return `Billed ${money(item.billed)} · paid on ${money(item.paidOn)}`;
}

function percentsText(type: ChargeType): string {
  const several = type.percents ? joinWords(type.percents.map((p) => `${percentNumber(p)}%`)) : null;
  if (type.percent === null || type.owed === null) return several ? ` · ${several}` : " · percent not known";
  return ` · ${several ?? `${percentNumber(type.percent)}%`} · ${centsChange(toCents(type.owed))}`;
}

/** One line for a charge type, and the lumper's note when it applies. */
export function chargeLine(type: ChargeType): { text: string; note: string | null } {
  const name = type.name.trim() || "Charge";
  let text: string;
  if (type.shape === "setAmount") {
    const set = type.setAmount === null ? "—" : money(type.setAmount);
    text =
      toCents(type.paidOn) === 0
        ? `${name}: paid a set ${set}, billed ${money(type.billed)}`
        : `${name}: paid on ${money(type.paidOn)} and a set ${set}, billed ${money(type.billed)}`;
  } else {
    if (type.shape === "notOnStatement") text = `${name}: not on the statement, billed ${money(type.billed)}`;
    else if (type.shape === "noLongerBilled") text = `${name}: paid on ${money(type.paidOn)}, no longer billed`;
    else text = `${name}: paid on ${money(type.paidOn)}, billed ${money(type.billed)}`;
    text += percentsText(type);
  }
  const lumper = name.toLowerCase().startsWith("lumper") && type.owed !== null && type.owed > 0;
  return { text, note: lumper ? LUMPER_NOTE : null };
}

/** "Set amount on this load: Bonus $50.00."; null without set lines. */
export function setLinesText(item: LoadItem): string | null {
  if (item.setLines.length === 0) return null;
  const parts = item.setLines.map((line) => `${line.name.trim() || "Pay item"} ${line.amount === null ? "no amount" : money(line.amount)}`);
  return item.setLines.length === 1 ? `Set amount on this load: ${parts[0]}.` : `Set amounts on this load: ${parts.join(", ")}.`;
}

export function loadVerdict(item: LoadItem): string {
  const them = who(item);
  if (item.hold === "setAmounts") return `A set amount is on this load, so weigh it before adding anything for ${them}`;
  if (item.hold === "mixedPercents") return `This load’s lines carry different percents, so weigh them before adding anything for ${them}`;
  if (item.owed === null) return `The amount for ${them} can’t be worked out without the Line Haul percent`;
  const owed = toCents(item.owed);
  if (owed > 0) return `About ${centsMoney(owed)} more for ${them}`;
  if (owed < 0) return `About ${centsSize(owed)} less for ${them}`;
  return `These differences cancel out for ${them}`;
}

/** What the statement's change on pay day means; null when there was none. */
export function payDayChangeText(item: LoadItem): string | null {
  if (!item.payDayChange) return null;
  const lead = "Its statement changed on or after pay day. If that change went out with the pay,";
  const { owed } = item.payDayChange;
  if (owed === null) return `${lead} part of this may already be paid.`;
  const cents = toCents(owed);
  if (cents === 0) return `${lead} nothing more is owed.`;
  return `${lead} it comes to about ${centsSize(cents)} ${cents > 0 ? "more" : "less"} for ${who(item)}.`;
}

export function statementTitle(item: StatementItem): string {
  return [
    item.driver.trim() || "Unnamed",
    periodLabel({ id: item.periodId, startsOn: item.startsOn, endsOn: item.endsOn }),
    ...(item.payDate ? [`paid ${dayLabel(item.payDate)}`] : []),
  ].join(" · ");
}

export function statementSums(item: StatementItem): string {
  return `Was ${money(item.was.pay)} · now ${money(item.now.pay)} · ${money(item.difference)}`;
}

const amountText = (snapshot: LineSnapshot | null) => (snapshot?.amount == null ? "no amount" : money(snapshot.amount));

/** One changed pay line. */
export function changedLineText(line: ChangedLine): string {
  const cut = line.description.split(" - ")[0].trim();
  const item = `${cut || "Pay item"}${line.orderNumber ? ` on load ${line.orderNumber}` : ""}`;
  if (line.change === "added") return `Added: ${item}, ${amountText(line.now)}`;
  if (line.change === "removed") return `Removed: ${item}, ${amountText(line.was)}`;
  const was = line.was?.amount ?? null;
  const now = line.now?.amount ?? null;
  const same = was === null || now === null ? was === now : toCents(was) === toCents(now);
  if (same) return `Changed: ${item}, still ${amountText(line.now)} (its rate, percent or split changed)`;
  return `Changed: ${item}, ${amountText(line.was)} to ${amountText(line.now)}`;
}

const TOTAL_NAMES = [
  ["earnings", "Earnings"],
  ["reimbursements", "Reimbursements"],
  ["deductions", "Deductions"],
] as const;

/** What changed on a statement without a changed line. */
export function totalsChangedText(item: StatementItem): string {
  const changed = TOTAL_NAMES.filter(([field]) => toCents(item.was[field]) !== toCents(item.now[field])).map(
    ([field, label]) => `${label} ${money(item.was[field])} to ${money(item.now[field])}`,
  );
  return changed.length ? `No line changed. Quarro’s totals did: ${changed.join(", ")}.` : "No line changed. Quarro’s total pay did.";
}

export function statementAdvice(item: StatementItem): string {
  return item.late ? LATE_ADVICE : ADVICE;
}

export function itemTitle(item: CheckItem, today: string): string {
  return item.kind === "load" ? loadTitle(item, today) : statementTitle(item);
}

/** "Checked by Ann · Mar 5, 2026, 02:07 PM MST". */
export function markLine(mark: CheckMark, zone?: string): string {
  const when = formatFleetDateTime(mark.checkedAt, zone);
  return mark.checkedByName ? `Checked by ${mark.checkedByName} · ${when}` : `Checked · ${when}`;
}

export function markNote(mark: CheckMark): string | null {
  return mark.note ? quoted(mark.note) : null;
}

/** The body of a mark: the fingerprint it was made on and the trimmed note, or null. */
export function markBody(item: CheckItem, note: string): { fingerprint: string; note: string | null } {
  const trimmed = note.trim();
  return { fingerprint: item.fingerprint, note: trimmed === "" ? null : trimmed };
}

/** The mark the service answered with; when it is unreadable, the note, now and no name. */
export function markFromAnswer(answer: unknown, note: string | null, now: Date): CheckMark {
  return readMark(answer) ?? { note, checkedAt: now.toISOString(), checkedByName: null };
}

/** The items a list shows at once: unmarked ones and those marked on this screen. */
export function splitItems<T extends CheckItem>(items: readonly T[], touched: ReadonlySet<string>): { shown: T[]; checked: T[] } {
  const shown: T[] = [];
  const checked: T[] = [];
  for (const item of items) (item.mark && !touched.has(item.key) ? checked : shown).push(item);
  return { shown, checked };
}
