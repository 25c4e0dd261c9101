// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AccidentPage } from "@/safety/accident-page";
import { AccidentsPage } from "@/safety/accidents-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/accidents",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const record = (id: string, fields: Record<string, unknown> = {}) => ({ id, occurredAt: "2026-03-05T21:07:00Z", place: { city: "Mesa", state: "AZ" }, media: [], history: [], ...fields });

function serve(handler: (request: SeenRequest) => Response | undefined) {
  return fakeServer((request) => handler(request) ?? json({ message: "no such path" }, 404));
}

async function open(element: React.ReactElement, search = "", shell: Partial<ShellContext> = {}) {
  router.search = search;
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role: "dispatcher", user: { id: "u3", name: "Dale" } as ShellContext["user"], ...shell }}>{element}</ShellContextProvider>, `/accidents?${search}`);
}

const posts = (server: ReturnType<typeof fakeServer>, path = "/accidents") => server.seen.filter((request) => request.method === "POST" && request.path === path);
const setWhen = async (value: string) =>
  act(async () => {
    const input = field("When it happened");
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
const local = (ms: number) => {
  const date = new Date(ms);
  const two = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${two(date.getMonth() + 1)}-${two(date.getDate())}T${two(date.getHours())}:${two(date.getMinutes())}`;
};

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:thumb"), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("recording one", () => {
  it("refuses what its checks refuse before anything is sent, then files with the kind and reads the register again", async () => {
    const server = serve((request) => {
      if (request.path === "/accidents" && request.method === "GET") return json([record("a1", { kind: "incident" })]);
      if (request.path === "/accidents" && request.method === "POST") return json({ ...record("a2"), kind: "incident", failedFiles: [] }, 201);
      return undefined;
    });
    await open(<AccidentsPage />);
    // An incident's unanswered counts are blank, not dashed.
    expect([...document.querySelectorAll("tbody td")].slice(5, 8).map((cell) => cell.textContent)).toEqual(["", "", ""]);
    await click(button("Record one"));
    await click(button("File it"));
    expect(text()).toContain("When did it happen?");
    await setWhen(local(Date.now() + 13 * 3_600_000));
    await click(button("File it"));
    expect(text()).toContain("That is in the future. Check the date — a year typed wrong is the usual cause.");
    await setWhen(local(Date.now() - 3_600_000));
    await click(button("File it"));
    expect(text()).toContain("Say where — a town, or something like “I-80 Exit 42” or “Love’s Truck Stop”.");
    expect(posts(server)).toHaveLength(0);

    await click(document.querySelector<HTMLInputElement>('input[value="incident"]')!);
    await type("Where exactly", " Our yard, bay 3 ");
    await click(button("File it"));
    await settle();
    expect(posts(server)[0].form!.map(([name]) => name)).toEqual(["occurredAt", "kind", "locationDescription"]);
    expect(posts(server)[0].form![1]).toEqual(["kind", "incident"]);
    expect(text()).toContain("Filed as an incident. It is not in the DOT accident register.");
    expect(server.count("GET", "/accidents")).toBe(2);
    expect(document.querySelector('input[value="incident"]')).toBeNull();
  });

  it("asks about a second report of the same accident, and files it anyway when told", async () => {
    const server = serve((request) => {
      if (request.path === "/accidents" && request.method === "GET") return json([]);
      if (request.path === "/accidents" && request.method === "POST") {
        return request.form!.some(([name]) => name === "evenIfDuplicate")
          ? json({ ...record("a3"), failedFiles: [{ fileName: "clip.exe", reason: "not a film" }] }, 201)
          : json({ message: "An accident of unit 105 at 14:05 is already on file." }, 409);
      }
      return undefined;
    });
    await open(<AccidentsPage />, "", { role: "driver" });
    expect(text()).toContain("My accidents");
    await click(button("Record one"));
    await setWhen(local(Date.now() - 3_600_000));
    await type("City / town", "Mesa");
    await click(button("File it"));
    await settle();
    expect(text()).toContain("An accident of unit 105 at 14:05 is already on file.");
    await click(button("It is a second accident — file it"));
    await settle();
    const [first, second] = posts(server);
    expect(first.form!.some(([name]) => name === "kind")).toBe(false);
    expect(first.form).toContainEqual(["driverUserId", "u3"]);
    expect(second.form!.at(-1)).toEqual(["evenIfDuplicate", "true"]);
    expect(text()).toContain("Filed, but 1 file(s) would not go: clip.exe — not a film");
  });
});

describe("one record", () => {
  it("adds files in batches of at most twelve and lists the refused ones", async () => {
    let answerBatch: (() => void) | null = null;
    const server = serve((request) => {
      if (request.path === "/accidents/a1" && request.method === "GET") return json(record("a1"));
      return undefined;
    });
    // The batches' answers wait until the test lets each go, so the progress shows.
    const seenFetch = globalThis.fetch;
    vi.stubGlobal("fetch", async (input: string, init: RequestInit = {}) => {
      if (!input.endsWith("/accidents/a1/media")) return seenFetch(input, init);
      await new Promise<void>((done) => (answerBatch = done));
      const names = [...(init.body as FormData).getAll("files")].map((file) => (file as File).name);
      return json({ ...record("a1"), failedFiles: names.includes("f13.jpg") ? [{ fileName: "f13.jpg", reason: "too dark" }] : [] });
    });
    await open(<AccidentPage />, "id=a1", { role: "manager" });
    expect(text()).toContain("Nothing yet. Photographs of both vehicles");
    const files = Array.from({ length: 15 }, (_, n) => new File(["x"], `f${n + 1}.jpg`, { type: "image/jpeg" }));
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    Object.defineProperty(input, "files", { value: files, configurable: true });
    await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
    expect(text()).toContain("Sending 1 of 2…");
    await act(async () => answerBatch!());
    await settle();
    expect(text()).toContain("Sending 2 of 2…");
    await act(async () => answerBatch!());
    await settle();
    expect(text()).toContain("f13.jpg: too dark");
    expect(server.count("GET", "/accidents/a1")).toBe(2);
  });

  it("sends only the office's answered boxes, an empty change when none is", async () => {
    const server = serve((request) => {
      if (request.path === "/accidents/a1") return json(record("a1", { filedByDriver: true, driverUserId: "u4" }));
      return undefined;
    });
    await open(<AccidentPage />, "id=a1");
    const hrefs = [...document.querySelectorAll("a")].map((a) => a.getAttribute("href"));
    expect(hrefs).toContain("/training?send=&driver=u4&reason=accident&accident=a1");
    expect(hrefs).toContain("/outbox?accidentId=a1");
    await click(button("Save"));
    await settle();
    expect(server.seen.find((request) => request.method === "PATCH")!.body).toEqual({});
    expect(text()).toContain("Saved.");
    await type("Injuries (qty)", "2");
    await click(button("Save"));
    await settle();
    expect(server.seen.filter((request) => request.method === "PATCH").at(-1)!.body).toEqual({ injuries: 2 });
  });

  it("shows a driver neither the kind, the office's answers, the history nor the acknowledgement", async () => {
    serve((request) => (request.path === "/accidents/a1" ? json(record("a1", { filedByDriver: true, history: [{ at: "2026-03-05T21:07:00Z", action: "filed" }] })) : undefined));
    await open(<AccidentPage />, "id=a1", { role: "driver" });
    expect(text()).toContain("Filed by somebody, from the driver app.");
    for (const absent of ["What the office establishes afterwards", "History", "I have seen this", "Send a tutorial"]) expect(text()).not.toContain(absent);
    expect(document.querySelector('input[type="radio"]')).toBeNull();
  });
});
