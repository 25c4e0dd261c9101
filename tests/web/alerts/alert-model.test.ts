import { describe, expect, it } from "vitest";
import {
  ackFailed,
  alertColour,
  alertHref,
  asksForAck,
  bySeverityChoice,
  countsLine,
  foldedText,
  kindOf,
  messageAbout,
  missingLine,
  officeMessageCount,
  readAlerts,
  readMine,
  rowKey,
  splitAlerts,
  unitAlerts,
  zoneColour,
  zoneLines,
  type Alert,
} from "@/alerts/alert-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const at = (seconds: number) => new Date(NOW + seconds * 1000).toISOString();
const message = (id: string, fields: Alert = {}): Alert => ({ messageId: id, message: `m ${id}`, postedAt: at(-Number(id.slice(1)) * 60), ...fields });
const zone = (fields: Alert = {}): Alert => ({ occurredAt: at(-30), message: "Low bridge", ...fields });

describe("what an item is", () => {
  it.each([
    [{ occurredAt: "x", messageId: "m1" }, "ahead"],
    [{ occurredAt: " ", messageId: "m1" }, "message"],
    [{ messageId: 7 }, "alert"],
    [{}, "alert"],
  ])("%j is %s", (alert, kind) => {
    expect(kindOf(alert)).toBe(kind);
  });

  it("reads the list bare or under items, dropping what is not a record", () => {
    expect(readAlerts({ items: [{ type: "x" }, 3, null] })).toEqual([{ type: "x" }]);
    expect(readAlerts([{ type: "y" }])).toEqual([{ type: "y" }]);
    expect(readAlerts("nothing")).toEqual([]);
  });
});

describe("splitting the list", () => {
  it("puts urgent unread messages first, shows three and folds the rest", () => {
    const alerts = [message("m1"), message("m2", { urgent: true }), message("m3"), message("m4", { urgent: true }), message("m5"), message("m6", { urgent: true, acknowledged: true })];
    const split = splitAlerts(alerts, NOW);
    expect(split.band.map((one) => one.messageId)).toEqual(["m2", "m4", "m1"]);
    expect(split.folded).toBe(3);
    expect(foldedText(split.folded)).toBe("+3 other messages from the office");
    expect(officeMessageCount(alerts)).toBe(6);
  });

  it("folds as many as the service holds back when that is more", () => {
    const alerts = [message("m1"), message("m2", { urgent: true }), message("m3"), message("m4", { urgent: true }), message("m5", { moreMessages: 4 })];
    expect(foldedText(splitAlerts(alerts, NOW).folded)).toBe("+4 other messages from the office");
    expect(foldedText(splitAlerts([message("m1"), message("m2"), message("m3"), message("m4")], NOW).folded)).toBe("+1 other message from the office");
  });

  it("counts an unreadable time as the oldest", () => {
    const split = splitAlerts([message("m1", { postedAt: "soon" }), message("m9")], NOW);
    expect(split.band.map((one) => one.messageId)).toEqual(["m9", "m1"]);
  });

  it("drops a zone warning whose time has passed and keeps one without a readable end", () => {
    const alerts = [zone({ expiresAt: at(-1) }), zone({ expiresAt: at(1), unitId: "a" }), zone({ expiresAt: "never", unitId: "b" })];
    expect(splitAlerts(alerts, NOW).ahead.map((one) => one.unitId)).toEqual(["a", "b"]);
    expect(splitAlerts(alerts, NOW + 2000).ahead.map((one) => one.unitId)).toEqual(["b"]);
  });

  it("groups the alerts by severity, keeping the list's order within each", () => {
    const alerts: Alert[] = [{ id: 1, severity: "info" }, { id: 2, severity: "warning" }, { id: 3 }, { id: 4, severity: "error" }, { id: 5, severity: "warning" }];
    const split = splitAlerts(alerts, NOW);
    expect(split.errors.map((one) => one.id)).toEqual([4, 2, 5]);
    expect(split.rest.map((one) => one.id)).toEqual([1, 3]);
  });

  it("gives a unit its own alerts, without messages or zone warnings", () => {
    const alerts: Alert[] = [{ unitId: "v1", severity: "info" }, { unitId: "v1", severity: "error" }, message("m1", { unitId: "v1" }), zone({ unitId: "v1" }), { unitId: "v2" }];
    expect(unitAlerts(alerts, "v1").map((one) => one.severity)).toEqual(["error", "info"]);
  });
});

