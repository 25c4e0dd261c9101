import { describe, expect, test } from "vitest";
import {
  ACCIDENT_SUBJECT,
  NO_CONTACT_ADDRESS,
  NO_CONTACT_NAME,
  NO_FILTERS,
  NO_RECIPIENT,
  NO_SUBJECT,
  TOO_MANY_DOCUMENTS,
  accidentDocumentKeys,
  composeRefusal,
  documentFilePath,
  documentLabel,
  filterChoices,
  filtersInUse,
  listedDocuments,
  newContactBody,
  newContactRefusal,
  readSendableDocuments,
  sendRequest,
  sendableFilesPath,
  tileLook,
  type ComposeForm,
  type SendableDocument,
} from "@/outbox/compose-model";

const documents = readSendableDocuments({
  items: [
    { source: "document", sourceId: "d1", fileName: "dora-cdl.pdf", about: "CDL licence — Dora", typeCode: "CDL", typeLabel: "CDL licence", driverUserId: "u4", driverName: "Dora Driver", unitNumber: null, mimeType: "application/pdf", bytes: 2048 },
    { source: "accident", sourceId: "a1", parentId: "acc1", fileName: "bumper.png", typeCode: "PHOTO", typeLabel: "Accident photo", driverUserId: "u9", unitNumber: "105", mimeType: "image/png", bytes: 1024 },
    { source: "accident", sourceId: "a2", parentId: "acc2", fileName: "insurance card.pdf", about: "Insurance card", typeCode: "INS", unitNumber: "12", mimeType: "application/pdf" },
    { source: "roadside", sourceId: "r1", fileName: "inspection.pdf", typeLabel: "Inspection", driverUserId: "u2", driverName: "Ann Able", unitNumber: "9", mimeType: "video/mp4" },
    { source: "document", sourceId: "d1", fileName: "the same key again" },
    { source: "pod", fileName: "no source id" },
    { sourceId: "x", fileName: "no source" },
  ],
});
const keys = (list: readonly SendableDocument[]) => list.map((document) => document.key);

describe("the documents the outbox can send", () => {
  test("entries without a source or id, and repeats of a key, are dropped", () => {
    expect(keys(documents)).toEqual(["document:d1", "accident:a1", "accident:a2", "roadside:r1"]);
    expect(documents[2].bytes).toBeNull();
  });

  test.each([
    ["its about", documents[0], "CDL licence — Dora"],
    ["its type without an about", documents[1], "Accident photo"],
    ["neither", documents[2], "Insurance card"],
    ["nothing at all", { about: null, typeLabel: null }, "Document"],
  ])("labelled by %s", (_name, document, want) => {
    expect(documentLabel(document)).toBe(want);
  });

  test("the file's address and the list's are URL-encoded", () => {
    expect(documentFilePath({ source: "a b", sourceId: "x/1" })).toBe("/outbox/files/a%20b/x%2F1");
    expect(sendableFilesPath("acc 1")).toBe("/outbox/files?accidentId=acc%201");
    expect(sendableFilesPath(null)).toBe("/outbox/files");
  });

  test("a page opened for an accident starts with that accident's own documents", () => {
    expect(accidentDocumentKeys(documents, "acc1")).toEqual(["accident:a1"]);
    expect(ACCIDENT_SUBJECT).toBe("Accident documents");
  });

  test.each([
    ["image/png", "thumbnail"],
    ["application/pdf", "thumbnail"],
    ["video/mp4", "Film"],
    ["audio/webm", "Voice note"],
    ["application/msword", "File"],
    [null, "File"],
  ])("a chosen %s shows as %s", (mimeType, want) => {
    expect(tileLook({ mimeType })).toBe(want);
  });
});

