// What the page reader makes of a filed document, turned into filled boxes,
// notes and warnings: for the one-document upload, and (its driver and title)
// for the drawer's edit form.

import { parseCalendarDate } from "@/shell/calendar";
import { formatDate } from "@/shell/formats";
import {
  codeKey,
  dayOf,
  findType,
  rosterName,
  sourceLabel,
  typeLabelOf,
  type CatalogueEntry,
  type DocumentRecord,
  type DocumentScope,
  type RosterEntry,
} from "./document-model";

export const POLL_MS = 3000;
export const GIVE_UP_MS = 90_000;
export const TITLE_MOST = 200;

// The boxes of the form.

export interface DocumentForm {
  typeCode: string;
  driverUserId: string;
  unitNumber: string;
  issueDate: string;
  expiryDate: string;
  title: string;
  notes: string;
  /** Why it moved, kept in the document's trail. */
  note: string;
  employerName: string;
  verificationOutcome: string;
}

export type Box = keyof DocumentForm;

export const EMPTY_FORM: DocumentForm = {
  typeCode: "",
  driverUserId: "",
  unitNumber: "",
  issueDate: "",
  expiryDate: "",
  title: "",
  notes: "",
  note: "",
  employerName: "",
  verificationOutcome: "",
};

/** A title the form put in the box itself: from the type's own name or from the page. */
export interface TitlePrefill {
  value: string;
  source: "type" | "reader";
}

/** What the opener presets: the query's `driver` and `unit`, or the file it was opened from. */
export interface Presets {
  driver?: string | null;
  unit?: string | null;
}

// The file name's date.

const FILE_NAME_DATE = /^(\d{4}-\d{2}-\d{2})_/;

/** A name that begins "YYYY-MM-DD_" with a real day of 1990 to 2100 gives that day. */
export function fileNameDate(name: string | null | undefined): string | null {
  const match = FILE_NAME_DATE.exec(name ?? "");
  if (!match) return null;
  const year = Number(match[1].slice(0, 4));
  if (year < 1990 || year > 2100 || !parseCalendarDate(match[1])) return null;
  return match[1];
}

export function fileNameNote(fileDate: string | null, readIssueDate: string | null | undefined): string | null {
  const read = dayOf(readIssueDate);
  if (!fileDate || read === "" || read === fileDate) return null;
  return `The file name says ${formatDate(fileDate)}; the reader read ${formatDate(read)} off the page. The box holds the file name’s date — change it if the page is right.`;
}

// The reader's status.

export type ReaderStatus = "reading" | "sealed" | "gave-up" | "nothing" | "elsewhere" | "read";

export function readerStatus(doc: Pick<DocumentRecord, "proposed">, sealed: boolean, sinceFiledMs: number): ReaderStatus {
  if (sealed) return "sealed";
  const proposed = doc.proposed;
  if (proposed) {
    if (proposed.belongsTo === "maintenance") return "elsewhere";
    return proposed.typeCode || proposed.issueDate || proposed.expiryDate || proposed.entity ? "read" : "nothing";
  }
  return sinceFiledMs >= GIVE_UP_MS ? "gave-up" : "reading";
}

/** Still worth asking the reader: nothing read yet, not sealed, and not given up on. */
export function keepsPolling(doc: Pick<DocumentRecord, "proposed">, sealed: boolean, sinceFiledMs: number): boolean {
  return readerStatus(doc, sealed, sinceFiledMs) === "reading";
}

export function readerStatusText(status: ReaderStatus, { restricted = false, reason = null }: { restricted?: boolean; reason?: string | null } = {}): string | null {
  switch (status) {
    case "reading":
      return "Reading the page — usually a few seconds. Anything it makes out will fill the empty boxes below.";
    case "sealed":
      return restricted
        ? "This type is in the restricted file, so only a manager or a designated person can finish it — it is in the review queue."
        : "The reader read this page as a restricted document, so only a manager or a designated person can finish it — it is in the review queue.";
    case "gave-up":
      return "The reader has not answered yet. Fill these in from the paper; its reading, when it comes, will show on the document’s own page.";
    case "nothing":
      return "The reader could not make out a type or a date on this page. Fill them in from the paper.";
    case "elsewhere": {
      const why = reason?.trim().replace(/\.+$/, "").trim();
      return `The reader says this is maintenance paperwork — a shop invoice or a work order — not a compliance document${why ? `: ${why}.` : "."} If that is right, it belongs with the receipts, not here.`;
    }
    case "read":
      return null;
  }
}

// Filling the boxes.

