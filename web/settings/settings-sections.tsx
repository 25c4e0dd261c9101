// The sections of the carrier settings page, in the order the page draws them. A place
// without a section yet draws nothing; a section plugs in by taking its place here.

import type { ComponentType } from "react";
import type { Unit } from "@/units/unit-model";
import { AlertRulesSection } from "./alert-rules-section";
import { DeletionPinSection } from "./deletion-pin-section";
import { DocumentPinSection } from "./document-pin-section";
import { DocumentTypesSection } from "./document-types-section";
import { DvirFormSection } from "./dvir-form-section";
import { KelvandorCard } from "./kelvandor-card";
import { MvrcheckSection } from "./mvrcheck-section";
import { OfficePhoneSection } from "./office-phone-section";
import { PayPeriodSection } from "./pay-period-section";
import { QuickBooksCard } from "./quickbooks-card";
import { RegistrationSection } from "./registration-section";
import { RouteProviderSection } from "./route-provider-section";
import { ServiceCategoriesSection } from "./service-categories-section";
import { SigningPolicySection } from "./signing-policy-section";
import { TextMessagesSection } from "./text-messages-section";

/** What the page tells every section. */
export interface SectionProps {
  /** Whether the user is an administrator: each section says what only they may do. */
  admin: boolean;
  /** The fleet's units, read once for the sections that ask for them; null until read or when they could not be. */
  units: readonly Unit[] | null;
}

export interface SectionPlace {
  /** The anchor without its "settings-" prefix. */
  key: string;
  Section: ComponentType<SectionProps> | null;
  /** The page reads GET /units once for the sections that set this. */
  needsUnits?: boolean;
}

export const SETTINGS_SECTIONS: readonly SectionPlace[] = [
  { key: "deletion-pin", Section: DeletionPinSection },
  { key: "document-pin", Section: DocumentPinSection },
  { key: "public-registration", Section: RegistrationSection },
  { key: "signing-policy", Section: SigningPolicySection },
  { key: "route-provider", Section: RouteProviderSection },
  { key: "dvir-form", Section: DvirFormSection },
  { key: "pay-period", Section: PayPeriodSection },
  { key: "office-phone", Section: OfficePhoneSection },
  // The QuickBooks card for administrators, its notice for managers.
  { key: "quickbooks", Section: QuickBooksCard },
  { key: "mvrcheck", Section: MvrcheckSection },
  { key: "kelvandor", Section: KelvandorCard },
  // The text-message phone for administrators, its notice for managers.
  { key: "text-messages", Section: TextMessagesSection },
  { key: "service-categories", Section: ServiceCategoriesSection },
  { key: "document-types", Section: DocumentTypesSection },
  { key: "alert-rules", Section: AlertRulesSection, needsUnits: true },
];
