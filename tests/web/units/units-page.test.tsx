// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { UnitsPage } from "@/units/units-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ search: "", replace: vi.fn(), push: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/units",
  useSearchParams: () => new URLSearchParams(router.search),
  useRouter: () => ({ replace: router.replace, push: router.push }),
}));

const UNITS = [
  { id: "v1", unitNumber: "101", type: "truck", vin: "VIN101", registrationExpiry: "2026-11-30", ownerType: "company", active: true },
  { id: "v2", unitNumber: "102", type: "truck", ownerType: "company", ownerName: "customer's truck", active: false },
  { id: "v4", unitNumber: "T-201", type: "trailer", ownerType: "lease", accruedMiles: 48200, tireSize: "295/75R22.5", active: true },
];

function serve(units: unknown[] = UNITS, write: (request: SeenRequest) => Response = () => json({})) {
  return fakeServer((request) => {
    const path = request.path.split("?")[0];
    if (path === "/units" && request.method === "GET") return json({ items: units });
    if (path.startsWith("/units")) return write(request);
    return json({ message: "no such path" }, 404);
  });
}

async function open(search = "", shell: Partial<ShellContext> = {}) {
  router.search = search;
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role: "manager", ...shell }}>
      <UnitsPage />
    </ShellContextProvider>,
    `/units${search ? `?${search}` : ""}`,
  );
}

const text = () => document.body.textContent ?? "";
const rows = () => [...document.querySelectorAll("tbody tr")].map((row) => row.querySelector("td a")?.textContent ?? row.textContent);
const headers = () => [...document.querySelectorAll("thead th")].map((cell) => cell.textContent?.replace(/[▲▼ ]+$/, ""));
const pressed = (group: string) => document.querySelector(`[role="group"][aria-label="${group}"] [aria-pressed="true"]`)?.textContent;
const choose = async (group: string, label: string) =>
  click([...document.querySelectorAll<HTMLButtonElement>(`[role="group"][aria-label="${group}"] button`)].find((node) => node.textContent === label)!);
const bodyOf = (request: SeenRequest) => request.body;

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the units list", () => {
  it("shows a dispatcher the active units with tabs, counts and the holding of each", async () => {
    serve();
    await open("", { role: "dispatcher" });
    expect(text()).toContain("Trucks in the fleet");
    expect([...document.querySelectorAll('[role="tab"]')].map((tab) => tab.textContent)).toEqual(["Active (2)", "Inactive (1)", "All (3)"]);
    expect(rows()).toEqual(["101", "T-201"]);
    expect(text()).toContain("2 of ours: 1 company owned, 1 leased · 1 in the shop for somebody else");
    // A dispatcher edits but neither adds nor selects.
    expect(document.querySelector('[aria-label="Edit unit 101"]')).not.toBeNull();
    expect([...document.querySelectorAll("button")].some((node) => /^Add /.test(node.textContent ?? ""))).toBe(false);
    expect(document.querySelector('[aria-label="Select every vehicle shown"]')).toBeNull();
  });

  it("counts the owners over the units Show keeps and empties a tab with its own text", async () => {
    serve();
    await open("kind=truck");
    expect(pressed("Show")).toBe("Trucks only (2)");
    expect([...document.querySelectorAll('[role="group"][aria-label="Owner"] button')].map((node) => node.textContent)).toEqual([
      "Any owner (2)",
      "Ours (1)",
      "Owner-operator (0)",
      "Not ours (1)",
      "No owner recorded (0)",
    ]);
    expect(button("Add truck")).toBeDefined();
    await choose("Owner", "Not ours (1)");
    expect(text()).toContain("No active units.");
    await click(document.querySelector<HTMLButtonElement>('[role="tab"]:nth-child(2)')!);
    expect(rows()).toEqual(["102"]);
  });

  it("gives an auditor the file of every active unit and no Tires or Odometer", async () => {
    serve();
    await open("", { role: "auditor" });
    expect(headers()).toEqual(["Unit #", "Vehicle", "VIN / Plate", "Owner", "Next PM", "Status"]);
    expect(button("Maintenance files (PDF)")).toBeDefined();
    expect(document.querySelector('[role="tab"]')).toBeNull();
    expect(rows()).toEqual(["101", "102", "T-201"]);
  });

  it("builds one maintenance-file PDF of the vehicles checked", async () => {
    serve();
    await open();
    expect(text()).toContain("Check the vehicles to put in one maintenance-file PDF.");
    await click(button("Select all active (2)"));
    expect(text()).toContain("2 vehicles selected");
    expect(button("Maintenance files (2)").disabled).toBe(false);
    await click(document.querySelector<HTMLInputElement>('[aria-label="Include unit 101 in the maintenance-file PDF"]')!);
    expect(text()).toContain("1 vehicle selected");
    await click(button("Clear"));
    expect(button("Maintenance files (0)").disabled).toBe(true);
  });

  it("shows a driver their own list and the text for none", async () => {
    const server = serve([]);
    await open("", { role: "driver" });
    expect(text()).toContain("Your assigned vehicles");
    expect(text()).toContain("No vehicles are assigned to you yet. Call the office.");
    expect(server.seen.map((request) => request.path)).toEqual(["/units"]);
  });

  it("asks for the user's own units in the driver hat", async () => {
    const server = serve();
    await open("", { role: "manager", driverScreen: true, user: readShellUser({ id: "u2", role: "manager" }) });
    expect(server.seen.map((request) => request.path)).toEqual(["/units?mine=true"]);
    expect(document.querySelector('[aria-label="Edit unit 101"]')).toBeNull();
  });

  it("shows the list's failure with the service's sentence, or its own", async () => {
    fakeServer(() => new Response("", { status: 502 }));
    await open();
    expect(text()).toContain("Request failed (502)");
    unmount();
    fakeServer(() => json({ message: ["unitNumber is odd", "so is type"] }, 400));
    await open();
    expect(text()).toContain("unitNumber is odd; so is type");
  });
});

