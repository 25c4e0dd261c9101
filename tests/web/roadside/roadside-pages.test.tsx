// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { InspectionPage } from "@/roadside/inspection-page";
import { RoadsidePage } from "@/roadside/roadside-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/roadside",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const report = (id: string, fields: Record<string, unknown> = {}) => ({
  id,
  takenAt: "2026-03-04T17:00:00Z",
  receivedAt: "2026-03-04T17:30:00Z",
  driverName: "Dora Driver",
  status: "waiting",
  photosExpected: 1,
  photos: [],
  daysLeft: 12,
  ...fields,
});

function serve(reports: (query: URLSearchParams) => unknown, more: (request: SeenRequest) => Response | undefined = () => undefined) {
  return fakeServer((request) => {
    const [path, search] = request.path.split("?");
    if (path === "/roadside-reports" && request.method === "GET") return json(reports(new URLSearchParams(search)));
    if (path === "/roadside-inspections" && request.method === "GET") return json([]);
    return more(request) ?? json({ message: "no such path" }, 404);
  });
}

async function open(page: React.ReactElement, search = "", role = "manager") {
  router.search = search;
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role } as ShellContext}>{page}</ShellContextProvider>, `/roadside?${search}`);
  await settle();
}

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:thumb"), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the reports sent by drivers", () => {
  it("shows 50 of 51 waiting and the next page after them, each report once", async () => {
    const all = Array.from({ length: 51 }, (_, at) => report(`rr${at + 1}`, { driverName: `Driver ${at + 1}` }));
    const server = serve((query) => {
      const page = Number(query.get("page"));
      // The second page repeats one already shown.
      const items = page === 1 ? all.slice(0, 50) : [all[49], all[50]];
      return { items, total: 51, page, limit: 50, counts: { waiting: 51, all: 51 } };
    });
    await open(<RoadsidePage />);
    expect(text()).toContain("51 waiting");
    expect(text()).toContain("Inspection reports drivers photographed in the driver app. Check each one against its photos and record it, so its 15 days are tracked.");
    expect(document.querySelectorAll('ul[aria-label="Reports sent by drivers"] > li')).toHaveLength(50);
    await click(button("Show more"));
    await settle();
    expect(document.querySelectorAll('ul[aria-label="Reports sent by drivers"] > li')).toHaveLength(51);
    expect(server.seen.map((request) => request.path).filter((path) => path.startsWith("/roadside-reports"))).toEqual([
      "/roadside-reports?show=waiting&page=1&limit=50",
      "/roadside-reports?show=waiting&page=2&limit=50",
    ]);
  });

  it.each([
    [{ waiting: 0, all: 0 }, "Nothing sent by drivers yet."],
    [{ waiting: 0, all: 4 }, "Nothing waiting. Every report a driver sent is recorded or dismissed."],
  ])("says why the list is empty with counts %j", async (counts, sentence) => {
    serve(() => ({ items: [], total: 0, counts }));
    await open(<RoadsidePage />);
    expect(text()).toContain(sentence);
  });

  it("asks a manager why before dismissing, sends the reason, and says where it went", async () => {
    let dismissed = false;
    const server = serve(
      () => ({ items: dismissed ? [] : [report("rr1")], total: dismissed ? 0 : 1, counts: { waiting: dismissed ? 0 : 1, all: 1 } }),
      (request) => {
        if (request.path !== "/roadside-reports/rr1/dismiss") return undefined;
        dismissed = true;
        return json(report("rr1", { status: "dismissed", dismissal: { reason: "A fuel receipt", byName: "Mona" } }));
      },
    );
    await open(<RoadsidePage />);
    await click(button("Dismiss"));
    await click(button("Dismiss it"));
    expect(text()).toContain("Say why in a few words.");
    expect(server.count("POST", "/roadside-reports/rr1/dismiss")).toBe(0);
    await type("Why is this not an inspection report?", " A fuel receipt ");
    await click(button("Dismiss it"));
    await settle();
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ reason: "A fuel receipt" });
    expect(text()).toContain("Dismissed. It stays on file and is off the list and the dashboard.");
  });

  it("offers a dispatcher no dismissal, and shows a card's failure on that card", async () => {
    serve(
      () => ({ items: [report("rr1", { reading: { state: "failed" } })], total: 1, counts: { waiting: 1, all: 1 } }),
      (request) => (request.path === "/roadside-reports/rr1/read" ? json({ message: "The AI is busy." }, 503) : undefined),
    );
    await open(<RoadsidePage />, "", "dispatcher");
    expect([...document.querySelectorAll("button")].some((one) => one.textContent === "Dismiss")).toBe(false);
    await click(button("Read it again"));
    await settle();
    expect(text()).toContain("The AI is busy.");
  });

  it("opens the form for a read report with what it filled, and keeps saying so once the report is read again", async () => {
    const read = report("rr1", {
      driverUserId: "u4",
      unitNumber: "101",
      reading: { state: "read", proposal: { reportNumber: "UT7", state: "Utah", confidence: "high" } },
    });
    const server = serve(() => ({ items: [read], total: 1, counts: { waiting: 1, all: 1 } }), (request) => (request.path === "/roadside-reports/rr1" ? json(read) : undefined));
    await open(<RoadsidePage />);
    await click(button("Record it"));
    await settle();
    expect(server.count("GET", "/roadside-reports/rr1")).toBe(1);
    expect(text()).toContain("Read clearly from the photos — filled inspection number, state. Check every box against the photos before recording. The driver and the truck are filled in from who sent the photos.");
    expect(field("Inspection number").value).toBe("UT7");
  });

  it("says the photos are being read once a dispatcher asks for it", async () => {
    serve(
      () => ({ items: [report("rr1")], total: 1, counts: { waiting: 1, all: 1 } }),
      (request) => (request.path === "/roadside-reports/rr1/read" ? json(report("rr1", { reading: { state: "reading" } })) : undefined),
    );
    await open(<RoadsidePage />, "", "dispatcher");
    expect(text()).toContain("Not read yet.");
    await click(button("Read it now"));
    await settle();
    expect(text()).toContain("Reading the photos. This takes a minute or two.");
  });

  it("says a linked report is not waiting anymore, with where it went", async () => {
    serve(
      () => ({ items: [], total: 0, counts: { waiting: 0, all: 1 } }),
      (request) =>
        request.path === "/roadside-reports/rr9"
          ? json(report("rr9", { status: "recorded", recorded: { inspectionId: "ri1", reportNumber: "NM1", byName: "Olive", at: "2026-03-04T18:00:00Z" } }))
          : undefined,
    );
    await open(<RoadsidePage />, "driverReport=rr9");
    await settle();
    expect(text()).toContain("That report is not waiting anymore.");
    expect(text()).toContain("Recorded as inspection NM1 by Olive");
    expect(document.querySelector<HTMLAnchorElement>('a[href="/roadside/detail?id=ri1"]')?.textContent).toBe("Open the inspection");
  });
});