/** The boxes as the filed document, the opener's presets and the file name give them. */
export function initialForm(doc: DocumentRecord, presets: Presets = {}): DocumentForm {
  return {
    ...EMPTY_FORM,
    typeCode: doc.typeCode,
    driverUserId: doc.driverUserId ?? presets.driver?.trim() ?? "",
    unitNumber: doc.unitNumber ?? presets.unit?.trim() ?? "",
    issueDate: dayOf(doc.issueDate) || fileNameDate(doc.file?.originalName) || "",
    expiryDate: dayOf(doc.expiryDate),
    title: doc.title ?? "",
    notes: doc.notes ?? "",
    employerName: doc.employerName ?? "",
    verificationOutcome: doc.verificationOutcome ?? "",
  };
}

export function cutTitle(text: string): string {
  return text.trim().slice(0, TITLE_MOST).trim();
}

export interface Fill {
  form: DocumentForm;
  prefill: TitlePrefill | null;
  /** The boxes filled. */
  filled: Box[];
}

/**
 * The reader's findings put into the empty boxes the user has not touched: the dates
 * read off the page, the suggested driver and unit, and the suggested title (which may
 * also replace a title the reader itself put there). `driverAndTitle` limits it to
 * the two the drawer's edit form takes.
 */
export function readerFill(
  form: DocumentForm,
  touched: ReadonlySet<Box>,
  prefill: TitlePrefill | null,
  doc: Pick<DocumentRecord, "proposed" | "suggested">,
  { driverAndTitle = false }: { driverAndTitle?: boolean } = {},
): Fill {
  const next = { ...form };
  const filled: Box[] = [];
  const offer = (box: Box, value: string | null | undefined) => {
    if (!value || touched.has(box) || next[box] !== "") return;
    next[box] = value;
    filled.push(box);
  };
  if (!driverAndTitle) {
    offer("issueDate", dayOf(doc.proposed?.issueDate));
    offer("expiryDate", dayOf(doc.proposed?.expiryDate));
  }
  offer("driverUserId", doc.suggested?.driver?.id);
  if (!driverAndTitle) offer("unitNumber", doc.suggested?.unitNumber?.trim());

  let title = prefill;
  const suggested = doc.suggested?.title ? cutTitle(doc.suggested.title) : "";
  const readerMade = prefill?.source === "reader" && next.title === prefill.value;
  if (suggested && suggested !== next.title && !touched.has("title") && (next.title === "" || (readerMade && doc.suggested?.titleSource !== "type"))) {
    next.title = suggested;
    title = { value: suggested, source: doc.suggested?.titleSource === "type" ? "type" : "reader" };
    filled.push("title");
  }
  return { form: next, prefill: title, filled };
}

export function titleNote(title: string, prefill: TitlePrefill | null): string | null {
  if (!prefill || title !== prefill.value) return null;
  return prefill.source === "type"
    ? "The type’s own name — change it if you would call it something else."
    : "Suggested from the page — change it if you would call it something else.";
}

