// The company signing's reader, the check its button waits on, the request it sends and
// how its failures read.
import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  classifyFailure,
  failureText,
  readCompanySigning,
  sha256Hex,
  signCheck,
  signRequest,
  type SignatureInput,
} from "@/signing/company-signing-model";
import { signingAnswer } from "./signing-answer";

const HASH = "a".repeat(64);
const PNG = "data:image/png;base64,iVBORw0KGgo=";
const ANSWER = signingAnswer(HASH);

describe("reading the signing", () => {
  it.each([
    { name: "whole", fields: {}, whole: true },
    { name: "the PDF address without /api/v1", fields: { pdfUrl: "/documents/company-signings/cs1/pdf" }, whole: true },
    { name: "an encoded id in the address", fields: { id: "cs 1", pdfUrl: "/documents/company-signings/cs%201/pdf" }, whole: true },
    { name: "another signing's PDF", fields: { pdfUrl: "/documents/company-signings/cs2/pdf" }, whole: false },
    { name: "a PDF elsewhere", fields: { pdfUrl: "https://elsewhere.example/cs1/pdf" }, whole: false },
    { name: "no id", fields: { id: "" }, whole: false },
    { name: "the id ..", fields: { id: "..", pdfUrl: "/documents/company-signings/../pdf" }, whole: false },
    { name: "a number for an id", fields: { id: 7, pdfUrl: "/documents/company-signings/7/pdf" }, whole: false },
  ])("$name", ({ fields, whole }) => {
    expect(readCompanySigning({ ...ANSWER, ...fields }) !== null).toBe(whole);
  });

  it("keeps only a lower-case SHA-256 and falls back to the driver for the subject", () => {
    const signing = readCompanySigning({ ...ANSWER, documentHash: HASH.toUpperCase(), subjectName: 5 })!;
    expect(signing.documentHash).toBeNull();
    expect(signing.subjectName).toBe("Dora Driver");
    expect(signing.pdfPath).toBe("/documents/company-signings/cs1/pdf");
    expect(readCompanySigning([ANSWER])).toBeNull();
  });

  it("digests with the platform's SHA-256", async () => {
    expect(await sha256Hex(new TextEncoder().encode("abc").buffer as ArrayBuffer)).toBe(
      "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad",
    );
  });
});

const READY: SignatureInput = { method: "typed", typedName: "Mona Manager", drawn: null, signerTitle: "Owner", password: "pw", agree: true };

describe("what holds the sign button", () => {
  it.each([
    { name: "still opening", form: "opening", input: {}, want: "The form is still opening." },
    { name: "not whole", form: "not-whole", input: {}, want: "The form did not arrive whole, so it cannot be signed. Open it again." },
    { name: "no title", form: "whole", input: { signerTitle: "  " }, want: "Type your title — for example Owner or Safety Manager." },
    { name: "a title of 81", form: "whole", input: { signerTitle: "x".repeat(81) }, want: "Type your title — for example Owner or Safety Manager." },
    { name: "a title of 80", form: "whole", input: { signerTitle: "x".repeat(80) }, want: null },
    { name: "one letter typed", form: "whole", input: { typedName: "M" }, want: "Type your name the way you sign it." },
    { name: "digits typed", form: "whole", input: { typedName: "12" }, want: "Type your name the way you sign it." },
    {
      name: "another name typed",
      form: "whole",
      input: { typedName: "Mona Smith" },
      want: "That is not the name on this account. Type your own name: Mona Manager.",
    },
    { name: "nothing drawn", form: "whole", input: { method: "drawn" }, want: "Draw your signature in the box." },
    {
      name: "too little drawn",
      form: "whole",
      input: { method: "drawn", drawn: { image: PNG, ink: 39 } },
      want: "That is too little to be a signature — sign your name in the box.",
    },
    {
      name: "a drawing that is no PNG",
      form: "whole",
      input: { method: "drawn", drawn: { image: "data:,", ink: 90 } },
      want: "The signature did not come off the pad as an image. Try clearing it.",
    },
    { name: "enough drawn", form: "whole", input: { method: "drawn", drawn: { image: PNG, ink: 40 } }, want: null },
    { name: "no password", form: "whole", input: { password: "" }, want: "Type your password to sign." },
    { name: "box not ticked", form: "whole", input: { agree: false }, want: "Tick the box to sign this electronically." },
    { name: "ready", form: "whole", input: {}, want: null },
  ] as const)("$name", ({ form, input, want }) => {
    expect(signCheck(form, { ...READY, ...input }, "Mona Manager")).toBe(want);
  });
});

