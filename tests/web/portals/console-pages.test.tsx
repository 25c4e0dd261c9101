// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ConsoleFrame } from "@/portals/console-frame";
import { ConsoleLoginPage } from "@/portals/console-login-page";
import { ConsoleResetPage } from "@/portals/console-reset-page";
import { ConsoleEnrolPage } from "@/portals/console-enrol-page";
import { ReferrersPage } from "@/portals/referrers-page";
import { ProgrammeSettingsPage } from "@/portals/programme-settings-page";
import { PLATFORM_SESSION_KEY } from "@/portals/sign-in-record";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, heading, link, mount, submit, text, type, unmount } from "../harness";

const nav = vi.hoisted(() => ({ router: { replace: vi.fn(), push: vi.fn() }, path: "/platform/" }));
vi.mock("next/navigation", () => ({ useRouter: () => nav.router, usePathname: () => nav.path }));

const signedIn = (expiresAt = Date.now() + 60_000) =>
  localStorage.setItem(PLATFORM_SESSION_KEY, JSON.stringify({ token: "op1", email: "op@platform.test", expiresAt }));

beforeEach(() => {
  localStorage.clear();
  vi.clearAllMocks();
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the console's frame", () => {
  test.each([
    ["/platform/", false, true],
    ["/platform/referrers/", true, true],
    ["/platform/login/", false, false],
    ["/platform/enrol/", false, false],
    ["/platform/forgot-password/", false, false],
    ["/platform/reset-password/", false, false],
  ])("%s with a sign-in that ran out (%s): sent to the sign-in %s", async (path, _, sent) => {
    signedIn(Date.now() - 1);
    nav.path = path;
    await mount(<ConsoleFrame>the page</ConsoleFrame>, path);
    expect(nav.router.replace.mock.calls).toEqual(sent ? [["/platform/login/"]] : []);
    expect(text().includes("the page")).toBe(!sent);
  });

  test("names the operator signed in, and signing out forgets the sign-in", async () => {
    signedIn();
    nav.path = "/platform/audit/";
    await mount(<ConsoleFrame>the page</ConsoleFrame>, "/platform/audit/");
    expect(text()).toContain("Signed in as op@platform.test");
    expect(link("Audit trail")?.getAttribute("aria-current")).toBe("page");
    await click(button("Sign out"));
    expect(localStorage.getItem(PLATFORM_SESSION_KEY)).toBeNull();
    expect(nav.router.push).toHaveBeenCalledWith("/platform/login/");
  });
});

describe("the operator's sign-in", () => {
  test("a code field keeps the digits of what is typed, at most six, and the sign-in sends it", async () => {
    const { seen } = fakeServer(() => json({ accessToken: "op2", operator: { email: "op@platform.test" }, expiresInSeconds: 60 }));
    await mount(<ConsoleLoginPage />, "/platform/login/");
    await type("Email", "op@platform.test");
    await type("Password", "operator-pass");
    await type("Six-digit code", "12a34b56");
    expect(field("Six-digit code").value).toBe("123456");
    await submit("Email");
    expect(seen[0]).toMatchObject({ path: "/platform/auth/login", authorization: null, body: { email: "op@platform.test", password: "operator-pass", code: "123456" } });
    expect(JSON.parse(localStorage.getItem(PLATFORM_SESSION_KEY)!).token).toBe("op2");
    expect(nav.router.replace).toHaveBeenCalledWith("/platform/");
  });

  test("a refusal's list of messages is joined", async () => {
    fakeServer(() => json({ message: ["email should not be empty", "code must be six digits"] }, 400));
    await mount(<ConsoleLoginPage />, "/platform/login/");
    await type("Six-digit code", "123456");
    await submit("Email");
    expect(text()).toContain("email should not be empty; code must be six digits");
  });

  test.each([
    ["no address typed", "", () => json({}), "Type the address on the operator account first."],
    ["the platform's words", "op@platform.test", () => json({ message: "A code is on its way." }), "A code is on its way."],
    ["no words", "op@platform.test", () => json({}), "The platform did not answer. Use your authenticator app."],
    ["no platform", "op@platform.test", () => "unreachable" as const, "This browser could not reach the platform. Use your authenticator app, or try again when the connection is back."],
  ])("a mailed code: %s", async (_, email, answer: () => Answer, shown) => {
    const { seen } = fakeServer(answer);
    await mount(<ConsoleLoginPage />, "/platform/login/");
    if (email) await type("Email", email);
    await click(button("No authenticator? Email me a code"));
    expect(text()).toContain(shown);
    expect(seen.length).toBe(email ? 1 : 0);
  });
});

