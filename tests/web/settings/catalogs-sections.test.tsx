// @vitest-environment jsdom
// The catalogs against a fake service that keeps what they change: service categories,
// document types with how each paper is made here, and the fleet's alert rules.
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AlertRulesSection } from "@/settings/alert-rules-section";
import { DocumentTypesSection } from "@/settings/document-types-section";
import { ServiceCategoriesSection } from "@/settings/service-categories-section";
import { readUnits } from "@/units/unit-model";
import { json, type SeenRequest } from "../fakes";
import { unmount, until } from "../harness";
import { buttonIn, enter, fieldIn, press, section, sectionText, show } from "./settings-harness";

vi.mock("next/navigation", () => ({ usePathname: () => "/settings", useRouter: () => ({ push: vi.fn(), replace: vi.fn() }) }));

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const category = (id: string, slug: string, label: string, sortOrder: number, fields: Record<string, unknown> = {}) => ({ id, slug, label, sortOrder, active: true, hint: "", recordCount: 0, ...fields });

function catalogs() {
  return {
    categories: [category("c1", "pm_service", "PM service", 0, { hint: "Oil changes", recordCount: 2 }), category("c2", "tires", "Tires", 1, { recordCount: 4 }), category("c3", "brakes", "Brakes", 2)],
    types: [
      { code: "CDL", label: "CDL licence", scope: "driver", rule: "expires", warnDays: 90, urgentDays: 30, requiredForAll: true, stops: true, order: 1 },
      { code: "MVR", label: "Driving record", scope: "driver", rule: "periodic", periodMonths: 12, warnDays: 30, urgentDays: 14, order: 2 },
      { code: "INS", label: "Insurance card", scope: "unit", rule: "expires", warnDays: 30, urgentDays: 10, order: 1 },
      { code: "HOSPOL", label: "Hours-of-service policy", scope: "company", rule: "once", order: 1 },
      { code: "OTHER", label: "Other", scope: "company", rule: "none", order: 9 },
      { code: "HAZ", label: "Hazmat permit", scope: "company", rule: "expires", warnDays: 30, urgentDays: 14, active: false, order: 3 },
    ] as Record<string, unknown>[],
    catalogue: [{ typeCode: "HOSPOL", typeLabel: "Hours-of-service policy", scope: "company", verdict: "ai-draft", how: "The AI drafts it from what you tell it." }],
    rules: [
      { id: "r1", name: "Oil change", kind: "mileage", categorySlug: "pm_service", intervalMiles: 25000, warnWithinMiles: 2000, appliesTo: "trucks", unitNumbers: [], active: true },
      { id: "r2", name: "Leased insurance", kind: "date", dateField: "insuranceExpiry", warnWithinDays: 45, appliesTo: "units", unitNumbers: ["102"], active: false },
    ] as Record<string, unknown>[],
  };
}

type Catalogs = ReturnType<typeof catalogs>;

/** The service's answers on the catalogs' paths; `refuse` answers a request first when it returns one. */
function catalogsRoute(state: Catalogs, refuse: (request: SeenRequest) => Response | undefined = () => undefined) {
  return (request: SeenRequest) => {
    const refused = refuse(request);
    if (refused) return refused;
    const [path, query] = request.path.split("?");
    const body = (request.body ?? {}) as Record<string, unknown>;
    const id = path.split("/").pop()!;
    if (path === "/settings/service-categories" && request.method === "GET") return json({ items: state.categories });
    if (path === "/settings/service-categories" && request.method === "POST") {
      state.categories.push(category(`c${state.categories.length + 1}`, (body.slug as string) ?? "derived", body.label as string, (body.sortOrder as number) ?? 99));
      return json(state.categories.at(-1), 201);
    }
    if (path.startsWith("/settings/service-categories/") && request.method === "PATCH") {
      Object.assign(state.categories.find((one) => one.id === id)!, body);
      return json({});
    }
    if (path === "/documents/types" && request.method === "GET") return json(query === "includeRetired=true" ? state.types : state.types.filter((type) => type.active !== false));
    if (path === "/documents/types" && request.method === "POST") return json({ ...body, active: true }, 201);
    if (path.startsWith("/documents/types/") && request.method === "PATCH") {
      Object.assign(state.types.find((type) => type.code === id)!, body);
      return json(state.types.find((type) => type.code === (body.code ?? id)));
    }
    if (path.startsWith("/documents/types/") && request.method === "DELETE") {
      state.types.find((type) => type.code === id)!.active = false;
      return json({});
    }
    if (path === "/documents/generators") return json({ items: state.catalogue });
    if (path === "/alerts/rules" && request.method === "GET") return json(state.rules);
    if (path === "/alerts/rules" && request.method === "POST") {
      state.rules.push({ ...body, id: `r${state.rules.length + 1}` });
      return json(state.rules.at(-1), 201);
    }
    return undefined;
  };
}

