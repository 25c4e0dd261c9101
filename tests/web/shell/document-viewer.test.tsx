// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeAll, beforeEach, describe, expect, test, vi } from "vitest";
import { DocumentViewerProvider, useDocumentViewer, type DocumentViewer } from "@/shell/document-viewer";
import { ImageView } from "@/shell/image-view";
import { fakeDesktop, fakeServer, json, removeDesktop, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount } from "../harness";
import { fakeObjectAddresses, pdfjs, resetPdfjs } from "./fake-pdfjs";

vi.mock("@/shell/pdfjs", async () => (await import("./fake-pdfjs")).fakePdfjsModule);

const PDF = "%PDF-1.4 pages: 3";

function file(body: string, type: string): Response {
  return new Response(body, { status: 200, headers: { "Content-Type": type } });
}

let viewer: DocumentViewer;
function Grab() {
  viewer = useDocumentViewer();
  return null;
}

async function openViewer(route: (request: SeenRequest) => Answer | Promise<Answer>) {
  localStorage.setItem("accessToken", "t1");
  const server = fakeServer(route);
  await mount(
    <DocumentViewerProvider>
      <Grab />
    </DocumentViewerProvider>,
  );
  return server;
}

async function open(how: "openImage" | "openPdf" | "openMedia", item: Parameters<DocumentViewer["openPdf"]>[0]) {
  await act(async () => viewer[how](item));
  await settle();
}

const dialog = () => document.querySelector('[role="dialog"]');
const fileRequests = (seen: SeenRequest[]) => seen.filter((r) => r.path.endsWith("/file"));

let addresses: ReturnType<typeof fakeObjectAddresses>;

// The dialog loads when the viewer first opens; loaded once here, it opens at once.
beforeAll(async () => {
  await import("@/shell/viewer-dialog");
});

