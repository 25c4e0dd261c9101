// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { SearchPalette, type LandingOptions } from "@/shell/search-palette";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { click, mount, settle, unmount } from "../harness";

const nav = vi.hoisted(() => ({ push: vi.fn(), pathname: "/" }));
vi.mock("next/navigation", () => ({ useRouter: () => ({ push: nav.push }), usePathname: () => nav.pathname }));

const UNITS = { items: [{ id: "un-12", unitNumber: "12", type: "truck", active: true, year: 2019, make: "Freightliner" }, { id: "un-53", unitNumber: "53", type: "trailer", active: true }] };
const READINESS = { drivers: [{ entity: { key: "u2", label: "Dana Driver" } }] };

function fleet(overrides: Partial<Record<"units" | "readiness" | "users", () => Answer | Promise<Answer>>> = {}) {
  return (request: SeenRequest): Answer | Promise<Answer> => {
    if (request.path === "/units") return overrides.units?.() ?? json(UNITS);
    if (request.path === "/documents/readiness") return overrides.readiness?.() ?? json(READINESS);
    if (request.path.startsWith("/users?")) return overrides.users?.() ?? json([]);
    return json({ message: "no such path" }, 404);
  };
}

const land = vi.fn<(id: string, options: LandingOptions) => void>();

function Shell({ offer = () => true, role = "admin" }: { offer?: (route: string) => boolean; role?: string }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button type="button">before</button>
      <SearchPalette open={open} onOpen={() => setOpen(true)} onClose={() => setOpen(false)} role={role} hasEld offer={offer} landOnSection={land} />
    </>
  );
}

async function start(route = fleet(), props: Parameters<typeof Shell>[0] = {}) {
  localStorage.setItem("accessToken", "t1");
  const server = fakeServer(route);
  await mount(<Shell {...props} />);
  return server;
}

async function press(key: string, init: KeyboardEventInit = {}, target: EventTarget = document.activeElement ?? document.body) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  await act(async () => {
    target.dispatchEvent(event);
  });
  return event;
}

async function ctrlK() {
  const event = await press("k", { ctrlKey: true });
  await settle();
  return event;
}

const input = () => document.querySelector<HTMLInputElement>('[role="dialog"] input')!;
const options = () => [...document.querySelectorAll('[role="option"]')];
const titles = () => options().map((option) => option.firstElementChild!.textContent);
const activeTitle = () => document.querySelector('[role="option"][aria-selected="true"]')?.firstElementChild?.textContent;
const live = () => document.querySelector("[aria-live]")!.textContent;

