import { describe, expect, it } from "vitest";
import { readHiringSettings } from "@/hiring/hiring-settings";
import {
  MOST_PDF_BYTES,
  POLICY_HELD_BACK,
  blankFormName,
  contactsBody,
  contactsChanged,
  fingerprintText,
  pdfProblem,
  policyState,
  policyUploadedText,
  sizeText,
  titleProblem,
  typeOptions,
  type Contacts,
} from "@/hiring/settings-model";

describe("a PDF chosen to upload", () => {
  const NOT_PDF = "The drug and alcohol policy has to be a PDF. Save or export it as a PDF and upload that.";
  it.each([
    ["exactly 16 MB", { name: "p.pdf", type: "application/pdf", size: MOST_PDF_BYTES }, null],
    ["one byte more", { name: "p.pdf", type: "application/pdf", size: MOST_PDF_BYTES + 1 }, "That PDF is larger than 16 MB, which is as large as one document may be."],
    ["no type, named .PDF", { name: "POLICY.PDF", type: "", size: 10 }, null],
    ["no type, another name", { name: "policy.docx", type: "", size: 10 }, NOT_PDF],
    ["a Word file named .pdf", { name: "policy.pdf", type: "application/msword", size: 10 }, NOT_PDF],
    ["empty", { name: "p.pdf", type: "application/pdf", size: 0 }, "That file is empty."],
  ])("%s", (_, file, problem) => {
    expect(pdfProblem(file, "drug-alcohol")).toBe(problem);
  });

  it("names a company policy in its own refusal", () => {
    expect(pdfProblem({ name: "a.png", type: "image/png", size: 1 }, "company")).toBe("A company policy has to be a PDF. Save or export it as a PDF and upload that.");
  });
});

describe("the lines of a policy file", () => {
  it.each([
    [null, "0 KB"],
    [0, "0 KB"],
    [200, "1 KB"],
    [500_000, "488 KB"],
    [1_048_576, "1.0 MB"],
    [3_500_000, "3.3 MB"],
  ])("size %s reads %s", (size, shown) => {
    expect(sizeText(size)).toBe(shown);
  });

  it("shows the first 16 characters of the digest in fours", () => {
    expect(fingerprintText("0A1B2C3D4E5F60718293a4b5c6d7e8f9")).toBe("Fingerprint 0a1b 2c3d 4e5f 6071…");
    expect(fingerprintText(null)).toBeNull();
  });
});

describe("the policy's state and an upload's result", () => {
  const settings = (fields: Record<string, unknown>) => readHiringSettings(fields);
  it("says why a policy on file is not on the link", () => {
    expect(policyState(settings({ policy: { version: "a" }, policyOnLink: false }))).toBe(POLICY_HELD_BACK);
  });

  it.each([
    ["the same version", { policy: { version: "a" } }, { policy: { version: "a" }, policyOnLink: true }, "That is the policy already on file — nothing changed."],
    ["a new one on the link", { policy: { version: "a" } }, { policy: { version: "b" }, policyOnLink: true }, "The policy is on file. Candidates see it on their link from now on."],
    ["the first, held back", {}, { policy: { version: "b" } }, "The policy is on file. Candidates get it on their link once the designated employer representative below has a name and a phone number or e-mail."],
  ])("%s", (_, before, after, told) => {
    expect(policyUploadedText(settings(before), settings(after))).toBe(told);
  });
});

describe("a company policy's title and type", () => {
  it.each([
    ["HS", 'Give the policy the title drivers know it by, like "Hours of Service & Driver Fatigue Policy".'],
    [" H  ", 'Give the policy the title drivers know it by, like "Hours of Service & Driver Fatigue Policy".'],
    ["HOS", null],
    ["x".repeat(121), "A policy title may have at most 120 characters."],
  ])("%j", (title, problem) => {
    expect(titleProblem(title)).toBe(problem);
  });

  it("keeps a code the list lacks, and offers the general acknowledgment without types", () => {
    expect(typeOptions([{ code: "HOS", label: "Hours" }], "OLD")).toEqual([
      { code: "HOS", label: "Hours" },
      { code: "OLD", label: "OLD (not an active driver type)" },
    ]);
    expect(typeOptions(null)).toEqual([{ code: "POLICY_ACK", label: "Signed policy acknowledgement" }]);
  });
});

describe("the consortium and the representative", () => {
  const empty: Contacts = { consortiumName: "", consortiumPhone: "", consortiumEmail: "", derName: "", derPhone: "", derEmail: "" };
  it.each([
    ["a representative's phone of 9 digits", { derPhone: "602 555 014" }, "The designated employer representative's phone number does not look like a phone number. Enter it with its area code."],
    ["a phone of 16 digits", { consortiumPhone: "+1 602 555 0142 12345" }, "The consortium's phone number does not look like a phone number. Enter it with its area code."],
    ["an address without a dot", { consortiumEmail: " results@lab " }, 'The consortium\'s e-mail address "results@lab" is not an e-mail address.'],
    ["the first field's problem first", { consortiumEmail: "x", derPhone: "1" }, 'The consortium\'s e-mail address "x" is not an e-mail address.'],
  ])("refuses %s", (_, typed, problem) => {
    expect(contactsBody({ ...empty, ...typed })).toEqual({ problem });
  });

  it("sends every field, empty ones as null and spaces collapsed", () => {
    expect(contactsBody({ ...empty, derName: "  Mona   Manager ", derPhone: "(602) 555-0102" })).toEqual({
      body: { consortiumName: null, consortiumPhone: null, consortiumEmail: null, derName: "Mona Manager", derPhone: "(602) 555-0102", derEmail: null },
    });
  });

  it("counts a field changed only when its trimmed text differs", () => {
    const stored = readHiringSettings({ derName: "Mona" });
    expect(contactsChanged({ ...empty, derName: " Mona " }, stored)).toBe(false);
    expect(contactsChanged({ ...empty, derName: "Mona M" }, stored)).toBe(true);
  });
});

describe("a blank form's file name", () => {
  it.each([
    ["application", "blank-application.pdf"],
    ["Company_Policy:cp1", "blank-company-policy-cp1.pdf"],
    ["__", "blank-form.pdf"],
  ])("%s", (key, name) => {
    expect(blankFormName(key)).toBe(name);
  });
});