beforeEach(() => {
  localStorage.clear();
  resetPdfjs();
  addresses = fakeObjectAddresses();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  unmount();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("what the viewer loads", () => {
  test.each<[string, { mimeType: string; bytes?: number }, string]>([
    ["a 60 MiB video is too big and is not fetched", { mimeType: "video/mp4", bytes: 62_914_560 }, "This file is 60 MB — too big to open inside the page. Download it to look at it."],
    ["a HEIC photograph is not fetched", { mimeType: "image/heic", bytes: 2_000_000 }, "This is a HEIC photograph, the format an iPhone saves in."],
    ["a type no browser shows is not fetched", { mimeType: "application/zip" }, "This kind of file (application/zip) cannot be shown in a browser. Download it to open it."],
  ])("%s", async (_, media, shown) => {
    const { seen } = await openViewer(() => file("x", media.mimeType));
    await open("openMedia", { apiPath: "/documents/v1/file", title: "Clip", ...media });
    expect(text()).toContain(shown);
    expect(fileRequests(seen)).toEqual([]);
  });

  test("a PDF is fetched with the token, typed as a PDF, shown with PDF.js and released on closing", async () => {
    const { seen } = await openViewer(() => file(PDF, "application/octet-stream"));
    await open("openPdf", { apiPath: "/documents/d1/file", title: "Lease", fileName: "lease.pdf" });

    expect(fileRequests(seen)).toMatchObject([{ method: "GET", path: "/documents/d1/file", authorization: "Bearer t1" }]);
    const [[address, blob]] = [...addresses.made];
    expect(blob.type).toBe("application/pdf");
    expect(text()).toContain("Page 1 of 3");
    expect(document.querySelector('[aria-label="Lease, page 1 of 3"] canvas')).not.toBeNull();

    await click(button("✕"));
    expect(dialog()).toBeNull();
    expect(addresses.revoked).toEqual([address]);
    expect(pdfjs.destroyed).toBe(1);
  });

  test("a PDF that does not parse shows the cannot-show text with the Download button", async () => {
    await openViewer(() => file("this is not a PDF", "application/pdf"));
    await open("openPdf", { apiPath: "/documents/broken/file", title: "Broken" });
    const body = dialog()!.querySelector("p")!.parentElement!;
    expect(text()).toContain("This PDF could not be shown here. Download it to open it on your phone or computer.");
    expect([...body.querySelectorAll("button")].map((b) => b.textContent)).toEqual(["Download"]);
  });

  test.each<[string, () => Answer, string]>([
    ["a refusal shows the server's message", () => json({ message: "This document was deleted." }, 410), "This document was deleted."],
    ["a refusal without a message shows the client's fallback", () => new Response("", { status: 500 }), "Failed to load resource (500)"],
  ])("%s", async (_, answer, shown) => {
    await openViewer(answer);
    await open("openImage", { apiPath: "/documents/i1/file", title: "Receipt" });
    expect(text()).toContain(shown);
  });

  test.each<[string, () => Response]>([
    ["a HEIC photograph served as a JPEG is not drawn", () => new Response(new Uint8Array([0, 0, 0, 0x18, ...new TextEncoder().encode("ftypheic"), 0, 0]), { headers: { "Content-Type": "image/jpeg" } })],
    ["a picture served as HEIC is not drawn", () => file("x", "image/heic")],
  ])("%s", async (_, answer) => {
    await openViewer(answer);
    await open("openImage", { apiPath: "/receipts/r1/file", title: "Receipt" });
    expect(text()).toContain("This is a HEIC photograph, the format an iPhone saves in.");
    expect(document.querySelector("img")).toBeNull();
  });

  test("a picture the webview cannot draw gives way to the cannot-show text", async () => {
    await openViewer(() => file("not a picture", "image/png"));
    await open("openImage", { apiPath: "/receipts/r2/file", title: "Receipt" });
    await act(async () => document.querySelector("img")!.dispatchEvent(new Event("error")));
    expect(text()).toContain("This kind of file (image/png) cannot be shown in a browser. Download it to open it.");
    expect(document.querySelector("img")).toBeNull();
  });

  test("without a path or an address there is nothing to show", async () => {
    await openViewer(() => json({}));
    await open("openImage", { title: "Receipt" });
    expect(text()).toContain("Nothing to show.");
  });

  test("opening another item replaces the one shown, whose address is released", async () => {
    await openViewer((request) => (request.path.includes("d1") ? file(PDF, "application/pdf") : file("png", "image/png")));
    await open("openPdf", { apiPath: "/documents/d1/file", title: "Lease" });
    await open("openImage", { apiPath: "/documents/i2/file", title: "Fuel receipt" });
    expect(document.querySelectorAll('[role="dialog"]')).toHaveLength(1);
    expect(document.querySelector("h2")!.textContent).toBe("Fuel receipt");
    expect(document.querySelector("img")!.getAttribute("alt")).toBe("Fuel receipt");
    expect(addresses.revoked).toEqual(["blob:app://localhost/1"]);
  });
});

describe("opening and closing", () => {
  test("opening locks the page's scrolling and focuses Close; Escape closes and unlocks", async () => {
    await openViewer(() => file("png", "image/png"));
    const before = document.body.className;
    await open("openImage", { apiPath: "/documents/i1/file" });
    expect(document.body.className).not.toBe(before);
    expect(document.activeElement).toBe(button("✕"));
    expect(button("✕").getAttribute("title")).toBe("Close (Esc)");
    expect(document.querySelector("img")!.getAttribute("alt")).toBe("Receipt");

    await act(async () => {
      document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true }));
    });
    expect(dialog()).toBeNull();
    expect(document.body.className).toBe(before);
  });

  test.each<[string, boolean, boolean, boolean]>([
    ["press and release on the backdrop closes", true, true, true],
    ["a press inside released on the backdrop does not", false, true, false],
    ["a press on the backdrop released inside does not", true, false, false],
  ])("%s", async (_, pressOnBackdrop, releaseOnBackdrop, closes) => {
    await openViewer(() => file("png", "image/png"));
    await open("openImage", { apiPath: "/documents/i1/file" });
    const backdrop = dialog()!.parentElement!;
    const inside = dialog()!.querySelector("h2")!;
    await act(async () => {
      (pressOnBackdrop ? backdrop : inside).dispatchEvent(new MouseEvent("pointerdown", { bubbles: true }));
      (releaseOnBackdrop ? backdrop : inside).dispatchEvent(new MouseEvent("pointerup", { bubbles: true }));
    });
    expect(dialog() === null).toBe(closes);
  });

  test("outside a provider the viewer does nothing", async () => {
    await mount(<Grab />);
    await act(async () => {
      viewer.openPdf({ src: "/papers.pdf" });
      viewer.close();
    });
    expect(dialog()).toBeNull();
  });
});