describe("one inspection", () => {
  const inspection = (fields: Record<string, unknown> = {}) => ({
    id: "ri1",
    reportNumber: "NM1",
    level: 2,
    certificationDueAt: new Date(Date.now() + 3 * 86_400_000).toISOString(),
    outstanding: "corrections",
    violations: [{ id: "v1", code: "393.9A", description: "Lamp" }],
    packet: { ready: false, pieces: [{ key: "repairProof", label: "Proof of each repair", ok: false }] },
    ...fields,
  });

  it("keeps certifying and sending back shut until the work is done, and marks a violation corrected", async () => {
    const server = serve(
      () => ({ items: [] }),
      (request) => {
        if (request.path === "/roadside-inspections/ri1" && request.method === "GET") return json(inspection());
        if (request.path === "/roadside-inspections/ri1/violations/v1") return json(inspection({ outstanding: "certification", violations: [{ id: "v1", code: "393.9A", description: "Lamp", correctedAt: new Date().toISOString() }] }));
        return undefined;
      },
    );
    await open(<InspectionPage />, "id=ri1");
    expect(text()).toContain("Still open: 393.9A. Record the work before signing.");
    expect(text()).toContain("Upload one receipt covering the whole inspection");
    expect(button("Certify the corrections").disabled).toBe(true);
    expect(button("Packet not complete").disabled).toBe(true);
    await click(button("Not corrected"));
    await settle();
    expect(server.seen.find((request) => request.method === "PATCH")?.body).toEqual({ corrected: true });
    expect(button("Certify the corrections").disabled).toBe(false);
    expect(text()).toContain("The certification is not signed — 3 days left of the 15.");
  });

  it("opens a file filed with the inspection in a new tab, and hands it over as a download when no tab opens", async () => {
    const media = [{ id: "m1", kind: "report", mimeType: "application/pdf", originalName: "report.pdf", addedAt: "2026-03-04T17:00:00Z" }];
    const server = serve(
      () => ({ items: [] }),
      (request) => {
        if (request.path === "/roadside-inspections/ri1") return json(inspection({ media }));
        if (request.path === "/roadside-inspections/ri1/media/m1") return new Response("%PDF-1.7", { headers: { "Content-Type": "application/pdf" } });
        return undefined;
      },
    );
    await open(<InspectionPage />, "id=ri1");
    expect(text()).toContain("The inspection report · Mar 4, 2026");
    const tab = { location: { href: "" }, close: vi.fn() };
    const opened = vi.fn(() => tab);
    vi.stubGlobal("open", opened);
    await click(button("report.pdf"));
    await settle();
    expect(opened).toHaveBeenCalledWith("", "_blank");
    expect(tab.location.href).toBe("blob:thumb");
    const saved = vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(() => undefined);
    opened.mockReturnValue(null as never);
    await click(button("report.pdf"));
    await settle();
    expect(saved).toHaveBeenCalledTimes(1);
    expect(server.count("GET", "/roadside-inspections/ri1/media/m1")).toBe(2);
    saved.mockRestore();
  });

  it("says the inspection is not found", async () => {
    serve(() => ({ items: [] }), (request) => (request.path === "/roadside-inspections/nope" ? json({ message: "No such inspection." }, 404) : undefined));
    await open(<InspectionPage />, "id=nope");
    expect(text()).toContain("Not found");
  });
});
