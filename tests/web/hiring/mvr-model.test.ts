import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  FLAGGED_NOTE,
  NO_RECORD,
  displayStatus,
  filedLine,
  groupOrders,
  isSandbox,
  missingStates,
  mvrViolationLine,
  orderTitle,
  orderingOutcome,
  pspViolationLine,
  readOrder,
  readOrdering,
  reportFileName,
  reviewBody,
  sortOrders,
  subjectLine,
  summaryLine,
  type MvrOrder,
} from "@/hiring/mvr-model";
import {
  LONG_NAME,
  NOT_A_BIRTH_DATE,
  NOT_CERTIFIED,
  NO_STATE,
  NO_SUBJECT,
  ORDER_LICENSE,
  PSP_FOR_CANDIDATES,
  STATE_CODE,
  askedFields,
  fieldsNamed,
  orderBody,
  orderFailure,
  recordBody,
  type OrderForm,
  type RecordForm,
} from "@/hiring/mvr-forms-model";

const order = (fields: Record<string, unknown> = {}): MvrOrder => readOrder({ id: "m1", orderType: "STATE_MVR", status: "completed", subject: { kind: "driver", name: "Dora Driver" }, ...fields })!;
const unassigned = (fields: Record<string, unknown> = {}) => order({ subject: { kind: "unassigned", name: "Ray Ortega" }, ...fields });

describe("how an order reads", () => {
  it.each([
    [{ status: "flagged_for_review", needsReview: true }, { label: "Needs review", tone: "red" }],
    [{ status: "flagged_for_review", needsReview: false }, { label: "Flagged — reviewed", tone: "amber" }],
    [{ status: "completed" }, { label: "Clear", tone: "green" }],
    [{ status: "pending" }, { label: "Waiting on MVRcheck", tone: "grey" }],
    [{ status: "failed" }, { label: "Failed", tone: "red" }],
  ])("status %j", (fields, status) => {
    expect(displayStatus(order(fields))).toEqual(status);
  });

  it.each([
    ["sandbox set", order({ sandbox: true, subject: { kind: "driver", name: "Dora" } }), true],
    ["unassigned, named the test applicant in any case", unassigned({ subject: { kind: "unassigned", name: "Jordan mvrcheck TEST applicant" } }), true],
    ["unassigned, placed through the app", unassigned({ placedThroughApi: true }), true],
    ["unassigned, a real name", unassigned(), false],
    ["a candidate named like the test applicant", order({ subject: { kind: "candidate", name: "MVRcheck test applicant" } }), false],
  ])("sandbox: %s", (_, value, sandbox) => {
    expect(isSandbox(value)).toBe(sandbox);
  });

  it.each([
    [{ orderType: "PSP", providerOrderId: "A1" }, "PSP crash & inspection history · MVRcheck order A1"],
    [{ orderType: "CDLIS", licenseState: "AZ", providerOrderId: "A1" }, "CDLIS (license in AZ) · MVRcheck order A1"],
    [{ orderType: "STATE_MVR" }, "State MVR — state not given · MVRcheck order with no number"],
  ])("title %j", (fields, title) => {
    expect(orderTitle(order(fields))).toBe(title);
  });

  it.each([
    [unassigned({ subject: { kind: "unassigned", name: "MVRcheck Test Applicant" } }), { text: "Sandbox test order — MVRcheck Test Applicant", href: null }],
    [unassigned(), { text: "Not attached to anybody yet — the record names “Ray Ortega”", href: null }],
    [order({ subject: { kind: "candidate", hiringId: "h3" } }), { text: "Candidate — no name", href: "/hiring/detail?id=h3" }],
    [order({ subject: { kind: "driver", name: "Dora Driver", driverUserId: "u4" } }), { text: "Driver — Dora Driver", href: "/drivers/detail?id=u4" }],
  ])("subject %#", (value, line) => {
    expect(subjectLine(value)).toEqual(line);
  });

  it.each([
    ["pending", { status: "pending" }, null],
    ["no violations", {}, "No violations on the record."],
    ["violations of kinds", { violations: [{ major: true }, { serious: true }, {}] }, "3 violations on the record — 1 major, 1 serious."],
    ["one plain violation", { violations: [{}] }, "1 violation on the record."],
    [
      "PSP with counts",
      { orderType: "PSP", psp: { crashes5y: 1, inspections3y: 4, driverOosInspections: 0, inspectionsListed: true, violations: [{}, {}] } },
      "PSP: 1 crash in 5 years · 4 inspections in 3 years · 0 driver out-of-service inspections · 2 violations.",
    ],
    ["PSP counted from complete lists", { orderType: "PSP", psp: { crashesListed: true, crashes: [{}, {}], inspections: [{}] } }, "PSP: 2 crashes in 5 years."],
    ["PSP without counts", { orderType: "PSP", psp: { crashes: [{}] } }, "PSP: the results came without counts — read the report itself."],
  ])("summary: %s", (_, fields, line) => {
    expect(summaryLine(order(fields))).toBe(line);
  });

  it("writes violations with their dates, codes and points", () => {
    expect(mvrViolationLine(order({ violations: [{ convictionDate: "2025-11-02", code: "S92", points: 1 }] }).violations[0])).toBe("convicted Nov 2, 2025 — code S92 · 1 point");
    expect(mvrViolationLine(order({ violations: [{ violationDate: "2025-10-01", description: "Speeding", code: "S92" }] }).violations[0])).toBe("Oct 1, 2025 — Speeding (S92)");
    const psp = order({ orderType: "PSP", psp: { violations: [{ description: "Brake", category: "vehicle", outOfService: true }, {}] } }).psp!;
    expect(psp.violations.map(pspViolationLine)).toEqual(["no date — Brake · vehicle violation · out of service", "no date — no description · not marked driver or vehicle"]);
  });

  it.each([
    [{ orderType: "PSP", report: { mimeType: "application/pdf" }, providerOrderId: "A 1/2" }, "psp-report-A-1-2.pdf"],
    [{ licenseState: "AZ", report: { mimeType: "image/jpeg" }, providerOrderId: "X9" }, "mvr-az-X9.jpg"],
    [{ report: { mimeType: "application/zip" } }, "mvr-state-m1.pdf"],
  ])("report file %j", (fields, name) => {
    expect(reportFileName(order(fields))).toBe(name);
  });

  it.each([
    ["pending", order({ status: "pending", report: {} }), null],
    ["sandbox", unassigned({ placedThroughApi: true, report: {} }), "A sandbox test order is about MVRcheck’s own test applicant, so it is filed nowhere."],
    ["no report", order({ subject: { kind: "driver" } }), "No report file came with the results, so nothing is filed yet."],
    ["unassigned", unassigned({ report: {} }), "Not filed anywhere until the order is attached to a person."],
    ["a driver's CDLIS", order({ orderType: "CDLIS", report: {}, subject: { kind: "driver" } }), "Kept on this order. A CDLIS search lists the states that issued him a CDL and is not a state driving record, so it is not filed as one."],
    ["a candidate's PSP, filed", order({ orderType: "PSP", report: {}, filedHiringFileId: "f1", subject: { kind: "candidate" } }), "Attached to his application as his PSP report."],
    ["a candidate's MVR, not yet", order({ status: "flagged_for_review", report: {}, subject: { kind: "candidate" } }), "Not attached to his application yet — it is tried again on the next delivery."],
    ["a driver's MVR, filed", order({ report: {}, filedDocumentId: "d1", subject: { kind: "driver" } }), "Filed in his qualification file."],
  ])("where it went: %s", (_, value, line) => {
    expect(filedLine(value)).toBe(line);
  });
});

