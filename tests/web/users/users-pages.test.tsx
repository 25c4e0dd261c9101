// @vitest-environment jsdom
import { act } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { loadPage } from "@/core/page-load";
import { readView } from "@/shell/read-only-view";
import { readShellUser } from "@/shell/shell-data";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { MotiveDriversPage } from "@/users/motive-page";
import { PasswordResetsPage } from "@/users/password-resets-page";
import { UsersPage } from "@/users/users-page";
import { fakeServer, json, type Answer, type SeenRequest } from "../fakes";
import { button, click, field, mount, text, type, unmount, until } from "../harness";

vi.mock("next/navigation", () => ({
  usePathname: () => "/users",
  useSearchParams: () => new URLSearchParams(),
  useRouter: () => ({ replace: vi.fn(), push: vi.fn() }),
}));
vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const ACCOUNTS = [
  { id: "u1", name: "Olive Office", email: "office@x.test", role: "admin", active: true },
  { id: "u2", name: "Mona Manager", email: "manager@x.test", role: "manager", active: true },
  { id: "u4", name: "Dora Driver", email: "driver@x.test", role: "driver", active: true, assignedUnitNumbers: ["101"] },
  { id: "u5", name: "Abe Auditor", email: "auditor@x.test", role: "auditor", active: true },
];

type Routes = Record<string, (request: SeenRequest) => Answer>;

function serve(routes: Routes = {}) {
  const table: Routes = {
    "GET /users?limit=100": () => json({ items: ACCOUNTS }),
    "GET /units": () => json({ items: [{ id: "v1", unitNumber: "101" }, { id: "v2", unitNumber: "102" }] }),
    ...routes,
  };
  return fakeServer((request) => table[`${request.method} ${request.path}`]?.(request) ?? json({ message: "no such path" }, 404));
}

async function open(page: React.ReactElement, me: Record<string, unknown> | null) {
  const user = me ? readShellUser(me) : null;
  await mount(<ShellContextProvider value={{ ...NO_SHELL, user, role: user?.role ?? null }}>{page}</ShellContextProvider>, "/users");
}

const rowOf = (name: string) => [...document.querySelectorAll("tbody tr")].find((tr) => tr.textContent?.includes(name)) as HTMLTableRowElement;
const buttonsOf = (name: string) => [...rowOf(name).querySelectorAll("button, a.button")].map((control) => control.textContent);
const MANAGER = { id: "u2", name: "Mona Manager", role: "manager" };
const ADMIN = { id: "u1", name: "Olive Office", role: "admin" };

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.mocked(loadPage).mockClear();
  sessionStorage.clear();
});

