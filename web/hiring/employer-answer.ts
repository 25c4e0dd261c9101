// A previous employer's answer to the safety performance history request, read back in
// the sections of 391.23 with the warnings the office must act on.

import { asRecord, numberOf, readEach, textOf, trimmedOf, type Json } from "@/shell/answer-records";
import { formatLocalDate } from "@/shell/formats";
import { monthYear, type Pair } from "./applicant-model";
import { phoneShown } from "./phone-number";

export interface AnswerSection {
  title: string;
  regulation: string | null;
  note: string | null;
  pairs: Pair[];
  /** Accidents, each with its own heading. */
  groups: { heading: string; pairs: Pair[] }[];
  empty: string | null;
}

const yes = (value: unknown): string | null => (value === true ? "Yes" : value === false ? "No" : null);
const answered = (value: unknown): string => yes(value) ?? "Not answered";

// An unlisted code shows with its underscores as spaces.
const coded = (labels: Record<string, string>) => (value: unknown): string | null => {
  const code = trimmedOf(value);
  return code ? (labels[code] ?? code.replace(/_/g, " ")) : null;
};

const DRIVER_CLASSES = coded({
  company_driver: "Company driver (employee)",
  owner_operator: "Owner-operator (independent contractor)",
  lease_purchase: "Lease-purchase operator",
  driver_for_owner_operator: "Driver for an owner-operator or fleet owner",
  temporary: "Temporary or staffing-agency driver",
  student: "Student / trainee",
  other: "Other",
});
const DRIVER_TYPES = coded({ solo: "Solo", team: "Team", trainer: "Trainer", trainee: "Trainee", other: "Other" });
const REHIRE = coded({ yes: "Yes", no: "No", upon_review: "Upon review", not_disclosed: "Company policy — not disclosed" });
const EQUIPMENT = coded({
  tractor_semitrailer: "Tractor and semi-trailer",
  straight_truck: "Straight truck",
  tractor_two_trailers: "Tractor and two trailers (doubles)",
  tractor_three_trailers: "Tractor and three trailers (triples)",
  bus: "Bus",
  other: "Other",
});
const ACCIDENT_VEHICLES = coded({
  tractor_semitrailer: "Tractor and semi-trailer",
  tractor_only: "Tractor only (bobtail)",
  straight_truck: "Straight truck",
  doubles_triples: "Tractor with doubles or triples",
  tanker: "Tanker",
  bus: "Bus",
  non_cmv: "Company vehicle that is not a commercial motor vehicle",
  other: "Other",
  unknown: "Not known",
});
const TRAILERS = coded({
  dry_van: "Dry van",
  reefer: "Refrigerated (reefer)",
  flatbed: "Flatbed",
  step_deck: "Step deck / drop deck",
  lowboy: "Lowboy / RGN",
  tanker: "Tanker",
  dry_bulk: "Dry bulk / pneumatic",
  hopper: "Hopper bottom",
  dump: "Dump / end dump",
  auto_hauler: "Auto hauler",
  container_chassis: "Intermodal container chassis",
  doubles: "Doubles (pup trailers)",
  triples: "Triples",
  livestock: "Livestock",
  curtain_side: "Curtain side / Conestoga",
  other: "Other",
  none: "None (straight truck)",
});

/** One code or a list of them, each by its label. */
const codes = (label: (value: unknown) => string | null) => (value: unknown): string | null => {
  const list = Array.isArray(value) ? value : [value];
  const labels = list.map(label).filter((text): text is string => Boolean(text));
  return labels.length ? labels.join(", ") : null;
};

const plain = (value: unknown): string | null => trimmedOf(value) ?? (numberOf(value) === null ? null : String(value));
const day = (value: unknown): string | null => {
  const text = trimmedOf(value);
  return text ? formatLocalDate(text) : null;
};

type Reader = (value: unknown) => string | null;

/** The pairs of `fields` that have a value, in order. */
function pairsOf(response: Json, fields: readonly [string, string, Reader][]): Pair[] {
  return fields.flatMap(([key, label, read]) => {
    const value = read(response[key]);
    return value === null ? [] : [{ label, value }];
  });
}

const VIOLATIONS = ["alcoholTest04", "positiveDrugTest", "refusedTest", "otherViolation", "violationReportedByEarlier"] as const;

export const RETURN_TO_DUTY_WARNING = "49 CFR 40.25(e): he may not perform safety-sensitive work until you hold proof that he completed the return-to-duty process.";
export const NEVER_WORKED_THERE = "This employer says he never worked there; he certified that he did.";

export function answerWarnings(response: Json): string[] {
  const warnings: string[] = [];
  const violation = VIOLATIONS.some((key) => response[key] === true);
  const settled = response.returnToDutyCompleted === true && response.followUpCompleted === true && response.returnToDutyUnknown !== true;
  if (violation && !settled) warnings.push(RETURN_TO_DUTY_WARNING);
  if (response.employmentConfirmed === false) warnings.push(NEVER_WORKED_THERE);
  return warnings;
}

