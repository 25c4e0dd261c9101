import { describe, expect, it } from "vitest";
import { phoneLine, phoneWarningStatus } from "@/users/phone-warning";
import { readUserAccount, readUserAccounts, type DeviceStatus, type UserAccount } from "@/users/user-account";
import {
  NEW_USER_FORM,
  alsoDrivesControl,
  assignmentSource,
  changeLine,
  editForm,
  editUserBody,
  listLayout,
  newUserBody,
  restrictedControl,
  rolesOffered,
  rowActions,
  type Viewer,
} from "@/users/users-model";

const account = (fields: Record<string, unknown>): UserAccount => readUserAccount({ id: "u9", name: "Sam Reyes", role: "driver", active: true, ...fields })!;

describe("the account record", () => {
  it("reads what every page shows of an account, a field of the wrong type counting as absent", () => {
    const read = readUserAccount({
      id: 42,
      email: " sam@x.test ",
      role: "owner",
      active: "yes",
      assignedUnitNumbers: ["101", 102, null, { n: 1 }],
      motiveAssignmentOverrides: [{ unitNumber: 102, by: "Olive", motiveDriverId: 7 }, { by: "no unit" }],
      geofenceAlertSource: "pager",
      geofenceDeviceStatus: { zoneCount: "3", locationServicesEnabled: 1, platform: "ios" },
    })!;
    expect(read).toMatchObject({
      id: "42",
      email: "sam@x.test",
      role: null,
      active: false,
      assignedUnitNumbers: ["101", "102"],
      motiveAssignmentOverrides: [{ unitNumber: "102", by: "Olive", at: null, motiveDriverId: "7", motiveDriverName: null }],
      geofenceAlertSource: null,
      geofenceDeviceStatus: { zoneCount: null, locationServicesEnabled: null, platform: "ios" },
    });
    expect(readUserAccount({ name: "no id" })).toBeNull();
  });

  it("keeps at most the first accounts of the list, in the server's order", () => {
    const answer = { items: [{ id: "b" }, { nope: 1 }, { id: "a" }, { id: "c" }] };
    expect(readUserAccounts(answer, 2).map((one) => one.id)).toEqual(["b", "a"]);
    expect(readUserAccounts([{ id: "x" }]).map((one) => one.id)).toEqual(["x"]);
  });
});

const ready: DeviceStatus = {
  stale: false,
  locationServicesEnabled: true,
  locationPermission: "always",
  notificationsAllowed: true,
  ready: true,
  zoneCount: 12,
  unreadableZoneCount: 0,
  platform: null,
  appVersion: null,
  reportedAt: null,
};

describe("whether a driver's phone warns him", () => {
  it.each([
    { why: "no device status", status: null, want: ["amber", "Nothing from the phone yet"] },
    { why: "a quiet phone", status: { ...ready, stale: true, locationServicesEnabled: false }, want: ["amber", "Phone has gone quiet"] },
    // Location off comes before the permission refused.
    { why: "location off and refused", status: { ...ready, locationServicesEnabled: false, locationPermission: "denied" }, want: ["red", "Not warning them", "Location is switched off"] },
    { why: "location not reported", status: { ...ready, locationServicesEnabled: null }, want: ["red", "Not warning them", "Location is switched off"] },
    { why: "permission refused", status: { ...ready, locationPermission: "denied" }, want: ["red", "Not warning them", "They did not let the app"] },
    { why: "while in use", status: { ...ready, locationPermission: "while_in_use" }, want: ["red", "Only while they are looking at it"] },
    { why: "permission unknown", status: { ...ready, locationPermission: "unknown" }, want: ["amber", "Phone could not say"] },
    { why: "notifications off", status: { ...ready, notificationsAllowed: false }, want: ["red", "They would never see it"] },
    { why: "not ready", status: { ...ready, ready: null }, want: ["red", "Phone says it is not ready"] },
    { why: "no zones", status: { ...ready, zoneCount: 0, unreadableZoneCount: 2 }, want: ["amber", "No zones on the phone"] },
    // An absent count is not none: the unreadable zones come next.
    { why: "zones not counted", status: { ...ready, zoneCount: null, unreadableZoneCount: 2 }, want: ["amber", "Some zones did not reach the phone", "but 2 of the zones"] },
    { why: "everything in place", status: ready, want: ["green", "Phone is warning them"] },
  ])("$why", ({ status, want: [tone, label, detail] }) => {
    const got = phoneWarningStatus("device", status as DeviceStatus | null);
    expect([got?.tone, got?.label]).toEqual([tone, label]);
    if (detail) expect(got?.detail).toContain(detail);
  });

  it("says nothing unless the warnings come from the phone", () => {
    expect(phoneWarningStatus("motive", null)).toBeNull();
    expect(phoneWarningStatus(null, ready)).toBeNull();
  });

  it.each([
    { parts: { platform: "ios", appVersion: "4.2" }, want: "Phone last reported 2 hrs ago · iPhone · app 4.2" },
    { parts: { platform: "android" }, want: "Phone last reported 2 hrs ago · Android" },
    { parts: { platform: "palm" }, want: "Phone last reported 2 hrs ago" },
  ])("the phone line with $parts", ({ parts, want }) => {
    const now = Date.parse("2026-03-05T12:00:00Z");
    expect(phoneLine({ ...ready, reportedAt: "2026-03-05T10:00:00Z", ...parts }, now)).toBe(want);
  });
});

