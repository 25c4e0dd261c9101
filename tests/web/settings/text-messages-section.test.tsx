// @vitest-environment jsdom
// The text-message phone against a fake service, on a fake clock: pairing by the code and
// the asks while it waits, a code running out, a hidden page, a failed ask, an action
// overtaking an ask, and a test text the phone never confirms.
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { TextMessagesSection } from "@/settings/text-messages-section";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { ORIGIN } from "../harness";
import { buttonIn, fieldIn, settingsPage } from "./settings-harness";

vi.mock("next/navigation", () => ({ usePathname: () => "/settings" }));

const NOW = Date.parse("2026-03-05T21:00:00Z");
const iso = (ms: number) => new Date(ms).toISOString();
const code = (expiresIn: number) => ({ qrData: "corvessa://pair?code=abc", expiresAt: iso(NOW + expiresIn), startedByName: "Olive Office" });
const CONNECTED = { state: "connected", phone: { name: "Pixel 7", online: true }, connectedAt: iso(NOW - 86_400_000), connectedByName: "Olive Office", textNewItems: false, twilioFallback: true };

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
  for (let round = 0; round < 4; round++) await act(async () => vi.advanceTimersByTimeAsync(0));
}

let end: (() => void) | null = null;

/** The section for an administrator, against `route`, on a clock that starts at NOW. */
async function open(route: (request: SeenRequest) => Answer | Promise<Answer> | undefined) {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"], now: NOW });
  const server = fakeServer(async (request) => (await route(request)) ?? json({ message: `no route for ${request.path}` }, 404));
  localStorage.setItem("druvo_api_base", ORIGIN);
  const host = document.createElement("div");
  document.body.appendChild(host);
  const root = createRoot(host);
  await act(async () => root.render(settingsPage(<TextMessagesSection admin units={null} />, "admin")));
  await flush();
  end = () => {
    act(() => root.unmount());
    host.remove();
  };
  return server;
}

afterEach(() => {
  end?.();
  end = null;
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  setVisible(true);
});

const card = () => document.getElementById("settings-text-messages")!;
const text = () => card().textContent ?? "";
const reads = (server: { count: (method: string, path: string) => number }) => server.count("GET", "/settings/text-messages");

async function click(name: string) {
  await act(async () => buttonIn(card(), name).click());
  await flush();
}

async function shown(visible: boolean) {
  await act(async () => setVisible(visible));
  await flush();
}

function setVisible(visible: boolean) {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (visible ? "visible" : "hidden") });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("pairing the fleet's phone", () => {
  it("draws the code, asks every 3 s whether the phone has scanned it, and says so once it has", async () => {
    let status: Record<string, unknown> = { state: "not_connected", twilioFallback: false };
    const server = await open((request) => {
      if (request.method === "POST" && request.path === "/settings/text-messages/pairing") status = { state: "pairing", pairing: code(600_000) };
      if (request.path === "/settings/text-messages" || request.path === "/settings/text-messages/pairing") return json(status);
    });
    expect(text()).toContain("Until a phone is connected, no texts go out to drivers.");
    expect(text()).toContain("On the fleet’s Android phone, install Corvessa from Google Play.Press Connect a phone.In Corvessa, scan the code.");
    await click("Connect a phone");
    const image = card().querySelector('svg[role="img"]');
    expect(image?.getAttribute("aria-label")).toBe("Code to scan with the Corvessa app");
    expect(text()).toContain("This code works until 2:10\u00a0PM.");
    expect(text()).toContain("Started by Olive Office.Waiting for the phone…");
    expect(text().split("open Corvessa and scan this code.").length).toBe(2);
    expect(reads(server)).toBe(1);
    await flush(2999);
    expect(reads(server)).toBe(1);
    await flush(1);
    expect(reads(server)).toBe(2);
    await flush(3000);
    expect(reads(server)).toBe(3);
    status = { ...CONNECTED, connectedAt: iso(Date.now()) };
    await flush(3000);
    expect(text()).toContain("The phone is connected. Texts to drivers now go out from it.");
    expect(text()).toContain("Pixel 7 · online");
    await flush(9000);
    expect(reads(server)).toBe(4);
  });

  it("turns a code that runs out into the expired sentence, and asks nothing while the page is hidden", async () => {
    const status = { state: "pairing", pairing: code(10_000) };
    const server = await open((request) => (request.path === "/settings/text-messages" ? json(status) : undefined));
    expect(text()).toContain("Waiting for the phone…");
    await shown(false);
    await flush(6000);
    expect(reads(server)).toBe(1);
    // Shown again, the page reads at once and asks again 3 s after that answer.
    await shown(true);
    expect(reads(server)).toBe(2);
    await flush(3000);
    expect(reads(server)).toBe(3);
    await flush(1100);
    expect(text()).toContain("This code has expired. Get a new code to connect the phone.");
    expect(card().querySelector("svg")).toBeNull();
    expect(buttonIn(card(), "Get a new code")).toBeTruthy();
    expect(buttonIn(card(), "Cancel")).toBeTruthy();
    await flush(9000);
    expect(reads(server)).toBe(3);
  });

  it("stops asking after a failed ask until Check again", async () => {
    let fail = true;
    let asked = 0;
    const server = await open((request) => {
      if (request.path !== "/settings/text-messages") return undefined;
      if (++asked > 1 && fail) return json({ message: "Corvessa did not answer." }, 503);
      return json({ state: "pairing", pairing: code(600_000) });
    });
    await flush(3000);
    expect(text()).toContain("Corvessa did not answer.");
    expect(text()).toContain("Stopped checking whether the phone has scanned the code.");
    await flush(9000);
    expect(reads(server)).toBe(2);
    fail = false;
    await click("Check again");
    expect(text()).not.toContain("Corvessa did not answer.");
    await flush(3000);
    expect(reads(server)).toBe(3);
    expect(text()).toContain("Waiting for the phone…");
  });

  it("drops the answer of an ask still out once the code is canceled", async () => {
    let release: (answer: Response) => void = () => {};
    let asked = 0;
    const server = await open((request) => {
      if (request.method === "DELETE") return json({ state: "not_connected", twilioFallback: true });
      if (request.path !== "/settings/text-messages") return undefined;
      if (++asked === 2) return new Promise<Response>((resolve) => (release = resolve));
      return json({ state: "pairing", pairing: code(600_000) });
    });
    await flush(3000);
    expect(reads(server)).toBe(2);
    await click("Cancel");
    expect(text()).toContain("Until a phone is connected, texts to drivers go out through Twilio, as they do now.");
    release(json({ state: "pairing", pairing: code(600_000) }));
    await flush();
    expect(card().querySelector("svg")).toBeNull();
    expect(buttonIn(card(), "Connect a phone")).toBeTruthy();
  });
});

