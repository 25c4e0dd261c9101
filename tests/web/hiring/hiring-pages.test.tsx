// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CandidatePage } from "@/hiring/candidate-page";
import { DrivingRecordsPanel } from "@/hiring/driving-records-panel";
import { HiringPage } from "@/hiring/hiring-page";
import { MvrPage } from "@/hiring/mvr-page";
import { HiringSettingsPage } from "@/hiring/settings-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "", replaced: [] as string[] }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/hiring",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: (to: string) => router.replaced.push(to), push: vi.fn() }),
}));

type Answer = Response | "unreachable" | undefined;

function serve(route: (request: SeenRequest) => Answer) {
  return fakeServer((request) => route(request) ?? json({ message: "no such path" }, 404));
}

async function open(page: React.ReactElement, { search = "", role = "manager" } = {}) {
  router.search = search;
  router.replaced = [];
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role } as ShellContext}>{page}</ShellContextProvider>, `/?${search}`);
  await settle();
}

const checkbox = (label: string) =>
  [...document.querySelectorAll("label")].find((node) => node.textContent?.trim() === label && node.querySelector('input[type="checkbox"]'))?.querySelector("input") as HTMLInputElement | undefined;
const buttons = () => [...document.querySelectorAll("button")].map((node) => node.textContent?.trim());
const options = (label: string) => [...(field(label) as unknown as HTMLSelectElement).options].map((option) => option.textContent);

async function choose(input: HTMLInputElement, file: File) {
  Object.defineProperty(input, "files", { value: [file], configurable: true });
  await act(async () => input.dispatchEvent(new Event("change", { bubbles: true })));
  await settle();
}

beforeEach(() => {
  Object.assign(URL, { createObjectURL: vi.fn(() => "blob:file"), revokeObjectURL: vi.fn() });
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the Hiring page", () => {
  const board = [
    { id: "h1", name: "Carlos Vega", status: "invited", linkSentAt: "2026-03-08T18:00:00Z" },
    { id: "h9", name: "Omar Haddad", status: "on_hold", source: "careers_page" },
  ];

  it("makes the link to copy when the carrier cannot text and E-mail is unticked, and reads the board again", async () => {
    const server = serve((request) => {
      if (request.path === "/hiring/settings") return json({ canText: false });
      if (request.path === "/hiring?source=roster") return json([]);
      if (request.path === "/hiring" && request.method === "GET") return json({ items: board });
      if (request.path === "/hiring" && request.method === "POST") return json({ id: "h20", link: { url: "https://apply.test/a1", carrierName: "Stand-in Freight LLC" } }, 201);
    });
    await open(<HiringPage />);
    expect(checkbox("SMS")).toBeUndefined();
    expect(text()).toContain("Careers page");
    // An application in a status the board does not know is filling in.
    expect(document.querySelector('[aria-labelledby="stage-filling_in"]')?.textContent).toContain("Omar Haddad");

    await type("Name", "Sam  Rivera");
    await type("Phone", "6025550142");
    await click(checkbox("E-mail")!);
    expect(button("Create and copy the link")).toBeTruthy();
    await click(button("Create and copy the link"));
    await settle();

    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ name: "Sam Rivera", phone: "+16025550142", send: [] });
    expect(text()).toContain("Sam Rivera: Created. Copy the link below and send it to him yourself.");
    expect(field("The link").value).toBe("https://apply.test/a1");
    expect(field("Name").value).toBe("");
    expect(server.count("GET", "/hiring")).toBe(2);
  });

  it("refuses before sending, and says when the board could not be read", async () => {
    const server = serve((request) => {
      if (request.path === "/hiring/settings") return "unreachable";
      if (request.path === "/hiring") return json({ message: "Request failed (500)" }, 500);
      if (request.path === "/hiring?source=roster") return "unreachable";
    });
    await open(<HiringPage />);
    expect(text()).toContain("Could not load the applications.");
    expect(text()).not.toContain("Employment applications for drivers already hired");
    await type("Name", "Sam");
    await type("E-mail", "sam@example");
    await click(button("Send the link"));
    expect(text()).toContain("That e-mail address does not look right.");
    expect(server.count("POST", "/hiring")).toBe(0);
  });

  it("fills the form from another page's link", async () => {
    serve((request) => (request.path.startsWith("/hiring") ? json(request.path === "/hiring/settings" ? { canText: true } : []) : undefined));
    await open(<HiringPage />, { search: "name=Cody%20Candidate&phone=%2B16025550107&email=cody%40stand-in.test" });
    expect([field("Name").value, field("Phone").value, field("E-mail").value]).toEqual(["Cody Candidate", "+1 (602) 555-0107", "cody@stand-in.test"]);
    expect(text()).toContain("Texts go to (602) 555-0107");
    expect(text()).toContain("No applications yet.");
  });
});

