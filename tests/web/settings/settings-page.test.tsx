// @vitest-environment jsdom
// The carrier settings page against a fake service: who sees what, the sections'
// order and their independence, and the office rules' changes.
import { afterEach, describe, expect, it, vi } from "vitest";
import { SettingsPage } from "@/settings/settings-page";
import { json } from "../fakes";
import { text, unmount, until } from "../harness";
import { buttonIn, enter, fieldIn, press, section, sectionText, show, submitIn } from "./settings-harness";

vi.mock("next/navigation", () => ({ usePathname: () => "/settings" }));

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const ORDER = [
  "settings-deletion-pin",
  "settings-document-pin",
  "settings-public-registration",
  "settings-signing-policy",
  "settings-route-provider",
  "settings-dvir-form",
  "settings-pay-period",
  "settings-office-phone",
  "settings-quickbooks",
  "settings-mvrcheck",
  "settings-kelvandor",
  "settings-text-messages",
  "settings-service-categories",
  "settings-document-types",
  "settings-alert-rules",
];

describe("the page frame", () => {
  it("waits for the user, and gives a dispatcher only the managers-and-administrators sentence", async () => {
    await show(<SettingsPage />, null);
    expect(text()).toBe("Loading…");
    unmount();
    const { server } = await show(<SettingsPage />, "dispatcher");
    expect(text()).toBe("Settings are available to managers and administrators only.");
    expect(server.seen).toEqual([]);
  });

  it("draws the sections in their order, each read by itself: one that fails says so and the rest stand", async () => {
    await show(<SettingsPage />, "admin", { override: (request) => (request.path === "/settings/route-provider" ? json({ message: "boom" }, 500) : undefined) });
    await until(() => expect(sectionText("settings-office-phone")).toContain("Drivers’ Call office button dials (602) 555-0199."));
    expect([...document.querySelectorAll("section[id^='settings-']")].map((node) => node.id)).toEqual(ORDER);
    expect(sectionText("settings-route-provider")).toContain("Could not read which router measures the road. Nothing has changed — reload the page to try again.");
    expect(sectionText("settings-deletion-pin")).toContain("A PIN is set — by Olive Office");
    expect(sectionText("settings-quickbooks")).toContain("Connected to QuickBooks Online — Live · Stand-in Freight LLC");
  });

  it("tells a manager what only an administrator may change, and reads nothing of QuickBooks", async () => {
    const { server } = await show(<SettingsPage />, "manager");
    await until(() => expect(sectionText("settings-pay-period")).toContain("Pay periods run every two weeks."));
    expect(sectionText("settings-quickbooks")).toBe("QuickBooks — the books against the bankConnecting QuickBooks and choosing its bank account are for an administrator.");
    expect(server.seen.some((request) => request.path.startsWith("/quickbooks"))).toBe(false);
    expect(sectionText("settings-text-messages")).toContain("Only an administrator can connect the fleet’s phone for text messages.");
    expect(server.seen.some((request) => request.path.startsWith("/settings/text-messages"))).toBe(false);
    expect(sectionText("settings-deletion-pin")).toContain("Only an administrator can set this.");
    expect(sectionText("settings-document-pin")).toContain("An admin sets this.");
    expect(sectionText("settings-public-registration")).toContain("Only an administrator can change this. Approving the people who ask");
    expect(sectionText("settings-route-provider")).not.toContain("Use TomTom");
    // Managers set the pay period and the office phone themselves.
    expect(buttonIn(section("settings-pay-period"), "Change the pay period")).toBeTruthy();
    expect(buttonIn(section("settings-office-phone"), "Save the number")).toBeTruthy();
  });

  it("puts the sentence of who may see a setting in place of a section the service refuses", async () => {
    const refused = ["/settings/public-registration", "/settings/signing-policy", "/settings/route-provider", "/settings/dvir-form", "/settings/pay-period", "/settings/office-phone"];
    await show(<SettingsPage />, "admin", { override: (request) => (refused.includes(request.path) ? json({ message: "Forbidden resource" }, 403) : undefined) });
    await until(() => expect(sectionText("settings-office-phone")).toContain("Only a manager or an administrator can see or change this number."));
    expect(sectionText("settings-public-registration")).toContain("Only an administrator can change this. Approving");
    expect(sectionText("settings-signing-policy")).toContain("Only a manager or an administrator can see this.");
    expect(sectionText("settings-route-provider")).toContain("Only an administrator can change this. It decides what every dispatcher’s answer");
    expect(sectionText("settings-dvir-form")).toContain("Only an administrator can change this.");
    expect(sectionText("settings-pay-period")).toContain("Only a manager or an administrator can see or change the pay period.");
    expect(text()).not.toContain("Forbidden resource");
  });
});

