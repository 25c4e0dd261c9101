// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { AlertList } from "@/alerts/alert-list";
import { AlertsPage } from "@/alerts/alerts-page";
import { NO_SHELL, ShellContextProvider, type ShellContext } from "@/shell/shell-context";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, click, mount, settle, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ push: vi.fn() }));
vi.mock("next/navigation", () => ({
  usePathname: () => "/alerts",
  useSearchParams: () => new URLSearchParams(""),
  useRouter: () => ({ replace: vi.fn(), push: router.push }),
}));

const expired = { severity: "error", type: "document_expiry", message: "The medical card has expired.", driverUserId: "u4", documentScope: "driver", documentTypeCode: "medical_card", documentState: "expired" };
const office = (id: string, fields: Record<string, unknown> = {}) => ({ messageId: id, message: `Message ${id}`, from: "Olive", postedAt: "2026-03-05T17:00:00Z", ...fields });

function serve(alerts: () => unknown, more: (request: SeenRequest) => Response | undefined = () => undefined) {
  return fakeServer((request) => (request.path === "/alerts" ? json({ items: alerts() }) : (more(request) ?? json({ message: "no such path" }, 404))));
}

async function open(shell: Partial<ShellContext> = {}) {
  await mount(<ShellContextProvider value={{ ...NO_SHELL, role: "manager", ...shell }}>{<AlertsPage />}</ShellContextProvider>, "/alerts");
  await settle();
}

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("the alerts page", () => {
  it("shows the service's sentence when the list cannot be read, and the green box when nothing is due", async () => {
    fakeServer(() => json({ message: ["Database asleep", "try later"] }, 503));
    await open();
    expect(text()).toContain("Database asleep; try later");
    unmount();
    serve(() => []);
    await open();
    expect(text()).toContain("No active alerts. Everything looks good.");
  });

  it("tells the office a message was read, and keeps the button when that did not get through", async () => {
    let refuse = true;
    const server = serve(
      () => [office("m1", { urgent: true })],
      (request) => (request.path === "/messages/m1/ack" ? (refuse ? json({}, 500) : json({})) : undefined),
    );
    await open({ role: "driver" });
    await click(button("Got it"));
    expect(text()).toContain("That did not reach the office. Try again — the office has not been told yet.");
    refuse = false;
    await click(button("Got it"));
    expect(text()).toContain("You told the office you have read this.");
    expect([...document.querySelectorAll("button")].some((one) => one.textContent === "Got it")).toBe(false);
    expect(server.count("POST", "/messages/m1/ack")).toBe(2);
  });

  it("waits with Got it during a read-only view, and reads the held-back messages in place", async () => {
    serve(
      () => [office("m1"), office("m2"), office("m3"), office("m4")],
      (request) => (request.path === "/messages/mine" ? json([{ id: "m9", body: "Fuel at Love’s only", createdByName: "Mona" }, { id: "m8", body: " " }]) : undefined),
    );
    await open({ role: "admin", readOnly: true });
    expect([...document.querySelectorAll("button")].filter((one) => one.textContent === "Got it").every((one) => one.disabled)).toBe(true);
    expect(text()).toContain("+1 other message from the office");
    await click(button("Read them"));
    expect(text()).toContain("Fuel at Love’s only");
  });

  it("marks a held-back message read once a driver acknowledges it", async () => {
    const server = serve(
      () => [office("m1"), office("m2"), office("m3"), office("m4", { acknowledged: true })],
      (request) => (request.path === "/messages/mine" ? json([{ id: "m9", body: "Fuel at Love’s only" }]) : request.path === "/messages/m9/ack" ? json({}) : undefined),
    );
    await open({ role: "driver" });
    await click(button("Read them"));
    const card = [...document.querySelectorAll("li")].find((one) => one.textContent?.includes("Fuel at Love’s only"))!;
    await click([...card.querySelectorAll("button")].find((one) => one.textContent === "Got it")!);
    await settle();
    expect(server.count("POST", "/messages/m9/ack")).toBe(1);
    expect(card.textContent).toContain("You told the office you have read this.");
    expect(card.querySelector("button")).toBeNull();
  });

  it("says held-back messages must be answered first for the office", async () => {
    serve(() => [office("m1"), office("m2"), office("m3"), office("m4")]);
    await open({ role: "dispatcher" });
    expect(text()).toContain("+1 other message from the office — acknowledge these to see them.");
  });

  it("records a renewal for a manager and reads the list again, and a dispatcher is not offered it", async () => {
    let recorded = false;
    const server = serve(
      () => [recorded ? { ...expired, documentState: "awaiting_copy", documentRenewalId: "rn1", message: "Renewed — the copy is not on file." } : expired],
      (request) => {
        if (request.path === "/documents/readiness/renewals" && request.method === "POST") {
          recorded = true;
          return json({ id: "rn1" }, 201);
        }
        return undefined;
      },
    );
    await open();
    await click(button("It was renewed — the copy is not on file yet"));
    await type("What tells you it was renewed", "The MVR shows it valid.");
    await click(button("Record it"));
    await settle();
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ scope: "driver", typeCode: "medical_card", driverUserId: "u4", note: "The MVR shows it valid." });
    expect(text()).toContain("Renewed — the copy is not on file.");
    expect(button("It has not been renewed after all")).toBeTruthy();
    unmount();
    recorded = false;
    await open({ role: "dispatcher" });
    expect(text()).not.toContain("It was renewed");
  });

  it("leads a row to its page and its unit to the unit's own, whatever type the unit id comes as", async () => {
    serve(() => [{ severity: "warning", type: "pm_due", unitId: 7, unitNumber: "101", message: "PM due" }]);
    await open();
    expect(document.querySelector('a[href="/units/detail?id=7"]')?.textContent).toContain("PM due");
    const unit = [...document.querySelectorAll('[role="link"]')].find((one) => one.textContent === "Unit 101") as HTMLElement;
    await click(unit);
    expect(router.push).toHaveBeenCalledWith("/units/detail?id=7");
  });

  it("puts every zone warning first whatever the severity chosen", async () => {
    serve(() => [{ severity: "warning", message: "PM due" }, { occurredAt: new Date().toISOString(), severity: "info", message: "Low bridge" }, { severity: "error", message: "Expired" }]);
    await open();
    const select = document.querySelector<HTMLSelectElement>("#alerts-severity")!;
    select.value = "error";
    select.dispatchEvent(new Event("change", { bubbles: true }));
    await settle();
    const shown = text();
    expect(shown.indexOf("Low bridge")).toBeLessThan(shown.indexOf("Expired"));
    expect(shown).not.toContain("PM due");
  });
});

describe("the alert list", () => {
  it("drops a zone warning that has run out at the next tick of its clock", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval", "Date"] });
    const now = Date.now();
    const zone = (name: string, expiresIn: number) => ({ occurredAt: new Date(now - 1000).toISOString(), expiresAt: new Date(now + expiresIn).toISOString(), message: name });
    await mount(<AlertList alerts={[zone("Low bridge", 29_000), zone("Weigh station", 3_600_000)]} />, "/");
    expect(text()).toContain("Low bridge");
    vi.advanceTimersByTime(29_999);
    await settle();
    expect(text()).toContain("Low bridge");
    vi.advanceTimersByTime(1);
    await settle();
    expect(text()).not.toContain("Low bridge");
    expect(text()).toContain("Weigh station");
  });
});
