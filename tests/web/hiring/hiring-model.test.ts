import { describe, expect, it } from "vitest";
import { cardBadges, deliverySentence, readDelivery, readSummaries, rosterSentence, stageOf, thirtyDayBadge, timeLine, type ApplicationSummary } from "@/hiring/hiring-model";
import { candidateBody, createdResult, EMPTY_FORM, type CandidateForm } from "@/hiring/new-candidate-model";

const NOW = Date.parse("2026-03-10T19:00:00Z");
const summary = (fields: Record<string, unknown>): ApplicationSummary => readSummaries([{ id: "h1", name: "Sam Rivera", ...fields }])[0];
const item = (key: string, state: string) => ({ key, label: key, state });

describe("the board's stages", () => {
  it.each([
    ["invited", "invited"],
    ["in_progress", "filling_in"],
    ["submitted", "checks_running"],
    ["hired", "hired"],
    ["withdrawn", "closed"],
    ["rejected", "closed"],
    ["filed_to_driver", "closed"],
    ["on_hold", "filling_in"],
    [null, "filling_in"],
  ])("%s lands in %s", (status, stage) => {
    expect(stageOf(status)).toBe(stage);
  });

  it("reads lists bare or under items, and drops entries without an id", () => {
    expect(readSummaries({ items: [{ id: 3, name: "A" }, { name: "no id" }] }).map((one) => one.id)).toEqual(["3"]);
  });
});

describe("a card's time line", () => {
  const yesterday = "2026-03-09T18:00:00Z";
  it.each([
    ["no link yet", { status: "invited" }, "No link sent yet"],
    ["sent, not opened, expiring", { status: "invited", linkSentAt: "2026-03-08T18:00:00Z", linkExpiresAt: "2026-03-15T18:00:00Z" }, "Link sent Mar 8, 2026 · not opened · expires Mar 15, 2026"],
    ["expired yesterday while filling in", { status: "in_progress", linkSharedAt: "2026-03-01T18:00:00Z", linkOpenedAt: "2026-03-02T18:00:00Z", linkExpiresAt: yesterday }, "Link given to the office Mar 1, 2026 · opened Mar 2, 2026 · expired Mar 9, 2026"],
    ["expired yesterday once submitted", { status: "submitted", linkSentAt: "2026-03-01T18:00:00Z", linkOpenedAt: "2026-03-02T18:00:00Z", linkExpiresAt: yesterday }, "Link sent Mar 1, 2026 · opened Mar 2, 2026"],
    ["the later of sent and shared", { status: "invited", linkSentAt: "2026-03-01T18:00:00Z", linkSharedAt: "2026-03-05T18:00:00Z" }, "Link given to the office Mar 5, 2026 · not opened"],
    ["a bounced e-mail", { status: "invited", linkSentAt: "2026-03-08T18:00:00Z", linkBounced: true }, "Link e-mail bounced Mar 8, 2026 · reached nobody — check the address"],
    ["hired", { status: "hired", hiredOn: "2026-02-16" }, "Hired Feb 16, 2026"],
    ["rejected", { status: "rejected", closedAt: "2026-03-05T18:00:00Z" }, "Closed Mar 5, 2026"],
  ])("%s", (_, fields, line) => {
    expect(timeLine(summary(fields), NOW)).toBe(line);
  });
});

describe("a card's badges", () => {
  const canDrive = (ready: boolean, ...states: string[]) => ({ ready, items: states.map((state, at) => item(`item ${at + 1}`, state)) });
  it.each([
    ["blocked", canDrive(false, "ok", "blocked", "blocked"), { text: "Can drive: blocked — item 2, item 3", tone: "red" }],
    ["ready", canDrive(true, "ok", "ok"), { text: "Can drive: yes, all 2 done", tone: "green" }],
    ["partly done", canDrive(false, "ok", "waiting", "missing"), { text: "Can drive: 1 of 3 done", tone: "amber" }],
  ])("can drive: %s", (_, value, badge) => {
    expect(cardBadges(summary({ status: "submitted", canDrive: value }), NOW)[0]).toEqual(badge);
  });

  it.each([
    ["complete", { complete: true, daysLeft: -3 }, { text: "30-day checks: done", tone: "green" }],
    ["not counting yet", { items: [item("a", "ok"), item("b", "missing")] }, { text: "30-day checks: 1 of 2 done", tone: "grey" }],
    ["past due", { daysLeft: -2 }, { text: "30-day checks: 2 days overdue", tone: "red" }],
    ["one day past", { daysLeft: -1 }, { text: "30-day checks: 1 day overdue", tone: "red" }],
    ["on the day, overdue", { daysLeft: 0, overdue: true }, { text: "30-day checks: overdue", tone: "red" }],
    ["on the day", { daysLeft: 0 }, { text: "30-day checks: due today", tone: "amber" }],
    ["ten days left", { daysLeft: 10 }, { text: "30-day checks: 10 days left", tone: "amber" }],
    ["eleven days left", { daysLeft: 11 }, { text: "30-day checks: 11 days left", tone: "grey" }],
    ["a deadline without a count", { deadline: "2026-03-13" }, { text: "30-day checks: 3 days left", tone: "amber" }],
  ])("30 days: %s", (_, thirtyDay, badge) => {
    expect(thirtyDayBadge(summary({ thirtyDay }).thirtyDay!, NOW)).toEqual(badge);
  });

  it("shows a closed card its status, a hired one its 30 days, others both", () => {
    const fields = { canDrive: canDrive(true, "ok"), thirtyDay: { daysLeft: 20 } };
    expect(cardBadges(summary({ ...fields, status: "rejected" }), NOW).map((badge) => badge.text)).toEqual(["Rejected"]);
    expect(cardBadges(summary({ ...fields, status: "hired" }), NOW).map((badge) => badge.text)).toEqual(["30-day checks: 20 days left"]);
    expect(cardBadges(summary({ ...fields, status: "in_progress" }), NOW).map((badge) => badge.text)).toEqual(["Can drive: yes, all 1 done", "30-day checks: 20 days left"]);
  });
});

