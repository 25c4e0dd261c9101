// @vitest-environment jsdom
import { act } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RecordRenewalForm } from "@/shell/renewal-form";
import type { RenewalTarget } from "@/shell/renewals";
import { fakeServer, json, type Answer } from "../fakes";
import { button, field, mount, settle, text, type, unmount } from "../harness";

const DRIVER: RenewalTarget = { scope: "driver", typeCode: "MEC", driverUserId: "u4" };
const NOTE = "What tells you it was renewed";
const RENEWED = "The day it was renewed (if you know it)";
const EXPIRES = "The new expiration date (if you know it)";

let answer: () => Answer | Promise<Answer>;
let recorded: unknown[];
let cancelled: number;

async function open(target: RenewalTarget | null = DRIVER) {
  localStorage.setItem("accessToken", "t1");
  const server = fakeServer((request) => (request.path === "/documents/readiness/renewals" ? answer() : json({}, 404)));
  await mount(<RecordRenewalForm target={target} onRecorded={(value) => recorded.push(value)} onCancel={() => cancelled++} />);
  return server;
}

async function record() {
  await act(async () => field(NOTE).form!.requestSubmit());
  await settle();
}

const posts = (server: ReturnType<typeof fakeServer>) => server.seen.filter((request) => request.method === "POST");

beforeEach(() => {
  localStorage.clear();
  answer = () => json({ id: "r1" }, 201);
  recorded = [];
  cancelled = 0;
});
afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the renewal form", () => {
  it("explains itself and sends what was filled, trimmed", async () => {
    const server = await open();
    expect(text()).toContain("It stands for 45 days, or until the new expiration date you give passes");
    expect(field(NOTE).placeholder).toBe("e.g. the MVR of Jun 8, 2026 shows it valid to Nov 12, 2033");
    await type(RENEWED, "2026-06-08");
    await type(NOTE, "  The MVR shows it valid to 2033.  ");
    await record();
    expect(posts(server).map((request) => request.body)).toEqual([
      { scope: "driver", typeCode: "MEC", note: "The MVR shows it valid to 2033.", driverUserId: "u4", renewedOn: "2026-06-08" },
    ]);
    expect(recorded).toEqual([{ id: "r1" }]);
  });

  it.each<[string, Record<string, string>, string]>([
    ["an empty note", { [NOTE]: "   " }, "Say what tells you it was renewed — a few words a stranger could read back in a year."],
    ["an expiration before the renewal", { [NOTE]: "MVR", [RENEWED]: "2026-06-08", [EXPIRES]: "2026-06-01" }, "The new expiration date comes before the day it was renewed."],
    ["a day that does not exist", { [NOTE]: "MVR", [EXPIRES]: "2033-02-30" }, "Enter a real date, as YYYY-MM-DD."],
  ])("refuses %s before anything is sent", async (_, typed, complaint) => {
    const server = await open();
    for (const [label, value] of Object.entries(typed)) await type(label, value);
    await record();
    expect(text()).toContain(complaint);
    expect(posts(server)).toEqual([]);
  });

  it("shows Recording… while it runs, and a refusal with the server's words or its own", async () => {
    let refuse!: (answer: Answer) => void;
    answer = () => new Promise((done) => (refuse = done));
    const server = await open();
    await type(NOTE, "MVR");
    await act(async () => field(NOTE).form!.requestSubmit());
    expect(button("Recording…").disabled).toBe(true);
    expect(button("Cancel").disabled).toBe(true);
    await act(async () => refuse(json({ message: "Only managers record renewals." }, 403)));
    await settle();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("Only managers record renewals.");

    answer = () => "unreachable";
    await record();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("Failed to fetch");
    expect(posts(server)).toHaveLength(2);
    expect(recorded).toEqual([]);
  });

  it("without a document to record it for, cannot be sent; Cancel closes it", async () => {
    await open(null);
    expect(button("Record it").disabled).toBe(true);
    await act(async () => button("Cancel").click());
    expect(cancelled).toBe(1);
  });
});
