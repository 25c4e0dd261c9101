// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DocumentDrawer } from "@/documents/document-drawer";
import { readDocument } from "@/documents/document-model";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { mount, settle, unmount } from "../harness";
import { fakeObjectAddresses } from "../shell/fake-pdfjs";

vi.mock("next/navigation", () => ({ useRouter: () => ({ push: vi.fn(), replace: vi.fn() }), usePathname: () => "/documents" }));

const RECORD = { id: "d2", typeCode: "CDL", typeLabel: "CDL licence", scope: "driver", driverUserId: "u4", status: "expired", file: { originalName: "old.png", mimeType: "image/heic", size: 10 } };

function serve(route: (request: SeenRequest) => Response | undefined = () => undefined) {
  return fakeServer((request) => {
    const answer = route(request);
    if (answer) return answer;
    if (request.path.startsWith("/audit-reviews")) return json([]);
    if (request.path === "/documents/d2") return json(RECORD);
    return json({ message: "no such path" }, 404);
  });
}

async function open(role: string, fields: Record<string, unknown> = {}) {
  const changed = vi.fn();
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role }}>
      <DocumentDrawer document={readDocument({ ...RECORD, ...fields })} owner="Dora Driver" catalogue={[]} roster={[]} onChanged={changed} onClose={() => undefined} />
    </ShellContextProvider>,
  );
  return changed;
}

const buttons = () => [...document.querySelectorAll("button")].map((node) => node.textContent?.trim());
const buttonNamed = (name: string) => [...document.querySelectorAll("button")].find((node) => node.textContent?.trim() === name)!;
const field = (label: string) => {
  const found = [...document.querySelectorAll("label")].find((node) => node.textContent === label)!;
  return document.getElementById(found.htmlFor) as HTMLInputElement;
};

