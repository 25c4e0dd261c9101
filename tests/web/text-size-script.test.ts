// @vitest-environment jsdom
import { afterEach, describe, expect, test, vi } from "vitest";
import { TEXT_SIZE_SCRIPT } from "@/core/text-size-script";

const run = () => new Function(TEXT_SIZE_SCRIPT)();

describe("text-size script", () => {
  afterEach(() => {
    document.documentElement.style.fontSize = "";
    localStorage.clear();
    vi.restoreAllMocks();
  });

  test.each([
    ["large", "135%"],
    ["xlarge", "170%"],
    ["huge", ""],
    [null, ""],
  ])("druvo_text_size %s sets the root font size to %j", (stored, size) => {
    if (stored !== null) localStorage.setItem("druvo_text_size", stored);
    run();
    expect(document.documentElement.style.fontSize).toBe(size);
  });

  test("a refused storage is ignored", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(run).not.toThrow();
    expect(document.documentElement.style.fontSize).toBe("");
  });
});