describe("the hiring settings page", () => {
  const policy = (n: number, fields: Record<string, unknown> = {}) => ({ id: `cp${n}`, title: `Policy ${n}`, typeCode: "POLICY_ACK", file: { version: `v${n}`, size: 2048 }, ...fields });
  const settings = (fields: Record<string, unknown> = {}) => ({
    policy: { version: "abc", originalName: "policy.pdf", size: 2048, uploadedAt: "2026-02-01T18:00:00Z" },
    policyOnLink: true,
    companyPolicies: [policy(1)],
    companyPolicyTypes: [{ code: "POLICY_ACK", label: "Signed policy acknowledgement" }],
    derName: "Mona Manager",
    derPhone: "(602) 555-0102",
    ...fields,
  });

  it("refuses a PDF one byte over 16 MB before sending it", async () => {
    const server = serve((request) => (request.path === "/hiring/settings" ? json(settings()) : undefined));
    await open(<HiringSettingsPage />);
    const big = new File(["%PDF"], "policy.pdf", { type: "application/pdf" });
    Object.defineProperty(big, "size", { value: 16_777_217 });
    await choose(document.querySelector('input[aria-label="Upload a new version (PDF)"]')!, big);
    expect(text()).toContain("That PDF is larger than 16 MB, which is as large as one document may be.");
    expect(server.count("POST", "/hiring/settings/policy")).toBe(0);
  });

  it("offers no add form at 20 policies, and brings it back once one is removed", async () => {
    const full = Array.from({ length: 20 }, (_, at) => policy(at + 1));
    const server = serve((request) => {
      if (request.path === "/hiring/settings") return json(settings({ companyPolicies: full }));
      if (request.method === "DELETE") return json(settings({ companyPolicies: full.map((one, at) => (at === 0 ? { ...one, retiredAt: "2026-03-10T18:00:00Z" } : one)) }));
    });
    vi.stubGlobal("confirm", vi.fn(() => true));
    await open(<HiringSettingsPage />);
    expect(text()).toContain("The list takes 20 policies at a time. Remove one drivers no longer sign to add another.");
    await click([...document.querySelectorAll("button")].find((node) => node.textContent === "Remove")!);
    await settle();
    expect(server.count("DELETE", "/hiring/settings/company-policies/cp1")).toBe(1);
    expect(text()).toContain("“Policy 1” is off the list. Its PDFs and the acknowledgments already signed stay on file.");
    expect(text()).toContain("Add a policy");
    expect(text()).toContain("Removed policies (1)");
  });

  it("saves the contacts once one differs, and refuses a representative's phone of 9 digits", async () => {
    const server = serve((request) => {
      if (request.path === "/hiring/settings" && request.method === "GET") return json(settings());
      if (request.method === "PUT") return json(settings({ derPhone: "(602) 555-0199", updatedAt: "2026-03-10T18:00:00Z", setByName: "Mona" }));
    });
    await open(<HiringSettingsPage />);
    const save = () => [...document.querySelectorAll("button")].find((node) => node.textContent === "Save")!;
    expect(save().disabled).toBe(true);
    const derPhone = document.querySelectorAll<HTMLInputElement>('input[type="tel"]')[1];
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(derPhone, "602 555 019");
      derPhone.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click(save());
    expect(text()).toContain("The designated employer representative's phone number does not look like a phone number. Enter it with its area code.");
    expect(server.count("PUT", "/hiring/settings")).toBe(0);
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(derPhone, "(602) 555-0199");
      derPhone.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await click(save());
    await settle();
    expect(server.seen.find((request) => request.method === "PUT")?.body).toMatchObject({ derName: "Mona Manager", derPhone: "(602) 555-0199", consortiumName: null });
    expect(text()).toContain("Saved.");
    expect(text()).toContain("Last changed");
  });

  it("shows a dispatcher the settings to read only", async () => {
    serve((request) => (request.path === "/hiring/settings" ? json(settings()) : undefined));
    await open(<HiringSettingsPage />, { role: "dispatcher" });
    expect(text()).toContain("Only a manager can change these settings.");
    expect(buttons()).not.toContain("Upload a new version (PDF)");
    expect(buttons()).not.toContain("Rename");
    expect(checkbox("Order a PSP report for every candidate")?.disabled).toBe(true);
  });
});

