// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { SignupPage } from "@/portals/signup-page";
import { SignupConfirmPage } from "@/portals/signup-confirm-page";
import { REMEMBERED_CODE_KEY } from "@/portals/referral-codes";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, heading, link, mount, settle, submit, text, type, unmount } from "../harness";

const OPEN = { signupEnabled: true, fleetPhoneNumber: "+16025550100", fleetPhoneNumberFormatted: "(602) 555-0100" };

function server({ config = () => json(OPEN), code = () => json({ valid: true, name: "Rae Referrer" }), signup = () => json({ outcome: "emailed" }) }: Record<string, (request: SeenRequest) => Answer> = {}) {
  return fakeServer((request) => {
    if (request.path === "/config/public") return config(request);
    if (request.path.startsWith("/referrer/codes/")) return code(request);
    if (request.path === "/signup") return signup(request);
    return json({ message: "no such path" }, 404);
  });
}

async function blur(label: string) {
  await act(async () => field(label).dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
  await settle();
}

async function fillForm(password = "cactus-pass", again = password) {
  await type("Company name", " Cactus Carriers ");
  await type("Your full name", "Cal Cactus");
  await type("Email", "cal@cactus.test");
  await type("Password", password);
  await type("Password again", again);
}

beforeEach(() => localStorage.clear());
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the sign-up page", () => {
  test("a code in the address is remembered for 30 days, put in the field and checked", async () => {
    const { seen } = server();
    await mount(<SignupPage />, "/signup/?ref=ab7");
    expect(field("Referral code (optional)").value).toBe("AB7");
    expect(JSON.parse(localStorage.getItem(REMEMBERED_CODE_KEY)!).code).toBe("AB7");
    expect(seen.map((request) => request.path)).toContain("/referrer/codes/AB7");
    expect(text()).toContain("Referred by Rae Referrer. They will see your company name");
  });

  test.each([
    ["not the shape of a code, it is not recognised without asking", "/signup/?ref=a-b", "a-b"],
    ["a raw code of 60 characters is cut to 40", `/signup/?ref=${"x-".repeat(30)}`, "x-".repeat(20)],
  ])("%s", async (_, address, value) => {
    const { seen } = server();
    await mount(<SignupPage />, address);
    expect(field("Referral code (optional)").value).toBe(value);
    expect(seen.some((request) => request.path.startsWith("/referrer/codes/"))).toBe(false);
    expect(text()).toContain("We do not recognize that code, so it will be ignored. You can still sign up.");
  });

  test("a remembered code fills the field when the address has none; typing clears the check, leaving checks again", async () => {
    localStorage.setItem(REMEMBERED_CODE_KEY, JSON.stringify({ code: "RAE2026", until: Date.now() + 60_000 }));
    server({ code: (request) => json(request.path.endsWith("/RAE2026") ? { valid: true, name: "Rae" } : { valid: false }) });
    await mount(<SignupPage />, "/signup/");
    expect(field("Referral code (optional)").value).toBe("RAE2026");
    expect(text()).toContain("Referred by Rae.");
    await type("Referral code (optional)", "ZZZ9");
    expect(text()).not.toContain("Referred by");
    await blur("Referral code (optional)");
    expect(text()).toContain("We do not recognize that code");
  });

  test.each([
    ["the site is not signing up", () => json({ signupEnabled: false })],
    ["the configuration could not be read", () => "unreachable" as const],
  ])("closed when %s", async (_, config) => {
    server({ config });
    await mount(<SignupPage />, "/signup/");
    expect(text()).toContain("This site is not signing up new companies at the moment.");
    expect(link("Back to sign in")?.getAttribute("href")).toMatch(/^\/login\/?$/);
    expect(document.querySelector("form")).toBeNull();
    expect(text()).toContain("They can set your fleet up over the phone.");
  });

  test.each([
    ["abc", "abd", "The two passwords are not the same. Please type them again."],
    ["abc", "abc", "Your password must be at least 8 characters long."],
  ])("passwords %s and %s: %s", async (password, again, complaint) => {
    const { count } = server();
    await mount(<SignupPage />, "/signup/");
    await fillForm(password, again);
    await submit("Company name");
    expect(text()).toContain(complaint);
    expect(count("POST", "/signup")).toBe(0);
  });

  test("sends the trimmed form, and the card leads back to the form as it was typed", async () => {
    const { seen } = server();
    await mount(<SignupPage />, "/signup/");
    await fillForm();
    const zone = field("Where your office is").value;
    await submit("Company name");
    expect(seen.find((request) => request.path === "/signup")?.body).toEqual({
      companyName: "Cactus Carriers",
      timezone: zone,
      adminName: "Cal Cactus",
      adminEmail: "cal@cactus.test",
      adminPassword: "cactus-pass",
    });
    expect(heading()).toBe("Now check your email");
    expect(text()).toContain("We wrote to cal@cactus.test.");
    expect(text()).toContain("If that address can start a fleet here");

    await click(button("Send it again"));
    expect(seen.filter((request) => request.path === "/signup")).toHaveLength(2);
    await click(button("Change what I typed"));
    expect(heading()).toBe("Set up your fleet");
    expect(field("Company name").value).toBe(" Cactus Carriers ");
  });

  test.each([
    ["a refusal's list of messages", () => json({ message: ["companyName should not be empty", "usdot is too long"] }, 400), "companyName should not be empty; usdot is too long"],
    ["a refusal without words", () => json({}, 500), "Could not ask for your link just now. Nothing has been created — try again in a moment."],
    ["no server", () => "unreachable" as const, "Could not reach the server. Nothing has been created."],
  ])("%s", async (_, signup, shown) => {
    server({ signup });
    await mount(<SignupPage />, "/signup/");
    await fillForm();
    await submit("Company name");
    expect(text()).toContain(shown);
    expect(heading()).toBe("Set up your fleet");
  });

  test("an address that cannot receive mail", async () => {
    server({ signup: () => json({ outcome: "no_email_possible" }) });
    await mount(<SignupPage />, "/signup/");
    await fillForm();
    await submit("Company name");
    expect(heading()).toBe("No link can be sent");
    expect(text()).toContain("You gave us cal@cactus.test.");
    expect(text()).not.toContain("Send it again");
    expect(button("Use a different address")).toBeDefined();
  });
});