describe("a review", () => {
  it.each([
    ["a flagged record with a 9-character note", order({ status: "flagged_for_review", report: {} }), "123456789", { problem: FLAGGED_NOTE }],
    ["a flagged record with 10", order({ status: "flagged_for_review", report: {} }), " 1234567890 ", { body: { note: "1234567890" } }],
    ["a clear record without a note", order({ report: {} }), "", { body: {} }],
    ["an order without a record", order(), "", { problem: NO_RECORD }],
  ])("%s", (_, value, note, result) => {
    expect(reviewBody(value, note)).toEqual(result);
  });
});

describe("sorting and grouping", () => {
  const at = (id: string, days: number, fields: Record<string, unknown>) => order({ id, orderedAt: new Date(Date.UTC(2026, 2, days)).toISOString(), ...fields });
  const orders = [
    at("clear-old", 1, {}),
    at("clear-new", 9, {}),
    at("pending", 5, { status: "pending" }),
    at("failed", 2, { status: "failed" }),
    at("loose", 3, { subject: { kind: "unassigned", name: "Ray" } }),
    at("sandbox-pending", 8, { status: "pending", subject: { kind: "unassigned", name: "MVRcheck test applicant" } }),
    at("review", 4, { status: "flagged_for_review", needsReview: true }),
  ];
  it("puts review first, then the unattached, the failed, the waiting, and the newest first within a rank", () => {
    expect(sortOrders(orders).map((one) => one.id)).toEqual(["review", "loose", "failed", "sandbox-pending", "pending", "clear-new", "clear-old"]);
  });

  it("groups by licence state, with the group needing review first", () => {
    const groups = groupOrders([
      order({ id: "a", licenseState: "AZ" }),
      order({ id: "p", orderType: "PSP" }),
      order({ id: "c", orderType: "CDLIS" }),
      order({ id: "n", licenseState: "NV", needsReview: true, status: "flagged_for_review" }),
      order({ id: "s" }),
    ]);
    expect(groups.map((group) => group.label)).toEqual(["NV", "AZ", "CDLIS — every state", "PSP — crash & inspection history", "State not given"]);
  });

  it("reports a state whose only order failed as still missing", () => {
    const held = [order({ licenseState: "AZ", status: "failed" }), order({ licenseState: "NV", status: "pending" }), order({ orderType: "CDLIS", licenseState: "CA" })];
    expect(missingStates([" az ", "NV", "ca", "AZ"], held)).toEqual(["AZ", "CA"]);
  });
});