async function search(text: string) {
  const field = input();
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(field, text);
    field.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

beforeEach(() => {
  localStorage.clear();
  nav.push.mockClear();
  nav.pathname = "/";
  land.mockClear();
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("opening and closing", () => {
  test("Control+K opens the palette on the field, and closes it again, returning the focus", async () => {
    await start();
    const before = document.querySelector<HTMLButtonElement>("button")!;
    before.focus();
    const opening = await ctrlK();
    expect(opening.defaultPrevented).toBe(true);
    expect(document.querySelector('[role="dialog"]')!.getAttribute("aria-label")).toBe("Search");
    expect(document.activeElement).toBe(input());
    expect(input().placeholder).toBe("Search the app…");
    expect(input().getAttribute("aria-label")).toBe("Search for a section, a truck or a driver");

    await ctrlK();
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(document.activeElement).toBe(before);
  });

  test.each<[string, KeyboardEventInit]>([
    ["with Shift", { ctrlKey: true, shiftKey: true }],
    ["with Alt", { ctrlKey: true, altKey: true }],
    ["without Control or Meta", {}],
  ])("K %s does nothing", async (_, init) => {
    await start();
    const event = await press("k", init);
    expect(event.defaultPrevented).toBe(false);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  test("Meta+K opens it too; Escape closes it and goes no further", async () => {
    await start();
    await press("k", { metaKey: true });
    const seenByPage = vi.fn();
    document.addEventListener("keydown", seenByPage);
    await press("Escape");
    document.removeEventListener("keydown", seenByPage);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
    expect(seenByPage).not.toHaveBeenCalled();
  });

  test("a change of route while open closes it", async () => {
    await start();
    await ctrlK();
    nav.pathname = "/units/";
    await act(async () => {
      await search("x");
    });
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  test("a press on the backdrop closes it; Tab keeps the focus in the dialog", async () => {
    await start();
    await ctrlK();
    const close = document.querySelector<HTMLButtonElement>('[aria-label="Close the search"]')!;
    await press("Tab");
    expect(document.activeElement).toBe(close);
    await press("Tab");
    expect(document.activeElement).toBe(input());
    await press("Tab", { shiftKey: true });
    expect(document.activeElement).toBe(close);

    const backdrop = document.querySelector('[role="dialog"]')!.parentElement!;
    await act(async () => {
      backdrop.dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
    });
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });
});

describe("the trucks and drivers", () => {
  test("are read once, in parallel, the first time it opens", async () => {
    const { seen } = await start();
    expect(seen).toEqual([]);
    await ctrlK();
    await ctrlK();
    await ctrlK();
    expect(seen.map((request) => request.path)).toEqual(["/units", "/documents/readiness", "/users?active=false&limit=100&page=1"]);
  });

  test("only where the user may open the files", async () => {
    const { seen } = await start(fleet(), { offer: (route) => route !== "/drivers/detail" });
    await ctrlK();
    expect(seen.map((request) => request.path)).toEqual(["/units"]);
  });

  test("while they are read, and after they failed, the no-results text says so; the next opening reads them all again", async () => {
    let answerUnits!: (answer: Response) => void;
    const { seen } = await start(fleet({ units: () => new Promise<Response>((done) => (answerUnits = done)), users: () => json({ message: "down" }, 500) }));
    await ctrlK();
    await search("zzzz");
    expect(titles()).toEqual([]);
    expect(live()).toBe("Reading the trucks and drivers…");

    await act(async () => answerUnits(json(UNITS)));
    await settle();
    expect(live()).toBe(
      "Nothing matches “zzzz”. Try one word, such as fuel or documents, a truck number, or part of a driver’s name. The trucks and drivers could not be read just now, so only the sections were searched.",
    );
    await search("12");
    expect(titles()[0]).toBe("Truck 12");

    await ctrlK();
    await ctrlK();
    expect(seen.filter((request) => request.path === "/units")).toHaveLength(2);
  });
});

describe("results and keys", () => {
  test("an empty field shows the hint and the default sections; the live region counts them", async () => {
    await start();
    await ctrlK();
    expect(document.body.textContent).toContain("Type a section, a truck number or a driver’s name. Try “fuel” or “pay period”.");
    expect(titles()).toEqual(["Fuel purchases", "Fuel check — card fraud and tank alerts", "Units — every truck and trailer", "Drivers — one qualification file each", "Documents — every paper and what is missing", "Alerts"]);
    expect(live()).toBe("6 results.");
  });

  test("Down and Up move the active result and wrap; a change of the query starts at the first; Enter goes there", async () => {
    await start();
    await ctrlK();
    expect(activeTitle()).toBe("Fuel purchases");
    await press("ArrowUp");
    expect(activeTitle()).toBe("Alerts");
    await press("ArrowDown");
    await press("ArrowDown");
    expect(activeTitle()).toBe("Fuel check — card fraud and tank alerts");
    await search("pay period");
    expect(activeTitle()).toBe("Pay period");
    await press("Enter");
    expect(nav.push).toHaveBeenCalledWith("/settings#settings-pay-period");
    expect(land).toHaveBeenCalledWith("settings-pay-period", expect.objectContaining({ href: "/settings" }));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  test("a section that never shows up leaves a notice, which the next opening clears", async () => {
    await start();
    await ctrlK();
    await search("pay period");
    await press("Enter");
    await act(async () => land.mock.calls[0][1].onMissed!());
    expect(document.querySelector('[role="status"]')!.textContent).toBe("“Pay period” has nothing to show on this page right now.");
    await ctrlK();
    expect(document.querySelector('[role="status"]')).toBeNull();
  });

  test("the pointer makes a result active without taking the focus, and a click chooses it", async () => {
    await start();
    await ctrlK();
    const [, second] = options();
    await act(async () => {
      second.dispatchEvent(new MouseEvent("mousemove", { bubbles: true }));
    });
    expect(activeTitle()).toBe("Fuel check — card fraud and tank alerts");
    const press = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    second.dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
    await click(second as HTMLElement);
    expect(nav.push).toHaveBeenCalledWith("/fuel?tab=check");
    expect(land).not.toHaveBeenCalled();
  });

  test("the handbook opens in a new tab without opener or referrer", async () => {
    const opened = vi.spyOn(window, "open").mockReturnValue(null);
    await start();
    await ctrlK();
    await search("handbook");
    await press("Enter");
    expect(opened).toHaveBeenCalledWith("/handbook.html", "_blank", "noopener,noreferrer");
    expect(nav.push).not.toHaveBeenCalled();
  });

  test("a unit is found by a typo of its kind", async () => {
    await start();
    await ctrlK();
    await search("trukc 12");
    expect(titles()[0]).toBe("Truck 12");
    expect(options()[0].textContent).toContain("Vehicle file · 2019 Freightliner");
    expect(live()).toBe("11 results.");
  });
});

describe("picking", () => {
  test("a part of a file asks which truck, lists them, goes back on Backspace, and lands on the part", async () => {
    await start();
    await ctrlK();
    await search("fault codes");
    expect(options()[0].textContent).toContain("›");
    await press("Enter");

    expect(input().value).toBe("");
    expect(input().placeholder).toBe("Which truck?");
    expect(input().getAttribute("aria-label")).toBe("Which truck?");
    expect(document.body.textContent).toContain("← Fault codes on a truck");
    expect(titles()).toEqual(["Truck 12 — Fault codes"]);
    expect(document.body.textContent).not.toContain("Try “fuel”");

    await press("Backspace");
    expect(input().placeholder).toBe("Search the app…");

    await search("fault codes");
    await press("Enter");
    await search("99");
    expect(live()).toBe("Nothing matches “99”. Check the number or the spelling of the name.");
    await search("12");
    expect(live()).toBe("1 result.");
    await press("Enter");
    expect(nav.push).toHaveBeenCalledWith("/units/detail?id=un-12#fault-codes");
    expect(land).toHaveBeenCalledWith("fault-codes", expect.objectContaining({ href: "/units/detail?id=un-12" }));
  });

  test("with no drivers in the fleet, a driver's part offers the list of drivers", async () => {
    await start(fleet({ readiness: () => json({ drivers: [] }) }));
    await ctrlK();
    await search("documents on a driver");
    await press("Enter");
    expect(input().placeholder).toBe("Which driver?");
    expect(titles()).toEqual(["Open the list of drivers"]);
    await press("Enter");
    expect(nav.push).toHaveBeenCalledWith("/drivers");
  });
});
