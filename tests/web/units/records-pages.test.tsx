// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { RecordsListPage } from "@/units/records-list-page";
import { RecordDetailPage } from "@/units/records-detail-page";
import { forgetCategories } from "@/units/records-data";
import { fakeServer, formPart, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, mount, settle, text, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "", push: vi.fn(), replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/records",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ push: router.push, replace: router.replace }),
}));

const USERS = {
  admin: { id: "u1", name: "Olive Office", role: "admin" },
  manager: { id: "u2", name: "Mona Manager", role: "manager", driverViewAvailable: true },
  dispatcher: { id: "u3", name: "Dale Dispatcher", role: "dispatcher" },
  driver: { id: "u4", name: "Dora Driver", role: "driver" },
  auditor: { id: "u5", name: "Abe Auditor", role: "auditor" },
};

const CATEGORIES = [
  { slug: "tires", label: "Tires", active: true, sortOrder: 1 },
  { slug: "glass", label: "Body & glass", active: false, sortOrder: 2 },
];

const RECORD = {
  id: "r1",
  date: "2026-03-05T00:00:00.000Z",
  createdAt: "2026-03-05T17:00:00.000Z",
  unitId: "v1",
  unitNumber: "101",
  driverId: "u4",
  driverName: "Dora Driver",
  reviewStatus: "pending_review",
  serviceCategories: ["tires"],
  vendor: "Love’s",
  cost: 120,
  receipt: { mimeType: "image/png", originalName: "r.png", size: 2048 },
  pages: [{ page: 1, mimeType: "image/png", originalName: "r.png", size: 2048 }],
};

function serve(record: (request: SeenRequest) => Answer | Promise<Answer>, more: (request: SeenRequest) => Answer | null = () => null) {
  return fakeServer((request) => {
    const path = request.path.split("?")[0];
    const other = more(request);
    if (other) return other;
    if (path.startsWith("/settings/service-categories")) return json(CATEGORIES);
    if (path === "/units") return json({ items: [{ id: "v1", unitNumber: "101" }, { id: "v4", unitNumber: "T-201", type: "trailer" }] });
    if (path === "/users") return json({ items: [{ id: "u4", phone: "+16025550104" }] });
    if (path === "/records/r1" && request.method === "GET") return record(request);
    if (/\/records\/r1\/(receipt|pages\/\d)$/.test(path)) return new Response("png", { status: 200, headers: { "Content-Type": "image/png" } });
    return json({ message: "no such path" }, 404);
  });
}

async function open(page: React.ReactElement, role: keyof typeof USERS, shell: Partial<ShellContext> = {}, search = "") {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user: readShellUser(USERS[role]), role: USERS[role].role, ...shell }}>{page}</ShellContextProvider>,
    `/records${search ? `?${search}` : ""}`,
  );
}

const listRequests = (server: ReturnType<typeof fakeServer>) => server.seen.filter((r) => r.path.startsWith("/records?")).map((r) => r.path);
const named = (name: string) => [...document.querySelectorAll("button")].find((node) => node.textContent?.trim() === name);
const labelled = (name: string) => document.getElementById([...document.querySelectorAll("label")].find((node) => node.textContent === name)!.htmlFor) as HTMLInputElement;

