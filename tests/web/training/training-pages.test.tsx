// @vitest-environment jsdom
// The tutorials pages against a fake server: the list and its deep link to the send
// dialog, a film's drivers and the withdrawal, and a driver's own list.
import type { ReactElement } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { MyTutorialsPage } from "@/training/my-tutorials-page";
import { TrainingDetailPage } from "@/training/training-detail-page";
import { TrainingPage } from "@/training/training-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, link, mount, settle, text, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "", replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/training",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ push: vi.fn(), replace: router.replace }),
}));

const FILMS = [
  { id: "v1", title: "Flat tire", durationSec: 2, size: 11415, uploadedAt: "2026-03-01T18:00:00Z", uploadedByName: "Olive Office", counts: { assigned: 1, waiting: 1 }, schedules: [] },
  { id: "v3", title: "Winter chains", retiredAt: "2026-01-01T18:00:00Z", counts: {}, schedules: [] },
];
const AUDIENCE = { drivers: [{ id: "u4", name: "Dora Driver", isNew: true, unitNumbers: ["101"] }] };

async function show(page: ReactElement, search: string, route: (request: SeenRequest) => Response, role = "manager") {
  router.search = search;
  router.replace.mockClear();
  const server = fakeServer(route);
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role }}>{page}</ShellContextProvider>, `/training${search}`);
  return server;
}

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("tutorials", () => {
  it("lists the films and opens the send dialog a deep link names, with its driver ticked", async () => {
    const server = await show(<TrainingPage />, "?send=v1&driver=u4&reason=accident&accident=a7", (request) => {
      if (request.path.startsWith("/training/videos?") || request.path === "/training/videos") return json({ items: FILMS });
      if (request.path === "/training/audience") return json(AUDIENCE);
      return json({ scheduled: false, sent: [{ driverName: "Dora Driver", told: true }], already: [], failed: [] });
    });
    expect(text()).toContain("0:02 · 11 KB · Uploaded Mar 1, 2026 by Olive Office");
    expect(text()).toContain("0 of 1 signed · 1 waiting");
    expect(link("Flat tire")?.getAttribute("href")).toBe("/training/detail?id=v1");
    expect(text()).toContain("Recorded as: After an accident");
    expect(document.querySelector<HTMLInputElement>('[role="dialog"] input[type="checkbox"]')?.checked).toBe(true);
    await click(button("Send to 1 driver"));
    await settle();
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ audience: "some", driverUserIds: ["u4"], reason: "accident", accidentId: "a7" });
    expect(text()).toContain("Sent to 1 driver.");
    await click(button("Close"));
    expect(router.replace).toHaveBeenCalledWith("/training");
  });

  it("offers the other films when the link names one that cannot be sent, and says when its driver has no account", async () => {
    await show(<TrainingPage />, "?send=v3&driver=u6&reason=accident", (request) =>
      request.path === "/training/audience" ? json(AUDIENCE) : json({ items: FILMS }),
    );
    expect(text()).toContain("That tutorial cannot be sent anymore. Choose another.");
    await click(button("Flat tire0:02 · 11 KB"));
    expect(text()).toContain("The driver on that accident has no active account, so this cannot go to them. Choose who should get it.");
    expect(button("Send to 0 drivers").disabled).toBe(true);
  });

  it("withdraws a film from one driver after asking", async () => {
    vi.spyOn(window, "confirm").mockReturnValue(true);
    const detail = {
      video: FILMS[0],
      streamPath: null,
      assignments: [{ requestId: "s9", driverUserId: "u4", driverName: "Dora Driver", status: "sent", requestedAt: "2026-03-03T18:00:00Z" }],
    };
    const server = await show(<TrainingDetailPage />, "?id=v1", (request) => (request.method === "POST" ? json({ status: "cancelled" }) : json(detail)));
    expect(text()).toContain("The film could not be opened from here.");
    expect(text()).toContain("Waiting, not watched");
    await click(button("Withdraw"));
    await settle();
    expect(window.confirm).toHaveBeenCalledWith("Withdraw “Flat tire” from Dora Driver?\n\nIt comes off their list and they can no longer sign it. The row stays here as withdrawn.");
    expect(server.seen.some((request) => request.method === "POST" && request.path === "/documents/signatures/s9/cancel")).toBe(true);
  });

  it("shows a driver what to watch and sign", async () => {
    await show(<MyTutorialsPage />, "", () =>
      json({ items: [{ requestId: "s1", title: "Flat tire", status: "sent", durationSec: 2, size: 11415, note: "Before your next run." }] }),
    "driver");
    expect(text()).toContain("0:02 · 11 KB · To watch");
    expect(link("Watch it and sign →")?.getAttribute("href")).toBe("/sign?id=s1");
  });
});
