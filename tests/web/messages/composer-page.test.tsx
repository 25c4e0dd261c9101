// @vitest-environment jsdom
// The composer against a fake server and a fake clock: Send waits for the preview of what
// is on screen, 400 ms after the last change, and every press of one visit carries the
// same compose id.
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ComposerPage } from "@/messages/composer-page";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { mount, text, unmount } from "../harness";

const push = vi.fn();
vi.mock("next/navigation", () => ({
  usePathname: () => "/messages/new",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ push, replace: vi.fn() }),
}));

const RECIPIENTS = [
  { userId: "u2", name: "Mona Manager", hasPhone: true, willText: true, unacknowledged: 0 },
  { userId: "u4", name: "Dora Driver", hasPhone: true, willText: true, unacknowledged: 1 },
];

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function write(body: string) {
  const area = document.querySelector("textarea")!;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(area, body);
    area.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

const sendButton = () => document.querySelector<HTMLButtonElement>(".form-actions button")!;
const previews = (seen: SeenRequest[]) => seen.filter((request) => request.path === "/messages/preview").map((request) => request.body as { body: string; urgent: boolean });

/** Mounts the page, then hands the timers it sets from now on to the test. */
async function open() {
  await mount(<ComposerPage />);
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
}

afterEach(() => {
  unmount();
  vi.useRealTimers();
  push.mockReset();
});

describe("the composer", () => {
  it("lets Send work only with the preview of what is on screen, and sends once per visit", async () => {
    let refuse = true;
    const server = fakeServer((request) => {
      if (request.path === "/messages/preview") {
        const body = request.body as { body: string };
        return json({ recipients: RECIPIENTS, smsCount: 2, segmentsPerText: body.body.includes("’") ? 2 : 1, smsText: `Office: ${body.body}` });
      }
      if (request.path === "/units") return json({ items: [{ id: "v1", unitNumber: "101", make: "Volvo" }] });
      if (request.path === "/trailers/active") return json({ trailers: [] });
      if (request.method === "POST" && request.path === "/messages") {
        if (refuse) return json({ message: "The text service is down." }, 503);
        return json({ message: { id: "m9" }, smsSent: 2, smsPlanned: 2, duplicate: false }, 201);
      }
      return json({ message: "unexpected" }, 404);
    });
    await open();
    await advance(0);
    // The drivers come from a preview to everyone.
    expect(previews(server.seen)).toEqual([{ audience: { kind: "people", people: "all", userIds: [] }, body: ".", urgent: false }]);
    expect(text()).toContain("(2 drivers)");

    await write("Bring 101 in tonight.");
    expect(sendButton().textContent).toBe("Checking who this reaches…");
    await advance(399);
    expect(previews(server.seen)).toHaveLength(1);
    await advance(1);
    expect(previews(server.seen).at(-1)).toMatchObject({ body: "Bring 101 in tonight.", urgent: false });
    expect(sendButton().textContent).toBe("Send — in the app only, no texts");
    expect(sendButton().disabled).toBe(false);

    const urgent = [...document.querySelectorAll("label")].find((label) => label.textContent?.includes("Urgent — also send it as a text message"))!;
    await act(async () => urgent.querySelector("input")!.click());
    expect(sendButton().disabled).toBe(true);
    await advance(400);
    expect(sendButton().textContent).toBe("Send — 2 text messages");

    // One letter changed: Send waits for the new preview.
    await write("Bring 101 in tonight’s end.");
    expect(sendButton().disabled).toBe(true);
    await advance(400);
    expect(sendButton().textContent).toBe("Send — 2 text messages, billed as 4");
    expect(text()).toContain("This sends 2 text messages, each of them billed as 2 — 4 in all.");

    await act(async () => sendButton().click());
    await advance(0);
    expect(text()).toContain("The text service is down. Pressing Send again is safe — it will not send anything twice.");
    expect(push).not.toHaveBeenCalled();
    // A refused send asks for the preview again.
    await advance(400);
    refuse = false;
    await act(async () => sendButton().click());
    await advance(0);
    const sends = server.seen.filter((request) => request.method === "POST" && request.path === "/messages").map((request) => request.body as Record<string, unknown>);
    expect(sends).toHaveLength(2);
    expect(sends[0].composeId).toBe(sends[1].composeId);
    expect(sends[1]).toMatchObject({ body: "Bring 101 in tonight’s end.", urgent: true, expiresInDays: 3, expect: { smsCount: 2, userIds: ["u2", "u4"] } });
    expect(push).toHaveBeenCalledWith("/messages/detail?id=m9&sent=2&planned=2");
  });

  it("refuses a body over 500 characters, and says so once something is typed", async () => {
    fakeServer((request) => (request.path === "/messages/preview" ? json({ recipients: RECIPIENTS }) : json({})));
    await open();
    await advance(0);
    await write("x".repeat(501));
    await advance(400);
    expect(text()).toContain("501 / 500");
    expect(text()).toContain("That is 501 characters. The limit is 500 — shorten it, or call him.");
    expect(sendButton().disabled).toBe(true);
    await write("x".repeat(500));
    await advance(400);
    expect(sendButton().disabled).toBe(false);
  });
});
