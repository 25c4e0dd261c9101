// The forms of a driver's file: the driver-forms list and the PDFs made from it, the
// templates that can be sent to his phone and the requests still out with him, and e-mailing
// one form to be signed.

import { listItems } from "@/core/api-client";
import { asRecord, idOf, numberOf, readEach, trimmedOf } from "@/shell/answer-records";
import { daysBetween, fleetDayOf } from "./employment-dates";
import type { ReadinessItem } from "./readiness-file";

const codeKey = (code: string | null | undefined) => (code ?? "").trim().toUpperCase();

// The driver-forms list.

export type FormSourceKind = "company_policy" | "template" | "paper" | "outside";

export interface FormSource {
  kind: FormSourceKind | null;
  /** The policy id, template code or paper key. */
  ref: string | null;
  note: string | null;
  title: string | null;
  catalogueCode: string | null;
}

export interface DriverForm {
  typeCode: string;
  label: string;
  printable: boolean;
  emailable: boolean;
  driverSigns: boolean;
  companySigns: boolean;
  draftable: boolean;
  askPreviousEmployers: boolean;
  note: string | null;
  filesAs: { typeCode: string | null; noun: string | null } | null;
  source: FormSource;
}

export interface DriverForms {
  driver: { id: string | null; name: string | null; email: string | null; active: boolean };
  forms: DriverForm[];
}

const REFS: Record<FormSourceKind, string> = { company_policy: "policyId", template: "templateCode", paper: "paperKey", outside: "note" };

function readSource(value: unknown): FormSource {
  const source = asRecord(value);
  const kind = (Object.keys(REFS) as FormSourceKind[]).find((known) => known === source?.kind) ?? null;
  return {
    kind,
    ref: kind && kind !== "outside" ? idOf(source?.[REFS[kind]]) : null,
    note: kind === "outside" ? trimmedOf(source?.note) : null,
    title: trimmedOf(source?.title),
    catalogueCode: trimmedOf(source?.catalogueCode),
  };
}

function readForm(value: unknown): DriverForm | null {
  const form = asRecord(value);
  const typeCode = trimmedOf(form?.typeCode);
  if (!form || !typeCode) return null;
  const filesAs = asRecord(form.filesAs);
  return {
    typeCode,
    label: trimmedOf(form.label) ?? typeCode,
    printable: form.printable === true,
    emailable: form.emailable === true,
    driverSigns: form.driverSigns === true,
    companySigns: form.companySigns === true,
    draftable: form.draftable === true,
    askPreviousEmployers: form.askPreviousEmployers === true,
    note: trimmedOf(form.note),
    filesAs: filesAs ? { typeCode: trimmedOf(filesAs.typeCode), noun: trimmedOf(filesAs.noun) } : null,
    source: readSource(form.source),
  };
}

export function readDriverForms(answer: unknown): DriverForms {
  const record = asRecord(answer);
  const driver = asRecord(record?.driver);
  return {
    driver: { id: idOf(driver?.id), name: trimmedOf(driver?.name), email: trimmedOf(driver?.email), active: driver?.active === true },
    forms: readEach(record?.forms, readForm),
  };
}

export function formOf(forms: readonly DriverForm[], item: Pick<ReadinessItem, "typeCode">): DriverForm | null {
  return forms.find((form) => codeKey(form.typeCode) === codeKey(item.typeCode)) ?? null;
}

export const formTitle = (form: DriverForm) => form.source.title ?? form.label;
/** The note under the requirement: the form's own, or what the outside source says. */
export const formNote = (form: DriverForm | null) => form?.note ?? form?.source.note ?? null;

/** The type code a form's PDF is asked for by. */
const pdfCode = (form: DriverForm) => form.filesAs?.typeCode ?? form.typeCode;

export function formsPath(userId: string): string {
  return `/documents/driver-forms/${encodeURIComponent(userId)}`;
}

export function formPdfPath(userId: string, form: DriverForm): string {
  return `${formsPath(userId)}/${encodeURIComponent(pdfCode(form))}/pdf`;
}

/** At most 60 characters of lower-case letters and digits joined by "-". */
export function slug(text: string | null | undefined, fallback: string): string {
  const words = (text ?? "").toLowerCase().match(/[a-z0-9]+/g) ?? [];
  const joined = words.join("-").slice(0, 60).replace(/-+$/, "");
  return joined || fallback;
}

