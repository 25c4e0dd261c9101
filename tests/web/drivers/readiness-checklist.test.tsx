// @vitest-environment jsdom
import { useCallback } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { ReadinessChecklist, type ReadinessChecklistProps } from "@/drivers/readiness-checklist";
import { readReadinessFile } from "@/drivers/readiness-file";
import { readAnswer, usePageRead } from "@/shell/page-read";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, link, mount, submit, text, type, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/drivers/detail",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

const FILE_PATH = "/documents/readiness/driver/u4";
const copy = (id: string, fields: Record<string, unknown> = {}) => ({ id, title: `Copy ${id}`, uploadedAt: "2025-01-02T17:00:00Z", ...fields });

function dorasFile(copies = [copy("d1", { current: true, expiryDate: "2028-05-01" }), copy("d2"), copy("d5", { reviewStatus: "needs_review" })]) {
  return {
    entity: { scope: "driver", key: "u4", label: "Dora Driver" },
    summary: { total: 6 },
    unfiled: [],
    items: [
      { typeCode: "CDL", label: "CDL licence", state: "ok", document: { id: "d1", title: "Dora's CDL", expiryDate: "2028-05-01" }, dueDate: "2028-05-01", copies, supersededCount: copies.length - 1 },
      { typeCode: "MEC", label: "Medical certificate", state: "expired", stops: true, restricted: true, dueDate: "2026-07-01", daysLeft: -5 },
      { typeCode: "MVR", label: "Driving record", state: "missing", requiredForAll: true },
      { typeCode: "ROAD", label: "Road test", state: "missing" },
      { typeCode: "INS", label: "Insurance", state: "awaiting_copy", renewal: { id: "rn1", renewedOn: "2026-07-02", note: "the broker says so" }, renewalStands: true },
      { typeCode: "ARV", label: "Annual review", state: "ok", dueFromHire: true, dueDate: "2027-03-04", daysLeft: 200 },
    ],
  };
}

const FORMS = {
  driver: { id: "u4", name: "Dora Driver", email: "dora@x.test", active: true },
  forms: [
    {
      typeCode: "ROAD",
      label: "Road test",
      printable: true,
      emailable: true,
      driverSigns: true,
      companySigns: true,
      draftable: true,
      note: "He drives with the safety manager.",
      filesAs: { typeCode: "ROAD", noun: "the road test" },
      source: { kind: "paper", paperKey: "road", title: "Road test certificate", catalogueCode: "road-test" },
    },
  ],
};
const TEMPLATES = [{ code: "MVR_CONSENT", label: "MVR consent", producesTypeCode: "MVR", sendable: true }];

type Routes = Record<string, (request: SeenRequest) => Answer>;

function serve(routes: Routes = {}, file: () => unknown = () => dorasFile()) {
  const table: Routes = {
    [`GET ${FILE_PATH}`]: () => json(file()),
    "GET /documents/driver-forms/u4": () => json(FORMS),
    "POST /documents/archive": (request) => json({ results: (request.body as { ids: string[] }).ids.map((id) => ({ id, archived: true })) }),
    "POST /documents/d2/restore": () => json({}),
    "POST /documents/d2/current": () => json({}),
    "DELETE /documents/readiness/renewals/rn1": () => new Response(null, { status: 204 }),
    "POST /documents/email-signing": () => json({ sentTo: "dora@x.test", expiresAt: new Date(Date.now() + 6 * 3600_000).toISOString() }),
    ...routes,
  };
  return fakeServer((request) => table[`${request.method} ${request.path}`]?.(request) ?? json({ message: "no such path" }, 404));
}

/** The file read the way a page reads it, and read again after each change. */
function FileHolder(props: Partial<ReadinessChecklistProps> & { readOnly?: boolean }) {
  const read = usePageRead(() => readAnswer(FILE_PATH, readReadinessFile, "no file"), [], "no file");
  const reload = useCallback(() => void read.reload(), [read.reload]);
  if (!read.data) return <p>{read.error ?? "Loading…"}</p>;
  return <ReadinessChecklist file={read.data} fileNamePrefix="driver-Dora Driver" onChanged={props.readOnly ? undefined : reload} {...props} />;
}

