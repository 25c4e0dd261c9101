// @vitest-environment jsdom
import { afterEach, describe, expect, test, vi } from "vitest";

const served = vi.hoisted(() => ({ blob: new Blob([]) }));
vi.mock("@/core/api-client", async (original) => ({ ...(await original<object>()), apiBlob: vi.fn(async () => served.blob) }));
vi.mock("@/core/save-api-file", () => ({ handOverDownload: vi.fn() }));

import { handOverDownload } from "@/core/save-api-file";
import { openApiFileInTab, showableInTab } from "@/shell/api-file";

describe("what a tab may show", () => {
  test.each<[string, boolean]>([
    ["application/pdf", true],
    ["image/jpeg", true],
    ["IMAGE/PNG", true],
    ["text/plain; charset=utf-8", true],
    ["video/mp4", true],
    ["text/html", false],
    ["text/html; charset=utf-8", false],
    ["image/svg+xml", false],
    ["application/xhtml+xml", false],
    ["text/xml", false],
    ["application/octet-stream", false],
    ["", false],
  ])("%s: %s", (type, shown) => {
    expect(showableInTab(type)).toBe(shown);
  });
});

describe("a file opened in a tab", () => {
  afterEach(() => vi.restoreAllMocks());

  function fakeTab() {
    const tab = { opener: window as unknown, location: { href: "" }, close: vi.fn() };
    vi.spyOn(window, "open").mockReturnValue(tab as unknown as Window);
    return tab;
  }

  test("a PDF shows in the tab, which has no handle on the page that opened it", async () => {
    const tab = fakeTab();
    served.blob = new Blob(["%PDF-1.7"], { type: "application/pdf" });
    await openApiFileInTab("/documents/d1/file", "papers.pdf");
    expect(tab.opener).toBeNull();
    expect(tab.location.href).toMatch(/^blob:/);
    expect(tab.close).not.toHaveBeenCalled();
  });

  test("a page the service sent comes as a download, never shown on the app's origin", async () => {
    const tab = fakeTab();
    served.blob = new Blob(["<script>opener.document</script>"], { type: "text/html" });
    await openApiFileInTab("/documents/d2/file", "papers.html");
    expect(tab.location.href).toBe("");
    expect(tab.close).toHaveBeenCalled();
    expect(handOverDownload).toHaveBeenCalledWith(expect.stringMatching(/^blob:/), "papers.html");
  });
});