/** The checkbox inside the label that reads `label`. */
function box(scope: ParentNode, label: string): HTMLInputElement {
  const found = [...scope.querySelectorAll("label")].find((node) => node.textContent?.trim() === label)?.querySelector("input");
  if (!found) throw new Error(`no checkbox "${label}"`);
  return found;
}

const patches = (server: { seen: SeenRequest[] }, prefix: string) => server.seen.filter((request) => request.method === "PATCH" && request.path.startsWith(prefix)).map((request) => [request.path, request.body]);

describe("the service categories", () => {
  const card = () => section("settings-service-categories");
  const text = () => sectionText("settings-service-categories");

  it("puts a refused deletion under its row, and turns the category off instead", async () => {
    const state = catalogs();
    const { server } = await show(<ServiceCategoriesSection admin units={null} />, "manager", {
      override: catalogsRoute(state, (request) =>
        request.method === "DELETE" ? json({ message: "4 records are filed under “Tires”, so it cannot be deleted." }, 409) : undefined,
      ),
    });
    await until(() => expect(text()).toContain("No hint — the AI only has the label to go on."));
    const row = () => [...card().querySelectorAll("tr")].find((tr) => tr.textContent?.startsWith("▲▼Tires"))!;
    await press(buttonIn(row(), "Delete"));
    await until(() => expect(text()).toContain("4 records are filed under “Tires”, so it cannot be deleted."));
    expect(card().querySelector(".notice-error")).toBeNull();
    await press(buttonIn(card(), "Turn it off instead"));
    await until(() => expect(text()).toContain("“Tires” is turned off. Records already filed under it still read back."));
    expect(patches(server, "/settings/service-categories")).toEqual([["/settings/service-categories/c2", { active: false }]]);
    expect(row().textContent).toContain("Off");
    expect(text()).not.toContain("Turn it off instead");
  });

  it("moves the second category up by patching only the two whose place changed, and says so when that fails", async () => {
    const state = catalogs();
    let fail = false;
    const { server } = await show(<ServiceCategoriesSection admin units={null} />, "manager", {
      override: catalogsRoute(state, (request) => (fail && request.method === "PATCH" ? json({}, 500) : undefined)),
    });
    await until(() => expect(text()).toContain("Brakes"));
    expect((card().querySelector('[aria-label="Move PM service up"]') as HTMLButtonElement).disabled).toBe(true);
    await press(card().querySelector('[aria-label="Move Tires up"]') as HTMLElement);
    await until(() => expect([...card().querySelectorAll("tbody tr")].map((tr) => tr.querySelector("td span:last-child")?.textContent)).toEqual(["Tires", "PM service", "Brakes"]));
    expect(patches(server, "/settings/service-categories").sort()).toEqual([
      ["/settings/service-categories/c1", { sortOrder: 1 }],
      ["/settings/service-categories/c2", { sortOrder: 0 }],
    ]);
    fail = true;
    await press(card().querySelector('[aria-label="Move Brakes up"]') as HTMLElement);
    await until(() => expect(text()).toContain("Failed to reorder"));
  });

  it("adds a category at the end, sending no id unless one is given, and edits one without its id", async () => {
    const state = catalogs();
    const { server } = await show(<ServiceCategoriesSection admin units={null} />, "admin", { override: catalogsRoute(state) });
    await until(() => expect(buttonIn(card(), "Add category")).toBeTruthy());
    await press(buttonIn(card(), "Add category"));
    expect(text()).toContain("New category");
    expect(fieldIn(card(), "Order").value).toBe("3");
    expect(text()).toContain("Leave blank to derive it from the label. It cannot be changed later.");
    await enter(fieldIn(card(), "Label *"), "  Routine PM (Oil/Filters) ");
    await act(async () => fieldIn(card(), "Label *").form!.requestSubmit());
    await until(() => expect(server.seen.some((request) => request.method === "POST")).toBe(true));
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ label: "Routine PM (Oil/Filters)", hint: "", sortOrder: 3, active: true });
    await until(() => expect(text()).toContain("Routine PM (Oil/Filters)"));
    const row = [...card().querySelectorAll("tr")].find((tr) => tr.textContent?.includes("PM service"))!;
    await press(buttonIn(row, "Edit"));
    expect(fieldIn(card(), "Id").disabled).toBe(true);
    expect(text()).toContain("Fixed — records are filed under it.");
  });
});