describe("the driving-records panel", () => {
  const ordering = { available: true, environment: "production", products: ["STATE_MVR", "CDLIS", "PSP"] };
  function records(order: (request: SeenRequest) => Answer, orders: unknown[] = []) {
    return serve((request) => {
      if (request.path === "/mvr-orders/ordering") return json(ordering);
      if (request.path === "/hiring/settings") return json({ carrierName: "Stand-in Freight LLC" });
      if (request.path.startsWith("/mvr-orders?")) return json({ items: orders });
      if (request.path === "/mvr-orders/order") return order(request);
    });
  }

  it("asks for the date of birth a refusal names, keeping the box ticked", async () => {
    const server = records(() => json({ message: "MVRcheck needs his date of birth for this order." }, 400), [{ id: "m3", orderType: "STATE_MVR", licenseState: "AZ", status: "failed", subject: { kind: "candidate" } }]);
    await open(<DrivingRecordsPanel subject={{ kind: "candidate", hiringId: "h3" }} licenseStates={["AZ", "nv"]} />);
    expect(text()).toContain("No order recorded yet for AZ, NV — his application lists a license there");
    await click(button("Order from MVRcheck"));
    expect(options("What to order from MVRcheck")).toEqual(["State MVR", "CDLIS — every state", "PSP crash & inspection history"]);
    expect(text()).not.toContain("Date of birth");
    await type("State", "AZ");
    await click(checkbox("Stand-in Freight LLC has a permissible purpose and his signed authorization for this report (15 U.S.C. 1681b(b)(2)). MVRcheck bills this order to your account.")!);
    await click([...document.querySelectorAll<HTMLButtonElement>('button[type="submit"]')].find((node) => node.textContent === "Order from MVRcheck")!);
    await settle();
    expect(server.seen.find((request) => request.path === "/mvr-orders/order")?.body).toEqual({ hiringId: "h3", orderType: "STATE_MVR", state: "AZ", certify: true });
    expect(text()).toContain("MVRcheck needs his date of birth for this order.");
    expect(field("Date of birth")).toBeTruthy();
    expect(document.querySelector<HTMLInputElement>('form input[type="checkbox"]')?.checked).toBe(true);
  });

  it("unticks the box and reads the list again when no answer came", async () => {
    const server = records(() => "unreachable");
    await open(<DrivingRecordsPanel subject={{ kind: "candidate", hiringId: "h3" }} licenseStates={["AZ"]} />);
    await click(button("Order from MVRcheck"));
    await type("State", "AZ");
    await click(document.querySelector<HTMLInputElement>('form input[type="checkbox"]')!);
    await click([...document.querySelectorAll<HTMLButtonElement>('button[type="submit"]')].find((node) => node.textContent === "Order from MVRcheck")!);
    await settle();
    expect(text()).toContain("No answer came back for this order. It is not known whether MVRcheck took it.");
    expect(text()).toContain("The checkmark has been taken off the box above, and the list below has been read again.");
    expect(document.querySelector<HTMLInputElement>('form input[type="checkbox"]')?.checked).toBe(false);
    expect(server.count("GET", "/mvr-orders?hiringId=h3")).toBe(2);
  });

  it("never offers a driver PSP, to order or to record", async () => {
    records(() => undefined);
    await open(<DrivingRecordsPanel subject={{ kind: "driver", driverUserId: "u4" }} />);
    expect(text()).toContain("No driving record has been ordered for this driver yet.");
    await click(button("Order from MVRcheck"));
    expect(options("What to order from MVRcheck")).toEqual(["State MVR", "CDLIS — every state"]);
    expect(text()).toContain("I hold his signed authorization.");
    await click(button("Cancel"));
    await click(button("Record an order placed in the portal"));
    expect(options("What was ordered")).toEqual(["State MVR", "CDLIS — every state"]);
    expect(options("Why")[0]).toBe("Annual review (the usual)");
  });
});