describe("the list as a table or as cards", () => {
  it.each([
    { width: null, font: 16, want: "table" },
    { width: 0, font: 16, want: "table" },
    { width: 47 * 16, font: 16, want: "cards" },
    { width: 48 * 16, font: 16, want: "table" },
    { width: 47 * 20, font: 20, want: "cards" },
    // A root font size that is no size counts as 16.
    { width: 47 * 16, font: 0, want: "cards" },
    { width: 48 * 16, font: Number.NaN, want: "table" },
  ])("$width px at $font px", ({ width, font, want }) => {
    expect(listLayout(width, font)).toBe(want);
  });
});

const admin: Viewer = { id: "u1", role: "admin" };
const manager: Viewer = { id: "u2", role: "manager" };
const dispatcher: Viewer = { id: "u3", role: "dispatcher" };

describe("what a row offers", () => {
  it.each([
    { who: "a manager on a driver", viewer: manager, row: {}, want: ["documents", "edit", "trucks", "owns", "reset"] },
    { who: "an admin on a driver", viewer: admin, row: {}, want: ["documents", "edit", "trucks", "owns", "authenticate", "reset"] },
    { who: "an admin on an inactive driver", viewer: admin, row: { active: false }, want: ["documents", "edit", "trucks", "owns", "reset"] },
    { who: "an admin on an auditor", viewer: admin, row: { role: "auditor" }, want: ["documents", "edit", "owns", "reset", "pin"] },
    { who: "a manager on an auditor", viewer: manager, row: { role: "auditor" }, want: ["documents", "edit", "owns", "reset"] },
    { who: "a manager on an administrator", viewer: manager, row: { role: "admin" }, want: [] },
    { who: "an admin on another admin", viewer: admin, row: { role: "admin" }, want: ["documents", "edit", "owns", "reset"] },
    { who: "an admin on herself", viewer: admin, row: { id: "u1", role: "admin" }, want: ["documents", "edit", "owns"] },
    { who: "an admin on office staff who drives", viewer: admin, row: { role: "dispatcher", alsoDrives: true }, want: ["documents", "edit", "owns", "authenticate", "reset"] },
    { who: "a dispatcher on a driver", viewer: dispatcher, row: {}, want: ["documents", "trucks"] },
  ])("$who", ({ viewer, row, want }) => {
    expect(rowActions(viewer, account(row))).toEqual(want);
  });

  it.each([
    { who: "a driver's row", viewer: manager, row: {}, want: { kind: "driver" } },
    { who: "a manager on an admin who drives", viewer: manager, row: { role: "admin", alsoDrives: true }, want: { kind: "text", text: "Also drives" } },
    { who: "a dispatcher looking", viewer: dispatcher, row: { role: "manager" }, want: { kind: "text", text: "—" } },
    { who: "office staff who drives without a truck", viewer: manager, row: { role: "manager", alsoDrives: true }, want: { kind: "check", noTrucks: true } },
    { who: "office staff who drives with one", viewer: manager, row: { role: "manager", alsoDrives: true, driverViewAvailable: true }, want: { kind: "check", noTrucks: false } },
  ])("the also-drives control for $who", ({ viewer, row, want }) => {
    expect(alsoDrivesControl(viewer, account(row))).toEqual(want);
  });

  it.each([
    { who: "a manager on a dispatcher", viewer: manager, row: { role: "dispatcher" }, want: "check" },
    { who: "a candidate auditor", viewer: manager, row: { role: "auditor", candidate: true }, want: "none" },
    { who: "a driver", viewer: admin, row: {}, want: "none" },
    { who: "a dispatcher on one who has it", viewer: dispatcher, row: { role: "auditor", maySeeRestrictedDocuments: true }, want: "text" },
    { who: "a dispatcher on one who has not", viewer: dispatcher, row: { role: "auditor" }, want: "none" },
  ])("the restricted-file control for $who", ({ viewer, row, want }) => {
    expect(restrictedControl(viewer, account(row)).kind).toBe(want);
  });
});

