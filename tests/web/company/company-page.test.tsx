// @vitest-environment jsdom
// The company page against a fake server: what each role sees, answers with missing or
// wrongly typed fields, the service's refusal, and several files sent in order.
import { afterEach, describe, expect, it, vi } from "vitest";
import { CompanyPage } from "@/company/company-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, link, mount, settle, text, unmount } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/company",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ push: vi.fn(), replace: vi.fn() }),
}));

const PAPER = {
  series: "hos",
  typeCode: "HOSPOL",
  typeLabel: "Hours-of-service policy",
  typeActive: true,
  current: { templateCode: "hos-v2", version: 2, label: "Hours-of-service policy", body: "Text", savedAt: "2026-03-01T18:00:00Z", savedByName: "Mona Manager", draftedWithAi: false },
  lastSigned: { templateCode: "hos-v1", version: 1, signedAt: "2026-02-01T18:00:00Z", signerName: "Olive Office", documentId: "d9" },
  currentSigned: false,
  versions: [],
};
const CATALOGUE = { items: [{ typeCode: "HOSPOL", typeLabel: "Hours-of-service policy", scope: "company", verdict: "ai-draft" }] };

function routes(overrides: Record<string, () => Response> = {}) {
  return (request: SeenRequest) => {
    const key = `${request.method} ${request.path}`;
    if (overrides[key]) return overrides[key]();
    if (request.path === "/company-documents") return json([{ id: "cd1", title: "Operating authority", bytes: "a lot", mimeType: "application/pdf" }]);
    if (request.path.startsWith("/documents/generators")) return json(CATALOGUE);
    if (request.path === "/documents/company-papers") return json({ carrierName: "Desert Freight", items: [PAPER, { series: "broken" }] });
    if (request.path === "/documents/company-drafts") return json({ items: [] });
    if (request.path.startsWith("/documents?")) return json({ items: [], total: 0 });
    return json({}, 404);
  };
}

async function show(role: string, route = routes()) {
  const server = fakeServer(route);
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role }}>
      <CompanyPage />
    </ShellContextProvider>,
    "/company",
  );
  await settle();
  return server;
}

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the company page", () => {
  it.each([
    ["manager", true],
    ["dispatcher", false],
  ])("as a %s shows the company's own papers only to managers and above", async (role, shown) => {
    const server = await show(role);
    expect(text()).toContain("Operating authority");
    expect(text().includes("Your company's own papers")).toBe(shown);
    expect(server.seen.some((request) => request.path === "/documents/company-papers")).toBe(shown);
    expect(text()).toContain("Nothing in Documents is filed under the company yet.");
  });

  it("reads a paper defensively: a size that is no number is left out, a paper without its current version is dropped", async () => {
    await show("manager");
    expect(text()).not.toContain("a lot");
    expect(text()).toContain("Hours-of-service policy — version 2");
    expect(text()).toContain("This version is not signed yet; version 1 was signed by Olive Office on Feb 1, 2026.");
    expect(text()).not.toContain("broken");
    expect(button("Open the signed copy")).toBeTruthy();
  });

  it("shows the service's own sentence when retiring is refused, and its fallback for a bare 500", async () => {
    for (const [answer, shown] of [
      [json({ message: "This paper is being signed right now." }, 409), "This paper is being signed right now."],
      [json({}, 500), "The paper could not be retired (error 500)."],
    ] as const) {
      await show("manager", routes({ "POST /documents/company-papers/hos/retire": () => answer.clone() }));
      await click(button("Retire"));
      expect(text()).toContain("Retire “Hours-of-service policy”? It will no longer be offered to sign.");
      await click(button("Retire it"));
      await settle();
      expect(text()).toContain(shown);
      unmount();
    }
  });

  it("links the monthly papers to their preparing page: Generate… for a type with a generator, Continue for each open draft", async () => {
    const catalogue = {
      items: [
        { typeCode: "ELDVIOL", typeLabel: "Hours-of-service review", verdict: "data", generatorKey: "eld-review", openDrafts: [{ id: "g 1", month: "2026-01", progress: { total: 4, done: 1 } }] },
        { typeCode: "ACCREG", typeLabel: "Accident register", verdict: "data", generatorKey: null },
      ],
    };
    await show("manager", routes({ "GET /documents/generators?with=company-papers": () => json(catalogue) }));
    expect(text()).toContain("January 2026 — 1 of 4 rows done — Continue");
    expect(link("Continue")?.getAttribute("href")).toBe("/company/generate?type=ELDVIOL&id=g%201");
    const generate = [...document.querySelectorAll("a")].filter((a) => a.textContent === "Generate…");
    expect(generate.map((a) => a.getAttribute("href"))).toEqual(["/company/generate?type=ELDVIOL"]);
  });
});