describe("the document types", () => {
  const card = () => section("settings-document-types");
  const text = () => sectionText("settings-document-types");
  const row = (code: string) => [...card().querySelectorAll("tbody tr")].find((tr) => tr.querySelector("code")?.textContent === code) as HTMLElement;

  it("says what a refusal to read the catalog means", async () => {
    await show(<DocumentTypesSection admin units={null} />, "manager", { override: (request) => (request.path.startsWith("/documents/types") ? json({ message: "Forbidden resource" }, 403) : undefined) });
    await until(() => expect(text()).toContain("This account may open Settings but not the document catalog."));
  });

  it("lists the types with how each is made, and finds them by code, name or whose paper", async () => {
    await show(<DocumentTypesSection admin units={null} />, "admin", { override: catalogsRoute(catalogs()) });
    await until(() => expect(text()).toContain("5 document types."));
    expect(row("CDL").textContent).toContain("Stops the truck when expired");
    expect(row("MVR").textContent).toContain("Due again on a fixed interval (every 12 months)Amber 30d · orange 14dOnly when held");
    expect(row("HOSPOL").textContent).toContain("AI can draft it");
    expect(buttonIn(row("HOSPOL"), "Draft it with AI")).toBeTruthy();
    // Neither a type that stops the truck nor the catch-all can be retired.
    expect(() => buttonIn(row("CDL"), "Retire")).toThrow();
    expect(() => buttonIn(row("OTHER"), "Retire")).toThrow();
    await enter(fieldIn(card(), "Find a document"), "VEHICLE");
    expect(text()).toContain("1 of 5 document types.");
    await enter(fieldIn(card(), "Find a document"), "passport");
    expect(text()).toContain("Nothing here matches “passport”. 5 types in all.");
  });

  it("refuses an orange wider than amber under the row, and saves the row when it reads", async () => {
    const state = catalogs();
    const { server } = await show(<DocumentTypesSection admin={false} units={null} />, "manager", { override: catalogsRoute(state) });
    await until(() => expect(row("MVR")).toBeTruthy());
    await press(buttonIn(row("MVR"), "Edit"));
    expect(fieldIn(card(), "Code (administrator)").disabled).toBe(true);
    expect(text()).toContain("The code, the restricted file and the grounding rule are an administrator's");
    const amber = row("MVR").querySelectorAll("input[type=number]")[0] as HTMLInputElement;
    const orange = row("MVR").querySelectorAll("input[type=number]")[1] as HTMLInputElement;
    await enter(amber, "14");
    await enter(orange, "30");
    await press(buttonIn(card(), "Save changes"));
    expect(text()).toContain("Orange has to be nearer the date than amber");
    expect(patches(server, "/documents/types")).toEqual([]);
    await enter(amber, "90");
    await enter(orange, "14");
    await enter(row("MVR").querySelector('input[aria-label="Name"]') as HTMLInputElement, "Driving record (MVR)");
    await press(buttonIn(card(), "Save changes"));
    await until(() => expect(text()).toContain("“Driving record (MVR)” saved."));
    expect(patches(server, "/documents/types")).toEqual([
      [
        "/documents/types/MVR",
        { label: "Driving record (MVR)", rule: "periodic", scope: "driver", code: "MVR", periodMonths: 12, requiredForAll: false, restricted: false, stops: false, excludes: [], order: 2, warnDays: 90, urgentDays: 14 },
      ],
    ]);
    await until(() => expect(row("MVR").textContent).toContain("Amber 90d · orange 14d"));
  });

  it("says where the documents went when an administrator renames a type, and keeps a failure under the row", async () => {
    const state = catalogs();
    let refuse = true;
    await show(<DocumentTypesSection admin units={null} />, "admin", {
      override: catalogsRoute(state, (request) => {
        if (request.method !== "PATCH") return undefined;
        if (refuse) return json({ message: "Cannot PATCH /api/v1/documents/types/INS" }, 404);
        Object.assign(state.types.find((type) => type.code === "INS")!, request.body as object);
        return json({ ...(request.body as object), movedDocuments: 3 });
      }),
    });
    await until(() => expect(row("INS")).toBeTruthy());
    await press(buttonIn(row("INS"), "Edit"));
    expect(text()).toContain("Neither checked means every vehicle.");
    await enter(fieldIn(card(), "Code"), "ins_card");
    await press(buttonIn(card(), "Save changes"));
    await until(() => expect(text()).toContain("This build's API has no /documents/types/:code to save to"));
    refuse = false;
    await press(buttonIn(card(), "Save changes"));
    await until(() => expect(text()).toContain("Insurance card is now filed as INS_CARD. 3 documents moved with it, and INS is remembered so nothing puts it back."));
  });

  it("reads the retired types when asked, restores one, and retires another", async () => {
    const state = catalogs();
    const { server } = await show(<DocumentTypesSection admin units={null} />, "admin", { override: catalogsRoute(state) });
    await until(() => expect(row("MVR")).toBeTruthy());
    expect(row("HAZ")).toBeUndefined();
    await press(box(card(), "Show retired"));
    await until(() => expect(row("HAZ").textContent).toContain("Retired"));
    expect(server.seen.some((request) => request.path === "/documents/types?includeRetired=true")).toBe(true);
    await press(buttonIn(row("HAZ"), "Restore"));
    await until(() => expect(text()).toContain("Hazmat permit is back in the catalog."));
    expect(patches(server, "/documents/types")).toEqual([["/documents/types/HAZ", { active: true }]]);
    await press(buttonIn(row("MVR"), "Retire"));
    await until(() => expect(text()).toContain('Driving record is retired: out of the pickers, out of the requirements, out of the reader\'s choices. Its filed documents stay, listed as unclaimed. Restore it from "Show retired".'));
    expect(server.seen.filter((request) => request.method === "DELETE").map((request) => request.path)).toEqual(["/documents/types/MVR"]);
  });

  it("adds a type whose code follows its name, refusing a day its month lacks", async () => {
    const { server } = await show(<DocumentTypesSection admin units={null} />, "admin", { override: catalogsRoute(catalogs()) });
    await until(() => expect(row("MVR")).toBeTruthy());
    await press(buttonIn(card(), "Add a category"));
    const form = card().querySelector('form[aria-label="A new category"]') as HTMLElement;
    await enter(fieldIn(form, "Name"), "2290 Heavy use");
    expect(fieldIn(form, "Code").value).toBe("HEAVY_USE");
    await enter(fieldIn(form, "Whose paper it is"), "unit");
    await enter(fieldIn(form, "Goes out of date"), "fixed_date");
    await enter(fieldIn(form, "Lapses on — day"), "30");
    await enter(fieldIn(form, "Month"), "2");
    await press(buttonIn(form, "Add it to the catalog"));
    expect(form.textContent).toContain("February has 29 days.");
    expect(server.seen.some((request) => request.method === "POST")).toBe(false);
    await enter(fieldIn(form, "Lapses on — day"), "31");
    await enter(fieldIn(form, "Month"), "8");
    await press(buttonIn(form, "Add it to the catalog"));
    await until(() => expect(text()).toContain("2290 Heavy use is in the catalog. The pickers offer it now, and the reader lists it among its choices."));
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({
      code: "HEAVY_USE",
      label: "2290 Heavy use",
      scope: "unit",
      rule: "fixed_date",
      requiredForAll: false,
      restricted: false,
      expiryMonth: 8,
      expiryDay: 31,
    });
  });

  it("shows how a paper is made in the row's panel, with what the office can do about it", async () => {
    await show(<DocumentTypesSection admin units={null} />, "admin", { override: catalogsRoute(catalogs()) });
    await until(() => expect(row("HOSPOL")).toBeTruthy());
    await press(buttonIn(row("HOSPOL"), "Edit"));
    const panel = card().querySelector("tr + tr td[colspan]") as HTMLElement;
    expect(panel.textContent).toContain("How this paper is made hereThe AI drafts it from what you tell it.");
    expect([...panel.querySelectorAll("button")].map((button) => button.textContent).slice(0, 3)).toEqual(["Draft it with AI", "Write it yourself", "Ask us to prepare it instead"]);
    await press(buttonIn(panel, "Ask us to prepare it instead"));
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain("Request it from us");
  });
});

