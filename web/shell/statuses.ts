// The vocabularies of statuses that several pages show, with the colour each
// is drawn in (a tone class of the style sheet).

import { NONE } from "./formats";

export type Tone = "grey" | "orange" | "amber" | "green" | "red" | "blue";

export interface Status {
  label: string;
  tone: Tone;
}

type Vocabulary = Record<string, Status>;

function lookup(vocabulary: Vocabulary, value: unknown): Status {
  if (value === null || value === undefined || value === "") return { label: NONE, tone: "grey" };
  const raw = String(value);
  // A value the vocabulary does not know is shown as it comes.
  return Object.hasOwn(vocabulary, raw) ? vocabulary[raw] : { label: raw, tone: "grey" };
}

function labelOf(labels: Record<string, string>, value: unknown): string {
  if (value === null || value === undefined || value === "") return NONE;
  const raw = String(value);
  return Object.hasOwn(labels, raw) ? labels[raw] : raw;
}

const RECEIPT_STATUSES: Vocabulary = {
  pending_extraction: { label: "Processing", tone: "grey" },
  extracting: { label: "Processing", tone: "grey" },
  extraction_failed: { label: "Extraction failed", tone: "orange" },
  pending_review: { label: "Pending review", tone: "amber" },
  approved: { label: "Approved", tone: "green" },
  rejected: { label: "Rejected", tone: "red" },
};

export const receiptStatus = (value: unknown): Status => lookup(RECEIPT_STATUSES, value);

export const RECEIPT_FILTER_OPTIONS: readonly { value: string; label: string }[] = [
  { value: "pending_extraction", label: "Processing (queued)" },
  { value: "extracting", label: "Processing (extracting)" },
  { value: "extraction_failed", label: "Extraction failed" },
  { value: "pending_review", label: "Pending review" },
  { value: "approved", label: "Approved" },
  { value: "rejected", label: "Rejected" },
];

const PROCESSING = new Set(["pending_extraction", "extracting"]);
const HELD_UP_TEXT = "Nothing is reading this. It needs somebody to look at it.";

export function isProcessing(status: unknown): boolean {
  return typeof status === "string" && PROCESSING.has(status);
}

/** A receipt's status, or "Held up" with its reason when nothing is reading it. */
export function receiptProcessing(receipt: { status?: unknown; extraction?: unknown }): Status & { reason?: string } {
  const extraction = typeof receipt.extraction === "object" && receipt.extraction !== null ? (receipt.extraction as Record<string, unknown>) : null;
  if (isProcessing(receipt.status) && extraction?.blocked === true) {
    const error = typeof extraction.error === "string" ? extraction.error.trim() : "";
    return { label: "Held up", tone: "orange", reason: error || HELD_UP_TEXT };
  }
  return receiptStatus(receipt.status);
}

const ALERT_SEVERITIES: Vocabulary = {
  error: { label: "Critical", tone: "red" },
  warning: { label: "Warning", tone: "amber" },
  info: { label: "Info", tone: "blue" },
};

export const alertSeverity = (value: unknown): Status => lookup(ALERT_SEVERITIES, value);

export const unitPaperKindLabel = (value: unknown): string =>
  labelOf({ registration: "Registration", insurance: "Insurance", annual_inspection: "Annual inspection (396.17)" }, value);

export const unitDueFieldLabel = (value: unknown): string =>
  labelOf(
    {
      registrationExpiry: "Registration expiration",
      insuranceExpiry: "Insurance expiration",
      annualInspectionDue: "Annual inspection due (396.17)",
    },
    value,
  );

export const vehicleScopeLabel = (value: unknown): string =>
  labelOf({ all: "Every vehicle", trucks: "Trucks only", trailers: "Trailers only", units: "Chosen vehicles" }, value);

const ZONE_WARNING_RESULTS: Vocabulary = {
  sent: { label: "Texted", tone: "green" },
  failed: { label: "Failed to send", tone: "red" },
  no_driver: { label: "No driver on the truck", tone: "amber" },
  no_phone: { label: "No phone number on file", tone: "amber" },
  skipped_preference: { label: "Not warned from here", tone: "grey" },
  wrong_direction: { label: "Going the other way", tone: "grey" },
  already_passed: { label: "Point was behind it", tone: "grey" },
  quiet_period: { label: "Warned here recently", tone: "grey" },
};

const DEVICE_WARNING_RESULTS: Vocabulary = {
  ...ZONE_WARNING_RESULTS,
  sent: { label: "Shown on their phone", tone: "green" },
  failed: { label: "Their phone could not show it", tone: "red" },
};

/** A weigh-station warning's result; a warning raised by the driver's phone reads differently. */
export function zoneWarningResult(result: unknown, origin?: unknown): Status {
  return lookup(origin === "device" ? DEVICE_WARNING_RESULTS : ZONE_WARNING_RESULTS, result);
}

export const zoneWarningSourceLabel = (value: unknown): string =>
  labelOf({ motive: "Office server", device: "Driver's phone" }, value);

export const zoneWarningMethodLabel = (value: unknown): string =>
  labelOf({ motive: "Text message", device: "Their phone", off: "Not warned" }, value);

export const ZONE_WARNING_METHOD_EXPLANATIONS: Readonly<Record<"motive" | "device" | "off", string>> = {
  motive:
    "The office server watches the truck through Motive and texts the driver. Nothing to install, and it works on whatever phone they carry.",
  device:
    "The app on their phone watches its own GPS and raises the warning on screen — sooner than the text, and it works where Motive is not reporting the truck. It needs them to let the app see their location all the time, which they can refuse or switch off later; the column on this page says whether their phone can actually do it today.",
  off: "This driver gets no warning about weigh stations from either side.",
};

const MESSAGE_TEXT_STATUSES: Vocabulary = {
  claimed: { label: "Sending…", tone: "grey" },
  sent: { label: "Texted", tone: "green" },
  failed: { label: "Text failed", tone: "red" },
  no_phone: { label: "No phone number on file", tone: "amber" },
};

export const messageTextStatus = (value: unknown): Status => lookup(MESSAGE_TEXT_STATUSES, value);
