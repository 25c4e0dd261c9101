// @vitest-environment jsdom
// The board's page against a fake server: a save refused because the row changed is
// answered by reading the board again, the newer row shown and the next save sent with
// its stamp; a failed read keeps the board; an unlinked board has no Quarro columns.
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DispatchPage } from "@/dispatch/dispatch-page";
import { HoursPage } from "@/dispatch/hours-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, submit, text, type, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/dispatch",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const NOW = new Date().toISOString();
const row = (fields: Record<string, unknown> = {}) => ({
  unitId: "v2",
  truckNumber: "102",
  driver: { name: "Mona Manager" },
  timeOffUntil: "2099-03-06T15:00:00Z",
  timeOffNote: "Dentist",
  timeOffActive: true,
  updatedAt: "2026-03-05T17:00:00Z",
  updatedByName: "Olive Office",
  ...fields,
});
const board = (rows: unknown[], linked = true) => ({ timeZone: "America/Phoenix", hosAsOf: NOW, quarro: { linked, connected: linked }, rows });

async function open(element: React.ReactElement) {
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role: "dispatcher" }}>{element}</ShellContextProvider>, "/dispatch");
}

async function setNote(value: string) {
  const input = [...document.querySelectorAll("label")].find((label) => label.textContent === "Note")!.control as HTMLInputElement;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function saveNote(value: string) {
  await setNote(value);
  await click(button("Save"));
  await settle();
}

const editTimeOff = () => click(document.querySelector<HTMLButtonElement>('button[aria-label="Edit the time off of truck 102"]')!);
const editorText = () => document.querySelector('form[aria-label="Time off of truck 102"]')?.textContent ?? null;
const headers = () => [...document.querySelectorAll("th")].map((cell) => cell.textContent);

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the dispatch board", () => {
  it("a save answered 409 reads the board again, shows the newer row, and saves again with its stamp", async () => {
    let current = board([row()]);
    const puts: SeenRequest[] = [];
    fakeServer((request) => {
      if (request.method === "GET" && request.path === "/dispatch") return json(current);
      if (request.method === "PUT" && request.path === "/dispatch/units/v2") {
        puts.push(request);
        const stamp = (current.rows[0] as { updatedAt: string }).updatedAt;
        if ((request.body as { ifUpdatedAt: string }).ifUpdatedAt !== stamp) return json({ message: "Mona Manager changed truck 102 after you opened it." }, 409);
        current = board([row({ timeOffNote: "Gone fishing", updatedAt: "2026-03-05T17:10:00Z", updatedByName: "Dale Dispatcher" })]);
        return json(current);
      }
      return json({ message: "no such path" }, 404);
    });
    await open(<DispatchPage />);
    await editTimeOff();
    await setNote("Gone fishing");
    // Somebody else saves the truck before this save goes.
    current = board([row({ timeOffNote: "Back on Monday", updatedAt: "2026-03-05T17:05:00Z", updatedByName: "Mona Manager" })]);
    await click(button("Save"));
    await settle();

    expect(editorText()).toContain("Mona Manager changed truck 102 after you opened it.");
    expect(editorText()).toMatch(/On the board now: off until .* \(Back on Monday\)\. It is on the Active tab\./);
    expect(text()).toContain("Back on Monday");

    await click(button("Save"));
    await settle();
    expect(puts.map((put) => (put.body as { ifUpdatedAt: string }).ifUpdatedAt)).toEqual(["2026-03-05T17:00:00Z", "2026-03-05T17:05:00Z"]);
    expect(editorText()).toBeNull();
    expect(text()).toContain("Gone fishing");
  });

  it("a row moved to the other tab while its editor is open stays until the editor closes, then the focus goes to its tab", async () => {
    let current = board([row()]);
    fakeServer((request) => {
      if (request.method === "PUT") {
        current = board([row({ onDemand: true, onDemandBy: "driver", updatedAt: "2026-03-05T17:05:00Z" })]);
        return json({}, 409);
      }
      return json(current);
    });
    await open(<DispatchPage />);
    await editTimeOff();
    await saveNote("Gone fishing");
    expect(editorText()).toContain("It is on the On demand tab.");
    expect([...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent)).toEqual(["Active (0)", "On demand (1)"]);
    expect(text()).toContain("Mona Manager");

    await click(button("Cancel"));
    expect(text()).toContain("Every truck is on the On demand tab.");
    expect(document.activeElement?.id).toBe("dispatch-tab-onDemand");
  });

  it("a save that moves a truck to the other tab says so", async () => {
    let current = board([row()]);
    fakeServer((request) => {
      if (request.method === "PUT") current = board([row({ onDemand: true, onDemandBy: "driver", updatedAt: "2026-03-05T17:05:00Z" })]);
      return json(current);
    });
    await open(<DispatchPage />);
    await editTimeOff();
    await click(document.querySelector<HTMLInputElement>('input[type="checkbox"]')!);
    await click(button("Save"));
    await settle();
    expect(editorText()).toBeNull();
    expect(document.querySelector('p[role="status"]')?.textContent).toBe("Truck 102 is now on the On demand tab.");
    expect(document.activeElement?.id).toBe("dispatch-tab-onDemand");
  });

  it("a 409 without a sentence of the server's says so in its own words", async () => {
    fakeServer((request) => (request.method === "PUT" ? json({}, 409) : json(board([row()]))));
    await open(<DispatchPage />);
    await editTimeOff();
    await saveNote("Gone fishing");
    expect(editorText()).toContain("Someone changed this truck after you opened it. The board now shows what they saved; check it and save again.");
  });

  it("a failed read keeps the board shown and says it is the last one read", async () => {
    let fail = false;
    fakeServer(() => (fail ? json({ message: "Request failed (502)" }, 502) : json(board([row()]))));
    await open(<DispatchPage />);
    fail = true;
    await click(button("Refresh"));
    await settle();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(
      "The board could not be read: the server did not answer. Press Refresh to try again. The board below is the last one read.",
    );
    expect(text()).toContain("Dentist");
  });

  it("an answer of another shape is refused with the version text", async () => {
    fakeServer(() => json({ trucks: [] }));
    await open(<DispatchPage />);
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(
      "The board came back in a shape this page cannot read. Press Refresh; if it stays like this, the server and this page are on different versions.",
    );
    expect(text()).toContain("Nothing to show until the board can be read.");
  });

  it("unlinked, the PP and Rev columns are not drawn", async () => {
    fakeServer(() => json(board([row({ revenue: { total: 10, loads: 1, days: 1 } })], false)));
    await open(<DispatchPage />);
    expect(headers()).toEqual(["Truck #", "Driver", "PTA", "T/O", "HOS", "Days Off", "DO/S"]);
  });
});

