import { describe, expect, it } from "vitest";
import { dashboardView } from "@/dashboard/dashboard-page";
import {
  documentsCard,
  greeting,
  myStaleWarning,
  ownEconomy,
  papersCard,
  readMyHours,
  receiptsCard,
  showsHeadline,
  showsHours,
  tutorialsLine,
  vehicleLine,
} from "@/dashboard/driver-model";
import { economyLine, readFuelEconomy, readTotal, unfinishedFigures } from "@/dashboard/office-model";
import { readReadiness } from "@/documents/readiness-model";
import { readRows } from "@/signing/signing-page-model";
import { readMyTutorials } from "@/training/training-model";
import { readUnfinished } from "@/units/receipts-model";

const NOW = Date.parse("2026-03-05T18:00:00Z");
const ago = (ms: number) => new Date(NOW - ms).toISOString();
const MIN = 60_000;

describe("which dashboard", () => {
  it.each([
    ["admin", false, "manager"],
    ["manager", false, "manager"],
    ["manager", true, "driver"],
    ["dispatcher", false, "dispatcher"],
    ["driver", false, "driver"],
    [null, false, "driver"],
    ["mechanic", false, "driver"],
  ] as const)("%s with the driver's screen %s sees the %s view", (role, driverScreen, want) => {
    expect(dashboardView(role, driverScreen)).toBe(want);
  });
});

describe("the driver's cards", () => {
  it.each([
    ["Dora Ann Driver", "Hello, Dora"],
    ["  ", "Hello"],
    [null, "Hello"],
  ])("greets %j", (name, want) => expect(greeting(name)).toBe(want));

  it.each([
    [0, 0, null],
    [2, 1, { tone: "red", title: "2 receipts are missing a page", lines: ["You said there was another page. Nobody reads it until it is in.", "One more has been read and needs your check."], action: "Finish them" }],
    [1, 3, { title: "A receipt is missing a page", action: "Finish that receipt" }],
    [0, 1, { tone: "accent", title: "One receipt is ready for your check", action: "Check it" }],
    [0, 4, { title: "4 receipts are ready for your check", action: "Check them" }],
  ])("receipts missing %i pages and %i to check", (missing, check, want) => {
    const card = receiptsCard(missing, check);
    if (want === null) expect(card).toBeNull();
    else expect(card).toMatchObject(want);
  });

  it("reads a count as a whole number above 0, else 0", () => {
    expect([{ total: 2.7 }, { total: -1 }, { total: "3" }, null].map(readTotal)).toEqual([2, 0, 0, 0]);
  });

  it("lists three papers to sign, waiting ones oldest first, and counts the rest", () => {
    const rows = readRows([
      { id: "s5", status: "signed", label: "Signed long ago", requestedAt: "2026-01-01" },
      ...[4, 1, 3, 2].map((n) => ({ id: `s${n}`, status: "sent", label: `Paper ${n}`, requestedAt: `2026-03-0${n}` })),
    ]);
    expect(papersCard(rows)).toEqual({
      title: "4 papers to sign",
      links: [1, 2, 3].map((n) => ({ label: `Paper ${n} →`, href: `/sign?id=s${n}` })),
      more: "And one more",
    });
    expect(papersCard(rows.filter((row) => row.status === "signed"))).toBeNull();
  });

  it("says which documents need him and whether he may drive", () => {
    const items = ["missing", "expired", "urgent", "warn", "ok"].map((state, at) => ({ typeCode: `T${at}`, label: `Paper ${at}`, state, stops: state === "expired", daysLeft: state === "urgent" ? 3 : -2 }));
    const card = documentsCard(readReadiness({ items }).items)!;
    expect(card).toMatchObject({ headline: "4 documents need you", offTheRoad: true, more: "And one more." });
    expect(card.items.map((item) => `${item.label}: ${item.line}`)).toEqual(["Paper 1: Expired 2 days ago.", "Paper 0: The office has no copy of this.", "Paper 2: Runs out in 3 days."]);
    expect(documentsCard(readReadiness({ items: [items[4]] }).items)).toBeNull();
  });

  it.each([
    [[], null],
    [[{ requestId: "t1", status: "sent" }, { requestId: "t2", status: "signed" }], "One to watch and sign"],
    [[{ requestId: "t1", status: "signed" }, { requestId: "t2", status: "declined" }], "2 you can watch again"],
  ])("tutorials %j", (answer, want) => expect(tutorialsLine(readMyTutorials(answer))).toBe(want));

  it("names a truck by make, model and year", () => {
    expect(vehicleLine({ make: "Freightliner", model: "Cascadia", year: 2021 })).toBe("Freightliner Cascadia 2021");
    expect(vehicleLine({ make: null, model: null, year: null })).toBe("No vehicle details");
  });
});

