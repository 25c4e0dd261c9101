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
import { button, click, mount, settle, text, unmount } from "../harness";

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
    await click(document.querySelector<HTMLButtonElement>('button[aria-label="Edit the time off of truck 102"]')!);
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

  it("a 409 without a sentence of the server's says so in its own words", async () => {
    fakeServer((request) => (request.method === "PUT" ? json({}, 409) : json(board([row()]))));
    await open(<DispatchPage />);
    await click(document.querySelector<HTMLButtonElement>('button[aria-label="Edit the time off of truck 102"]')!);
    await setNote("Gone fishing");
    await click(button("Save"));
    await settle();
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
});
