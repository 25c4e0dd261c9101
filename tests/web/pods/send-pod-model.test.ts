import { describe, expect, it } from "vitest";
import { readPod } from "@/pods/pod-record";
import {
  CHECKS,
  addCc,
  addTo,
  chosenPhotos,
  firstFailedCheck,
  missingPhotosNote,
  podLine,
  podSizeLine,
  readDraft,
  sendBody,
  sentText,
  sourceText,
  startForm,
  togglePicked,
  type PodDraft,
  type PodForm,
} from "@/pods/send-pod-model";

const MB = 1024 * 1024;
const file = (sourceId: string, page: number, bytes = 100) => ({ source: "pod", sourceId, page, bytes, fileName: `${sourceId}.jpg`, mimeType: "image/jpeg" });
const answer = (fields: Record<string, unknown> = {}) => ({ podId: "p1", sendable: true, subject: "POD", body: "Attached.", files: [file("b", 2), file("a", 1)], ...fields });
const draft = (fields: Record<string, unknown> = {}): PodDraft => readDraft(answer(fields))!;
const form = (fields: Partial<PodForm> = {}): PodForm => ({ ...startForm(draft()), to: ["billing@acme.com"], ...fields });

describe("reading the draft", () => {
  it.each([
    ["no POD", { podId: " " }],
    ["sendable as a text", { sendable: "yes" }],
    ["no subject", { subject: null }],
    ["a body that is no text", { body: 3 }],
    ["no files list", { files: undefined }],
  ])("counts a draft with %s as unreadable", (_name, fields) => {
    expect(readDraft(answer(fields))).toBeNull();
  });

  it("normalises the addresses, keeps only the POD's photos in page order, and counts the photos expected", () => {
    const read = draft({
      to: ["Billing <BILLING@Acme.com>", " ", 4],
      cc: [" Broker@x.com "],
      files: [file("c", 3), { ...file("x", 1), source: "document" }, file("a", 1), { ...file("y", 2), page: 4 }, { ...file("z", 2), bytes: 1.5 }],
      photosExpected: 5,
    });
    expect(read.to).toEqual(["billing@acme.com"]);
    expect(read.cc).toEqual(["broker@x.com"]);
    expect(read.files.map((one) => one.sourceId)).toEqual(["a", "c"]);
    expect(read.photosExpected).toBe(2);
    expect(draft({ photosExpected: 3 }).photosExpected).toBe(3);
  });

  it.each([
    [{ kind: "last-send", customer: "Acme", sentAt: "2026-03-05T21:07:00Z", emailId: "m1", sentByName: "Dale" }, "Suggested from the last POD sent for Acme, by Dale on Mar 5, 2026, 02:07 PM MST. Change it if this one goes elsewhere."],
    [{ kind: "last-send", customer: "Acme", sentAt: "2026-03-05T21:07:00Z", emailId: "m1" }, "Suggested from the last POD sent for Acme on Mar 5, 2026, 02:07 PM MST. Change it if this one goes elsewhere."],
    [{ kind: "quarro-no-address", customer: "Acme" }, "Quarro has the customer's name, Acme, but no e-mail address, so no address came from Quarro."],
    [{ kind: "no-history", customer: "Acme" }, "No POD has been sent for Acme from here yet. Type the billing address; it is suggested next time."],
    [{ kind: "no-customer" }, "This POD has no customer yet, so no address can be suggested. Confirm its load first, or type the customer."],
  ])("says where addresses came from: %j", (source, text) => {
    const [read] = draft({ sources: [source] }).sources;
    expect(sourceText(read)).toBe(text);
  });

  it("drops sources that lack what they need", () => {
    const sources = [{ kind: "last-send", customer: "Acme", sentAt: "later", emailId: "m1" }, { kind: "no-history" }, { kind: "gossip", customer: "Acme" }];
    expect(draft({ sources }).sources).toEqual([]);
  });

  it.each([
    [1, 3, "2 of 3 photos have not reached the office yet. Send now with the photos that are here, or wait for the rest."],
    [2, 3, "1 of 3 photos has not reached the office yet. Send now with the photos that are here, or wait for the rest."],
    [2, 2, null],
  ])("with %i of %i photos", (here, expected, note) => {
    expect(missingPhotosNote({ files: draft().files.slice(0, here), photosExpected: expected })).toBe(note);
  });

  it("heads the dialog with the POD", () => {
    const base = { id: "p", takenAt: "2026-03-05T21:07:00Z", receivedAt: "2026-03-05T21:08:00Z", photosExpected: 1, status: "active", unitNumber: "101" };
    expect(podLine(readPod({ ...base, load: { status: "confirmed", number: "77", customer: "Acme" } })!)).toBe("Load 77 · Acme · truck 101 · delivered Mar 5, 2026");
    expect(podLine(readPod({ ...base, unitNumber: null, load: { status: "unconfirmed", customer: "Acme" } })!)).toBe("Load not confirmed · delivered Mar 5, 2026");
  });
});

