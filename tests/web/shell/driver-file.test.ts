import { describe, expect, it } from "vitest";
import {
  NOT_YOURS,
  driverFileAccess,
  driverFileBackLink,
  driverFileHref,
  driverFileRefusal,
  licenceMedicalSummary,
} from "@/shell/driver-file";

const me = (role: string, id: unknown = "u7") => ({ id, role });

describe("driverFileAccess", () => {
  it.each([
    { who: "not loaded yet", me: undefined, id: "u9", want: { kind: "pending" } },
    {
      who: "unreadable",
      me: null,
      id: "u9",
      want: { kind: "refused", reason: "Your session could not be read. Sign in again to open a driver file." },
    },
    { who: "a driver, no id", me: me("driver"), id: undefined, want: { kind: "mine", path: "/documents/readiness/mine" } },
    { who: "a driver, own id with blanks", me: me("driver"), id: " u7 ", want: { kind: "mine", path: "/documents/readiness/mine" } },
    { who: "a driver, numeric own id", me: me("driver", 7), id: "7", want: { kind: "mine", path: "/documents/readiness/mine" } },
    { who: "a driver, another's id", me: me("driver"), id: "u9", want: { kind: "refused", reason: NOT_YOURS } },
    { who: "an unknown role, another's id", me: me("owner"), id: "u9", want: { kind: "refused", reason: NOT_YOURS } },
    {
      who: "a dispatcher, another's id",
      me: me("dispatcher"),
      id: "u9",
      want: { kind: "other", id: "u9", path: "/documents/readiness/driver/u9" },
    },
    {
      who: "an admin, an id to encode",
      me: me("admin"),
      id: "a/b c",
      want: { kind: "other", id: "a/b c", path: "/documents/readiness/driver/a%2Fb%20c" },
    },
    { who: "a manager, no id", me: me("manager"), id: "", want: { kind: "mine", path: "/documents/readiness/mine" } },
    { who: "an auditor with an id", me: me("auditor"), id: "u7", want: { kind: "other", id: "u7", path: "/documents/readiness/driver/u7" } },
    { who: "an auditor without an id", me: me("auditor"), id: "  ", want: { kind: "refused", reason: NOT_YOURS } },
  ])("$who", ({ me: who, id, want }) => {
    expect(driverFileAccess(who, id)).toEqual(want);
  });

  it.each([
    { access: driverFileAccess(me("admin"), "u9"), want: { label: "← Users", href: "/users" } },
    { access: driverFileAccess(me("driver"), ""), want: { label: "← Home", href: "/" } },
    { access: driverFileAccess(undefined, ""), want: null },
  ])("back link of $access.kind", ({ access, want }) => {
    expect(driverFileBackLink(access)).toEqual(want);
  });

  it.each([
    { status: 403, want: NOT_YOURS },
    { status: 404, want: "No account on this fleet has that id. It may have been closed since the link was made." },
    { status: 500, want: "The page's own words" },
  ])("refusal $status", ({ status, want }) => {
    expect(driverFileRefusal(status, "The page's own words")).toBe(want);
  });

  it.each([
    { id: "u 9", want: "/drivers/detail?id=u%209" },
    { id: undefined, want: "/drivers/detail" },
  ])("href of $id", ({ id, want }) => {
    expect(driverFileHref(id)).toBe(want);
  });
});

describe("licenceMedicalSummary", () => {
  const cdl = (row: Record<string, unknown>) => [{ typeCode: "CDL", ...row }];
  it.each([
    { rows: cdl({ state: "awaiting_copy" }), want: "Renewed — the copy is not on file yet" },
    {
      rows: cdl({ state: "awaiting_copy", renewal: { renewedOn: "2026-03-01", newExpiryDate: "2030-03-01" } }),
      want: "Renewed Mar 1, 2026, valid to Mar 1, 2030 — the copy is not on file yet",
    },
    { rows: cdl({ state: "missing", dueDate: "2026-03-01" }), want: "Nothing on file" },
    { rows: cdl({ state: "ok", undated: true }), want: "On file — no expiration date recorded" },
    { rows: cdl({ state: "ok" }), want: "On file" },
    { rows: cdl({ state: "expired", dueDate: "2026-03-01" }), want: "Expired Mar 1, 2026" },
    { rows: cdl({ state: "expired", dueDate: "2026-03-01", daysLeft: 0 }), want: "Expired Mar 1, 2026 — today" },
    { rows: cdl({ state: "expired", dueDate: "2026-03-01", daysLeft: -1 }), want: "Expired Mar 1, 2026 — 1 day ago" },
    { rows: cdl({ state: "expired", dueDate: "2026-03-01", daysLeft: -12 }), want: "Expired Mar 1, 2026 — 12 days ago" },
    { rows: cdl({ state: "urgent", dueDate: "2026-03-01", daysLeft: 0 }), want: "Expires Mar 1, 2026 — today" },
    { rows: cdl({ state: "warn", dueDate: "2026-03-01", daysLeft: 1 }), want: "Expires Mar 1, 2026 — 1 day left" },
    { rows: cdl({ state: "urgent", dueDate: "2026-03-01", daysLeft: 9 }), want: "Expires Mar 1, 2026 — 9 days left" },
    { rows: cdl({ state: "ok", dueDate: "2026-03-01", daysLeft: 300 }), want: "Expires Mar 1, 2026" },
    { rows: cdl({ state: "warn", dueDate: "2026-03-01", daysLeft: "9" }), want: "Expires Mar 1, 2026" },
  ])("$want", ({ rows, want }) => {
    expect(licenceMedicalSummary(rows)).toEqual([{ typeCode: "CDL", label: "Driver license", line: want }]);
  });

  it("gives the licence, then the medical card, and nothing for other rows or bad input", () => {
    const rows = [{ typeCode: "MEC", state: "missing" }, null, { typeCode: "TWIC", state: "missing" }, { typeCode: "CDL", state: "ok" }];
    expect(licenceMedicalSummary(rows).map((line) => line.label)).toEqual(["Driver license", "Medical card"]);
    expect(licenceMedicalSummary({ rows })).toEqual([]);
  });
});
