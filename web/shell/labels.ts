// Small tests and labels that several pages share.

import { NONE } from "./formats";

/** An international phone number: "+", a digit 1 to 9, then 6 to 14 more digits. */
export function isE164(text: unknown): boolean {
  return typeof text === "string" && /^\+[1-9]\d{6,14}$/.test(text.trim());
}

const CONTACT_KINDS: Record<string, string> = {
  driver: "Driver",
  customer: "Customer",
  vendor: "Vendor",
  other: "Other",
};

export function contactKindLabel(kind: unknown): string {
  if (kind === null || kind === undefined || kind === "") return NONE;
  const raw = String(kind);
  return Object.hasOwn(CONTACT_KINDS, raw) ? CONTACT_KINDS[raw] : raw;
}

/** A receipt or cost without a category. */
export const UNCATEGORIZED = "Uncategorized";
