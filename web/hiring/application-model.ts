// One application as GET /hiring/{id} answers it: what he filled in and signed, the
// checks recorded before he drives, his files, notes and history; and how the page's
// header, summary card and "Can he drive?" lines read it.

import { asRecord, idOf, numberOf, readEach, trimmedOf, type Json } from "@/shell/answer-records";
import { driverFileHref } from "@/shell/driver-file";
import { formatFleetDateTime } from "@/shell/formats";
import type { Tone } from "@/shell/statuses";
import { readApplicant, type Applicant } from "./applicant-model";
import { readEmployerChecks, type EmployerCheck } from "./employer-checks";
import { fleetDate, isActive, isClosed, linkLine, readSummary, rosterSentence, statusBadge, type ApplicationSummary, type CheckItem } from "./hiring-model";
import { phoneShown } from "./phone-number";
import { sizeText } from "./settings-model";

// Forms and files.

export const FORM_KINDS = [
  "application",
  "rights_notice",
  "employer_release",
  "fcra_disclosure_authorization",
  "clearinghouse_limited_consent",
  "drug_alcohol_policy",
  "psp_authorization",
] as const;

const FORM_LABELS: Record<string, string> = {
  application: "Employment application (391.21)",
  rights_notice: "Notice of driver rights (391.23(i))",
  employer_release: "Release to contact previous employers (391.23, 40.25)",
  fcra_disclosure_authorization: "FCRA disclosure and authorization",
  clearinghouse_limited_consent: "Clearinghouse limited-query consent (382.703)",
  drug_alcohol_policy: "Drug & alcohol policy received (382.601)",
  psp_authorization: "PSP disclosure and authorization",
};

export const formLabel = (kind: string): string => FORM_LABELS[kind] ?? kind;

export const POLICY_KIND_PREFIX = "company_policy:";

export const FILE_KINDS = [
  "cdl_front",
  "cdl_back",
  "medical_card",
  "clearinghouse_query",
  "drug_alcohol_policy_receipt",
  "drug_test_result",
  "return_to_duty_documentation",
  "medical_certificate",
  "registry_verification",
  "road_test",
  "mvr",
  "psp_report",
  "employer_response",
  "good_faith_record",
  "other",
] as const;

const FILE_LABELS: Record<string, string> = {
  cdl_front: "CDL — front",
  cdl_back: "CDL — back",
  medical_card: "Medical card",
  clearinghouse_query: "Clearinghouse query",
  drug_alcohol_policy_receipt: "Drug & alcohol policy receipt (382.601)",
  drug_test_result: "Drug test result",
  return_to_duty_documentation: "Return-to-duty documentation (40.25(j))",
  medical_certificate: "Medical certificate",
  registry_verification: "National Registry verification",
  road_test: "Road test certificate",
  mvr: "MVR",
  psp_report: "PSP report",
  employer_response: "Employer response",
  good_faith_record: "Good-faith record",
  other: "Other",
};

/** A file kind's label; any other kind shows its code. */
export const fileKindLabel = (kind: string): string => FILE_LABELS[kind] ?? kind;

/** The kinds the office attaches from the Files section: the 30-day checks upload the others. */
export const ATTACHABLE_KINDS = FILE_KINDS.filter((kind) => kind !== "mvr" && kind !== "employer_response");

/** His photographs, which a clearer copy replaces rather than joins. */
export const REPLACEABLE_KINDS = new Set<string>(["cdl_front", "cdl_back", "medical_card"]);

export const WITHHELD = "Visible to managers and designated staff (49 CFR 391.53).";

export interface Signature {
  id: string;
  kind: string;
  signedAt: string | null;
  typedName: string | null;
  formVersion: string | null;
  policy: { version: string | null; title: string | null; typeCode: string | null } | null;
}

export interface HiringFile {
  id: string;
  kind: string;
  state: string | null;
  employerId: string | null;
  originalName: string | null;
  mimeType: string | null;
  size: number | null;
  addedByName: string | null;
  addedAt: string | null;
  replacedAt: string | null;
  replacedByName: string | null;
  withheld: boolean;
}

export interface Note {
  byName: string | null;
  at: string | null;
  text: string;
}

export interface AuditEntry {
  at: string | null;
  byName: string | null;
  action: string;
  note: string | null;
}

// The steps recorded before he drives, and the two 30-day ones.

