import { describe, expect, it, vi } from "vitest";
import {
  NEEDS_EMAIL,
  candidateLabel,
  candidates,
  closeness,
  createBody,
  cycleText,
  defaultTicks,
  motiveKnows,
  passwordParts,
  phoneNote,
  preselected,
  readDriverAccounts,
  readMotiveAnswer,
  rowActions,
  sortRows,
  tickedShown,
  type MotiveRow,
} from "@/users/motive-model";
import { readUserAccount, readUserAccounts, type UserAccount } from "@/users/user-account";

const row = (fields: Record<string, unknown>): MotiveRow => readMotiveAnswer({ items: [{ motiveDriverId: "m1", name: "Sam Reyes", status: "importable", ...fields }] }).rows[0];
const driver = (fields: Record<string, unknown>): UserAccount => readUserAccount({ role: "driver", active: true, ...fields })!;

describe("how close a Motive name is to an account's", () => {
  it.each([
    { a: "Sam Reyes", b: "sam  reyes", want: 0 },
    // Surname first with a comma and an initial, the same three words in another order.
    { a: "REYES, SAM J.", b: "sam j reyes", want: 1 },
    { a: "O'Neil, Pat", b: "Pat O Neil", want: 1 },
    { a: "Sam Reyes", b: "Samuel Reyes", want: 2 },
    { a: "Sam Reyes", b: "Sam Ortega", want: 3 },
    // One word alone is never "among" another name.
    { a: "Reyes", b: "Sam Reyes", want: 3 },
    { a: "Reyes", b: "reyes", want: 0 },
    { a: "", b: "Sam", want: 3 },
    { a: null, b: null, want: 3 },
  ])("$a against $b", ({ a, b, want }) => {
    expect(closeness(a, b)).toBe(want);
  });

  it("offers only driver accounts not tied to another Motive driver, closest first, and starts on a close one", () => {
    const accounts = [
      driver({ id: "u1", name: "Sam Reyes", motiveDriverId: "m9" }),
      driver({ id: "u2", name: "Samuel Reyes" }),
      driver({ id: "u3", name: "reyes sam", active: false }),
      driver({ id: "u4", name: "Sam Reyes", role: "dispatcher" }),
      driver({ id: "u5", name: "Ann Lee", motiveDriverId: "m1" }),
    ];
    const offered = candidates(row({}), accounts);
    expect(offered.map((one) => [one.account.id, one.closeness])).toEqual([
      ["u3", 1],
      ["u2", 2],
      ["u5", 3],
    ]);
    expect(preselected(offered)).toBe("u3");
    expect(candidateLabel(offered[0])).toBe("reyes sam — no email (inactive)");
    expect(preselected(offered.slice(1))).toBe("");
  });
});

describe("the ticks of the bulk creation", () => {
  const rows = [
    row({ motiveDriverId: "m1", name: "REYES, SAM", email: "sam@x.test" }),
    row({ motiveDriverId: "m2", name: "Luis Ortiz", email: "luis@x.test" }),
    row({ motiveDriverId: "m3", name: "Ann Lee", email: null }),
    row({ motiveDriverId: "m4", name: "Ray Ortega", email: "ray@x.test", status: "needs_office" }),
  ];

  it("ticks every row ready to create but one whose name is that close to an account here", () => {
    const accounts = [driver({ id: "u1", name: "Sam Reyes" }), driver({ id: "u2", name: "Maria Ortiz" })];
    expect([...defaultTicks(rows, accounts)]).toEqual(["luis@x.test"]);
    // The same name on an account tied to another Motive driver does not hold the row back.
    expect([...defaultTicks(rows, [driver({ id: "u1", name: "Sam Reyes", motiveDriverId: "m7" })])]).toEqual(["sam@x.test", "luis@x.test"]);
  });

  it("sends only the ticked rows shown", () => {
    const ticked = new Set(["sam@x.test", "luis@x.test"]);
    expect(tickedShown(rows, ticked)).toEqual(["sam@x.test", "luis@x.test"]);
    expect(tickedShown(rows.slice(1), ticked)).toEqual(["luis@x.test"]);
    expect(tickedShown(rows.slice(2), ticked)).toEqual([]);
  });
});