const blanks = (text: string) => text.replace(/\s+/g, " ").trim().toLowerCase();
// A type's label as a title made from it would read (titles also name saved files).
const labelAsTitle = (label: string) => blanks(label.replace(/[\\/]/g, "-").replace(/[<>:"|?*]/g, ""));

/**
 * The title after another type is chosen: the new type's label, when the box still
 * holds the prefill and that came from the type's name or equals the old type's label;
 * null when the title stays.
 */
export function titleForType(
  title: string,
  prefill: TitlePrefill | null,
  previous: CatalogueEntry | null,
  chosen: CatalogueEntry | null,
): TitlePrefill | null {
  if (!chosen || !prefill || title !== prefill.value) return null;
  const wasTheLabel = previous !== null && blanks(title) === labelAsTitle(previous.label);
  if (prefill.source !== "type" && !wasTheLabel) return null;
  return { value: cutTitle(chosen.label), source: "type" };
}

// The notes under "Whose file" and "Which vehicle".

export interface Note {
  text: string;
  tone: "amber" | "grey";
}

export function driverNote(
  doc: Pick<DocumentRecord, "suggested">,
  presetDriver: string | null | undefined,
  roster: readonly RosterEntry[],
): Note | null {
  const suggested = doc.suggested;
  const driver = suggested?.driver;
  const preset = presetDriver?.trim() || null;
  if (driver?.id && preset && preset !== driver.id) {
    const printed = driver.printed ?? driver.name ?? "";
    const named = driver.name ?? rosterName(roster, driver.id) ?? "A driver not in this list";
    const from = rosterName(roster, preset);
    return {
      tone: "amber",
      text: from
        ? `You opened this from ${from}’s file, but the page says “${printed}” (${named}). Check whose it is.`
        : `The page says “${printed}” (${named}), but the file you opened this from is somebody else’s. Check whose it is.`,
    };
  }
  if (suggested?.driverNote) return { tone: "amber", text: suggested.driverNote };
  if (driver?.exact && driver.printed) return { tone: "grey", text: `Read off the page: “${driver.printed}”.` };
  return null;
}

const unitKey = (unit: string) => unit.replace(/[^\p{L}\p{N}]/gu, "").toUpperCase();

export function unitNote(doc: Pick<DocumentRecord, "suggested" | "proposed">, presetUnit: string | null | undefined): Note | null {
  const suggested = doc.suggested?.unitNumber?.trim();
  if (!suggested) return null;
  const entity = doc.proposed?.entity ?? null;
  const preset = presetUnit?.trim();
  if (preset && unitKey(preset) !== unitKey(suggested)) {
    return {
      tone: "amber",
      text: entity
        ? `You opened this from Unit ${preset}’s file, but the page says “${entity}” (Unit ${suggested}). Check which truck it is.`
        : `You opened this from Unit ${preset}’s file, but the page reads as Unit ${suggested}. Check which truck it is.`,
    };
  }
  return entity ? { tone: "grey", text: `Read off the page: “${entity}”.` } : null;
}

/** The name of the entry for a chosen driver who is not in the list. */
export function extraDriverName(chosen: string, doc: Pick<DocumentRecord, "suggested" | "driverUserId">, ownerText: string | null): string {
  const suggested = doc.suggested?.driver;
  if (suggested?.id === chosen && suggested.name) return suggested.name;
  if (chosen === doc.driverUserId && ownerText) return ownerText;
  return "A driver not in this list";
}

export function sameAsWarning(doc: Pick<DocumentRecord, "suggested" | "scope" | "driverUserId" | "unitNumber">): string | null {
  const same = doc.suggested?.sameAs;
  if (!same) return null;
  const owner = same.owner ?? "somebody";
  const label = same.label ?? "a document";
  const placed = doc.scope === "driver" ? Boolean(doc.driverUserId) : doc.scope === "unit" ? Boolean(doc.unitNumber) : Boolean(doc.driverUserId || doc.unitNumber);
  return placed
    ? `This same page was already in ${owner}’s file as “${label}” — it is now there twice.`
    : `This same page is already in ${owner}’s file as “${label}”. Confirming would file it twice.`;
}

// What the reader made of the page, beside what it is filed as.

export interface ReaderFindings {
  /** "“J. Smith” · CDL licence · high confidence · vision" */
  summary: string;
  /** The reader's word on where it belongs (orange), or its reason alone (small). */
  belongs: { text: string; tone: "orange" | "plain" } | null;
  /** The read type's code when it differs from the filed one. */
  readType: string | null;
  /** "This reads as …, and it is filed as …." and the dates read otherwise (amber). */
  differences: string[];
}

export function readerFindings(doc: Pick<DocumentRecord, "proposed" | "typeCode" | "issueDate" | "expiryDate">, catalogue: readonly CatalogueEntry[]): ReaderFindings | null {
  const proposed = doc.proposed;
  if (!proposed) return null;
  const parts = [proposed.entity ? `“${proposed.entity}”` : "Nobody named", proposed.typeCode ? typeLabelOf(catalogue, proposed.typeCode) : "no type"];
  if (proposed.confidence) parts.push(`${proposed.confidence} confidence`);
  const source = sourceLabel(proposed);
  if (source) parts.push(source);

  let belongs: ReaderFindings["belongs"] = null;
  const reason = proposed.reason?.trim() ?? "";
  if (proposed.belongsTo) {
    const where =
      proposed.belongsTo === "maintenance"
        ? "This is maintenance paperwork, not a compliance document. It belongs in Records."
        : `This belongs in ${proposed.belongsTo}, not in the compliance file.`;
    belongs = { text: reason ? `${where} ${reason}` : where, tone: "orange" };
  } else if (reason) belongs = { text: reason, tone: "plain" };

  const differences: string[] = [];
  const readType = proposed.typeCode && codeKey(proposed.typeCode) !== codeKey(doc.typeCode) ? proposed.typeCode : null;
  if (readType) differences.push(`This reads as ${typeLabelOf(catalogue, readType)}, and it is filed as ${typeLabelOf(catalogue, doc.typeCode)}.`);
  for (const [label, read, filed] of [
    ["issue date", proposed.issueDate, doc.issueDate],
    ["expiration date", proposed.expiryDate, doc.expiryDate],
  ] as const) {
    // A date not filed yet differs from nothing: the empty box is filled from the reading instead.
    const [readDay, filedDay] = [dayOf(read), dayOf(filed)];
    if (readDay !== "" && filedDay !== "" && readDay !== filedDay) differences.push(`${label} read as ${formatDate(readDay)}, filed as ${formatDate(filedDay)}`);
  }
  return { summary: parts.join(" · "), belongs, readType, differences };
}

// Before filing, and filing.

const SCOPE_TEXTS: Record<DocumentScope, string> = {
  driver: "A driver’s file — say whose it is on the next screen.",
  unit: "A vehicle’s file — say which truck on the next screen.",
  company: "The carrier’s own file. Nothing else to place.",
};

export function scopeText(type: CatalogueEntry | null): string {
  if (!type?.scope) return "";
  return `${SCOPE_TEXTS[type.scope]}${type.stops ? " · expired, this one takes the truck off the road" : ""}`;
}

export const PICK_A_TYPE = "Pick a type first — a page with no type reaches no report.";

/** The upload's body: the file, its type, and for papers counted once per employer the employer and outcome. */
export function uploadBody(file: Blob, fileName: string, typeCode: string, type: CatalogueEntry | null, employer: { name: string; outcome: string }): FormData {
  const body = new FormData();
  body.append("document", file, fileName);
  body.append("typeCode", typeCode);
  if (type?.perEmployer) {
    if (employer.name.trim()) body.append("employerName", employer.name.trim());
    if (employer.outcome) body.append("verificationOutcome", employer.outcome);
  }
  return body;
}

/** The previous-employer part of a save: for papers counted once per employer, else both null. */
export function employerFields(form: Pick<DocumentForm, "employerName" | "verificationOutcome">, type: CatalogueEntry | null) {
  if (!type?.perEmployer) return { employerName: null, verificationOutcome: null };
  return { employerName: form.employerName.trim() || null, verificationOutcome: form.verificationOutcome || null };
}

/** The scope a save files under: the chosen type's, else the document's own. */
export function chosenScope(catalogue: readonly CatalogueEntry[], code: string, fallback: DocumentScope | null): DocumentScope | null {
  return findType(catalogue, code)?.scope ?? fallback;
}

/** The body of Confirm. */
export function confirmBody(form: DocumentForm, catalogue: readonly CatalogueEntry[], doc: Pick<DocumentRecord, "scope">, prefill: TitlePrefill | null) {
  const type = findType(catalogue, form.typeCode);
  const scope = chosenScope(catalogue, form.typeCode, doc.scope);
  const title = form.title.trim();
  const body: Record<string, unknown> = {
    typeCode: form.typeCode,
    driverUserId: scope === "driver" ? form.driverUserId : "",
    unitNumber: scope === "unit" ? form.unitNumber.trim() : "",
    issueDate: form.issueDate.trim(),
    expiryDate: form.expiryDate.trim(),
    title: prefill?.source === "type" && form.title === prefill.value ? "" : title,
    notes: form.notes.trim(),
  };
  if (form.note.trim()) body.note = form.note.trim();
  if (type) Object.assign(body, employerFields(form, type));
  return body;
}

// "Saved", and the reader answering after Confirm.

export interface ConfirmState {
  /** "Saved": a save that nothing has changed since. */
  saved: boolean;
  /** A save has gone through at least once. */
  confirmed: boolean;
  lateFill: boolean;
  userEdits: number;
  readerFills: number;
}

export const FRESH_CONFIRM: ConfirmState = { saved: false, confirmed: false, lateFill: false, userEdits: 0, readerFills: 0 };

export const LATE_FILL_NOTE =
  "The reader answered after you confirmed. The boxes it filled are not saved yet — check them and press Confirm again.";

export function afterUserEdit(state: ConfirmState): ConfirmState {
  return { ...state, saved: false, userEdits: state.userEdits + 1 };
}

export function afterReaderFill(state: ConfirmState, filled: number, saving: boolean): ConfirmState {
  if (filled === 0) return state;
  const late = state.confirmed || saving;
  return { ...state, readerFills: state.readerFills + filled, saved: late ? false : state.saved, lateFill: state.lateFill || late };
}

/** After a save went through; `before` is the state as the save began. */
export function afterSave(state: ConfirmState, before: ConfirmState): ConfirmState {
  const readerDuring = state.readerFills !== before.readerFills;
  const userDuring = state.userEdits !== before.userEdits;
  return { ...state, confirmed: true, lateFill: readerDuring ? state.lateFill : false, saved: !readerDuring && !userDuring };
}
