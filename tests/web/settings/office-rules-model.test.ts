import { describe, expect, it } from "vitest";
import {
  deletionPinLines,
  intervalChoices,
  intervalWords,
  officePhoneState,
  payPeriodSavedText,
  payPeriodState,
  phoneButtonLabel,
  phoneSavedText,
  readDeletionPin,
  readDvirForm,
  readOfficePhone,
  readRegistration,
  readSigningPolicy,
  readUnlockMinutes,
  registrationState,
  reminderHours,
  remindingState,
  sendingState,
  typedMinutes,
} from "@/settings/office-rules-model";
import { readPayPeriod } from "@/settings/pay-period";
import { attribution } from "@/settings/rule-state";

const ZONE = "America/Phoenix";
const AT = "2026-03-05T21:07:00Z";
const WHEN = "Mar 5, 2026, 02:07 PM MST";

describe("who changed a setting and when", () => {
  it.each([
    { verb: "Turned on", at: AT, name: "Olive Office", want: `Turned on by Olive Office on ${WHEN}.` },
    { verb: "Set", at: AT, name: null, want: `Set on ${WHEN}.` },
    { verb: "Set", at: null, name: "Olive Office", want: null },
  ])("$verb $at $name", ({ verb, at, name, want }) => expect(attribution(verb, at, name, ZONE)).toBe(want));
});

describe("the deletion PIN", () => {
  it.each([
    { answer: { configured: true, setByName: "Olive Office", updatedAt: AT }, first: `A PIN is set — by Olive Office on ${WHEN}. It is stored as a hash` },
    { answer: { configured: true, updatedAt: AT }, first: `A PIN is set on ${WHEN}. It is stored` },
    { answer: { configured: true }, first: "A PIN is set. It is stored" },
    { answer: { configured: "yes" }, first: "No PIN is set, so nothing can be deleted." },
  ])("$answer", ({ answer, first }) => {
    expect(deletionPinLines(readDeletionPin(answer)!, ZONE)[0].startsWith(first)).toBe(true);
  });

  it("does not read what is not a record", () => expect(readDeletionPin([true])).toBeNull());
});

describe("the document PIN window", () => {
  it.each([
    [{ unlockMinutes: 5 }, 5],
    [{ unlockMinutes: 0 }, null],
    [{ unlockMinutes: 2.5 }, null],
    [{ unlockMinutes: "5" }, null],
    [null, null],
  ])("reads %o as %s", (answer, want) => expect(readUnlockMinutes(answer)).toBe(want));

  it.each([
    ["15", 15],
    [" 120 ", 120],
    ["121", null],
    ["0", null],
    ["1.5", null],
    ["", null],
  ])("takes %j typed as %s", (typed, want) => expect(typedMinutes(typed)).toBe(want));
});

describe("asking for an account", () => {
  it.each([
    { enabled: true, state: "on", amber: true, headline: "Anybody with the app can ask for an account.", verb: "Turned on" },
    { enabled: false, state: "off", amber: false, headline: "Nobody can ask for an account. The office makes them.", verb: "Turned off" },
    { enabled: "true", state: "unreadable", amber: true, headline: "This screen could not read the setting, so it will not guess.", verb: null },
  ])("$enabled", ({ enabled, state, amber, headline, verb }) => {
    const read = registrationState(readRegistration({ enabled, updatedAt: AT, setByName: "Olive Office" }), ZONE);
    expect(read).toMatchObject({ state, amber, headline });
    expect(read.attribution).toBe(verb ? `${verb} by Olive Office on ${WHEN}.` : null);
  });
});

describe("chasing signatures", () => {
  it.each([
    { hours: 24, words: "once a day" },
    { hours: 3, words: "once a day" },
    { hours: 400, words: "once a day" },
    { hours: "48", words: "once a day" },
    { hours: 47.6, words: "every other day" },
    { hours: 72, words: "every 3 days" },
    { hours: 168, words: "once a week" },
    { hours: 336, words: "every 14 days" },
    { hours: 8, words: "every 8 hours" },
    { hours: 4, words: "every 4 hours" },
  ])("an interval of $hours hours reads $words", ({ hours, words }) => {
    expect(intervalWords(reminderHours(hours))).toBe(words);
  });

  it("names one hour as such", () => expect(intervalWords(1)).toBe("every hour"));

  it("offers the current interval among the choices when it is none of them", () => {
    expect(intervalChoices(24).map((choice) => choice.hours)).toEqual([8, 24, 48, 168]);
    expect(intervalChoices(72)).toEqual([
      { hours: 8, label: "Three times a day" },
      { hours: 24, label: "Once a day" },
      { hours: 48, label: "Every other day" },
      { hours: 72, label: "Every 3 days" },
      { hours: 168, label: "Once a week" },
    ]);
  });

  it.each([
    { answer: { autoSend: true, remind: true, remindEveryHours: 72 }, sending: ["on", true], reminding: ["on", true, "A driver who has not signed is asked again every 3 days."] },
    { answer: { autoSend: false, remind: false }, sending: ["off", false], reminding: ["off", false, "A driver is told once and not asked again."] },
    { answer: { autoSend: "no", remind: null }, sending: ["unreadable", true], reminding: ["unreadable", true, "This screen could not read the setting, so it will not guess."] },
  ])("$answer", ({ answer, sending, reminding }) => {
    const policy = readSigningPolicy({ ...answer, updatedAt: AT, setByName: "Mona Manager" });
    const send = sendingState(policy, ZONE);
    const remind = remindingState(policy, ZONE);
    expect([send.state, send.amber]).toEqual(sending);
    expect([remind.state, remind.amber, remind.headline]).toEqual(reminding);
    if (remind.state !== "unreadable") expect(remind.attribution).toBe(`Set by Mona Manager on ${WHEN}.`);
  });
});

