// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { PodPage } from "@/pods/pod-page";
import { PodsPage } from "@/pods/pods-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/pods",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const TAKEN = "2026-03-05T21:07:00.000Z";
const minutes = (n: number) => new Date(Date.parse(TAKEN) + n * 60_000).toISOString();

const pod = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  takenAt: TAKEN,
  receivedAt: TAKEN,
  driverName: "Dora Driver",
  unitNumber: "101",
  photosExpected: 1,
  photos: [{ id: `${id}-p1`, page: 1, bytes: 1000, takenAt: TAKEN, receivedAt: TAKEN }],
  status: "active",
  load: { status: "unconfirmed" },
  sendable: true,
  linked: true,
  audit: [],
  ...fields,
});

const page = (items: unknown[], total = items.length, limit = 50) => ({ items, total, limit, choices: { drivers: [{ id: "u4", name: "Dora Driver" }], trucks: ["101"] } });

type Handler = (request: SeenRequest, query: URLSearchParams) => Response | undefined;

function serve(handler: Handler) {
  return fakeServer((request) => {
    const [path, search] = request.path.split("?");
    const answer = handler({ ...request, path }, new URLSearchParams(search));
    if (answer) return answer;
    if (path.includes("/media/")) return new Response(new Blob(["png"], { type: "image/png" }));
    if (path === "/outbox") return json({ items: [] });
    return json({ message: "no such path" }, 404);
  });
}

async function open(element: React.ReactElement, search: string, role = "dispatcher") {
  router.search = search;
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role }}>{element}</ShellContextProvider>, `/pods?${search}`);
}

const listPaths = (server: ReturnType<typeof fakeServer>) => server.seen.filter((request) => request.path.startsWith("/pods?")).map((request) => request.path);
const buttons = (name: string) => [...document.querySelectorAll("button")].filter((node) => node.textContent?.trim() === name);

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:thumb"), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the POD list", () => {
  it("takes its filters from the address once, and applies the search only on Enter", async () => {
    const server = serve((request) => (request.path === "/pods" ? json(page([pod("p1")])) : undefined));
    await open(<PodsPage />, "driverUserId=u4&from=2026-3-1&show=flagged&search=%20acme%20");
    expect(listPaths(server)).toEqual(["/pods?driverUserId=u4&search=acme&show=flagged&limit=50"]);
    await type("Search", "55120");
    await settle();
    expect(listPaths(server)).toHaveLength(1);
    await act(async () => field("Search").dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    await settle();
    expect(listPaths(server).at(-1)).toBe("/pods?driverUserId=u4&search=55120&show=flagged&limit=50");
    await click(button("Clear the filters"));
    await settle();
    expect(listPaths(server).at(-1)).toBe("/pods?show=active&limit=50");
  });

  it("shows more after the last row held, and drops a row it already holds", async () => {
    const first = [pod("p3", { receivedAt: minutes(3) }), pod("p2", { receivedAt: minutes(2) })];
    const server = serve((request, query) => {
      if (request.path !== "/pods") return undefined;
      return query.get("before") ? json(page([pod("p2", { receivedAt: minutes(2) }), pod("p1", { receivedAt: minutes(1) })], 3)) : json(page(first, 3, 2));
    });
    await open(<PodsPage />, "");
    await click(button("Show more"));
    await settle();
    expect(listPaths(server).at(-1)).toBe(`/pods?show=active&limit=50&before=${encodeURIComponent(minutes(2))}&beforeId=p2`);
    expect([...document.querySelectorAll("tbody tr")]).toHaveLength(3);
    expect(buttons("Show more")).toHaveLength(0);
  });

  it.each([
    ["an unreadable answer", () => json({ items: [] }), "The PODs could not be read just now.", true],
    ["a 400 with the service's sentence", () => json({ message: "from must be a date" }, 400), "from must be a date", false],
    ["a failure without one", () => json({}, 500), "The PODs could not be read just now.", true],
  ])("shows %s as the banner", async (_name, answer, banner, retry) => {
    serve((request) => (request.path === "/pods" ? answer() : undefined));
    await open(<PodsPage />, "");
    expect(document.querySelector('[role="alert"]')?.textContent).toContain(banner);
    expect(buttons("Try again")).toHaveLength(retry ? 1 : 0);
  });

  it("offers a driver neither Send nor the PDF", async () => {
    serve((request) => (request.path === "/pods" ? json(page([pod("p1")])) : undefined));
    await open(<PodsPage />, "", "driver");
    expect(buttons("Open").length + document.querySelectorAll("a").length).toBeGreaterThan(0);
    expect(buttons("Send")).toHaveLength(0);
    expect(buttons("Download PDF")).toHaveLength(0);
  });
});

