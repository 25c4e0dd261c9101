// Sending a POD to the customer's billing: the server's draft, where its addresses
// came from, the form and the photos it carries, the checks before sending, and what
// the dialog says about size and the way the photos travel.

import { asRecord, idOf, readEach, textOf, trimmedOf } from "@/shell/answer-records";
import { formatFleetDateTime } from "@/shell/formats";
import { LINK_LIMIT_BYTES, isValidAddress, normaliseAddress, notAnAddress, sizeNote, sizeText, type SizeNote } from "@/outbox/outbox-model";
import { confirmedNumber, podDate, podTime, validTime, type Pod } from "./pod-record";

export type AddressSource =
  | { kind: "last-send"; customer: string; sentAt: string; emailId: string; sentByName: string | null }
  | { kind: "quarro-no-address"; customer: string }
  | { kind: "no-history"; customer: string }
  | { kind: "no-customer" };

export interface DraftFile {
  sourceId: string;
  page: number;
  bytes: number;
  fileName: string;
  mimeType: string;
}

export interface PodDraft {
  podId: string;
  sendable: boolean;
  notSendableBecause: string | null;
  loadConfirmed: boolean;
  customer: string | null;
  to: string[];
  cc: string[];
  sources: AddressSource[];
  subject: string;
  body: string;
  files: DraftFile[];
  photosExpected: number;
}

function addresses(value: unknown): string[] {
  return Array.isArray(value) ? value.map(normaliseAddress).filter((address) => address !== "") : [];
}

function readSource(value: unknown): AddressSource | null {
  const source = asRecord(value);
  const customer = trimmedOf(source?.customer);
  switch (source?.kind) {
    case "last-send": {
      const sentAt = validTime(source.sentAt);
      const emailId = idOf(source.emailId);
      return customer && sentAt && emailId ? { kind: "last-send", customer, sentAt, emailId, sentByName: trimmedOf(source.sentByName) } : null;
    }
    case "quarro-no-address":
    case "no-history":
      return customer ? { kind: source.kind, customer } : null;
    case "no-customer":
      return { kind: "no-customer" };
    default:
      return null;
  }
}

function readDraftFile(value: unknown): DraftFile | null {
  const file = asRecord(value);
  const sourceId = idOf(file?.sourceId);
  const page = file?.page;
  const bytes = file?.bytes;
  if (!file || file.source !== "pod" || !sourceId) return null;
  if (typeof page !== "number" || !Number.isInteger(page) || page < 1 || page > 3) return null;
  if (typeof bytes !== "number" || !Number.isInteger(bytes) || bytes < 0) return null;
  return { sourceId, page, bytes, fileName: textOf(file.fileName), mimeType: textOf(file.mimeType) };
}

/** GET /outbox/pods/{podId}/draft, or null when it cannot be read. */
export function readDraft(value: unknown): PodDraft | null {
  const draft = asRecord(value);
  const podId = trimmedOf(draft?.podId);
  if (!draft || !podId || typeof draft.sendable !== "boolean" || typeof draft.subject !== "string" || typeof draft.body !== "string" || !Array.isArray(draft.files)) {
    return null;
  }
  const files = readEach(draft.files, readDraftFile).sort((a, b) => a.page - b.page);
  const expected = draft.photosExpected;
  return {
    podId,
    sendable: draft.sendable,
    notSendableBecause: trimmedOf(draft.notSendableBecause),
    loadConfirmed: draft.loadConfirmed === true,
    customer: trimmedOf(draft.customer),
    to: addresses(draft.to),
    cc: addresses(draft.cc),
    sources: readEach(draft.sources, readSource),
    subject: draft.subject,
    body: draft.body,
    files,
    photosExpected: typeof expected === "number" && Number.isInteger(expected) && expected >= 1 && expected <= 3 ? expected : files.length,
  };
}

export function sourceText(source: AddressSource): string {
  switch (source.kind) {
    case "last-send": {
      const by = source.sentByName ? `, by ${source.sentByName} on` : " on";
      return `Suggested from the last POD sent for ${source.customer}${by} ${formatFleetDateTime(source.sentAt)}. Change it if this one goes elsewhere.`;
    }
    case "quarro-no-address":
      return `Quarro has the customer's name, ${source.customer}, but no e-mail address, so no address came from Quarro.`;
    case "no-history":
      return `No POD has been sent for ${source.customer} from here yet. Type the billing address; it is suggested next time.`;
    case "no-customer":
      return "This POD has no customer yet, so no address can be suggested. Confirm its load first, or type the customer.";
  }
}

/** "Load 1234 · Acme · truck 101 · delivered Mar 5, 2026" */
export function podLine(pod: Pick<Pod, "load" | "unitNumber" | "takenAt" | "receivedAt">): string {
  const number = confirmedNumber(pod);
  const parts = [number ? `Load ${number}` : "Load not confirmed"];
  if (number && pod.load.customer) parts.push(pod.load.customer);
  if (pod.unitNumber) parts.push(`truck ${pod.unitNumber}`);
  parts.push(`delivered ${podDate(podTime(pod).at)}`);
  return parts.join(" · ");
}

export const NOT_CONFIRMED_NOTE =
  "The load on this POD is not confirmed yet. Confirm it first, so the right customer gets it and their address is remembered.";

export function missingPhotosNote(draft: Pick<PodDraft, "files" | "photosExpected">): string | null {
  const missing = draft.photosExpected - draft.files.length;
  if (missing <= 0) return null;
  return `${missing} of ${draft.photosExpected} photos ${missing === 1 ? "has" : "have"} not reached the office yet. Send now with the photos that are here, or wait for the rest.`;
}

// The form.

export type SendMode = "pdf" | "attachment" | "link";

