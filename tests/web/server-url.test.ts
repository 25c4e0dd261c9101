import { describe, expect, test } from "vitest";
import { normaliseServerUrl } from "@/core/server-url";

describe("the server address the gate keeps", () => {
  test.each<[string, string | null]>([
    [" https://fleet.example.com/admin/?tab=1#top ", "https://fleet.example.com/admin"],
    ["http://127.0.0.1:6231//", "http://127.0.0.1:6231"],
    ["HTTPS://Fleet.Example.com", "https://fleet.example.com"],
    ["https://dana:secret@fleet.example.com/", "https://fleet.example.com"],
    ["ftp://fleet.example.com", null],
    ["javascript:alert(1)", null],
    ["fleet.example.com", null],
    ["/api", null],
    ["   ", null],
  ])("%j is kept as %j", (typed, kept) => {
    expect(normaliseServerUrl(typed)).toBe(kept);
  });
});
