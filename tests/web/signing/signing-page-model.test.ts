// The signing page's readers and rules: rows and packets read defensively, the notice's
// completeness, the steps, what holds the signature, and the body sent.
import { describe, expect, it } from "vitest";
import {
  NOTICE_MISSING,
  holdReason,
  kindText,
  noticeProblem,
  pdfFileName,
  readPacket,
  readRows,
  shownName,
  signBody,
  sortRows,
  stepOf,
  versionText,
  waitingLine,
  type HoldInput,
  type Packet,
} from "@/signing/signing-page-model";
import { filmDuration, filmSize, furthestAfter, isMoving, postedPosition, seekTarget, shouldRenewStream } from "@/signing/film-rules";

const COMPLETE =
  "You have the right to have any of these documents on paper instead. This consent applies to every document you sign in the app. " +
  "You may withdraw this consent at any time. To get a paper copy of anything you signed, call the office.";

describe("the rows", () => {
  it("reads ids, labels and statuses defensively and drops rows without an id", () => {
    const rows = readRows({
      items: [
        { _id: 7, templateCode: "MVR", label: "  ", templateLabel: "MVR consent", status: "sent", requestedAt: "2026-03-02T10:00:00Z" },
        { id: "s2", templateCode: "X", title: "Handbook", status: "weird", requestedAt: "2026-03-01T10:00:00Z" },
        { id: "s3", status: "signed", requestedAt: "2026-01-01T10:00:00Z" },
        { templateCode: "NOID" },
        "junk",
      ],
    });
    expect(rows.map((row) => [row.id, row.label, row.status])).toEqual([
      ["7", "MVR consent", "sent"],
      ["s2", "Handbook", "sent"],
      ["s3", null, "signed"],
    ]);
    expect(sortRows(rows).map((row) => row.id)).toEqual(["s2", "7", "s3"]);
    expect(waitingLine(rows)).toBe("2 documents are waiting for your signature.");
    expect(waitingLine(rows.slice(2))).toBe("Nothing is waiting for your signature.");
    expect(waitingLine(rows.slice(1))).toBe("One document is waiting for your signature.");
  });

  it.each([
    { code: "training_video:v1", version: "7c1e0a94d2b35f86e019", label: "Tutorial: X", name: "Tutorial", kind: "Video", versionText: "film 7c1e0a94d2b3…" },
    { code: "COMPANY_POLICY:p1", version: "5e0c1f7a9b3d24c68e11", label: "Drug policy", name: "Drug policy", kind: "Company policy", versionText: "policy PDF 5e0c1f7a9b3d…" },
    { code: "MVR_CONSENT", version: "3", label: null, name: "Document to sign", kind: "MVR_CONSENT", versionText: "version 3" },
  ])("$code is named $name", ({ code, version, label, name, kind, versionText: text }) => {
    const row = { templateCode: code, templateVersion: version, label };
    expect([shownName(row), kindText(row), versionText(row)]).toEqual([name, kind, text]);
  });
});

const FILM = { id: "v1", title: "Flat\n  tire", streamPath: "/s", progressPath: "/p", watchedUpToSec: 30 };
const PACKET = { request: { id: "s1", templateCode: "MVR", templateVersion: 3, status: "sent" }, documentHash: "h".repeat(64), pdfBase64: "JVBERg==" };

describe("the packet", () => {
  it.each([
    { name: "whole", answer: PACKET, readable: true },
    { name: "without a hash", answer: { ...PACKET, documentHash: "" }, readable: false },
    { name: "without a PDF", answer: { ...PACKET, pdfBase64: null }, readable: false },
    { name: "a tutorial without its film", answer: { ...PACKET, request: { ...PACKET.request, templateCode: "TRAINING_VIDEO:v1" } }, readable: false },
    { name: "a tutorial whose film has no progress path", answer: { ...PACKET, request: { ...PACKET.request, templateCode: "TRAINING_VIDEO:v1" }, trainingVideo: { ...FILM, progressPath: 3 } }, readable: false },
    { name: "the request as the answer itself", answer: { templateCode: "MVR", status: "sent", documentHash: "h", pdfBase64: "JVBERg==" }, readable: true },
    { name: "a list", answer: [PACKET], readable: false },
  ])("$name", ({ answer, readable }) => {
    expect(readPacket(answer, "s1") !== "unreadable").toBe(readable);
  });

  it("names a tutorial after its film, keeps a policy only when whole, and counts a notice only when required", () => {
    const packet = readPacket(
      {
        ...PACKET,
        request: { ...PACKET.request, templateCode: "TRAINING_VIDEO:v1" },
        trainingVideo: FILM,
        companyPolicy: { id: "p1", title: "Policy", version: "abc" },
        esign: { required: false, text: COMPLETE },
      },
      "s1",
    ) as Packet;
    expect(packet.request.label).toBe("Tutorial: Flat tire");
    expect(packet.policy).toBeNull();
    expect(packet.disclosure).toBeNull();
    expect(pdfFileName(packet)).toBe("tutorial-flat-tire.pdf");
    const required = readPacket({ ...PACKET, esign: { required: true, text: 5 } }, "s1") as Packet;
    expect(required.disclosure?.text).toBe("");
  });
});

