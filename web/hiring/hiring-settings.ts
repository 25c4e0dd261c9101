// The hiring settings record: what every candidate's link hands out and asks for, and
// what other pages read of it (whether the carrier can text, the careers page address,
// the company policies candidates sign).

import { apiFetch } from "@/core/api-client";
import { asRecord, idOf, numberOf, readEach, trimmedOf, type Json } from "@/shell/answer-records";
import { refusalText } from "@/shell/error-text";

export interface PolicyFile {
  version: string | null;
  originalName: string | null;
  uploadedAt: string | null;
  uploadedByName: string | null;
  size: number | null;
  replacedAt: string | null;
}

export interface CompanyPolicy {
  id: string;
  title: string;
  typeCode: string | null;
  typeLabel: string | null;
  file: PolicyFile | null;
  pastFiles: PolicyFile[];
  retiredAt: string | null;
  retiredByName: string | null;
}

export interface PolicyType {
  code: string;
  label: string;
}

export const CONTACT_FIELDS = ["consortiumName", "consortiumPhone", "consortiumEmail", "derName", "derPhone", "derEmail"] as const;
export type ContactField = (typeof CONTACT_FIELDS)[number];

export interface HiringSettings {
  policy: PolicyFile | null;
  policyOnLink: boolean;
  policyHeldBack: string | null;
  pastPolicies: PolicyFile[];
  companyPolicies: CompanyPolicy[];
  /** Null when the server did not supply them. */
  companyPolicyTypes: PolicyType[] | null;
  pspForEveryCandidate: boolean;
  contacts: Record<ContactField, string | null>;
  updatedAt: string | null;
  setByName: string | null;
  canText: boolean;
  careersUrl: string | null;
  careersUrlProblem: string | null;
  carrierName: string | null;
}

export const HIRING_SETTINGS_PATH = "/hiring/settings";
export const DEFAULT_POLICY_TYPE: PolicyType = { code: "POLICY_ACK", label: "Signed policy acknowledgement" };
export const MOST_ACTIVE_POLICIES = 20;

export function readPolicyFile(value: unknown): PolicyFile | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    version: trimmedOf(fields.version),
    originalName: trimmedOf(fields.originalName),
    uploadedAt: trimmedOf(fields.uploadedAt),
    uploadedByName: trimmedOf(fields.uploadedByName),
    size: numberOf(fields.size),
    replacedAt: trimmedOf(fields.replacedAt),
  };
}

function readCompanyPolicy(value: unknown): CompanyPolicy | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  return {
    id,
    title: trimmedOf(fields.title) ?? "",
    typeCode: trimmedOf(fields.typeCode),
    typeLabel: trimmedOf(fields.typeLabel),
    file: readPolicyFile(fields.file),
    pastFiles: readEach(fields.pastFiles, readPolicyFile),
    retiredAt: trimmedOf(fields.retiredAt),
    retiredByName: trimmedOf(fields.retiredByName),
  };
}

function readPolicyType(value: unknown): PolicyType | null {
  const fields = asRecord(value);
  const code = fields ? trimmedOf(fields.code) : null;
  return fields && code ? { code, label: trimmedOf(fields.label) ?? code } : null;
}

export function readHiringSettings(answer: unknown): HiringSettings {
  const fields: Json = asRecord(answer) ?? {};
  const contacts = Object.fromEntries(CONTACT_FIELDS.map((key) => [key, trimmedOf(fields[key])])) as Record<ContactField, string | null>;
  return {
    policy: readPolicyFile(fields.policy),
    policyOnLink: fields.policyOnLink === true,
    policyHeldBack: trimmedOf(fields.policyHeldBack),
    pastPolicies: readEach(fields.pastPolicies, readPolicyFile),
    companyPolicies: readEach(fields.companyPolicies, readCompanyPolicy),
    companyPolicyTypes: Array.isArray(fields.companyPolicyTypes) ? readEach(fields.companyPolicyTypes, readPolicyType) : null,
    pspForEveryCandidate: fields.pspForEveryCandidate === true,
    contacts,
    updatedAt: trimmedOf(fields.updatedAt),
    setByName: trimmedOf(fields.setByName),
    canText: fields.canText === true,
    careersUrl: trimmedOf(fields.careersUrl),
    careersUrlProblem: trimmedOf(fields.careersUrlProblem),
    carrierName: trimmedOf(fields.carrierName),
  };
}

/** Reads the record; a failure rejects with the server's sentence, else `fallback`. */
export async function fetchHiringSettings(fallback: string): Promise<HiringSettings> {
  try {
    return readHiringSettings(await apiFetch(HIRING_SETTINGS_PATH));
  } catch (error) {
    throw new Error(refusalText(error, fallback));
  }
}

/** Whether the carrier can text; a failed read counts as no texting. */
export async function fetchCanText(): Promise<boolean> {
  try {
    return readHiringSettings(await apiFetch(HIRING_SETTINGS_PATH)).canText;
  } catch {
    return false;
  }
}

/** The policies candidates are asked to sign now. */
export const activePolicies = (settings: HiringSettings): CompanyPolicy[] => settings.companyPolicies.filter((policy) => policy.retiredAt === null);
