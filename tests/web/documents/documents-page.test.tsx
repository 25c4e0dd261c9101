// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocumentsPage } from "@/documents/documents-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { mount, settle, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "", replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/documents",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: router.replace, push: vi.fn() }),
}));

const row = (id: string, fields: Record<string, unknown> = {}) => ({ id, typeCode: "CDL", typeLabel: "CDL licence", scope: "driver", driverUserId: "u4", status: "ok", ...fields });

function serve(list: (request: SeenRequest, query: URLSearchParams) => Response) {
  return fakeServer((request) => {
    const [path, search] = request.path.split("?");
    if (path === "/documents" || path === "/documents/mine") return list(request, new URLSearchParams(search));
    if (path === "/documents/types") return json([{ code: "CDL", label: "CDL licence", scope: "driver" }]);
    if (path === "/users") return json({ items: [{ id: "u4", name: "Dora Driver", role: "driver" }] });
    if (path === "/documents/batches/summary") return json({ pages: 0 });
    return json({ message: "no such path" }, 404);
  });
}

async function open(search = "", shell: Partial<ShellContext> = {}) {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role: "manager", ...shell }}>
      <DocumentsPage />
    </ShellContextProvider>,
    `/documents${search ? `?${search}` : ""}`,
  );
}

const listRequests = (server: ReturnType<typeof fakeServer>) => server.seen.filter((request) => /^\/documents(\/mine)?\?/.test(request.path)).map((request) => request.path);
const text = () => document.body.textContent ?? "";
const labels = () => [...document.querySelectorAll("label")].map((node) => node.textContent);

beforeEach(() => router.replace.mockClear());
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the documents list", () => {
  it("reads its filters back from the address and asks for the first page of 20", async () => {
    const server = serve(() => json({ items: [row("d1")], total: 41 }));
    await open("type=cdl&scope=fleet&from=2026-13&q=%20a%26b%20");
    expect(listRequests(server)).toEqual(["/documents?type=CDL&q=a%26b&page=1&limit=20"]);
    expect(text()).toContain("41 documents");
    expect(text()).toContain("Page 1 of 3");
    expect(document.querySelector<HTMLInputElement>('input[type="search"]')!.value).toBe("a&b");
  });

  it("mirrors a change of filter in the address and starts again at page 1", async () => {
    const server = serve(() => json({ items: [row("d1")], total: 45 }));
    await open();
    await act(async () => [...document.querySelectorAll("button")].find((node) => node.textContent === "Next")!.click());
    await settle();
    expect(listRequests(server).at(-1)).toBe("/documents?page=2&limit=20");
    const state = document.getElementById([...document.querySelectorAll("label")].find((node) => node.textContent === "State")!.htmlFor) as HTMLSelectElement;
    await act(async () => {
      state.value = "expired";
      state.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await settle();
    expect(router.replace).toHaveBeenLastCalledWith("/documents?status=expired", { scroll: false });
    expect(listRequests(server).at(-1)).toBe("/documents?status=expired&page=1&limit=20");
    expect(document.querySelector('[aria-label="Remove filter Expired"]')).not.toBeNull();
  });

  it("reads a date range in pages of 100 up to 2,000, says when that was not all, and counts what is in range", async () => {
    const server = serve((_, query) => {
      const page = Number(query.get("page"));
      // Every other document has no expiration date; the others expire across 2026.
      const items = Array.from({ length: 100 }, (_, i) => row(`p${page}-${i}`, i % 2 ? { expiryDate: null } : { expiryDate: `2026-0${1 + (i % 8)}-15` }));
      return json({ items, total: 2500 });
    });
    await open("dateField=expiry&from=2026-01-01&to=2026-04-30");
    const asked = listRequests(server);
    expect(asked).toHaveLength(20);
    expect(asked[0]).toBe("/documents?page=1&limit=100");
    expect(asked[19]).toBe("/documents?page=20&limit=100");
    expect(text()).toContain("That date range matches more documents than this screen will hold at once");
    expect(text()).toContain("1000 documents have no expiration date recorded and are not in this range.");
    // The dated rows of each page expire in January, March, May or July: 26 of them in January or March.
    expect(text()).toContain("520 documents");
    expect(text()).toContain("Page 1 of 26");
    expect(document.querySelectorAll("table tbody tr")).toHaveLength(20);
  });

  it("keeps only the newest answer", async () => {
    let release: (() => void) | null = null;
    serve((_, query) => {
      if (query.get("status") === "ok") return json({ items: [row("fresh")], total: 1 });
      return new Promise<Response>((done) => (release = () => done(json({ items: [row("stale"), row("stale2")], total: 2 })))) as unknown as Response;
    });
    await open();
    const state = document.getElementById([...document.querySelectorAll("label")].find((node) => node.textContent === "State")!.htmlFor) as HTMLSelectElement;
    await act(async () => {
      state.value = "ok";
      state.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await settle();
    await act(async () => release?.());
    await settle();
    expect(text()).toContain("1 document");
    expect(document.querySelectorAll("table tbody tr")).toHaveLength(1);
  });

  it("shows the failure's message with the count at 0", async () => {
    serve(() => json({ message: ["type must be a code", "limit too high"] }, 400));
    await open();
    expect(document.querySelector('[role="alert"]')?.textContent).toContain("type must be a code; limit too high");
    expect(text()).toContain("0 documents");
  });

  it("gives a driver hat “My documents” from the driver's own list with fewer filters", async () => {
    const server = serve(() => json([row("d1")]));
    await open("", { driverScreen: true, user: { id: "u4", name: "Mona Manager", role: "manager", driverViewAvailable: true, ownerViewAvailable: false, alsoDrives: true, active: true, candidate: false, record: {} } });
    expect(document.querySelector("h1")?.textContent).toBe("My documents");
    expect(listRequests(server)).toEqual(["/documents/mine?page=1&limit=20"]);
    expect(labels()).toEqual(["Type", "State", "Date range on", "From", "To", "Search"]);
    expect(text()).not.toContain("Upload documents");
    // The user's own documents are theirs by name, though no roster is read here.
    expect(document.querySelector("table tbody tr")!.textContent).toContain("Mona Manager");
    expect(server.seen.some((request) => request.path.startsWith("/users"))).toBe(false);
  });
});
