import { describe, expect, it } from "vitest";
import { readSteps } from "@/hiring/application-model";
import {
  NOTHING_CHANGED,
  clearinghouseForm,
  clearinghouseSave,
  dayOf,
  drugTestForm,
  drugTestSave,
  exceptionForm,
  exceptionSave,
  expiredWarning,
  medicalForm,
  medicalSave,
  returnToDutySave,
  roadTestForm,
  roadTestSave,
} from "@/hiring/step-forms-model";

const TODAY = "2026-03-10";
const steps = readSteps({
  clearinghouse: { consentRequestedAt: "2026-03-01T17:00:00Z", queriedAt: "2026-03-08T20:00:00Z", result: "clear" },
  drugTest: { orderedAt: "2026-03-02", clinic: "Concentra", exception: null },
  medical: { expiresOn: "2027-01-31", examinerName: "Dr. Park", registryNumber: null },
  roadTest: { mode: "road_test", testedAt: "2026-03-05", examinerName: "Mona Manager" },
  returnToDuty: { documentedAt: "2026-03-04T16:00:00Z", note: "SAP report and negative test" },
});

describe("the day a recorded time falls on", () => {
  it.each([
    ["a calendar day as it is", "2026-03-08", "2026-03-08"],
    // 03:00 UTC on the 9th is still the evening of the 8th in Phoenix.
    ["a time in the fleet's zone", "2026-03-09T03:00:00Z", "2026-03-08"],
    ["nothing", null, ""],
  ])("%s", (_, value, want) => expect(dayOf(value)).toBe(want));
});

describe("the Clearinghouse query", () => {
  const recorded = steps.clearinghouse;
  it.each([
    ["no day", { queriedAt: "", result: "clear" }, { problem: "Enter the day the query was run." }],
    ["a day in the future", { queriedAt: "2026-03-11", result: "clear" }, { problem: "The query cannot be dated in the future." }],
    ["no result", { queriedAt: "2026-03-08", result: "" }, { problem: "Pick what the Clearinghouse answered." }],
    // The recorded time reads as its fleet day, so the same day and result send nothing.
    ["the same day and result", { queriedAt: "2026-03-08", result: "clear" }, { problem: NOTHING_CHANGED }],
    ["only the result changed", { queriedAt: "2026-03-08", result: "prohibited" }, { body: { result: "prohibited" }, notice: "Clearinghouse query recorded." }],
  ])("%s", (_, form, want) => expect(clearinghouseSave(form, recorded, TODAY)).toEqual(want));

  it("starts from what is recorded", () => expect(clearinghouseForm(recorded)).toEqual({ queriedAt: "2026-03-08", result: "clear" }));
});

describe("the drug test", () => {
  const recorded = steps.drugTest;
  const form = (changes: Partial<ReturnType<typeof drugTestForm>>) => ({ ...drugTestForm(recorded), ...changes });
  it.each([
    ["a date in the future", { collectedAt: "2026-03-11" }, "A date here cannot be in the future."],
    ["an order without a clinic", { clinic: " " }, "Name the clinic, so he knows where to go."],
    ["a collection before the order", { collectedAt: "2026-03-01" }, "Collected before it was ordered? Check the dates."],
    ["a result without its day", { collectedAt: "2026-03-03", result: "negative" }, "Enter the day the result came back."],
    ["a result day without the result", { collectedAt: "2026-03-03", resultAt: "2026-03-05" }, "Pick the result."],
    ["a result before the collection", { collectedAt: "2026-03-04", result: "negative", resultAt: "2026-03-03" }, "The result is dated before the collection. Check the dates."],
    ["nothing changed", {}, NOTHING_CHANGED],
  ])("refuses %s", (_, changes, problem) => expect(drugTestSave(form(changes), recorded, TODAY)).toEqual({ problem }));

  it("sends only what changed, the clinic trimmed", () => {
    expect(drugTestSave(form({ clinic: " Concentra East ", collectedAt: "2026-03-03" }), recorded, TODAY)).toEqual({
      body: { clinic: "Concentra East", collectedAt: "2026-03-03" },
      notice: "Drug test recorded.",
    });
  });
});

