import { describe, expect, it } from "vitest";
import { blockedItemLine, blockedLine, closingLink, nextThirtyDays, readBlockers, upcomingHeadline, upcomingWhen } from "@/dashboard/banner-model";

const expired = (fields: Record<string, unknown> = {}) => ({ typeCode: "MEC", label: "Medical card", stops: true, state: "expired", dueDate: "2026-03-01", daysLeft: -4, ...fields });
const blocker = (scope: string, key: string, items: unknown[], label?: string) => ({ entity: { scope, key, label }, items });

describe("what may not be dispatched", () => {
  it("keeps only expired papers that stop, and each entity once", () => {
    const read = readBlockers({
      blockers: [
        blocker("driver", "u4", [expired(), expired({ state: "urgent" }), expired({ stops: false })], " Dora Driver "),
        blocker("driver", "u4", [expired({ typeCode: "CDL", label: null })], "Dora Driver"),
        blocker("unit", "101", [expired({ typeCode: "REG", label: "Registration" })]),
        blocker("unit", "102", [expired({ state: "ok" })]),
        blocker("trailer", "T1", [expired()]),
      ],
    });
    expect(read.map((entry) => [entry.scope, entry.label, entry.items.map((item) => item.label)])).toEqual([
      ["driver", "Dora Driver", ["Medical card", "CDL"]],
      ["unit", "101", ["Registration"]],
    ]);
    expect(blockedLine(read)).toBe("Not road-legal today: 1 driver and 1 truck");
  });

  it.each([
    [[["driver", "u1"], ["driver", "u2"]], "Not road-legal today: 2 drivers"],
    [[["unit", "101"], ["unit", "102"], ["company", "c1"]], "Not road-legal today: 2 trucks and the carrier’s own file"],
    [[["driver", "u1"], ["unit", "101"], ["company", "c1"]], "Not road-legal today: 1 driver, 1 truck and the carrier’s own file"],
  ])("counts %j", (entities, want) => {
    expect(blockedLine(readBlockers({ blockers: entities.map(([scope, key]) => blocker(scope, key, [expired()])) }))).toBe(want);
  });

  it.each([
    [{ daysLeft: null, dueDate: null }, "Medical card — expired"],
    [{ daysLeft: -1 }, "Medical card — expired yesterday (Mar 1, 2026)"],
    [{ daysLeft: -12 }, "Medical card — expired 12 days ago (Mar 1, 2026)"],
  ])("words an item %j", (fields, want) => {
    expect(blockedItemLine(readBlockers({ blockers: [blocker("driver", "u4", [expired(fields)])] })[0].items[0])).toBe(want);
  });

  it.each([
    [[blocker("driver", "u4", [expired()], "Dora Driver")], { text: "Open Dora Driver’s file", href: "/drivers/detail?id=u4" }],
    [[blocker("unit", "101", [expired()])], { text: "Open the trucks", href: "/units" }],
    [[blocker("company", "c1", [expired()], "Stand-in Freight")], { text: "Open the company documents", href: "/documents" }],
    [[blocker("unit", "101", [expired()]), blocker("unit", "102", [expired()])], { text: "All documents", href: "/documents" }],
  ])("closes with %j", (blockers, want) => {
    expect(closingLink(readBlockers({ blockers }))).toEqual(want);
  });
});

describe("the next 30 days", () => {
  const NOW = Date.parse("2026-03-05T22:00:00Z");
  const alert = (message: string, fields: Record<string, unknown>) => ({ message, severity: "warning", ...fields });

  it("lists what runs out within 30 days, soonest first", () => {
    const items = nextThirtyDays(
      [
        alert("registration", { dueDate: "2026-03-06", vehicleRecordDueDate: "2026-04-14" }),
        alert("annual", { dueDate: "2026-03-20", daysLeft: 0 }),
        alert("pm", { vehicleRecordDueDate: "2026-03-15T00:00:00Z" }),
        alert("too far", { dueDate: "2026-04-05" }),
        alert("past", { dueDate: "2026-03-04" }),
        alert("critical", { dueDate: "2026-03-07", severity: "error" }),
        alert("already expired", { dueDate: "2026-03-07", documentState: "expired" }),
        alert("a message", { dueDate: "2026-03-07", messageId: "m1" }),
        alert("no date", {}),
      ],
      NOW,
    );
    expect(items.map((item) => [item.alert.message, upcomingWhen(item)])).toEqual([
      ["registration", "tomorrow (Mar 6, 2026)"],
      ["pm", "in 10 days (Mar 15, 2026)"],
      ["annual", "today (Mar 20, 2026)"],
    ]);
    expect(nextThirtyDays([alert("thirty", { dueDate: "2026-04-04" })], NOW)).toHaveLength(1);
  });

  it("takes the record's date when it is the earlier one", () => {
    const [item] = nextThirtyDays([alert("both", { dueDate: "2026-03-25", daysLeft: 20, vehicleRecordDueDate: "2026-03-08" })], NOW);
    expect([item.date, item.daysLeft]).toEqual(["2026-03-08", 3]);
  });

  it.each([
    [1, "1 thing to resolve before it expires"],
    [3, "3 things to resolve before they expire"],
  ])("headline for %i", (count, want) => expect(upcomingHeadline(count)).toBe(want));
});
