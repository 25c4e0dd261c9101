// The driver's signing page: the requests waiting for a signature, the packet of
// one of them, the steps before it can be signed, what holds the signature back,
// and the body that is sent.

import { listItems } from "@/core/api-client";
import { asRecord, numberOf, trimmedOf } from "@/documents/document-model";
import { NONE, formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { MIN_INK, isPngDrawing, pngBase64, typedNameProblem, type Drawing } from "./signature-rules";

export type RequestStatus = "sent" | "signed" | "declined" | "cancelled";
export type RequestKind = "tutorial" | "policy" | "document";

export interface SigningRow {
  id: string;
  templateCode: string | null;
  templateVersion: string | null;
  label: string | null;
  status: RequestStatus;
  requestedAt: string | null;
  signedAt: string | null;
  documentId: string | null;
}


/** A text or a number, as a non-blank text. */
function textOrNumber(value: unknown): string | null {
  return typeof value === "number" && Number.isFinite(value) ? String(value) : trimmedOf(value);
}

const STATUSES: readonly RequestStatus[] = ["sent", "signed", "declined", "cancelled"];

export function readRow(entry: unknown): SigningRow | null {
  const row = asRecord(entry);
  const id = textOrNumber(row?.id) ?? textOrNumber(row?._id);
  if (!row || !id) return null;
  return {
    id,
    templateCode: trimmedOf(row.templateCode),
    templateVersion: textOrNumber(row.templateVersion),
    label: trimmedOf(row.label) ?? trimmedOf(row.templateLabel) ?? trimmedOf(row.title),
    status: STATUSES.find((status) => status === row.status) ?? "sent",
    requestedAt: trimmedOf(row.requestedAt),
    signedAt: trimmedOf(row.signedAt),
    documentId: textOrNumber(row.documentId),
  };
}

export function readRows(answer: unknown): SigningRow[] {
  return listItems(answer).flatMap((entry) => readRow(entry) ?? []);
}

/** Waiting ones first, then by when they were sent (as text, oldest first). */
export function sortRows(rows: readonly SigningRow[]): SigningRow[] {
  const rank = (row: SigningRow) => (row.status === "sent" ? 0 : 1);
  return [...rows].sort((a, b) => rank(a) - rank(b) || (a.requestedAt ?? "").localeCompare(b.requestedAt ?? ""));
}

export function kindOf(templateCode: string | null): RequestKind {
  const code = (templateCode ?? "").toUpperCase();
  if (code.startsWith("TRAINING_VIDEO:")) return "tutorial";
  if (code.startsWith("COMPANY_POLICY:")) return "policy";
  return "document";
}

export function shownName(row: Pick<SigningRow, "templateCode" | "label">): string {
  if (kindOf(row.templateCode) === "tutorial") return "Tutorial";
  return row.label ?? "Document to sign";
}

export function kindText(row: Pick<SigningRow, "templateCode">): string {
  const kind = kindOf(row.templateCode);
  if (kind === "tutorial") return "Video";
  if (kind === "policy") return "Company policy";
  return row.templateCode ?? NONE;
}

export function versionText(row: Pick<SigningRow, "templateCode" | "templateVersion">): string {
  const version = row.templateVersion;
  const kind = kindOf(row.templateCode);
  if (kind === "tutorial") return version ? `film ${version.slice(0, 12)}…` : `film ${NONE}`;
  if (kind === "policy") return version ? `policy PDF ${version.slice(0, 12)}…` : `policy PDF ${NONE}`;
  return `version ${version ?? NONE}`;
}

const fleetDate = (value: string | null) => formatLocalDate(value, fleetTimezone());

/** "{kind} · signed {date and time}" or "{kind} · sent {date}" */
export function rowLine(row: SigningRow): string {
  return row.status === "signed"
    ? `${kindText(row)} · signed ${formatFleetDateTime(row.signedAt)}`
    : `${kindText(row)} · sent ${fleetDate(row.requestedAt)}`;
}

export function headerLine(row: SigningRow): string {
  return `${kindText(row)} · sent ${fleetDate(row.requestedAt)} · ${versionText(row)}`;
}

export function waitingLine(rows: readonly SigningRow[]): string {
  const waiting = rows.filter((row) => row.status === "sent").length;
  if (waiting === 0) return "Nothing is waiting for your signature.";
  if (waiting === 1) return "One document is waiting for your signature.";
  return `${waiting.toLocaleString("en-US")} documents are waiting for your signature.`;
}

// The packet.

export interface Disclosure {
  text: string;
  version: string | null;
  reason: string | null;
}

export interface CompanyPolicy {
  id: string;
  title: string;
  originalName: string | null;
  version: string;
  uploadedAt: string | null;
  opened: boolean;
  path: string;
}

export interface TrainingFilm {
  id: string;
  title: string;
  description: string | null;
  note: string | null;
  durationSec: number | null;
  size: number | null;
  version: string | null;
  watched: boolean;
  watchedUpToSec: number;
  requiredSec: number | null;
  streamPath: string;
  streamExpiresAt: string | null;
  progressPath: string;
}

export interface Packet {
  request: SigningRow;
  documentHash: string;
  pdfBase64: string;
  /** Null when the carrier's notice is not asked for. */
  disclosure: Disclosure | null;
  policy: CompanyPolicy | null;
  film: TrainingFilm | null;
}

function readDisclosure(value: unknown): Disclosure | null {
  const esign = asRecord(value);
  if (!esign || esign.required !== true) return null;
  // A notice asked for but not sent along still stands in the way: it reads as blank.
  return { text: typeof esign.text === "string" ? esign.text : "", version: textOrNumber(esign.version), reason: trimmedOf(esign.reason) };
}

function readPolicy(value: unknown): CompanyPolicy | null {
  const policy = asRecord(value);
  const id = textOrNumber(policy?.id);
  const title = trimmedOf(policy?.title);
  const version = textOrNumber(policy?.version);
  const path = trimmedOf(policy?.path);
  if (!policy || !id || !title || !version || !path) return null;
  return { id, title, originalName: trimmedOf(policy.originalName), version, uploadedAt: trimmedOf(policy.uploadedAt), opened: policy.opened === true, path };
}

export function readFilm(value: unknown): TrainingFilm | null {
  const film = asRecord(value);
  const id = textOrNumber(film?.id);
  const title = trimmedOf(film?.title);
  const streamPath = trimmedOf(film?.streamPath);
  const progressPath = trimmedOf(film?.progressPath);
  if (!film || !id || !title || !streamPath || !progressPath) return null;
  const seconds = (field: unknown) => {
    const value = numberOf(field);
    return value !== null && value >= 0 ? value : null;
  };
  return {
    id,
    title,
    description: trimmedOf(film.description),
    note: trimmedOf(film.note),
    durationSec: seconds(film.durationSec),
    size: seconds(film.size),
    version: textOrNumber(film.version),
    watched: film.watched === true,
    watchedUpToSec: seconds(film.watchedUpToSec) ?? 0,
    requiredSec: seconds(film.requiredSec),
    streamPath,
    streamExpiresAt: trimmedOf(film.streamExpiresAt),
    progressPath,
  };
}

/** The packet of one request, or "unreadable". `id` is the request asked for. */
export function readPacket(answer: unknown, id: string): Packet | "unreadable" {
  const packet = asRecord(answer);
  if (!packet) return "unreadable";
  const request = readRow({ id, ...(asRecord(packet.request) ?? packet) });
  const documentHash = trimmedOf(packet.documentHash);
  const pdfBase64 = trimmedOf(packet.pdfBase64);
  if (!request || !documentHash || !pdfBase64) return "unreadable";
  const film = readFilm(packet.trainingVideo);
  if (kindOf(request.templateCode) === "tutorial" && !film) return "unreadable";
  const label = request.label ?? (film ? `Tutorial: ${film.title.replace(/\s+/g, " ")}` : null);
  return {
    request: { ...request, label },
    documentHash,
    pdfBase64,
    disclosure: readDisclosure(packet.esign),
    policy: readPolicy(packet.companyPolicy),
    film,
  };
}

// The notice and its completeness.

const ELEMENTS: readonly { name: string; patterns: readonly RegExp[] }[] = [
  {
    name: "the right to have this document on paper instead",
    patterns: [
      /\bright\b[^.]{0,90}\b(paper|hard cop)/i,
      /\bpaper\b[^.]{0,90}\bright\b/i,
      /\b(receive|have|get|obtain)\b[^.]{0,60}\bon paper\b/i,
      /\bpaper (copy|form|version)\b[^.]{0,60}\binstead\b/i,
    ],
  },
  {
    name: "how to withdraw the consent",
    patterns: [/\bwithdraw\w*\b[^.]{0,90}\bconsent\b/i, /\bconsent\b[^.]{0,90}\bwithdraw/i, /\brevoke\w*\b[^.]{0,90}\bconsent\b/i],
  },
  {
    name: "what the consent covers",
    patterns: [/\bthis (consent|agreement)\b[^.]{0,90}\b(applies|covers)\b/i, /\bconsent (applies|covers)\b/i, /\bscope\b[^.]{0,60}\bconsent\b/i],
  },
  {
    name: "how to get a paper copy afterwards",
    patterns: [
      /\b(request|obtain|ask for|get|call)\b[^.]{0,90}\bpaper cop/i,
      /\bpaper cop\w*\b[^.]{0,90}\b(request|call|ask|contact|office|any time|anytime)/i,
    ],
  },
];

export const NOTICE_MISSING =
  "The electronic-signature notice did not arrive with this document, so there is nothing to agree to yet. Call the office.";

/** Why the notice cannot be agreed to; null when it says all four things federal law asks. */
export function noticeProblem(text: string): string | null {
  if (text.trim() === "") return NOTICE_MISSING;
  const missing = ELEMENTS.filter((element) => !element.patterns.some((pattern) => pattern.test(text))).map((element) => element.name);
  if (missing.length === 0) return null;
  return `The office’s electronic-signature notice does not say ${missing.join(", ")}. Federal law (15 U.S.C. 7001(c)) requires all four before a consent counts, so this cannot be signed electronically yet. Call the office and ask to sign it on paper.`;
}

// Steps.

export type Step = "unreadable" | "loading" | "signed" | "closed" | "consent" | "watch" | "sign" | "read";

export interface StepInput {
  packet: Packet | "unreadable" | null;
  /** Agreed to (or, in the read-only view, passed over) in this visit. */
  consented: boolean;
  /** The film has been watched (per the packet or this visit's progress). */
  watched: boolean;
  endReached: boolean;
}

export function stepOf({ packet, consented, watched, endReached }: StepInput): Step {
  if (packet === "unreadable") return "unreadable";
  if (packet === null) return "loading";
  if (packet.request.status === "signed") return "signed";
  if (packet.request.status === "declined" || packet.request.status === "cancelled") return "closed";
  if (packet.disclosure && !consented) return "consent";
  if (packet.film && !watched) return "watch";
  return endReached ? "sign" : "read";
}

export const UNREADABLE =
  "This document could not be opened for signing. Call the office and ask them to send it again — do not sign anything you cannot read.";
export const READ_ONLY_HOLD = "The signature is held: this view is read only, so only the driver can sign.";

export interface HoldInput {
  readOnly: boolean;
  step: Step;
  policy: CompanyPolicy | null;
  policyOpened: boolean;
  method: "typed" | "drawn";
  typedName: string;
  accountName: string | null;
  drawn: Drawing | null;
}

/** The first reason that holds the signature back; null when it may be signed. */
export function holdReason(input: HoldInput): string | null {
  if (input.readOnly) return READ_ONLY_HOLD;
  switch (input.step) {
    case "loading":
      return "The document is still opening.";
    case "unreadable":
      return UNREADABLE;
    case "closed":
      return "This document is no longer waiting for you.";
    case "signed":
      return "You have already signed this.";
    case "consent":
      return "Read the notice above and agree to sign documents electronically first.";
    case "watch":
      return "Watch the film to the end before you sign for it.";
    case "read":
      return "Scroll down and read to the end of the document before you sign it.";
    default:
      break;
  }
  if (input.policy && !input.policy.opened && !input.policyOpened) {
    return `Open “${input.policy.title}” and read it before you sign the acknowledgment for it.`;
  }
  if (input.method === "typed") {
    const problem = typedNameProblem(input.typedName, input.accountName);
    if (problem === "no-name") return "Type your name the way you sign it.";
    if (problem === "not-account") return "That is not the name on this account. Only you may sign for you.";
    return null;
  }
  if (input.drawn === null) return "Draw your signature in the box.";
  if (!isPngDrawing(input.drawn)) return "The signature did not come off the pad as an image. Try clearing it.";
  if (!(input.drawn.ink >= MIN_INK)) return "That is too little to be a signature — sign your name in the box.";
  return null;
}

export interface SignBody {
  method: "typed" | "drawn";
  documentHash: string;
  esignConsent: true | { agreed: true; version: string | null };
  typedName?: string;
  drawnImage?: string;
}

/** The body of the sign request; null when it must not be sent. */
export function signBody(packet: Packet, method: "typed" | "drawn", typedName: string, drawn: Drawing | null): SignBody | null {
  if (!packet.documentHash) return null;
  const esignConsent = packet.disclosure ? { agreed: true as const, version: packet.disclosure.version } : (true as const);
  if (method === "typed") {
    const name = typedName.trim();
    if (name === "" || typedNameProblem(name, null) !== null) return null;
    return { method, documentHash: packet.documentHash, esignConsent, typedName: name };
  }
  const image = drawn && drawn.ink >= MIN_INK ? pngBase64(drawn.image) : null;
  if (!image) return null;
  return { method, documentHash: packet.documentHash, esignConsent, drawnImage: image };
}

/** "{name}.pdf": lower case, every run of other characters than a–z and 0–9 a dash, dashes trimmed. */
export function pdfFileName(packet: Packet): string {
  const request = packet.request;
  const name = kindOf(request.templateCode) === "tutorial" ? (request.label ?? request.templateCode) : request.label;
  const slug = (name ?? "document")
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return `${slug || "document"}.pdf`;
}

export function paperLine(phone: string | null): string {
  return phone
    ? `You may have this on paper. Print or save it here at any time. Or ask the office to mail one to you: ${phone}.`
    : "You may have this on paper. Print or save it here at any time. Or ask the office to mail one to you.";
}

/** The PDF's bytes, or null when the base64 does not decode. */
export function decodePdf(base64: string): Uint8Array | null {
  try {
    const binary = atob(base64.replace(/\s+/g, ""));
    const bytes = new Uint8Array(binary.length);
    for (let at = 0; at < binary.length; at++) bytes[at] = binary.charCodeAt(at);
    return bytes;
  } catch {
    return null;
  }
}