describe("the office rules", () => {
  it("refuses two PINs that differ, and sets one that matches", async () => {
    const { server } = await show(<SettingsPage />, "admin");
    const pin = section("settings-deletion-pin");
    await until(() => expect(fieldIn(pin, "New PIN")).toBeTruthy());
    await enter(fieldIn(pin, "New PIN"), "04a72");
    expect(fieldIn(pin, "New PIN").value).toBe("0472");
    await enter(fieldIn(pin, "Again"), "0473");
    await submitIn(pin, "Again");
    expect(sectionText("settings-deletion-pin")).toContain("The two PINs do not match.");
    expect(server.count("POST", "/settings/deletion-pin")).toBe(0);
    await enter(fieldIn(pin, "Again"), "0472");
    await submitIn(pin, "Again");
    await until(() => expect(sectionText("settings-deletion-pin")).toContain("Saved. It is asked on every deletion"));
    expect(server.seen.find((request) => request.method === "POST")?.body).toEqual({ pin: "0472" });
    expect([fieldIn(pin, "New PIN").value, fieldIn(pin, "Again").value]).toEqual(["", ""]);
  });

  it("keeps the pay period's button off for a later period's first day, and sets another", async () => {
    const { server, state } = await show(<SettingsPage />, "manager");
    const period = section("settings-pay-period");
    await until(() => expect(fieldIn(period, "First day of a pay period").value).toBe("2026-03-30"));
    const button = () => buttonIn(period, "Change the pay period");
    expect(button().disabled).toBe(true);
    await enter(fieldIn(period, "First day of a pay period"), "2026-04-13");
    expect(button().disabled).toBe(true);
    expect(sectionText("settings-pay-period")).not.toContain("With this");
    await enter(fieldIn(period, "How often"), "7");
    expect(button().disabled).toBe(false);
    expect(sectionText("settings-pay-period")).toMatch(/With this, the pay period running now is \w{3} \d+ – \w{3} \d+, \d{4}, and the next one is/);
    state["/settings/pay-period"].current = null;
    await submitIn(period, "How often");
    await until(() => expect(sectionText("settings-pay-period")).toContain("Pay periods run every week from now on."));
    expect(server.seen.filter((request) => request.method === "POST").map((request) => request.body)).toEqual([{ firstDay: "2026-04-13", lengthDays: 7 }]);
    await press(buttonIn(period, "Clear it"));
    await until(() => expect(sectionText("settings-pay-period")).toContain("No pay period is set now."));
    expect(sectionText("settings-pay-period")).toContain("No pay period is set.Until one is");
  });

  it("turns the office phone's button into hiding it once the box is emptied", async () => {
    const { server } = await show(<SettingsPage />, "admin", {
      override: (request) => (request.method === "POST" && request.path === "/settings/office-phone" && request.body && (request.body as { phone: string }).phone === "555" ? json({ message: "That is not a number a phone can dial." }, 400) : undefined),
    });
    const phone = section("settings-office-phone");
    await until(() => expect(fieldIn(phone, "Office phone number").value).toBe("(602) 555-0199"));
    expect(buttonIn(phone, "Save the number").disabled).toBe(true);
    await enter(fieldIn(phone, "Office phone number"), "555");
    await submitIn(phone, "Office phone number");
    await until(() => expect(sectionText("settings-office-phone")).toContain("That is not a number a phone can dial."));
    await enter(fieldIn(phone, "Office phone number"), "  ");
    expect(buttonIn(phone, "Hide the button").disabled).toBe(false);
    await submitIn(phone, "Office phone number");
    await until(() => expect(sectionText("settings-office-phone")).toContain("The driver app will show no Call office button."));
    expect(server.seen.filter((request) => request.method === "POST").at(-1)?.body).toEqual({ phone: "" });
  });

  it("changes the reminders' interval and the router, and names no router it has no key for", async () => {
    const { server } = await show(<SettingsPage />, "admin");
    const signing = section("settings-signing-policy");
    await until(() => expect(fieldIn(signing, "How often").value).toBe("24"));
    await enter(fieldIn(signing, "How often"), "168");
    await until(() => expect(sectionText("settings-signing-policy")).toContain("Saved. A driver who has not signed is now asked again once a week."));
    const router = section("settings-route-provider");
    expect(sectionText("settings-route-provider")).toContain("This server has no key for Google Maps, so it cannot be chosen here.");
    expect(() => buttonIn(router, "Use Google Maps")).toThrow();
    await press(buttonIn(router, "Use TomTom"));
    await until(() => expect(sectionText("settings-route-provider")).toContain("TomTom measures the road from now on."));
    expect(server.seen.filter((request) => request.method === "POST").map((request) => [request.path, request.body])).toEqual([
      ["/settings/signing-policy", { remindEveryHours: 168 }],
      ["/settings/route-provider", { provider: "tomtom" }],
    ]);
  });

  it("holds hiding the inspection form when the service refuses it, and offers to read an unreadable one again", async () => {
    const state = (await import("./settings-harness")).settingsState();
    state["/settings/dvir-form"] = { form: "shown", mayHide: true, hideRefusal: "This fleet’s ELD has no DVIR of its own." };
    await show(<SettingsPage />, "admin", { state });
    const dvir = section("settings-dvir-form");
    await until(() => expect(buttonIn(dvir, "Hide the form").disabled).toBe(true));
    expect(sectionText("settings-dvir-form")).toContain("This fleet’s ELD has no DVIR of its own.");
    unmount();
    state["/settings/dvir-form"] = { form: "maybe" };
    const { server } = await show(<SettingsPage />, "admin", { state });
    await until(() => expect(sectionText("settings-dvir-form")).toContain("This setting could not be read just now."));
    await press(buttonIn(section("settings-dvir-form"), "Try again"));
    expect(server.count("GET", "/settings/dvir-form")).toBe(2);
  });
});