describe("filters", () => {
  test("the choices: drivers by name (unnamed ones too), units by number value, kinds by label", () => {
    const choices = filterChoices(documents);
    expect(choices.drivers.map((driver) => driver.label)).toEqual(["Ann Able", "Dora Driver", "Unnamed driver"]);
    expect(choices.units.map((unit) => unit.value)).toEqual(["9", "12", "105"]);
    expect(choices.kinds.map((kind) => kind.label)).toEqual(["Accident photo", "CDL licence", "INS"]);
  });

  test.each([
    ["nothing", NO_FILTERS, "", ["document:d1", "accident:a1", "accident:a2", "roadside:r1"]],
    ["where from", { ...NO_FILTERS, source: "accident" }, "", ["accident:a1", "accident:a2"]],
    ["where from and unit", { ...NO_FILTERS, source: "accident", unit: "12" }, "", ["accident:a2"]],
    ["driver", { ...NO_FILTERS, driver: "u4" }, "", ["document:d1"]],
    ["kind", { ...NO_FILTERS, kind: "INS" }, "", ["accident:a2"]],
    ["a search in the file name, any case, trimmed", NO_FILTERS, "  BUMPER ", ["accident:a1"]],
    ["a search in the about", NO_FILTERS, "insurance", ["accident:a2"]],
    ["a search that matches nothing", NO_FILTERS, "medical", []],
  ])("%s", (_name, filters, search, want) => {
    expect(keys(listedDocuments(documents, filters, search))).toEqual(want);
  });

  test("the filters in use are counted", () => {
    expect(filtersInUse(NO_FILTERS)).toBe(0);
    expect(filtersInUse({ source: "pod", driver: "u4", unit: "", kind: "POD" })).toBe(3);
  });
});

describe("sending", () => {
  const form = (change: Partial<ComposeForm>): ComposeForm => ({ to: ["claims@harbor.example"], subject: "Claim", body: "", mode: "attachment", chosen: [], ...change });
  const many = (n: number) => Array.from({ length: n }, () => documents[0]);

  test.each([
    ["no recipient", form({ to: [] }), NO_RECIPIENT],
    ["a recipient that is not an address", form({ to: ["ok@x.example", "nobody"] }), "“nobody” is not an email address."],
    ["no subject", form({ subject: "  " }), NO_SUBJECT],
    ["21 documents", form({ chosen: many(21) }), TOO_MANY_DOCUMENTS],
    ["20 documents", form({ chosen: many(20) }), null],
    ["the checks in their order", form({ to: ["nobody"], subject: "" }), "“nobody” is not an email address."],
  ])("%s", (_name, given, want) => {
    expect(composeRefusal(given)).toBe(want);
  });

  test("the request carries the chosen mode, trimmed texts and the accident", () => {
    const request = sendRequest(form({ subject: " Claim ", body: " Hi \n", chosen: [documents[1]] }), "acc1");
    expect(request).toEqual({
      to: ["claims@harbor.example"],
      subject: "Claim",
      body: "Hi",
      mode: "attachment",
      files: [{ source: "accident", sourceId: "a1" }],
      accidentId: "acc1",
    });
    expect(sendRequest(form({}), null)).not.toHaveProperty("accidentId");
  });
});

describe("the contact dialog", () => {
  const contact = { name: "Claims", company: "", email: "", phone: "" };

  test.each([
    ["no name", { ...contact, name: " " }, "claims@x.example", NO_CONTACT_NAME],
    ["no address", contact, "", NO_CONTACT_ADDRESS],
    ["both", contact, "claims@x.example", null],
  ])("%s", (_name, given, normalised, want) => {
    expect(newContactRefusal(given, normalised)).toBe(want);
  });

  test("an other contact, with company and phone only when filled", () => {
    expect(newContactBody({ ...contact, phone: " " }, "claims@x.example")).toEqual({ kind: "other", name: "Claims", email: "claims@x.example" });
    expect(newContactBody({ name: "Claims ", company: " Harbor ", email: "", phone: "+16025551234" }, "c@x.example")).toEqual({
      kind: "other",
      name: "Claims",
      email: "c@x.example",
      company: "Harbor",
      phone: "+16025551234",
    });
  });
});