describe("the operator's password reset", () => {
  async function ready(reset: (request: SeenRequest) => Answer) {
    const server = fakeServer((request) => (request.path.endsWith("/check") ? json({ valid: true }) : reset(request)));
    await mount(<ConsoleResetPage />, "/platform/reset-password/?token=t1");
    await type("New password", "new-password");
    await type("Repeat the new password", "new-password");
    await type("Code from your authenticator app", "654321");
    await submit("New password");
    return server;
  }

  test.each([
    ["400 with a plain message: a dead link, the passwords emptied", json({ message: "Link used." }, 400), "Link used.", true, ""],
    ["400 with a list: the passwords kept", json({ message: ["password is too weak"] }, 400), "password is too weak", false, "new-password"],
    ["another refusal without words", json({}, 401), "The platform did not answer. Try again in a minute.", false, "new-password"],
  ])("%s", async (_, answer, shown, deadLink, password) => {
    const { seen } = await ready(() => answer);
    expect(seen.at(-1)).toMatchObject({ path: "/platform/auth/reset-password", body: { token: "t1", password: "new-password", code: "654321" } });
    expect(text()).toContain(shown);
    expect(!!link("Ask for a new link")).toBe(deadLink);
    expect(field("New password").value).toBe(password);
    expect(field("Code from your authenticator app").value).toBe("");
  });

  test("the passwords are checked, then the code, before anything is sent", async () => {
    const { seen } = fakeServer(() => json({ valid: true }));
    await mount(<ConsoleResetPage />, "/platform/reset-password/?token=t1");
    expect(window.location.search).toBe("");
    await type("New password", "new-password");
    await type("Repeat the new password", "new-password");
    await type("Code from your authenticator app", "123");
    await submit("New password");
    expect(text()).toContain("Type the six digits your authenticator app is showing.");
    await type("Repeat the new password", "other-password");
    await submit("New password");
    expect(text()).toContain("The two passwords do not match.");
    expect(seen.map((request) => request.path)).toEqual(["/platform/auth/reset-password/check"]);
  });

  test.each([
    ["a check saying not valid", () => json({ valid: false }), "This link cannot be used"],
    ["a check that failed", () => json({}, 500), "Choose a new password"],
  ])("%s", async (_, check, title) => {
    fakeServer(check);
    await mount(<ConsoleResetPage />, "/platform/reset-password/?token=t1");
    expect(heading()).toBe(title);
  });
});

describe("enrolment", () => {
  test("shows the secret once, in groups of four, with its code for the camera", async () => {
    const uri = "otpauth://totp/Vantrelle:op%40platform.test?secret=JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP&issuer=Vantrelle";
    const { seen } = fakeServer(() => json({ email: "op@platform.test", totpSecret: "JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP", otpauthUri: uri }, 201));
    await mount(<ConsoleEnrolPage />, "/platform/enrol/");
    await type("Email", "op@platform.test");
    await type("Choose a password", "operator-pass");
    await type("Bootstrap token", ` ${"a".repeat(64)} `);
    await submit("Email");
    expect(seen[0].body).toEqual({ email: "op@platform.test", password: "operator-pass", token: "a".repeat(64) });
    expect(heading()).toBe("Operator created for op@platform.test");
    expect(document.querySelector("code")?.textContent).toBe("JBSW Y3DP EHPK 3PXP JBSW Y3DP EHPK 3PXP");
    expect(document.querySelector('svg[aria-label="Authenticator setup code for op@platform.test"]')?.getAttribute("width")).toBe("264");
    expect(document.querySelector("figcaption")?.textContent).toMatch(/^Version \d+ · error correction M$/);
  });

  test("a refusal shows its words", async () => {
    fakeServer(() => json({ message: "This platform has an operator already." }, 403));
    await mount(<ConsoleEnrolPage />, "/platform/enrol/");
    await type("Email", "op@platform.test");
    await type("Choose a password", "operator-pass");
    await type("Bootstrap token", "a".repeat(64));
    await submit("Email");
    expect(text()).toContain("This platform has an operator already.");
  });
});

