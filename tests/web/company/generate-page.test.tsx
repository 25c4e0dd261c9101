// @vitest-environment jsdom
// The monthly papers' page against a fake server: who may use it, the month chooser,
// and a draft worked through — what is saved as it is typed, what is held back, and
// how a failed or final save reads.
import { afterEach, describe, expect, it, vi } from "vitest";
import { act } from "react";
import { GeneratePage } from "@/company/generate-page";
import { currentMonth } from "@/company/generate-model";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type Route, type SeenRequest } from "../fakes";
import { button, click, field, link, mount, settle, text, type, unmount, until } from "../harness";

const address = vi.hoisted(() => ({ query: "", replace: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/company/generate",
  useSearchParams: () => new URLSearchParams(address.query),
  useRouter: () => ({ push: vi.fn(), replace: address.replace }),
}));

const CATALOGUE = {
  items: [
    { typeCode: "ELDVIOL", typeLabel: "Hours-of-service review", verdict: "data", generatorKey: "eld-review", how: "Read from Motive.", openDrafts: [{ id: "g1", month: "2026-01", label: "January 2026" }] },
    { typeCode: "CSA", typeLabel: "CSA scorecard", verdict: "data", generatorKey: "csa-scorecard" },
    { typeCode: "ACCREG", typeLabel: "Accident register", verdict: "data", generatorKey: null, how: "Printed from Accidents & incidents." },
  ],
};

const REVIEW = {
  id: "g1",
  typeCode: "ELDVIOL",
  typeLabel: "Hours-of-service review",
  generatorKey: "eld-review",
  month: "2026-01",
  period: { timeZone: "America/Phoenix" },
  status: "draft",
  preparedAt: "2026-02-02T16:00:00Z",
  report: {
    unassigned: [{ key: "trip:1", unit: "101", start: "2026-01-04T21:00:00Z", end: "2026-01-04T21:42:00Z", seconds: 2520, miles: 18.4 }],
    violations: [{ key: "violation:1", driver: "Dora Driver", logDate: "2026-01-09", code: "11H", label: "11-hour driving limit" }],
    logIssues: [{ key: "log:1", driver: "Dora Driver", logDate: "2026-01-20", kind: "not_certified" }],
    totals: { logs: 30, drivers: 2, trips: 40, miles: 9000 },
  },
  annotations: { "violation:1": { action: "Coached.", doneOn: "2026-01-12" } },
};

const SCORECARD = {
  id: "g2",
  typeCode: "CSA",
  typeLabel: "CSA scorecard",
  generatorKey: "csa-scorecard",
  month: "2026-01",
  status: "draft",
  report: { previous: { month: "2025-12", label: "December 2025", inputs: { basics: { unsafe_driving: { state: "value", percentile: 40 } } } } },
  inputs: { carrierType: "hazmat", basics: { unsafe_driving: { state: "value", percentile: 50 } } },
};

function server(overrides: Record<string, Route> = {}) {
  return fakeServer((request: SeenRequest) => {
    const key = `${request.method} ${request.path}`;
    if (overrides[key]) return overrides[key](request);
    if (request.path.startsWith("/documents/generators?")) return json(CATALOGUE);
    if (key === "GET /documents/generators/drafts/g1") return json(REVIEW);
    if (key === "GET /documents/generators/drafts/g2") return json(SCORECARD);
    if (request.method === "PATCH") return json({ ...REVIEW, ...(request.body as object) });
    return json({}, 404);
  });
}

async function show(query: string, role = "manager", overrides: Record<string, Route> = {}) {
  address.query = query;
  const fake = server(overrides);
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role }}>
      <GeneratePage />
    </ShellContextProvider>,
    `/company/generate/?${query}`,
  );
  await settle();
  return fake;
}

const patches = (fake: ReturnType<typeof server>) => fake.seen.filter((request) => request.method === "PATCH");