describe("the form", () => {
  it("starts with To once and CC without what is in To", () => {
    const start = startForm(draft({ to: ["a@x.com", "A@X.com"], cc: ["a@x.com", "b@x.com", "b@x.com"] }));
    expect(start).toMatchObject({ to: ["a@x.com"], cc: ["b@x.com"], mode: "pdf", picked: ["a", "b"], subject: "POD" });
  });

  it("moves an address typed into To out of CC, and adds to CC only what is in neither", () => {
    const start = form({ to: ["a@x.com"], cc: ["b@x.com"] });
    expect(addTo(start, " B@X.com ")).toMatchObject({ to: ["a@x.com", "b@x.com"], cc: [] });
    expect(addTo(start, "   ")).toBe(start);
    expect(addCc(start, "a@x.com")).toBe(start);
    expect(addCc(start, "b@x.com")).toBe(start);
    expect(addCc(start, "Broker <c@x.com>").cc).toEqual(["b@x.com", "c@x.com"]);
  });

  it("sends every photo as one PDF whatever is picked, else the picked ones", () => {
    const none = togglePicked(togglePicked(form(), "a"), "b");
    expect(chosenPhotos(draft(), none).map((one) => one.sourceId)).toEqual(["a", "b"]);
    expect(chosenPhotos(draft(), { ...none, mode: "link" })).toEqual([]);
    expect(chosenPhotos(draft(), { ...togglePicked(none, "b"), mode: "attachment" }).map((one) => one.sourceId)).toEqual(["b"]);
  });

  const many = (n: number) => Array.from({ length: n }, (_, i) => `a${i}@x.com`);
  it.each([
    ["nothing in To", { to: [] }, CHECKS.noTo],
    ["an address that is none", { cc: ["broker@x"] }, "“broker@x” is not an email address."],
    ["a blank subject", { subject: "  " }, CHECKS.noSubject],
    ["photos with none picked", { mode: "attachment" as const, picked: [] }, CHECKS.noPhoto],
    ["one PDF with none picked", { mode: "pdf" as const, picked: [] }, null],
    ["eleven in CC", { cc: many(11) }, CHECKS.tooMany],
    ["ten in To", { to: many(10) }, null],
    ["the first of two failures", { to: [], subject: "" }, CHECKS.noTo],
  ])("checks %s", (_name, fields, refusal) => {
    expect(firstFailedCheck(form(fields))).toBe(refusal);
  });

  it("sends the trimmed texts, CC without To, and one entry per chosen photo", () => {
    const body = sendBody(draft(), form({ cc: ["billing@acme.com", "b@x.com"], subject: " POD 77 ", body: " Here. ", mode: "link", picked: ["b"] }));
    expect(body).toEqual({ to: ["billing@acme.com"], cc: ["b@x.com"], subject: "POD 77", body: "Here.", mode: "link", files: [{ source: "pod", sourceId: "b" }], podId: "p1" });
  });

  it("says where it went", () => {
    expect(sentText({ to: ["a@x.com", "b@x.com"], cc: [] })).toBe("On its way to a@x.com, b@x.com. It shows in Send documents as soon as the mail service answers.");
    expect(sentText({ to: ["a@x.com"], cc: ["c@x.com"] })).toBe("On its way to a@x.com, CC c@x.com. It shows in Send documents as soon as the mail service answers.");
  });
});

describe("the size line", () => {
  const photos = (...sizes: number[]) => sizes.map((bytes) => ({ bytes }));
  it.each([
    ["nothing chosen", "link" as const, photos(), null],
    [
      "three photos of 6 MB as one PDF",
      "pdf" as const,
      photos(6 * MB, 6 * MB, 6 * MB),
      {
        text: "The PDF would come to about 18 MB, which is too much to put inside an email — most mail systems refuse it. The photos will be sent as links instead, which the recipient clicks to open them.",
        warn: true,
      },
    ],
    ["one photo as one PDF", "pdf" as const, photos(2 * MB), { text: "One PDF with 1 page, about 2.0 MB.", warn: false }],
    ["two photos as one PDF", "pdf" as const, photos(MB, MB), { text: "One PDF with 2 pages, about 2.0 MB.", warn: false }],
    [
      "photos over the limit",
      "attachment" as const,
      photos(8 * MB, 8 * MB),
      { text: "These come to 16 MB, which is too much to put inside an email — most mail systems refuse it. They will be sent as links instead, which the recipient clicks to open them.", warn: true },
    ],
    ["photos within it", "attachment" as const, photos(512 * 1024), { text: "512 KB in all.", warn: false }],
    ["links", "link" as const, photos(8 * MB, 8 * MB), { text: "Nothing is attached: 2 photos, 16 MB in all, each opened from its link.", warn: false }],
    ["one link", "link" as const, photos(900), { text: "Nothing is attached: 1 photo, 900 B in all, each opened from its link.", warn: false }],
  ])("%s", (_name, mode, chosen, line) => {
    expect(podSizeLine(mode, chosen)).toEqual(line);
  });
});