describe("the page's filter and counts", () => {
  const alerts: Alert[] = [{ severity: "error" }, zone({ severity: "info" }), message("m1"), { severity: "warning" }, message("m2", { severity: "error" })];

  it("keeps every zone warning first whatever the severity, and drops messages without one", () => {
    expect(bySeverityChoice(alerts, "error")).toEqual([alerts[1], alerts[0], alerts[4]]);
    expect(bySeverityChoice(alerts, "all")).toEqual(alerts);
  });

  it("counts everything but zone warnings by severity, then the office's messages", () => {
    expect(countsLine(alerts)).toEqual(["2 critical", "1 warning", "0 info", "2 from the office"]);
    expect(countsLine([zone({ severity: "error" })])).toEqual(["0 critical", "0 warning", "0 info"]);
  });
});

describe("where an alert leads", () => {
  it.each([
    [{ driverUserId: "u 4", unitId: "v1" }, "/drivers/detail?id=u%204"],
    [{ documentScope: "company", unitId: "v1" }, "/documents"],
    [{ documentScope: "unit", unitId: "v1" }, "/units/detail?id=v1"],
    [{ type: "accident_reported", accidentId: "a1" }, "/accidents/detail?id=a1"],
    [{ type: "inspection_unrecorded", documentId: "d1" }, "/roadside?fromDocument=d1"],
    [{ type: "inspection_unrecorded" }, "/roadside"],
    [{ type: "inspection_sent_by_driver", roadsideReportId: "rr 1" }, "/roadside?driverReport=rr%201"],
    [{ type: "inspection_certification", inspectionId: "ri1" }, "/roadside/detail?id=ri1"],
    [{ type: "hiring_checks_due", hiringId: "h1" }, "/hiring/detail?id=h1"],
    [{ type: "mvr_flagged", mvrOrderId: "o/1" }, "/mvr?order=o%2F1"],
    [{ type: "mvr_flagged" }, "/mvr"],
    [{ type: "fuel_suspicious", fuelPurchaseId: "p&1" }, "/fuel?purchase=p%261"],
    [{ type: "fuel_tank_drop", unitId: "v4" }, "/fuel"],
    [{ type: "fuel_tank_drop", parkCheckId: "k1" }, "/fuel?park=k1"],
    [{ type: "pm_due", unitId: "v2" }, "/units/detail?id=v2"],
    [{ type: "fault_code" }, "/records"],
    [{ type: "something_new", unitId: "v2" }, "/records?unitId=v2"],
    [{}, "/records"],
  ])("%j → %s", (alert, href) => {
    expect(alertHref(alert)).toBe(href);
  });
});

