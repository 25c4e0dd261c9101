// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CountBadge, countBadgeText } from "@/shell/count-badge";
import { ExpandableHint } from "@/shell/expandable-hint";
import { UnitLink, unitHref } from "@/shell/unit-link";

const push = vi.fn();
vi.mock("next/navigation", () => ({ useRouter: () => ({ push }) }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let host: HTMLDivElement;
let root: Root;

function render(element: React.ReactElement) {
  act(() => root.render(element));
}

beforeEach(() => {
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
  push.mockClear();
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("ExpandableHint", () => {
  const line = () => host.querySelector("button")!;
  const panel = () => document.getElementById(line().getAttribute("aria-controls")!)!;
  const mode = () => (panel().hidden ? "closed" : line().textContent?.endsWith("Less") ? "inline" : "floating");

  // A pointer of `kind`; the device can hover when a mouse is on it.
  function pointer(kind: "mouse" | "touch" | "pen", { hoverDevice = kind === "mouse" } = {}) {
    vi.stubGlobal("matchMedia", (query: string) => ({ matches: hoverDevice && query === "(hover: hover)" }));
    const move = (type: "pointerover" | "pointerout") =>
      act(() => {
        const event = new MouseEvent(type, { bubbles: true, relatedTarget: type === "pointerover" ? document.body : null });
        Object.defineProperty(event, "pointerType", { value: kind });
        (type === "pointerover" ? line() : line()).dispatchEvent(event);
      });
    return {
      enter: () => move("pointerover"),
      leave: () => move("pointerout"),
      press: () => act(() => line().click()),
      wait: (ms: number) => act(() => vi.advanceTimersByTime(ms)),
    };
  }

  beforeEach(() => {
    vi.useFakeTimers();
    render(<ExpandableHint short="Why this matters." details="The longer text." />);
  });

  it("floats while the mouse rests on it, pins on a press, and after Less ignores hovering until the mouse comes back", () => {
    const mouse = pointer("mouse");
    mouse.enter();
    mouse.wait(149);
    expect(mode()).toBe("closed");
    mouse.wait(1);
    expect(mode()).toBe("floating");
    expect(line().getAttribute("aria-expanded")).toBe("true");

    mouse.press();
    expect(mode()).toBe("inline");
    mouse.press();
    expect(mode()).toBe("closed");

    // Still under the mouse, and it stays closed.
    mouse.enter();
    mouse.wait(500);
    expect(mode()).toBe("closed");
    mouse.leave();
    mouse.wait(180);
    mouse.enter();
    mouse.wait(150);
    expect(mode()).toBe("floating");
  });

  it("on a touch screen opens only by pressing", () => {
    const touch = pointer("touch");
    touch.enter();
    touch.wait(1000);
    expect(mode()).toBe("closed");
    touch.press();
    expect(mode()).toBe("inline");
  });

  it.each(["touch", "pen"] as const)("a %s entering or leaving ends the wait a mouse started", (kind) => {
    const mouse = pointer("mouse");
    const other = pointer(kind, { hoverDevice: true });
    mouse.enter();
    mouse.wait(100);
    other.leave();
    mouse.wait(500);
    expect(mode()).toBe("closed");

    mouse.enter();
    mouse.wait(150);
    expect(mode()).toBe("floating");
    mouse.leave();
    mouse.wait(100);
    other.enter();
    mouse.wait(500);
    expect(mode()).toBe("floating");
  });

  it("closes on Escape", () => {
    pointer("mouse").press();
    act(() => line().dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    expect(mode()).toBe("closed");
  });
});

describe("CountBadge", () => {
  const label = (count: number) => `${count} waiting`;
  it.each([
    { value: 0, want: null },
    { value: -3, want: null },
    { value: 0.9, want: null },
    { value: "5", want: null },
    { value: Number.NaN, want: null },
    { value: Number.POSITIVE_INFINITY, want: null },
    { value: 2.7, want: { text: "2", label: "2 waiting" } },
    { value: 99, want: { text: "99", label: "99 waiting" } },
    { value: 150, want: { text: "99+", label: "150 waiting" } },
  ])("$value gives $want", ({ value, want }) => {
    expect(countBadgeText(value, label)).toEqual(want);
  });

  it("hides the number from screen readers and speaks the label", () => {
    render(<CountBadge value={3} label={label} />);
    const number = host.querySelector('[aria-hidden="true"]')!;
    expect(number.textContent).toBe("3");
    expect(number.getAttribute("title")).toBe("3 waiting");
    expect(host.querySelector(".sr-only")?.textContent).toBe("3 waiting");
  });
});

describe("UnitLink", () => {
  it.each([
    { number: "101", id: "u-9", want: "/units/detail?id=u-9" },
    { number: "T 7/A", id: undefined, want: "/units/detail?number=T%207%2FA" },
  ])("$number ($id) leads to $want", ({ number, id, want }) => {
    expect(unitHref(number, id)).toBe(want);
  });

  it("inside another clickable element it is a focusable link role that keeps the click to itself", () => {
    const outer = vi.fn();
    render(
      <div role="button" onClick={outer}>
        <UnitLink unitNumber="101" nested />
      </div>,
    );
    const link = host.querySelector('[role="link"]') as HTMLElement;
    expect(link.tabIndex).toBe(0);
    act(() => link.click());
    act(() => link.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    expect(push.mock.calls).toEqual([["/units/detail?number=101"], ["/units/detail?number=101"]]);
    expect(outer).not.toHaveBeenCalled();
  });

  it("otherwise is an ordinary link whose click goes no further", () => {
    const outer = vi.fn();
    render(
      <div onClick={outer}>
        <UnitLink unitNumber="101" unitId="u-9">
          Truck 101
        </UnitLink>
      </div>,
    );
    const link = host.querySelector("a")!;
    expect([link.getAttribute("href"), link.textContent]).toEqual(["/units/detail?id=u-9", "Truck 101"]);
    link.addEventListener("click", (event) => event.preventDefault());
    act(() => link.click());
    expect(outer).not.toHaveBeenCalled();
  });
});
