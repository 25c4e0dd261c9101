// @vitest-environment jsdom
// The company signing dialog against a fake server: the PDF's digest decides whether it
// may be signed, a drawn signature goes out as PNG, and the outcome reaches the caller.
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CompanySigningButton } from "@/signing/company-signing";
import type { SigningOutcome } from "@/signing/company-signing-model";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount, until } from "../harness";
import { fakeObjectAddresses } from "../shell/fake-pdfjs";
import { signingAnswer } from "./signing-answer";

vi.mock("@/shell/pdfjs", async () => (await import("../shell/fake-pdfjs")).fakePdfjsModule);

const PDF = "%PDF-1.4 pages: 1";

async function digestOf(text: string): Promise<string> {
  const bytes = new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(text)));
  return [...bytes].map((byte) => byte.toString(16).padStart(2, "0")).join("");
}

function server(hash: string | (() => Promise<string>), sign: (request: SeenRequest) => Answer = () => json({ document: { id: "d9" } })) {
  return fakeServer(async (request) => {
    if (request.path === "/documents/company-signings") return json(signingAnswer(typeof hash === "string" ? hash : await hash()));
    if (request.path === "/documents/company-signings/cs1/pdf") return new Response(PDF, { headers: { "Content-Type": "application/pdf" } });
    if (request.path === "/documents/company-signings/cs1/sign") return sign(request);
    return json({ message: "no such path" }, 404);
  });
}

async function open(role = "manager") {
  const outcomes: SigningOutcome[] = [];
  const user = readShellUser({ id: "u2", name: "Mona Manager", role });
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, user, role }}>
      <CompanySigningButton subject={{ kind: "driver-form", userId: "u4", typeCode: "ARV" }} formTitle="Annual review" onDone={(outcome) => outcomes.push(outcome)} />
    </ShellContextProvider>,
  );
  if (role === "manager") {
    await click(button("Sign now"));
    // The PDF is fetched and digested before the form counts as shown.
    await until(() => expect(text()).not.toContain("The form is still opening."));
  }
  return outcomes;
}

/** A button of the dialog's own (the page's "Sign now" stays behind it). */
function action(name: string): HTMLButtonElement {
  const found = [...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((node) => node.textContent?.trim() === name);
  if (!found) throw new Error(`no button "${name}" in the dialog`);
  return found;
}

async function tick(label: string) {
  const box = [...document.querySelectorAll("label")].find((node) => node.textContent?.startsWith(label))!.querySelector("input")!;
  await act(async () => box.click());
}

beforeEach(() => {
  fakeObjectAddresses();
  vi.stubGlobal("open", vi.fn(() => null));
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("company signing", () => {
  it("is not offered below a manager", async () => {
    server("a".repeat(64));
    await open("dispatcher");
    expect(document.querySelector("button")).toBeNull();
  });

  it("refuses a form whose digest differs from the answer's", async () => {
    const seen = server("b".repeat(64)).seen;
    await open();
    expect(text()).toContain("The form did not arrive whole, so it cannot be signed. Open it again.");
    expect(action("Open it again")).toBeTruthy();
    expect(seen.some((request) => request.path.endsWith("/sign"))).toBe(false);
  });

  it("signs with a typed name and the digest, and says so where the button was", async () => {
    const seen = server(() => digestOf(PDF)).seen;
    const outcomes = await open();
    expect(field("Your title").value).toBe("Safety Manager");
    expect(field("Your name, as you sign it").value).toBe("Mona Manager");
    expect(text()).toContain("You are signing for Stand-in Freight LLC as Mona Manager.");
    expect(text()).toContain("Type your password to sign.");
    await type("Your password", "secret");
    expect(text()).toContain("Tick the box to sign this electronically.");
    await tick("I agree to sign this record electronically for Stand-in Freight LLC");
    await click(action("Sign now"));
    await settle();
    const sign = seen.find((request) => request.path.endsWith("/sign"))!;
    expect(sign.body).toEqual({
      method: "typed",
      signerTitle: "Safety Manager",
      documentHash: await digestOf(PDF),
      password: "secret",
      agree: true,
      typedName: "Mona Manager",
      drawnImage: null,
    });
    expect(outcomes).toEqual(["signed"]);
    expect(text()).toContain("Signed. It is in the file now.");
  });

  it("sends a drawing made with the pointer as PNG", async () => {
    vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
    vi.spyOn(HTMLCanvasElement.prototype, "toDataURL").mockReturnValue("data:image/png;base64,iVBORw0KGgo=");
    vi.spyOn(HTMLCanvasElement.prototype, "getBoundingClientRect").mockReturnValue(new DOMRect(0, 0, 300, 160));
    const seen = server(() => digestOf(PDF)).seen;
    await open();
    await click(action("Draw my signature"));
    const pad = document.querySelector<HTMLCanvasElement>('canvas[role="img"]')!;
    const pointer = (kind: string, x: number, y: number) =>
      act(async () => {
        pad.dispatchEvent(new PointerEvent(kind, { bubbles: true, clientX: x, clientY: y, button: 0, pointerId: 1, pointerType: "mouse" }));
      });
    await pointer("pointerdown", 10, 10);
    await pointer("pointermove", 30, 10);
    await pointer("pointerup", 30, 10);
    expect(text()).toContain("That is too little to be a signature — sign your name in the box.");
    await pointer("pointerdown", 10, 50);
    await pointer("pointermove", 40, 90);
    await pointer("pointerup", 40, 90);
    await type("Your password", "secret");
    await tick("I agree");
    await click(action("Sign now"));
    await settle();
    expect(seen.find((request) => request.path.endsWith("/sign"))!.body).toMatchObject({ method: "drawn", typedName: null, drawnImage: "iVBORw0KGgo=" });
  });

  it("leaves only Close after a 409 that says it was signed, and closing reports signed", async () => {
    server(() => digestOf(PDF), () => json({ message: "This form is already signed." }, 409));
    const outcomes = await open();
    await type("Your password", "secret");
    await tick("I agree");
    await click(action("Sign now"));
    await settle();
    expect(text()).toContain("This form is already signed.");
    const buttons = [...document.querySelectorAll<HTMLButtonElement>(".dialog-actions button")].map((node) => node.textContent);
    expect(buttons).toEqual(["Close"]);
    await click(action("Close"));
    expect(outcomes).toEqual(["signed"]);
  });

  it("empties the password when it is refused, and reports unsure after no answer in time", async () => {
    let answer: Answer = json({ message: "That is not your password." }, 403);
    server(() => digestOf(PDF), () => answer);
    const outcomes = await open();
    await type("Your password", "wrong");
    await tick("I agree");
    await click(action("Sign now"));
    await settle();
    expect(text()).toContain("That is not your password.");
    expect(field("Your password").value).toBe("");
    answer = json({}, 504);
    await type("Your password", "right");
    await click(action("Sign now"));
    await settle();
    expect(text()).toContain("The server did not answer in time, so the form may or may not have been signed. Close this and look at the driver’s file before you sign it again.");
    await click(action("Cancel"));
    expect(outcomes).toEqual(["unsure"]);
  });
});