export interface DrugAlcoholPolicyStep {
  materialsGivenAt: string | null;
  receiptSignedAt: string | null;
  recordedByName: string | null;
}

export interface ClearinghouseStep {
  consentRequestedAt: string | null;
  consentGivenAt: string | null;
  queriedAt: string | null;
  result: string | null;
}

export interface DrugTestException {
  participatedWithin30Days: boolean;
  testedWithin6MonthsOrRandom12Months: boolean;
  noViolationsKnownWithin6Months: boolean;
  programName: string | null;
  lastTestDate: string | null;
  documentedAt: string | null;
  documentedByName: string | null;
}

export interface DrugTestStep {
  orderedAt: string | null;
  clinic: string | null;
  collectedAt: string | null;
  result: string | null;
  resultAt: string | null;
  exception: DrugTestException | null;
}

export interface MedicalStep {
  expiresOn: string | null;
  examinerName: string | null;
  registryNumber: string | null;
  registryVerifiedAt: string | null;
  registryVerifiedByName: string | null;
}

export interface RoadTestStep {
  mode: string | null;
  jobNeedsTankOrMultiTrailer: boolean;
  testedAt: string | null;
  examinerName: string | null;
}

export interface ReturnToDutyStep {
  documentedAt: string | null;
  recordedByName: string | null;
  note: string | null;
}

export interface MvrStep {
  state: string;
  requestedAt: string | null;
  receivedAt: string | null;
  recordedByName: string | null;
}

export interface PspStep {
  wanted: boolean;
  orderedAt: string | null;
  receivedAt: string | null;
}

export interface Steps {
  drugAlcoholPolicy: DrugAlcoholPolicyStep;
  clearinghouse: ClearinghouseStep;
  drugTest: DrugTestStep;
  medical: MedicalStep;
  roadTest: RoadTestStep;
  returnToDuty: ReturnToDutyStep;
  mvr: MvrStep[];
  psp: PspStep;
}

export interface CoverageGap {
  scope: string | null;
  from: string | null;
  to: string | null;
}

export interface LinkEmail {
  delivery: string | null;
  to: string | null;
  detail: string | null;
}

export interface Release {
  title: string | null;
  signedAt: string | null;
  usable: boolean;
  problem: string | null;
}

export interface Application extends ApplicationSummary {
  phone: string | null;
  email: string | null;
  candidateUserId: string | null;
  applicant: Applicant;
  applicationProblems: string[];
  employmentCoverageGaps: CoverageGap[];
  steps: Steps;
  signatures: Signature[];
  formsOutstanding: string[];
  files: HiringFile[];
  notes: Note[];
  audit: AuditEntry[];
  esignConsentAt: string | null;
  hiredByName: string | null;
  filedDocumentIds: string[];
  closedByName: string | null;
  closedReason: string | null;
  linkEmail: LinkEmail | null;
  lastSendProblem: string | null;
  mvrStates: string[];
  employersToVerify: string[];
  employerChecks: EmployerCheck[];
  employerRequestsApprovedAt: string | null;
  employerRequestsApprovedByName: string | null;
  employerRelease: Release | null;
  drugAlcoholAskedOf: string[];
  employerWindowEndsOn: string | null;
  employerWindowSource: string | null;
}

const texts = (value: unknown): string[] => readEach(value, (entry) => trimmedOf(entry));
const ids = (value: unknown): string[] => readEach(value, (entry) => idOf(entry));
const fieldsOf = (value: unknown): Json => asRecord(value) ?? {};

function readSignature(value: unknown): Signature | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  const kind = fields ? trimmedOf(fields.kind) : null;
  if (!fields || !id || !kind) return null;
  const policy = asRecord(fields.policy);
  return {
    id,
    kind,
    signedAt: trimmedOf(fields.signedAt),
    typedName: trimmedOf(fields.typedName),
    formVersion: trimmedOf(fields.formVersion) ?? (numberOf(fields.formVersion) === null ? null : String(fields.formVersion)),
    policy: policy ? { version: trimmedOf(policy.version), title: trimmedOf(policy.title), typeCode: trimmedOf(policy.typeCode) } : null,
  };
}