describe("the users page", () => {
  it.each([
    { who: "nobody read yet", me: null, want: "Loading…" },
    { who: "a driver", me: { id: "u4", role: "driver" }, want: "User management is available to managers and administrators only." },
  ])("shows $who only “$want”", async ({ me, want }) => {
    const server = serve();
    await open(<UsersPage />, me);
    expect(text()).toContain(want);
    expect(server.seen).toEqual([]);
  });

  it("gives a manager nothing to do on an administrator's row, and no administrator's role to hand out", async () => {
    serve();
    await open(<UsersPage />, MANAGER);
    await until(() => expect(rowOf("Olive Office")).toBeTruthy());
    expect(buttonsOf("Olive Office")).toEqual([]);
    expect(rowOf("Olive Office").querySelector("input[type=checkbox]")).toBeNull();
    expect(buttonsOf("Dora Driver")).toEqual(["Documents", "Edit", "Trucks", "Owns", "Reset password"]);
    await click(button("Add user"));
    expect([...field("Role *").querySelectorAll("option")].map((option) => option.textContent)).toEqual(["Driver", "Dispatcher", "Manager", "Auditor"]);
  });

  it("shows the server's sentence when the accounts cannot be read, and reads them again", async () => {
    let fail = true;
    serve({ "GET /users?limit=100": () => (fail ? json({ message: "The roster is being moved." }, 503) : json({ items: ACCOUNTS })) });
    await open(<UsersPage />, ADMIN);
    await until(() => expect(text()).toContain("The roster is being moved."));
    fail = false;
    await click(button("Try again"));
    await until(() => expect(rowOf("Dora Driver")).toBeTruthy());
    expect(text()).not.toContain("The roster is being moved.");
  });

  it("keeps the units dialog open with its ticks when the save is refused, and a unit the list does not show on his list", async () => {
    const dora = { ...ACCOUNTS[2], assignedUnitNumbers: ["101", "999"] };
    const server = serve({
      "GET /users?limit=100": () => json({ items: [ACCOUNTS[0], dora] }),
      "PATCH /users/u4/assigned-units": () => json({}, 500),
    });
    await open(<UsersPage />, ADMIN);
    await until(() => expect(rowOf("Dora Driver")).toBeTruthy());
    await click(rowOf("Dora Driver").querySelector<HTMLButtonElement>('button[aria-label="Trucks Dora Driver drives"]')!);
    expect(button("Save").disabled).toBe(true);
    expect(text()).toContain("Nothing changed yet.");
    const box102 = [...document.querySelectorAll("section label")].find((label) => label.textContent?.startsWith("102"))!.querySelector("input")!;
    await click(box102);
    await click(button("Save"));
    await until(() => expect(text()).toContain("Failed to save"));
    expect(server.seen.find((one) => one.method === "PATCH")?.body).toEqual({ unitNumbers: ["101", "102", "999"] });
    expect(box102.checked).toBe(true);
    expect(text()).toContain("Trucks Dora Driver drives");
  });

  it("lets only digits into an auditor's PIN, and sets it from four", async () => {
    const server = serve({ "POST /users/u5/document-pin": () => json({}) });
    await open(<UsersPage />, ADMIN);
    await until(() => expect(rowOf("Abe Auditor")).toBeTruthy());
    await click(rowOf("Abe Auditor").querySelector<HTMLButtonElement>('button[aria-label="Set the document PIN for Abe Auditor"]')!);
    await type("PIN (4–8 digits) *", "1a2- 3");
    expect(field("PIN (4–8 digits) *").value).toBe("123");
    expect(button("Set the PIN").disabled).toBe(true);
    await type("PIN (4–8 digits) *", "123456789");
    expect(field("PIN (4–8 digits) *").value).toBe("12345678");
    await click(button("Set the PIN"));
    await until(() => expect(text()).toContain("Document PIN set for Abe Auditor."));
    expect(server.seen.find((one) => one.method === "POST")?.body).toEqual({ pin: "12345678" });
  });

  it("clears the last success once the password form opens again", async () => {
    serve({ "POST /users/u4/password": () => json({ message: "Dora's password is changed." }) });
    await open(<UsersPage />, ADMIN);
    await until(() => expect(rowOf("Dora Driver")).toBeTruthy());
    const reset = () => click(rowOf("Dora Driver").querySelector<HTMLButtonElement>('button[aria-label="Reset the password for Dora Driver"]')!);
    await reset();
    await type("New password *", "read-it-out");
    await act(async () => field("New password *").form!.requestSubmit());
    await until(() => expect(text()).toContain("Dora's password is changed."));
    await reset();
    expect(text()).not.toContain("Dora's password is changed.");
    expect(field("New password *").value).toBe("");
  });

  it("opens an administrator's read-only view of a driver, or says why it did not open", async () => {
    const view = { accessToken: "v1", expiresAt: "2026-03-05T12:15:00Z", viewing: { id: "u4", name: "Dora Driver" } };
    let answer = () => json({ message: "This account cannot be viewed." }, 403);
    serve({ "POST /auth/authenticate-as/u4": () => answer() });
    await open(<UsersPage />, ADMIN);
    await until(() => expect(rowOf("Dora Driver")).toBeTruthy());
    await click(button("Authenticate as Dora Driver (read only)"));
    await until(() => expect(rowOf("Dora Driver").textContent).toContain("This account cannot be viewed."));
    expect(loadPage).not.toHaveBeenCalled();
    answer = () => json(view);
    await click(button("Authenticate as Dora Driver (read only)"));
    await until(() => expect(loadPage).toHaveBeenCalledWith("/"));
    expect(readView()).toEqual(view);
  });
});

