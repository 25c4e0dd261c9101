// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { AccountPage } from "@/account/account-page";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { alertText, button, field, heading, mount, settle, submit, text, type, unmount } from "../harness";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const STORED = { name: "Ana Stored", email: "ana@fleet.test", role: "manager" };

function server(me: () => Answer | Promise<Answer>, change: (request: SeenRequest) => Answer = () => json({})) {
  return fakeServer((request) => {
    if (request.path === "/auth/me") return me();
    if (request.path === "/auth/change-password") return change(request);
    return json({ message: "no such path" }, 404);
  });
}

function detail(term: string): string | null {
  const row = [...document.querySelectorAll("dt")].find((node) => node.textContent === term);
  return row?.nextElementSibling?.textContent ?? null;
}

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  localStorage.setItem("accessToken", "a1");
  localStorage.setItem("refreshToken", "r1");
  localStorage.setItem("user", JSON.stringify(STORED));
});

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("details", () => {
  test("the stored user shows at once, then the server's answer", async () => {
    let answer!: (response: Answer) => void;
    const { seen } = server(() => new Promise<Answer>((done) => (answer = done)));
    await mount(<AccountPage />, "/account/");
    expect(heading()).toBe("Your account");
    expect(text()).toContain("Your details and your password");
    expect(detail("Name")).toBe("Ana Stored");
    expect(detail("Role")).toBe("Manager");
    expect(detail("Phone")).toBeNull();
    expect(detail("Your units")).toBeNull();

    await act(async () => answer(json({ name: "Ana Fresh", email: "ana@fleet.test", role: "admin", phone: "+16025550100", assignedUnitNumbers: ["101", 202, ""] })));
    await settle();
    expect(seen[0]).toMatchObject({ method: "GET", path: "/auth/me", authorization: "Bearer a1" });
    expect(detail("Name")).toBe("Ana Fresh");
    expect(detail("Role")).toBe("Administrator");
    expect(detail("Phone")).toBe("+16025550100");
    expect([...document.querySelectorAll("dd li")].map((node) => node.textContent)).toEqual(["101", "202"]);
  });

  test("a failed read keeps the stored user", async () => {
    server(() => json({ message: "down" }, 500));
    await mount(<AccountPage />, "/account/");
    expect(detail("Name")).toBe("Ana Stored");
  });

  test.each([
    ["dispatcher", "Dispatcher"],
    ["auditor", "Driver"],
    ["driver", "Driver"],
    [undefined, "—"],
  ])("role %s reads %s", async (role, label) => {
    server(() => json({ name: "X", role }));
    await mount(<AccountPage />, "/account/");
    expect(detail("Role")).toBe(label);
  });
});

describe("changing the password", () => {
  async function fill(current: string, next: string, repeated: string) {
    await type("Current password *", current);
    await type("New password *", next);
    await type("Repeat new password *", repeated);
    await submit("Current password *");
  }

  test("two different new entries send nothing", async () => {
    const { count } = server(() => json(STORED));
    await mount(<AccountPage />, "/account/");
    await fill("old-password", "new-password-1", "new-password-2");
    expect(alertText()).toBe("The two new passwords do not match.");
    expect(count("POST", "/auth/change-password")).toBe(0);
  });

  test("success empties the three fields and says so", async () => {
    const { seen } = server(() => json(STORED), () => new Response(null, { status: 204 }));
    await mount(<AccountPage />, "/account/");
    await fill("old-password", "new-password-1", "new-password-1");
    expect(seen.find((r) => r.path === "/auth/change-password")).toMatchObject({
      method: "POST",
      authorization: "Bearer a1",
      body: { currentPassword: "old-password", newPassword: "new-password-1" },
    });
    expect(text()).toContain(
      "Your password has been changed. Use the new one the next time you sign in, on this computer and on your phone.",
    );
    for (const label of ["Current password *", "New password *", "Repeat new password *"]) expect(field(label).value).toBe("");
    expect(alertText()).toBeNull();
  });

  test.each<[string, () => Answer, string]>([
    ["with the server's words", () => json({ message: ["Current password is wrong"] }, 400), "Current password is wrong"],
    ["without words", () => json({}, 500), "Failed to change the password"],
    ["unreachable", () => "unreachable", "Failed to change the password"],
  ])("a failure %s", async (_, change, sentence) => {
    server(() => json(STORED), change);
    await mount(<AccountPage />, "/account/");
    await fill("old-password", "new-password-1", "new-password-1");
    expect(alertText()).toBe(sentence);
    expect(field("Current password *").value).toBe("old-password");
  });

  test("a read-only view holds the button", async () => {
    sessionStorage.setItem(
      "druvo.readOnlyView",
      JSON.stringify({ accessToken: "v1", expiresAt: "2099-01-01T00:00:00Z", viewing: { id: "d1", name: "Dan" } }),
    );
    server(() => json({ name: "Dan" }));
    await mount(<AccountPage />, "/account/");
    expect(button("Change password").disabled).toBe(true);
  });
});
