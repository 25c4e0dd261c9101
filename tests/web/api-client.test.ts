// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { SIGN_IN_KEPT, SIGN_OUT_NOTICE_KEY } from "@/core/sign-out-notice";
import { fakeDesktop, fakeServer, json, removeDesktop, type Route } from "./fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const ORIGIN = "https://fleet.example.com";

// Every test gets the client as a fresh page load would: new module state.
async function freshClient() {
  vi.resetModules();
  const client = await import("@/core/api-client");
  const { loadPage } = await import("@/core/page-load");
  return { ...client, loadPage: vi.mocked(loadPage) };
}

type Mode = "browser" | "desktop";

/** A signed-in page in either mode, holding `access` and `refresh`. */
async function signedIn(mode: Mode, access = "a1", refresh = "r1", store: Record<string, string> = {}) {
  if (mode === "desktop") {
    Object.assign(store, { server_url: ORIGIN, access_token: access, refresh_token: refresh });
    const desktop = fakeDesktop(store);
    const client = await freshClient();
    await client.initApiClient();
    return { client, desktop, store };
  }
  localStorage.setItem("druvo_api_base", ORIGIN);
  localStorage.setItem("accessToken", access);
  localStorage.setItem("refreshToken", refresh);
  return { client: await freshClient(), desktop: null, store };
}

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

/**
 * `/units` accepts only `good`; `/auth/refresh` answers with `refresh`. The
 * refusal of the refused request numbered `late` (from 1) comes only after
 * the renewal has ended.
 */
function unitsServer(good: string, refresh: Route, late = 0) {
  let refused = 0;
  return fakeServer(async (request) => {
    if (request.path === "/auth/refresh") return refresh(request);
    if (request.path === "/auth/logout") return new Response(null, { status: 204 });
    if (request.authorization !== `Bearer ${good}`) {
      if (++refused === late) await pause(30);
      return json({ message: "Unauthorized" }, 401);
    }
    return json([{ id: "u1" }]);
  });
}

beforeEach(() => {
  vi.clearAllMocks();
  localStorage.clear();
  sessionStorage.clear();
  vi.spyOn(console, "warn").mockImplementation(() => undefined);
});

