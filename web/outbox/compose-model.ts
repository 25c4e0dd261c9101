// The compose page of the outbox: the documents it can send, their filters and
// tiles, the checks before a send and the request it makes.

import { listItems, queryString } from "@/core/api-client";
import { asRecord, idOf, numberOf, textOf, trimmedOf } from "@/shell/answer-records";
import { mediaKind, type MediaKind } from "@/shell/document-viewer-item";
import { formatLocalDate } from "@/shell/formats";
import { MOST_DOCUMENTS, isValidAddress, notAnAddress, type TravelMode } from "./outbox-model";

export const SOURCES = ["document", "company", "accident", "roadside", "pod"] as const;

export const SOURCE_LABELS: Readonly<Record<(typeof SOURCES)[number], string>> = {
  document: "Compliance file",
  company: "Company",
  accident: "Accidents",
  roadside: "DOT inspections",
  pod: "PODs",
};

export interface SendableDocument {
  /** "{source}:{sourceId}" */
  key: string;
  source: string;
  sourceId: string;
  parentId: string | null;
  fileName: string;
  about: string | null;
  typeCode: string | null;
  typeLabel: string | null;
  driverUserId: string | null;
  driverName: string | null;
  unitNumber: string | null;
  at: string | null;
  bytes: number | null;
  mimeType: string | null;
}

/** The documents of `items` that name where they are from; the rest cannot be sent. */
export function readSendableDocuments(answer: unknown): SendableDocument[] {
  const seen = new Set<string>();
  return listItems(answer).flatMap((entry) => {
    const fields = asRecord(entry);
    const source = fields ? trimmedOf(fields.source) : null;
    const sourceId = fields ? idOf(fields.sourceId) : null;
    if (!fields || !source || !sourceId) return [];
    const key = `${source}:${sourceId}`;
    if (seen.has(key)) return [];
    seen.add(key);
    const bytes = numberOf(fields.bytes);
    return [
      {
        key,
        source,
        sourceId,
        parentId: idOf(fields.parentId),
        fileName: textOf(fields.fileName),
        about: trimmedOf(fields.about),
        typeCode: trimmedOf(fields.typeCode),
        typeLabel: trimmedOf(fields.typeLabel),
        driverUserId: idOf(fields.driverUserId),
        driverName: trimmedOf(fields.driverName),
        unitNumber: trimmedOf(fields.unitNumber),
        at: trimmedOf(fields.at),
        bytes: bytes !== null && bytes >= 0 ? bytes : null,
        mimeType: trimmedOf(fields.mimeType),
      },
    ];
  });
}

export function documentLabel(document: Pick<SendableDocument, "about" | "typeLabel">): string {
  return document.about ?? document.typeLabel ?? "Document";
}

export function documentSubLine(document: Pick<SendableDocument, "at">, zone?: string): string {
  return formatLocalDate(document.at, zone);
}

/** The address of a document's bytes, both parts URL-encoded. */
export function documentFilePath(document: Pick<SendableDocument, "source" | "sourceId">): string {
  return `/outbox/files/${encodeURIComponent(document.source)}/${encodeURIComponent(document.sourceId)}`;
}

export function sendableFilesPath(accidentId: string | null): string {
  return `/outbox/files${queryString({ accidentId: accidentId ?? "" })}`;
}

/** The accident's own documents, which a page opened for it starts with. */
export function accidentDocumentKeys(documents: readonly SendableDocument[], accidentId: string): string[] {
  return documents.filter((document) => document.source === "accident" && document.parentId === accidentId).map((document) => document.key);
}

export const ACCIDENT_SUBJECT = "Accident documents";

// Filters.

export interface DocumentFilters {
  source: string;
  driver: string;
  unit: string;
  kind: string;
}

export const NO_FILTERS: DocumentFilters = { source: "", driver: "", unit: "", kind: "" };

export function filtersInUse(filters: DocumentFilters): number {
  return [filters.source, filters.driver, filters.unit, filters.kind].filter((value) => value !== "").length;
}

export interface Choice {
  value: string;
  label: string;
}

const byLabel = (a: Choice, b: Choice) => a.label.localeCompare(b.label, "en-US");

export interface FilterChoices {
  drivers: Choice[];
  units: Choice[];
  kinds: Choice[];
}

