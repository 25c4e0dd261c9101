// @vitest-environment jsdom
// The signing page against a fake server: the list, a notice that cannot be agreed to,
// a packet that cannot be signed, and a document agreed to, read and signed.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SigningPage } from "@/signing/signing-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, link, mount, settle, text, unmount } from "../harness";
import { fakeObjectAddresses, pdfjs, resetPdfjs } from "../shell/fake-pdfjs";

const router = vi.hoisted(() => ({ search: "" }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/sign",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ push: vi.fn(), replace: vi.fn() }),
}));
vi.mock("@/shell/pdfjs", async () => (await import("../shell/fake-pdfjs")).fakePdfjsModule);

const COMPLETE =
  "You have the right to have any of these documents on paper instead. This consent applies to every document you sign here. " +
  "You may withdraw this consent at any time. To get a paper copy, call the office.";
const PDF = btoa("%PDF-1.4 pages: 1");

function packet(fields: Record<string, unknown> = {}) {
  return {
    request: { id: "s1", templateCode: "MVR_CONSENT", templateVersion: 3, label: "MVR consent", status: "sent", requestedAt: "2026-03-01T17:00:00Z" },
    documentHash: "a".repeat(64),
    pdfBase64: PDF,
    esign: { required: true, text: COMPLETE, version: "e1" },
    ...fields,
  };
}

async function open(search: string, route: (request: SeenRequest) => Response, readOnly = false) {
  router.search = search;
  const server = fakeServer(route);
  const user = readShellUser({ id: "u4", name: "Dora Driver", role: "driver" });
  const config = { ...NO_SHELL.config, fleetTimezone: "America/Phoenix", fleetPhoneNumberFormatted: "(602) 555-0100" };
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user, role: "driver", readOnly, config }}>
      <SigningPage />
    </ShellContextProvider>,
    `/sign${search}`,
  );
  return server;
}

beforeEach(() => {
  resetPdfjs();
  fakeObjectAddresses();
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the signing page", () => {
  it("lists what waits first, with links to sign, and signed ones as plain cards", async () => {
    await open("", () =>
      json([
        { id: "s2", templateCode: "HOS", label: "Hours policy", status: "signed", requestedAt: "2026-01-01T10:00:00Z", signedAt: "2026-01-02T17:30:00Z" },
        { id: "s1", templateCode: "MVR_CONSENT", label: "MVR consent", status: "sent", requestedAt: "2026-03-01T17:00:00Z" },
      ]),
    );
    expect(text()).toContain("One document is waiting for your signature.");
    expect(link("MVR consentMVR_CONSENT · sent Mar 1, 2026To sign")?.getAttribute("href")).toBe("/sign?id=s1");
    expect(text()).toContain("Hours policyHOS · signed Jan 2, 2026, 10:30 AM MSTSigned");
  });

  it("stops at a notice that does not say how to withdraw the consent", async () => {
    const server = await open("?id=s1", () => json(packet({ esign: { required: true, text: COMPLETE.replace("You may withdraw this consent at any time. ", ""), version: "e1" } })));
    expect(text()).toContain("does not say how to withdraw the consent.");
    expect(text()).toContain("Office: (602) 555-0100");
    expect(() => button("I have read this and I agree")).toThrow();
    expect(server.seen.filter((request) => request.method === "POST")).toEqual([]);
  });

  it("opens a packet without its digest as unreadable, with nothing to sign", async () => {
    await open("?id=s1", () => json(packet({ documentHash: null })));
    expect(text()).toContain("This document could not be opened for signing. Call the office and ask them to send it again");
    expect(() => button("Sign this document")).toThrow();
  });

  it("records the consent, then signs the document read to its end with the name typed", async () => {
    const server = await open("?id=s1", (request) => {
      if (request.path === "/documents/esign-consent") return json({ agreed: true });
      if (request.path === "/documents/signatures/mine/s1/sign") return json({ request: { id: "s1", status: "signed", signedAt: "2026-03-10T20:00:00Z" } });
      return json(packet());
    });
    await click(button("I have read this and I agree"));
    await settle();
    expect(server.seen.find((request) => request.path === "/documents/esign-consent")?.body).toEqual({ agreed: true, version: "e1" });
    expect(text()).toContain("Your signature is recorded against this version of the document and nothing else");
    await click(button("Sign this document"));
    await settle();
    expect(server.seen.find((request) => request.path.endsWith("/sign"))?.body).toEqual({
      method: "typed",
      documentHash: "a".repeat(64),
      esignConsent: { agreed: true, version: "e1" },
      typedName: "Dora Driver",
    });
    expect(text()).toContain("Signed Mar 10, 2026, 01:00 PM MST. It is in your file at the office, and it stays there.");
  });

  it("holds everything in the read-only view, and lets it go on past the notice without recording", async () => {
    const server = await open("?id=s1", () => json(packet()), true);
    expect(button("I have read this and I agree").disabled).toBe(true);
    await click(button("See what comes after this"));
    expect(button("Sign this document").disabled).toBe(true);
    expect(text()).toContain("The signature is held: this view is read only, so only the driver can sign.");
    expect(server.seen.filter((request) => request.method === "POST")).toEqual([]);
  });

  it("counts the end of the document as reached only once the document is drawn", async () => {
    let arrive = () => {};
    pdfjs.held = new Promise<void>((resolve) => (arrive = resolve));
    await open("?id=s1", () => json(packet({ esign: null })));
    // The end marker is in sight at once while the box is still empty.
    expect(button("Sign this document").disabled).toBe(true);
    expect(text()).toContain("Scroll down and read to the end of the document before you sign it.");
    arrive();
    await settle();
    expect(button("Sign this document").disabled).toBe(false);
  });

  it("never counts the end of a document that could not be drawn", async () => {
    await open("?id=s1", () => json(packet({ esign: null, pdfBase64: btoa("not a PDF") })));
    await settle();
    expect(text()).toContain("This PDF could not be shown here.");
    expect(button("Sign this document").disabled).toBe(true);
  });
});
