// What the candidate filled in on his application, and how the page reads it back to
// the office: the sections of the employment application with their regulation.

import { asRecord, idOf, numberOf, readEach, trimmedOf, type Json } from "@/shell/answer-records";
import { MONTH_NAMES, formatFleetDateTime, formatLocalDate } from "@/shell/formats";
import { fleetTimezone } from "@/shell/fleet-time";
import { phoneShown } from "./phone-number";

export interface Address {
  street: string | null;
  city: string | null;
  state: string | null;
  zip: string | null;
  from: string | null;
  to: string | null;
}

export interface License {
  state: string | null;
  number: string | null;
  licenseClass: string | null;
  endorsements: string[];
  expiresOn: string | null;
  commercial: boolean | null;
}

export interface Experience {
  equipment: string | null;
  from: string | null;
  to: string | null;
  miles: number | null;
}

export interface Accident {
  date: string | null;
  location: string | null;
  description: string | null;
  fatalities: number | null;
  injuries: number | null;
  hazmatSpill: boolean | null;
}

export interface Violation {
  date: string | null;
  location: string | null;
  charge: string | null;
  penalty: string | null;
}

export interface Employer {
  id: string;
  name: string | null;
  street: string | null;
  city: string | null;
  state: string | null;
  zip: string | null;
  contactName: string | null;
  phone: string | null;
  email: string | null;
  fax: string | null;
  position: string | null;
  from: string | null;
  to: string | null;
  reasonForLeaving: string | null;
  droveCmv: boolean | null;
  subjectToFmcsrs: boolean | null;
  dotTested: boolean | null;
  testedUnder: string | null;
}

export interface Applicant {
  firstName: string | null;
  middleName: string | null;
  lastName: string | null;
  phone: string | null;
  email: string | null;
  dateOfBirth: string | null;
  ssnOnFile: boolean;
  ssnLast4: string | null;
  addresses: Address[];
  licenses: License[];
  allLicensesListed: boolean;
  experience: Experience[];
  accidents: Accident[];
  noAccidents: boolean | null;
  violations: Violation[];
  noViolations: boolean | null;
  licenseDenied: boolean | null;
  licenseDeniedDetails: string | null;
  preEmploymentPositiveOrRefusal: boolean | null;
  preEmploymentReturnToDuty: boolean | null;
  employers: Employer[];
  /** His note explaining the times with no employer. */
  employmentGaps: string | null;
}

const yesNo = (value: unknown): boolean | null => (typeof value === "boolean" ? value : null);

// An address as its own record or, as some answers give it, a line of text.
function place(fields: Json): Pick<Address, "street" | "city" | "state" | "zip"> {
  const nested = asRecord(fields.address);
  const from = nested ?? fields;
  return {
    street: trimmedOf(from.street) ?? (nested ? null : trimmedOf(fields.address)),
    city: trimmedOf(from.city) ?? trimmedOf(fields.city),
    state: trimmedOf(from.state) ?? trimmedOf(fields.state),
    zip: trimmedOf(from.zip) ?? trimmedOf(fields.zip),
  };
}

function readAddress(value: unknown): Address | null {
  const fields = asRecord(value);
  return fields ? { ...place(fields), from: trimmedOf(fields.from), to: trimmedOf(fields.to) } : null;
}

function readLicense(value: unknown): License | null {
  const fields = asRecord(value);
  if (!fields) return null;
  const endorsements = Array.isArray(fields.endorsements) ? readEach(fields.endorsements, trimmedOf) : (trimmedOf(fields.endorsements)?.split(/\s*,\s*/) ?? []);
  return {
    state: trimmedOf(fields.state),
    number: trimmedOf(fields.number),
    licenseClass: trimmedOf(fields.class) ?? trimmedOf(fields.licenseClass),
    endorsements,
    expiresOn: trimmedOf(fields.expiresOn),
    commercial: yesNo(fields.commercial),
  };
}

function readExperience(value: unknown): Experience | null {
  const fields = asRecord(value);
  return fields ? { equipment: trimmedOf(fields.equipment), from: trimmedOf(fields.from), to: trimmedOf(fields.to), miles: numberOf(fields.miles) } : null;
}

