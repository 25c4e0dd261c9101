// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApplicationPage } from "@/hiring/application-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, mount, settle, text, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/hiring/detail",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

type Answer = Response | "unreachable" | undefined;

async function open(route: (request: SeenRequest) => Answer, { search = "id=h3", role = "manager" } = {}) {
  const server = fakeServer((request) => {
    if (request.path === "/hiring/settings") return json({ canText: true, companyPolicies: [] });
    if (request.path.startsWith("/mvr-orders")) return json({ items: [] });
    return route(request) ?? json({ message: "no such path" }, 404);
  });
  router.search = search;
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role } as ShellContext}>{<ApplicationPage />}</ShellContextProvider>, `/hiring/detail?${search}`);
  await settle();
  return server;
}

const items = (states: Record<string, string>) => Object.entries(states).map(([key, state]) => ({ key, label: key, state, need: null }));
const submitted = {
  id: "h3",
  name: "Jamal Brooks",
  status: "submitted",
  source: "office",
  canDrive: { ready: false, items: items({ application: "ok", clearinghouse: "missing", medical: "ok" }) },
  steps: { clearinghouse: { queriedAt: "2026-03-08", result: "clear" } },
  applicant: { firstName: "Jamal", employers: [] },
};
const toast = () => document.querySelector('[aria-label="Notices"]')?.textContent ?? "";
const shown = (name: string) => [...document.querySelectorAll("h2")].some((node) => node.textContent === name);

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:file"), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the application page", () => {
  it("names no application without an id", async () => {
    await open(() => undefined, { search: "" });
    expect(text()).toContain("No application named.");
    expect(text()).toContain("Back to Hiring");
  });

  it.each([
    ["the service's refusal", () => json({ message: "No such application." }, 404), "No such application."],
    ["a failure without a sentence", () => "unreachable" as const, "Could not load this application."],
    ["an answer that holds none", () => json({}), "This application was not found."],
  ])("shows %s, and reads again on Try again", async (_, failing, want) => {
    let answer: () => Answer = failing;
    const server = await open((request) => (request.path === "/hiring/h3" ? answer() : undefined));
    expect(document.querySelector('[role="alert"]')?.textContent).toContain(want);
    answer = () => json(submitted);
    await click(button("Try again"));
    await settle();
    expect(shown("Can he drive?")).toBe(true);
    expect(server.count("GET", "/hiring/h3")).toBe(2);
  });

  it("shows a driver already hired his employment application without checks, Hire or files", async () => {
    await open((request) =>
      request.path === "/hiring/h11" ? json({ id: "h11", name: "Dora Driver", status: "in_progress", source: "roster", linkSentAt: "2026-03-05T17:00:00Z", canDrive: { ready: false, items: items({ medical: "missing" }) } }) : undefined,
    { search: "id=h11" });
    expect(document.querySelector("h1")?.textContent).toBe("Employment application for Dora Driver (already hired)");
    expect(text()).toContain("He already drives here, so there is no Hire and no hiring check");
    for (const absent of ["Can he drive?", "Hire", "Hire or close", "30-day checks", "Files"]) expect(shown(absent), absent).toBe(false);
    expect(shown("His link")).toBe(true);
  });

  it("records a step through the one wrapper: only what changed goes, the notice shows and the application is read again", async () => {
    let record = submitted;
    const server = await open((request) => {
      if (request.path === "/hiring/h3" && request.method === "GET") return json(record);
      if (request.path === "/hiring/h3/steps/clearinghouse") {
        record = { ...submitted, steps: { clearinghouse: { queriedAt: "2026-03-08", result: "prohibited" } }, canDrive: { ready: false, items: items({ application: "ok", clearinghouse: "blocked", medical: "ok" }) } };
        return json({});
      }
      return undefined;
    });
    // The first missing item opens on its own; the same day and result send nothing.
    await click(button("Save the query"));
    expect(toast()).toContain("Nothing has changed.");
    expect(server.count("PATCH", "/hiring/h3/steps/clearinghouse")).toBe(0);

    const result = document.querySelector<HTMLSelectElement>("#item-clearinghouse select")!;
    await act(async () => {
      result.value = "prohibited";
      result.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await click(button("Save the query"));
    await settle();
    expect(server.seen.find((one) => one.method === "PATCH")?.body).toEqual({ result: "prohibited" });
    expect(toast()).toContain("Clearinghouse query recorded.");
    expect(server.count("GET", "/hiring/h3")).toBe(2);
    expect(text()).toContain("Stop: clearinghouse");
  });

  it("shows the server's refusal of an action, or its own sentence", async () => {
    const server = await open((request) => {
      if (request.path === "/hiring/h3" && request.method === "GET") return json({ ...submitted, canDrive: { ready: true, items: items({ medical: "ok" }) } });
      if (request.path === "/hiring/h3/hire") return json({ message: "He cannot be hired yet. Still open: Medical certificate." }, 409);
      if (request.path === "/hiring/h3/notes") return "unreachable";
      return undefined;
    });
    vi.stubGlobal("confirm", () => true);
    await click(button("Hire Jamal"));
    await settle();
    expect(toast()).toContain("He cannot be hired yet. Still open: Medical certificate.");
    expect(document.querySelector('[aria-label="Notices"] [role="alert"]')).not.toBeNull();

    const note = document.querySelector<HTMLTextAreaElement>("textarea[placeholder^='Add a note']")!;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(note, "Called him.");
      note.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click(button("Add note"));
    await settle();
    expect(toast()).toContain("That was not saved.");
    expect(server.count("POST", "/hiring/h3/notes")).toBe(1);
  });

  it("tells a dispatcher a manager hires, and that he is ready", async () => {
    await open((request) => (request.path === "/hiring/h3" ? json({ ...submitted, canDrive: { ready: true, items: items({ medical: "ok" }) } }) : undefined), { role: "dispatcher" });
    expect(text()).toContain("A manager hires or closes an application. Everything before driving is done — tell a manager he is ready.");
    expect([...document.querySelectorAll("button")].some((node) => node.textContent === "Hire Jamal")).toBe(false);
  });
});
