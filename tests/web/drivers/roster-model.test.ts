import { describe, expect, it } from "vitest";
import {
  PHONE_UNREADABLE,
  activeLine,
  addDriverBody,
  addedText,
  auditMarkShown,
  folderOf,
  readApplicationIndex,
  readAuditDigest,
  readFolder,
  readReadinessSummaries,
  readRosterUsers,
  readinessBadge,
  recruitLink,
  rolesOffered,
  stintLine,
  normalisePhone,
  EMPTY_ADD_FORM,
} from "@/drivers/roster-model";

const summary = (worst: string | null, missing = 0, expired = 0) => ({ key: "u1", label: "A", worst, missing, expired });

describe("how complete a driver's file is", () => {
  it.each([
    { worst: "expired", missing: 2, want: { text: "Something has expired", tone: "expired" } },
    // A paper not on file outweighs one coming due.
    { worst: "warn", missing: 1, want: { text: "1 not on file", tone: "missing" } },
    { worst: "ok", missing: 1, expired: 2, want: { text: "3 not on file", tone: "missing" } },
    { worst: "urgent", want: { text: "Expiring", tone: "urgent" } },
    { worst: "warn", want: { text: "Expiring", tone: "warn" } },
    { worst: "awaiting_copy", want: { text: "Waiting for a copy", tone: "awaiting_copy" } },
    { worst: "whatever", want: { text: "Complete", tone: "ok" } },
    { worst: null, want: { text: "Complete", tone: "ok" } },
  ])("$worst with $missing missing", ({ worst, missing = 0, expired = 0, want }) => {
    expect(readinessBadge(summary(worst, missing, expired))).toEqual(want);
  });

  it("reads the summaries defensively and counts the outstanding ones", () => {
    const read = readReadinessSummaries({
      drivers: [
        { entity: { key: "u4", label: " Dora Driver " }, worst: "urgent", summary: { missing: "2", expired: 1.9 } },
        { entity: { key: 7 }, worst: "ok" },
        { entity: { label: "no key" }, worst: "expired" },
        "junk",
      ],
    });
    expect(read).toEqual([
      { key: "u4", label: "Dora Driver", worst: "urgent", missing: 0, expired: 1 },
      { key: "7", label: null, worst: "ok", missing: 0, expired: 0 },
    ]);
    expect(activeLine(read)).toBe("2 drivers · 1 with something outstanding");
    expect(activeLine(read.slice(1))).toBe("1 driver · all complete");
    expect(readReadinessSummaries({ items: [] })).toEqual([]);
  });
});

describe("the auditor's marks", () => {
  const digest = readAuditDigest([
    { subjectId: "u1", verdict: "not_ok", comments: [{}, {}] },
    { subjectId: "u1", verdict: "ok", comments: [] },
    { subjectId: "u2", verdict: "ok" },
    { subjectId: "u3", verdict: "", comments: [{}] },
    { subjectId: "u4", verdict: "", comments: [] },
  ]);
  it.each([
    { id: "u1", want: { text: "✎ 2", title: "Auditor: Not OK", tone: "red" } },
    { id: "u2", want: { text: "✎", title: "Auditor: OK", tone: "green" } },
    { id: "u3", want: { text: "✎ 1", title: "Audit notes", tone: "grey" } },
    { id: "u4", want: null },
    { id: "u9", want: null },
  ])("$id", ({ id, want }) => {
    expect(auditMarkShown(digest.get(id))).toEqual(want);
  });
});

describe("the roster's folders", () => {
  const users = readRosterUsers([
    { id: "u2", name: "Mona", role: "manager", alsoDrives: true, active: true },
    { id: "u3", name: "Dale", role: "dispatcher", active: true },
    { id: "u6", name: "Rita", role: "driver", active: false, leftOn: "2025-11-30" },
    { id: "u7", name: "Cody", role: "driver", active: false, candidate: true },
    { name: "No id", role: "driver" },
  ]);

  it("keeps the people who drive, each in his folder", () => {
    expect(users.map((user) => [user.name, folderOf(user)])).toEqual([
      ["Mona", "active"],
      ["Rita", "past"],
      ["Cody", "recruiting"],
    ]);
    expect([readFolder("past"), readFolder("recruiting"), readFolder("Past"), readFolder(null)]).toEqual(["past", "recruiting", "active", "active"]);
  });

  it.each([
    { user: { hiredOn: "2024-03-04", leftOn: "2025-11-30", fileKeptUntil: "2028-11-30" }, want: "Hired Mar 4, 2024 · Left Nov 30, 2025 · file kept until Nov 30, 2028" },
    { user: { hiredOn: null, leftOn: null, fileKeptUntil: null }, want: "Left — date not recorded" },
    { user: { hiredOn: null, leftOn: "2025-11-30", fileKeptUntil: null }, want: "Left Nov 30, 2025" },
  ])("the stint line $want", ({ user, want }) => {
    expect(stintLine(user)).toBe(want);
  });

  it("links a recruit to his application, or to his papers without one", () => {
    const index = readApplicationIndex([{ userId: "u7" }, { userId: "u7", applicationId: "a1" }, { userId: "u7", applicationId: "a2" }]);
    expect(recruitLink("u7", index)).toEqual({ label: "Open his application →", href: "/hiring/detail?id=a1" });
    expect(recruitLink("u8", index)).toEqual({ label: "Open his papers →", href: "/candidates/detail?id=u8" });
  });
});

describe("adding a driver account", () => {
  it.each([
    { typed: "(623) 555-1234", want: "+16235551234" },
    { typed: "623.555.1234", want: "+16235551234" },
    { typed: "1 623 555 1234", want: "+16235551234" },
    { typed: "+44 20 7946 0958", want: "+442079460958" },
    { typed: "+0 20 7946", want: null },
    { typed: "+12345", want: null },
    { typed: "555-1234", want: null },
    { typed: "2 623 555 1234", want: null },
  ])("reads the phone $typed", ({ typed, want }) => {
    expect(normalisePhone(typed)).toBe(want);
  });

  it("sends the trimmed account, and the driver's-day box only for an office role", () => {
    const form = { ...EMPTY_ADD_FORM, name: " Sam Reyes ", email: " sam@x.test ", password: " pass word ", phone: "623-555-1234", alsoDrives: true };
    expect(addDriverBody(form)).toEqual({ body: { name: "Sam Reyes", email: "sam@x.test", role: "driver", password: " pass word ", phone: "+16235551234" } });
    expect(addDriverBody({ ...form, role: "manager" })).toMatchObject({ body: { role: "manager", alsoDrives: true } });
    expect(addDriverBody({ ...form, role: "manager", alsoDrives: false, phone: "" })).toEqual({
      body: { name: "Sam Reyes", email: "sam@x.test", role: "manager", password: " pass word " },
    });
    expect(addDriverBody({ ...form, phone: "555-1234" })).toEqual({ problem: PHONE_UNREADABLE });
  });

  it("says whether the new account will be on this page", () => {
    expect(addedText({ ...EMPTY_ADD_FORM, name: " Sam " })).toBe(
      "Sam is on the roster. Open the name to file their license, medical certificate and the rest of the 391.51 papers.",
    );
    expect(addedText({ ...EMPTY_ADD_FORM, role: "manager" })).toMatch(/^The account was created, but this page lists the people who drive/);
    expect(rolesOffered("manager")).toEqual(["driver", "dispatcher", "manager"]);
    expect(rolesOffered("admin")).toContain("admin");
  });
});
