// @vitest-environment jsdom
// The batches page and the folder mode of the upload page against a fake server: the
// states that are easy to get wrong (polling, the result box, the line of a row left,
// a refused first slice) rather than every text, which the models' tables hold.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { BatchesPage } from "@/documents/batches-page";
import { FolderUpload } from "@/documents/folder-upload";
import { UploadPage } from "@/documents/upload-page";
import { ShellContextProvider, NO_SHELL } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { ORIGIN, button, click, mount, rerender, settle, text, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "", push: vi.fn(), replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/documents/batches",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ push: router.push, replace: router.replace }),
}));

function asRole(role: string, page: React.ReactElement) {
  const user = readShellUser({ id: "u1", name: "Olive Office", role });
  return <ShellContextProvider value={{ ...NO_SHELL, user, role }}>{page}</ShellContextProvider>;
}

const row = (fields: Record<string, unknown>) => ({ state: "ready", originalName: "scan.pdf", typeCode: "CDL", scope: "driver", driverUserId: "u4", ...fields });
const batch = (fields: Record<string, unknown>) => ({ id: "b1", name: "Scans", state: "ready", counts: { total: 1, waiting: 0, filed: 0, excluded: 0, failed: 0 }, files: [], audit: [], ...fields });

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
  for (let round = 0; round < 4; round++) await act(async () => vi.advanceTimersByTimeAsync(0));
}

/** Lets answers arrive until `done` holds (a pass of several requests takes a few rounds). */
async function until(done: () => boolean) {
  for (let round = 0; round < 100 && !done(); round++) await settle();
}

/** Mounted under fake timers, which the harness's own settling waits on. */
async function mountFaked(page: React.ReactElement): Promise<() => void> {
  localStorage.setItem("druvo_api_base", ORIGIN);
  const host = document.createElement("div");
  document.body.appendChild(host);
  const root = createRoot(host);
  await act(async () => root.render(page));
  await flush();
  return () => {
    act(() => root.unmount());
    host.remove();
  };
}

