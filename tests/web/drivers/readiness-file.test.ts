import { describe, expect, it } from "vitest";
import {
  archiveQuestion,
  copiesOutsideEmployers,
  countsLine,
  employerBadge,
  heldLine,
  isOwed,
  itemSentence,
  readReadinessFile,
  renewalAction,
  stateBadge,
  stopBanner,
  summaryBox,
  takenOutHref,
  unfiledLine,
  uploadHref,
  type ReadinessItem,
} from "@/drivers/readiness-file";
import {
  allFormsPath,
  emailSent,
  formFileName,
  formsToSign,
  linkDays,
  outstandingRequestOf,
  outstandingSentence,
  previewFileName,
  readDriverForms,
  readOutstandingRequests,
  readSendableTemplates,
  sendTemplateResult,
  sendableTemplateOf,
  addressProblem,
  NO_ADDRESS,
  NOT_AN_ADDRESS,
  NOT_SAID_WHERE,
} from "@/drivers/driver-forms";

function fileOf(items: unknown[], scope = "driver", extra: Record<string, unknown> = {}) {
  return readReadinessFile({ entity: { scope, key: "u4", label: "Dora Driver" }, items, ...extra })!;
}
const item = (fields: Record<string, unknown>): ReadinessItem => fileOf([{ typeCode: "CDL", label: "CDL licence", ...fields }]).items[0];
const doc = { id: "d1", title: "Dora's CDL", expiryDate: "2027-05-01", issueDate: "2023-05-01", uploadedAt: "2023-05-03T17:00:00Z" };

describe("what a requirement's state says", () => {
  it.each([
    { why: "nothing filed", fields: { state: "missing" }, badge: "Nothing on file", sentence: "Nothing has been filed." },
    { why: "required of every driver", fields: { state: "missing", requiredForAll: true }, badge: "Nothing on file", sentence: "Nothing has been filed. Required of every driver." },
    {
      why: "missing but undated and not shown",
      fields: { state: "missing", undated: true },
      badge: "No date on it",
      sentence: "On file, but no date has been recorded — nobody can tell whether it is still current. The document itself is not shown to this account.",
    },
    {
      why: "expired, keeping the driver off the road",
      fields: { state: "expired", document: doc, dueDate: "2026-07-01", daysLeft: -3, stops: true },
      badge: "Expired",
      sentence: "Expired Jul 1, 2026 — 3 days ago. Until it is renewed this driver does not roll.",
    },
    {
      why: "expired in the restricted file",
      fields: { state: "expired", dueDate: "2026-07-01", daysLeft: -1, restricted: true },
      badge: "Expired",
      sentence:
        "Expired Jul 1, 2026 — 1 day ago. The document itself is kept in the restricted file — medical, drug-and-alcohol and previous-employer records — which this account may not open.",
    },
    { why: "due today", fields: { state: "urgent", document: doc, dueDate: "2026-07-01", daysLeft: 0 }, badge: "Due now", sentence: "Due Jul 1, 2026 — today." },
    { why: "due in a day", fields: { state: "warn", document: doc, dueDate: "2026-07-01", daysLeft: 1 }, badge: "Due soon", sentence: "Due Jul 1, 2026 — 1 day left." },
    { why: "good", fields: { state: "ok", document: doc, dueDate: "2027-05-01" }, badge: "On file", sentence: "Good until May 1, 2027." },
    { why: "good for ever", fields: { state: "ok", document: doc }, badge: "On file", sentence: "On file. Nothing about it expires." },
    {
      why: "not owed yet",
      fields: { state: "ok", dueFromHire: true, dueDate: "2026-09-01", daysLeft: 30 },
      badge: "Not due yet",
      sentence: "Not owed yet. The first one is due Sep 1, 2026 — 30 days left, counted from the day this driver was hired.",
    },
    {
      why: "renewed, the record kept away",
      fields: { state: "awaiting_copy" },
      badge: "Copy not on file",
      sentence: "It was renewed; the copy is not on file yet. The record itself is kept in the restricted file, which this account may not open.",
    },
    {
      why: "renewed, with its record",
      fields: { state: "awaiting_copy", renewal: { id: "rn1", renewedOn: "2026-07-02", recordedByName: "Mona Manager", standsUntil: "2026-08-16" } },
      badge: "Copy not on file",
      sentence:
        "Renewed Jul 2, 2026 — the copy is not on file yet. Recorded by Mona Manager. This stands until Aug 16, 2026; after that the row reads expired again.",
    },
  ])("$why", ({ fields, badge, sentence }) => {
    const read = item(fields);
    expect(stateBadge(read).label).toBe(badge);
    expect(itemSentence(read)).toBe(sentence);
  });

  it.each([
    { fields: { state: "missing" }, owed: true, renewal: "record" },
    { fields: { state: "expired", document: doc }, owed: true, renewal: "record" },
    { fields: { state: "ok", dueFromHire: true }, owed: false, renewal: null },
    { fields: { state: "awaiting_copy", renewal: { id: "rn1" } }, owed: true, renewal: "clear" },
    { fields: { state: "awaiting_copy" }, owed: true, renewal: null },
    { fields: { state: "warn", document: doc }, owed: false, renewal: null },
    { fields: { state: "missing", undated: true }, owed: false, renewal: null },
  ])("$fields.state owed $owed, renewal $renewal", ({ fields, owed, renewal }) => {
    expect(isOwed(item(fields))).toBe(owed);
    expect(renewalAction(item(fields))).toBe(renewal);
  });

  it("writes the held document's line by its dates", () => {
    expect(heldLine(item({ state: "expired", document: doc }))).toBe("Dora's CDL  ·  expired May 1, 2027");
    expect(heldLine(item({ state: "ok", document: { _id: "d2", issueDate: "2023-05-01" } }))).toBe("CDL licence  ·  issued May 1, 2023");
    expect(heldLine(item({ state: "ok", document: { id: "d2", uploadedAt: "2023-05-03T17:00:00Z" } }))).toBe("CDL licence  ·  filed May 3, 2023");
  });
});