describe("download", () => {
  test("a failed download shows the server's message under the header", async () => {
    let refuse = false;
    await openViewer(() => (refuse ? json({ message: "The file is gone from storage." }, 404) : file("png", "image/png")));
    await open("openImage", { apiPath: "/documents/i1/file", fileName: "receipt.png" });
    refuse = true;
    await click(button("Download"));
    await settle();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("The file is gone from storage.");
  });

  test("a file of the server is handed over under the item's file name", async () => {
    await openViewer(() => file("png", "image/png"));
    await open("openImage", { apiPath: "/documents/i1/file", fileName: "receipt.png" });
    const clicked: HTMLAnchorElement[] = [];
    vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
      clicked.push(this);
    });
    await click(button("Download"));
    await settle();
    expect(clicked.map((link) => link.download)).toEqual(["receipt.png"]);
    expect(addresses.revoked).toContain(clicked[0].href);
  });

  test("in the desktop program a file of the server goes through its save dialog, and the save is announced", async () => {
    const { calls } = fakeDesktop({}, { answers: { save_api_document: () => ({ path: "/home/ana/receipt.png", bytes: 3 }) } });
    const saved: unknown[] = [];
    const onSaved = (event: Event) => saved.push((event as CustomEvent).detail);
    window.addEventListener("druvo:file-saved", onSaved);
    try {
      const { seen } = await openViewer(() => file("png", "image/png"));
      await open("openImage", { apiPath: "/documents/i1/file", fileName: "receipt.png" });
      const clicked = vi.spyOn(HTMLAnchorElement.prototype, "click");
      await click(button("Download"));
      await settle();
      expect(calls.filter(([command]) => command === "save_api_document")).toEqual([
        ["save_api_document", { path: "/documents/i1/file", fileName: "receipt.png" }],
      ]);
      expect(saved).toEqual([{ path: "/home/ana/receipt.png", bytes: 3 }]);
      expect(clicked).not.toHaveBeenCalled();
      expect(fileRequests(seen)).toHaveLength(1);
      expect(button("Download").disabled).toBe(false);
    } finally {
      window.removeEventListener("druvo:file-saved", onSaved);
      removeDesktop();
    }
  });
});

describe("document PIN", () => {
  function pinServer(hasPin: boolean, unlock: (pin: unknown) => Answer) {
    let open = false;
    return (request: SeenRequest): Answer => {
      if (request.path === "/documents/unlock" && request.method === "GET") return json({ hasPin });
      if (request.path.startsWith("/documents/unlock")) {
        const answer = unlock((request.body as { pin?: unknown })?.pin);
        if (answer instanceof Response && answer.ok) open = true;
        return answer;
      }
      return open ? file(PDF, "application/pdf") : json({ message: "Documents are kept behind a PIN.", code: "DOCUMENT_PIN_REQUIRED" }, 403);
    };
  }

  test("entering the PIN opens the documents and the file is fetched again", async () => {
    const { seen } = await openViewer(pinServer(true, (pin) => (pin === "2468" ? json({ unlockMinutes: 5 }) : json({ message: "That PIN is not right." }, 403))));
    await open("openPdf", { apiPath: "/documents/p1/file", title: "Kept" });
    expect(document.querySelector("h2 + h2, form h2")!.textContent).toBe("Enter the PIN");
    expect(text()).toContain("Documents are kept behind a PIN. It stays open for a few minutes.");
    expect(document.activeElement).toBe(field("Document PIN"));
    expect(field("Document PIN").type).toBe("password");

    await type("Document PIN", "12ab3");
    expect(field("Document PIN").value).toBe("123");
    expect(button("Open").disabled).toBe(true);

    await type("Document PIN", "1357");
    await act(async () => field("Document PIN").form!.requestSubmit());
    await settle();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("That PIN is not right.");
    expect(field("Document PIN").value).toBe("");
    expect(document.activeElement).toBe(field("Document PIN"));

    await type("Document PIN", "2468");
    await act(async () => field("Document PIN").form!.requestSubmit());
    await settle();
    expect(seen.filter((r) => r.method === "POST").map((r) => [r.path, r.body])).toEqual([
      ["/documents/unlock", { pin: "1357" }],
      ["/documents/unlock", { pin: "2468" }],
    ]);
    expect(fileRequests(seen)).toHaveLength(2);
    expect(text()).toContain("Page 1 of 3");
    // The documents open again with the PDF, and the form's word on how long stays beside it.
    expect(document.querySelector('[role="dialog"] [role="status"]')!.textContent).toBe("Open for 5 minutes.");
  });

  test("choosing a PIN takes it twice; two different entries send nothing", async () => {
    const { seen } = await openViewer(pinServer(false, () => json({ unlockMinutes: 1 })));
    await open("openPdf", { apiPath: "/documents/p1/file", title: "Kept" });
    expect(document.querySelector("form h2")!.textContent).toBe("Choose a PIN");
    expect(field("The same PIN again").placeholder).toBe("again");

    await type("Document PIN", "1234");
    await type("The same PIN again", "1243");
    await act(async () => field("Document PIN").form!.requestSubmit());
    await settle();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("The two do not match. Type the same PIN twice.");
    expect(seen.filter((r) => r.method === "POST")).toEqual([]);

    await type("The same PIN again", "1234");
    await click(button("Set the PIN and open"));
    await settle();
    expect(seen.filter((r) => r.method === "POST").map((r) => [r.path, r.body])).toEqual([["/documents/unlock/pin", { pin: "1234" }]]);
    expect(text()).toContain("Page 1 of 3");
  });

  test("a PIN check that cannot be answered asks for the PIN", async () => {
    await openViewer((request) =>
      request.path === "/documents/unlock" ? "unreachable" : json({ message: "Kept.", code: "DOCUMENT_PIN_REQUIRED" }, 403),
    );
    await open("openPdf", { apiPath: "/documents/p1/file" });
    expect(document.querySelector("form h2")!.textContent).toBe("Enter the PIN");
  });
});