describe("the answer of Motive's drivers", () => {
  it("sorts by status, then name, and reads the counts", () => {
    const answer = readMotiveAnswer({
      items: [
        { motiveDriverId: "m1", name: "Zed", status: "linked" },
        { motiveDriverId: "m2", name: "Bea", status: "importable" },
        { motiveDriverId: "m3", name: "Al", status: "importable" },
        { existingUserId: "u9", name: "Cy", status: "missing_in_motive" },
        { name: "no ids", status: "importable" },
        { motiveDriverId: "m4", name: "Dee", status: "needs_office" },
      ],
      counts: { total: 5, importable: 2, linked: "1" },
    });
    expect(sortRows(answer.rows).map((one) => one.name)).toEqual(["Dee", "Cy", "Al", "Bea", "Zed"]);
    expect(answer.total).toBe(5);
    expect(answer.counts).toMatchObject({ importable: 2, linked: 0, needs_office: 0 });
  });

  it.each([
    { status: "importable", existing: null, want: ["link"] },
    { status: "needs_office", existing: null, want: ["link", "create"] },
    { status: "matched_by_email", existing: "u4", want: ["link-this"] },
    { status: "matched_by_email", existing: null, want: ["link"] },
    { status: "linked", existing: "u4", want: ["undo"] },
    { status: "missing_in_motive", existing: null, want: [] },
    { status: "motive_deactivated", existing: "u4", want: [] },
  ])("a $status row naming $existing offers $want", ({ status, existing, want }) => {
    expect(rowActions(row({ status, existingUserId: existing }))).toEqual(want);
  });
});

describe("creating one account", () => {
  const motive = row({ name: "ORTEGA, RAY", phone: "+15205550143" });
  const form = { email: " Ray@Example.TEST ", name: "ORTEGA, RAY", phone: "+15205550143" };

  it.each([
    { why: "the phone Motive has", phone: "+15205550143", want: undefined },
    { why: "Motive's phone typed another way", phone: "(520) 555-0143", want: undefined },
    { why: "ten digits with blanks and brackets", phone: " (623) 555 1234 ", want: "+16235551234" },
    { why: "eleven digits beginning with 1", phone: "1-623-555-1234", want: "+16235551234" },
    { why: "a number with its +", phone: "+52 55 1234 5678", want: "+525512345678" },
    { why: "no phone", phone: "  ", want: undefined },
  ])("$why", ({ phone, want }) => {
    const built = createBody({ ...form, phone }, motive);
    expect(built).toEqual({ body: { motiveDriverId: "m1", email: "ray@example.test", ...(want ? { phone: want } : {}) } });
  });

  it("sends a name only when it differs from Motive's", () => {
    expect(createBody({ ...form, name: " Ray Ortega " }, motive)).toEqual({ body: { motiveDriverId: "m1", email: "ray@example.test", name: "Ray Ortega" } });
    expect(createBody({ ...form, name: " " }, motive)).toEqual({ body: { motiveDriverId: "m1", email: "ray@example.test" } });
  });

  it.each([
    { why: "no email", email: "  ", phone: "", want: NEEDS_EMAIL },
    { why: "no point", email: " ray@example ", phone: "", want: "“ray@example” is not an email address." },
    { why: "one letter after the point", email: "ray@example.c", phone: "", want: "“ray@example.c” is not an email address." },
    { why: "two at signs", email: "ray@@example.com", phone: "", want: "“ray@@example.com” is not an email address." },
    { why: "seven digits without +", email: "ray@example.com", phone: " 555-1234 ", want: "“555-1234” is not a phone number the office can dial. Ten digits for a US number, or the full number starting with +." },
    { why: "a + followed by a 0", email: "ray@example.com", phone: "+0123456789", want: "“+0123456789” is not a phone number the office can dial. Ten digits for a US number, or the full number starting with +." },
  ])("refuses $why before anything is sent", ({ email, phone, want }) => {
    expect(createBody({ ...form, email, phone }, motive)).toEqual({ problem: want });
  });
});

