// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  EXPIRY_BEFORE_RENEWAL,
  NOTE_MISSING,
  RenewalComplaint,
  alertRenewalAction,
  recordRenewal,
  recorderLine,
  renewalBody,
  renewalComplaint,
  runOutLine,
  standingLine,
} from "@/shell/renewals";
import { fakeServer, json } from "../fakes";

describe("lines", () => {
  it.each([
    { renewal: { recordedByName: " Ana ", recordedAt: "2026-03-05" }, want: "Recorded by Ana on Mar 5, 2026" },
    { renewal: { recordedByName: "Ana" }, want: "Recorded by Ana" },
    { renewal: { recordedAt: "2026-03-05" }, want: "Recorded on Mar 5, 2026" },
    { renewal: { recordedByName: 4 }, want: "" },
  ])("recorder: $want", ({ renewal, want }) => {
    expect(recorderLine(renewal)).toBe(want);
  });

  it("standing", () => {
    expect(standingLine({ standsUntil: "2026-04-01" })).toBe("This stands until Apr 1, 2026; after that the row reads expired again.");
    expect(standingLine({})).toBe("");
  });

  it.each([
    {
      renewal: { recordedByName: "Ana", recordedAt: "2026-03-05", newExpiryDate: "2026-03-20", standsUntil: "2026-04-01" },
      want: "A renewal was recorded by Ana on Mar 5, 2026, and the expiration it stated has now passed. The copy was never filed.",
    },
    {
      renewal: { newExpiryDate: "2030-03-20", standsUntil: "2026-04-01" },
      want: "A renewal was recorded. It stood until Apr 1, 2026 and has run out — the copy was never filed.",
    },
    { renewal: {}, want: "A renewal was recorded, and it has run out — the copy was never filed." },
  ])("run out: $want", ({ renewal, want }) => {
    expect(runOutLine(renewal)).toBe(want);
  });
});

describe("the form", () => {
  it.each([
    { form: { renewedOn: "", newExpiryDate: "", note: "  " }, want: NOTE_MISSING },
    { form: { renewedOn: "2026-03-05", newExpiryDate: "2026-03-04", note: "" }, want: NOTE_MISSING },
    { form: { renewedOn: "2026-03-05", newExpiryDate: "2026-03-04", note: "DMV receipt" }, want: EXPIRY_BEFORE_RENEWAL },
    { form: { renewedOn: "2026-03-05", newExpiryDate: "2026-03-05", note: "DMV receipt" }, want: null },
    { form: { renewedOn: "", newExpiryDate: "2026-03-04", note: "DMV receipt" }, want: null },
  ])("$form.note / $form.renewedOn → $form.newExpiryDate: $want", ({ form, want }) => {
    expect(renewalComplaint(form)).toBe(want);
  });

  it.each([
    {
      target: { scope: "driver", typeCode: "CDL", driverUserId: "u7", unitNumber: "101" },
      form: { renewedOn: "2026-03-05", newExpiryDate: "", note: " seen the card " },
      want: { scope: "driver", typeCode: "CDL", note: "seen the card", driverUserId: "u7", renewedOn: "2026-03-05" },
    },
    {
      target: { scope: "unit", typeCode: "REG", unitNumber: "101" },
      form: { renewedOn: "", newExpiryDate: "2027-01-31", note: "sticker" },
      want: { scope: "unit", typeCode: "REG", note: "sticker", unitNumber: "101", newExpiryDate: "2027-01-31" },
    },
  ])("body for a $target.scope", ({ target, form, want }) => {
    expect(renewalBody(target, form)).toEqual(want);
  });
});

describe("recording", () => {
  beforeEach(() => {
    localStorage.setItem("druvo_api_base", "https://fleet.example.com");
    localStorage.setItem("accessToken", "a1");
  });
  afterEach(() => {
    localStorage.clear();
    vi.unstubAllGlobals();
  });

  it("refuses a new expiration before the renewal day without sending anything", async () => {
    const server = fakeServer(() => json({}));
    const form = { renewedOn: "2026-03-05", newExpiryDate: "2026-03-01", note: "DMV receipt" };
    await expect(recordRenewal({ scope: "driver", typeCode: "CDL", driverUserId: "u7" }, form)).rejects.toEqual(
      new RenewalComplaint(EXPIRY_BEFORE_RENEWAL),
    );
    expect(server.seen).toEqual([]);
  });

  it("posts a sound form", async () => {
    const server = fakeServer(() => json({ id: "r1" }));
    await recordRenewal({ scope: "unit", typeCode: "REG", unitNumber: "101" }, { renewedOn: "", newExpiryDate: "", note: "sticker" });
    expect(server.seen).toEqual([
      expect.objectContaining({ method: "POST", path: "/documents/readiness/renewals", body: { scope: "unit", typeCode: "REG", note: "sticker", unitNumber: "101" } }),
    ]);
  });
});

describe("the action an alert offers", () => {
  const driver = { documentScope: "driver", documentTypeCode: "CDL", driverUserId: "u7" };
  it.each([
    { alert: { documentState: "awaiting_copy", documentRenewalId: "r1" }, want: "clear" },
    { alert: { documentState: "awaiting_copy" }, want: null },
    { alert: { ...driver, documentState: "expired" }, want: "record" },
    { alert: { ...driver, documentState: "missing" }, want: "record" },
    { alert: { ...driver, documentState: "urgent" }, want: null },
    { alert: { ...driver, documentState: "expired", documentMissingCount: 3 }, want: null },
    { alert: { ...driver, driverUserId: undefined, documentState: "expired" }, want: null },
    { alert: { documentScope: "unit", documentTypeCode: "REG", documentState: "expired" }, want: null },
    { alert: { documentScope: "unit", documentTypeCode: "REG", unitNumber: "101", documentState: "expired" }, want: "record" },
    { alert: { documentTypeCode: "CDL", documentState: "expired" }, want: null },
  ])("$alert → $want", ({ alert, want }) => {
    expect(alertRenewalAction(alert)).toBe(want);
  });
});