describe("the 382.301(b) exception", () => {
  const all = { participatedWithin30Days: true, testedWithin6MonthsOrRandom12Months: true, noViolationsKnownWithin6Months: true, programName: "Desert Testing", lastTestDate: "2026-02-01" };
  it.each([
    ["a fact that does not hold", { ...all, noViolationsKnownWithin6Months: false }, "All three facts have to hold for the exception. If any does not, he takes the test."],
    ["no program", { ...all, programName: " " }, "Name the testing program you checked with."],
    ["no date", { ...all, lastTestDate: "" }, "Enter the date of his last test in that program."],
    ["a date in the future", { ...all, lastTestDate: "2026-04-01" }, "His last test cannot be dated in the future."],
  ])("refuses %s", (_, form, problem) => expect(exceptionSave(form, null, TODAY)).toEqual({ problem }));

  it("documents it whole, and says so when the same is documented already", () => {
    expect(exceptionSave(all, null, TODAY)).toEqual({ body: { exception: all }, notice: "The 382.301(b) exception is documented." });
    const recorded = { ...all, documentedAt: "2026-03-09T16:00:00Z", documentedByName: "Olive Office" };
    expect(exceptionSave(exceptionForm(recorded), recorded, TODAY)).toEqual({ problem: NOTHING_CHANGED });
  });
});

describe("the medical certificate", () => {
  const recorded = steps.medical;
  it("refuses a registry check without the number, and sends the values that changed", () => {
    expect(medicalSave({ ...medicalForm(recorded), registryVerified: true }, recorded)).toEqual({ problem: "Enter the examiner’s National Registry number before marking it verified." });
    expect(medicalSave({ ...medicalForm(recorded), registryNumber: " 1234567890 ", registryVerified: true }, recorded)).toEqual({
      body: { registryNumber: "1234567890", registryVerified: true },
      notice: "Medical certificate recorded.",
    });
    expect(medicalSave({ ...medicalForm(recorded), examinerName: "" }, recorded)).toEqual({ body: { examinerName: null }, notice: "Medical certificate recorded." });
  });

  it.each([
    ["yesterday", "2026-03-09", "That certificate expired on Mar 9, 2026. He cannot drive on it."],
    ["today", "2026-03-10", null],
    ["none", "", null],
  ])("warns of an expiry %s", (_, expiresOn, want) => expect(expiredWarning(expiresOn, TODAY)).toBe(want));
});

describe("the road test", () => {
  const recorded = steps.roadTest;
  it.each([
    ["no choice", { mode: "" }, "Pick a road test, or his CDL in place of one."],
    ["no day", { testedAt: "" }, "Enter the day of the road test."],
    ["no examiner", { examinerName: " " }, "Name the person who gave the road test."],
    ["a day in the future", { testedAt: "2026-03-12" }, "The road test cannot be dated in the future."],
  ])("refuses %s", (_, changes, problem) => expect(roadTestSave({ ...roadTestForm(recorded), ...changes }, recorded, TODAY)).toEqual({ problem }));

  it("sends the CDL in place of the test without the test's day and examiner", () => {
    expect(roadTestSave({ ...roadTestForm(recorded), mode: "cdl_equivalent", testedAt: "" }, recorded, TODAY)).toEqual({ body: { mode: "cdl_equivalent" }, notice: "Road test recorded." });
  });
});

describe("the return-to-duty papers", () => {
  it.each([
    ["a short note", "SAP note", null, { problem: "Say what the documentation is — at least 10 characters, such as the SAP’s report and the negative return-to-duty test." }],
    ["the same note again", " SAP report and negative test ", "SAP report and negative test", { problem: NOTHING_CHANGED }],
    ["a first record", "SAP report and negative test", null, { body: { documented: true, note: "SAP report and negative test" }, notice: "Recorded: his return-to-duty documentation is on file." }],
  ])("%s", (_, note, recorded, want) => expect(returnToDutySave(note, recorded)).toEqual(want));
});