describe("the confirmation page", () => {
  test("without a link code it shows the missing state and sends nothing", async () => {
    const { seen } = fakeServer(() => json({}));
    await mount(<SignupConfirmPage />, "/signup/confirm/");
    expect(heading()).toBe("This link cannot be used");
    expect(text()).toContain("there is no link code in the address");
    expect(seen).toEqual([]);
  });

  test.each([
    ["created", json({ name: "Cactus Carriers", slug: "cactus", adminEmail: "cal@cactus.test" }), "Cactus Carriers is ready", "Sign in as cal@cactus.test with the password you chose"],
    ["400", json({}, 400), "This link cannot be used", "That sign-up link has expired or has already been used, so nothing was created."],
    ["400 with words", json({ message: "Gone." }, 400), "This link cannot be used", "Gone."],
    ["500", json({}, 500), "Your fleet was not created", "That sign-up link has expired or has already been used"],
    ["no server", "unreachable" as const, "Your fleet was not created", "The server could not be reached, so we cannot tell whether your fleet was created."],
  ])("answered %s: %s", async (_, answer, title, shown) => {
    const { seen } = fakeServer(() => answer);
    await mount(<SignupConfirmPage />, "/signup/confirm/?token=%20tok1%20");
    expect(seen.map((request) => [request.path, request.body])).toEqual([["/signup/confirm", { token: "tok1" }]]);
    expect(window.location.search).toBe("");
    expect(heading()).toBe(title);
    expect(text()).toContain(shown);
  });
});