describe("the hours page", () => {
  it("a failed read keeps the figures and says they were not read again", async () => {
    let fail = false;
    fakeServer(() => (fail ? "unreachable" : json({ asOf: NOW, source: "motive_live", rows: [{ name: "Dora Driver", driveSec: 3600 }] })));
    await open(<HoursPage />);
    expect(text()).toContain("Dora Driver");
    fail = true;
    await click(button("Refresh"));
    await settle();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe(
      "Failed to read the hours The figures below keep their own age; they have not been re-read.",
    );
    expect(text()).toContain("Dora Driver");
  });

  it("without rows it says how to link the drivers", async () => {
    fakeServer(() => json({ asOf: NOW, rows: [] }));
    await open(<HoursPage />);
    expect(text()).toContain("No account here is linked to a Motive driver, so there are no hours to show. The office can link them from the Users page.");
  });

  it("a destination and a driver with no driving time ask for a run by road, and its round trip fills the field", async () => {
    const server = fakeServer((request) => {
      if (request.path === "/hours") return json({ asOf: NOW, rows: [{ name: "Dora Driver", motiveDriverId: "md1", driveSec: 36_000 }] });
      if (request.path.startsWith("/hours/places")) return json({ items: [{ name: "Dallas", address: "TX, USA", lat: 32.7767, lon: -96.797 }] });
      if (request.path.startsWith("/hours/run")) {
        return json({ asOf: NOW, answer: { name: "Dora Driver", verdict: "today", route: { meters: 1_700_000, oneWaySec: 54_000, roundTripSec: 108_000, basis: "HERE" } } });
      }
      return json({}, 404);
    });
    await open(<HoursPage />);
    await type("Destination", "Dallas");
    await until(() => expect(document.querySelector('[role="option"] button')).not.toBeNull(), 2000);
    await click(document.querySelector<HTMLButtonElement>('[role="option"] button')!);
    expect(field("Destination").value).toBe("Dallas, TX, USA");
    const driver = field("Driver") as unknown as HTMLSelectElement;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(driver, "md1");
      driver.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await submit("Destination");
    const runs = () => server.seen.filter((request) => request.path.startsWith("/hours/run")).map((request) => request.path);
    expect(runs()).toEqual(["/hours/run?motiveDriverId=md1&destLat=32.7767&destLon=-96.797&destName=Dallas&destAddress=TX%2C%20USA"]);
    expect(field("Driving time").value).toBe("30h00");
    expect(text()).toContain("One man, against 30h00 of driving there and back.");
    // The round trip that filled the field is the road's, so asking again does not send it.
    await submit("Destination");
    expect(runs()[1]).toBe(runs()[0]);
  });
});