async function type(label: string, value: string) {
  await act(async () => {
    const input = field(label);
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

async function press(name: string) {
  await act(async () => buttonNamed(name).click());
  await settle();
}

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the document drawer", () => {
  it.each([
    ["a manager, an older copy", "manager", { superseded: true }, ["Use this copy", "Edit this document", "Archive (older copy)", "Remove from file"], ["Put it back in the file"]],
    ["a manager, the copy that counts", "manager", { current: true }, ["Remove from file"], ["Archive (older copy)", "Use this copy"]],
    ["a manager, a removed copy", "manager", { voided: true }, ["Put it back in the file"], ["Edit this document", "Archive (older copy)", "Remove from file"]],
    ["a dispatcher, an older copy chosen by hand", "dispatcher", { superseded: true, chosenAsCurrentAt: "2026-01-01T00:00:00Z" }, ["Use this copy", "Let the dates decide", "Edit this document"], ["Archive (older copy)", "Remove from file"]],
    ["an auditor", "auditor", { superseded: true }, ["OK", "Not OK", "Save a copy", "Done"], ["Edit this document", "Use this copy"]],
  ])("offers %s what the role may do", async (_, role, fields, shown, hidden) => {
    serve();
    await open(role, fields);
    for (const name of shown) expect(buttons()).toContain(name);
    for (const name of hidden) expect(buttons()).not.toContain(name);
  });

  it("takes a document out of the file only with a reason of ten characters and four digits, and forgets the PIN after a refusal", async () => {
    const server = serve((request) => (request.method === "DELETE" ? json({ message: "That is not the firm’s PIN." }, 403) : undefined));
    await open("manager", { superseded: true });
    await press("Remove from file");
    const submit = () => [...document.querySelectorAll<HTMLButtonElement>('form[aria-label="Take this out of the file"] button[type="submit"]')][0];
    await type("Why — a few words a stranger could read back in a year", "nine char");
    await type("The firm's PIN", "12a34");
    expect(field("The firm's PIN").value).toBe("1234");
    expect(submit().disabled).toBe(true);
    await type("Why — a few words a stranger could read back in a year", "ten chars!");
    await type("The firm's PIN", "123");
    expect(submit().disabled).toBe(true);
    await type("The firm's PIN", "1234");
    expect(submit().disabled).toBe(false);
    await act(async () => submit().click());
    await settle();
    const removal = server.seen.find((request) => request.method === "DELETE")!;
    expect(removal).toMatchObject({ path: "/documents/d2", body: { reason: "ten chars!", pin: "1234" } });
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("That is not the firm’s PIN.");
    expect(field("The firm's PIN").value).toBe("");
    expect(field("Why — a few words a stranger could read back in a year").value).toBe("ten chars!");
  });

  it("archives an older copy and puts it back with Undo", async () => {
    let archived = false;
    const server = serve((request) => {
      if (request.path === "/documents/archive") {
        archived = true;
        return json({ results: [{ id: "d2", archived: true }] });
      }
      if (request.path === "/documents/d2/restore") {
        archived = false;
        return json({ ...RECORD, superseded: true });
      }
      if (request.path === "/documents/d2") return json({ ...RECORD, voided: archived, voidKind: archived ? "archived" : null, superseded: !archived });
      return undefined;
    });
    const changed = await open("manager", { superseded: true });
    await press("Archive (older copy)");
    expect(document.body.textContent).toContain("Archived as an older copy");
    await press("Undo");
    expect(server.seen.find((request) => request.path === "/documents/d2/restore")!.body).toEqual({ reason: "Put back: archived by mistake a moment ago" });
    expect(document.body.textContent).toContain("Kept in the file behind the copy that counts");
    expect(buttons()).not.toContain("Undo");
    expect(changed).toHaveBeenCalledTimes(2);
  });

  it("says why a copy was not archived and leaves it as it was", async () => {
    serve((request) => (request.path === "/documents/archive" ? json({ results: [{ id: "d2", archived: false, message: "It is the copy that counts." }] }) : undefined));
    await open("manager", { superseded: true });
    await press("Archive (older copy)");
    expect(document.querySelector('[role="alert"]')?.textContent).toBe("It is the copy that counts.");
    expect(buttons()).not.toContain("Undo");
  });

  it("asks for the document PIN before the page, opens it, and keeps the PIN nowhere", async () => {
    fakeObjectAddresses();
    const logged = ["log", "info", "warn", "error", "debug"].map((level) => vi.spyOn(console, level as "log").mockImplementation(() => undefined));
    let unlocked = false;
    const server = serve((request) => {
      if (request.path === "/documents/unlock" && request.method === "GET") return json({ hasPin: true });
      if (request.path === "/documents/unlock") {
        unlocked = (request.body as { pin?: string }).pin === "8642";
        return unlocked ? json({ unlockMinutes: 5 }) : json({ message: "That PIN is not right." }, 403);
      }
      if (request.path === "/documents/d2/file") {
        return unlocked
          ? new Response("png", { status: 200, headers: { "Content-Type": "image/png" } })
          : json({ message: "Documents are kept behind a PIN.", code: "DOCUMENT_PIN_REQUIRED" }, 403);
      }
      return undefined;
    });
    await open("manager", { file: { originalName: "card.png", mimeType: "image/png", size: 3 } });
    await type("Document PIN", "8642");
    await act(async () => field("Document PIN").form!.requestSubmit());
    await settle();
    expect(server.seen.filter((request) => request.path === "/documents/d2/file")).toHaveLength(2);
    expect(document.querySelector('img[alt="Dora Driver · CDL"]')).not.toBeNull();
    const inputs = [...document.querySelectorAll("input")].map((input) => input.value);
    expect(inputs).not.toContain("8642");
    const stored = JSON.stringify({ ...localStorage }) + JSON.stringify({ ...sessionStorage });
    expect(stored).not.toContain("8642");
    for (const spy of logged) expect(JSON.stringify(spy.mock.calls)).not.toContain("8642");
  });
});
