// @vitest-environment jsdom
// Documents to sign against a fake server: opening a card selects who needs it, the sends
// go one at a time in the card's order, and everything is read again after them.
import { afterEach, describe, expect, it, vi } from "vitest";
import { TemplatesPage } from "@/documents/templates-page";
import { fakeServer, json } from "../fakes";
import { button, click, mount, settle, text, unmount } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/documents/templates",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ push: vi.fn(), replace: vi.fn() }),
}));

const DRIVERS = [
  { id: "u4", name: "Dora Driver", role: "driver", active: true },
  { id: "u2", name: "Mona Manager", role: "manager", alsoDrives: true, active: true },
  { id: "u5", name: "Zed Zero", role: "driver", active: true },
];

afterEach(() => unmount());

describe("documents to sign", () => {
  it("sends to the selected drivers one at a time, then reads everything again", async () => {
    let inFlight = 0;
    let most = 0;
    const server = fakeServer(async (request) => {
      if (request.path === "/documents/templates") return json([{ code: "MVR", label: "MVR consent", version: 2, producesTypeCode: "MVRC" }]);
      if (request.path === "/documents/signatures") return json([{ templateCode: "MVR", templateVersion: 1, driverUserId: "u2", status: "signed" }]);
      if (request.path.startsWith("/users")) return json({ items: DRIVERS });
      inFlight++;
      most = Math.max(most, inFlight);
      await new Promise((done) => setTimeout(done, 5));
      inFlight--;
      if ((request.body as { driverUserId: string }).driverUserId === "u5") return json({ message: "Zed has no account on the app." }, 400);
      return json({ notice: { delivered: (request.body as { driverUserId: string }).driverUserId !== "u2", reason: "No phone app" } });
    });
    await mount(<TemplatesPage />);
    expect(text()).toContain("3 outstanding");
    expect(button("Send all 3 outstanding")).toBeTruthy();

    await click(document.querySelector<HTMLButtonElement>("li > button[aria-expanded]")!);
    expect([...document.querySelectorAll<HTMLInputElement>('input[type="checkbox"]')].map((box) => box.checked)).toEqual([true, true, true]);
    await click(button("Send to 3 drivers"));
    // Each send waits a moment at the server; wait for the page to read everything again.
    for (let round = 0; round < 100 && server.count("GET", "/documents/templates") < 2; round++) await settle();
    const sends = server.seen.filter((request) => request.method === "POST");
    expect(sends.map((request) => (request.body as { driverUserId: string }).driverUserId)).toEqual(["u4", "u5", "u2"]);
    expect(most).toBe(1);
    expect(text()).toContain("Sent to 2 of 3. Failed: Zed Zero — Zed has no account on the app. Waiting, but not notified: Mona Manager — No phone app.");
    expect(server.count("GET", "/documents/templates")).toBe(2);
  });
});