function readFile(value: unknown): HiringFile | null {
  const fields = asRecord(value);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  return {
    id,
    kind: trimmedOf(fields.kind) ?? "other",
    state: trimmedOf(fields.state),
    employerId: idOf(fields.employerId),
    originalName: trimmedOf(fields.originalName),
    mimeType: trimmedOf(fields.mimeType),
    size: numberOf(fields.size),
    addedByName: trimmedOf(fields.addedByName),
    addedAt: trimmedOf(fields.addedAt),
    replacedAt: trimmedOf(fields.replacedAt),
    replacedByName: trimmedOf(fields.replacedByName),
    withheld: fields.withheld === true,
  };
}

function readNote(value: unknown): Note | null {
  const fields = asRecord(value);
  const text = fields ? trimmedOf(fields.text) : null;
  return fields && text ? { byName: trimmedOf(fields.byName), at: trimmedOf(fields.at), text } : null;
}

function readAudit(value: unknown): AuditEntry | null {
  const fields = asRecord(value);
  const action = fields ? trimmedOf(fields.action) : null;
  return fields && action ? { at: trimmedOf(fields.at), byName: trimmedOf(fields.byName), action, note: trimmedOf(fields.note) } : null;
}

function readException(value: unknown): DrugTestException | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return {
    participatedWithin30Days: fields.participatedWithin30Days === true,
    testedWithin6MonthsOrRandom12Months: fields.testedWithin6MonthsOrRandom12Months === true,
    noViolationsKnownWithin6Months: fields.noViolationsKnownWithin6Months === true,
    programName: trimmedOf(fields.programName),
    lastTestDate: trimmedOf(fields.lastTestDate),
    documentedAt: trimmedOf(fields.documentedAt),
    documentedByName: trimmedOf(fields.documentedByName),
  };
}

function readMvrStep(value: unknown, key?: string): MvrStep | null {
  const fields = asRecord(value);
  const state = (fields ? trimmedOf(fields.state) : null) ?? key ?? null;
  if (!fields || !state) return null;
  return { state: state.toUpperCase(), requestedAt: trimmedOf(fields.requestedAt), receivedAt: trimmedOf(fields.receivedAt), recordedByName: trimmedOf(fields.recordedByName) };
}

/** The MVRs per state, as a list or keyed by the state. */
function readMvrSteps(value: unknown): MvrStep[] {
  if (Array.isArray(value)) return readEach(value, (entry) => readMvrStep(entry));
  const fields = asRecord(value);
  return fields ? Object.entries(fields).flatMap(([key, entry]) => readMvrStep(entry, key) ?? []) : [];
}

export function readSteps(value: unknown): Steps {
  const steps = fieldsOf(value);
  const policy = fieldsOf(steps.drugAlcoholPolicy);
  const clearinghouse = fieldsOf(steps.clearinghouse);
  const drugTest = fieldsOf(steps.drugTest);
  const medical = fieldsOf(steps.medical);
  const roadTest = fieldsOf(steps.roadTest);
  const returnToDuty = fieldsOf(steps.returnToDuty);
  const psp = fieldsOf(steps.psp);
  return {
    drugAlcoholPolicy: { materialsGivenAt: trimmedOf(policy.materialsGivenAt), receiptSignedAt: trimmedOf(policy.receiptSignedAt), recordedByName: trimmedOf(policy.recordedByName) },
    clearinghouse: {
      consentRequestedAt: trimmedOf(clearinghouse.consentRequestedAt),
      consentGivenAt: trimmedOf(clearinghouse.consentGivenAt),
      queriedAt: trimmedOf(clearinghouse.queriedAt),
      result: trimmedOf(clearinghouse.result),
    },
    drugTest: {
      orderedAt: trimmedOf(drugTest.orderedAt),
      clinic: trimmedOf(drugTest.clinic),
      collectedAt: trimmedOf(drugTest.collectedAt),
      result: trimmedOf(drugTest.result),
      resultAt: trimmedOf(drugTest.resultAt),
      exception: readException(drugTest.exception),
    },
    medical: {
      expiresOn: trimmedOf(medical.expiresOn),
      examinerName: trimmedOf(medical.examinerName),
      registryNumber: trimmedOf(medical.registryNumber),
      registryVerifiedAt: trimmedOf(medical.registryVerifiedAt),
      registryVerifiedByName: trimmedOf(medical.registryVerifiedByName),
    },
    roadTest: {
      mode: trimmedOf(roadTest.mode),
      jobNeedsTankOrMultiTrailer: roadTest.jobNeedsTankOrMultiTrailer === true,
      testedAt: trimmedOf(roadTest.testedAt),
      examinerName: trimmedOf(roadTest.examinerName),
    },
    returnToDuty: { documentedAt: trimmedOf(returnToDuty.documentedAt), recordedByName: trimmedOf(returnToDuty.recordedByName), note: trimmedOf(returnToDuty.note) },
    mvr: readMvrSteps(steps.mvr),
    psp: { wanted: psp.wanted === true, orderedAt: trimmedOf(psp.orderedAt), receivedAt: trimmedOf(psp.receivedAt) },
  };
}