export interface PodForm {
  to: string[];
  cc: string[];
  subject: string;
  body: string;
  mode: SendMode;
  picked: string[];
}

const unique = (list: readonly string[]) => [...new Set(list)];

export function startForm(draft: PodDraft): PodForm {
  const to = unique(draft.to);
  return {
    to,
    cc: unique(draft.cc).filter((address) => !to.includes(address)),
    subject: draft.subject,
    body: draft.body,
    mode: "pdf",
    picked: draft.files.map((file) => file.sourceId),
  };
}

/** An address added to To: there once, and no longer in CC. */
export function addTo(form: PodForm, text: string): PodForm {
  const address = normaliseAddress(text);
  if (address === "") return form;
  return { ...form, to: form.to.includes(address) ? form.to : [...form.to, address], cc: form.cc.filter((one) => one !== address) };
}

/** An address added to CC unless it is in To or CC already. */
export function addCc(form: PodForm, text: string): PodForm {
  const address = normaliseAddress(text);
  if (address === "" || form.to.includes(address) || form.cc.includes(address)) return form;
  return { ...form, cc: [...form.cc, address] };
}

export function togglePicked(form: PodForm, sourceId: string): PodForm {
  const picked = form.picked.includes(sourceId) ? form.picked.filter((id) => id !== sourceId) : [...form.picked, sourceId];
  return { ...form, picked };
}

/** Every photo of the draft as one PDF, else the picked ones, in page order. */
export function chosenPhotos(draft: Pick<PodDraft, "files">, form: Pick<PodForm, "mode" | "picked">): DraftFile[] {
  return form.mode === "pdf" ? draft.files : draft.files.filter((file) => form.picked.includes(file.sourceId));
}

export const SUBJECT_MOST = 200;
export const MESSAGE_MOST = 10_000;
export const MOST_PER_LINE = 10;

export const CHECKS = {
  noTo: "Add at least one address in To.",
  noSubject: "Write a subject, so it is not opened blind.",
  noPhoto: "Pick at least one photo.",
  tooMany: "At most 10 addresses in To and 10 in CC.",
} as const;

/** The first check the form fails, or null when it may be sent. */
export function firstFailedCheck(form: PodForm): string | null {
  if (form.to.length === 0) return CHECKS.noTo;
  const wrong = [...form.to, ...form.cc].find((address) => !isValidAddress(address.trim()));
  if (wrong !== undefined) return notAnAddress(wrong.trim());
  if (form.subject.trim() === "") return CHECKS.noSubject;
  if (form.mode !== "pdf" && form.picked.length === 0) return CHECKS.noPhoto;
  if (form.to.length > MOST_PER_LINE || form.cc.length > MOST_PER_LINE) return CHECKS.tooMany;
  return null;
}

export interface SendBody {
  to: string[];
  cc: string[];
  subject: string;
  body: string;
  mode: SendMode;
  files: { source: "pod"; sourceId: string }[];
  podId: string;
}

export function sendBody(draft: PodDraft, form: PodForm): SendBody {
  return {
    to: form.to,
    cc: form.cc.filter((address) => !form.to.includes(address)),
    subject: form.subject.trim(),
    body: form.body.trim(),
    mode: form.mode,
    files: chosenPhotos(draft, form).map((file) => ({ source: "pod", sourceId: file.sourceId })),
    podId: draft.podId,
  };
}

export function sentText(form: Pick<PodForm, "to" | "cc">): string {
  const cc = form.cc.length ? `, CC ${form.cc.join(", ")}` : "";
  return `On its way to ${form.to.join(", ")}${cc}. It shows in Send documents as soon as the mail service answers.`;
}

// The way the photos travel.

export const MODES: readonly { value: SendMode; label: string; explanation: string }[] = [
  {
    value: "pdf",
    label: "One PDF",
    explanation:
      'The photos ride inside the e-mail as one PDF, a page for each. If this server cannot attach files yet, the same message goes at once with a link for each photo instead, and Send documents says "sent as links".',
  },
  {
    value: "attachment",
    label: "Photos",
    explanation:
      'The photos ride inside the e-mail. If this server cannot attach files yet, the same message goes at once with a link for each photo instead, and Send documents says "sent as links".',
  },
  {
    value: "link",
    label: "Links",
    explanation:
      "The e-mail carries a link for each photo. Anyone with the link can open the photo, and the link does not expire; marking the POD as the wrong photo stops it opening. Send documents shows when each one was opened.",
  },
];

export const SINGLE_PDF_NOTE = "One PDF holds every photo of this POD, in page order. To leave a photo out, choose Photos or Links.";

/** The size line under the way of sending; none when no photo is chosen. */
export function podSizeLine(mode: SendMode, chosen: readonly Pick<DraftFile, "bytes">[]): SizeNote | null {
  if (chosen.length === 0) return null;
  const total = chosen.reduce((sum, file) => sum + file.bytes, 0);
  const size = sizeText(total);
  const n = chosen.length;
  if (mode === "pdf") {
    if (total > LINK_LIMIT_BYTES) {
      return {
        text: `The PDF would come to about ${size}, which is too much to put inside an email — most mail systems refuse it. The photos will be sent as links instead, which the recipient clicks to open them.`,
        warn: true,
      };
    }
    return { text: `One PDF with ${n} ${n === 1 ? "page" : "pages"}, about ${size}.`, warn: false };
  }
  if (mode === "attachment") return sizeNote(total, mode);
  return { text: `Nothing is attached: ${n} ${n === 1 ? "photo" : "photos"}, ${size} in all, each opened from its link.`, warn: false };
}

export const PREPARE_FAILED = "The message could not be prepared just now.";
export const SEND_FAILED = "Could not send it";
export const REPLIES_NOTE = "Replies go to your company’s contact e-mail.";

