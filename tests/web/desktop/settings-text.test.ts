import { describe, expect, test } from "vitest";
import { pinDigits } from "@/core/pin-field";
import { intervalChoices, lockDelayChoices, scannedFilesLinkText, startAtLoginLine } from "@/desktop/settings-text";

const labels = (choices: { label: string }[]) => choices.map((choice) => choice.label);

describe("choices", () => {
  test("a stored interval that is none of the choices comes first, as itself", () => {
    expect(labels(intervalChoices(45))[0]).toBe("Every 45 minutes");
    expect(intervalChoices(45)).toHaveLength(7);
    expect(intervalChoices(60)).toHaveLength(6);
  });

  test.each<[number, string, number]>([
    [10, "After 10 minutes", 8],
    [2, "After 2 minutes", 8],
    [15, "After 1 minute", 7],
    [0, "After 1 minute", 7],
  ])("a stored lock delay of %i: first choice %s, %i in all", (stored, first, count) => {
    const choices = lockDelayChoices(stored, 480);
    expect(choices[0].label).toBe(first);
    expect(choices).toHaveLength(count);
    expect(choices.some((choice) => choice.minutes === stored)).toBe(true);
  });

  test("lock delays above the maximum are left out, never the stored one", () => {
    expect(labels(lockDelayChoices(30, 60))).toEqual([
      "After 1 minute",
      "After 5 minutes",
      "After 15 minutes",
      "After 30 minutes",
      "After an hour",
      "Never — only at startup and after sleep",
    ]);
  });
});

describe("lines", () => {
  const base = { startAtLogin: false, startAtLoginKnown: true, startAtLoginLocked: false, packaged: false };
  test.each<[string, Partial<typeof base>, string]>([
    ["unknown", { startAtLoginKnown: false }, "This computer would not say whether it is set up to do this. Nothing was changed."],
    ["locked on", { startAtLoginLocked: true, startAtLogin: true }, "This computer's administrator has it start at sign-in, so it can't be changed here."],
    ["locked off", { startAtLoginLocked: true }, "Turned off in Windows Settings › Apps › Startup, so it can't be turned on from here. Turn it on there. If it is grayed out, this computer's administrator decides it."],
    ["free", {}, "It opens on its own every morning, so nothing is missed on the days nobody thinks to open it."],
    ["free, packaged", { packaged: true }, "It opens on its own every morning, so nothing is missed on the days nobody thinks to open it. Windows Settings › Apps › Startup has the same switch."],
  ])("start at login %s", (_, state, line) => {
    expect(startAtLoginLine({ ...base, ...state })).toBe(line);
  });

  test.each<[number, string]>([
    [0, "Scanned files →"],
    [3, "3 could not be sent →"],
  ])("%i failed scans: %s", (failed, line) => {
    expect(scannedFilesLinkText(failed)).toBe(line);
  });

  test.each<[string, string]>([
    ["12a3-456789", "12345678"],
    ["١٢٣٤", ""],
    [" 0042 ", "0042"],
  ])("a PIN field keeps %j as %j", (typed, kept) => {
    expect(pinDigits(typed)).toBe(kept);
  });
});