describe("whether a record can be ordered from here", () => {
  const ordering = (fields: Record<string, unknown>) => readOrdering({ available: true, environment: "production", products: ["STATE_MVR", "CDLIS", "PSP"], ...fields });
  it.each([
    ["the sandbox", ordering({ environment: "sandbox" }), "driver", "sandbox"],
    ["not available", ordering({ available: false, message: "Ask your account manager." }), "candidate", "unavailable"],
    ["PSP only, for a driver", ordering({ products: ["PSP"] }), "driver", "unavailable"],
    ["PSP only, for a candidate", ordering({ products: ["PSP"] }), "candidate", "orderable"],
  ] as const)("%s", (_, value, kind, outcome) => {
    expect(orderingOutcome(value, kind).kind).toBe(outcome);
  });

  it("never offers a driver PSP", () => {
    expect(orderingOutcome(ordering({}), "driver")).toEqual({ kind: "orderable", products: ["STATE_MVR", "CDLIS"] });
    expect(orderingOutcome(ordering({ products: ["PSP"] }), "driver")).toMatchObject({ message: expect.stringContaining("a driver’s record (a state MVR or a CDLIS search)") });
  });
});

describe("the order form", () => {
  const form = (fields: Partial<OrderForm> = {}): OrderForm => ({
    orderType: "STATE_MVR",
    state: "AZ",
    firstName: "",
    middleName: "",
    lastName: "",
    dateOfBirth: "",
    licenseNumber: "",
    certified: true,
    authorizationConfirmed: false,
    ...fields,
  });
  const candidate = { kind: "candidate", hiringId: "h3" } as const;
  const driver = { kind: "driver", driverUserId: "u4" } as const;
  const all = ["state", "names", "dateOfBirth", "licenseNumber"] as const;
  const NOW = Date.parse("2026-03-10T19:00:00Z");

  it.each([
    ["no subject", null, form(), all, NO_SUBJECT],
    ["PSP for a driver", driver, form({ orderType: "PSP" }), all, PSP_FOR_CANDIDATES],
    ["not certified", candidate, form({ certified: false }), all, NOT_CERTIFIED],
    ["a state MVR without a state", candidate, form({ state: " " }), all, NO_STATE],
    ["a state not in capitals", candidate, form({ state: "Az" }), all, STATE_CODE],
    ["a birth date that is no day", candidate, form({ dateOfBirth: "1984-02-30" }), all, NOT_A_BIRTH_DATE],
    ["a birth date before 1900", candidate, form({ dateOfBirth: "1899-12-31" }), all, NOT_A_BIRTH_DATE],
    ["a birth date next year", candidate, form({ dateOfBirth: "2027-01-01" }), all, NOT_A_BIRTH_DATE],
    ["a licence number with a slash", candidate, form({ licenseNumber: "D12/34" }), all, ORDER_LICENSE],
    ["a name of 81 characters", candidate, form({ lastName: "x".repeat(81) }), all, LONG_NAME],
  ] as const)("refuses %s", (_, subject, filled, asked, problem) => {
    expect(orderBody(subject, filled, asked, NOW)).toEqual({ problem });
  });

  it("sends only the asked boxes that hold something", () => {
    const filled = form({ firstName: "Jamal", lastName: "x".repeat(81), dateOfBirth: "1984-03-09", licenseNumber: "D1 2-3*4" });
    expect(orderBody(candidate, filled, ["state", "dateOfBirth"], NOW)).toEqual({ body: { hiringId: "h3", orderType: "STATE_MVR", state: "AZ", dateOfBirth: "1984-03-09", certify: true } });
    expect(orderBody(driver, form({ authorizationConfirmed: true, licenseNumber: "D1 2-3*4" }), all, NOW)).toEqual({
      body: { driverUserId: "u4", orderType: "STATE_MVR", state: "AZ", licenseNumber: "D1 2-3*4", certify: true, authorizationConfirmed: true },
    });
  });

  it("asks a driver every box, a candidate what the server asked and a state MVR's state", () => {
    expect(askedFields("driver", "CDLIS", new Set())).toEqual(all);
    expect(askedFields("candidate", "CDLIS", new Set())).toEqual([]);
    expect(askedFields("candidate", "STATE_MVR", new Set(["dateOfBirth"]))).toEqual(["state", "dateOfBirth"]);
  });

  it.each([
    ["MVRcheck needs his date of birth for this order.", ["dateOfBirth"]],
    ["The DOB and the license # do not match.", ["dateOfBirth", "licenseNumber"]],
    ["Give his legal name as on the license, and his driver's license.", ["names", "licenseNumber"]],
    ["Which state issued it? MVRcheck could not tell.", ["state"]],
    ["Every state's records are checked; the state record for AZ is missing.", []],
    ["His surname is missing.", ["names"]],
  ])("a refusal saying %j asks for %j", (sentence, fields) => {
    expect(fieldsNamed(sentence)).toEqual(fields);
  });

  it.each([
    ["a 400 naming the date of birth", new ApiError(400, "MVRcheck needs his date of birth."), { text: "MVRcheck needs his date of birth.", settled: true, ask: ["dateOfBirth"] }],
    ["a 409 without a sentence", new ApiError(409, "Request failed (409)"), { text: "The order was refused (409) and nothing was ordered.", settled: true, ask: [] }],
    ["a 503 with a sentence", new ApiError(503, "MVRcheck is down for maintenance."), { text: "MVRcheck is down for maintenance.", settled: false, ask: [] }],
    [
      "a 500 with a sentence lacking its full stop",
      new ApiError(500, "Something broke"),
      { text: "Something broke. It is not known whether MVRcheck took it. Look for the order in the list below and in the MVRcheck portal before ordering a second time.", settled: false, ask: [] },
    ],
    [
      "no answer at all",
      new TypeError("Failed to fetch"),
      { text: "No answer came back for this order. It is not known whether MVRcheck took it. Look for the order in the list below and in the MVRcheck portal before ordering a second time.", settled: false, ask: [] },
    ],
  ])("%s", (_, error, failure) => {
    expect(orderFailure(error)).toEqual(failure);
  });
});