function readAccident(value: unknown): Accident | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    date: trimmedOf(fields.date),
    location: trimmedOf(fields.location),
    description: trimmedOf(fields.description),
    fatalities: numberOf(fields.fatalities),
    injuries: numberOf(fields.injuries),
    hazmatSpill: yesNo(fields.hazmatSpill),
  };
}

function readViolation(value: unknown): Violation | null {
  const fields = asRecord(value);
  return fields ? { date: trimmedOf(fields.date), location: trimmedOf(fields.location), charge: trimmedOf(fields.charge), penalty: trimmedOf(fields.penalty) } : null;
}

export function readEmployer(value: unknown): Employer | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  return {
    id,
    name: trimmedOf(fields.name),
    ...place(fields),
    contactName: trimmedOf(fields.contactName),
    phone: trimmedOf(fields.phone),
    email: trimmedOf(fields.email),
    fax: trimmedOf(fields.fax),
    position: trimmedOf(fields.position),
    from: trimmedOf(fields.from),
    to: trimmedOf(fields.to),
    reasonForLeaving: trimmedOf(fields.reasonForLeaving),
    droveCmv: yesNo(fields.droveCmv),
    subjectToFmcsrs: yesNo(fields.subjectToFmcsrs),
    dotTested: yesNo(fields.dotTested),
    testedUnder: trimmedOf(fields.testedUnder),
  };
}

export function readApplicant(value: unknown): Applicant {
  const fields = asRecord(value) ?? {};
  const gaps = asRecord(fields.employmentGaps);
  return {
    firstName: trimmedOf(fields.firstName),
    middleName: trimmedOf(fields.middleName),
    lastName: trimmedOf(fields.lastName),
    phone: trimmedOf(fields.phone),
    email: trimmedOf(fields.email),
    dateOfBirth: trimmedOf(fields.dateOfBirth),
    ssnOnFile: fields.ssnOnFile === true,
    ssnLast4: trimmedOf(fields.ssnLast4),
    addresses: readEach(fields.addresses, readAddress),
    licenses: readEach(fields.licenses, readLicense),
    allLicensesListed: fields.allLicensesListed === true,
    experience: readEach(fields.experience, readExperience),
    accidents: readEach(fields.accidents, readAccident),
    noAccidents: yesNo(fields.noAccidents),
    violations: readEach(fields.violations, readViolation),
    noViolations: yesNo(fields.noViolations),
    licenseDenied: yesNo(fields.licenseDenied),
    licenseDeniedDetails: trimmedOf(fields.licenseDeniedDetails),
    preEmploymentPositiveOrRefusal: yesNo(fields.preEmploymentPositiveOrRefusal),
    preEmploymentReturnToDuty: yesNo(fields.preEmploymentReturnToDuty),
    employers: readEach(fields.employers, readEmployer),
    employmentGaps: gaps ? trimmedOf(gaps.note) : trimmedOf(fields.employmentGaps),
  };
}

// Reading it back.

export const NONE = "—";

export const yesNoText = (value: boolean | null): string => (value === true ? "Yes" : value === false ? "No" : "Not answered");

/** "Mar 2026" of a month or a day; null for anything else. */
export function monthYear(value: string | null): string | null {
  const match = value ? /^(\d{4})-(\d{2})/.exec(value) : null;
  const month = match ? Number(match[2]) : 0;
  return match && month >= 1 && month <= 12 ? `${MONTH_NAMES[month - 1]} ${match[1]}` : null;
}

/** "{Mon YYYY} – {Mon YYYY}" or "{Mon YYYY} – present"; "?" for a start not given. */
export function periodText(from: string | null, to: string | null): string {
  return `${monthYear(from) ?? "?"} – ${to ? (monthYear(to) ?? to) : "present"}`;
}

export function addressLine(address: Pick<Address, "street" | "city" | "state" | "zip">): string | null {
  const town = [address.city, [address.state, address.zip].filter(Boolean).join(" ")].filter(Boolean).join(", ");
  const line = [address.street, town].filter(Boolean).join(", ");
  return line || null;
}

/** The address he lives at now: the one with no end, else the first. */
export const currentAddress = (applicant: Applicant): Address | null => applicant.addresses.find((address) => !address.to) ?? applicant.addresses[0] ?? null;