function readGap(value: unknown): CoverageGap | null {
  const fields = asRecord(value);
  return fields ? { scope: trimmedOf(fields.scope), from: trimmedOf(fields.from), to: trimmedOf(fields.to) } : null;
}

export function readRelease(value: unknown): Release | null {
  const fields = asRecord(value);
  if (!fields) return null;
  return { title: trimmedOf(fields.title), signedAt: trimmedOf(fields.signedAt), usable: fields.usable !== false, problem: trimmedOf(fields.problem) };
}

/** The application in the answer, or null when the answer holds none. */
export function readApplication(answer: unknown): Application | null {
  const fields = asRecord(answer);
  const id = fields ? idOf(fields.id) : null;
  if (!fields || !id) return null;
  const linkEmail = asRecord(fields.linkEmail);
  return {
    ...readSummary(fields, id),
    phone: trimmedOf(fields.phone),
    email: trimmedOf(fields.email),
    candidateUserId: idOf(fields.candidateUserId),
    applicant: readApplicant(fields.applicant),
    applicationProblems: texts(fields.applicationProblems),
    employmentCoverageGaps: readEach(fields.employmentCoverageGaps, readGap),
    steps: readSteps(fields.steps),
    signatures: readEach(fields.signatures, readSignature),
    formsOutstanding: texts(fields.formsOutstanding),
    files: readEach(fields.files, readFile),
    notes: readEach(fields.notes, readNote),
    audit: readEach(fields.audit, readAudit),
    esignConsentAt: trimmedOf(fields.esignConsentAt),
    hiredByName: trimmedOf(fields.hiredByName),
    filedDocumentIds: ids(fields.filedDocumentIds),
    closedByName: trimmedOf(fields.closedByName),
    closedReason: trimmedOf(fields.closedReason),
    linkEmail: linkEmail ? { delivery: trimmedOf(linkEmail.delivery), to: trimmedOf(linkEmail.to), detail: trimmedOf(linkEmail.detail) } : null,
    lastSendProblem: trimmedOf(fields.lastSendProblem),
    mvrStates: texts(fields.mvrStates).map((state) => state.toUpperCase()),
    employersToVerify: ids(fields.employersToVerify),
    employerChecks: readEmployerChecks(fields.employerChecks),
    employerRequestsApprovedAt: trimmedOf(fields.employerRequestsApprovedAt),
    employerRequestsApprovedByName: trimmedOf(fields.employerRequestsApprovedByName),
    employerRelease: readRelease(fields.employerRelease),
    drugAlcoholAskedOf: ids(fields.drugAlcoholAskedOf),
    employerWindowEndsOn: trimmedOf(fields.employerWindowEndsOn),
    employerWindowSource: trimmedOf(fields.employerWindowSource),
  };
}

export const applicationPath = (id: string, rest = ""): string => `/hiring/${encodeURIComponent(id)}${rest}`;

export const isRoster = (application: ApplicationSummary): boolean => application.source === "roster";

/** Whether the office may still act on it: closed statuses end every action. */
export const actionsOpen = (application: ApplicationSummary): boolean => !isClosed(application.status);

// Counting words.

export const counted = (count: number, one: string, many = `${one}s`): string => `${count} ${count === 1 ? one : many}`;

/** His name as the buttons and questions say it. */
export function displayName(application: Application): string {
  const typed = [application.applicant.firstName, application.applicant.lastName].filter(Boolean).join(" ");
  return application.name || typed || "him";
}

export function firstName(application: Application): string {
  return application.applicant.firstName ?? (application.name.split(" ")[0] || displayName(application));
}

// The header.

export function heading(application: Application): string {
  return isRoster(application) ? `Employment application for ${application.name || "this driver"} (already hired)` : application.name || "Application";
}

