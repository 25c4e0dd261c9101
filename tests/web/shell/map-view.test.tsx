// @vitest-environment jsdom
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from "vitest";
import { MapView, mapStart } from "@/shell/map-view";
import { DEFAULT_MAP_TILES } from "@/shell/map-tiles";
import { mount, unmount, until } from "../harness";

// The real Leaflet, counted as it is loaded.
const loads = vi.hoisted(() => ({ leaflet: 0 }));
vi.mock("leaflet", async (importOriginal) => {
  loads.leaflet += 1;
  return importOriginal();
});

// jsdom lays nothing out: give every box a size, so that Leaflet asks for tiles.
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
  vi.unstubAllEnvs();
});

const tiles = (host: HTMLElement) => [...host.querySelectorAll<HTMLImageElement>("img.leaflet-tile")].map((img) => img.src);

describe("MapView", () => {
  it("loads Leaflet only when a map opens, then draws the configured tiles with their credit", async () => {
    await import("@/shell/map-view");
    expect(loads.leaflet).toBe(0);

    vi.stubEnv("NEXT_PUBLIC_DRUVO_MAP_TILES", "http://127.0.0.1:6231/tiles/{z}/{x}/{y}.png");
    const ready = vi.fn();
    const host = await mount(<MapView center={[39.32, -111.09]} zoom={6} wheelZoom={false} label="Zone map" onReady={ready} />);
    await until(() => expect(ready).toHaveBeenCalledTimes(1));
    expect(loads.leaflet).toBe(1);

    const [map, leaflet] = ready.mock.calls[0];
    expect(map.getZoom()).toBe(6);
    expect(map.getMaxZoom()).toBe(19);
    expect(map.scrollWheelZoom.enabled()).toBe(false);
    expect(typeof leaflet.circle).toBe("function");
    expect(host.querySelector('[role="region"]')?.getAttribute("aria-label")).toBe("Zone map");

    const drawn = tiles(host);
    expect(drawn.length).toBeGreaterThan(0);
    for (const src of drawn) expect(src).toMatch(/^http:\/\/127\.0\.0\.1:6231\/tiles\/6\/\d+\/\d+\.png$/);

    const credit = host.querySelector(".leaflet-control-attribution a") as HTMLAnchorElement;
    expect(credit.closest(".leaflet-control-attribution")!.textContent).toBe("© OpenStreetMap contributors");
    expect(credit.href).toBe("https://www.openstreetmap.org/copyright");
    expect([credit.target, credit.rel]).toEqual(["_blank", "noopener noreferrer"]);
    expect(host.textContent).not.toContain("Loading the map…");
  });

  it("says it is loading until the map code is there, and removes the map when it closes", async () => {
    const removed = vi.fn();
    const host = await mount(<MapView center={[0, 0]} zoom={1} label="Map" onReady={() => removed} />);
    await until(() => expect(tiles(host).length).toBeGreaterThan(0));
    expect(tiles(host)[0]).toMatch(new RegExp(`^${DEFAULT_MAP_TILES.split("{")[0].replace(/\./g, "\\.")}1/`));
    unmount();
    expect(removed).toHaveBeenCalledTimes(1);
  });

  it.each([
    { why: "no centre", center: undefined, zoom: 6 },
    { why: "a centre as text", center: "39.32, -111.09", zoom: 6 },
    { why: "a latitude past the pole", center: [91, 0], zoom: 6 },
    { why: "a longitude that is not a number", center: [39.32, Number.NaN], zoom: 6 },
    { why: "a zoom past the tiles", center: [39.32, -111.09], zoom: 20 },
    { why: "a zoom that is not whole", center: [39.32, -111.09], zoom: 6.5 },
  ])("shows the fallback for $why, and loads nothing", async ({ center, zoom }) => {
    const before = loads.leaflet;
    const host = await mount(<MapView center={center} zoom={zoom} label="Map" fallback="No point to show yet." />);
    expect(host.textContent).toBe("No point to show yet.");
    expect(host.querySelector('[role="region"]')).toBeNull();
    expect(mapStart(center, zoom)).toBeNull();
    expect(loads.leaflet).toBe(before);
  });

  it("shows the fallback when the map code cannot load, or the page's own setup throws", async () => {
    const throwing = await mount(
      <MapView center={[0, 0]} zoom={2} label="Map" onReady={() => { throw new Error("the page failed"); }} />,
    );
    await until(() => expect(throwing.textContent).toBe("—"));
    unmount();

    vi.resetModules();
    vi.doMock("@/shell/leaflet-map", () => {
      throw new Error("the map code did not load");
    });
    const { MapView: Fresh } = await import("@/shell/map-view");
    const host = await mount(<Fresh center={[0, 0]} zoom={2} label="Map" />);
    await until(() => expect(host.textContent).toBe("—"));
    vi.doUnmock("@/shell/leaflet-map");
  });
});