describe("the already-hired panel's sentence", () => {
  it.each([
    [{ status: "filed_to_driver", submittedAt: "2026-02-18T18:00:00Z" }, "He sent it back Feb 18, 2026, and it is filed in his qualification file."],
    [{ status: "withdrawn" }, "The office took it back before he sent it."],
    [{ status: "in_progress", linkSentAt: "2026-03-06T18:00:00Z", linkOpenedAt: "2026-03-07T18:00:00Z" }, "Employment application asked of him Mar 6, 2026; he opened it Mar 7, 2026 and has not sent it back yet."],
    [{ status: "invited", linkSentAt: "2026-03-06T18:00:00Z" }, "Employment application asked of him Mar 6, 2026; he has not opened it yet."],
  ])("%j", (fields, sentence) => {
    expect(rosterSentence(summary(fields))).toBe(sentence);
  });
});

describe("the delivery sentence", () => {
  const contact = { phone: "+16025550142", email: "sam@example.test" };
  it.each([
    ["nothing reported", {}, contact, null],
    ["both went", { sms: { sent: true }, email: { sent: true } }, contact, { text: "Link texted to (602) 555-0142 and e-mailed to sam@example.test.", problem: false }],
    ["without the contact", { sms: { sent: true } }, {}, { text: "Link texted to his phone.", problem: false }],
    ["one failed, its full stop not doubled", { sms: { sent: true }, email: { sent: false, problem: "The address bounced." } }, contact, { text: "Link texted to (602) 555-0142. The e-mail did not go: The address bounced.", problem: true }],
    ["a failure without a reason", { sms: { sent: false } }, contact, { text: "The text did not go: no reason was given.", problem: true }],
  ])("%s", (_, delivery, used, sentence) => {
    expect(deliverySentence(readDelivery(delivery), used)).toEqual(sentence);
  });
});

describe("the new-candidate form", () => {
  const form = (fields: Partial<CandidateForm>): CandidateForm => ({ ...EMPTY_FORM, ...fields });
  it.each([
    ["no name", form({ name: "  ", phone: "6025550142" }), true, "Type his name."],
    ["no way to reach him", form({ name: "Sam" }), true, "Add a phone number or an e-mail address — the link has to reach him."],
    ["a bad phone", form({ name: "Sam", phone: "(602) 55" }), true, "That phone number does not look right. Enter the 10-digit phone number with its area code, like (602) 555-0142."],
    ["a bad address", form({ name: "Sam", email: "sam@example" }), true, "That e-mail address does not look right."],
    ["SMS ticked without a phone", form({ name: "Sam", email: "sam@example.test", byEmail: false }), true, "There is no phone number to text. Add one, or check the e-mail box."],
    ["e-mail ticked without an address", form({ name: "Sam", phone: "6025550142", bySms: false }), true, "There is no e-mail address to send to. Add one, or check the SMS box."],
    ["no texting and no address", form({ name: "Sam", phone: "6025550142" }), false, "There is no e-mail address to send the link to. Add one — or uncheck E-mail to make the link and send it yourself."],
  ])("refuses %s", (_, filled, canText, problem) => {
    expect(candidateBody(filled, canText)).toEqual({ problem });
  });

  it.each([
    ["both channels", form({ name: " Sam   Rivera ", phone: "1 (602) 555-0142", email: " Sam@Example.TEST ", position: " OTR " }), true, { name: "Sam Rivera", phone: "+16025550142", email: "sam@example.test", position: "OTR", send: ["sms", "email"] }],
    ["SMS only where it cannot text: nothing sent", form({ name: "Sam", phone: "6025550142", byEmail: false }), false, { name: "Sam", phone: "+16025550142", send: [] }],
    ["both unticked: the link to copy", form({ name: "Sam", email: "sam@example.test", bySms: false, byEmail: false }), true, { name: "Sam", email: "sam@example.test", send: [] }],
  ])("sends %s", (_, filled, canText, body) => {
    expect(candidateBody(filled, canText)).toEqual({ body });
  });

  it.each([
    ["the delivery sentence", { id: "h9", delivery: { email: { sent: true } } }, ["email"], { text: "Sam: Link e-mailed to sam@example.test.", problem: false }],
    ["the last send's problem", { id: "h9", lastSendProblem: "The mail server is down." }, ["email"], { text: "Sam: The link did not go: The mail server is down.", problem: true }],
    ["on its way", { id: "h9" }, ["email"], { text: "Sam: Saved, and the link is on its way.", problem: false }],
    ["to copy", { id: "h9" }, [], { text: "Sam: Created. Copy the link below and send it to him yourself.", problem: false }],
  ])("reports %s", (_, answer, send, told) => {
    expect(createdResult(answer, { name: "Sam", email: "sam@example.test", send: send as ("sms" | "email")[] })).toMatchObject({ id: "h9", ...told });
  });
});