export function contactLine(application: Application): string {
  const parts = [application.position, application.phone ? phoneShown(application.phone) : null, application.email].filter((part): part is string => Boolean(part));
  return parts.length ? parts.join(" · ") : "No contact on file";
}

export function headerLinkLine(application: Application, now: number = Date.now()): string {
  const line = linkLine(application, now);
  return application.submittedAt ? `${line} · submitted ${formatFleetDateTime(application.submittedAt)}` : line;
}

// The summary card.

const blockedItem = (items: readonly CheckItem[]) => items.find((item) => item.state === "blocked");

/** The edge of the summary card: done, late or blocked, waiting, or closed. */
export function summaryTone(application: Application, now: number = Date.now()): Tone {
  const { status } = application;
  if (status === "withdrawn" || status === "rejected") return "grey";
  if (status === "filed_to_driver") return "green";
  if (isRoster(application)) return "amber";
  if (status === "hired") {
    const thirty = application.thirtyDay;
    if (!thirty || thirty.complete) return "green";
    const late = thirty.overdue || (thirty.daysLeft !== null && thirty.daysLeft < 0);
    return late || blockedItem(thirty.items) ? "red" : "amber";
  }
  if (!isActive(status)) return "grey";
  if (blockedItem(application.canDrive?.items ?? [])) return "red";
  return status === "submitted" && application.canDrive?.ready ? "green" : "amber";
}

/** What to do next over a list of check items: the first stop, else the first gap, else what is awaited. */
export function nextStepLine(items: readonly CheckItem[]): string | null {
  const line = (prefix: string, item: CheckItem) => `${prefix}: ${item.label}${item.need ? ` — ${item.need}` : ""}`;
  const blocked = blockedItem(items);
  if (blocked) return line("Stop", blocked);
  const missing = items.find((item) => item.state === "missing");
  if (missing) return line("Next", missing);
  const waiting = items.filter((item) => item.state === "waiting");
  return waiting.length ? `Waiting on: ${waiting.map((item) => item.label).join(", ")}` : null;
}

export function statusSentence(application: Application): string {
  switch (application.status) {
    case "invited":
      return "Waiting for him to open the link.";
    case "in_progress": {
      const owed = application.formsOutstanding.length;
      return owed ? `He is filling in the application — ${counted(owed, "form")} still to sign.` : "He is filling in the application.";
    }
    case "submitted":
      if (application.canDrive?.ready) return "Everything before driving is done. A manager can hire him.";
      return nextStepLine(application.canDrive?.items ?? []) ?? "Checks are running.";
    case "hired":
      if (application.thirtyDay?.complete) return "Hired, and every 30-day check is on file.";
      return nextStepLine(application.thirtyDay?.items ?? []) ?? "Hired. The 30-day checks are running.";
    default:
      return "Closed. Nothing more is done on this application.";
  }
}

export const ROSTER_EXPLAINED =
  "He already drives here, so there is no Hire and no hiring check: what he signs is filed in his qualification file when he sends it. His previous employers can be asked from his driver file.";

/** "Rejected {date-time} by {name}: {reason}", for a withdrawn or rejected application. */
export function closedLine(application: Application): string | null {
  if (application.status !== "withdrawn" && application.status !== "rejected") return null;
  const when = application.closedAt ? ` ${formatFleetDateTime(application.closedAt)}` : "";
  const by = application.closedByName ? ` by ${application.closedByName}` : "";
  return `${statusBadge(application.status).label}${when}${by}${application.closedReason ? `: ${application.closedReason}` : "."}`;
}

export function hiredLine(application: Application): string | null {
  if (application.status !== "hired") return null;
  const by = application.hiredByName ? ` by ${application.hiredByName}` : "";
  return `Hired from ${fleetDate(application.hiredOn)}${by}. ${counted(application.filedDocumentIds.length, "document")} filed into his qualification file.`;
}

export function summarySentence(application: Application): string {
  return isRoster(application) ? rosterSentence(application) : statusSentence(application);
}

export const driverFileOf = (application: Application): string => driverFileHref(application.candidateUserId);

// "Can he drive?": the lines under each item.

export function signatureOf(application: Application, kind: string): Signature | null {
  const signed = application.signatures.filter((one) => one.kind === kind);
  return signed.length ? signed.reduce((latest, one) => ((one.signedAt ?? "") > (latest.signedAt ?? "") ? one : latest)) : null;
}

