// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { LoginPage } from "@/account/login-page";
import { safePath } from "@/shell/phone-handoff";
import { SIGN_OUT_NOTICE_KEY, keepSignOutNotice } from "@/core/sign-out-notice";
import { fakeDesktop, fakeServer, json, removeDesktop, type Answer } from "../fakes";
import { alertText, button, click, field, link, mount, submit, text, type, unmount } from "../harness";

const router = vi.hoisted(() => ({ replace: vi.fn(), push: vi.fn() }));
vi.mock("next/navigation", () => ({ useRouter: () => router }));

const SIGNED_IN = { accessToken: "a1", refreshToken: "r1", user: { id: "u1", name: "Ana", role: "dispatcher" } };

function server(login: () => Answer, more: Record<string, () => Answer> = {}) {
  return fakeServer((request) => {
    if (request.path === "/config/public") return more.config?.() ?? json({});
    if (request.path === "/auth/login") return login();
    if (request.path === "/auth/office-handoff/redeem") return more.redeem?.() ?? json(SIGNED_IN);
    return json({ message: "no such path" }, 404);
  });
}

async function signIn(email = "ana@fleet.test", password = "hunter22") {
  await type("Email", email);
  await type("Password", password);
  await submit("Email");
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  vi.clearAllMocks();
});

afterEach(() => {
  unmount();
  removeDesktop();
  vi.unstubAllEnvs();
  vi.unstubAllGlobals();
});

describe("sign-in form", () => {
  test("sends the typed address and password without a token, stores the sign-in and goes home", async () => {
    localStorage.setItem("accessToken", "stale");
    let answer!: (response: Response) => void;
    const { seen } = server(() => new Promise<Response>((done) => (answer = done)) as unknown as Answer);
    await mount(<LoginPage />, "/login/");

    await type("Email", "ana@fleet.test");
    // The router adds the trailing "/" of the export's addresses itself.
    expect(link("Forgot your password?")?.getAttribute("href")).toMatch(/^\/forgot-password\/?\?email=ana%40fleet\.test$/);
    await type("Password", "hunter22");
    void submit("Email");
    await vi.waitFor(() => expect(seen.some((r) => r.path === "/auth/login")).toBe(true));
    expect(button("Signing in…").disabled).toBe(true);

    answer(json(SIGNED_IN));
    await vi.waitFor(() => expect(router.replace).toHaveBeenCalledWith("/"));
    const sent = seen.find((r) => r.path === "/auth/login")!;
    expect(sent).toMatchObject({ method: "POST", authorization: null, body: { email: "ana@fleet.test", password: "hunter22" } });
    expect(localStorage.getItem("accessToken")).toBe("a1");
    expect(localStorage.getItem("refreshToken")).toBe("r1");
    expect(JSON.parse(localStorage.getItem("user")!)).toEqual(SIGNED_IN.user);
  });

  test("an auditor lands on the documents", async () => {
    server(() => json({ ...SIGNED_IN, user: { role: "auditor" } }));
    await mount(<LoginPage />, "/login/");
    await signIn();
    expect(router.replace).toHaveBeenCalledWith("/documents/");
  });

  test.each<[string, () => Answer, string]>([
    ["a refusal with a message", () => json({ message: "Wrong email or password." }, 401), "Wrong email or password."],
    ["a refusal with a list", () => json({ message: ["email must be an email", "password is short"] }, 400), "email must be an email; password is short"],
    ["a refusal without words", () => new Response("<html>oops</html>", { status: 502 }), "Sign in failed"],
    ["a network failure", () => "unreachable", "Sign in failed"],
    ["a success without both tokens", () => json({ accessToken: "a1", user: {} }), "Sign in failed"],
  ])("%s shows its sentence and signs nobody in", async (_, login, sentence) => {
    server(login);
    await mount(<LoginPage />, "/login/");
    await signIn();
    expect(alertText()).toBe(sentence);
    expect(router.replace).not.toHaveBeenCalled();
    expect(localStorage.getItem("accessToken")).toBeNull();
    expect(button("Sign in").disabled).toBe(false);
  });
});

describe("the notice of a sign-out whose store kept the sign-in", () => {
  test("shows once in the form's error box and is gone after a reload", async () => {
    server(() => json({}, 500));
    keepSignOutNotice("The keyring is locked.");
    await mount(<LoginPage />, "/login/");
    expect(document.querySelector('form [role="alert"]')?.textContent).toBe("The keyring is locked.");
    expect(sessionStorage.getItem(SIGN_OUT_NOTICE_KEY)).toBeNull();
    unmount();

    await mount(<LoginPage />, "/login/");
    expect(alertText()).toBeNull();
  });
});