describe("referrers", () => {
  const FAILURE = { id: "cf1", carrierName: "Desert Haul Co", kind: "invoice_paid", invoiceId: "in_1", amountPaidCents: 24000, taxCents: 1900, paidAt: "2026-03-01", attempts: 3 };

  test("a retry's note stays once the reload has taken its line away", async () => {
    signedIn();
    let failures = [FAILURE, { ...FAILURE, id: "cf2", kind: "refund", refundedCents: 6000, chargedCents: 24000 }];
    fakeServer((request) => {
      if (request.path === "/platform/referrers") return json([{ id: "rf1", name: "Rae", code: "RAE", kind: "standalone", status: "active", totals: { payableCents: 2400 } }, { id: "rf3", name: "Sam", status: "suspended", totals: { payableCents: -500 } }]);
      if (request.path === "/platform/referrers/failures") return json({ failures });
      if (request.path.endsWith("/cf2/retry")) return json({ message: "Retry the invoice first." }, 409);
      failures = failures.filter((line) => line.id !== "cf1");
      return json({ note: "Written." });
    });
    await mount(<ReferrersPage />, "/platform/referrers/");
    expect(text()).toContain("2 referrers, $24.00 payable");
    expect(text()).toContain("2 commissions could not be written.");
    expect(text()).toContain("$240.00, $19.00 of it tax");
    const retry = (row: number) => click(document.querySelectorAll<HTMLButtonElement>("tbody button")[row]);
    await retry(1);
    expect(text()).toContain("Retry the invoice first.");
    await retry(0);
    expect(text()).toContain("Written.");
    expect(text()).toContain("1 commission could not be written.");
  });
});

describe("the programme's defaults", () => {
  const SETTINGS = {
    values: { referralRatePercent: 20, referralWindowMonths: 12, referralHoldDays: 30, referralMinPayoutCents: 5000, isDefault: true, updatedAt: null, setByName: null },
    ceilings: { referralRatePercent: 50, referralWindowMonths: 60, referralHoldDays: 365, referralMinPayoutCents: 100000 },
  };

  test("the minimum payout is typed in dollars and sent in cents, with the trimmed reason", async () => {
    signedIn();
    const { seen } = fakeServer((request) =>
      request.method === "PATCH"
        ? json({ ...SETTINGS, values: { ...SETTINGS.values, referralMinPayoutCents: 7500, isDefault: false, updatedAt: "2026-03-05T18:00:00Z", setByName: "op@platform.test" } })
        : json(SETTINGS),
    );
    await mount(<ProgrammeSettingsPage />, "/platform/settings/");
    expect(text()).toContain("Nobody has ever saved this screen.");
    expect(field("Minimum payout, $").value).toBe("50");
    await type("Minimum payout, $", "75");
    const reason = field("Reason (optional — it goes into the trail beside each change)") as unknown as HTMLTextAreaElement;
    await act(async () => {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!.call(reason, "  New year  ");
      reason.dispatchEvent(new Event("input", { bubbles: true }));
    });
    await submit("Minimum payout, $");
    expect(seen.find((request) => request.method === "PATCH")?.body).toEqual({
      referralRatePercent: 20,
      referralWindowMonths: 12,
      referralHoldDays: 30,
      referralMinPayoutCents: 7500,
      reason: "New year",
    });
    expect(text()).toContain("Saved. Every change is in the audit trail with your address on it.");
    expect(text()).toContain("by op@platform.test.");
    expect(field("Minimum payout, $").value).toBe("75");
  });

  test("a figure above its ceiling cannot be saved", async () => {
    signedIn();
    const { count } = fakeServer(() => json(SETTINGS));
    await mount(<ProgrammeSettingsPage />, "/platform/settings/");
    await type("Hold, in days", "400");
    expect(text()).toContain("At most 365.");
    expect(button("Save").disabled).toBe(true);
    expect(count("PATCH", "/platform/settings")).toBe(0);
  });
});