describe("inspections in the driver app", () => {
  it.each([
    [{ form: "hidden", mayHide: true, hideRefusal: " " }, { form: "hidden", mayHide: true, hideRefusal: null }],
    [{ form: "Shown", mayHide: "no", hideRefusal: "Motive has no DVIR for this fleet." }, { form: null, mayHide: null, hideRefusal: "Motive has no DVIR for this fleet." }],
    ["shown", { form: null, mayHide: null, hideRefusal: null }],
  ])("reads %o", (answer, want) => expect(readDvirForm(answer)).toEqual(want));
});

describe("the pay period's state", () => {
  const today = "2026-04-10";
  it.each([
    { answer: "nope", state: "unreadable", headline: "This screen could not read the pay period, so it will not name one.", verb: null },
    { answer: { firstDay: null, updatedAt: AT, setByName: "Mona Manager" }, state: "unset", headline: "No pay period is set.", verb: "Cleared" },
    {
      answer: { firstDay: "2026-03-11", lengthDays: 14, updatedAt: AT, setByName: "Mona Manager" },
      state: "set",
      headline: "Pay periods run every two weeks. The one running now is Apr 8 – Apr 21, 2026.",
      verb: "Set",
    },
    {
      answer: { firstDay: "2026-03-11", lengthDays: 7, current: { from: "2026-04-09", to: "2026-04-15" } },
      state: "set",
      headline: "Pay periods run every week. The one running now is Apr 9 – Apr 15, 2026.",
      verb: null,
    },
  ])("$state: $headline", ({ answer, state, headline, verb }) => {
    const read = payPeriodState(readPayPeriod(answer), today, ZONE);
    expect([read.state, read.headline]).toEqual([state, headline]);
    expect(read.attribution).toBe(verb ? `${verb} by Mona Manager on ${WHEN}.` : null);
  });

  it("says when the next one starts", () => {
    expect(payPeriodState(readPayPeriod({ firstDay: "2026-12-21", lengthDays: 14 }), "2026-12-30").details[0]).toBe("The next one starts on Jan 4, 2027.");
  });

  it.each([
    { answer: undefined, want: "The pay period was changed. Reload the page to see it." },
    { answer: { firstDay: null }, want: "No pay period is set now. The fuel on trucks and drivers is added up over the last 14 days until one is." },
    { answer: { firstDay: "2026-04-06", lengthDays: 7 }, want: "Pay periods run every week from now on. The one running now is Apr 6 – Apr 12, 2026." },
  ])("after a change: $want", ({ answer, want }) => expect(payPeriodSavedText(readPayPeriod(answer), today)).toBe(want));
});

describe("the office phone", () => {
  it.each([
    { answer: { phone: "+16025550142", phoneFormatted: "(602) 555-0142" }, state: "set", amber: false, headline: "Drivers’ Call office button dials (602) 555-0142." },
    { answer: { phone: "+16025550142" }, state: "set", amber: false, headline: "Drivers’ Call office button dials +16025550142." },
    { answer: { phone: null }, state: "unset", amber: true, headline: "No number is set, so the driver app shows no Call office button." },
    { answer: { phoneFormatted: "(602) 555-0142" }, state: "unreadable", amber: true, headline: "This screen could not read the number, so it will not show one." },
  ])("$answer", ({ answer, state, amber, headline }) => {
    expect(officePhoneState(readOfficePhone(answer), ZONE)).toMatchObject({ state, amber, headline });
  });

  it("calls it cleared only when the service knows when", () => {
    expect(officePhoneState(readOfficePhone({ phone: "", updatedAt: AT }), ZONE).attribution).toBe(`Cleared on ${WHEN}.`);
    expect(officePhoneState(readOfficePhone({ phone: "" }), ZONE).attribution).toBeNull();
  });

  it.each([
    { typed: "  ", answer: { phone: "+16025550142" }, label: "Hide the button" },
    { typed: "", answer: { phone: null }, label: "Save the number" },
    { typed: "602 555 0100", answer: { phone: "+16025550142" }, label: "Save the number" },
  ])("the button for $typed reads $label", ({ typed, answer, label }) => expect(phoneButtonLabel(typed, readOfficePhone(answer))).toBe(label));

  it.each([
    [{ phone: "+16025550142", phoneFormatted: "(602) 555-0142" }, "The driver app’s Call office button will dial (602) 555-0142."],
    [{ phone: null }, "The driver app will show no Call office button."],
    [{}, "The number was changed. Reload the page to see it."],
  ])("after a change to %o", (answer, want) => expect(phoneSavedText(readOfficePhone(answer))).toBe(want));
});