beforeEach(() => {
  router.search = "";
  router.push.mockClear();
});
afterEach(() => {
  unmount();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("the batches page", () => {
  it("refuses a driver with the office's sentence, and the batch view with its first sentence only", async () => {
    fakeServer(() => json([]));
    await mount(asRole("driver", <BatchesPage />));
    expect(text()).toContain("A driver-qualification file is the carrier’s record under 49 CFR 391.51");
    unmount();
    router.search = "batch=b1";
    await mount(asRole("auditor", <BatchesPage />));
    expect(text()).toContain("Filing compliance documents is the office’s — dispatchers, managers and administrators.");
    expect(text()).not.toContain("391.51");
  });

  it("lists the batches of the chosen state, and says so when the list fails", async () => {
    let fail = false;
    const server = fakeServer((request) => {
      if (fail) return json({ message: ["state is wrong", "so is limit"] }, 400);
      return json({ items: [batch({ id: "b7", name: "Tuesday", state: "reading", counts: { total: 4, waiting: 1, filed: 0, excluded: 0, failed: 1 } })] });
    });
    await mount(asRole("admin", <BatchesPage />));
    expect(text()).toContain("Read 3 of 4… · 1 not filed");
    expect(document.querySelector('[role="progressbar"]')?.getAttribute("aria-label")).toBe("Pages read");
    expect(document.querySelector('a[href="/documents/batches?batch=b7"]')).not.toBeNull();
    fail = true;
    await click(button("Filed"));
    expect(server.seen.at(-1)?.path).toBe("/documents/batches?state=filed&limit=50");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("state is wrong; so is limit");
  });

  it("fetches a batch being read every 2 seconds until it is ready, ignoring a failed fetch", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "setInterval", "clearInterval", "clearTimeout"] });
    router.search = "batch=b1";
    const answers = ["reading", "fail", "reading", "ready"];
    const server = fakeServer((request) => {
      if (request.path !== "/documents/batches/b1") return json([]);
      const next = answers.shift() ?? "ready";
      return next === "fail" ? json({ message: "busy" }, 503) : json(batch({ state: next, counts: { total: 2, waiting: next === "reading" ? 1 : 0, filed: 0, excluded: 0, failed: 0 } }));
    });
    const end = await mountFaked(asRole("admin", <BatchesPage />));
    expect(text()).toContain("Still reading.");
    for (let tick = 0; tick < 3; tick++) await flush(2000);
    expect(text()).not.toContain("Still reading.");
    expect(document.querySelector('[role="alert"]')).toBeNull();
    const fetched = server.count("GET", "/documents/batches/b1");
    await flush(6000);
    expect(server.count("GET", "/documents/batches/b1")).toBe(fetched);
    end();
  });

  it("validates, shows what was filed and what was left, and announces the change", async () => {
    router.search = "batch=b1";
    const changed = vi.fn();
    window.addEventListener("druvo:batches-changed", changed);
    const rows = [row({ id: "f1" }), row({ id: "f2", state: "failed", warnings: { blocker: "no_owner", blockerMessage: "Choose the driver." } })];
    fakeServer((request: SeenRequest) => {
      if (request.method === "POST" && request.path === "/documents/batches/b1/validate") {
        return json(batch({ files: [{ ...rows[0], state: "filed", documentId: "d9" }, rows[1]], counts: { total: 2, waiting: 0, filed: 1, excluded: 0, failed: 1 }, filed: [{}], left: [{ fileId: "f2", name: "scan-2.pdf", reason: "Choose the driver." }] }));
      }
      if (request.path === "/documents/batches/b1") return json(batch({ files: rows }));
      return json([]);
    });
    await mount(asRole("admin", <BatchesPage />));
    expect(text()).toContain("1 file needs a type or an owner before it can be filed. Validating now files the rest and leaves that one here.");
    expect(button("Discard the batch")).toBeTruthy();
    await click(button("Validate — file 1 page"));
    await settle();
    expect(text()).toContain("1 page filed, 1 left here.");
    expect(text()).toContain("scan-2.pdf — Choose the driver.");
    expect(text()).not.toContain("Discard the batch");
    expect(changed).toHaveBeenCalled();
    window.removeEventListener("druvo:batches-changed", changed);
  });

  it("files one row, and names the row left with its reason", async () => {
    router.search = "batch=b1";
    fakeServer((request) => {
      if (request.method === "POST") return json(batch({ files: [row({ id: "f1" })], filed: 0, left: [{ fileId: "f1", name: "scan.pdf", reason: "Its type is gone" }] }));
      if (request.path === "/documents/batches/b1") return json(batch({ files: [row({ id: "f1" })] }));
      return json([]);
    });
    await mount(asRole("admin", <BatchesPage />));
    await click(button("File this one"));
    await settle();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("scan.pdf was not filed: Its type is gone");
  });

  it("shows nothing a withheld row says, and a failed first load shows its message instead of the batch", async () => {
    router.search = "batch=b1";
    let fail = false;
    fakeServer((request) => {
      if (fail) return json({ message: "No such batch." }, 404);
      if (request.path === "/documents/batches/b1") {
        return json(batch({ files: [row({ id: "f1", withheld: true, title: "Secret title", issueDate: "2026-01-01", staged: true, proposed: { typeCode: "MEC" } })] }));
      }
      return json([]);
    });
    await mount(asRole("admin", <BatchesPage />));
    expect(text()).toContain("What: In the restricted file");
    expect(text()).toContain("Goes to: —");
    expect(text()).toContain("Dates: —");
    expect(text()).not.toContain("Secret title");
    await click(document.querySelector<HTMLButtonElement>("button[aria-expanded]")!);
    expect(text()).not.toContain("Open the page");
    expect(text()).not.toContain("What it is");
    expect(text()).toContain("Validate — file 1 page");
    unmount();
    fail = true;
    await mount(asRole("admin", <BatchesPage />));
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("No such batch.");
  });
});