export function signatureLine(application: Application, kind: string): string {
  const signed = signatureOf(application, kind);
  if (signed) return `Signed ${formatFleetDateTime(signed.signedAt)} as “${signed.typedName ?? "—"}”.`;
  return application.formsOutstanding.includes(kind) ? "Not signed yet — he signs it through his link." : "Not signed.";
}

const CLEARINGHOUSE_RESULTS: Record<string, string> = { clear: "Clear — no violations", prohibited: "Prohibited — may not drive" };
const DRUG_TEST_RESULTS: Record<string, string> = {
  negative: "Verified negative",
  positive: "Verified positive",
  refused: "Refused to test",
  cancelled: "Canceled — test again",
};
const ROAD_TEST_MODES: Record<string, string> = { road_test: "Road test given", cdl_equivalent: "CDL accepted in place of a road test (391.33)" };

export const clearinghouseResultLabel = (code: string): string => CLEARINGHOUSE_RESULTS[code] ?? code;
export const drugTestResultLabel = (code: string): string => DRUG_TEST_RESULTS[code] ?? code;
export const roadTestModeLabel = (code: string): string => ROAD_TEST_MODES[code] ?? code;
export const CLEARINGHOUSE_RESULT_CODES = Object.keys(CLEARINGHOUSE_RESULTS);
export const DRUG_TEST_RESULT_CODES = Object.keys(DRUG_TEST_RESULTS);
export const ROAD_TEST_MODE_CODES = Object.keys(ROAD_TEST_MODES);

/** The items that have a form to record them with, by item key. */
export const ITEM_FORMS = new Set(["drug_alcohol_policy", "clearinghouse", "drug_test", "medical", "road_test", "prior_test_return_to_duty"]);

/** The documents listed under each item. */
export const ITEM_FILE_KINDS: Record<string, readonly string[]> = {
  drug_alcohol_policy: ["drug_alcohol_policy_receipt"],
  clearinghouse: ["clearinghouse_query"],
  drug_test: ["drug_test_result"],
  medical: ["medical_card", "medical_certificate", "registry_verification"],
  road_test: ["cdl_front", "cdl_back", "road_test"],
  prior_test_return_to_duty: ["return_to_duty_documentation"],
};

type Part = string | null | false | undefined;
const joined = (parts: readonly Part[]): string => {
  const kept = parts.filter((part): part is string => Boolean(part));
  return kept.length ? kept.join(" · ") : "Nothing recorded yet.";
};
const dateTime = (label: string, value: string | null) => (value ? `${label} ${formatFleetDateTime(value)}` : null);
const day = (label: string, value: string | null) => (value ? `${label} ${fleetDate(value)}` : null);

/** The summary line of one "Can he drive?" item. */
export function itemSummary(application: Application, key: string): string | null {
  const { steps } = application;
  switch (key) {
    case "application": {
      const missing = application.applicationProblems.length;
      return [signatureLine(application, "application"), missing ? `${counted(missing, "thing")} missing from the application` : null].filter(Boolean).join(" · ");
    }
    case "rights_notice":
      return signatureLine(application, "rights_notice");
    case "drug_alcohol_policy": {
      const step = steps.drugAlcoholPolicy;
      return joined([dateTime("materials given", step.materialsGivenAt), dateTime("receipt signed", step.receiptSignedAt), step.recordedByName && `recorded by ${step.recordedByName}`]);
    }
    case "clearinghouse": {
      const step = steps.clearinghouse;
      return joined([
        dateTime("consent requested", step.consentRequestedAt),
        dateTime("consent given", step.consentGivenAt),
        day("queried", step.queriedAt),
        step.result && clearinghouseResultLabel(step.result),
      ]);
    }
    case "drug_test": {
      const step = steps.drugTest;
      const exception = step.exception?.documentedAt
        ? `382.301(b) exception documented${step.exception.documentedByName ? ` by ${step.exception.documentedByName}` : ""} ${fleetDate(step.exception.documentedAt)}`
        : null;
      return joined([
        step.orderedAt && `ordered ${fleetDate(step.orderedAt)}${step.clinic ? ` at ${step.clinic}` : ""}`,
        day("collected", step.collectedAt),
        step.result && `${drugTestResultLabel(step.result)}${step.resultAt ? ` ${fleetDate(step.resultAt)}` : ""}`,
        exception,
      ]);
    }
    case "medical": {
      const step = steps.medical;
      return joined([
        day("expires", step.expiresOn),
        step.examinerName && `examiner ${step.examinerName}`,
        step.registryNumber && `registry no. ${step.registryNumber}`,
        step.registryVerifiedAt && `registry checked${step.registryVerifiedByName ? ` by ${step.registryVerifiedByName}` : ""} ${fleetDate(step.registryVerifiedAt)}`,
      ]);
    }
    case "road_test": {
      const step = steps.roadTest;
      return joined([
        step.mode && roadTestModeLabel(step.mode),
        step.jobNeedsTankOrMultiTrailer && "the job needs tank or double/triple trailers",
        day("tested", step.testedAt),
        step.examinerName && `by ${step.examinerName}`,
      ]);
    }
    case "prior_test_return_to_duty": {
      const step = steps.returnToDuty;
      const says = application.applicant.preEmploymentReturnToDuty;
      return joined([
        says === true ? "he says he completed the return-to-duty process" : says === false ? "he says he has not completed the return-to-duty process" : null,
        step.documentedAt && `documentation recorded${step.recordedByName ? ` by ${step.recordedByName}` : ""} ${fleetDate(step.documentedAt)}`,
        step.note && `“${step.note}”`,
      ]);
    }
    default:
      return null;
  }
}