afterEach(() => {
  removeDesktop();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe.each<Mode>(["browser", "desktop"])("renewal on 401 (%s mode)", (mode) => {
  test("three requests refused at once make one renewal and each is resent once", async () => {
    const { client, store } = await signedIn(mode);
    // The third refusal arrives after the renewal, and still renews nothing.
    const server = unitsServer("a2", () => json({ accessToken: "a2", refreshToken: "r2" }), 3);

    const answers = await Promise.all([client.apiFetch("/units"), client.apiFetch("/units"), client.apiFetch("/units")]);

    expect(answers).toEqual([[{ id: "u1" }], [{ id: "u1" }], [{ id: "u1" }]]);
    expect(server.count("POST", "/auth/refresh")).toBe(1);
    expect(server.seen.find((r) => r.path === "/auth/refresh")).toMatchObject({ authorization: null, body: { refreshToken: "r1" } });
    expect(server.seen.filter((r) => r.path === "/units").map((r) => r.authorization)).toEqual([
      ...Array(3).fill("Bearer a1"),
      ...Array(3).fill("Bearer a2"),
    ]);
    await client.credentialWrites();
    if (mode === "desktop") {
      expect(store).toMatchObject({ access_token: "a2", refresh_token: "r2" });
      expect(localStorage.getItem("accessToken")).toBeNull();
    } else {
      expect(localStorage.getItem("refreshToken")).toBe("r2");
    }
  });

  test.each<[string, Route]>([
    ["unreachable", () => "unreachable"],
    ["answering 502", () => json({ message: "Bad gateway" }, 502)],
    ["answering without both tokens", () => json({ accessToken: "a2", refreshToken: "" })],
  ])("a renewal %s fails with 503 and keeps the session", async (_, refresh) => {
    const { client, store } = await signedIn(mode);
    const server = unitsServer("a2", refresh);

    const failure = await client.apiFetch("/units").catch((error: unknown) => error);

    expect(failure).toBeInstanceOf(client.ApiError);
    expect(failure).toMatchObject({
      status: 503,
      message: "Could not reach the server to renew the sign-in. Please try again.",
    });
    expect(client.getAccessToken()).toBe("a1");
    expect(server.count("POST", "/auth/logout")).toBe(0);
    expect(client.loadPage).not.toHaveBeenCalled();
    await client.credentialWrites();
    if (mode === "desktop") expect(store).toMatchObject({ access_token: "a1", refresh_token: "r1" });
  });

  test("a refused renewal signs out and lands on the sign-in page", async () => {
    const { client, store } = await signedIn(mode);
    const server = unitsServer("a2", () => json({ message: "Refresh token revoked" }, 401));

    const failures = await Promise.all([client.apiFetch("/units"), client.apiFetch("/units")].map((p) => p.catch((e: unknown) => e)));

    for (const failure of failures) {
      expect(failure).toMatchObject({ status: 401, message: "Session expired. Please sign in again." });
    }
    await vi.waitFor(() => expect(client.loadPage).toHaveBeenCalledWith("/login/"));
    expect(client.loadPage).toHaveBeenCalledTimes(1);
    expect(server.seen.filter((r) => r.path === "/auth/logout")).toEqual([
      { method: "POST", path: "/auth/logout", authorization: "Bearer a1", body: { refreshToken: "r1" } },
    ]);
    expect(client.getAccessToken()).toBeNull();
    if (mode === "desktop") expect(store).toEqual({ server_url: ORIGIN });
    else expect(localStorage.getItem("refreshToken")).toBeNull();
  });
});

describe("a refused renewal in the desktop program looks at the store again", () => {
  test.each([
    // [what the store holds when the page's renewal is refused, what the server accepts, signed out]
    ["a newer pair: resend with it", { access_token: "a2", refresh_token: "r2" }, "a2", false],
    ["the pair that was sent: sign out", { access_token: "a1", refresh_token: "r1" }, "a2", true],
    ["a newer pair the server refuses too: sign out", { access_token: "a2", refresh_token: "r2" }, "a3", true],
  ])("%s", async (_, held, good, signsOut) => {
    const { client, desktop, store } = await signedIn("desktop");
    // The desktop side renewed with r1 first; the server now refuses r1.
    const server = unitsServer(good, () => {
      Object.assign(store, held);
      return json({ message: "Refresh token already used" }, 401);
    });

    const result = await client.apiFetch("/units").catch((error: unknown) => error);

    expect(desktop!.calls.filter(([command]) => command === "load_credentials")).toHaveLength(2);
    if (signsOut) {
      expect(result).toMatchObject({ status: 401, message: "Session expired. Please sign in again." });
      await vi.waitFor(() => expect(client.loadPage).toHaveBeenCalledWith("/login/"));
    } else {
      expect(result).toEqual([{ id: "u1" }]);
      expect(client.getAccessToken()).toBe("a2");
      expect(server.count("POST", "/auth/logout")).toBe(0);
      expect(client.loadPage).not.toHaveBeenCalled();
      // The pair came from the store: nothing is written back.
      await client.credentialWrites();
      expect(desktop!.calls.filter(([command]) => command === "save_credential")).toEqual([]);
    }
  });
});

describe("error answers", () => {
  const raw = (text: string, status: number) => new Response(text, { status });
  test.each<[string, "apiFetch" | "apiResponse", Response, string, string | undefined]>([
    ["a text message", "apiFetch", json({ message: "Unit 12 is archived." }, 409), "Unit 12 is archived.", undefined],
    ["a list of two messages", "apiFetch", json({ message: ["name is required", "vin is too short"] }, 400), "name is required; vin is too short", undefined],
    ["a body that is not JSON", "apiFetch", raw("<html>Internal error</html>", 500), "Request failed (500)", undefined],
    ["no body", "apiFetch", raw("", 502), "Request failed (502)", undefined],
    ["a message of another type", "apiFetch", json({ message: 42 }, 400), "Request failed (400)", undefined],
    ["an empty message", "apiFetch", json({ message: "" }, 400), "Request failed (400)", undefined],
    ["a code beside the message", "apiFetch", json({ message: "PIN needed.", code: "DOCUMENT_PIN_REQUIRED" }, 403), "PIN needed.", "DOCUMENT_PIN_REQUIRED"],
    ["a code inside an object message", "apiFetch", json({ code: "", message: { code: "DOCUMENT_PIN_REQUIRED" } }, 403), "Request failed (403)", "DOCUMENT_PIN_REQUIRED"],
    ["a code that is not text", "apiFetch", json({ message: "No.", code: 7 }, 403), "No.", undefined],
    ["a file that is not there", "apiResponse", raw("", 404), "Failed to load resource (404)", undefined],
    ["a file refused with a message", "apiResponse", json({ message: "Archived." }, 410), "Archived.", undefined],
  ])("%s", async (_, call, answer, message, code) => {
    const { client } = await signedIn("browser");
    fakeServer(() => answer.clone());

    const failure = await client[call]("/units").catch((error: unknown) => error);

    expect(failure).toBeInstanceOf(client.ApiError);
    expect(failure).toMatchObject({ status: answer.status, message, code });
  });

  test.each<[string, Response, unknown]>([
    ["204", new Response(null, { status: 204 }), undefined],
    ["a success that is not JSON", new Response("done", { status: 200, headers: { "Content-Type": "text/plain" } }), undefined],
    ["JSON", json({ ok: true }), { ok: true }],
    ["an empty body typed as JSON", new Response("", { status: 200, headers: { "Content-Type": "application/json" } }), undefined],
    ["a cut-short body typed as JSON", new Response('{"ok":', { status: 201, headers: { "Content-Type": "application/json" } }), undefined],
  ])("a success answer of %s", async (_, answer, expected) => {
    const { client } = await signedIn("browser");
    fakeServer(() => answer);
    await expect(client.apiFetch("/units", { method: "POST", body: "{}" })).resolves.toEqual(expected);
  });
});

describe("fetchAllPages", () => {
  test.each([
    ["stops after a short page", "/drivers", [100, 99], 199, "/drivers?limit=100&page=2"],
    ["stops after page 50 even when it is full", "/drivers?active=true", Array(50).fill(100), 5000, "/drivers?active=true&limit=100&page=50"],
  ])("%s", async (_, path, pages, rows, last) => {
    const { client } = await signedIn("browser");
    const server = fakeServer((request) => {
      const page = Number(new URL(request.path, ORIGIN).searchParams.get("page"));
      const size = pages[page - 1] ?? 100;
      // Bare lists and lists under `items` both count.
      const items = Array.from({ length: size }, (_, i) => ({ page, i }));
      return json(page % 2 ? items : { items });
    });

    const all = await client.fetchAllPages(path);

    expect(all).toHaveLength(rows);
    expect(server.seen).toHaveLength(pages.length);
    expect(server.seen.at(-1)?.path).toBe(last);
  });

  test("a failed page fails the whole call", async () => {
    const { client } = await signedIn("browser");
    fakeServer((request) => (request.path.endsWith("page=2") ? json({ message: "Down." }, 500) : json(Array(100).fill({}))));
    await expect(client.fetchAllPages("/drivers")).rejects.toMatchObject({ status: 500, message: "Down." });
  });
});

describe("desktop mode keeps the tokens out of the page's storage", () => {
  test.each([
    // [case, what the store holds, whether it works, store after, local storage after]
    [
      "tokens an earlier version left behind move into the store",
      {},
      true,
      { server_url: ORIGIN, access_token: "old-a", refresh_token: "old-r" },
      {},
    ],
    [
      "the store's own values win and the leftovers go",
      { server_url: "https://new.example.com", access_token: "a9", refresh_token: "r9" },
      true,
      { server_url: "https://new.example.com", access_token: "a9", refresh_token: "r9" },
      { druvo_api_base: ORIGIN },
    ],
    [
      "a store that does not work keeps only the address in local storage",
      {},
      false,
      { server_url: ORIGIN, access_token: "old-a", refresh_token: "old-r" },
      { druvo_api_base: ORIGIN },
    ],
  ])("%s", async (_, held, available, storeAfter, localAfter) => {
    localStorage.setItem("druvo_api_base", ORIGIN);
    localStorage.setItem("accessToken", "old-a");
    localStorage.setItem("refreshToken", "old-r");
    const store: Record<string, string> = { ...held };
    fakeDesktop(store, { available });
    const client = await freshClient();

    await client.initApiClient();
    await client.credentialWrites();

    expect(store).toEqual(storeAfter);
    expect({ ...localStorage }).toEqual(localAfter);
    expect(client.getAccessToken()).toBe(storeAfter.access_token);
    expect(client.hasApiBase()).toBe(true);
  });

  test("sign-in and sign-out reach the store in order, and only then the sign-in page", async () => {
    const store: Record<string, string> = { server_url: ORIGIN };
    const { calls } = fakeDesktop(store, { delayMs: 20 });
    const client = await freshClient();
    await client.initApiClient();
    fakeServer(() => new Response(null, { status: 204 }));

    client.setTokens("a1", "r1");
    client.setUser({ id: "7", name: "Dana" });
    expect(localStorage.getItem("accessToken")).toBeNull();
    expect(client.getUser()).toEqual({ id: "7", name: "Dana" });
    const signingOut = client.logout();
    expect(client.loadPage).not.toHaveBeenCalled();
    await signingOut;

    expect(calls.slice(1)).toEqual([
      ["save_credential", { key: "access_token", value: "a1" }],
      ["save_credential", { key: "refresh_token", value: "r1" }],
      ["delete_credential", { key: "access_token" }],
      ["delete_credential", { key: "refresh_token" }],
      ["forget_pin_and_session", {}],
    ]);
    expect(client.loadPage).toHaveBeenCalledWith("/login/");
    expect(store).toEqual({ server_url: ORIGIN });
    expect(client.getUser()).toBeNull();
    expect({ ...localStorage }).toEqual({});
  });
});

describe("a sign-out whose store kept the sign-in leaves a notice for the sign-in page", () => {
  test.each<[string, Record<string, unknown>, string | null]>([
    ["both deletes refused", { delete_credential: SIGN_IN_KEPT }, SIGN_IN_KEPT],
    ["one delete refused with a sentence of its own", { "delete_credential:refresh_token": "The keyring is locked." }, "The keyring is locked."],
    ["a refusal that is not text", { delete_credential: { code: 7 } }, SIGN_IN_KEPT],
    ["an empty refusal", { delete_credential: "" }, SIGN_IN_KEPT],
    ["deletes that work", {}, null],
    ["a refused save queued before the sign-out", { save_credential: "The keyring is locked." }, null],
  ])("%s", async (_, refuse, notice) => {
    const store: Record<string, string> = { server_url: ORIGIN, access_token: "a1", refresh_token: "r1" };
    const { calls } = fakeDesktop(store, { refuse });
    const client = await freshClient();
    await client.initApiClient();
    const server = fakeServer(() => new Response(null, { status: 204 }));
    client.setTokens("a2", "r2");
    client.setUser({ id: "7" });
    let deletesBeforeLoad = -1;
    client.loadPage.mockImplementation(() => {
      deletesBeforeLoad = calls.filter(([command]) => command === "delete_credential").length;
    });

    await client.logout();

    expect(client.loadPage).toHaveBeenCalledExactlyOnceWith("/login/");
    expect(deletesBeforeLoad).toBe(2);
    expect(server.count("POST", "/auth/logout")).toBe(1);
    expect(client.getAccessToken()).toBeNull();
    expect(client.getUser()).toBeNull();
    expect(sessionStorage.getItem(SIGN_OUT_NOTICE_KEY)).toBe(notice);
  });
});