describe("the file as a whole", () => {
  const items = [
    { typeCode: "REG", label: "Registration", state: "expired", stops: true, document: doc },
    { typeCode: "ANNUAL", label: "Annual inspection", state: "expired", stops: true },
    { typeCode: "INS", label: "Insurance card", state: "missing" },
    { typeCode: "IFTA", label: "IFTA", state: "awaiting_copy" },
    { typeCode: "PM", label: "PM", state: "urgent", undated: true, document: doc },
  ];

  it("stops a vehicle with an expired paper that keeps it in the yard, and counts what is outstanding", () => {
    const file = fileOf(items, "unit", { summary: { total: 6 }, unfiled: [{ typeCode: "OLD" }, { typeCode: "OLD" }, {}] });
    expect(stopBanner(file)).toBe("This vehicle does not roll today — Registration, Annual inspection expired.");
    expect(summaryBox(file)).toMatchObject({ tone: "rose", text: "1 of 6 requirements has nothing on file." });
    expect(countsLine(file)).toBe("6 requirements · 1 with nothing on file · 1 waiting for the copy · 2 expired · 1 coming due · 1 with no date recorded");
    expect(unfiledLine(file)).toBe("3 documents in this file are filed under a code no requirement claims: OLD, —.");
    expect(takenOutHref(file.entity)).toBe("/documents?unitNumber=u4&voided=true");
    expect(uploadHref(file.items[2], file.entity)).toBe("/documents/upload?type=INS&unit=u4");
  });

  it.each([
    { items: [], want: { tone: "none", text: "No requirement in the catalog applies to this file yet." } },
    { items: [{ typeCode: "W9", state: "ok", document: doc }], want: { tone: "green", text: "Every requirement has a document on file." } },
    {
      items: [{ typeCode: "W9", state: "awaiting_copy" }],
      want: { tone: "amber", text: "1 requirement is waiting for the copy of a renewal; everything else has a document on file." },
    },
  ])("sums up $want.tone", ({ items: given, want }) => {
    const file = fileOf(given, "company");
    expect(summaryBox(file)).toEqual(want);
    expect(stopBanner(file)).toBeNull();
    expect(takenOutHref(file.entity)).toBe("/documents?scope=company&voided=true");
  });

  it("keeps apart the copies that answer for no employer, and badges each employer", () => {
    const pev = item({
      state: "ok",
      employers: [
        { employerName: "Acme", outcome: "response", document: { id: "d10" }, copies: [{ id: "d10", current: true }, { id: "d11" }] },
        { employerName: null, outcome: "good_faith", copies: [] },
      ],
      copies: [{ id: "d10" }, { id: "d11" }, { id: "d12" }],
    });
    expect(copiesOutsideEmployers(pev).map((copy) => copy.id)).toEqual(["d12"]);
    expect(pev.employers!.map(employerBadge)).toEqual([
      { label: "Received", tone: "green" },
      { label: "Employer not named", tone: "grey" },
    ]);
    expect(employerBadge({ employerName: "Bix", outcome: "good_faith" }).label).toBe("Documented effort");
    expect(employerBadge({ employerName: "Bix", outcome: null }).label).toBe("Outcome not recorded");
    expect(archiveQuestion(2)).toBe("Archive 2 older copies? They leave this list and are kept under “Documents taken out of this file”. The copy that counts stays.");
  });

  it("reads no file from an answer without its entity's key", () => {
    expect(readReadinessFile({ entity: { scope: "driver" }, items: [] })).toBeNull();
    expect(readReadinessFile("nothing")).toBeNull();
  });
});

