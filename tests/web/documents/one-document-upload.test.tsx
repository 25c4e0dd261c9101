// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OneDocumentUpload } from "@/documents/one-document-upload";
import { readCatalogue, readRoster } from "@/documents/document-model";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";

vi.mock("next/navigation", () => ({ useRouter: () => ({ push: vi.fn(), replace: vi.fn() }), usePathname: () => "/documents/upload" }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const CATALOGUE = readCatalogue([
  { code: "CDL", label: "CDL licence", scope: "driver" },
  { code: "MEC", label: "Medical card", scope: "driver", restricted: true },
]);
const ROSTER = readRoster([{ id: "u4", name: "Dora Driver", role: "driver" }]);

const FILED = { id: "d9", typeCode: "CDL", typeLabel: "CDL licence", scope: "driver", reviewStatus: "needs_review", file: { originalName: "2024-02-29_cdl.pdf", mimeType: "application/pdf", size: 2048 } };
const READ = {
  ...FILED,
  proposed: { typeCode: "CDL", entity: "DORA DRIVER", issueDate: "2025-06-01", expiryDate: "2028-06-01", confidence: "high", source: "vision" },
  suggested: { driver: { id: "u4", name: "Dora Driver", printed: "DORA DRIVER", exact: true }, title: "CDL of Dora", titleSource: "reader" },
};

let root: Root;
let host: HTMLDivElement;
let server: ReturnType<typeof fakeServer>;
// What GET /documents/d9 answers next: the document as it stands, or a refusal.
let reading: () => Response;

const polls = () => server.seen.filter((request) => request.method === "GET" && request.path === "/documents/d9").length;
const box = (label: string) => {
  const found = [...document.querySelectorAll("label")].find((node) => node.textContent === label);
  return document.getElementById(found!.htmlFor) as HTMLInputElement;
};
const buttonNamed = (name: string) => [...document.querySelectorAll("button")].find((node) => node.textContent?.trim() === name);
const text = () => document.body.textContent ?? "";

async function wait(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function type(label: string, value: string) {
  await act(async () => {
    const input = box(label);
    Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function press(name: string) {
  await act(async () => buttonNamed(name)!.click());
  await wait(0);
}

/** The component for a manager, a PDF chosen and filed as a CDL. */
async function filed(patch: (request: SeenRequest) => Response = () => json({ ...READ, driverUserId: "u4" })) {
  server = fakeServer((request) => {
    if (request.method === "POST" && request.path === "/documents") return json(FILED, 201);
    if (request.method === "GET" && request.path === "/documents/d9") return reading();
    if (request.method === "PATCH") return patch(request);
    return json({ message: "no such path" }, 404);
  });
  localStorage.setItem("druvo_api_base", "https://fleet.example.com");
  localStorage.setItem("accessToken", "token");
  await act(async () =>
    root.render(
      <ShellContextProvider value={{ ...NO_SHELL, role: "manager" }}>
        <OneDocumentUpload presets={{ type: "cdl" }} catalogue={CATALOGUE} roster={ROSTER} />
      </ShellContextProvider>,
    ),
  );
  await wait(0);
  const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
  const file = new File(["%PDF-1.4"], "2024-02-29_cdl.pdf", { type: "application/pdf" });
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
  await press("File it");
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
  reading = () => json(FILED);
  host = document.createElement("div");
  document.body.appendChild(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe("one document and the reader's suggestions", () => {
  it("files the chosen type, then fills the empty boxes when the reader answers", async () => {
    await filed();
    const upload = server.seen.find((request) => request.path === "/documents")!;
    expect(upload.method).toBe("POST");
    expect(text()).toContain("Reading the page — usually a few seconds.");
    expect(box("Issue date").value).toBe("2024-02-29");
    await wait(3000);
    expect(polls()).toBe(1);
    reading = () => json(READ);
    await wait(3000);
    expect([box("Whose file").value, box("Expiration date").value, box("Issue date").value, box("Title").value]).toEqual(["u4", "2028-06-01", "2024-02-29", "CDL of Dora"]);
    expect(text()).toContain("The file name says Feb 29, 2024; the reader read Jun 1, 2025 off the page.");
    expect(text()).not.toContain("Reading the page");
    await wait(9000);
    expect(polls()).toBe(2);
  });

  it("fills only untouched empty boxes when the reader answers after Confirm, and turns Saved back into Confirm", async () => {
    await filed(() => json({ ...FILED, expiryDate: "2030-01-01" }));
    await type("Expiration date", "2030-01-01");
    await press("Confirm");
    expect(buttonNamed("Saved")).toBeDefined();
    expect(text()).not.toContain("The reader answered after you confirmed.");
    reading = () => json(READ);
    await wait(3000);
    expect(box("Expiration date").value).toBe("2030-01-01");
    expect(box("Whose file").value).toBe("u4");
    expect(buttonNamed("Saved")).toBeUndefined();
    expect(buttonNamed("Confirm")).toBeDefined();
    expect(text()).toContain("The reader answered after you confirmed. The boxes it filled are not saved yet — check them and press Confirm again.");
    await press("Confirm");
    expect(text()).not.toContain("The reader answered after you confirmed.");
    const [, second] = server.seen.filter((request) => request.method === "PATCH");
    expect(second.body).toMatchObject({ driverUserId: "u4", expiryDate: "2030-01-01", title: "CDL of Dora" });
  });

  it("gives up after 90 seconds and asks no more", async () => {
    await filed();
    await wait(89_000);
    expect(text()).toContain("Reading the page");
    await wait(3000);
    expect(text()).toContain("The reader has not answered yet. Fill these in from the paper; its reading, when it comes, will show on the document’s own page.");
    const asked = polls();
    await wait(30_000);
    expect(polls()).toBe(asked);
    expect(asked).toBeLessThanOrEqual(30);
  });

  it("seals the document when a poll is refused, and disables Confirm", async () => {
    await filed();
    reading = () => json({ message: "This document is in the restricted file." }, 403);
    await wait(3000);
    expect(text()).toContain("The reader read this page as a restricted document, so only a manager or a designated person can finish it — it is in the review queue.");
    expect(buttonNamed("Confirm")!.disabled).toBe(true);
    await wait(9000);
    expect(polls()).toBe(1);
  });

  it("replaces the type's name in the title when another type is chosen, and keeps a title the user typed", async () => {
    await filed();
    reading = () => json({ ...READ, suggested: { title: "CDL licence", titleSource: "type" } });
    await wait(3000);
    expect(text()).toContain("The type’s own name — change it if you would call it something else.");
    const picker = box("Type");
    await act(async () => picker.focus());
    await act(async () => [...document.querySelectorAll<HTMLElement>('[role="option"]')].find((node) => node.textContent?.startsWith("Medical card"))!.click());
    expect(box("Title").value).toBe("Medical card");
    await type("Title", "Dora's card");
    await act(async () => box("Type").click());
    await act(async () => [...document.querySelectorAll<HTMLElement>('[role="option"]')].find((node) => node.textContent === "CDL licence")!.click());
    expect(box("Title").value).toBe("Dora's card");
  });
});