function readAccident(value: unknown, at: number): { heading: string; pairs: Pair[] } | null {
  const fields = asRecord(value);
  if (!fields) return null;
  const count = (key: string) => (numberOf(fields[key]) === null ? "Not answered" : String(fields[key]));
  return {
    heading: `Accident ${at + 1} · ${day(fields.date) ?? "date not given"}`,
    pairs: [
      ...pairsOf(fields, [["location", "Where", plain]]),
      { label: "Injuries", value: count("injuries") },
      { label: "Fatalities", value: count("fatalities") },
      ...pairsOf(fields, [
        ["hazmatReleased", "Hazardous materials released", yes],
        ["dotRecordable", "DOT recordable", yes],
        ["preventable", "Preventable", yes],
        ["vehicle", "Vehicle driven", ACCIDENT_VEHICLES],
        ["description", "What happened", plain],
        ["comments", "Other comments", plain],
      ]),
    ],
  };
}

export function answerSections(response: Json): AnswerSection[] {
  const confirmed = response.employmentConfirmed === true;
  const section = (title: string, regulation: string | null, pairs: Pair[], extra: Partial<AnswerSection> = {}): AnswerSection => ({
    title,
    regulation,
    note: null,
    pairs,
    groups: [],
    empty: null,
    ...extra,
  });
  const from = monthYear(textOf(response.employedFrom)) ?? day(response.employedFrom);
  const to = monthYear(textOf(response.employedTo)) ?? day(response.employedTo);
  const dated = from !== null || to !== null;
  const personal = pairsOf(response, [
    ["employmentConfirmed", "Employment confirmed", yes],
    ["nameOnRecords", "Name on their records", plain],
    ["reference", "Their reference", plain],
  ]);
  if (confirmed || dated) personal.push({ label: "Dates of employment", value: dated ? `${from ?? "?"} – ${to ?? "?"}` : "Not answered" });
  const employment = pairsOf(response, [["position", "Position", plain]]);
  if (confirmed || response.droveCmv !== undefined) employment.push({ label: "Drove a CMV", value: answered(response.droveCmv) });
  employment.push(
    ...pairsOf(response, [
      ["subjectToFmcsrs", "Subject to the FMCSRs", yes],
      ["safetySensitive", "Safety-sensitive job (DOT drug & alcohol testing)", yes],
    ]),
  );
  const accidents = readEach(response.accidents, (entry) => entry).flatMap((entry, at) => readAccident(entry, at) ?? []);
  const accidentsEmpty = accidents.length ? null : response.noAccidents === true ? "None" : confirmed ? "Not answered" : null;
  const sections = [
    section(
      "Answered by",
      null,
      pairsOf(response, [
        ["respondentName", "Name", plain],
        ["respondentTitle", "Title", plain],
        ["respondentPhone", "Phone", (value) => (trimmedOf(value) ? phoneShown(trimmedOf(value) as string) : null)],
        ["respondentEmail", "E-mail", plain],
      ]),
    ),
    section("Personal information", "391.23(d)(1)", personal),
    section("Employment information", "391.23(d)(1)", employment),
    section(
      "Employment reference",
      null,
      pairsOf(response, [
        ["reasonForLeaving", "Reason for leaving", plain],
        ["driverClass", "Driver class", DRIVER_CLASSES],
        ["driverType", "Driver type", DRIVER_TYPES],
        ["eligibleForRehire", "Eligible for rehire", REHIRE],
        ["terminated", "Terminated", yes],
        ["terminationReason", "Termination reason", plain],
        ["fullOrPartTime", "Full time or part time", coded({ full_time: "Full time", part_time: "Part time" })],
        ["areaDriven", "Area driven", plain],
        ["statesDriven", "Number of states driven", plain],
        ["equipmentDriven", "Equipment driven", codes(EQUIPMENT)],
        ["trailerDriven", "Trailer driven", codes(TRAILERS)],
        ["trailerLength", "Trailer length", plain],
        ["loadsHauled", "Loads hauled", plain],
        ["milesPerWeek", "Miles per week", plain],
      ]),
      { note: "Not required by regulation; given at the employer’s choice." },
    ),
    section(
      "Drug and alcohol",
      "391.23(e), 40.25(b)",
      pairsOf(response, [
        ["alcoholTest04", "Alcohol test 0.04 or higher", yes],
        ["positiveDrugTest", "Verified positive drug test", yes],
        ["refusedTest", "Refused a test", yes],
        ["otherViolation", "Other drug & alcohol violation", yes],
        ["violationReportedByEarlier", "Violation reported by an earlier employer", yes],
        ["returnToDutyCompleted", "Return-to-duty process completed", yes],
        ["returnToDutyUnknown", "Return-to-duty: they do not know", (value) => (value === true ? "Yes — get the documentation from him" : yes(value))],
        ["returnToDutyDocumentation", "Return-to-duty documentation they hold", plain],
        ["followUpCompleted", "Follow-up tests completed", yes],
        ["followUpPlan", "Follow-up testing plan", plain],
        ["drugAlcoholComments", "Comments on drug & alcohol testing", plain],
      ]),
    ),
    section("Accidents in 3 years", "391.23(d)(2), 390.15(b)", [], { groups: accidents, empty: accidentsEmpty }),
    section("Comments", null, pairsOf(response, [["comments", "Comments", plain]])),
  ];
  // A section with nothing is left out, unless it says why it is empty.
  return sections.filter((one) => one.pairs.length || one.groups.length || one.empty);
}