/** The drivers, units and kinds the documents name, each once. */
export function filterChoices(documents: readonly SendableDocument[]): FilterChoices {
  const drivers = new Map<string, string>();
  const units = new Set<string>();
  const kinds = new Map<string, string>();
  for (const document of documents) {
    if (document.driverUserId && (!drivers.has(document.driverUserId) || document.driverName)) {
      drivers.set(document.driverUserId, document.driverName ?? drivers.get(document.driverUserId) ?? "Unnamed driver");
    }
    if (document.unitNumber) units.add(document.unitNumber);
    if (document.typeCode && (!kinds.has(document.typeCode) || document.typeLabel)) {
      kinds.set(document.typeCode, document.typeLabel ?? kinds.get(document.typeCode) ?? document.typeCode);
    }
  }
  return {
    drivers: [...drivers].map(([value, label]) => ({ value, label })).sort(byLabel),
    units: [...units].sort((a, b) => a.localeCompare(b, "en-US", { numeric: true })).map((unit) => ({ value: unit, label: unit })),
    kinds: [...kinds].map(([value, label]) => ({ value, label })).sort(byLabel),
  };
}

/** The documents that match every filter in use and the search text. */
export function listedDocuments(documents: readonly SendableDocument[], filters: DocumentFilters, search: string): SendableDocument[] {
  const wanted = search.trim().toLowerCase();
  return documents.filter(
    (document) =>
      (!filters.source || document.source === filters.source) &&
      (!filters.driver || document.driverUserId === filters.driver) &&
      (!filters.unit || document.unitNumber === filters.unit) &&
      (!filters.kind || document.typeCode === filters.kind) &&
      (!wanted || document.fileName.toLowerCase().includes(wanted) || (document.about ?? "").toLowerCase().includes(wanted)),
  );
}

// The chosen documents' tiles.

export type TileLook = "thumbnail" | "Film" | "Voice note" | "File";

export function tileLook(document: Pick<SendableDocument, "mimeType">): TileLook {
  const kind: MediaKind = mediaKind(document.mimeType);
  if (kind === "image" || kind === "pdf") return "thumbnail";
  if (kind === "video") return "Film";
  if (kind === "audio") return "Voice note";
  return "File";
}

export const THUMBNAIL_FRAGMENT = "#toolbar=0&navpanes=0&scrollbar=0&view=FitW";

// Sending.

export interface ComposeForm {
  to: readonly string[];
  subject: string;
  body: string;
  mode: TravelMode;
  chosen: readonly SendableDocument[];
}

export const NO_RECIPIENT = "Add at least one email address.";
export const NO_SUBJECT = "Write a subject, so it is not opened blind.";
export const TOO_MANY_DOCUMENTS = "20 documents at a time. Send the rest in a second message.";

/** The first check that fails, in the page's order; null when the message may go. */
export function composeRefusal(form: ComposeForm): string | null {
  if (form.to.length === 0) return NO_RECIPIENT;
  const wrong = form.to.find((address) => !isValidAddress(address));
  if (wrong !== undefined) return notAnAddress(wrong);
  if (form.subject.trim() === "") return NO_SUBJECT;
  if (form.chosen.length > MOST_DOCUMENTS) return TOO_MANY_DOCUMENTS;
  return null;
}

export interface SendRequest {
  to: string[];
  subject: string;
  body: string;
  mode: TravelMode;
  files: { source: string; sourceId: string }[];
  accidentId?: string;
}

export function sendRequest(form: ComposeForm, accidentId: string | null): SendRequest {
  return {
    to: [...form.to],
    subject: form.subject.trim(),
    body: form.body.trim(),
    mode: form.mode,
    files: form.chosen.map((document) => ({ source: document.source, sourceId: document.sourceId })),
    ...(accidentId ? { accidentId } : {}),
  };
}

export const onItsWay = (to: readonly string[]): string =>
  `On its way to ${to.join(", ")}. It shows below as soon as the mail system answers.`;

export const totalBytes = (documents: readonly Pick<SendableDocument, "bytes">[]): number =>
  documents.reduce((sum, document) => sum + (document.bytes ?? 0), 0);

// The contact dialog.

/** The example address and insurer the fields show before anything is typed. */
export const EXAMPLE_ADDRESS = "claims@harbor-mutual.example";
export const EXAMPLE_INSURER = "Harbor Mutual Insurance";

export const NO_CONTACT_NAME = "Who is it? A name is what you will look for next time.";
export const NO_CONTACT_ADDRESS = "An email address, so you can send them something.";

export interface NewContact {
  name: string;
  company: string;
  email: string;
  phone: string;
}

export function newContactRefusal(contact: NewContact, normalised: string): string | null {
  if (contact.name.trim() === "") return NO_CONTACT_NAME;
  if (normalised === "") return NO_CONTACT_ADDRESS;
  return null;
}

export function newContactBody(contact: NewContact, normalised: string): Record<string, string> {
  const company = contact.company.trim();
  const phone = contact.phone.trim();
  return { kind: "other", name: contact.name.trim(), email: normalised, ...(company ? { company } : {}), ...(phone ? { phone } : {}) };
}