describe("how a row looks", () => {
  it.each([
    [{ type: "inspection_certification", severity: "info", daysLeft: -1 }, "deep-red"],
    [{ type: "inspection_unrecorded", daysLeft: 0 }, "red"],
    [{ type: "inspection_sent_by_driver", severity: "warning", daysLeft: 3 }, "orange"],
    [{ type: "inspection_sent_by_driver", severity: "warning", daysLeft: 7 }, "amber"],
    [{ type: "inspection_certification", daysLeft: 8 }, "pale-amber"],
    [{ type: "inspection_certification", daysLeft: null }, "amber"],
    [{ type: "inspection_sent_by_driver", severity: "info", daysLeft: 0 }, "blue"],
    [{ type: "inspection_certification", severity: "error" }, "red"],
    [{ type: "pm_due", severity: "warning", daysLeft: 0 }, "amber"],
    [{ severity: "loud" }, "grey"],
  ])("%j is %s", (alert, colour) => {
    expect(alertColour(alert)).toBe(colour);
  });

  it.each([
    [{ unitNumber: "101", geofenceName: " Low bridge ", distanceKm: 10, occurredAt: at(-30) }, "AHEAD · Unit 101", "Low bridge · 6.2 mi · read just now"],
    [{ distanceKm: 0, occurredAt: at(-5 * 60) }, "AHEAD", "read 5 min ago"],
    [{ occurredAt: at(-3 * 3600) }, "AHEAD", "read 3 hr ago"],
    [{ occurredAt: at(-2 * 86400) }, "AHEAD", "read 2 days ago"],
    [{ geofenceName: "Weigh station", occurredAt: "soon" }, "AHEAD", "Weigh station"],
  ])("the zone warning %j", (fields, head, detail) => {
    expect(zoneLines(fields, NOW)).toEqual({ head, detail });
  });

  it.each([
    [undefined, "amber"],
    [7, "amber"],
    ["urgent", "amber"],
    ["error", "red"],
    ["info", "blue"],
  ])("a zone warning of severity %j is %s", (severity, colour) => {
    expect(zoneColour(zone({ severity }))).toBe(colour);
  });

  it("keys rows by what they are", () => {
    expect(rowKey(message("m1"), 0)).toBe("m-m1");
    expect(rowKey(zone({ unitId: "v1" }), 0)).toBe(`r-v1-${at(-30)}`);
    expect(rowKey({ unitId: "v1", type: "pm_due" }, 3)).toBe("v1-pm_due--3");
  });
});

describe("a message card and an alert row", () => {
  it.each([
    ["about what it names", () => messageAbout(message("m1", { about: " the fuel card ", trailerNumber: "T9", unitNumber: "101" })), { text: "About the fuel card" }],
    ["about a trailer", () => messageAbout(message("m1", { trailerNumber: "T9", unitNumber: "101" })), { text: "About trailer T9" }],
    ["about a unit", () => messageAbout(message("m1", { unitNumber: "101" })), { unitNumber: "101" }],
    ["about nothing named", () => messageAbout(message("m1", { about: 4 })), null],
    ["asking for an answer", () => asksForAck(message("m1")), true],
    ["to somebody else", () => asksForAck(message("m1", { addressedToMe: false })), false],
    ["asking none", () => asksForAck(message("m1", { requiresAck: false })), false],
    ["answered", () => asksForAck(message("m1", { acknowledged: true })), false],
    ["refused with a sentence", () => ackFailed("The office is closed."), "The office is closed. Try again — the office has not been told yet."],
    ["refused without one", () => ackFailed(null), "That did not reach the office. Try again — the office has not been told yet."],
    ["missing documents", () => missingLine({ documentMissingList: [{ label: "Medical card", code: "medical_card" }, { code: "mvr" }, { label: 3 }] }), "Medical card · mvr"],
    ["no missing documents", () => missingLine({ documentMissingList: "none" }), null],
  ])("%s", (_, build, shown) => {
    expect(build()).toEqual(shown);
  });
});

describe("the messages held back", () => {
  it("reads each with an id and a body, and asks for an answer unless told not to", () => {
    const mine = readMine([
      { id: "ms1", body: "Bring 101 in", createdByName: "Olive", createdAt: at(-60), urgent: true, audience: { unitNumber: "101" } },
      { id: "ms2", body: "  ", createdByName: "Olive" },
      { body: "no id" },
      { id: 3, body: "Read", requiresAck: false },
    ]);
    expect(mine).toEqual([
      expect.objectContaining({ messageId: "ms1", message: "Bring 101 in", from: "Olive", urgent: true, requiresAck: true, unitNumber: "101" }),
      expect.objectContaining({ messageId: "3", requiresAck: false, urgent: false }),
    ]);
  });
});
