// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LANDED_ATTRIBUTE, landOnSection, landingOn, stopLanding } from "@/shell/section-landing";

const scrollTo = vi.fn();

function section(id: string): HTMLElement {
  const element = document.createElement("section");
  element.id = id;
  document.body.appendChild(element);
  return element;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.stubGlobal("scrollTo", scrollTo);
  scrollTo.mockClear();
  window.history.replaceState(null, "", "/settings/");
});

afterEach(() => {
  stopLanding();
  document.body.replaceChildren();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("landing on a section", () => {
  it("waits for a section that arrives with the page's data, marks it and focuses it", () => {
    const onDone = vi.fn();
    landOnSection("settings-pay-period", { onDone });
    vi.advanceTimersByTime(3_000);
    const target = section("settings-pay-period");
    vi.advanceTimersByTime(100);
    expect(scrollTo).toHaveBeenCalledTimes(1);
    expect(target.hasAttribute(LANDED_ATTRIBUTE)).toBe(true);
    expect(document.activeElement).toBe(target);
    expect(target.getAttribute("tabindex")).toBe("-1");
    vi.advanceTimersByTime(2_400);
    expect(target.hasAttribute(LANDED_ATTRIBUTE)).toBe(false);
    vi.advanceTimersByTime(2_600);
    expect(onDone).toHaveBeenCalledTimes(1);
    target.blur();
    expect(target.hasAttribute("tabindex")).toBe(false);
  });

  it("calls onMissed 12 s after the route matched when the section never shows up", () => {
    const onMissed = vi.fn();
    landOnSection("nowhere", { href: "/settings", onMissed });
    vi.advanceTimersByTime(11_900);
    expect(onMissed).not.toHaveBeenCalled();
    vi.advanceTimersByTime(100);
    expect(onMissed).toHaveBeenCalledTimes(1);
    expect(landingOn()).toBeNull();
  });

  it("waits for its route first, and gives up silently after 30 s", () => {
    const onMissed = vi.fn();
    landOnSection("fuel", { href: "/fuel?tab=check", onMissed });
    section("fuel");
    vi.advanceTimersByTime(29_900);
    expect(scrollTo).not.toHaveBeenCalled();
    vi.advanceTimersByTime(200);
    expect(landingOn()).toBeNull();
    expect(onMissed).not.toHaveBeenCalled();
  });

  it.each([
    { what: "the wheel", event: () => new WheelEvent("wheel") },
    { what: "a key", event: () => new KeyboardEvent("keydown", { key: "ArrowDown" }) },
    { what: "a mouse press", event: () => new MouseEvent("mousedown") },
  ])("ends when the user moves the page with $what", ({ event }) => {
    const onMissed = vi.fn();
    landOnSection("later", { onMissed });
    window.dispatchEvent(event());
    expect(landingOn()).toBeNull();
    section("later");
    vi.advanceTimersByTime(13_000);
    expect(scrollTo).not.toHaveBeenCalled();
    expect(onMissed).not.toHaveBeenCalled();
  });

  it("is not ended by a held key's repeats, and is replaced by a newer landing", () => {
    landOnSection("first");
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowDown", repeat: true }));
    expect(landingOn()).toBe("first");
    landOnSection("second");
    expect(landingOn()).toBe("second");
  });
});