describe("recording a portal order", () => {
  const form = (fields: Partial<RecordForm> = {}): RecordForm => ({ providerOrderId: "MVC-1", orderType: "STATE_MVR", state: "AZ", purpose: "", licenseNumber: "", orderedOn: "", ...fields });
  const driver = { kind: "driver", driverUserId: "u4" } as const;
  it.each([
    ["PSP for a driver, before anything else", driver, form({ orderType: "PSP", providerOrderId: "" }), PSP_FOR_CANDIDATES],
    ["no subject", null, form(), NO_SUBJECT],
    ["no number", driver, form({ providerOrderId: " " }), "Type the MVRcheck order number exactly as the portal shows it."],
    ["a number starting with a dash", driver, form({ providerOrderId: "-12" }), "The MVRcheck order number is letters, digits and . _ # / - only. Copy it from the portal."],
    ["a number with a space", driver, form({ providerOrderId: "MVC 12" }), "The MVRcheck order number is letters, digits and . _ # / - only. Copy it from the portal."],
    ["a licence with an asterisk", driver, form({ licenseNumber: "D1*" }), "A license number is letters, digits, spaces and dashes."],
    ["a date not YYYY-MM-DD", driver, form({ orderedOn: "3/5/2026" }), "Use the form YYYY-MM-DD for the order date."],
  ] as const)("refuses %s", (_, subject, filled, problem) => {
    expect(recordBody(subject, filled)).toEqual({ problem });
  });

  it("leaves the state optional for CDLIS and sends no purpose for PSP", () => {
    expect(recordBody(driver, form({ orderType: "CDLIS", state: "", purpose: "other", providerOrderId: "A.b_#/-1" }))).toEqual({
      body: { driverUserId: "u4", providerOrderId: "A.b_#/-1", orderType: "CDLIS", purpose: "other" },
    });
    expect(recordBody({ kind: "candidate", hiringId: "h1" }, form({ orderType: "PSP", purpose: "other", state: "AZ", orderedOn: "2026-03-01" }))).toEqual({
      body: { hiringId: "h1", providerOrderId: "MVC-1", orderType: "PSP", orderedOn: "2026-03-01" },
    });
  });
});