describe("the user form", () => {
  it("offers the administrator's role only to an administrator", () => {
    expect(rolesOffered("manager")).toEqual(["driver", "dispatcher", "manager", "auditor"]);
    expect(rolesOffered("admin")).toEqual(["driver", "dispatcher", "manager", "admin", "auditor"]);
  });

  it("sends a new driver's trucks and warnings, and only the owned trucks of anybody else", () => {
    const form = { ...NEW_USER_FORM, email: " Sam@x.test ", name: " Sam ", password: " secret12 ", assignedUnitNumbers: ["101"], ownedUnitNumbers: ["104"] };
    expect(newUserBody(form)).toEqual({
      email: "Sam@x.test",
      password: " secret12 ",
      name: "Sam",
      role: "driver",
      ownedUnitNumbers: ["104"],
      assignedUnitNumbers: ["101"],
      geofenceAlertSource: "motive",
    });
    expect(newUserBody({ ...form, role: "auditor" })).toEqual({ email: "Sam@x.test", password: " secret12 ", name: "Sam", role: "auditor", ownedUnitNumbers: ["104"] });
  });

  it.each([
    { who: "a dispatcher who still holds trucks", row: { role: "dispatcher", assignedUnitNumbers: ["102"] }, want: { name: "Sam Reyes", role: "dispatcher", active: true, assignedUnitNumbers: [] } },
    { who: "a dispatcher without trucks", row: { role: "dispatcher" }, want: { name: "Sam Reyes", role: "dispatcher", active: true } },
    { who: "a driver with no method on file", row: { assignedUnitNumbers: ["101"] }, want: { name: "Sam Reyes", role: "driver", active: true, geofenceAlertSource: "motive" } },
    { who: "a driver on his phone", row: { geofenceAlertSource: "device" }, want: { name: "Sam Reyes", role: "driver", active: true, geofenceAlertSource: "device" } },
  ])("an edit of $who", ({ row, want }) => {
    expect(editUserBody(editForm(account(row)))).toEqual(want);
  });
});

describe("where a driven truck came from", () => {
  const base = { motiveDriverId: "m1", assignedUnitNumbers: ["101", "102"] };
  const sam = account({ ...base, motiveAssignedUnitNumbers: ["101"], motiveAssignedAt: "2026-01-05", motiveAssignmentOverrides: [{ unitNumber: "102", by: "Olive", at: "2026-02-01", motiveDriverId: "m7", motiveDriverName: "Ray" }] });
  const ray = account({ id: "u8", name: "Ray Ortega", motiveDriverId: "m7", motiveAssignedUnitNumbers: ["102"] });
  const luis = account({ id: "u7", name: "Luis Ortiz", motiveDriverId: "m8", motiveAssignedUnitNumbers: ["102"] });

  it.each([
    { why: "Motive attached it", unit: "101", row: sam, accounts: [sam], want: { text: "From Motive — last changed Jan 5, 2026", tone: "sky" } },
    { why: "Motive still has the driver it had then", unit: "102", row: sam, accounts: [sam, ray], want: { text: "Set here by Olive on Feb 1, 2026. Motive still has this truck on Ray, so this stands.", tone: "grey" } },
    {
      why: "Motive has moved on to somebody else",
      unit: "102",
      row: sam,
      accounts: [sam, luis],
      want: { text: "Set here by Olive on Feb 1, 2026, when Motive had it on Ray. Motive now has it on Luis Ortiz — the next sync takes it back. Set it again if it is still wrong.", tone: "amber" },
    },
    {
      why: "nobody then and nobody now",
      unit: "102",
      row: account({ ...base, motiveAssignmentOverrides: [{ unitNumber: "102" }] }),
      accounts: [],
      want: { text: "Set here by the office. Motive still has this truck on nobody, so this stands.", tone: "grey" },
    },
    { why: "typed here", unit: "102", row: account({ ...base, assignedUnitsChangedBy: "Mona", assignedUnitsChangedAt: "2026-02-03T18:00:00Z" }), accounts: [], want: { text: "Set here by Mona on Feb 3, 2026", tone: "grey" } },
    { why: "typed by nobody recorded", unit: "102", row: account(base), accounts: [], want: { text: "Set here", tone: "grey" } },
  ])("$why", ({ unit, row, accounts, want }) => {
    expect(assignmentSource(unit, row, accounts)).toEqual(want);
  });

  it("says who last changed a list by hand, without a date when none is known", () => {
    expect(changeLine("drives", account({ assignedUnitsChangedBy: "Mona", assignedUnitsChangedAt: "2026-02-03" }))).toBe("Last changed by Mona on Feb 3, 2026");
    expect(changeLine("owns", account({ ownedUnitsChangedBy: "Olive" }))).toBe("Ownership last changed by Olive");
    expect(changeLine("drives", account({}))).toBeNull();
  });
});