describe("hand-off from the phone", () => {
  test.each([
    ["//elsewhere", "/"],
    ["/login", "/"],
    ["/units/detail?id=7", "/units/detail?id=7"],
  ])("next=%s lands on %s, and the code is off the address before it is sent", async (next, landing) => {
    let addressWhenSent = "";
    const { seen } = server(() => json({}, 500), {
      redeem: () => {
        addressWhenSent = window.location.pathname + window.location.search;
        return json(SIGNED_IN);
      },
    });
    await mount(<LoginPage />, `/login/?handoff=abc&next=${encodeURIComponent(next)}`);
    expect(router.replace).toHaveBeenCalledWith(landing);
    expect(addressWhenSent).toBe("/login/");
    expect(seen.filter((r) => r.path === "/auth/office-handoff/redeem").map((r) => r.body)).toEqual([{ code: "abc" }]);
    expect(localStorage.getItem("accessToken")).toBe("a1");
  });

  test.each<[string, () => Answer, string]>([
    ["refused", () => json({ message: "gone" }, 410), "The sign-in link expired — sign in below."],
    ["unreachable", () => "unreachable", "Failed to fetch"],
    ["answered without tokens", () => json({}), "Sign in below."],
  ])("a hand-off %s leaves the form usable", async (_, redeem, sentence) => {
    server(() => json({}, 500), { redeem });
    await mount(<LoginPage />, "/login/?handoff=abc");
    expect(alertText()).toBe(sentence);
    expect(field("Email").disabled).toBe(false);
    expect(router.replace).not.toHaveBeenCalled();
  });

  test("inside the office's Android app the arrival is noted for the shell", async () => {
    vi.spyOn(navigator, "userAgent", "get").mockReturnValue(
      "Mozilla/5.0 (Linux; Android 13; Pixel 7; wv) AppleWebKit/537.36 Chrome/120 Mobile",
    );
    server(() => json({}, 500));
    await mount(<LoginPage />, "/login/?handoff=abc");
    expect(sessionStorage.getItem("phone-office-arrival")).toBe("1");
  });
});

test.each([
  ["/units/", "/units/"],
  ["/units?kind=trailer#top", "/units?kind=trailer#top"],
  ["/loginx", "/loginx"],
  ["/login/elsewhere", null],
  ["/./login", null],
  ["/\\evil.example", null],
  ["/a\u0007b", null],
  ["https://evil.example/", null],
  ["/..//evil.example", null],
  [null, null],
])("safePath(%j) is %j", (input, expected) => {
  expect(safePath(input)).toBe(expected);
});

describe("demo accounts and the app cards", () => {
  test("with demos on and a demo password built in, an account fills both fields and clears the error", async () => {
    vi.stubEnv("NEXT_PUBLIC_DRUVO_DEMO_PASSWORD", "demo-pw8");
    server(() => json({ message: "Nope" }, 401), { config: () => json({ demoEnabled: true }) });
    await mount(<LoginPage />, "/login/");
    await signIn();
    expect(alertText()).toBe("Nope");

    await click(button("Demo accounts ▼"));
    expect(text()).toContain("Click an account to fill in the credentials, then Sign in.");
    const labels = [...document.querySelectorAll("#demo-accounts button strong")].map((node) => node.textContent);
    expect(labels).toEqual(["Admin", "Manager", "Dispatcher", "Driver"]);
    await click(document.querySelectorAll<HTMLButtonElement>("#demo-accounts button")[2]);
    expect(field("Email").value).toMatch(/@/);
    expect(field("Password").value).toBe("demo-pw8");
    expect(alertText()).toBeNull();
    expect(router.replace).not.toHaveBeenCalled();
  });

  test.each([
    ["demos off", {}, "demo-pw8"],
    ["no demo password in the build", { demoEnabled: true }, undefined],
  ])("%s: no demo block", async (_, config, password) => {
    if (password) vi.stubEnv("NEXT_PUBLIC_DRUVO_DEMO_PASSWORD", password);
    server(() => json({}, 500), { config: () => json(config) });
    await mount(<LoginPage />, "/login/");
    expect(text()).not.toContain("Demo accounts");
  });

  test("the store cards show in a browser and not in the desktop program", async () => {
    server(() => json({}, 500));
    await mount(<LoginPage />, "/login/");
    expect(link("Get it on Google Play")).toBeDefined();
    expect(link("No Store on this computer? Download the installer")?.getAttribute("href")).toBe(
      "/downloads/pommeray-setup.exe",
    );
    unmount();

    fakeDesktop({});
    await mount(<LoginPage />, "/login/");
    expect(text()).toContain("Sign in with your fleet account");
    expect(link("Get it on Google Play")).toBeUndefined();
    expect(text()).not.toContain("Office desktop app");
  });
});
