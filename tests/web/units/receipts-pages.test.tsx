// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { forgetCategories } from "@/units/records-data";
import { NewReceiptPage } from "@/units/receipts-new-page";
import { UploadInvoicesPage } from "@/units/receipts-upload-page";
import { UnfinishedReceiptsPage } from "@/units/receipts-incomplete-page";
import { fakeServer, formPart, formParts, json, type Answer, type SeenRequest } from "../fakes";
import { button, mount, settle, text, unmount } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/records/new",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ push: vi.fn(), replace: vi.fn() }),
}));

const USERS = {
  admin: { id: "u1", name: "Olive Office", role: "admin" },
  dispatcher: { id: "u3", name: "Dale Dispatcher", role: "dispatcher" },
  driver: { id: "u4", name: "Dora Driver", role: "driver" },
};

function serve(route: (request: SeenRequest) => Answer | null) {
  return fakeServer((request) => {
    const answer = route(request);
    if (answer) return answer;
    if (request.path.startsWith("/settings/service-categories")) return json([{ slug: "tires", label: "Tires" }, { slug: "brakes", label: "Brakes" }]);
    if (request.path.startsWith("/units")) return json({ items: [{ id: "v6", unitNumber: "106" }, { id: "v1", unitNumber: "101" }, { id: "v3", unitNumber: "103", active: false }] });
    if (request.path.startsWith("/users")) return json({ items: [] });
    return json({ message: "no such path" }, 404);
  });
}

async function open(page: React.ReactElement, role: keyof typeof USERS) {
  await mount(<ShellContextProvider value={{ ...NO_SHELL, user: readShellUser(USERS[role]), role: USERS[role].role }}>{page}</ShellContextProvider>);
}

const named = (name: string) => [...document.querySelectorAll("button")].find((node) => node.textContent?.trim() === name);
const press = async (name: string) => {
  await act(async () => named(name)!.click());
  await settle();
};

async function choose(input: HTMLInputElement, files: File[]) {
  Object.defineProperty(input, "files", { value: files, configurable: true });
  await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
  await settle();
}