describe("the sign request", () => {
  it("sends the digest with the typed name trimmed, or the drawing's base64", () => {
    expect(signRequest({ id: "cs 1" }, HASH, { ...READY, typedName: "  Mona Manager ", signerTitle: " Owner " })).toEqual({
      path: "/documents/company-signings/cs%201/sign",
      body: { method: "typed", signerTitle: "Owner", documentHash: HASH, password: "pw", agree: true, typedName: "Mona Manager", drawnImage: null },
    });
    const drawn = signRequest({ id: "cs1" }, HASH, { ...READY, method: "drawn", drawn: { image: PNG, ink: 50 } });
    expect(drawn.body).toMatchObject({ method: "drawn", typedName: null, drawnImage: "iVBORw0KGgo=" });
  });

  it.each([
    { name: "no digest", id: "cs1", digest: null, input: {}, want: "Nothing may be signed without the digest of the form on the screen." },
    { name: "a blank typed name", id: "cs1", digest: HASH, input: { typedName: "   " }, want: "A typed signature needs a name in it." },
    {
      name: "a drawing without ink",
      id: "cs1",
      digest: HASH,
      input: { method: "drawn", drawn: { image: PNG, ink: 3 } },
      want: "A drawn signature needs something drawn in it.",
    },
    { name: "the id .", id: ".", digest: HASH, input: {}, want: "This signing has no id a request can be sent to." },
  ] as const)("refuses $name before sending", ({ id, digest, input, want }) => {
    expect(() => signRequest({ id }, digest, { ...READY, ...input })).toThrow(want);
  });
});

const refusal = (status: number, message: string, code?: string) => new ApiError(status, message, code);

describe("a failure", () => {
  it.each([
    { name: "code signed", error: refusal(400, "x", "COMPANY_SIGNING_SIGNED"), kind: "signed" },
    { name: "code in progress", error: refusal(409, "x", "COMPANY_SIGNING_IN_PROGRESS"), kind: "unsure" },
    { name: "code changed", error: refusal(409, "already signed", "COMPANY_SIGNING_CHANGED"), kind: "reopen" },
    { name: "code expired", error: refusal(400, "x", "COMPANY_SIGNING_EXPIRED"), kind: "reopen" },
    { name: "code closed", error: refusal(400, "x", "COMPANY_SIGNING_CLOSED"), kind: "reopen" },
    { name: "code password", error: refusal(400, "x", "COMPANY_SIGNING_PASSWORD"), kind: "password" },
    { name: "code password locked", error: refusal(429, "x", "COMPANY_SIGNING_PASSWORD_LOCKED"), kind: "password" },
    { name: "404", error: refusal(404, "Not found"), kind: "reopen" },
    { name: "410", error: refusal(410, "Gone"), kind: "reopen" },
    { name: "409 already signed", error: refusal(409, "This form is Already signed."), kind: "signed" },
    { name: "409 has changed", error: refusal(409, "The form has changed."), kind: "reopen" },
    { name: "409 not held", error: refusal(409, "That is not the one we are holding."), kind: "reopen" },
    { name: "409 otherwise", error: refusal(409, "Busy."), kind: "unsure" },
    { name: "400 has changed", error: refusal(400, "The form has changed since."), kind: "reopen" },
    { name: "400 otherwise", error: refusal(400, "signerTitle must be shorter"), kind: "other" },
    { name: "403", error: refusal(403, "Wrong password."), kind: "password" },
    { name: "502 generic", error: refusal(502, "Request failed (502)"), kind: "unsure" },
    { name: "504 generic", error: refusal(504, "Request failed (504)"), kind: "unsure" },
    { name: "503 with a sentence", error: refusal(503, "Down for upkeep."), kind: "other" },
    { name: "a network failure", error: new TypeError("Load failed"), kind: "unsure" },
    { name: "500", error: refusal(500, "Request failed (500)"), kind: "other" },
  ])("$name is $kind", ({ error, kind }) => {
    expect(classifyFailure(error)).toBe(kind);
  });

  const WHERE = "the driver’s file";
  it.each([
    { name: "the server's sentence", error: refusal(400, "Wrong password."), stage: "sign", want: "Wrong password." },
    {
      name: "a generic 503 while signing",
      error: refusal(503, "Request failed (503)"),
      stage: "sign",
      want: "The server did not answer in time, so the form may or may not have been signed. Close this and look at the driver’s file before you sign it again.",
    },
    { name: "a generic 504 while opening", error: refusal(504, "Request failed (504)"), stage: "open", want: "The server did not answer in time. Try again in a minute." },
    { name: "a generic 500 while signing", error: refusal(500, "Request failed (500)"), stage: "sign", want: "The form could not be signed (error 500)." },
    { name: "a generic 500 while opening", error: refusal(500, "Request failed (500)"), stage: "open", want: "The form could not be opened (error 500)." },
    { name: "a generic 404 of the PDF", error: refusal(404, "Failed to load resource (404)"), stage: "show", want: "The form could not be shown (error 404)." },
    {
      name: "no connection while signing",
      error: new TypeError("Load failed"),
      stage: "sign",
      want: "Could not reach the server, so the form may or may not have been signed. Close this and look at the driver’s file before you sign it again.",
    },
    { name: "no connection while opening", error: new TypeError("Load failed"), stage: "open", want: "Could not reach the server. Check the connection and try again." },
    { name: "a sentence of our own", error: new Error("A typed signature needs a name in it."), stage: "sign", want: "A typed signature needs a name in it." },
    { name: "nothing at all while signing", error: "boom", stage: "sign", want: "The form could not be signed. Try again." },
    { name: "nothing at all while opening", error: undefined, stage: "open", want: "The form could not be opened. Try again." },
  ] as const)("$name reads", ({ error, stage, want }) => {
    expect(failureText(error, stage, WHERE)).toBe(want);
  });
});