afterEach(() => {
  unmount();
  address.replace.mockReset();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("preparing a paper", () => {
  it.each([
    ["dispatcher", "type=ELDVIOL", "Preparing and signing the company's papers is for a manager or the administrator."],
    ["manager", "type=nope", "There is no document type “NOPE” in your list. Settings → Document types lists every one, and says how each is made."],
    ["manager", "type=ACCREG", "The app does not prepare “Accident register” itself. Printed from Accidents & incidents."],
    ["manager", "", "Generate…"],
  ])("as a %s with ?%s shows %s", async (role, query, shown) => {
    await show(query, role);
    expect(text()).toContain(shown);
  });

  it("offers the months before this one for the review, the open one marked, and prepares the chosen month", async () => {
    const fake = await show("type=ELDVIOL", "manager", {
      "POST /documents/generators/ELDVIOL/drafts": () => json({ ...REVIEW, id: "g9", month: "2025-12" }, 201),
    });
    const select = field("Month") as unknown as HTMLSelectElement;
    const options = [...select.options].map((option) => option.value);
    expect(options).toHaveLength(12);
    expect(options).not.toContain(currentMonth(Date.now()));
    expect(text()).toContain("January 2026 — a draft is open");
    expect(link("Continue")?.getAttribute("href")).toContain("id=g1");
    await click(button("Prepare it"));
    await until(() => expect(address.replace).toHaveBeenCalledWith("/company/generate?type=ELDVIOL&id=g9"));
    expect(fake.seen.find((request) => request.method === "POST")?.body).toEqual({ month: select.value });
  });
});

describe("a draft", () => {
  it("saves what is typed after a pause, and holds back a done date before the period began", async () => {
    const fake = await show("type=ELDVIOL&id=g1");
    expect(text()).toContain("Hours-of-service review — January 2026");
    expect(text()).toContain("January 2026 — 1 of 3 rows done");
    await type("Gone over with the driver on", "2025-12-31");
    expect(text()).toContain("Not saved until this is put right: Section B, violation 1 (Dora Driver): That day is before January 2026 began, so it cannot be the day this was done.");
    expect(button("Sign and file").disabled).toBe(true);
    await until(() => expect(patches(fake)).toHaveLength(1));
    // The last saved date goes instead of the one that is not allowed.
    expect(patches(fake)[0].body).toEqual({ annotations: { "violation:1": { action: "Coached.", doneOn: "2026-01-12" } } });

    await type("Gone over with the driver on", "2026-01-15");
    await until(() => expect(patches(fake)).toHaveLength(2));
    await until(() => expect(text()).toContain("Saved"));
    expect(button("Sign and file").disabled).toBe(false);
  });

  it("shows a failed save with Try again, and the change it could not keep after a refusal for good", async () => {
    const failing = await show("type=ELDVIOL&id=g1", "manager", { "PATCH /documents/generators/drafts/g1": () => json({}, 500) });
    await type("Note", "Certified on the phone.");
    await until(() => expect(text()).toContain("What you typed could not be saved (error 500)."));
    expect(text()).toContain("Not saved");
    expect(button("Try again")).toBeTruthy();
    expect(failing.count("GET", "/documents/generators/drafts/g1")).toBe(1);
    unmount();

    // A 409 ends saving: the draft is read again and what was lost is said.
    const final = await show("type=ELDVIOL&id=g1", "manager", {
      "PATCH /documents/generators/drafts/g1": () => json({ message: "This draft is signed and filed." }, 409),
    });
    await type("Note", "Certified on the phone.");
    await until(() => expect(text()).toContain("This draft is signed and filed. Your last change was not saved; what is shown now is the draft as it is saved."));
    expect(final.count("GET", "/documents/generators/drafts/g1")).toBe(2);
    expect(() => button("Try again")).toThrow();
  });

  it("keeps a percentile that does not read off the server, and reads a hazmat carrier's thresholds", async () => {
    const fake = await show("type=CSA&id=g2");
    expect(text()).toContain("The prior month is the signed scorecard for December 2025.");
    expect(text()).toContain("+10");
    expect(text()).toContain("60%");
    const percentile = document.querySelector<HTMLInputElement>('input[aria-label="Unsafe Driving, current month, percentile"]')!;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(percentile, "100.5");
      percentile.dispatchEvent(new Event("input", { bubbles: true }));
    });
    expect(text()).toContain("Not saved until this is put right: Unsafe Driving: A percentile is a number from 0 to 100.");
    await until(() => expect(patches(fake)).toHaveLength(1));
    const inputs = (patches(fake)[0].body as { inputs: { basics: Record<string, { percentile: number | null }>; prior: unknown } }).inputs;
    expect(inputs.basics.unsafe_driving.percentile).toBe(50);
    expect(inputs.prior).toBeNull();
  });

  it("refuses a draft it cannot read and offers to choose the month again", async () => {
    await show("type=ELDVIOL&id=g1", "manager", { "GET /documents/generators/drafts/g1": () => json({ ...REVIEW, month: "January" }) });
    expect(text()).toContain("The paper came back in a shape this screen cannot read");
    expect(link("Choose the month again")?.getAttribute("href")).toBe("/company/generate?type=ELDVIOL");
  });

  it("asks before going back to the company page while a change is being saved", async () => {
    await show("type=ELDVIOL&id=g1");
    const ask = vi.spyOn(window, "confirm").mockReturnValue(false);
    await type("Note", "Certified.");
    const back = link("← Company")!;
    const event = new MouseEvent("click", { bubbles: true, cancelable: true });
    await act(async () => back.dispatchEvent(event));
    expect(ask).toHaveBeenCalledWith("What you typed is still being saved. If you leave now and the save fails, nothing will tell you. Leave the draft anyway?");
    expect(event.defaultPrevented).toBe(true);
  });
});
