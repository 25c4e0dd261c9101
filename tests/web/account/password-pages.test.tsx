// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ForgotPasswordPage } from "@/account/forgot-password-page";
import { ResetPasswordPage } from "@/account/reset-password-page";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { alertText, button, field, heading, link, mount, submit, text, type, unmount } from "../harness";

vi.mock("next/navigation", () => ({ useRouter: () => ({ replace: vi.fn(), push: vi.fn() }) }));

const EMAILED =
  "If that address is on an account here, a reset link has been sent to it. Email from this system does not always get through, so don't wait on it — call the office and they will set you a new password while you are on the phone.";
const DEAD = "That link has expired or has already been used. Ask for a new one, or call the office.";
const CHANGED =
  "Your password has been changed. Sign in with the new one. Anywhere else you were signed in is signed out within 15 minutes.";

type Paths = Record<string, (request: SeenRequest) => Answer>;

function server(paths: Paths) {
  return fakeServer((request) => paths[request.path]?.(request) ?? json({ message: "no such path" }, 404));
}

beforeEach(() => {
  localStorage.clear();
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("forgotten password", () => {
  test.each<[string, unknown, string, string]>([
    ["an answer without an outcome", {}, "Reset link requested", EMAILED],
    ["a blank message", { outcome: "emailed", message: "  " }, "Reset link requested", EMAILED],
    ["no mail possible, in the server's words", { outcome: "no_email_possible", message: "Call Dana." }, "No link can be sent", "Call Dana."],
  ])("%s", async (_, answer, title, sentence) => {
    const { seen } = server({ "/config/public": () => json({}), "/auth/forgot-password": () => json(answer) });
    await mount(<ForgotPasswordPage />, "/forgot-password/?email=%20ana%40fleet.test%20");
    expect(field("The email address on your account").value).toBe("ana@fleet.test");

    await submit("The email address on your account");
    expect(seen.find((r) => r.path === "/auth/forgot-password")).toMatchObject({
      method: "POST",
      authorization: null,
      body: { email: "ana@fleet.test" },
    });
    expect(heading()).toBe(title);
    expect(document.querySelector('[role="status"]')?.textContent).toBe(sentence);
    expect(link("Back to sign in")).toBeDefined();
  });

  test.each<[string, () => Answer, string]>([
    ["a refusal with a list", () => json({ message: ["email must be an email", "too long"] }, 400), "email must be an email; too long"],
    ["a refusal without words", () => json({}, 500), "Could not reach the server. Call the office."],
    ["a network failure", () => "unreachable", "Could not reach the server. Call the office."],
  ])("%s keeps the form with the error", async (_, answer, sentence) => {
    server({ "/auth/forgot-password": answer });
    await mount(<ForgotPasswordPage />, "/forgot-password/");
    await type("The email address on your account", "ana@fleet.test");
    await submit("The email address on your account");
    expect(alertText()).toBe(sentence);
    expect(heading()).toBe("Forgotten password");
    expect(button("Send me a reset link").disabled).toBe(false);
  });

  test.each<[string, () => Answer, string]>([
    ["a formatted number", () => json({ fleetPhoneNumber: "+16025550100", fleetPhoneNumberFormatted: "(602) 555-0100" }), "(602) 555-0100"],
    ["a bare number", () => json({ fleetPhoneNumber: "+16025550100" }), "+16025550100"],
  ])("the office card with %s", async (_, config, shown) => {
    server({ "/config/public": config });
    await mount(<ForgotPasswordPage />, "/forgot-password/");
    expect(link(shown)?.getAttribute("href")).toBe("tel:+16025550100");
  });

  test("the office card without a reachable configuration", async () => {
    server({ "/config/public": () => "unreachable" });
    await mount(<ForgotPasswordPage />, "/forgot-password/");
    expect(text()).toContain("Call the office on the number you have for them.");
  });
});

describe("reset from the e-mailed link", () => {
  test("without a token: the missing-link state, and nothing is checked", async () => {
    const { seen } = server({ "/config/public": () => json({}) });
    await mount(<ResetPasswordPage />, "/reset-password/?token=%20%20");
    expect(heading()).toBe("This link cannot be used");
    expect(text()).toContain("there is no link code in the address");
    expect(link("Ask for a new link")?.getAttribute("href")).toMatch(/^\/forgot-password\/?$/);
    expect(seen.map((r) => r.path)).toEqual(["/config/public"]);
  });

  test.each<[string, () => Answer, string]>([
    ["valid false", () => json({ valid: false }), "This link cannot be used"],
    ["valid true", () => json({ valid: true }), "Choose a new password"],
    ["a failed check", () => json({ message: "boom" }, 500), "Choose a new password"],
    ["an unreachable check", () => "unreachable", "Choose a new password"],
  ])("a check answering %s", async (_, check, title) => {
    let addressWhenSent = "";
    const { seen } = server({
      "/auth/reset-password/check": () => {
        addressWhenSent = window.location.pathname + window.location.search;
        return check();
      },
    });
    await mount(<ResetPasswordPage />, "/reset-password/?token=%20t0k%20");
    expect(heading()).toBe(title);
    expect(addressWhenSent).toBe("/reset-password/");
    expect(seen.find((r) => r.path === "/auth/reset-password/check")?.body).toEqual({ token: "t0k" });
  });

  async function readyPage(reset: (request: SeenRequest) => Answer) {
    const page = server({ "/auth/reset-password/check": () => json({ valid: true }), "/auth/reset-password": reset });
    await mount(<ResetPasswordPage />, "/reset-password/?token=t0k");
    return page;
  }

  async function choose(password: string, repeated: string) {
    await type("New password", password);
    await type("Repeat the new password", repeated);
    await submit("New password");
  }

  test.each([
    ["abc", "abc", "Use at least 8 characters."],
    ["abc", "abd", "Use at least 8 characters."],
    ["long-enough-1", "long-enough-2", "The two passwords do not match. Type the same one in both boxes."],
  ])("the pair %s / %s is refused before anything is sent", async (password, repeated, complaint) => {
    const { count } = await readyPage(() => json({}));
    await choose(password, repeated);
    expect(alertText()).toBe(`${complaint}Ask for a new link`);
    expect(count("POST", "/auth/reset-password")).toBe(0);
  });

  test.each<[string, Answer, string]>([
    ["the server's message", json({ message: "Done — welcome back." }), "Done — welcome back."],
    ["no message", new Response(null, { status: 204 }), CHANGED],
  ])("a changed password with %s", async (_, answer, sentence) => {
    const { seen } = await readyPage(() => answer);
    await choose("long-enough-1", "long-enough-1");
    expect(seen.find((r) => r.path === "/auth/reset-password")).toMatchObject({
      method: "POST",
      authorization: null,
      body: { token: "t0k", newPassword: "long-enough-1" },
    });
    expect(heading()).toBe("Password changed");
    expect(text()).toContain(sentence);
    expect(text()).toContain("If you use the driver app on your phone, open it and sign in there with the new password.");
    expect(link("Sign in")?.getAttribute("href")).toMatch(/^\/login\/?$/);
  });

  test.each<[string, Answer, string, string]>([
    ["refused with words", json({ message: ["Too common", "Try another"] }, 400), "Too common; Try another", ""],
    ["refused without words", json({}, 410), DEAD, ""],
    ["unreachable", "unreachable", "Could not reach the server. Try again, or call the office.", "long-enough-1"],
  ])("a reset %s", async (_, answer, sentence, left) => {
    await readyPage(() => answer);
    await choose("long-enough-1", "long-enough-1");
    expect(heading()).toBe("Choose a new password");
    expect(alertText()).toBe(`${sentence}Ask for a new link`);
    expect(field("New password").value).toBe(left);
    expect(field("Repeat the new password").value).toBe(left);
  });
});