describe("the Driving records page", () => {
  const orders = [
    { id: "m6", orderType: "STATE_MVR", licenseState: "TX", status: "completed", subject: { kind: "unassigned", name: "Ray Ortega" }, report: { mimeType: "application/pdf" } },
    { id: "m7", orderType: "STATE_MVR", status: "completed", subject: { kind: "unassigned", name: "Jordan MVRcheck Test Applicant" } },
    { id: "m4", orderType: "PSP", status: "completed", subject: { kind: "unassigned", name: "Ana" } },
    { id: "m1", orderType: "STATE_MVR", status: "flagged_for_review", needsReview: true, subject: { kind: "driver", name: "Dora Driver", driverUserId: "u4" } },
  ];
  const page = (people: (request: SeenRequest) => Answer = () => undefined) =>
    serve((request) => {
      if (request.path === "/mvr-orders") return json(orders);
      if (request.path === "/mvr-orders/ordering") return json({ available: true, environment: "production", products: [] });
      if (request.path === "/hiring") return json([{ id: "h3", name: "Jamal Brooks", status: "submitted" }, { id: "h7", name: "Lee Chang", status: "rejected" }]);
      if (request.path.startsWith("/users?")) return people(request) ?? json({ items: [{ id: "u4", name: "Dora Driver" }, { id: "u7", name: "Cody", candidate: true }] });
    });

  it("counts each filter, and offers no attaching for a sandbox order", async () => {
    page();
    await open(<MvrPage />);
    expect(buttons()).toEqual(expect.arrayContaining(["All", "Needs review (1)", "Not attached (2)", "Failed (0)", "Waiting on MVRcheck (0)"]));
    expect(document.querySelectorAll("main li.card, li.card").length).toBe(4);
    expect(text()).toContain("This order is about MVRcheck's own test applicant, so it cannot be attached to a candidate or a driver.");
    expect(buttons().filter((name) => name === "Attach to a candidate or driver")).toHaveLength(2);
    await click(button("Needs review (1)"));
    expect(document.querySelectorAll("li.card").length).toBe(1);
  });

  it("attaches an order to an open application; a PSP order offers no drivers", async () => {
    const server = page();
    server.seen.length = 0;
    await open(<MvrPage />);
    const attachButtons = () => [...document.querySelectorAll("button")].filter((node) => node.textContent === "Attach to a candidate or driver");
    await click(attachButtons()[1]);
    await settle();
    expect(document.querySelectorAll("optgroup").length).toBe(1);
    await click(attachButtons()[0]);
    await settle();
    const who = document.querySelectorAll<HTMLSelectElement>("select")[0];
    expect([...who.querySelectorAll("option")].map((option) => option.textContent)).toEqual(["Choose who this record belongs to…", "Jamal Brooks", "Dora Driver"]);
    expect(server.seen.some((request) => request.path.startsWith("/users?role=driver&active=true"))).toBe(true);
  });

  it("tells others the records are the office's", async () => {
    page();
    await open(<MvrPage />, { role: "driver" });
    expect(text()).toContain("Driving records are the office's.");
  });
});

describe("a candidate's page", () => {
  it("goes on to his application when he has one", async () => {
    serve((request) => (request.path === "/hiring/by-driver/uc3" ? json({ id: "h3", name: "Jamal Brooks" }) : undefined));
    await open(<CandidatePage />, { search: "id=uc3" });
    expect(router.replaced).toEqual(["/hiring/detail?id=h3"]);
    expect(text()).toContain("Opening his application…");
  });

  it("shows the papers kept before Hiring when he has none", async () => {
    serve((request) => {
      if (request.path === "/hiring/by-driver/u7") return json({ message: "No application." }, 404);
      if (request.path === "/candidates/u7/files")
        return json({
          candidate: { id: "u7", name: "Cody Candidate", email: "cody@stand-in.test", phone: "+16025550107", active: false },
          files: [
            { id: "f1", mimeType: "application/pdf", size: 2048, attachedDocumentId: "d3" },
            { id: "f2", mimeType: "image/png", size: 4096 },
            { id: "f3", mimeType: "application/pdf", size: 4096 },
          ],
          notes: [{ byName: "Dale", at: "2026-03-01T18:00:00Z", note: "Met at the truck stop." }],
        });
    });
    await open(<CandidatePage />, { search: "id=u7" });
    expect(text()).toContain("cody@stand-in.test · (602) 555-0107 · since —");
    expect(text()).toContain("He has no application yet.");
    expect(document.querySelector<HTMLAnchorElement>('a[href^="/hiring?"]')?.getAttribute("href")).toBe("/hiring?name=Cody+Candidate&phone=%2B16025550107&email=cody%40stand-in.test");
    expect([...document.querySelectorAll("li")].map((node) => node.textContent)).toEqual(
      expect.arrayContaining([expect.stringContaining("PDF 1"), expect.stringContaining("Photo"), expect.stringContaining("PDF 2")]),
    );
    expect(text()).toContain("In his driver file");
  });

  it("says when Hiring could not say, and tries again", async () => {
    let answers = 0;
    const server = serve((request) => (request.path === "/hiring/by-driver/u7" ? (answers++ === 0 ? "unreachable" : json({ id: "h9" })) : undefined));
    await open(<CandidatePage />, { search: "id=u7" });
    expect(text()).toContain("Hiring could not say whether he has an application: Hiring did not answer.");
    await click(button("Try again"));
    await settle();
    expect(server.count("GET", "/hiring/by-driver/u7")).toBe(2);
    expect(router.replaced).toEqual(["/hiring/detail?id=h9"]);
  });
});