async function typeInto(label: string, value: string) {
  const input = document.getElementById([...document.querySelectorAll("label")].find((node) => node.textContent === label)!.htmlFor) as HTMLInputElement;
  await act(async () => {
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

const photo = () => new File(["jpeg"], "receipt.jpg", { type: "image/jpeg" });

beforeEach(() => {
  localStorage.setItem("accessToken", "token");
  forgetCategories();
  URL.createObjectURL = () => "blob:photo";
  URL.revokeObjectURL = () => undefined;
});

afterEach(() => {
  unmount();
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("a new receipt", () => {
  it("says so when there is no truck to send it for", async () => {
    serve((request) => (request.path.startsWith("/units") ? json({ items: [] }) : null));
    await open(<NewReceiptPage />, "driver");
    expect(document.querySelector("h1")?.textContent).toBe("No truck assigned yet");
    expect(text()).toContain("Call the office and ask them to assign your truck, then try again.");
  });

  it("asks for the odometer when the truck did not report it, and sends it with the same photograph", async () => {
    let sends = 0;
    const server = serve((request) => {
      if (request.method !== "POST" || request.path !== "/records") return null;
      sends += 1;
      return sends === 1 ? json({ message: "Unit 101 did not report its odometer." }, 422) : json({ id: "r12", reviewStatus: "pending_extraction" }, 201);
    });
    await open(<NewReceiptPage />, "driver");
    expect(server.seen.find((r) => r.path.startsWith("/units"))?.path).toBe("/units?active=true");
    // The active trucks by number, the first chosen.
    expect([...document.querySelectorAll('section[aria-label="Which truck?"] button')].map((b) => [b.textContent, b.getAttribute("aria-pressed")])).toEqual([
      ["Truck 101", "true"],
      ["Truck 106", "false"],
    ]);
    expect(named("Send receipt")!.disabled).toBe(true);
    expect(text()).toContain("Take a photo of the receipt first.");
    await choose(document.querySelector<HTMLInputElement>('input[type="file"][capture]')!, [photo()]);
    await press("Send receipt");
    expect(text()).toContain("Please type the odometer reading, then send again.");
    expect(text()).toContain("Truck 101 did not report it automatically.");
    await typeInto("Odometer (miles)", "412400");
    await press("Send receipt");
    const sent = server.seen.filter((r) => r.method === "POST" && r.path === "/records");
    expect(sent.map((r) => [formPart(r, "unitId"), formPart(r, "odometerReading")])).toEqual([
      ["v1", null],
      ["v1", "412400"],
    ]);
    expect(formPart(sent[1], "submissionId")).toBe(formPart(sent[0], "submissionId"));
    expect(text()).toContain("Reading your receipt…");
  });

  it("shows a duplicate's sentence as it stands and asks for another photograph", async () => {
    serve((request) => (request.method === "POST" ? json({ message: "This exact file is already filed: the receipt from Love’s for unit 101." }, 409) : null));
    await open(<NewReceiptPage />, "driver");
    await choose(document.querySelector<HTMLInputElement>('input[type="file"][capture]')!, [photo()]);
    await press("Send receipt");
    expect(text()).toContain("This exact file is already filed: the receipt from Love’s for unit 101.");
    expect(named("Take a photo")).toBeDefined();
  });

  it("moves on after 40 seconds of reading, and sends the chosen work once the reading ends", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    let reading = true;
    const server = serve((request) => {
      if (request.method === "POST") return json({ id: "r12", reviewStatus: "pending_extraction" }, 201);
      if (request.method === "GET" && request.path === "/records/r12") {
        return json({ id: "r12", reviewStatus: reading ? "extracting" : "pending_review", vendor: reading ? null : "Love’s", cost: reading ? null : 88, serviceCategories: [] });
      }
      if (request.method === "PATCH") return json({ id: "r12" });
      return null;
    });
    await open(<NewReceiptPage />, "driver");
    await choose(document.querySelector<HTMLInputElement>('input[type="file"][capture]')!, [photo()]);
    await press("Send receipt");
    const pass = async (ms: number) => {
      await act(async () => {
        await vi.advanceTimersByTimeAsync(ms);
      });
      await settle();
    };
    await pass(30_000);
    expect(text()).toContain("Reading your receipt…");
    await pass(15_000);
    expect(text()).toContain("Still reading it — your receipt is already saved.");
    await press("Tires");
    await press("Done — send it in");
    expect(named("Sending as soon as it is read…")!.disabled).toBe(true);
    expect(server.seen.some((r) => r.method === "PATCH")).toBe(false);
    // Reading slowly now: one look every 4 seconds.
    const looks = server.seen.filter((r) => r.path === "/records/r12").length;
    await pass(4000);
    expect(server.seen.filter((r) => r.path === "/records/r12").length).toBe(looks + 1);
    reading = false;
    await pass(4000);
    expect(server.seen.find((r) => r.method === "PATCH")?.body).toEqual({ serviceCategories: ["tires"], driverNotes: "" });
    expect(text()).toContain("Receipt sent. Thank you!");
  });

  it("sends the first page of a receipt with more sheets, then the rest, and says it is complete", async () => {
    const server = serve((request) => {
      if (request.method === "POST" && request.path === "/records") return json({ id: "r12", reviewStatus: "pending_extraction", awaitingPages: true, driverId: "u4", pageCount: 1 }, 201);
      if (request.path === "/records/r12/pages") return json({ id: "r12", reviewStatus: "pending_extraction", awaitingPages: true, driverId: "u4", pageCount: 2 }, 201);
      if (request.path === "/records/r12/pages/done") return json({ id: "r12", reviewStatus: "pending_extraction" });
      if (request.path === "/records/r12") return json({ id: "r12", reviewStatus: "extracting" });
      return null;
    });
    await open(<NewReceiptPage />, "driver");
    await choose(document.querySelector<HTMLInputElement>('input[type="file"][capture]')!, [photo()]);
    await act(async () => document.querySelector<HTMLInputElement>('input[role="switch"]')!.click());
    await press("Send the first page");
    expect(formPart(server.seen.find((r) => r.path === "/records"), "morePages")).toBe("true");
    expect(text()).toContain("Is that the whole receipt?");
    await choose(document.querySelector<HTMLInputElement>('section input[type="file"][capture]')!, [new File(["2"], "page-2.jpg", { type: "image/jpeg" })]);
    expect(text()).toContain("Can you read this page?");
    await press("That's the whole receipt");
    expect(formPart(server.seen.find((r) => r.path === "/records/r12/pages"), "morePages")).toBeNull();
    expect(server.count("POST", "/records/r12/pages/done")).toBe(1);
    expect(text()).toContain("Reading your receipt…");
    expect(text()).toContain("Both pages went in as one receipt.");
  });

  it("tells an office user whose name the receipt goes in under", async () => {
    serve(() => null);
    await open(<NewReceiptPage />, "admin");
    expect(text()).toContain("Logging a receipt as Olive Office. This page takes a photograph.");
  });
});

describe("uploading invoices", () => {
  it("is the office's", async () => {
    serve(() => null);
    await open(<UploadInvoicesPage />, "driver");
    expect(text()).toContain("Bulk upload is available to the office — dispatchers, managers and administrators.");
  });

  it("skips what it does not take, sends the rest and says what became of them", async () => {
    const server = serve((request) =>
      request.path === "/records/bulk"
        ? json({ created: 1, total: 2, duplicates: [{ fileName: "b.pdf", vendor: "Love’s", unitNumber: "101", filedOn: "2026-03-05", recordId: "r2" }], failed: [] }, 201)
        : null,
    );
    await open(<UploadInvoicesPage />, "dispatcher");
    const big = new File(["x"], "big.pdf", { type: "application/pdf" });
    Object.defineProperty(big, "size", { value: 17 * 1024 * 1024 });
    const picker = document.querySelector<HTMLInputElement>('input[type="file"]:not([webkitdirectory])')!;
    await choose(picker, [new File(["a"], "a.pdf", { type: "application/pdf" }), new File(["b"], "b.pdf", { type: "application/pdf" }), big]);
    expect(text()).toContain("Skipped: big.pdf (over 16 MB)");
    await press("Upload 2 invoices");
    expect(formParts(server.seen.find((r) => r.path === "/records/bulk"), "receipts")).toEqual(["a.pdf", "b.pdf"]);
    expect(text()).toContain("Uploaded 1 of 2 · 1 already on file");
    expect(text()).toContain("b.pdf — this exact file is already on record (Love’s, unit 101, filed 5 Mar 2026).");
    expect([...document.querySelectorAll("a")].find((a) => a.textContent === "review queue")?.getAttribute("href")).toBe("/records?status=pending_review");
    expect(named("Upload 2 invoices")).toBeUndefined();
  });

  it("says the upload failed, with the server's sentence", async () => {
    serve((request) => (request.path === "/records/bulk" ? json({ message: "Too many files" }, 413) : null));
    await open(<UploadInvoicesPage />, "dispatcher");
    await choose(document.querySelector<HTMLInputElement>('input[type="file"]:not([webkitdirectory])')!, [new File(["a"], "a.pdf", { type: "application/pdf" })]);
    await press("Upload 1 invoice");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("Too many files");
  });
});

describe("unfinished receipts", () => {
  const answer = {
    driverQueues: { items: [{ userId: "u9", driverName: "Ray Ortega", phone: "+16025550109", pending: 20, capacity: 20, full: true, oldestQueuedAt: new Date(Date.now() - 7_200_000).toISOString() }] },
    awaitingPages: { items: [{ id: "r4", driverId: "u4", driverName: "Dora Driver", unitNumber: "101", vendor: "Love’s & Sons", pageCount: 1, awaitingPages: true, createdAt: "2026-03-03T12:00:00Z" }] },
    unconfirmedRecords: { items: [], total: 0 },
  };

  it("lists the phones, the uploads waiting for pages and the readings waiting on the driver", async () => {
    const server = serve((request) => {
      if (request.path === "/records/incomplete") return json(answer);
      if (request.path === "/records/r4/pages/done") return json({ id: "r4" });
      return null;
    });
    await open(<UnfinishedReceiptsPage />, "dispatcher");
    expect(text()).toContain("Phone is full");
    expect(text()).toContain("This phone is holding 20 of 20 — all it can —");
    const calls = [...document.querySelectorAll("a")].filter((a) => a.textContent === "Call or text from here →").map((a) => a.getAttribute("href")!);
    expect(calls).toHaveLength(1);
    expect(new URLSearchParams(calls[0].split("?")[1]).get("message")).toContain("Your phone is still holding 20 receipts that have not reached us.");
    expect(text()).toContain("Number not shown to your role. Ask a manager, or dial it from Calls & SMS.");
    expect(text()).toContain("Every receipt that has arrived has been confirmed.");
    expect(server.seen.some((r) => r.path.startsWith("/users"))).toBe(false);
    await press("Read it as it stands");
    expect(server.count("POST", "/records/r4/pages/done")).toBe(1);
    expect(server.count("GET", "/records/incomplete")).toBe(2);
  });

  it("says when it could not read them", async () => {
    serve((request) => (request.path === "/records/incomplete" ? json({}, 500) : null));
    await open(<UnfinishedReceiptsPage />, "admin");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("Request failed (500)");
  });
});
