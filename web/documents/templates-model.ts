// The documents drivers sign: the templates, the signature requests, each
// driver's standing for each template, and the texts of sending them out.

import { formatDate, formatFleetDateTime } from "@/shell/formats";
import type { Tone } from "@/shell/statuses";
import { asRecord, documentState, idOf, numberOf, trimmedOf, type DocumentStatus } from "./document-model";

function list(value: unknown): unknown[] {
  if (Array.isArray(value)) return value;
  const items = asRecord(value)?.items;
  return Array.isArray(items) ? items : [];
}

/** A version as the answer gives it, a text or a number, as a text. */
function versionOf(value: unknown): string | null {
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return trimmedOf(value);
}

export interface Template {
  code: string;
  label: string;
  version: string | null;
  producesTypeCode: string | null;
  active: boolean;
  requiresSignature: boolean;
  order: number;
  body: string | null;
  companyPolicy: { id: string | null; title: string | null; originalName: string | null } | null;
  optional: boolean;
  signedByDriver: boolean;
}

export function readTemplates(answer: unknown): Template[] {
  return list(answer).flatMap((entry) => {
    const template = asRecord(entry);
    const code = trimmedOf(template?.code);
    if (!template || !code) return [];
    const policy = asRecord(template.companyPolicy);
    return [
      {
        code,
        label: trimmedOf(template.label) ?? code,
        version: versionOf(template.version),
        producesTypeCode: trimmedOf(template.producesTypeCode),
        active: template.active !== false,
        requiresSignature: template.requiresSignature !== false,
        order: numberOf(template.order) ?? 0,
        body: typeof template.body === "string" && template.body.trim() !== "" ? template.body : null,
        companyPolicy: policy ? { id: idOf(policy.id), title: trimmedOf(policy.title), originalName: trimmedOf(policy.originalName) } : null,
        optional: template.optional === true,
        signedByDriver: template.signedByDriver !== false,
      },
    ];
  });
}

export function isPolicy(template: Pick<Template, "code" | "companyPolicy">): boolean {
  return template.companyPolicy !== null || template.code.toUpperCase().startsWith("COMPANY_POLICY:");
}

/** The templates the page lists: active and asking for a signature, by order, then label. */
export function listedTemplates(templates: readonly Template[]): Template[] {
  return templates
    .filter((template) => template.active && template.requiresSignature)
    .sort((a, b) => a.order - b.order || a.label.localeCompare(b.label, "en-US"));
}

export type RequestStatus = "sent" | "signed" | "declined" | "cancelled";

export interface SignatureRequest {
  templateCode: string | null;
  templateVersion: string | null;
  driverUserId: string | null;
  status: RequestStatus | null;
  requestedAt: string | null;
  signedAt: string | null;
  byName: string | null;
  documentId: string | null;
}

const STATUSES: readonly RequestStatus[] = ["sent", "signed", "declined", "cancelled"];

export function readRequests(answer: unknown): SignatureRequest[] {
  return list(answer).flatMap((entry) => {
    const request = asRecord(entry);
    if (!request) return [];
    const status = STATUSES.find((known) => known === request.status) ?? null;
    return [
      {
        templateCode: trimmedOf(request.templateCode),
        templateVersion: versionOf(request.templateVersion),
        driverUserId: idOf(request.driverUserId),
        status,
        requestedAt: trimmedOf(request.requestedAt),
        signedAt: trimmedOf(request.signedAt),
        byName: trimmedOf(asRecord(request.signature)?.byName),
        documentId: idOf(request.documentId),
      },
    ];
  });
}

export interface Driver {
  id: string;
  name: string;
}

/** The active users who drive, by name. */
export function readDrivers(answer: unknown): Driver[] {
  return list(answer)
    .flatMap((entry) => {
      const user = asRecord(entry);
      const id = idOf(user?.id);
      if (!user || !id || user.active !== true) return [];
      if (user.role !== "driver" && user.alsoDrives !== true) return [];
      return [{ id, name: trimmedOf(user.name) ?? "—" }];
    })
    .sort((a, b) => a.name.localeCompare(b.name, "en-US"));
}

export type StandingState = "signed" | "waiting" | "outdated" | "not_sent" | "chase" | "overdue" | "declined";

const STANDINGS: Record<StandingState, { label: string; colour: DocumentStatus; weight: number }> = {
  signed: { label: "Signed", colour: "ok", weight: 0 },
  waiting: { label: "Waiting", colour: "ok", weight: 1 },
  outdated: { label: "Signed an older version", colour: "warn", weight: 2 },
  not_sent: { label: "Never sent", colour: "missing", weight: 3 },
  chase: { label: "No answer", colour: "warn", weight: 4 },
  overdue: { label: "Overdue", colour: "urgent", weight: 5 },
  declined: { label: "Declined", colour: "expired", weight: 6 },
};