describe("the unit form", () => {
  it("opens ?edit= for a dispatcher on the trailers, and sends only what changed", async () => {
    const server = serve(UNITS, () => json({}));
    await open("kind=trailer&edit=v4", { role: "dispatcher" });
    expect(pressed("Show")).toBe("Trailers only (1)");
    expect(document.querySelector("form h2")?.textContent).toBe("Edit unit");
    expect(field("Unit number *").value).toBe("T-201");
    // A trailer has no PM section.
    expect([...document.querySelectorAll("legend")].map((node) => node.textContent)).toEqual(["Ownership", "Compliance & document expiration"]);
    await type("Tire size", "");
    await type("Plate", " AZ 9 ");
    await act(async () => field("Unit number *").form!.requestSubmit());
    await settle();
    const patch = server.seen.find((request) => request.method === "PATCH")!;
    expect(patch.path).toBe("/units/v4");
    expect(bodyOf(patch)).toEqual({ plate: "AZ 9" });
    expect(document.querySelector("form")).toBeNull();
    expect(server.seen.filter((request) => request.method === "GET")).toHaveLength(2);
  });

  it("clears an emptied date and keeps an emptied VIN", async () => {
    const server = serve(UNITS, () => json({}));
    await open("edit=v1");
    await type("Registration expiration", "");
    await type("VIN", "");
    await click(button("Save"));
    await settle();
    expect(bodyOf(server.seen.find((request) => request.method === "PATCH")!)).toEqual({ registrationExpiry: null });
  });

  it("adds a trailer under Show Trucks only, then shows trailers on Active", async () => {
    const units = [...UNITS];
    const server = serve(units, (request) => {
      units.push({ id: "v9", unitNumber: "T-9", type: "trailer", active: true } as never);
      return json({ id: "v9" }, 201);
    });
    await open("kind=truck");
    await click(button("Add truck"));
    expect(document.querySelector("form h2")?.textContent).toBe("New truck");
    expect(button("Save").disabled).toBe(true);
    await type("Unit number *", " T-9 ");
    const typeBox = field("Type") as unknown as HTMLSelectElement;
    await act(async () => {
      typeBox.value = "trailer";
      typeBox.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(document.querySelector("form h2")?.textContent).toBe("New trailer");
    expect(text()).toContain("No odometer; PM by mileage does not apply.");
    await click(button("Save"));
    await settle();
    const post = server.seen.find((request) => request.method === "POST")!;
    expect(bodyOf(post)).toEqual({ unitNumber: "T-9", type: "trailer" });
    expect(pressed("Show")).toBe("Trailers only (2)");
    expect(document.querySelector('[role="tab"][aria-selected="true"]')?.textContent).toBe("Active (2)");
  });

  it("shows the service's refusal and keeps the form", async () => {
    serve(UNITS, () => json({ message: "Unit 101 already exists." }, 409));
    await open();
    await click(button("Add unit"));
    await type("Unit number *", "101");
    await click(button("Save"));
    await settle();
    expect(document.querySelector("form [role='alert']")?.textContent).toBe("Unit 101 already exists.");
    expect(field("Unit number *").value).toBe("101");
  });
});