export const LICENSES_CONFIRMED = "He confirmed every license held in 3 years is listed";
export const LICENSES_NOT_CONFIRMED = "Every license held in 3 years listed: not confirmed";
export const licensesLine = (applicant: Applicant): { text: string; confirmed: boolean } =>
  applicant.allLicensesListed ? { text: LICENSES_CONFIRMED, confirmed: true } : { text: LICENSES_NOT_CONFIRMED, confirmed: false };

export function gapLine(gap: { scope: string | null; from: string | null; to: string | null }): string {
  const from = monthYear(gap.from) ?? "?";
  const to = monthYear(gap.to) ?? "?";
  return gap.scope === "cmv_history" ? `No CMV employer listed from ${from} to ${to}` : `No employer listed from ${from} to ${to}`;
}

export const gapNoteLine = (note: string | null): string => (note ? `His note on gaps: “${note}”` : "He gave no note explaining these.");

const EQUIPMENT: Record<string, string> = {
  straight_truck: "Straight truck",
  tractor_semitrailer: "Tractor and semitrailer",
  tractor_two_trailers: "Tractor, two trailers",
  tractor_three_trailers: "Tractor, three trailers",
  tank_vehicle: "Tank vehicle",
  hazmat: "Hazardous materials",
  flatbed: "Flatbed",
  reefer: "Refrigerated",
  bus: "Bus",
  other: "Other",
};

const TESTING_MODES: Record<string, string> = {
  FAA: "FAA (aviation)",
  FRA: "FRA (rail)",
  FTA: "FTA (transit)",
  PHMSA: "PHMSA (pipeline)",
  USCG: "USCG (maritime)",
};

/** The label of a mode of transport whose DOT testing a job fell under; null for FMCSA's own. */
export const testingModeLabel = (code: string | null): string | null => (code && code !== "FMCSA" ? (TESTING_MODES[code] ?? code) : null);

export interface Pair {
  label: string;
  value: string;
}

export interface Group {
  heading: string | null;
  pairs: Pair[];
}

export interface ReadSection {
  title: string;
  regulation: string;
  notes: { text: string; attention: boolean }[];
  groups: Group[];
  /** Shown when the section has no group. */
  empty: string | null;
}

const value = (text: string | null | undefined): string => (text && text.trim() ? text : NONE);
const count = (n: number | null): string => (n === null ? NONE : String(n));
const pair = (label: string, text: string | null | undefined): Pair => ({ label, value: value(text) });
const noneSaid = (none: boolean | null): string => (none === true ? "None, he says" : "Not answered");

export function contactText(employer: Employer): string | null {
  const parts = [employer.contactName, employer.phone ? phoneShown(employer.phone) : null, employer.email, employer.fax ? `fax ${employer.fax}` : null].filter(Boolean);
  return parts.length ? parts.join(", ") : null;
}