describe("the connected phone", () => {
  it("asks about a test text 15 times, then says the phone has not confirmed it; disconnecting asks first and clears it", async () => {
    let status: Record<string, unknown> = CONNECTED;
    const server = await open((request) => {
      if (request.path === "/settings/text-messages/test") return json({ id: "t1", toNumber: "+1 602 555 0100", pending: true, deliveryNote: "Handed to the fleet’s phone." }, 201);
      if (request.path === "/settings/text-messages/test/t1") return json({ message: { id: "t1", toNumber: "+1 602 555 0100", pending: true } });
      if (request.method === "DELETE") status = { state: "not_connected", twilioFallback: true };
      if (request.path === "/settings/text-messages") return json(status);
    });
    expect(text()).toContain("Connected on Mar 4, 2026 by Olive Office");
    const send = buttonIn(card(), "Send test text");
    expect(send.disabled).toBe(true);
    const box = fieldIn(card(), "Send a test text to");
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(box, " +1 602 555 0100 ");
      box.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click("Send test text");
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ to: "+1 602 555 0100" });
    expect(text()).toContain("Test text to +1 602 555 0100Handed to the fleet’s phone.Checking again in a few seconds…");
    for (let ask = 0; ask < 15; ask++) await flush(4000);
    const asked = () => server.count("GET", "/settings/text-messages/test/t1");
    expect(asked()).toBe(15);
    expect(text()).toContain("The server did not say where this text stands yet.");
    expect(text()).toContain("The fleet’s phone has not confirmed this text yet.");
    expect(text()).not.toContain("Checking again");
    await flush(8000);
    expect(asked()).toBe(15);

    const confirm = vi.spyOn(window, "confirm").mockReturnValue(true);
    await click("Disconnect");
    expect(confirm).toHaveBeenCalledWith("Disconnect the phone? Texts to drivers stop going through it. The texts it already sent stay in the Calls & SMS log.");
    expect(text()).toContain("The phone is disconnected. Texts to drivers no longer go through it, even if the Corvessa app on it still shows it linked.");
    expect(text()).not.toContain("Test text to");
    // Not connected, but texts still go out through Twilio: the switch stays.
    expect(text()).toContain("Also text drivers when a form to sign or a tutorial is sent to them");
  });

  it("shows the refusal, offers to connect again, and saves the switch", async () => {
    let status: Record<string, unknown> = { ...CONNECTED, phone: { name: "Pixel 7" }, refusedAt: iso(NOW - 3_600_000), message: "Ignored while refused." };
    const server = await open((request) => {
      if (request.method === "PATCH") status = { ...status, ...(request.body as object) };
      if (request.path === "/settings/text-messages") return json(status);
    });
    expect(text()).toContain("Pixel 7 · Corvessa does not report this phone’s state right now");
    expect(text()).toContain("Corvessa refused this fleet’s key on Mar 5, 2026, so texts to drivers are not going out through the phone. The phone has to be connected again");
    expect(text()).not.toContain("Ignored while refused.");
    expect(buttonIn(card(), "Connect the phone again").className).toContain("button-primary");
    const toggle = card().querySelector('input[type="checkbox"]') as HTMLInputElement;
    await act(async () => toggle.click());
    await flush();
    expect(server.seen.find((request) => request.method === "PATCH")?.body).toEqual({ textNewItems: true });
    expect(text()).toContain("Saved. Drivers are also texted the first notice about a form to sign or a tutorial.");
    expect(toggle.checked).toBe(true);
  });
});