describe("the folder mode", () => {
  interface Posted {
    path: string;
    names: (string | null)[];
    files: string[];
  }

  function uploads(answer: (posted: Posted, at: number) => Response) {
    const posted: Posted[] = [];
    vi.stubGlobal(
      "fetch",
      vi.fn(async (input: string, init: RequestInit = {}) => {
        const form = init.body as FormData;
        const one: Posted = {
          path: new URL(input).pathname.replace("/api/v1", ""),
          names: form.getAll("name").map(String),
          files: form.getAll("documents").map((file) => (file as File).name),
        };
        posted.push(one);
        return answer(one, posted.length - 1);
      }),
    );
    return posted;
  }

  const pdf = (name: string, size = 10) => new File([new Uint8Array(size)], name, { type: "application/pdf" });

  async function choose(files: File[]) {
    const input = document.querySelector<HTMLInputElement>('input[type="file"][multiple]:not([webkitdirectory])')!;
    Object.defineProperty(input, "files", { value: files, configurable: true });
    await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
  }

  it("when the first request fails, the next slice makes a new batch, and the page stays on the queue", async () => {
    const posted = uploads((_, at) => (at === 0 ? json({ message: "The store is full." }, 507) : json({ id: "b9" }, 201)));
    const big = Array.from({ length: 51 }, (_, n) => pdf(`scan-${String(n).padStart(2, "0")}.pdf`));
    await mount(<FolderUpload active arrival={{ serial: 1, arrival: { files: [], folders: [], notice: undefined } }} />);
    await choose(big);
    expect(text()).toContain("0 of 51 filed · 51 waiting (0%)");
    await click(button("Start filing"));
    await until(() => text().includes("Resume") && !text().includes("sending"));
    expect(posted.map((one) => [one.path, one.files.length])).toEqual([
      ["/documents/batches", 50],
      ["/documents/batches", 1],
    ]);
    expect(text()).toContain("1 of 51 filed · 50 could not be read (100%)");
    expect(text()).toContain("The store is full.");
    expect(router.push).not.toHaveBeenCalled();
    expect(button("Resume").disabled).toBe(true);
    await click(button("Retry 50 failed"));
    expect(button("Resume").disabled).toBe(false);
  });

  it("a pass that files everything opens its batch; the same file twice is queued once", async () => {
    const posted = uploads(() => json({ id: "b3" }, 201));
    await mount(<FolderUpload active arrival={null} />);
    await choose([pdf("a.pdf"), pdf("b.pdf")]);
    await choose([pdf("a.pdf"), new File(["x"], "notes.txt", { type: "text/plain" })]);
    expect(text()).toContain("Not queued: notes.txt (not a scan or a PDF)");
    await click(button("Start filing"));
    await until(() => router.push.mock.calls.length > 0);
    expect(posted).toEqual([{ path: "/documents/batches", names: [], files: ["a.pdf", "b.pdf"] }]);
    expect(router.push).toHaveBeenCalledWith("/documents/batches?batch=b3");
    expect(text()).toContain("Check the batch");
  });
});

describe("the upload page", () => {
  /** A drop of `files` on the page, as the browser hands it over (without folder access here). */
  function drop(files: File[]) {
    const event = new Event("drop", { bubbles: true, cancelable: true });
    const data = { types: ["Files"], files, items: files.map((file) => ({ kind: "file", getAsFile: () => file })) };
    Object.defineProperty(event, "dataTransfer", { value: data });
    return act(async () => {
      document.body.dispatchEvent(event);
    });
  }

  it("a stack dropped while One document is chosen goes to the folder mode's queue", async () => {
    fakeServer(() => json([]));
    await mount(asRole("dispatcher", <UploadPage />));
    expect(button("One document").getAttribute("aria-pressed")).toBe("true");
    await drop([new File(["a"], "a.pdf", { type: "application/pdf" }), new File(["b"], "b.pdf", { type: "application/pdf" })]);
    await settle();
    expect(button("A whole folder").getAttribute("aria-pressed")).toBe("true");
    expect(text()).toContain(
      "2 files at once are a stack, so they are queued here rather than filed one at a time. Nothing goes anywhere until you press Start filing.",
    );
    expect(text()).toContain("0 of 2 filed · 2 waiting (0%)");
  });

  it("the presets of the address choose One document; a driver is refused", async () => {
    fakeServer(() => json([]));
    await mount(asRole("manager", <UploadPage />));
    await click(button("A whole folder"));
    router.search = "unit=101";
    await rerender(asRole("manager", <UploadPage />));
    expect(button("One document").getAttribute("aria-pressed")).toBe("true");
    unmount();
    await mount(asRole("driver", <UploadPage />));
    expect(text()).toContain("exactly as it does for the paper it replaces.");
  });
});

