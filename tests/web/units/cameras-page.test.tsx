// @vitest-environment jsdom
import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { CamerasPage } from "@/units/cameras-page";
import { fakeObjectAddresses } from "../shell/fake-pdfjs";
import { fakeServer, json } from "../fakes";
import { ORIGIN, button } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/cameras",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const START = Date.parse("2026-03-05T21:00:00Z");
const row = (fields: Record<string, unknown>) => ({ unitId: "v1", unitNumber: "101", onMotive: true, camera: "yes", request: null, takenAt: null, ...fields });

async function flush(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
  for (let round = 0; round < 4; round++) await act(async () => vi.advanceTimersByTimeAsync(0));
}

let end: (() => void) | null = null;
async function open() {
  localStorage.setItem("druvo_api_base", ORIGIN);
  const host = document.createElement("div");
  document.body.appendChild(host);
  const root = createRoot(host);
  await act(async () => root.render(<CamerasPage />));
  await flush();
  end = () => {
    act(() => root.unmount());
    host.remove();
  };
}

const text = () => document.body.textContent ?? "";

afterEach(() => {
  end?.();
  end = null;
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe("the cameras page", () => {
  it("sorts the trucks into cards and the two lines, each card with its picture's age and line", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"], now: START });
    fakeObjectAddresses();
    fakeServer((request) => {
      if (request.path.startsWith("/cameras/v1/image")) return new Response("png", { headers: { "Content-Type": "image/png" } });
      return json({
        cameras: [
          row({ takenAt: new Date(START - 25 * 60_000).toISOString() }),
          row({ unitId: "v7", unitNumber: "106", request: { state: "failed", requestedAt: new Date(START - 60_000).toISOString(), reason: "The camera did not answer." } }),
          row({ unitId: "v5", unitNumber: "104", camera: "no" }),
          row({ unitId: "v6", unitNumber: "105", onMotive: false }),
          row({ unitId: "v8", unitNumber: "107", onMotive: false }),
        ],
        pending: false,
      });
    });
    await open();
    const cards = [...document.querySelectorAll("li")].map((card) => card.textContent);
    expect(cards).toEqual(["Truck 10125 min ago", "Truck 106No pictureCould not take a picture. The camera did not answer."]);
    expect(document.querySelector('[aria-label="Open the picture from truck 101 full screen"] img')).not.toBeNull();
    expect(text()).toContain("No camera found on 104. Checked again once a day.");
    expect(text()).toContain("Not on Motive: 105 and 107.");
    // Ages are counted again every 30 s.
    await flush(5 * 60_000);
    expect(document.querySelector("li")!.textContent).toBe("Truck 10130 min ago");
  });

  it("reads a pending answer every 3 s and stops four minutes after pending was first seen", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"], now: START });
    const pending = { cameras: [row({ request: { state: "pending", requestedAt: new Date(START).toISOString() } })], pending: true };
    const server = fakeServer((request) => (request.method === "POST" ? json({ ...pending, asked: 1 }) : json(pending)));
    await open();
    expect(button("Taking pictures…").disabled).toBe(true);
    expect(text()).toContain("Taking a picture…");
    for (let second = 0; second < 250; second += 3) await flush(3000);
    const reads = server.count("GET", "/cameras");
    expect(reads).toBe(81);
    await flush(30_000);
    expect(server.count("GET", "/cameras")).toBe(reads);

    // Asking again starts the window afresh.
    await act(async () => button("Refresh all").click());
    await flush();
    expect(server.count("POST", "/cameras/refresh")).toBe(1);
    await flush(3000);
    expect(server.count("GET", "/cameras")).toBe(reads + 1);
  });

  it("says so when a refresh asked nobody, and shows a refusal in the service's words", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"], now: START });
    let refusal = false;
    fakeServer((request) => {
      if (request.method === "POST") return refusal ? json({ message: "Motive is not answering." }, 502) : json({ cameras: [], pending: false, asked: 0 });
      return json({ cameras: [], pending: false });
    });
    await open();
    expect(text()).toContain("There are no active trucks.");
    await act(async () => button("Refresh all").click());
    await flush();
    expect(text()).toContain("No truck to ask right now. Trucks with no camera are tried again once a day.");
    refusal = true;
    await act(async () => button("Refresh all").click());
    await flush();
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("Motive is not answering.");
    expect(text()).not.toContain("No truck to ask right now.");
  });
});