async function open(role: string, props: Partial<ReadinessChecklistProps> & { readOnly?: boolean } = {}, first = "CDL licence") {
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role }}>
      <FileHolder {...props} />
    </ShellContextProvider>,
    "/drivers/detail?id=u4",
  );
  await until(() => expect(text()).toContain(first));
}

const row = (label: string) => [...document.querySelectorAll<HTMLLIElement>('[aria-label="Requirements"] > li')].find((li) => li.textContent?.includes(label))!;
const buttonsOf = (label: string) => [...row(label).querySelectorAll('[aria-label="Actions"] :is(button, a)')].map((node) => node.textContent);
const inDialog = (name: string) => [...document.querySelectorAll<HTMLButtonElement>('[role="dialog"] button')].find((node) => node.textContent === name)!;
const inRow = (label: string, name: string) => [...row(label).querySelectorAll<HTMLButtonElement>("button")].find((node) => node.textContent === name)!;

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the checklist of a driver's file", () => {
  it("shows a manager every requirement, its sentence and what closes its gap", async () => {
    serve();
    await open("manager", { templates: TEMPLATES, onSendTemplate: vi.fn() });
    expect(text()).toContain("This driver does not roll today — Medical certificate expired.");
    expect(text()).toContain("2 of 6 requirements have nothing on file.");
    expect(text()).toContain("6 requirements · 2 with nothing on file · 1 waiting for the copy · 1 expired");
    expect(link("Documents taken out of this file")?.getAttribute("href")).toMatch(/^\/documents\/?\?driverUserId=u4&voided=true$/);
    expect(row("Medical certificate").textContent).toContain("The document itself is kept in the restricted file");
    expect(row("Annual review").textContent).toContain("Not due yet");

    expect(buttonsOf("Driving record")).toEqual(["Upload it", "Preview", "Send it to sign"]);
    expect(row("Driving record").textContent).toContain("Nothing has been filed. Required of every driver.");
    expect(buttonsOf("Road test")).toEqual(["Upload it", "View / Print the road test", "Email him the road test to sign", "Sign now", "Draft the form with AI"]);
    expect(row("Road test").textContent).toContain("He drives with the safety manager.");
    expect(buttonsOf("Insurance")).toContain("Upload the copy");
    expect(row("Insurance").textContent).toContain("It has not been renewed after all “the broker says so”");
    expect(inRow("Medical certificate", "It was renewed — the copy is not on file yet")).toBeDefined();
    expect(text()).toContain("Print all forms to sign");
    expect(row("CDL licence").textContent).toContain("All 3 copies in the file");
    expect(row("CDL licence").textContent).toContain("Needs review");
  });

  it("gives a dispatcher the uploads and the forms but not what only a manager does", async () => {
    serve();
    await open("dispatcher", { templates: TEMPLATES });
    expect(buttonsOf("Road test")).toEqual(["Upload it", "View / Print the road test", "Email him the road test to sign"]);
    expect(buttonsOf("Medical certificate")).toEqual(["Upload it"]);
    expect(inRow("CDL licence", "Archive")).toBeUndefined();
    expect(inRow("CDL licence", "Use this copy")).toBeDefined();
    // Without the send action there is no "Send it to sign".
    expect(buttonsOf("Driving record")).toEqual(["Upload it", "Preview"]);
  });

  it("is read-only without a change callback, and an auditor reads no forms", async () => {
    const server = serve();
    await open("auditor", { readOnly: true, templates: TEMPLATES, onSendTemplate: vi.fn() });
    expect(buttonsOf("Driving record")).toEqual(["Preview"]);
    expect([...row("CDL licence").querySelectorAll("button")].map((node) => node.textContent)).toEqual(["Open", "Open", "Open", "Open"]);
    expect(server.count("GET", "/documents/driver-forms/u4")).toBe(0);
    expect(text()).not.toContain("Documents taken out of this file");
  });

  it("keeps an archived copy in its place until it is put back, and hides the many-archive with one older copy left", async () => {
    let copies = [copy("d1", { current: true }), copy("d2"), copy("d5")];
    const server = serve({}, () => dorasFile(copies));
    await open("manager");
    expect(inRow("CDL licence", "Archive the 2 older copies")).toBeDefined();
    copies = [copy("d1", { current: true }), copy("d5")];
    await click(inRow("CDL licence", "Archive"));
    await until(() => expect(row("CDL licence").textContent).toContain("Archived"));
    expect(server.seen.find((request) => request.path === "/documents/archive")?.body).toEqual({ ids: ["d2"], reason: "older_copy" });
    expect(row("CDL licence").textContent).not.toContain("older copies");
    const titles = [...row("CDL licence").querySelectorAll("li")].map((li) => li.textContent?.slice(0, 7));
    expect(titles).toEqual(["Copy d1", "Copy d2", "Copy d5"]);

    copies = [copy("d1", { current: true }), copy("d2"), copy("d5")];
    await click(inRow("CDL licence", "Undo"));
    await until(() => expect(row("CDL licence").textContent).not.toContain("Archived"));
    expect(server.seen.find((request) => request.path === "/documents/d2/restore")?.body).toEqual({ reason: "Put back: archived by mistake a moment ago" });
  });

  it("shows the server's refusal to archive, and archives the older copies together after asking", async () => {
    serve({
      "POST /documents/archive": (request) => {
        const ids = (request.body as { ids: string[] }).ids;
        return json({ results: ids.map((id) => (id === "d5" ? { id, archived: false, message: "It is under review." } : { id, archived: true })) });
      },
    });
    await open("manager");
    await click(inRow("CDL licence", "Archive the 2 older copies"));
    expect(text()).toContain("Archive 2 older copies? They leave this list");
    await click(inDialog("Archive"));
    await until(() => expect(text()).toContain("1 older copy archived; one was not: It is under review."));
  });

  it("e-mails a form to sign once the address reads, and says for how long the link works", async () => {
    const server = serve();
    await open("manager");
    await click(inRow("Road test", "Email him the road test to sign"));
    const dialog = document.querySelector('[role="dialog"]')!;
    expect(dialog.textContent).toContain("Road test certificate · Dora Driver");
    expect(field("Email address").value).toBe("dora@x.test");
    await type("Email address", "");
    await submit("Email address");
    expect(dialog.textContent).toContain("Type the email address to send it to.");
    await type("Email address", "dora.new@x.test");
    await submit("Email address");
    await until(() => expect(document.querySelector('[role="dialog"]')?.textContent).toContain("Sent to dora@x.test. The link works for 1 day."));
    expect(server.seen.find((request) => request.path === "/documents/email-signing")?.body).toEqual({ driverUserId: "u4", catalogueCode: "road-test", email: "dora.new@x.test" });
    await click(button("Done"));
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  it("takes back a renewal, and closes the tab of a form the server would not make", async () => {
    const server = serve({ "GET /documents/driver-forms/u4/ROAD/pdf": () => json({ message: "The road test form is not set up." }, 409) });
    const tab = { close: vi.fn(), location: { href: "" } };
    vi.spyOn(window, "open").mockReturnValue(tab as unknown as Window);
    await open("manager");
    await click(inRow("Insurance", "It has not been renewed after all"));
    await until(() => expect(server.count("DELETE", "/documents/readiness/renewals/rn1")).toBe(1));
    expect(server.count("GET", FILE_PATH)).toBe(2);

    await click(inRow("Road test", "View / Print the road test"));
    await until(() => expect(row("Road test").textContent).toContain("The road test form is not set up."));
    expect(tab.close).toHaveBeenCalled();
  });

  it("links the employment application and the previous employers to the page's own parts", async () => {
    serve({}, () => ({
      entity: { scope: "driver", key: "u4", label: "Dora Driver" },
      items: [
        { typeCode: "APP", label: "Employment application", state: "missing" },
        { typeCode: "PEV", label: "Previous employers", state: "missing", employers: [] },
      ],
    }));
    const onSend = vi.fn();
    const onShow = vi.fn();
    await open("dispatcher", {
      application: { typeCode: "app", request: { id: "h1", createdAt: "2026-07-20T16:00:00Z", linkOpenedAt: null }, onSend },
      employers: { state: "no_release", progress: null, onShow },
    }, "Previous employers");
    expect(row("Employment application").textContent).toContain("Employment application asked of him Jul 20, 2026; he has not opened it yet. Open it");
    await click(inRow("Employment application", "Send him a new link"));
    expect(onSend).toHaveBeenCalled();
    await click(inRow("Previous employers", "Ask previous employers"));
    expect(onShow).toHaveBeenCalled();
  });
});