describe("the forms of a driver's file", () => {
  const forms = readDriverForms({
    driver: { id: "u4", name: "Dora Driver", email: "dora@x.test", active: true },
    forms: [
      { typeCode: " road ", label: "Road test", printable: true, driverSigns: true, source: { kind: "paper", paperKey: "road-test", title: "Road test certificate" } },
      { typeCode: "ROAD2", label: "Road test (again)", printable: true, driverSigns: true, source: { kind: "paper", paperKey: "road-test" } },
      { typeCode: "DA", label: "Drug policy", printable: true, driverSigns: true, filesAs: { typeCode: "DAP", noun: "the policy" }, source: { kind: "company_policy", policyId: "p1" } },
      { typeCode: "MEC", label: "Medical", printable: true, driverSigns: false, source: { kind: "outside", note: "From his doctor." } },
      { label: "no code" },
    ],
  });
  const items = fileOf([
    { typeCode: "ROAD", state: "missing" },
    { typeCode: "ROAD2", state: "missing" },
    { typeCode: "DA", state: "expired" },
    { typeCode: "MEC", state: "missing" },
  ]).items;

  it("prints each owed form the driver signs once per source", () => {
    const chosen = formsToSign(items, forms.forms, isOwed);
    expect(chosen.map((form) => form.typeCode)).toEqual(["road", "DA"]);
    expect(allFormsPath("u4", chosen)).toBe("/documents/driver-forms/u4/pdf?types=road,DAP");
    expect(forms.forms[3].source.note).toBe("From his doctor.");
  });

  it.each([
    { title: "Road test certificate", driver: "Dora Driver", want: "road-test-certificate-dora-driver.pdf" },
    { title: "!!!", driver: null, want: "form-driver.pdf" },
    { title: "x".repeat(70), driver: "Ann", want: `${"x".repeat(60)}-ann.pdf` },
  ])("names the PDF $want", ({ title, driver, want }) => {
    expect(formFileName({ ...forms.forms[0], source: { ...forms.forms[0].source, title } }, driver)).toBe(want);
  });
});