export const CHASE_DAYS = 7;
export const OVERDUE_DAYS = 14;
const DAY_MS = 86_400_000;

export interface Standing {
  state: StandingState;
  driver: Driver;
  template: Template;
  /** The request that decides the standing; none when nothing was ever sent. */
  request: SignatureRequest | null;
  /** Days a sent request has waited; null without a date. */
  days: number | null;
  /** The newest signed request of any version. */
  lastSigned: SignatureRequest | null;
}

const time = (request: SignatureRequest) => {
  const at = request.requestedAt ? Date.parse(request.requestedAt) : Number.NaN;
  return Number.isNaN(at) ? -Infinity : at;
};

/** The newest of several requests, by `requestedAt`. */
function newest(requests: readonly SignatureRequest[]): SignatureRequest | null {
  return requests.reduce<SignatureRequest | null>((best, request) => (best === null || time(request) > time(best) ? request : best), null);
}

export function daysWaiting(request: SignatureRequest, now: number): number | null {
  const at = time(request);
  if (at === -Infinity) return null;
  return Math.max(0, Math.floor((now - at) / DAY_MS));
}

/** Where one driver stands on one template; cancelled requests are ignored. */
export function standingOf(template: Template, driver: Driver, requests: readonly SignatureRequest[], now: number): Standing {
  const mine = requests.filter(
    (request) => request.status !== "cancelled" && request.templateCode === template.code && request.driverUserId === driver.id,
  );
  const current = mine.filter((request) => request.templateVersion === template.version);
  const of = (status: RequestStatus, from: readonly SignatureRequest[]) => newest(from.filter((request) => request.status === status));
  const lastSigned = of("signed", mine);
  const standing = (state: StandingState, request: SignatureRequest | null, days: number | null = null): Standing => ({
    state,
    driver,
    template,
    request,
    days,
    lastSigned,
  });

  const signed = of("signed", current);
  if (signed) return standing("signed", signed);
  const sent = of("sent", current);
  if (sent) {
    const days = daysWaiting(sent, now);
    const state = days === null || days < CHASE_DAYS ? "waiting" : days < OVERDUE_DAYS ? "chase" : "overdue";
    return standing(state, sent, days);
  }
  const declined = of("declined", current);
  if (declined) return standing("declined", declined);
  const older = of("signed", mine.filter((request) => request.templateVersion !== template.version));
  return older ? standing("outdated", older) : standing("not_sent", null);
}

export function standingWeight(state: StandingState): number {
  return STANDINGS[state].weight;
}

export interface StandingBadge {
  label: string;
  tone: Tone;
}

const daysSuffix = (days: number | null) => (days === null ? "" : ` ${days} ${days === 1 ? "day" : "days"}`);

/** The badge of a standing: its label, with the days for the ones that wait. */
export function standingBadge(standing: Pick<Standing, "state" | "days">, withDays = true): StandingBadge {
  const entry = STANDINGS[standing.state];
  const waits = standing.state === "waiting" || standing.state === "chase" || standing.state === "overdue";
  return { label: withDays && waits ? `${entry.label}${daysSuffix(standing.days)}` : entry.label, tone: documentState(entry.colour).tone };
}

/** Highest weight first, then the longest wait, then the driver, then the template. */
export function byUrgency(a: Standing, b: Standing): number {
  return (
    standingWeight(b.state) - standingWeight(a.state) ||
    (b.days ?? -1) - (a.days ?? -1) ||
    a.driver.name.localeCompare(b.driver.name, "en-US") ||
    a.template.label.localeCompare(b.template.label, "en-US")
  );
}

/** Every standing of a template's drivers, in standing order. */
export function templateStandings(template: Template, drivers: readonly Driver[], requests: readonly SignatureRequest[], now: number): Standing[] {
  return drivers.map((driver) => standingOf(template, driver, requests, now)).sort(byUrgency);
}

/** Every standing that is not signed, across the templates. */
export function outstanding(standings: readonly Standing[]): Standing[] {
  return standings.filter((standing) => standing.state !== "signed").sort(byUrgency);
}

/** Who "Only who needs it" selects, and "Send all outstanding" sends to. */
export function needsIt(standing: Pick<Standing, "state">): boolean {
  return standing.state === "not_sent" || standing.state === "outdated";
}

/** The templates a driver signs himself. */
export function driverSigns(template: Template): boolean {
  return !template.optional && template.signedByDriver;
}

export interface CardHead {
  line: string;
  signed: string;
  badge: StandingBadge;
}

const first12 = (version: string | null) => `${(version ?? "").slice(0, 12)}…`;