describe("the notice's completeness", () => {
  it.each([
    { name: "complete", text: COMPLETE, missing: null },
    { name: "blank", text: "  \n", missing: "blank" },
    { name: "no withdrawal", text: COMPLETE.replace("You may withdraw this consent at any time. ", ""), missing: ["how to withdraw the consent"] },
    {
      name: "withdrawal phrased from the consent",
      text: COMPLETE.replace("You may withdraw this consent at any time.", "Your consent can be withdrawn."),
      missing: null,
    },
    { name: "revoked", text: COMPLETE.replace("withdraw", "revoke"), missing: null },
    {
      name: "only the paper right",
      text: "You may receive anything on paper if you ask.",
      missing: ["how to withdraw the consent", "what the consent covers", "how to get a paper copy afterwards"],
    },
    { name: "a sentence break stops a match", text: COMPLETE.replace("withdraw this consent", "withdraw. That consent"), missing: ["how to withdraw the consent"] },
    { name: "a paper copy asked for any time", text: COMPLETE.replace("To get a paper copy of anything you signed, call the office.", "Paper copies are yours any time."), missing: null },
  ])("$name", ({ text, missing }) => {
    const problem = noticeProblem(text);
    if (missing === null) expect(problem).toBeNull();
    else if (missing === "blank") expect(problem).toBe(NOTICE_MISSING);
    else {
      expect(problem).toBe(
        `The office’s electronic-signature notice does not say ${(missing as string[]).join(", ")}. Federal law (15 U.S.C. 7001(c)) requires all four before a consent counts, so this cannot be signed electronically yet. Call the office and ask to sign it on paper.`,
      );
    }
  });
});

const packetWith = (fields: Partial<Packet>, status = "sent"): Packet => ({
  ...(readPacket(PACKET, "s1") as Packet),
  ...fields,
  request: { ...(readPacket(PACKET, "s1") as Packet).request, status: status as Packet["request"]["status"] },
});
const DISCLOSURE = { text: COMPLETE, version: "e1", reason: null };
const WATCHED_NOT = { ...(readPacket({ ...PACKET, request: { ...PACKET.request, templateCode: "TRAINING_VIDEO:v1" }, trainingVideo: FILM }, "s1") as Packet).film! };

describe("the steps", () => {
  it.each([
    { name: "unreadable", packet: "unreadable", input: {}, step: "unreadable" },
    { name: "no packet yet", packet: null, input: {}, step: "loading" },
    { name: "signed", packet: packetWith({ disclosure: DISCLOSURE }, "signed"), input: {}, step: "signed" },
    { name: "declined", packet: packetWith({}, "declined"), input: {}, step: "closed" },
    { name: "withdrawn", packet: packetWith({}, "cancelled"), input: {}, step: "closed" },
    { name: "a notice not agreed", packet: packetWith({ disclosure: DISCLOSURE, film: WATCHED_NOT }), input: {}, step: "consent" },
    { name: "a film not watched", packet: packetWith({ disclosure: DISCLOSURE, film: WATCHED_NOT }), input: { consented: true }, step: "watch" },
    { name: "read to the end", packet: packetWith({ film: WATCHED_NOT }), input: { watched: true, endReached: true }, step: "sign" },
    { name: "not read to the end", packet: packetWith({}), input: {}, step: "read" },
  ] as const)("$name", ({ packet, input, step }) => {
    expect(stepOf({ packet: packet as Packet, consented: false, watched: false, endReached: false, ...input })).toBe(step);
  });
});

const PNG = "data:image/png;base64,iVBORw0KGgo=";
const READY: HoldInput = { readOnly: false, step: "sign", policy: null, policyOpened: false, method: "typed", typedName: "driver d.", accountName: "Dora Driver", drawn: null };
const POLICY = { id: "p1", title: "Drug policy", originalName: null, version: "v", uploadedAt: null, opened: false, path: "/p" };