/** The sections of "Read the application", as he filled them in. */
export function applicationSections(
  applicant: Applicant,
  submittedAt: string | null,
  gaps: readonly { scope: string | null; from: string | null; to: string | null }[],
): ReadSection[] {
  const here = currentAddress(applicant);
  const name = [applicant.firstName, applicant.middleName, applicant.lastName].filter(Boolean).join(" ");
  const ssn = applicant.ssnOnFile ? (applicant.ssnLast4 ? `On file, ending ${applicant.ssnLast4}` : "On file") : "Not given";
  const section = (title: string, regulation: string, groups: Group[], empty: string | null = null, notes: ReadSection["notes"] = []): ReadSection => ({ title, regulation, notes, groups, empty });
  return [
    section("Applicant", "391.21(b)(2)", [
      {
        heading: null,
        pairs: [
          pair("Name", name),
          pair("Address", here ? addressLine(here) : null),
          pair("Date of birth", applicant.dateOfBirth ? formatLocalDate(applicant.dateOfBirth, fleetTimezone()) : null),
          pair("Social Security number", ssn),
          pair("Phone", applicant.phone ? phoneShown(applicant.phone) : null),
          pair("E-mail", applicant.email),
        ],
      },
    ]),
    section(
      "Addresses, last 3 years",
      "391.21(b)(3)",
      applicant.addresses.map((address) => ({ heading: periodText(address.from, address.to), pairs: [pair("Address", addressLine(address))] })),
      "None given",
    ),
    section("Date of application", "391.21(b)(4)", [{ heading: null, pairs: [pair("Submitted", submittedAt ? formatFleetDateTime(submittedAt) : "Not submitted yet")] }]),
    section(
      "Licenses",
      "391.21(b)(5)",
      applicant.licenses.map((license) => ({
        heading: [license.state, license.number].filter(Boolean).join(" ") || "License",
        pairs: [
          pair("Class", license.licenseClass),
          pair("Endorsements", license.endorsements.length ? license.endorsements.join(", ") : "None"),
          pair("Expires", license.expiresOn ? formatLocalDate(license.expiresOn) : null),
          pair("Commercial", yesNoText(license.commercial)),
        ],
      })),
      "None given",
      [{ text: licensesLine(applicant).text, attention: !applicant.allLicensesListed }],
    ),
    section(
      "Driving experience",
      "391.21(b)(6)",
      applicant.experience.map((one) => ({
        heading: one.equipment ? (EQUIPMENT[one.equipment] ?? one.equipment) : "Equipment not named",
        pairs: [pair("When", periodText(one.from, one.to)), pair("Approximate miles", one.miles === null ? null : one.miles.toLocaleString("en-US"))],
      })),
      "None given",
    ),
    section(
      "Accidents, last 3 years",
      "391.21(b)(7)",
      applicant.accidents.map((accident) => ({
        heading: accident.date ? formatLocalDate(accident.date) : "Date not given",
        pairs: [
          pair("Where", accident.location),
          pair("What happened", accident.description),
          pair("Fatalities", count(accident.fatalities)),
          pair("Injuries", count(accident.injuries)),
          pair("Hazmat spill", yesNoText(accident.hazmatSpill)),
        ],
      })),
      noneSaid(applicant.noAccidents),
    ),
    section(
      "Traffic violations, last 3 years",
      "391.21(b)(8)",
      applicant.violations.map((violation) => ({
        heading: violation.date ? formatLocalDate(violation.date) : "Date not given",
        pairs: [pair("Where", violation.location), pair("Charge", violation.charge), pair("Penalty", violation.penalty)],
      })),
      noneSaid(applicant.noViolations),
    ),
    section("License ever denied, suspended or revoked", "391.21(b)(9)", [
      {
        heading: null,
        pairs: [pair("Answer", yesNoText(applicant.licenseDenied)), ...(applicant.licenseDenied ? [pair("Details", applicant.licenseDeniedDetails)] : [])],
      },
    ]),
    section("Failed or refused a DOT pre-employment test in the past 2 years", "40.25(j)", [
      {
        heading: null,
        pairs: [
          pair("Answer", yesNoText(applicant.preEmploymentPositiveOrRefusal)),
          ...(applicant.preEmploymentPositiveOrRefusal ? [pair("Completed the return-to-duty process, he says", yesNoText(applicant.preEmploymentReturnToDuty))] : []),
        ],
      },
    ]),
    section(
      "Employers",
      "391.21(b)(10), (11)",
      applicant.employers.map((employer) => ({
        heading: `${employer.name ?? "Employer with no name given"} · ${periodText(employer.from, employer.to)}`,
        pairs: [
          pair("Address", addressLine(employer)),
          pair("Contact", contactText(employer)),
          pair("Position", employer.position),
          pair("Reason for leaving", employer.reasonForLeaving),
          pair("Drove a CMV", yesNoText(employer.droveCmv)),
          pair("Subject to the FMCSRs", yesNoText(employer.subjectToFmcsrs)),
          pair("DOT drug & alcohol testing", yesNoText(employer.dotTested)),
          ...(employer.testedUnder ? [pair("Tested under", testingModeLabel(employer.testedUnder) ?? employer.testedUnder)] : []),
        ],
      })),
      "None given",
      [...gaps.map((gap) => ({ text: gapLine(gap), attention: true })), ...(applicant.employmentGaps ? [{ text: `His note on gaps: ${applicant.employmentGaps}`, attention: false }] : [])],
    ),
  ];
}
