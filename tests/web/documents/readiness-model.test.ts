import { describe, expect, it } from "vitest";
import { inOrder, itemLine, needsYou, needsYouHeadline, readReadiness } from "@/documents/readiness-model";

const item = (fields: Record<string, unknown>) => readReadiness({ items: [{ typeCode: "CDL", label: "CDL licence", ...fields }] }).items[0];

describe("a driver's own checklist", () => {
  it("sorts by severity, then order, then label; an unknown state counts as expiring soon", () => {
    const { label, items } = readReadiness({
      entity: { label: " Dora Driver " },
      items: [
        { typeCode: "A", label: "Ok one", state: "ok" },
        { typeCode: "B", label: "Zed", state: "expired", order: 2 },
        { typeCode: "C", label: "Alpha", state: "expired", order: 2 },
        { typeCode: "D", state: "expired", order: 1 },
        { typeCode: "E", label: "Odd", state: "renewing" },
        { typeCode: "F", label: "Soon", state: "urgent" },
        { label: "No state" },
        "junk",
      ],
    });
    expect(label).toBe("Dora Driver");
    expect(items.map((entry) => entry.label)).toEqual(["D", "Alpha", "Zed", "No state", "Soon", "Odd", "Ok one"]);
    expect(needsYou(items)).toHaveLength(6);
    expect(inOrder(items).map((entry) => entry.typeCode)).toEqual(["A"]);
  });

  it.each([
    [{ dueFromHire: true, state: "warn" }, "The first one is due soon.", "amber"],
    [{ dueFromHire: true, state: "urgent", daysLeft: 0 }, "The first one is due today.", "amber"],
    [{ dueFromHire: true, state: "urgent", daysLeft: 1 }, "The first one is due tomorrow.", "amber"],
    [{ dueFromHire: true, state: "warn", daysLeft: 12 }, "The first one is due in 12 days.", "amber"],
    [{ dueFromHire: true, state: "ok", dueDate: "2026-01-05T00:00:00Z" }, "Not needed yet. The first one is due Jan 5, 2026.", "grey"],
    [{ dueFromHire: true, state: "expired" }, "Not needed yet.", "red"],
    [{ state: "missing", undated: true }, "On file. No date on it yet.", "amber"],
    [{ state: "missing" }, "The office has no copy of this.", "amber"],
    [{ state: "expired" }, "Expired.", "red"],
    [{ state: "expired", daysLeft: 0 }, "Expired.", "red"],
    [{ state: "expired", daysLeft: -1 }, "Expired yesterday.", "red"],
    [{ state: "expired", daysLeft: -9 }, "Expired 9 days ago.", "red"],
    [{ state: "warn" }, "Runs out soon.", "amber"],
    [{ state: "urgent", daysLeft: 0 }, "Runs out today.", "amber"],
    [{ state: "urgent", daysLeft: 1 }, "Runs out tomorrow.", "amber"],
    [{ state: "warn", daysLeft: 30 }, "Runs out in 30 days.", "amber"],
    [{ state: "ok", dueDate: "2027-08-07" }, "Good until Aug 7, 2027.", "green"],
    [{ state: "ok" }, "On file.", "green"],
    [{ state: "renewing" }, "Call the office about this one.", "amber"],
  ])("%j reads %j", (fields, text, tone) => {
    expect(itemLine(item(fields))).toEqual({ text, tone });
  });

  it.each([
    [[{ state: "ok" }], null],
    [[{ state: "warn" }], { text: "One document needs you", offTheRoad: false }],
    [[{ state: "expired", stops: true }, { state: "missing" }], { text: "2 documents need you", offTheRoad: true }],
  ])("the dashboard's headline of %j", (items, headline) => {
    expect(needsYouHeadline(readReadiness({ items }).items)).toEqual(headline);
  });
});