describe("the reset requests", () => {
  it("counts none as one page, both ways shut", async () => {
    serve({ "GET /auth/password-resets?page=1&limit=25": () => json({ items: [], total: 0 }) });
    await open(<PasswordResetsPage />, ADMIN);
    await until(() => expect(text()).toContain("Nobody has asked for a reset link in the last seven days."));
    expect(text()).toContain("0 requests");
    expect(text()).toContain("Page 1 of 1");
    expect([button("Previous").disabled, button("Next").disabled]).toEqual([true, true]);
  });

  it("pages through 26 requests, and a failed page empties the table", async () => {
    const rows = (page: number) => Array.from({ length: page === 1 ? 25 : 1 }, (_, at) => ({ id: `r${page}-${at}`, requestedEmail: `p${page}-${at}@x.test`, deliveryStatus: "sent" }));
    let fail = false;
    serve({
      "GET /auth/password-resets?page=1&limit=25": () => json({ items: rows(1), total: 26 }),
      "GET /auth/password-resets?page=2&limit=25": () => (fail ? json({}, 500) : json({ items: rows(2), total: 26 })),
    });
    await open(<PasswordResetsPage />, ADMIN);
    await until(() => expect(text()).toContain("Page 1 of 2"));
    expect(text()).toContain("26 requests");
    expect(text()).toContain("no account with that address");
    fail = true;
    await click(button("Next"));
    await until(() => expect(text()).toContain("Could not load the reset requests."));
    expect(document.querySelectorAll("tbody tr")).toHaveLength(0);
    fail = false;
    await click(button("Try again"));
    await until(() => expect(text()).toContain("p2-0@x.test"));
    expect(text()).toContain("Page 2 of 2");
  });
});

describe("the drivers from Motive", () => {
  const MOTIVE = {
    items: [
      { motiveDriverId: "m1", name: "Sam Reyes", status: "importable", email: "sam@x.test" },
      { motiveDriverId: "m2", name: "Luis Ortiz", status: "importable", email: "luis@x.test" },
      { motiveDriverId: "m3", name: "Ray Ortega", status: "needs_office" },
    ],
    counts: { total: 3, importable: 2, needs_office: 1 },
  };

  it("says Motive could not be read, rather than that it has nobody", async () => {
    serve({ "GET /users/motive-drivers": () => json({ message: "Motive refused the key." }, 502), "GET /users?role=driver&limit=100&page=1": () => json([]) });
    await open(<MotiveDriversPage />, MANAGER);
    await until(() => expect(text()).toContain("Motive refused the key."));
    expect(text()).toContain("Motive could not be read");
    expect(text()).toContain("Motive could not be read — see above.");
    expect(text()).not.toContain("Everyone Motive has");
  });

  it("keeps the ticks of rows a chip hides, and sends only those shown", async () => {
    const server = serve({
      "GET /users/motive-drivers": () => json(MOTIVE),
      "GET /users?role=driver&limit=100&page=1": () => json([]),
      "POST /users/motive-drivers/import": () => json({ imported: [], skipped: [{ email: "sam@x.test", reason: "Already has an account." }] }, 201),
    });
    await open(<MotiveDriversPage />, MANAGER);
    await until(() => expect(button("Create 2 accounts")).toBeTruthy());
    await click(document.querySelector<HTMLInputElement>('input[aria-label="Create an account for Luis Ortiz"]')!);
    expect(button("Create 1 account")).toBeTruthy();
    await click(button("Needs you 1"));
    expect(text()).not.toContain("Create 1 account");
    await click(button("Everyone Motive has 3"));
    await click(button("Create 1 account"));
    await until(() => expect(text()).toContain("No accounts were created"));
    expect(server.seen.find((one) => one.method === "POST")?.body).toEqual({ emails: ["sam@x.test"] });
    expect(text()).toContain("sam@x.test — Already has an account.");
  });
});