async function typeInto(input: HTMLInputElement | HTMLTextAreaElement, value: string) {
  await act(async () => {
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

beforeEach(() => {
  localStorage.setItem("accessToken", "token");
  forgetCategories();
  router.push.mockClear();
});

afterEach(() => {
  unmount();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the records list", () => {
  it.each<[string, keyof typeof USERS, Partial<ShellContext>, string, string]>([
    ["the office", "manager", {}, "Maintenance records", "/records?status=pending_review&unitId=v1&page=1&limit=20"],
    ["the driver hat", "manager", { driverScreen: true }, "Service history", "/records?mine=true&status=pending_review&unitId=v1&page=1&limit=20"],
    ["an auditor, who asks for no state", "auditor", {}, "Maintenance records", "/records?unitId=v1&page=1&limit=20"],
  ])("%s: its heading and its first request, the address's filters preset", async (_, role, shell, heading, path) => {
    const server = serve(() => json(RECORD), () => null);
    await open(<RecordsListPage />, role, shell, "status=pending_review&unitId=v1");
    expect(document.querySelector("h1")?.textContent).toBe(heading);
    expect(listRequests(server)).toEqual([path]);
  });

  it("shows each row's badges, opens a row, and pages twenty at a time", async () => {
    const rows = [
      { ...RECORD, awaitingPages: true, pageCount: 1 },
      { ...RECORD, id: "r2", reviewStatus: "extracting", extraction: { blocked: true }, awaitingDriverConfirmation: true, serviceCategories: ["glass", "brakes"] },
    ];
    const server = serve(() => json(RECORD), (request) => (request.path.startsWith("/records?") ? json({ items: rows, total: 41 }) : null));
    await open(<RecordsListPage />, "manager");
    const table = document.querySelector("table")!.textContent!;
    expect(table).toContain("Unfinished upload · 1 page");
    expect(table).toContain("Held up");
    expect(table).toContain("Not confirmed");
    expect(table).toContain("Body & glass, brakes");
    expect(text()).toContain("41 records");
    expect(text()).toContain("Page 1 of 3");
    await click(document.querySelector<HTMLTableRowElement>("tbody tr")!);
    expect(router.push).toHaveBeenCalledWith("/records/detail?id=r1");
    await click(button("Next"));
    await settle();
    expect(listRequests(server).at(-1)).toBe("/records?page=2&limit=20");
    // The retired category is offered with its mark.
    expect([...labelled("Category").querySelectorAll("option")].map((o) => o.textContent)).toEqual(["All", "Tires", "Body & glass (retired)"]);
  });

  it("shows the failure's message, and no rows", async () => {
    serve(() => json(RECORD), (request) => (request.path.startsWith("/records?") ? json({ message: ["limit must not be greater than 100"] }, 400) : null));
    await open(<RecordsListPage />, "manager");
    expect(document.querySelector('[role="alert"]')?.textContent).toContain("limit must not be greater than 100");
    expect(document.querySelector("tbody")).toBeNull();
  });
});

describe("the record page", () => {
  it("a manager cannot approve a pending record without a cost, and is told why", async () => {
    serve(() => json({ ...RECORD, cost: null }));
    await open(<RecordDetailPage />, "manager", {}, "id=r1");
    const approve = named("Approve")!;
    expect(approve.disabled).toBe(true);
    expect(approve.title).toBe("Vendor and cost must be filled in before approving");
    expect(text()).toContain("Vendor and cost are required before this record can be approved. Use Edit to fill them in.");
    expect(text()).toContain("Submitted by Dora Driver on");
  });

  it("a dispatcher reads an unfinished upload as it stands, may add a page and cannot approve", async () => {
    let awaiting = true;
    const server = serve(
      () => json({ ...RECORD, reviewStatus: "pending_extraction", awaitingPages: awaiting, queuedAt: "2026-03-04T17:00:00Z" }),
      (request) => {
        if (request.path === "/records/r1/pages/done") {
          awaiting = false;
          return json({ ...RECORD, reviewStatus: "pending_extraction" });
        }
        return null;
      },
    );
    await open(<RecordDetailPage />, "dispatcher", {}, "id=r1");
    expect(named("Approve")).toBeUndefined();
    expect(text()).toContain("Unfinished upload — 1 page here, nothing has been read.");
    expect(text()).toContain("Number not shown to your role. Ask a manager, or dial it from Calls & SMS.");
    expect(named("Take the next page")).toBeDefined();
    await click(named("Read it as it stands")!);
    await settle();
    expect(server.count("POST", "/records/r1/pages/done")).toBe(1);
    expect(text()).toContain("Marked complete — the document has gone to be read.");
    expect(text()).not.toContain("Unfinished upload —");
  });

  it("a manager's panel offers the driver's number and a prepared message", async () => {
    serve(() => json({ ...RECORD, reviewStatus: "pending_extraction", awaitingPages: true, vendor: "Love’s & Sons" }));
    await open(<RecordDetailPage />, "manager", {}, "id=r1");
    const calls = [...document.querySelectorAll("a")].find((a) => a.textContent === "Call or text from here →")!;
    const query = new URLSearchParams(calls.getAttribute("href")!.split("?")[1]);
    expect(query.get("to")).toBe("+16025550104");
    expect(query.get("message")).toContain("Your receipt from Love’s & Sons for truck 101");
  });

  it("rejects with a reason", async () => {
    const server = serve(() => json(RECORD), (request) => (request.path === "/records/r1/reject" ? json({ ...RECORD, reviewStatus: "rejected" }) : null));
    await open(<RecordDetailPage />, "admin", {}, "id=r1");
    await click(named("Reject")!);
    expect(named("Confirm rejection")!.disabled).toBe(true);
    await typeInto(labelled("Rejection reason"), " A meal ");
    await click(named("Confirm rejection")!);
    await settle();
    expect(server.seen.find((r) => r.path === "/records/r1/reject")?.body).toEqual({ reason: "A meal" });
    expect(text()).toContain("Record rejected.");
  });

  it("removes a record only with ten characters of reason and a PIN, and forgets the PIN after a refusal", async () => {
    const server = serve(() => json(RECORD), (request) => (request.method === "DELETE" ? json({ message: "That deletion PIN is not right." }, 403) : null));
    await open(<RecordDetailPage />, "admin", {}, "id=r1");
    await click(named("Delete record")!);
    const remove = () => named("Remove from the file")!;
    await typeInto(labelled("Why is it being removed?"), " duplicate ");
    await typeInto(labelled("Deletion PIN"), "1a2b");
    expect(labelled("Deletion PIN").value).toBe("12");
    expect(remove().disabled).toBe(true);
    await typeInto(labelled("Why is it being removed?"), "Duplicate of r8");
    expect(remove().disabled).toBe(false);
    await click(remove());
    await settle();
    expect(server.seen.find((r) => r.method === "DELETE")?.body).toEqual({ reason: "Duplicate of r8", pin: "12" });
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain("That deletion PIN is not right.");
    expect(labelled("Deletion PIN").value).toBe("");
  });

  it("puts a removed record back, for an administrator", async () => {
    const removed = { ...RECORD, reviewStatus: "voided", voided: { userName: "Olive Office", at: "2026-03-05T18:00:00Z", reason: "Duplicate" } };
    const server = serve(() => json(removed), (request) => (request.path === "/records/r1/restore" ? json(RECORD) : null));
    await open(<RecordDetailPage />, "admin", {}, "id=r1");
    expect(text()).toContain("Removed from the file by Olive Office on");
    expect(text()).toContain("“Duplicate”");
    await click(named("Put it back")!);
    await settle();
    expect(server.seen.find((r) => r.path === "/records/r1/restore")?.body).toEqual({});
    expect(text()).toContain("Put back into the file.");
  });

  it("shows an iPhone photograph's placeholder and fetches nothing for it", async () => {
    const server = serve(() => json({ ...RECORD, pages: [{ page: 1, mimeType: "image/heic", originalName: "IMG.HEIC", size: 4096 }] }));
    await open(<RecordDetailPage />, "manager", {}, "id=r1");
    expect(text()).toContain("This is a HEIC photograph, the format an iPhone saves in.");
    expect(server.seen.some((r) => r.path === "/records/r1/receipt")).toBe(false);
  });

  it("says why it could not load the record", async () => {
    serve(() => json({ message: "Record not found" }, 404));
    await open(<RecordDetailPage />, "manager", {}, "id=r1");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("Record not found");
    expect([...document.querySelectorAll("a")].some((a) => a.textContent === "← Back to records")).toBe(true);
  });
});

describe("sending the rest of a receipt", () => {
  const awaiting = { ...RECORD, reviewStatus: "pending_extraction", awaitingPages: true };

  async function hold(server: ReturnType<typeof fakeServer>) {
    const input = document.querySelector<HTMLInputElement>('section[aria-label="Send the rest of this receipt"] input[type="file"]')!;
    Object.defineProperty(input, "files", { value: [new File(["jpeg"], "page-2.jpg", { type: "image/jpeg" })], configurable: true });
    await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
    return server;
  }

  it("tries a page again after 2 seconds when there is no signal, keeping its id, and says it went", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    URL.createObjectURL = () => "blob:page";
    URL.revokeObjectURL = () => undefined;
    let tries = 0;
    const server = serve(
      () => json(awaiting),
      (request) => {
        if (request.path !== "/records/r1/pages") return null;
        tries += 1;
        return tries === 1 ? "unreachable" : json({ ...awaiting, pageCount: 2, pages: [{ page: 1 }, { page: 2 }] }, 201);
      },
    );
    await open(<RecordDetailPage />, "driver", {}, "id=r1");
    await hold(server);
    expect(text()).toContain("Page 2 is on this screen and has not gone yet. The page before it is at the office.");
    // Finishing from the top while a page is held says so instead.
    await click(named("That is the whole receipt")!);
    expect(text()).toContain("Page 2 is on this screen and has not gone yet.");
    expect(server.count("POST", "/records/r1/pages/done")).toBe(0);

    await click(named("I have one more page")!);
    await settle();
    expect(text()).toContain("No signal — it has not gone yet");
    expect(text()).toContain("Trying again in 2 seconds…");
    await act(async () => {
      await vi.advanceTimersByTimeAsync(2000);
    });
    await settle();
    const sent = server.seen.filter((r) => r.path === "/records/r1/pages");
    expect(sent).toHaveLength(2);
    expect(sent.map((r) => formPart(r, "submissionId"))).toEqual([formPart(sent[0], "submissionId"), formPart(sent[0], "submissionId")]);
    expect([formPart(sent[1], "morePages"), formPart(sent[1], "pageNumber")]).toEqual(["true", "2"]);
    expect(text()).toContain("Page 2 is at the office. Photograph the next sheet when you are ready.");
  });

  it("shows a refusal that is final, reads the record again and offers to drop the photograph", async () => {
    URL.createObjectURL = () => "blob:page";
    URL.revokeObjectURL = () => undefined;
    let approved = false;
    const server = serve(
      () => json(approved ? { ...RECORD, reviewStatus: "approved" } : awaiting),
      (request) => {
        if (request.path !== "/records/r1/pages") return null;
        approved = true;
        return json({ message: "This receipt is not taking another page." }, 409);
      },
    );
    await open(<RecordDetailPage />, "driver", {}, "id=r1");
    await hold(server);
    await click(named("That's the whole receipt")!);
    await settle();
    expect(text()).toContain("This receipt is not taking another page.");
    expect(text()).toContain("This receipt has been approved, so it is part of the vehicle’s maintenance file and will not take another page.");
    expect(text()).toContain("The page already at the office stays where it is.");
    await click(named("I am not sending this page")!);
    expect(document.querySelector('section[aria-label="Send the rest of this receipt"]')).toBeNull();
  });
});
