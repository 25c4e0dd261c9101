import { describe, expect, test } from "vitest";
import { SECTION_INDEX } from "@/shell/search-index";
import { entryOffered } from "@/shell/search-offer";
import { pickingResults, searchResults, type Result } from "@/shell/search-results";
import { readSubjects, type Subject } from "@/shell/search-subjects";
import { editDistance, matchWord, queryWords, singular, words } from "@/shell/search-words";

const FLEET = {
  units: {
    items: [
      { id: "u-120", unitNumber: "120", type: "truck", active: true, year: 2021, make: "Volvo", model: "VNL" },
      { id: "u-12", unitNumber: "12", type: "truck", active: true, year: 2019, make: "Freightliner", model: "Cascadia" },
      { id: "u-7", unitNumber: "7", type: "truck", active: false, year: 2012, make: "Kenworth" },
      { id: "u-53", unitNumber: "53", type: "trailer", active: true },
      { id: "u-blank", unitNumber: "  ", type: "truck" },
      { unitNumber: "99" },
    ],
  },
  readiness: {
    drivers: [
      { entity: { key: "d-2", label: "Dana Driver" } },
      { entity: { key: "d-3", label: "Ștefan Ionescu" } },
      { entity: { key: "", label: "Nobody" } },
    ],
  },
  users: [
    { id: "d-2", name: "Dana Driver", role: "driver", active: true },
    { id: "d-4", name: "Pat Former", role: "driver", active: false },
    { id: "d-5", name: "Riley Recruit", role: "driver", candidate: true },
    { id: "d-6", name: "Olive Office", role: "admin" },
    { id: "d-7", name: "Mo Dispatcher", role: "dispatcher", alsoDrives: true, active: false },
  ],
};

const subjects = readSubjects(FLEET);
const titles = (results: Result[]) => results.map((result) => result.title);
const entry = (key: string) => SECTION_INDEX.find((candidate) => candidate.key === key)!;
const everything = SECTION_INDEX;

describe("the section index", () => {
  test("holds 82 entries with their own keys and 3 to 17 synonyms each; those under /settings begin with the shared words", () => {
    expect(SECTION_INDEX).toHaveLength(82);
    expect(new Set(SECTION_INDEX.map((item) => item.key)).size).toBe(82);
    for (const item of SECTION_INDEX) {
      expect(item.synonyms.length, item.key).toBeGreaterThanOrEqual(3);
      expect(item.synonyms.length, item.key).toBeLessThanOrEqual(17);
      expect(item.description, item.key).toMatch(/^\S.*[.?]$/);
      if (item.href.startsWith("/settings")) expect(item.synonyms.slice(0, 2), item.key).toEqual(["settings", "setări"]);
    }
  });
});

describe("words", () => {
  test.each<[string, string[]]>([
    ["Dispatch board — PTA", ["dispatch", "board", "pta"]],
    ["Setări, pagina principală", ["setari", "pagina", "principala"]],
    ["80/20 split", ["80", "20", "split"]],
    ["  ", []],
    ["Ștefan Ionescu", ["stefan", "ionescu"]],
  ])("%j", (text, want) => {
    expect(words(text)).toEqual(want);
  });

  test.each<[string, string[]]>([
    ["the fuel of my truck", ["fuel", "truck"]],
    ["the", ["the"]],
    ["vreau la", ["vreau", "la"]],
  ])("query words of %j", (query, want) => {
    expect(queryWords(query)).toEqual(want);
  });

  test.each<[string, string]>([
    ["trucks", "truck"],
    ["bus", "bus"],
    ["gps", "gps"],
    ["tanks", "tank"],
  ])("the singular of %s is %s", (word, want) => {
    expect(singular(word)).toBe(want);
  });

  test.each<[string, string, number]>([
    ["trukc", "truck", 1],
    ["trcuk", "truck", 1],
    ["truck", "truck", 0],
    ["tuck", "truck", 1],
    ["ca", "abc", 3],
  ])("edit distance of %s and %s is %d", (a, b, distance) => {
    expect(editDistance(a, b)).toBe(distance);
  });

  test.each<[string, string, boolean, string | null]>([
    ["trucks", "truck", false, "exact"],
    ["truck", "trucks", false, "exact"],
    ["bus", "bu", false, null],
    ["fue", "fuel", false, "prefix"],
    ["uel", "fuel", false, "inside"],
    ["u", "fuel", false, null],
    ["trucj", "truck", false, null],
    ["trucj", "truck", true, "typo"],
    ["tr", "tx", true, null],
    ["fxl", "fuel", true, null],
    ["fual", "fuel", true, "typo"],
    ["fuell", "fuel", true, "typo"],
    ["12a4", "12b4", true, null],
    ["trcuk", "truckers", true, "typo"],
    ["settngs", "settings", true, "typo"],
    ["sotings", "settings", true, null],
    ["dispatchr", "dispatch", true, "typo"],
    ["fuel", "fue", true, null],
  ])("%s against %s (typos %j): %j", (query, word, typos, kind) => {
    expect(matchWord(query, word, typos)).toBe(kind);
  });
});

