// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { readCatalogue } from "@/documents/document-model";
import { TypePicker } from "@/documents/type-picker";
import { mount, unmount } from "../harness";

const CATALOGUE = readCatalogue([
  { code: "CDL", label: "CDL licence", scope: "driver", order: 1 },
  { code: "MEC", label: "Médical card", scope: "driver", order: 2, restricted: true },
  { code: "ANNUAL", label: "Annual inspection", scope: "unit", order: 1 },
]);

const changes = vi.fn();

function Picker({ emptyLabel, start = "" }: { emptyLabel?: string; start?: string }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <TypePicker
        aria-label="Type"
        entries={CATALOGUE}
        value={value}
        emptyLabel={emptyLabel}
        onChange={(code) => {
          changes(code);
          setValue(code);
        }}
      />
      <button type="button">elsewhere</button>
    </>
  );
}

const box = () => document.querySelector<HTMLInputElement>('[role="combobox"]')!;
const options = () => [...document.querySelectorAll('[role="option"]')].map((node) => node.textContent);
const highlighted = () => document.querySelector('[role="option"][aria-selected="true"]')?.textContent ?? null;

async function key(name: string) {
  await act(async () => box().dispatchEvent(new KeyboardEvent("keydown", { key: name, bubbles: true })));
}

async function typeText(text: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(box(), text);
    box().dispatchEvent(new Event("input", { bubbles: true }));
  });
}

afterEach(() => {
  unmount();
  changes.mockClear();
});

describe("the document-type picker", () => {
  it("opens on focus with the empty entry first, and picks with the keys", async () => {
    await mount(<Picker emptyLabel="All types" />);
    await act(async () => box().focus());
    expect(options()).toEqual(["All types", "CDL licence", "Médical cardRestricted", "Annual inspection"]);
    expect(highlighted()).toBe("All types");
    await key("ArrowDown");
    await key("ArrowDown");
    await key("ArrowUp");
    expect(highlighted()).toBe("CDL licence");
    await key("Enter");
    expect(changes).toHaveBeenCalledWith("CDL");
    expect(options()).toEqual([]);
    expect(box().value).toBe("CDL licence");
  });

  it("keeps the highlight inside the list", async () => {
    await mount(<Picker />);
    await act(async () => box().focus());
    await key("ArrowUp");
    expect(highlighted()).toBe("CDL licence");
    for (let i = 0; i < 5; i++) await key("ArrowDown");
    expect(highlighted()).toBe("Annual inspection");
  });

  it("narrows by label or code without accents, and says when nothing matches", async () => {
    await mount(<Picker emptyLabel="All types" />);
    await act(async () => box().focus());
    await typeText("MEDICAL");
    expect(options()).toEqual(["Médical cardRestricted"]);
    await typeText("annual");
    expect(options()).toEqual(["Annual inspection"]);
    await typeText("zebra ");
    expect(options()).toEqual([]);
    expect(document.body.textContent).toContain("Nothing matches “zebra”.");
  });

  it("closes on Escape without letting the key reach what holds it, and reopens on ArrowDown", async () => {
    const outer = vi.fn();
    document.addEventListener("keydown", outer);
    await mount(<Picker start="MEC" />);
    await act(async () => box().focus());
    await key("Escape");
    expect(options()).toEqual([]);
    expect(outer).not.toHaveBeenCalled();
    expect(box().value).toBe("Médical card");
    await key("ArrowDown");
    expect(highlighted()).toBe("Médical cardRestricted");
    document.removeEventListener("keydown", outer);
  });

  it("picks with the mouse and closes on a press outside", async () => {
    await mount(<Picker />);
    await act(async () => box().focus());
    const annual = [...document.querySelectorAll<HTMLElement>('[role="option"]')].find((node) => node.textContent === "Annual inspection")!;
    await act(async () => {
      annual.dispatchEvent(new MouseEvent("mousedown", { bubbles: true }));
      annual.click();
    });
    expect(changes).toHaveBeenCalledWith("ANNUAL");
    await act(async () => box().click());
    expect(options()).toHaveLength(3);
    await act(async () => document.querySelector("button")!.dispatchEvent(new MouseEvent("mousedown", { bubbles: true })));
    expect(options()).toEqual([]);
  });
});