describe("players and pictures", () => {
  test("a recording that never gets data is replaced by the HEVC text", async () => {
    await openViewer(() => file("not really a video", "video/mp4"));
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"], shouldAdvanceTime: true });
    await open("openMedia", { apiPath: "/documents/v1/file", mimeType: "video/mp4", bytes: 10 });
    expect(document.querySelector("video")).not.toBeNull();
    await act(async () => vi.advanceTimersByTime(8000));
    expect(document.querySelector("video")).toBeNull();
    expect(text()).toContain("Your browser cannot play this recording.");
  });

  test("a player that reports an error is replaced by the HEVC text", async () => {
    await openViewer(() => file("audio", "audio/mpeg"));
    await open("openMedia", { apiPath: "/documents/a1/file", mimeType: "audio/mpeg" });
    await act(async () => {
      document.querySelector("audio")!.dispatchEvent(new Event("error"));
    });
    expect(text()).toContain("Phones often record in HEVC (H.265)");
  });

  test("a rotation the caller cannot save turns the picture back and says why", async () => {
    const saves: number[] = [];
    await mount(<ImageView src="blob:app://localhost/9" alt="Page" rotationDeg={270} onRotate={async (degrees) => {
      saves.push(degrees);
      throw new Error("");
    }} />);
    const turn = () => document.querySelector("img")!.style.getPropertyValue("--image-turn");
    expect(turn()).toBe("270deg");
    await click(document.querySelector<HTMLButtonElement>('[aria-label="Rotate right"]')!);
    await settle();
    expect(saves).toEqual([0]);
    expect(turn()).toBe("270deg");
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("Could not save which way up this page is.");
  });

  test.each<[string, string[], string]>([
    ["keys zoom in, out and back to fit", ["+", "=", "-"], "140%"],
    ["0 resets", ["+", "+", "0"], "100%"],
    ["zoom stays under 8", Array(10).fill("+"), "800%"],
    ["zoom stays at 1 or more", ["-", "-"], "100%"],
  ])("image keys: %s", async (_, keys, shown) => {
    await mount(<ImageView src="blob:app://localhost/9" alt="Page" />);
    for (const key of keys) {
      await act(async () => {
        window.dispatchEvent(new KeyboardEvent("keydown", { key }));
      });
    }
    expect(button(shown).getAttribute("title")).toBe("Back to fit");
    expect(document.querySelector('[aria-label="Rotate right"]')).toBeNull();
  });
});