describe("subjects", () => {
  test("are trucks, trailers and drivers, current before retired, names by value", () => {
    expect(subjects.map((subject) => [subject.label, subject.detail, subject.retired])).toEqual([
      ["Truck 12", "2019 Freightliner Cascadia", false],
      ["Truck 120", "2021 Volvo VNL", false],
      ["Truck 7", "2012 Kenworth · Out of service", true],
      ["Trailer 53", null, false],
      ["Dana Driver", null, false],
      ["Ștefan Ionescu", null, false],
      ["Mo Dispatcher", "Past driver", true],
      ["Pat Former", "Past driver", true],
      ["Riley Recruit", "Recruiting", true],
    ]);
    expect(subjects[0].href).toBe("/units/detail?id=u-12");
    expect(subjects.find((subject) => subject.recruit)?.href).toBe("/drivers/detail?id=d-5");
  });

  test("answers that are not lists give none", () => {
    expect(readSubjects({ units: { message: "no" }, readiness: null, users: "x" })).toEqual([]);
  });
});

describe("search scoring", () => {
  test("pay period ranks the Pay period entry first", () => {
    expect(titles(searchResults("pay period", everything, subjects))[0]).toBe("Pay period");
  });

  test("trucj matches truck as a typo", () => {
    const found = titles(searchResults("trucj", everything, subjects));
    expect(found).toContain("Units — every truck and trailer");
    expect(found).toContain("Fault codes on a truck");
  });

  test("a word that matches some index word literally gets no typo anywhere", () => {
    // tank is a synonym of the fuel check, so it may not be read as a typo of "tasks".
    expect(matchWord("tank", "tasks", true)).toBe("typo");
    expect(titles(searchResults("tank", everything, subjects))).not.toContain("Kelvandor");
  });

  test("trucks matches truck exactly", () => {
    const [first] = searchResults("trucks", everything, subjects);
    expect(first.title).toBe("Units — every truck and trailer");
  });

  test("truck 12 fault offers that truck's fault codes first", () => {
    const [first] = searchResults("truck 12 fault", everything, subjects);
    expect(first).toEqual({
      kind: "go",
      key: "fault-codes-u-12",
      title: "Truck 12 — Fault codes",
      description: "The engine fault codes one truck has reported.",
      href: "/units/detail?id=u-12#fault-codes",
      newTab: false,
    });
  });

  test("a number that names one truck offers it and every part of its file, each a point lower", () => {
    const fleet = subjects.filter((subject) => subject.name !== "120");
    const results = searchResults("12", everything, fleet);
    expect(results[0]).toMatchObject({ title: "Truck 12", description: "Vehicle file · 2019 Freightliner Cascadia", href: "/units/detail?id=u-12" });
    expect(titles(results.slice(1))).toEqual([
      "Truck 12 — Fuel purchases",
      "Truck 12 — Repair history",
      "Truck 12 — Work on record",
      "Truck 12 — What is due",
      "Truck 12 — Documents on file",
      "Truck 12 — Fault codes",
      "Truck 12 — Inspection reports",
      "Truck 12 — Where it is now",
      "Truck 12 — People",
      "Truck 12 — Identification",
    ]);
  });

  test("a number that names two trucks offers only the two trucks", () => {
    expect(titles(searchResults("12", everything, subjects))).toEqual(["Truck 12", "Truck 120"]);
  });

  test("a truck named by its kind word with a typo is found", () => {
    expect(titles(searchResults("trukc 12", everything, subjects))).toEqual(["Truck 12", "Truck 120"]);
  });

  test("a retired subject loses 5", () => {
    const sevens = readSubjects({ units: [{ id: "t7", unitNumber: "7", active: false }, { id: "r7", unitNumber: "7", type: "trailer" }] });
    expect(sevens.map((subject) => subject.label)).toEqual(["Truck 7", "Trailer 7"]);
    expect(titles(searchResults("7", everything, sevens))).toEqual(["Trailer 7", "Truck 7"]);
  });

  test("a query of stop words only searches with them", () => {
    const found = titles(searchResults("the", everything, subjects));
    expect(found).toEqual([
      "Cameras — the road in front of each truck",
      "Profit — is the work paying",
      "Reconcile — QuickBooks against the bank",
      "Company — the firm’s own papers",
      "Who measures the road",
      "QuickBooks — the books against the bank",
      // "theft", a synonym, begins with it
      "Fuel check — card fraud and tank alerts",
      "Fuel gone from a parked truck",
    ]);
  });

  test("more than 15 hits: only the 15 best are listed", () => {
    const results = searchResults("truck", everything, subjects);
    expect(results).toHaveLength(15);
    expect(results[0].title).toBe("Units — every truck and trailer");
  });

  test("an empty query gives the default sections, as far as they are offered", () => {
    const withoutEld = everything.filter((item) => !item.eld);
    expect(searchResults("  ", withoutEld, subjects).map((result) => result.key)).toEqual(["fuel-check", "units", "drivers", "documents", "alerts"]);
  });

  test("a section that is part of a file is offered for picking", () => {
    const results = searchResults("inspection reports", everything, subjects);
    expect(results[0]).toMatchObject({ kind: "pick", key: "inspection-reports", title: "Driver inspection reports by truck" });
  });

  test("Romanian words without their marks find the section", () => {
    expect(titles(searchResults("setari perioada de plata", everything, subjects))[0]).toBe("Pay period");
  });
});