export function formFileName(form: DriverForm, driverName: string | null): string {
  return `${slug(formTitle(form), "form")}-${slug(driverName, "driver")}.pdf`;
}

export function viewPrintLabel(form: DriverForm): string {
  return form.filesAs?.noun ? `View / Print ${form.filesAs.noun}` : "View / Print";
}

export function viewPrintTitle(form: DriverForm, driverName: string | null): string {
  return `Opens “${formTitle(form)}” with ${driverName ?? "the driver"}’s name on it, to print and sign by hand.`;
}

export function emailLabel(form: DriverForm): string {
  return form.filesAs?.noun ? `Email him ${form.filesAs.noun} to sign` : "Email to sign";
}

/** E-mailed for signing only from an entry of the catalogue. */
export const mayEmail = (form: DriverForm) => form.emailable && form.source.catalogueCode !== null;

/** The forms "Print all forms to sign" puts in one PDF: each owed item's printable form the driver signs, once per source. */
export function formsToSign(items: readonly ReadinessItem[], forms: readonly DriverForm[], owed: (item: ReadinessItem) => boolean): DriverForm[] {
  const seen = new Set<string>();
  const chosen: DriverForm[] = [];
  for (const item of items) {
    const form = owed(item) ? formOf(forms, item) : null;
    if (!form || !form.printable || !form.driverSigns) continue;
    const key = form.source.kind && form.source.ref ? `${form.source.kind}:${form.source.ref}` : `type:${codeKey(pdfCode(form))}`;
    if (seen.has(key)) continue;
    seen.add(key);
    chosen.push(form);
  }
  return chosen;
}

export function allFormsPath(userId: string, forms: readonly DriverForm[]): string {
  return `${formsPath(userId)}/pdf?types=${forms.map((form) => encodeURIComponent(pdfCode(form))).join(",")}`;
}

export const allFormsFileName = (driverName: string | null) => `forms-to-sign-${slug(driverName, "driver")}.pdf`;
export const PRINT_ALL_NOTE = "Have each form dated on the day it is signed.";
export const PDF_FAILED = "Could not open the PDF.";

// The templates sent to the driver's phone, and the requests still out with him.

export interface SendableTemplate {
  code: string;
  label: string;
  producesTypeCode: string | null;
  sendable: boolean;
}

export function readSendableTemplates(answer: unknown): SendableTemplate[] {
  return listItems(answer).flatMap((entry) => {
    const template = asRecord(entry);
    const code = trimmedOf(template?.code);
    if (!template || !code) return [];
    return [{ code, label: trimmedOf(template.label) ?? code, producesTypeCode: trimmedOf(template.producesTypeCode), sendable: template.sendable === true }];
  });
}

export interface OutstandingRequest {
  templateCode: string | null;
  status: string | null;
  requestedAt: string | null;
  raisedAutomatically: boolean;
  remindersSent: number;
}

export function readOutstandingRequests(answer: unknown): OutstandingRequest[] {
  return listItems(answer).flatMap((entry) => {
    const request = asRecord(entry);
    if (!request) return [];
    return [
      {
        templateCode: trimmedOf(request.templateCode),
        status: trimmedOf(request.status),
        requestedAt: trimmedOf(request.requestedAt),
        raisedAutomatically: request.raisedAutomatically === true,
        remindersSent: Math.max(0, Math.trunc(numberOf(request.remindersSent) ?? 0)),
      },
    ];
  });
}

/** The template that fills a gap of a driver's file: nothing filed, nothing undated, the first sendable one. */
export function sendableTemplateOf(item: ReadinessItem, scope: string, templates: readonly SendableTemplate[]): SendableTemplate | null {
  if (scope !== "driver" || item.document || item.state !== "missing" || item.undated) return null;
  return templates.find((template) => template.sendable && codeKey(template.producesTypeCode) === codeKey(item.typeCode)) ?? null;
}

export function outstandingRequestOf(template: SendableTemplate, requests: readonly OutstandingRequest[]): OutstandingRequest | null {
  return requests.find((request) => request.status === "sent" && request.templateCode === template.code) ?? null;
}

const LONG_MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"];

