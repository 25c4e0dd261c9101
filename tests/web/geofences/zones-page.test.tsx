// @vitest-environment jsdom
import { act } from "react";
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { ZonesPage } from "@/geofences/zones-page";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { readShellUser } from "@/shell/shell-data";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, field, mount, settle, submit, text, type, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/geofences",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));

// jsdom lays nothing out: every box gets a size, so the map has one to draw in.
const sized = ["clientWidth", "clientHeight"].map((name) => [name, Object.getOwnPropertyDescriptor(HTMLElement.prototype, name)] as const);
beforeAll(() => {
  Object.defineProperty(HTMLElement.prototype, "clientWidth", { configurable: true, get: () => 512 });
  Object.defineProperty(HTMLElement.prototype, "clientHeight", { configurable: true, get: () => 256 });
});
afterAll(() => {
  for (const [name, descriptor] of sized) if (descriptor) Object.defineProperty(HTMLElement.prototype, name, descriptor);
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

const perry = { id: "gz1", name: "I-15 NB — Perry Port of Entry", lat: 41.3521, lon: -112.0289, radiusKm: 20, headingDeg: 0, headingToleranceDeg: 60, message: null, active: true };
const ehrenberg = { id: "gz2", name: "I-10 WB — Ehrenberg", lat: 33.6047, lon: -114.5036, radiusKm: 15, headingDeg: null, headingToleranceDeg: 60, message: "Scale open ahead.", active: false };
const warnings = [
  { id: "zw1", geofenceId: "gz1", geofenceName: perry.name, occurredAt: new Date(Date.now() - 12 * 60_000).toISOString(), unitId: "v1", unitNumber: "101", driverName: "Dora Driver", origin: "device", status: "sent", sent: true },
  { id: "zw3", geofenceId: "gz1", geofenceName: perry.name, occurredAt: new Date(Date.now() - 3 * 3_600_000).toISOString(), unitNumber: "104", origin: "motive", status: "wrong_direction", sent: false, headingDeg: 180, geofenceHeadingDeg: 0, geofenceHeadingToleranceDeg: 60 },
];

type Route = (request: SeenRequest) => Response | undefined;
function serve(route: Route = () => undefined) {
  return fakeServer((request) => {
    const answered = route(request);
    if (answered) return answered;
    if (request.path === "/geofences") return json([perry, ehrenberg]);
    if (request.path === "/geofences/alerts?limit=50") return json({ items: warnings });
    return json({ message: "no such path" }, 404);
  });
}

async function open(role = "dispatcher") {
  await mount(
    <ShellContextProvider value={{ ...NO_SHELL, role, user: readShellUser({ id: "u1", name: "Olive Office", role }) }}>
      <ZonesPage />
    </ShellContextProvider>,
    "/geofences",
  );
  await settle();
}

const rowOf = (name: string) => [...document.querySelectorAll("tbody tr")].find((row) => row.textContent?.includes(name)) as HTMLTableRowElement;
const buttonIn = (within: Element, label: string) => [...within.querySelectorAll("button")].find((one) => one.textContent === label)!;

async function choose(label: string, value: string) {
  const select = field(label) as unknown as HTMLSelectElement;
  await act(async () => {
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!.call(select, value);
    select.dispatchEvent(new Event("change", { bubbles: true }));
  });
}

/** A click on the map `x`, `y` pixels into it, as Leaflet reads a mouse click. */
async function clickMap(x: number, y: number) {
  const map = document.querySelector('[aria-label="Zone map"]')!;
  await act(async () => map.dispatchEvent(new MouseEvent("click", { bubbles: true, clientX: x, clientY: y })));
  await settle();
}

describe("the alert zones page", () => {
  it("lists the zones with what they cover and what they sent, and the warnings with why one warned nobody", async () => {
    serve();
    await open();
    const first = rowOf("Perry").textContent;
    expect(first).toContain("41.3521, -112.0289");
    expect(first).toContain("20 km12.4 mi");
    expect(first).toContain("Northbound · 0° ±60°300° to 60°");
    expect(first).toContain("21 warned");
    expect(first).toContain("Active");
    expect(rowOf("Ehrenberg").textContent).toContain("“Scale open ahead.”");
    expect(rowOf("Ehrenberg").textContent).toContain("Any direction—Off");
    expect(rowOf("Perry").querySelector("a")!.href).toBe("https://www.google.com/maps/search/?api=1&query=41.3521%2C-112.0289");

    const history = document.getElementById("zone-warnings")!.textContent;
    expect(history).toContain("12 min ago101I-15 NB — Perry Port of EntryDora DriverDriver's phoneShown on their phone");
    expect(history).toContain("—Office serverGoing the other wayTruck was heading 180° (S); the zone covers 0° ±60°.");
  });

  it("says why the zones could not be read, until dismissed, and reads them again on Try again; a failed history is empty", async () => {
    let refuse = true;
    serve((request) => {
      if (request.path === "/geofences" && refuse) return json({ message: "Zones are resting." }, 503);
      if (request.path.startsWith("/geofences/alerts")) return json({}, 500);
      return undefined;
    });
    await open();
    expect(text()).toContain("Zones are resting.");
    expect(text()).toContain("Nothing yet. Warnings appear here as trucks reach the zones.");
    await click(document.querySelector<HTMLButtonElement>('[aria-label="Dismiss"]')!);
    expect(text()).not.toContain("Zones are resting.");
    refuse = false;
    await click(button("Try again"));
    await until(() => expect(rowOf("Perry")).toBeDefined());
  });

  it("switches a zone off, and deletes one after asking, offering to switch it off instead", async () => {
    let refuseDelete = true;
    const server = serve((request) => {
      if (request.method === "PATCH") return json({ ...perry, active: false });
      if (request.method === "DELETE") return refuseDelete ? json({ message: "Zone is in use." }, 409) : new Response(null, { status: 204 });
      return undefined;
    });
    await open();
    await click(buttonIn(rowOf("Perry"), "Turn off"));
    await until(() => expect(text()).toContain("“I-15 NB — Perry Port of Entry” is switched off. Nothing is sent from it until it is turned back on."));
    expect(server.seen.find((request) => request.method === "PATCH")).toMatchObject({ path: "/geofences/gz1", body: { active: false } });

    await click(buttonIn(rowOf("Ehrenberg"), "Delete"));
    const ask = rowOf("Drivers stop being warned");
    expect(ask.textContent).toContain("Delete “I-10 WB — Ehrenberg”? Drivers stop being warned about it. The warnings already sent from it stay in the history below.");
    // An off zone is not offered to be switched off.
    expect(buttonIn(ask, "Turn it off instead")).toBeUndefined();
    await click(buttonIn(ask, "Delete it"));
    await until(() => expect(text()).toContain("Zone is in use."));
    refuseDelete = false;
    await click(buttonIn(rowOf("Drivers stop being warned"), "Delete it"));
    await until(() => expect(text()).toContain("“I-10 WB — Ehrenberg” is deleted. What was sent from it is still below."));
    expect(rowOf("Drivers stop being warned")).toBeUndefined();
  });

  it("places a new zone by clicks on the map, aims it with a click ahead of the pin, and saves it", async () => {
    const server = serve((request) => (request.method === "POST" ? json({ id: "gz9" }, 201) : undefined));
    await open("dispatcher");
    await click(button("Add zone"));
    expect(text()).toContain("The name search is the manager's — it is paid for by the lookup.");
    await until(() => expect(document.querySelector('[aria-label="Zone map"] .leaflet-pane')).not.toBeNull());
    expect(text()).toContain("Click the map where the scale house is, or find it by name above.");
    expect(button("Set which way").disabled).toBe(true);

    await type("Name *", "I-17 NB — Cordes scale");
    await clickMap(256, 128);
    const placed = field("Location *").value;
    expect(placed).toMatch(/^39\.\d+, -111\.\d+$/);
    expect(text()).toContain("Click the map to move the pin, or drag it. The ring is how far out the driver gets the text.");

    await click(button("Set which way"));
    await clickMap(256, 128);
    expect(text()).toContain("That was too close to the pin to tell a direction from. Click further along the road.");
    await clickMap(256, 28);
    expect((field("Which way the truck is going") as unknown as HTMLSelectElement).value).toBe("0");
    expect(button("Move the place").getAttribute("aria-pressed")).toBe("true");
    expect(document.querySelector('[aria-label="Zone map"] .leaflet-marker-icon')?.getAttribute("title")).toBe("Drag to move the zone");
    // The ring, the wedge, the arrow's shaft and its head.
    expect(document.querySelectorAll('[aria-label="Zone map"] .leaflet-overlay-pane path')).toHaveLength(4);

    await click(button("Set which way"));
    await clickMap(306, 28);
    expect((field("Which way the truck is going") as unknown as HTMLSelectElement).value).toBe("exact");
    const angle = Number(field("Angle in degrees *").value);
    expect(angle).toBeGreaterThan(20);
    expect(angle).toBeLessThan(35);

    await type("Warn this far out (km) *", "15");
    expect(text()).toContain("Positions arrive every 10 minutes — about 10.9 mi of driving.");
    await submit("Name *");
    const posted = server.seen.find((request) => request.method === "POST")!;
    expect(posted.body).toEqual({
      name: "I-17 NB — Cordes scale",
      lat: Number(placed.split(", ")[0]),
      lon: Number(placed.split(", ")[1]),
      radiusKm: 15,
      active: true,
      headingDeg: angle,
      headingToleranceDeg: 60,
    });
    await until(() => expect(text()).not.toContain("New zone"));
  });

  it("finds a place by name for a manager, once for the same text, and says when the lookup is pressed too often", async () => {
    let busy = false;
    const server = serve((request) => {
      if (!request.path.startsWith("/geofences/places")) return undefined;
      if (busy) return json({ message: "Too many searches." }, 429);
      return json({ items: [{ name: "Perry Port of Entry", address: "I-15, Perry, Utah", lat: 41.3521, lon: -112.0289 }, { lat: 41.5, lon: -112.1 }], provider: "openstreetmap" });
    });
    await open("manager");
    await click(buttonIn(rowOf("Perry"), "Edit"));
    await type("Name *", "");
    await type("Find the place", "pe");
    await click(button("Search"));
    expect(text()).toContain("Type at least 3 letters of the name — “Perry Port of Entry”, or the town.");

    await type("Find the place", "perry");
    const box = field("Find the place");
    await act(async () => box.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter", bubbles: true })));
    await settle();
    expect(text()).toContain("Names from © OpenStreetMap contributors. A short list there means the map is thin on names");
    expect(text()).toContain("41.5, -112.1");
    await click(button("Search"));
    expect(server.count("GET", "/geofences/places?q=perry")).toBe(1);

    await click(button("Perry Port of Entry — I-15, Perry, Utah"));
    expect(field("Name *").value).toBe("Perry Port of Entry");
    expect(field("Location *").value).toBe("41.3521, -112.0289");
    expect(text()).toContain("41.3521, -112.0289 · Check it on Google Maps");

    busy = true;
    await type("Find the place", "ehrenberg");
    await click(button("Search"));
    await until(() => expect(text()).toContain("That is a lot of searches in a few minutes. Wait a moment, or click the place on the map."));
  });

  it("is the office's", async () => {
    await open("driver");
    expect(text()).toBe("Alert zones are the office's screen — ask a dispatcher or a manager.");
  });
});