describe("what holds the signature", () => {
  it.each([
    { name: "the read-only view", input: { readOnly: true }, want: "The signature is held: this view is read only, so only the driver can sign." },
    { name: "loading", input: { step: "loading" }, want: "The document is still opening." },
    { name: "closed", input: { step: "closed" }, want: "This document is no longer waiting for you." },
    { name: "signed", input: { step: "signed" }, want: "You have already signed this." },
    { name: "consent", input: { step: "consent" }, want: "Read the notice above and agree to sign documents electronically first." },
    { name: "watch", input: { step: "watch" }, want: "Watch the film to the end before you sign for it." },
    { name: "read", input: { step: "read" }, want: "Scroll down and read to the end of the document before you sign it." },
    { name: "a policy not opened", input: { policy: POLICY }, want: "Open “Drug policy” and read it before you sign the acknowledgment for it." },
    { name: "a policy opened in this visit", input: { policy: POLICY, policyOpened: true }, want: null },
    { name: "a policy opened before", input: { policy: { ...POLICY, opened: true } }, want: null },
    { name: "last name and initial", input: {}, want: null },
    { name: "the first name alone", input: { typedName: "Dora" }, want: "That is not the name on this account. Only you may sign for you." },
    { name: "no letters", input: { typedName: "1." }, want: "Type your name the way you sign it." },
    { name: "an account without a name", input: { typedName: "Anybody", accountName: null }, want: null },
    { name: "nothing drawn", input: { method: "drawn" }, want: "Draw your signature in the box." },
    { name: "not a PNG", input: { method: "drawn", drawn: { image: "data:,", ink: 10 } }, want: "The signature did not come off the pad as an image. Try clearing it." },
    { name: "39 px of ink", input: { method: "drawn", drawn: { image: PNG, ink: 39 } }, want: "That is too little to be a signature — sign your name in the box." },
    { name: "40 px of ink", input: { method: "drawn", drawn: { image: PNG, ink: 40 } }, want: null },
  ] as const)("$name", ({ input, want }) => {
    expect(holdReason({ ...READY, ...input } as HoldInput)).toBe(want);
  });

  it("sends the consent's version with a notice, true without one, and nothing without a hash", () => {
    expect(signBody(packetWith({ disclosure: DISCLOSURE }), "typed", "  Dora Driver ", null)).toEqual({
      method: "typed",
      documentHash: "h".repeat(64),
      esignConsent: { agreed: true, version: "e1" },
      typedName: "Dora Driver",
    });
    expect(signBody(packetWith({}), "drawn", "", { image: PNG, ink: 80 })).toEqual({ method: "drawn", documentHash: "h".repeat(64), esignConsent: true, drawnImage: "iVBORw0KGgo=" });
    expect(signBody({ ...packetWith({}), documentHash: "" }, "typed", "Dora Driver", null)).toBeNull();
    expect(signBody(packetWith({}), "typed", "  ", null)).toBeNull();
    expect(signBody(packetWith({}), "drawn", "", { image: PNG, ink: 39 })).toBeNull();
  });
});

describe("the film's rules", () => {
  it.each([
    { seconds: null, want: "—" },
    { seconds: 0, want: "0:00" },
    { seconds: 312, want: "5:12" },
    { seconds: 3599.6, want: "1:00:00" },
    { seconds: 4210, want: "1:10:10" },
  ])("{$seconds} s reads $want", ({ seconds, want }) => {
    expect(filmDuration(seconds)).toBe(want);
  });

  it.each([
    { bytes: 1_073_741_824, want: "1.0 GB" },
    { bytes: 157_286_400, want: "150 MB" },
    { bytes: 11_415, want: "11 KB" },
    { bytes: 12, want: "1 KB" },
    { bytes: undefined, want: "—" },
  ])("$bytes bytes read $want", ({ bytes, want }) => {
    expect(filmSize(bytes)).toBe(want);
  });

  it.each([
    { name: "a step of playing time", furthest: 10, before: 10, now: 12, want: 12 },
    { name: "a step of 5 s", furthest: 10, before: 10, now: 15, want: 15 },
    { name: "a jump of 30 s", furthest: 10, before: 10, now: 40, want: 10 },
    { name: "playing behind the furthest point", furthest: 60, before: 20, now: 22, want: 60 },
    { name: "going back", furthest: 10, before: 10, now: 4, want: 10 },
  ])("the furthest point after $name", ({ furthest, before, now, want }) => {
    expect(furthestAfter(furthest, before, now)).toBe(want);
  });

  it.each([
    { name: "30 s ahead", target: 130, watched: false, want: 100 },
    { name: "1 s ahead", target: 101, watched: false, want: 101 },
    { name: "1.5 s ahead", target: 101.5, watched: false, want: 101.5 },
    { name: "back", target: 20, watched: false, want: 20 },
    { name: "ahead once watched", target: 300, watched: true, want: 300 },
  ])("a seek $name of a furthest point at 100 s", ({ target, watched, want }) => {
    expect(seekTarget(target, 100, watched)).toBe(want);
  });

  it("posts whole seconds, pauses above 5 mph, and renews a stream only once it ran out and not just now", () => {
    expect([postedPosition(1.998), postedPosition(-3), postedPosition(Number.NaN)]).toEqual([2, 0, 0]);
    expect([isMoving(2.2), isMoving(2.3), isMoving(null)]).toEqual([false, true, false]);
    const now = Date.parse("2026-03-10T12:00:00Z");
    expect(shouldRenewStream("2026-03-10T11:59:00Z", null, now)).toBe(true);
    expect(shouldRenewStream("2026-03-10T11:59:00Z", now - 30_000, now)).toBe(false);
    expect(shouldRenewStream("2026-03-10T12:05:00Z", null, now)).toBe(false);
    expect(shouldRenewStream(null, null, now)).toBe(false);
  });
});