describe("the templates sent to his phone", () => {
  const templates = readSendableTemplates([
    { code: "MVR_CONSENT", label: "MVR consent", producesTypeCode: "mvr ", sendable: true },
    { code: "MVR_OLD", label: "Old consent", producesTypeCode: "MVR", sendable: true },
    { code: "OFF", label: "Off", producesTypeCode: "CDL", sendable: false },
  ]);

  it("offers the first sendable template for a gap of a driver's file, and its request still out", () => {
    const mvr = item({ typeCode: "MVR", state: "missing" });
    expect(sendableTemplateOf(mvr, "driver", templates)?.code).toBe("MVR_CONSENT");
    expect(sendableTemplateOf(mvr, "unit", templates)).toBeNull();
    expect(sendableTemplateOf(item({ typeCode: "MVR", state: "missing", undated: true }), "driver", templates)).toBeNull();
    expect(sendableTemplateOf(item({ typeCode: "CDL", state: "missing" }), "driver", templates)).toBeNull();
    const requests = readOutstandingRequests({ items: [{ templateCode: "MVR_CONSENT", status: "signed" }, { templateCode: "MVR_CONSENT", status: "sent", requestedAt: "2026-07-20T18:00:00Z" }] });
    expect(outstandingRequestOf(templates[0], requests)?.status).toBe("sent");
    expect(previewFileName(templates[0])).toBe("mvr_consent-MVR-consent.pdf");
  });

  it.each([
    { at: "2026-07-31T15:00:00Z", auto: false, reminders: 0, want: "“MVR consent” has been sent today. It is on his phone, waiting for his signature." },
    { at: "2026-07-30T15:00:00Z", auto: true, reminders: 1, want: "“MVR consent” was sent automatically yesterday. He has been reminded once and has not signed it yet." },
    {
      at: "2026-07-02T15:00:00Z",
      auto: false,
      reminders: 3,
      want: "“MVR consent” has been sent 29 days ago. He has been reminded 3 times and has not signed it yet — worth a telephone call rather than another reminder.",
    },
    { at: "2026-06-01T15:00:00Z", auto: false, reminders: 0, want: "“MVR consent” has been sent on June 1. It is on his phone, waiting for his signature." },
  ])("$want", ({ at, auto, reminders, want }) => {
    const request = { templateCode: "MVR_CONSENT", status: "sent", requestedAt: at, raisedAutomatically: auto, remindersSent: reminders };
    expect(outstandingSentence(templates[0], request, "2026-07-31")).toBe(want);
  });

  it("says when the driver was not told of a form sent", () => {
    expect(sendTemplateResult(templates[0], null, { notice: { delivered: true } })).toBe("“MVR consent” is on the driver’s phone, waiting to be signed.");
    expect(sendTemplateResult(templates[0], "Dora Driver", { notice: { delivered: false } })).toBe(
      "“MVR consent” is on Dora Driver’s phone, waiting to be signed. He has not been told about it: the notice could not be sent. Call him, or it will sit there.",
    );
  });
});

describe("e-mailing a form to sign", () => {
  const now = Date.parse("2026-07-31T12:00:00Z");

  it.each([
    { typed: "  ", want: NO_ADDRESS },
    { typed: "dora@", want: NOT_AN_ADDRESS },
    { typed: `${"a".repeat(250)}@x.io`, want: NOT_AN_ADDRESS },
    { typed: " dora@x.test ", want: null },
  ])("the address $typed", ({ typed, want }) => {
    expect(addressProblem(typed)).toBe(want);
  });

  it.each([
    { expiresAt: "2026-07-31T18:00:00Z", want: 1 },
    { expiresAt: "2026-08-14T11:59:30Z", want: 14 },
    { expiresAt: undefined, want: 14 },
    { expiresAt: "2026-07-30T00:00:00Z", want: 1 },
  ])("the link works for $want day(s) until $expiresAt", ({ expiresAt, want }) => {
    expect(linkDays(expiresAt, now)).toBe(want);
  });

  it("says where it went, and when the server did not say", () => {
    expect(emailSent({ sentTo: "dora@x.test", expiresAt: "2026-08-03T12:00:00Z" }, now)).toEqual({ text: "Sent to dora@x.test. The link works for 3 days." });
    expect(emailSent({ sentTo: "dora@x.test", redirectedTo: "test@box.test", noticeSentTo: "d@old.test" }, now)).toEqual({
      text: "Sent to test@box.test instead of dora@x.test — this server sends every email to a test mailbox. The link works for 14 days. d@old.test, the address on his account, was told where it went.",
    });
    expect(emailSent({ expiresAt: "2026-08-03T12:00:00Z" }, now)).toEqual({ problem: NOT_SAID_WHERE });
  });
});