describe("the alert rules", () => {
  const card = () => section("settings-alert-rules");
  const text = () => sectionText("settings-alert-rules");
  const units = readUnits([
    { id: "v1", unitNumber: "101", type: "truck" },
    { id: "v2", unitNumber: "102", type: "truck" },
  ]);

  it("lists the rules with their categories' labels and chosen vehicles, and says when there are none", async () => {
    await show(<AlertRulesSection admin units={units} />, "manager", { override: catalogsRoute(catalogs()) });
    await until(() => expect(text()).toContain("PM service — every 25,000 miles, warn 2,000 before · Trucks only"));
    expect(text()).toContain("Insurance expiration, warn 45 days ahead · Chosen vehicles");
    expect(card().querySelector("a.unit-link")?.getAttribute("href")).toBe("/units/detail?id=v2");
    expect(text()).toContain("Off");
    unmount();
    const empty = catalogs();
    empty.rules = [];
    await show(<AlertRulesSection admin units={units} />, "manager", { override: catalogsRoute(empty) });
    await until(() => expect(text()).toContain("No rules of your own yet. The built-in alerts still run."));
  });

  it("adds a rule for chosen vehicles, offering only the categories still offered", async () => {
    const state = catalogs();
    state.categories[2].active = false;
    const { server } = await show(<AlertRulesSection admin units={units} />, "manager", { override: catalogsRoute(state) });
    await until(() => expect(buttonIn(card(), "Add rule")).toBeTruthy());
    await press(buttonIn(card(), "Add rule"));
    expect([...fieldIn(card(), "Service category *").options].map((option) => option.textContent)).toEqual(["— choose —", "PM service", "Tires"]);
    expect(fieldIn(card(), "Warn this many miles before").placeholder).toBe("2000");
    await enter(fieldIn(card(), "Name *"), " Tire check ");
    await enter(fieldIn(card(), "Measured by"), "date");
    expect(fieldIn(card(), "Date to watch *").value).toBe("insuranceExpiry");
    expect(fieldIn(card(), "Warn this many days ahead").value).toBe("30");
    await enter(fieldIn(card(), "Date to watch *"), "annualInspectionDue");
    await enter(fieldIn(card(), "Applies to"), "units");
    await press(box(card(), "101"));
    await act(async () => fieldIn(card(), "Name *").form!.requestSubmit());
    await until(() => expect(text()).toContain("Annual inspection due (396.17), warn 30 days ahead · Chosen vehicles"));
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({
      name: "Tire check",
      kind: "date",
      active: true,
      appliesTo: "units",
      unitNumbers: ["101"],
      dateField: "annualInspectionDue",
      warnWithinDays: 30,
    });
    expect(text()).not.toContain("New rule");
  });
});