describe("picking a subject", () => {
  test("an empty query lists every fitting subject with its detail", () => {
    const results = pickingResults("", entry("fault-codes"), subjects, false);
    expect(results.map((result) => [result.title, result.description])).toEqual([
      ["Truck 12 — Fault codes", "2019 Freightliner Cascadia"],
      ["Truck 120 — Fault codes", "2021 Volvo VNL"],
      ["Truck 7 — Fault codes", "2012 Kenworth · Out of service"],
    ]);
  });

  test.each<[string, string, string[]]>([
    ["a number lists the trucks it names, best first", "12", ["Truck 12 — Identification", "Truck 120 — Identification"]],
    ["a word that is not in a name leaves nothing", "12 fault", []],
    ["a name with a typo", "dnaa", []],
    ["a trailer by its kind word", "trailer 53", ["Trailer 53 — Identification"]],
  ])("%s", (_, query, want) => {
    expect(titles(pickingResults(query, entry("identification"), subjects, false))).toEqual(want);
  });

  test("driver names forgive a typo while picking a driver, recruits only where they count", () => {
    expect(titles(pickingResults("dnaa", entry("driver-mvr"), subjects, false))).toEqual(["Dana Driver — Driving records"]);
    expect(titles(pickingResults("riley", entry("driver-mvr"), subjects, false))).toEqual([]);
    expect(titles(pickingResults("riley", entry("driver-documents"), subjects, false))).toEqual(["Riley Recruit — Documents"]);
  });

  test("with no drivers in the fleet, the list of drivers is offered, once the subjects are read", () => {
    const trucksOnly = subjects.filter((subject: Subject) => subject.kind !== "driver");
    expect(pickingResults("", entry("driver-documents"), trucksOnly, true)).toEqual([]);
    expect(pickingResults("", entry("driver-documents"), trucksOnly, false)).toEqual([
      { kind: "go", key: "by-hand-driver-documents", title: "Open the list of drivers", description: entry("driver-documents").description, href: "/drivers", newTab: false },
    ]);
    expect(titles(pickingResults("", entry("location"), [], false))).toEqual(["Open the list of units"]);
  });
});

describe("which sections are offered", () => {
  test.each<[string, string, boolean, boolean]>([
    ["profit", "manager", true, false],
    ["profit", "admin", true, true],
    ["fleet-costs", "manager", true, true],
    ["fleet-costs", "dispatcher", true, false],
    ["fuel-purchases", "admin", false, false],
    ["fuel-by-truck", "admin", false, false],
    ["fuel-check", "admin", false, true],
  ])("%s for a %s with the ELD %j: %j", (key, role, hasEld, offered) => {
    expect(entryOffered(entry(key), () => true, role, hasEld)).toBe(offered);
  });

  test("a part of a file is tested by the file's page", () => {
    const tested: string[] = [];
    const record = (route: string) => (tested.push(route), true);
    entryOffered(entry("fault-codes"), record, "admin", true);
    entryOffered(entry("driver-mvr"), record, "admin", true);
    expect(tested).toEqual(["/units/detail", "/drivers/detail"]);
  });
});