describe("one POD", () => {
  it("says it cannot be read without an id, and offers no Try again", async () => {
    const server = serve(() => undefined);
    await open(<PodPage />, "");
    expect(text()).toContain("This POD could not be read just now.");
    expect(buttons("Try again")).toHaveLength(0);
    expect(server.seen).toHaveLength(0);
  });

  it("reads the POD again after a refusal of 409 and shows the refusal at the top of its section", async () => {
    let reads = 0;
    const server = serve((request) => {
      if (request.path === "/pods/p%2F1" && request.method === "GET") return json(pod("p/1", { audit: [{ at: TAKEN, action: "filed", note: `photo 1 of 1` }], ...(reads++ ? { status: "wrong" } : {}) }));
      if (request.path === "/pods/p%2F1/load") return json({ message: "This POD is marked as the wrong photo. Restore it first." }, 409);
      return undefined;
    });
    await open(<PodPage />, "id=p%2F1");
    await type("Load number", " 77 ");
    await click(button("Save"));
    await settle();
    const patch = server.seen.find((request) => request.method === "PATCH")!;
    expect(patch.body).toEqual({ number: "77" });
    expect(reads).toBe(2);
    const load = document.querySelector('[aria-labelledby="pod-load"]')!;
    expect(load.children[1].textContent).toBe("This POD is marked as the wrong photo. Restore it first.");
  });

  it("asks why before marking the wrong photo, and sends the reason trimmed", async () => {
    const server = serve((request) => {
      if (request.path === "/pods/p1" && request.method === "GET") return json(pod("p1", { load: { status: "confirmed", number: "77" } }));
      if (request.path === "/pods/p1/wrong") return json(pod("p1", { status: "wrong", flag: { kind: "wrong", at: TAKEN, reason: "A receipt" } }));
      return undefined;
    });
    await open(<PodPage />, "id=p1");
    await click(button("Mark as the wrong photo"));
    await click(button("Mark it"));
    expect(text()).toContain("Say why in a few words.");
    expect(server.seen.filter((request) => request.method === "POST")).toHaveLength(0);
    await act(async () => {
      const reason = document.getElementById("pod-wrong-reason") as HTMLTextAreaElement;
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(reason, "  A receipt ");
      reason.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click(button("Mark it"));
    await settle();
    expect(server.seen.find((request) => request.path === "/pods/p1/wrong")!.body).toEqual({ reason: "A receipt" });
    expect(text()).toContain("Marked as the wrong photo on Mar 5, 2026, 02:07 PM MST: “A receipt”.");
  });
});

describe("the send dialog", () => {
  const draft = (fields: Record<string, unknown> = {}) => ({
    podId: "p1",
    sendable: true,
    loadConfirmed: true,
    to: ["ap@acme.example"],
    cc: [],
    sources: [],
    subject: "POD — Load 77",
    body: "Attached.",
    files: [{ source: "pod", sourceId: "p1-p1", page: 1, bytes: 1000 }],
    ...fields,
  });

  async function openDialog(send: () => Response, prepare: () => Response = () => json(draft())) {
    const server = serve((request) => {
      if (request.path === "/pods/p1") return json(pod("p1", { load: { status: "confirmed", number: "77" } }));
      if (request.path === "/outbox/pods/p1/draft") return prepare();
      if (request.path === "/contacts") return json([]);
      if (request.path === "/outbox" && request.method === "POST") return send();
      return undefined;
    });
    await open(<PodPage />, "id=p1");
    await click(buttons("Send")[0]);
    await settle();
    return server;
  }

  it("makes a POD refused with 409 not sendable, and tells the page when it closes", async () => {
    const server = await openDialog(() => json({ message: "This POD is marked as the wrong photo, so it cannot be sent." }, 409));
    const dialog = () => document.querySelector('[role="dialog"]')!;
    await click([...dialog().querySelectorAll("button")].find((node) => node.textContent === "Send")!);
    await settle();
    expect(dialog().textContent).toContain("This POD is marked as the wrong photo, so it cannot be sent.");
    expect([...dialog().querySelectorAll("button")].find((node) => node.textContent === "Send")!.disabled).toBe(true);
    const reads = server.count("GET", "/pods/p1");
    await click(button("Cancel"));
    await settle();
    expect(server.count("GET", "/pods/p1")).toBe(reads + 1);
  });

  it("says where it went, links the message and ends with Done", async () => {
    const server = await openDialog(() => json({ id: "om9", status: "queued" }, 201));
    await click([...document.querySelectorAll('[role="dialog"] button')].find((node) => node.textContent === "Send") as HTMLButtonElement);
    await settle();
    const sent = server.seen.find((request) => request.path === "/outbox" && request.method === "POST")!;
    expect(sent.body).toEqual({ to: ["ap@acme.example"], cc: [], subject: "POD — Load 77", body: "Attached.", mode: "pdf", files: [{ source: "pod", sourceId: "p1-p1" }], podId: "p1" });
    expect(text()).toContain("On its way to ap@acme.example. It shows in Send documents as soon as the mail service answers.");
    expect(document.querySelector('a[href="/outbox/detail?id=om9"]')).not.toBeNull();
    expect(buttons("Cancel")).toHaveLength(0);
    await click(button("Done"));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  it.each([
    ["a 404 with the service's sentence", () => json({ message: "No such POD." }, 404), "No such POD.", false],
    ["an unreadable draft", () => json({ podId: "p1" }), "The message could not be prepared just now.", true],
  ])("shows %s when preparing fails, and closing then reads nothing", async (_name, prepare, shown, retry) => {
    const server = await openDialog(() => json({}), prepare);
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.textContent).toContain(shown);
    expect([...dialog.querySelectorAll("button")].some((node) => node.textContent === "Try again")).toBe(retry);
    const reads = server.count("GET", "/pods/p1");
    await click(button("Cancel"));
    await settle();
    expect(server.count("GET", "/pods/p1")).toBe(reads);
  });
});