describe("fuel economy", () => {
  const rows = readFuelEconomy({
    windowDays: 14,
    items: [
      { unitId: "v10", unitNumber: "10", mpg: 6.84 },
      { unitId: "v9", unitNumber: 9, mpg: 0, refusal: "no_fuel_readings", message: "  Motive gave nothing.  " },
      { unitId: "va", unitNumber: "A7", mpg: null, windowDays: 7 },
      { unitId: "vx", unitNumber: "12", mpg: 7 },
      { mpg: 5 },
    ],
  });

  it("reads each row, with the answer's window as the default", () => {
    expect(rows.map((row) => [row.unitNumber, economyLine(row)])).toEqual([
      ["10", { figure: "6.8", note: "Average, last 14 days" }],
      ["9", { text: "Motive gave nothing." }],
      ["A7", { text: "Not enough fuel-ups yet to work out a figure." }],
      ["12", { figure: "7.0", note: "Average, last 14 days" }],
    ]);
  });

  it("shows a driver his own trucks, by number", () => {
    expect(ownEconomy(rows, [{ id: "v10", unitNumber: "10" }, { id: "v9", unitNumber: "9" }, { id: null, unitNumber: "A7" }]).map((row) => row.unitNumber)).toEqual(["9", "10", "A7"]);
  });
});

describe("the unfinished receipts card", () => {
  it("adds up the phones and finds the oldest reading waiting on a driver", () => {
    const unfinished = readUnfinished({
      driverQueues: { items: [{ pending: 2 }, { pending: 3, stale: true }, { pending: 1, stale: true }] },
      unconfirmedRecords: { items: [{ id: "r1", queuedAt: ago(5 * 3_600_000) }, { id: "r2", queuedAt: null, createdAt: ago(50 * 3_600_000) }], total: 4 },
    });
    expect(unfinishedFigures(unfinished, NOW)).toEqual({
      onPhones: "6",
      phonesLine: "As last reported by the drivers' phones; 2 of them have since gone quiet.",
      waiting: "4",
      waitingLine: "The oldest has been waiting 2 days.",
    });
    expect(unfinishedFigures(readUnfinished({ driverQueues: [{ pending: 1, stale: true }] }), NOW)).toMatchObject({
      phonesLine: "As last reported by the drivers' phones; 1 of them has since gone quiet.",
      waiting: "0",
      waitingLine: "The office has these; somebody has to finish them.",
    });
    expect(unfinishedFigures(null, NOW)).toMatchObject({ onPhones: "—", waiting: "—" });
  });
});

describe("my hours", () => {
  const row = { name: "Dora Driver", motiveDriverId: "md4", driveSec: 3600, shiftSec: 7200, cycleSec: 36000, breakSec: 1800 };

  it.each([
    ["a row under driver", { asOf: ago(MIN), driver: row, headline: "You can drive 1h00 more today." }, true],
    ["a bare list", [row], true],
    ["a refusal alone", { refusal: "motive_unreachable" }, true],
    ["a message alone", { message: "Motive is down." }, true],
    ["no Motive link", { refusal: "no_motive_link", message: "Not linked." }, false],
    ["nothing", {}, false],
  ])("%s is shown: %s", (_, answer, want) => {
    expect(showsHours(readMyHours(answer))).toBe(want);
  });

  it.each([
    ["fresh", ago(5 * MIN), null, true],
    ["15 minutes old", ago(15 * MIN), "These hours are 15 minutes old. Refresh before you set off.", false],
    ["no time", null, "These hours carry no reading time, so nothing here can be checked against a run. Refresh, and check Motive before you set off.", false],
  ])("a reading %s", (_, readAt, warning, headline) => {
    const hours = readMyHours({ driver: row });
    expect(myStaleWarning(hours.row!, readAt, NOW)).toBe(warning);
    expect(showsHeadline(readAt, NOW)).toBe(headline);
  });

  it("warns of nothing old on a refused row", () => {
    expect(myStaleWarning(readMyHours({ driver: { ...row, refusal: "motive_unreachable" } }).row!, null, NOW)).toBeNull();
  });
});