/** The item that starts open: the first one missing that has a form. */
export function firstOpenItem(items: readonly CheckItem[]): string | null {
  return items.find((item) => item.state === "missing" && item.key !== "application" && item.key !== "rights_notice" && ITEM_FORMS.has(item.key))?.key ?? null;
}

// File lines.

export function fileLabel(file: HiringFile): string {
  return `${fileKindLabel(file.kind)}${file.state ? ` (${file.state})` : ""}`;
}

export function fileMeta(file: HiringFile): string {
  return `${sizeText(file.size)} · ${file.addedByName ?? "—"}, ${fleetDate(file.addedAt)}`;
}

export function replacedLine(file: HiringFile): string | null {
  return file.replacedAt ? `Replaced ${fleetDate(file.replacedAt)}${file.replacedByName ? ` by ${file.replacedByName}` : ""} — not filed` : null;
}

/** The name a file is saved under when no tab could show it. */
export const fileSaveName = (file: HiringFile): string => file.originalName ?? file.kind;

export const filesOfKinds = (application: Application, kinds: readonly string[]): HiringFile[] => application.files.filter((file) => kinds.includes(file.kind));

const newestFirst = <T extends { at?: string | null; addedAt?: string | null }>(rows: readonly T[], when: (row: T) => string | null): T[] =>
  [...rows].sort((a, b) => (when(b) ?? "").localeCompare(when(a) ?? ""));

export const filesNewestFirst = (files: readonly HiringFile[]): HiringFile[] => newestFirst(files, (file) => file.addedAt);
export const notesNewestFirst = (notes: readonly Note[]): Note[] => newestFirst(notes, (note) => note.at);
export const auditNewestFirst = (audit: readonly AuditEntry[]): AuditEntry[] => newestFirst(audit, (entry) => entry.at);

/** Whether a file of the kind is on the application and not replaced. */
export const hasCurrent = (application: Application, kind: string): boolean => application.files.some((file) => file.kind === kind && !file.replacedAt);

/** What the page says once a file is up: a photograph of his replaced, anything else added. */
export function uploadNotice(before: Application, kind: string): string {
  const label = fileKindLabel(kind);
  return REPLACEABLE_KINDS.has(kind) && hasCurrent(before, kind) ? `${label} replaced. The earlier one stays on the application and is not filed.` : `${label} added.`;
}

/** Whether a file shows Replace: a current, shown photograph of his on an open application. */
export const replaceable = (application: Application, file: HiringFile): boolean =>
  REPLACEABLE_KINDS.has(file.kind) && !file.replacedAt && !file.withheld && actionsOpen(application);

export const FILE_PICKER_TYPES = "image/*,application/pdf,.pdf";

// History.

export const HISTORY_SHOWN = 8;

export function historyLine(entry: AuditEntry): string {
  return `${formatFleetDateTime(entry.at)} ${entry.byName ?? "—"} ${entry.action}${entry.note ? ` — ${entry.note}` : ""}`;
}