/** The sentence of a request still out with him; `today` is the fleet's day. */
export function outstandingSentence(template: SendableTemplate, request: OutstandingRequest, today: string): string {
  const requestedDay = fleetDayOf(request.requestedAt);
  const days = requestedDay ? daysBetween(requestedDay, today) : null;
  let when = "";
  if (days !== null && days <= 0) when = " today";
  else if (days === 1) when = " yesterday";
  else if (days !== null && days < 30) when = ` ${days} days ago`;
  else if (requestedDay) {
    const [, month, day] = requestedDay.split("-").map(Number);
    when = ` on ${LONG_MONTHS[month - 1]} ${day}`;
  }
  const sent = `“${template.label}” ${request.raisedAutomatically ? "was sent automatically" : "has been sent"}${when}.`;
  if (request.remindersSent === 1) return `${sent} He has been reminded once and has not signed it yet.`;
  if (request.remindersSent > 1) {
    return `${sent} He has been reminded ${request.remindersSent} times and has not signed it yet — worth a telephone call rather than another reminder.`;
  }
  return `${sent} It is on his phone, waiting for his signature.`;
}

export const PREVIEW_CAPTION =
  "This is what he would receive — nothing has been sent. If he is in the office, print it, have him sign it at the desk, and scan it back in with “Upload it” on this same line.";

export function previewPath(template: SendableTemplate, userId: string): string {
  return `/documents/templates/${encodeURIComponent(template.code)}/preview?driverUserId=${encodeURIComponent(userId)}`;
}

export function previewFileName(template: SendableTemplate): string {
  return `${`${template.code.toLowerCase()}-${template.label}`.replace(/\W+/g, "-")}.pdf`;
}

// Sending a template to his phone (the driver's file asks and sends).

export function sendTemplateQuestion(template: SendableTemplate, fileLabel: string | null): string {
  return `Fill in “${template.label}” for ${fileLabel ?? "this driver"} and send it to be signed?\n\nIt appears on his phone right away and he is told it is waiting. When he signs it, it is filed against him and this line stops being missing.`;
}

export function sendTemplateResult(template: SendableTemplate, fileLabel: string | null, answer: unknown): string {
  const text = `“${template.label}” is on ${fileLabel ?? "the driver"}’s phone, waiting to be signed.`;
  const notice = asRecord(asRecord(answer)?.notice);
  if (notice?.delivered !== false) return text;
  return `${text} He has not been told about it: ${trimmedOf(notice.reason) ?? "the notice could not be sent."} Call him, or it will sit there.`;
}

export const SEND_TEMPLATE_FAILED =
  "That form was not sent. Nothing has been filed against the driver and he has not been told anything — try again, or send it from the Templates page.";

// E-mailing one form to be signed.

export const NO_ADDRESS = "Type the email address to send it to.";
export const NOT_AN_ADDRESS = "That is not an email address. Check it and try again.";
export const NOT_SAID_WHERE = "The server did not say where it was sent. Look at the list of forms sent before you send it again.";
export const EMAIL_FAILED = "That was not sent. Try again.";
const ADDRESS_MOST = 254;

export function addressProblem(typed: string): string | null {
  const address = typed.trim();
  if (!address) return NO_ADDRESS;
  if (address.length > ADDRESS_MOST || !/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(address)) return NOT_AN_ADDRESS;
  return null;
}

export function emailIntro(name: string | null): string {
  return `${name ?? "The driver"} gets a private link to read and sign this one form on a phone or a computer — no app and no password needed. For a driver without the app, or one who has left.`;
}

const DAY_MS = 24 * 60 * 60 * 1000;

/** Whole days the link works for: at least one, 14 when the answer does not say. */
export function linkDays(expiresAt: unknown, now: number): number {
  const at = typeof expiresAt === "string" ? Date.parse(expiresAt) : Number.NaN;
  if (Number.isNaN(at)) return 14;
  return Math.max(1, Math.ceil((at - now) / DAY_MS));
}

/** What the dialog says after the server answered; a problem when it did not say where it went. */
export function emailSent(answer: unknown, now: number): { text: string } | { problem: string } {
  const sent = asRecord(answer);
  const sentTo = trimmedOf(sent?.sentTo);
  if (!sentTo) return { problem: NOT_SAID_WHERE };
  const redirected = trimmedOf(sent?.redirectedTo);
  const n = linkDays(sent?.expiresAt, now);
  const works = `The link works for ${n} ${n === 1 ? "day" : "days"}.`;
  let text = redirected
    ? `Sent to ${redirected} instead of ${sentTo} — this server sends every email to a test mailbox. ${works}`
    : `Sent to ${sentTo}. ${works}`;
  const told = trimmedOf(sent?.noticeSentTo);
  if (told) text += ` ${told}, the address on his account, was told where it went.`;
  return { text };
}