export function cardHead(template: Template, standings: readonly Standing[]): CardHead {
  const filedAs = template.producesTypeCode ?? "—";
  const line = isPolicy(template)
    ? `Company policy · PDF ${first12(template.version)} · filed as ${filedAs}`
    : `Version ${template.version ?? "—"} · filed as ${filedAs}`;
  const signed = standings.filter((standing) => standing.state === "signed").length;
  const open = standings.filter((standing) => standing.state !== "signed");
  const worst = open.reduce<Standing | null>((top, standing) => (top === null || standingWeight(standing.state) > standingWeight(top.state) ? standing : top), null);
  return {
    line,
    signed: `${signed} of ${standings.length} signed`,
    badge: worst ? standingBadge(worst, false) : { label: "Everybody signed", tone: documentState("ok").tone },
  };
}

export function bodyToggle(template: Template): string {
  return isPolicy(template) ? "Read the acknowledgment he signs" : `Read the text of version ${template.version ?? "—"}`;
}

export interface DetailLine {
  text: string;
  /** "open the file", for a signature that was filed. */
  fileHref: string | null;
}

/** The line under a driver's name on a template's card. */
export function detailLine(standing: Standing): DetailLine {
  const { state, template, lastSigned, request, driver } = standing;
  if ((state === "signed" || state === "outdated") && lastSigned) {
    let text = "Signed";
    if (state === "outdated") {
      const version = lastSigned.templateVersion;
      if (!version) text = "Signed an earlier version";
      else text = isPolicy(template) ? `Signed an earlier PDF (${first12(version)})` : `Signed version ${version}`;
    }
    if (lastSigned.signedAt) text += ` on ${formatFleetDateTime(lastSigned.signedAt)}`;
    if (lastSigned.byName) text += ` by ${lastSigned.byName}`;
    const fileHref =
      lastSigned.documentId && template.producesTypeCode
        ? `/documents?type=${encodeURIComponent(template.producesTypeCode)}&driverUserId=${encodeURIComponent(driver.id)}`
        : null;
    return { text, fileHref };
  }
  return { text: request ? `Sent ${formatDate(request.requestedAt)}` : "Never sent", fileHref: null };
}

/** " · sent Mar 5, 2026" in the outstanding list, when there is a request. */
export function sentSuffix(standing: Standing): string {
  return standing.request ? ` · sent ${formatDate(standing.request.requestedAt)}` : "";
}

export function previewPath(template: Template, driverId: string | null): string {
  const path = `/documents/templates/${encodeURIComponent(template.code)}/preview`;
  return driverId ? `${path}?driverUserId=${encodeURIComponent(driverId)}` : path;
}

export function policyPath(policyId: string): string {
  return `/hiring/settings/company-policies/${encodeURIComponent(policyId)}/file`;
}

/** The policy's file name: its own, else the type it is filed as, ending in ".pdf" once. */
export function policyFileName(template: Template): string {
  const name = template.companyPolicy?.originalName ?? template.producesTypeCode ?? template.code;
  return /\.pdf$/i.test(name) ? name : `${name}.pdf`;
}

export function sendPath(template: Template): string {
  return `/documents/templates/${encodeURIComponent(template.code)}/send`;
}

export interface SendResult {
  name: string;
  sent: boolean;
  /** The driver was told of it. */
  told: boolean;
  reason: string | null;
}

export const SEND_FAILED = "The send failed.";

/** One send's record, from its answer or its failure's message. */
export function sendResult(name: string | null, outcome: { answer: unknown } | { failure: string | null }): SendResult {
  const who = name ?? "this driver";
  if ("failure" in outcome) return { name: who, sent: false, told: false, reason: outcome.failure ?? SEND_FAILED };
  const notice = asRecord(asRecord(outcome.answer)?.notice);
  return { name: who, sent: true, told: notice?.delivered !== false, reason: trimmedOf(notice?.reason) };
}

const entry = (result: SendResult) => (result.reason ? `${result.name} — ${result.reason}` : result.name);
// A reason that ends its own sentence ("The send failed.") takes no second full stop.
const listed = (results: readonly SendResult[]) => {
  const text = results.map(entry).join("; ");
  return text.endsWith(".") ? text : `${text}.`;
};

export function resultText(results: readonly SendResult[]): string {
  if (results.length === 0) return "Nobody was selected.";
  const sent = results.filter((result) => result.sent);
  const n = results.length;
  let text = sent.length === n ? `Sent to ${n} ${n === 1 ? "driver" : "drivers"}.` : `Sent to ${sent.length} of ${n}.`;
  const failed = results.filter((result) => !result.sent);
  if (failed.length > 0) text += ` Failed: ${listed(failed)}`;
  const untold = sent.filter((result) => !result.told);
  if (untold.length > 0) text += ` Waiting, but not notified: ${listed(untold)}`;
  return text;
}

export function sendLabel(count: number): string {
  return count === 1 ? "Send to 1 driver" : `Send to ${count} drivers`;
}