describe("what Motive knows", () => {
  it("writes each line, a missing one as not in Motive", () => {
    const known = motiveKnows(
      row({
        motiveStatus: null,
        profile: { companyId: 77, status: "deactivated", cycle: " 70_8 ", terminalStreet: " 12 Main St ", terminalCity: "Phoenix", terminalState: "AZ", terminalZip: "85001", joinedAt: "2024-06-03" },
      }),
    );
    expect(Object.fromEntries(known.map((line) => [line.label, line.value]))).toEqual({
      "Motive driver id": "m1",
      "Motive's label for them": "77",
      "Signs in to Motive as": null,
      "State in Motive": "Deactivated",
      Carrier: null,
      "Hours-of-service cycle": "70 hours in 8 days",
      "Their hours are kept in": null,
      Terminal: "12 Main St, Phoenix, AZ 85001",
      Joined: "Jun 3, 2024",
      "Last used the Motive app": null,
    });
    expect(cycleText("USA 60 hour/7 day")).toBe("USA 60 hour/7 day");
    expect(motiveKnows(row({ motiveStatus: "on_leave", profile: { terminalZip: "85001" } })).slice(3, 4)[0].value).toBe("on_leave");
  });

  it.each([
    { why: "an account that was not loaded", fields: { existingUserId: "u4" }, accounts: [], want: ["grey", "Whether the account here has one is not shown"] },
    { why: "an account with a phone", fields: { existingUserId: "u4" }, accounts: [driver({ id: "u4", phone: "+16025550104" })], want: ["grey", "the one on their account here is the only one"] },
    { why: "nobody with a number", fields: { existingUserId: "u4" }, accounts: [driver({ id: "u4" })], want: ["amber", "Nobody has a number for this driver"] },
    { why: "no account at all", fields: {}, accounts: [], want: ["amber", "Nobody has a number for this driver"] },
  ])("the phone note for $why", ({ fields, accounts, want: [tone, text] }) => {
    const note = phoneNote(row({ phone: null, ...fields }), accounts);
    expect(note?.tone).toBe(tone);
    expect(note?.text).toContain(text);
    expect(phoneNote(row({ phone: "+16025550104", ...fields }), accounts)).toBeNull();
  });
});

describe("the driver accounts, page by page", () => {
  const page = (n: number) => ({ items: Array.from({ length: n }, (_, at) => ({ id: `u${at}-${n}`, role: "driver" })) });

  it("reads 250 accounts in three pages and stops after the short one", async () => {
    const fetchPage = vi.fn(async (path: string) => page(path.endsWith("page=3") ? 50 : 100));
    const accounts = await readDriverAccounts(fetchPage, readUserAccounts);
    expect(accounts).toHaveLength(250);
    expect(fetchPage.mock.calls.map(([path]) => path)).toEqual([1, 2, 3].map((n) => `/users?role=driver&limit=100&page=${n}`));
  });

  it("keeps what was read when a page fails, and reads no more than twenty", async () => {
    const failing = vi.fn(async (path: string) => (path.endsWith("page=2") ? Promise.reject(new Error("down")) : page(100)));
    expect(await readDriverAccounts(failing, readUserAccounts)).toHaveLength(100);
    const endless = vi.fn(async () => page(100));
    await readDriverAccounts(endless, readUserAccounts);
    expect(endless).toHaveBeenCalledTimes(20);
  });
});

it.each([
  { password: "tulip-4821-canyon-77", want: ["tulip", "4821", "canyon", "77"] },
  { password: "tulip--4821-canyon-77-", want: ["tulip", "4821", "canyon", "77"] },
  { password: "nodashes", want: ["nodashes"] },
])("the password $password is read in its parts", ({ password, want }) => {
  expect(passwordParts(password)).toEqual(want);
});
