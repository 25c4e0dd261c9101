// The rules of the hiring settings page: how a policy file reads, what an upload must
// be, the checks of a policy's title and of the testing contacts, and what the office is
// told after each change.

import { fleetTimezone } from "@/shell/fleet-time";
import { formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { collapsed, looksLikeEmail } from "./new-candidate-model";
import { CONTACT_FIELDS, DEFAULT_POLICY_TYPE, type ContactField, type HiringSettings, type PolicyFile, type PolicyType } from "./hiring-settings";

export const MOST_PDF_BYTES = 16_777_216;
const MB = 1024 * 1024;

/** "0 KB" for nothing, "{n} KB" under a megabyte (at least 1), else "{x.x} MB". */
export function sizeText(size: number | null): string {
  if (size === null || !(size > 0)) return "0 KB";
  if (size < MB) return `${Math.max(1, Math.round(size / 1024))} KB`;
  return `${(size / MB).toFixed(1)} MB`;
}

/** The first 16 hexadecimal characters of a digest, in groups of four. */
export function fingerprintText(version: string | null): string | null {
  const hex = (version ?? "").replace(/[^0-9a-f]/gi, "").slice(0, 16).toLowerCase();
  if (hex === "") return null;
  return `Fingerprint ${hex.match(/.{1,4}/g)!.join(" ")}…`;
}

const day = (value: string | null) => formatLocalDate(value, fleetTimezone());

export function uploadedLine(file: PolicyFile): string {
  return `Uploaded ${day(file.uploadedAt)}${file.uploadedByName ? ` by ${file.uploadedByName}` : ""} · ${sizeText(file.size)}${file.replacedAt ? ` · replaced ${day(file.replacedAt)}` : ""}`;
}

export const NO_POLICY = "No policy is on file, so candidates are not asked for the receipt through their link. Hand the policy over and record the receipt on each application.";
export const POLICY_ON_LINK = "Candidates open this policy through their application link and sign the receipt for it among their forms, before they can send the application.";
export const POLICY_HELD_BACK =
  "The policy is on file, but candidates do not get it through their link until the designated employer representative below has a name and a phone number or e-mail — 49 CFR 382.601(b)(1) has the materials name the person who answers drivers' questions.";

export function policyState(settings: HiringSettings): string {
  if (!settings.policy) return NO_POLICY;
  return settings.policyOnLink ? POLICY_ON_LINK : POLICY_HELD_BACK;
}

export type PdfWhose = "drug-alcohol" | "company";

/** Why a chosen file cannot go up, or null. A file whose type is unknown counts by its name. */
export function pdfProblem(file: { name: string; type: string; size: number }, whose: PdfWhose): string | null {
  const type = file.type.trim().toLowerCase();
  const pdf = type === "application/pdf" || (type === "" && /\.pdf$/i.test(file.name));
  if (!pdf) {
    return whose === "company"
      ? "A company policy has to be a PDF. Save or export it as a PDF and upload that."
      : "The drug and alcohol policy has to be a PDF. Save or export it as a PDF and upload that.";
  }
  if (file.size === 0) return "That file is empty.";
  if (file.size > MOST_PDF_BYTES) return "That PDF is larger than 16 MB, which is as large as one document may be.";
  return null;
}

export function policyUploadedText(before: HiringSettings, after: HiringSettings): string {
  if (before.policy?.version && before.policy.version === after.policy?.version) return "That is the policy already on file — nothing changed.";
  return after.policyOnLink
    ? "The policy is on file. Candidates see it on their link from now on."
    : "The policy is on file. Candidates get it on their link once the designated employer representative below has a name and a phone number or e-mail.";
}

export const EXAMPLE_TITLE = "Hours of Service & Driver Fatigue Policy";

export function titleProblem(title: string): string | null {
  const text = collapsed(title);
  if (text.length < 3) return `Give the policy the title drivers know it by, like "${EXAMPLE_TITLE}".`;
  if (text.length > 120) return "A policy title may have at most 120 characters.";
  return null;
}

export interface TypeOption {
  code: string;
  label: string;
}

/** The types a policy can be filed as; a current code the list lacks is kept, marked. */
export function typeOptions(types: readonly PolicyType[] | null, current: string | null = null): TypeOption[] {
  const offered = types && types.length ? types.map((type) => ({ code: type.code, label: type.label })) : [DEFAULT_POLICY_TYPE];
  if (current && !offered.some((type) => type.code === current)) offered.push({ code: current, label: `${current} (not an active driver type)` });
  return offered;
}

export function defaultTypeCode(types: readonly PolicyType[] | null): string {
  const offered = typeOptions(types);
  return offered.some((type) => type.code === DEFAULT_POLICY_TYPE.code) ? DEFAULT_POLICY_TYPE.code : offered[0].code;
}

export const filedAsLine = (policy: { typeCode: string | null; typeLabel: string | null }): string =>
  `Filed on hire as ${policy.typeLabel && policy.typeCode ? `${policy.typeLabel} (${policy.typeCode})` : (policy.typeCode ?? policy.typeLabel ?? DEFAULT_POLICY_TYPE.code)}`;

export function removedLine(policy: { retiredAt: string | null; retiredByName: string | null }): string {
  return `Removed ${formatFleetDateTime(policy.retiredAt)}${policy.retiredByName ? ` by ${policy.retiredByName}` : ""}`;
}

export const removeQuestion = (title: string): string =>
  `Remove “${title}” from the list?\n\nCandidates who have not sent their application are no longer asked to sign it. Acknowledgments already signed stay in their files, and the PDF stays on file.`;

// The testing consortium and the designated employer representative.

const FIELD_NAMES: Record<ContactField, string> = {
  consortiumName: "The consortium's name",
  consortiumPhone: "The consortium's phone number",
  consortiumEmail: "The consortium's e-mail address",
  derName: "The designated employer representative's name",
  derPhone: "The designated employer representative's phone number",
  derEmail: "The designated employer representative's e-mail address",
};

export type Contacts = Record<ContactField, string>;

export function contactsOf(settings: HiringSettings): Contacts {
  return Object.fromEntries(CONTACT_FIELDS.map((key) => [key, settings.contacts[key] ?? ""])) as Contacts;
}

/** Whether any field differs, compared trimmed, from the record. */
export function contactsChanged(typed: Contacts, settings: HiringSettings): boolean {
  return CONTACT_FIELDS.some((key) => typed[key].trim() !== (settings.contacts[key] ?? "").trim());
}

/** The body of the save, or the first field's problem. */
export function contactsBody(typed: Contacts): { body: Record<ContactField, string | null> } | { problem: string } {
  const body = {} as Record<ContactField, string | null>;
  for (const key of CONTACT_FIELDS) {
    const value = collapsed(typed[key]);
    body[key] = value === "" ? null : value;
    if (value === "") continue;
    if (key.endsWith("Phone")) {
      const digits = value.replace(/\D/g, "").length;
      if (digits < 10 || digits > 15) return { problem: `${FIELD_NAMES[key]} does not look like a phone number. Enter it with its area code.` };
    }
    if (key.endsWith("Email") && !looksLikeEmail(value)) return { problem: `${FIELD_NAMES[key]} "${value}" is not an e-mail address.` };
  }
  return { body };
}

export function lastChangedLine(settings: HiringSettings): string | null {
  if (!settings.updatedAt) return null;
  return `Last changed ${formatFleetDateTime(settings.updatedAt)}${settings.setByName ? ` by ${settings.setByName}` : ""}`;
}

export const pspText = (on: boolean): string =>
  on
    ? "Every candidate's application link asks for the FMCSA PSP Driver Disclosure & Authorization, on a page of its own, before the application can be sent. The signed consent is filed as PSP_Consent_<name>.pdf."
    : "Candidates are asked for the PSP authorization only when the office turns PSP on for one application.";

export const pspChangedText = (on: boolean): string =>
  on ? "Every candidate is now asked for the PSP authorization." : "Candidates are no longer asked for the PSP authorization, unless the office turns PSP on for one of them.";

/** The name of a blank form's file: its key in lower-case letters, digits and dashes. */
export function blankFormName(key: string): string {
  const cleaned = key
    .toLowerCase()
    .replace(/[^a-z0-9-]+/g, "-")
    .replace(/^-+|-+$/g, "");
  return cleaned ? `blank-${cleaned}.pdf` : "blank-form.pdf";
}
