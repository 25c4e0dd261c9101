import { describe, expect, it } from "vitest";
import { closeCheck, editLinkBody, editLinkOutcome, hireCheck, noteBody, resendBody, resendOutcome } from "@/hiring/application-actions-model";
import { readApplication, type Application } from "@/hiring/application-model";

function application(fields: Record<string, unknown> = {}): Application {
  return readApplication({ id: "h1", name: "Carlos Vega", status: "invited", phone: "+16025550131", email: "carlos@example.test", ...fields }) as Application;
}
const noPhone = application({ phone: null });
const noEmail = application({ email: null });

describe("sending his link again", () => {
  it.each([
    ["no texting, no address", noEmail, { sms: false, email: false }, false, "There is no e-mail address on this application. Use “New link to share” to send him the link yourself."],
    ["no texting, the address unticked", application(), { sms: true, email: false }, false, "Check the e-mail box — or use “New link to share” to send it yourself."],
    ["texting, nothing ticked", application(), { sms: false, email: false }, true, "Check the SMS or e-mail box."],
    ["SMS ticked without a phone", noPhone, { sms: true, email: false }, true, "There is no phone number on this application to text."],
    ["e-mail ticked without an address", noEmail, { sms: false, email: true }, true, "There is no e-mail address on this application."],
  ])("refuses %s", (_, held, boxes, canText, problem) => expect(resendBody(held, boxes, canText)).toEqual({ problem }));

  it.each([
    ["both", application(), { sms: true, email: true }, true, ["sms", "email"]],
    // The SMS box without a phone is passed over when the e-mail can go.
    ["the e-mail when the phone is missing", noPhone, { sms: true, email: true }, true, ["email"]],
    ["no text where the carrier cannot text", application(), { sms: true, email: true }, false, ["email"]],
  ])("sends %s", (_, held, boxes, canText, send) => expect(resendBody(held, boxes, canText)).toEqual({ body: { send } }));

  it("reports the delivery, or that the new link went", () => {
    expect(resendOutcome(application(), { delivery: { sms: { sent: true }, email: { sent: false, problem: "Refused." } } }).notice).toEqual({
      text: "Link texted to (602) 555-0131. The e-mail did not go: Refused.",
      problem: true,
    });
    expect(resendOutcome(application(), {}).notice).toEqual({ text: "A new link was sent. The old one no longer works.", problem: false });
  });
});

describe("an edit link", () => {
  const sent = (fields: Record<string, unknown> = {}) => application({ status: "submitted", ...fields });
  it.each([
    ["texting, nothing ticked", sent(), { sms: false, email: false, myself: false }, true, "Check the SMS box, the e-mail box, or “I will send it myself”."],
    ["texting, the e-mail ticked without an address", sent({ email: null }), { sms: false, email: true, myself: false }, true, "There is no e-mail address on this application."],
    ["no texting, an address unticked", sent(), { sms: false, email: false, myself: false }, false, "Check the e-mail box, or “I will send it myself”."],
    [
      "no texting, no address",
      sent({ email: null }),
      { sms: false, email: false, myself: false },
      false,
      "There is no e-mail address on this application. Check “I will send it myself” to send him the link yourself.",
    ],
  ])("refuses %s", (_, held, boxes, canText, problem) => expect(editLinkBody(held, boxes, canText)).toEqual({ problem }));

  it("shares it when he is to be sent it by hand", () => expect(editLinkBody(sent(), { sms: false, email: false, myself: true }, true)).toEqual({ body: { send: [], share: true } }));

  it.each([
    [
      "sent by e-mail",
      { delivery: { email: { sent: true } } },
      "Edit link e-mailed to carlos@example.test. The link he had no longer works.",
    ],
    ["made to share", { link: { url: "https://apply.test/x" }, notice: "He is back to filling in." }, "The edit link is ready below to send him yourself. The link he had no longer works. He is back to filling in."],
    ["made", {}, "The edit link was made. The link he had no longer works."],
  ])("words the outcome when %s", (_, answer, want) => expect(editLinkOutcome(sent(), answer).notice.text).toBe(want));
});

describe("the hire and the close", () => {
  const ready = application({ status: "submitted", canDrive: { ready: true, items: [{ key: "medical", label: "Medical certificate", state: "ok" }] } });
  it("refuses a hire before every item is done, or without a day", () => {
    const waiting = application({ status: "submitted", canDrive: { ready: false, items: [{ key: "medical", label: "Medical certificate", state: "waiting" }, { key: "road_test", label: "Road test or CDL", state: "ok" }] } });
    expect(hireCheck(waiting, "2026-03-10")).toEqual({ problem: "He cannot be hired yet. Still open: Medical certificate." });
    expect(hireCheck(ready, "2026-02-30")).toEqual({ problem: "Pick the day he starts." });
    expect(hireCheck(ready, "2026-03-10")).toEqual({
      body: { on: "2026-03-10" },
      question:
        "Hire Carlos Vega from Mar 10, 2026?\n\nHis account is switched on, and every signed form, result and photograph is filed into his driver qualification file. The 30 days for the MVRs and previous employers start on that day.",
    });
  });

  it.each([
    ["withdrawn", "  ", { problem: "Write the reason — it stays on the record." }],
    ["withdrawn", " Took a job closer to home. ", { body: { status: "withdrawn", reason: "Took a job closer to home." }, question: "Close Carlos Vega's application as withdrawn? His link stops working." }],
    ["rejected", "No tanker time.", { body: { status: "rejected", reason: "No tanker time." }, question: "Reject Carlos Vega? His link stops working and the application is closed." }],
  ] as const)("closes as %s with the reason %j", (status, reason, want) => expect(closeCheck(application(), status, reason)).toEqual(want));

  it("refuses an empty note", () => expect(noteBody(" \n ")).toEqual({ problem: "Write the note first." }));
});
