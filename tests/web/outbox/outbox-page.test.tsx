// @vitest-environment jsdom
// The compose page against a fake server: opened for an accident and an address, it
// starts with both; a send the page refuses is never sent; one that goes empties the form.
import { afterEach, describe, expect, it, vi } from "vitest";
import { OutboxPage } from "@/outbox/outbox-page";
import { fakeServer, json } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount } from "../harness";

let query = new URLSearchParams();
vi.mock("next/navigation", () => ({
  usePathname: () => "/outbox",
  useSearchParams: () => query,
  useRouter: () => ({ push: vi.fn(), replace: vi.fn() }),
}));

const FILES = [
  { source: "accident", sourceId: "a1", parentId: "acc1", fileName: "bumper.png", about: "Front bumper", mimeType: "image/png", bytes: 9 * 1024 * 1024 },
  { source: "accident", sourceId: "a2", parentId: "acc1", fileName: "dashcam.webm", about: "Dashcam", mimeType: "video/webm", bytes: 7 * 1024 * 1024 },
  { source: "accident", sourceId: "a3", parentId: "acc2", fileName: "other.png", about: "Another accident", mimeType: "image/png", bytes: 10 },
  { source: "document", sourceId: "d1", fileName: "cdl.pdf", about: "CDL", mimeType: "application/pdf", bytes: 10 },
];

function server() {
  return fakeServer((request) => {
    if (request.path === "/outbox" && request.method === "GET") return json({ items: [{ id: "m1", subject: "Earlier", to: ["a@x.example"], status: "failed", fellBackToLinks: true }] });
    if (request.path.startsWith("/outbox/files?")) return json({ items: FILES });
    if (request.path.startsWith("/outbox/files/")) return new Response(new Blob(["png"], { type: "image/png" }));
    if (request.path === "/contacts") return json({ message: "nope" }, 500);
    if (request.path === "/outbox" && request.method === "POST") return json({ id: "m2" }, 201);
    return json({ message: "unexpected" }, 404);
  });
}

afterEach(() => {
  unmount();
  query = new URLSearchParams();
});

describe("the compose page", () => {
  it("opened for an accident and an address, starts with both and sends them", async () => {
    globalThis.URL.createObjectURL ??= () => "blob:fake";
    globalThis.URL.revokeObjectURL ??= () => undefined;
    query = new URLSearchParams({ accidentId: "acc1", to: "Claims <CLAIMS@Harbor.example>" });
    const seen = server();
    await mount(<OutboxPage />, "/outbox?accidentId=acc1");
    expect(seen.seen.some((request) => request.path === "/outbox/files?accidentId=acc1")).toBe(true);
    expect(document.querySelector('[aria-label="Remove claims@harbor.example"]')).not.toBeNull();
    expect(field("Subject").value).toBe("Accident documents");
    expect(text()).toContain("3. Which documents — 2 chosen");
    // 16 MB chosen as attachments: they go as links, said in amber.
    expect(text()).toContain("These come to 16 MB, which is too much to put inside an email");
    expect(text()).toContain("Film");
    expect(text()).toContain(" · tried again as links, and those could not be sent either");

    await click(button("Send"));
    await settle();
    const [sent] = seen.seen.filter((request) => request.method === "POST");
    expect(sent.body).toEqual({
      to: ["claims@harbor.example"],
      subject: "Accident documents",
      body: "",
      mode: "attachment",
      files: [
        { source: "accident", sourceId: "a1" },
        { source: "accident", sourceId: "a2" },
      ],
      accidentId: "acc1",
    });
    expect(text()).toContain("On its way to claims@harbor.example. It shows below as soon as the mail system answers.");
    expect(field("Subject").value).toBe("");
    expect(text()).not.toContain("chosen");
  });

  it("refuses before sending: no address, then one that is not an address", async () => {
    const seen = server();
    await mount(<OutboxPage />);
    await type("Subject", "Papers");
    await click(button("Send"));
    expect(text()).toContain("Add at least one email address.");
    await type("Or type an address", "claims at harbor");
    await click(button("Add"));
    await click(button("Send"));
    expect(text()).toContain("“claims at harbor” is not an email address.");
    expect(seen.seen.filter((request) => request.method === "POST")).toEqual([]);
  });
});
