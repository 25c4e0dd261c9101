import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "@/core/api-client";
import { DEFAULT_PROPOSED, type PayPlan, type PayPlans } from "@/financials/pay-plans";
import {
  NOT_CHANGED_YET,
  NOT_READ,
  NOT_SAVED,
  READ_REFUSED,
  SAVE_REFUSED_QUIET,
  VIEW_READ_ONLY,
  PlanSaver,
  resetPlanWrites,
  type PlanView,
} from "@/financials/plan-saver";
import { plan, plans } from "./pay-fixtures";

const FALLBACK = plans({ current: plan({ lineHaul: 75 }) });
const SAVED_PLANS = plans({ current: plan({ lineHaul: 70 }), trucks: 4 });

interface Pending {
  body: string;
  resolve: (answer: unknown) => void;
  reject: (error: unknown) => void;
}

// A service the test answers by hand: each read and write waits until it is answered.
function harness({ readOnly = false, local = null as PayPlan | null } = {}) {
  const reads: Pending[] = [];
  const writes: Pending[] = [];
  const views: PlanView[] = [];
  const wait = (list: Pending[], body = "") =>
    new Promise<unknown>((resolve, reject) => {
      list.push({ body, resolve, reject });
    });
  const saver = new PlanSaver({
    read: () => wait(reads),
    write: (body) => wait(writes, body),
    fallback: () => FALLBACK,
    local,
    readOnly,
    onView: (view) => views.push(view),
    zone: "America/Phoenix",
  });
  return { saver, reads, writes, views, last: () => views[views.length - 1] };
}

const settle = () => vi.advanceTimersByTimeAsync(0);
const answer = (saved: PayPlans | null, fields = {}) => ({ plans: saved && JSON.parse(JSON.stringify(saved)), ...fields });
const change = (saver: PlanSaver, base: PayPlans, trucks: number) => saver.change({ ...base, trucks });

beforeEach(() => {
  vi.useFakeTimers();
  resetPlanWrites();
});
afterEach(() => vi.useRealTimers());

describe("saving the plans", () => {
  it("reads, then saves 800 ms after the last change, one write at a time and in order", async () => {
    const { saver, reads, writes, last } = harness();
    saver.open();
    expect(last().status).toBe("Reading the saved plans…");
    expect(last().note).toBeNull();
    await settle();
    reads[0].resolve(answer(SAVED_PLANS, { updatedAt: "2026-03-05T21:07:00Z", updatedByName: "Olive Office" }));
    await settle();
    expect(last()).toMatchObject({ state: "idle", status: "Last changed by Olive Office, Mar 5, 2026, 02:07 PM MST.", note: null });
    expect(last().plans?.trucks).toBe(4);

    change(saver, SAVED_PLANS, 5);
    await vi.advanceTimersByTimeAsync(500);
    change(saver, SAVED_PLANS, 6);
    expect(last()).toMatchObject({ status: "Saving…", note: "Saving…" });
    await vi.advanceTimersByTimeAsync(799);
    expect(writes).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(1);
    expect(writes.map((w) => JSON.parse(w.body).trucks)).toEqual([6]);

    // A change while the write is out waits for it.
    change(saver, SAVED_PLANS, 7);
    await vi.advanceTimersByTimeAsync(800);
    expect(writes).toHaveLength(1);
    writes[0].resolve(answer(null, { updatedAt: "2026-03-05T21:10:00Z", updatedByName: "Olive Office" }));
    await settle();
    expect(last().status).toBe("Saving…");
    expect(writes.map((w) => JSON.parse(w.body).trucks)).toEqual([6, 7]);
    writes[1].resolve(answer(null, { updatedAt: "2026-03-05T21:11:00Z" }));
    await settle();
    expect(last()).toMatchObject({ state: "saved", status: "Saved", note: "Saved" });
  });

  it("keeps a write that failed for the rest of the page's life, and saves it again on Try again", async () => {
    const first = harness();
    first.saver.open();
    await settle();
    first.reads[0].resolve(answer(null));
    await settle();
    expect(first.last().status).toBe(NOT_CHANGED_YET);
    change(first.saver, FALLBACK, 9);
    first.saver.flush();
    await settle();
    first.writes[0].reject(new TypeError("Load failed"));
    await settle();
    expect(first.last()).toMatchObject({ state: "failed", status: NOT_SAVED, retry: "save" });
    // Leaving the section tries once more.
    first.saver.close();
    await settle();
    expect(first.writes).toHaveLength(2);
    first.writes[1].reject(new TypeError("Load failed"));

    // The section opened again shows what was not saved, not the answer.
    const second = harness();
    second.saver.open();
    await settle();
    second.reads[0].resolve(answer(SAVED_PLANS));
    await settle();
    expect(second.last()).toMatchObject({ state: "failed", status: NOT_SAVED, retry: "save" });
    expect(second.last().plans?.trucks).toBe(9);
    second.saver.retry();
    await settle();
    expect(JSON.parse(second.writes[0].body).trucks).toBe(9);
    second.writes[0].resolve(answer(null));
    await settle();
    expect(second.last().status).toBe("Saved");

    const third = harness();
    third.saver.open();
    await settle();
    third.reads[0].resolve(answer(SAVED_PLANS));
    await settle();
    expect(third.last().plans?.trucks).toBe(4);
  });

  it("shows the service's sentence for a 400 and lets the refused copy go", async () => {
    const first = harness();
    first.saver.open();
    await settle();
    first.reads[0].resolve(answer(null));
    await settle();
    change(first.saver, FALLBACK, 9);
    first.saver.flush();
    await settle();
    first.writes[0].reject(new ApiError(400, "trucks must not be greater than 1000"));
    await settle();
    expect(first.last().status).toBe("Not saved — try again. trucks must not be greater than 1000");

    const second = harness();
    second.saver.open();
    await settle();
    second.reads[0].resolve(answer(SAVED_PLANS));
    await settle();
    expect(second.last()).toMatchObject({ state: "idle", plans: expect.objectContaining({ trucks: 4 }) });
  });

  it.each([
    { error: new ApiError(403, "Only an administrator may change the pay plans."), status: "Changes here are not saved. Only an administrator may change the pay plans." },
    { error: new ApiError(403, "Request failed (403)"), status: SAVE_REFUSED_QUIET },
  ])("stops saving for the page's life after a 403: $status", async ({ error, status }) => {
    const first = harness();
    first.saver.open();
    await settle();
    first.reads[0].resolve(answer(null));
    await settle();
    change(first.saver, FALLBACK, 9);
    first.saver.flush();
    await settle();
    first.writes[0].reject(error);
    await settle();
    expect(first.last()).toMatchObject({ state: "saveRefused", status, saves: false });
    change(first.saver, FALLBACK, 10);
    await vi.advanceTimersByTimeAsync(1000);
    expect(first.writes).toHaveLength(1);
    expect(first.last().plans?.trucks).toBe(10);

    const second = harness();
    second.saver.open();
    await settle();
    second.reads[0].resolve(answer(SAVED_PLANS));
    await settle();
    expect(second.last()).toMatchObject({ state: "saveRefused", status });
  });

  it.each([
    { error: new ApiError(403, "Forbidden resource"), state: "readRefused", status: `${READ_REFUSED} Forbidden resource`, retry: null },
    { error: new ApiError(500, "Request failed (500)"), state: "unread", status: NOT_READ, retry: "read" },
  ])("a read that fails: $state", async ({ error, state, status, retry }) => {
    const { saver, reads, writes, last } = harness();
    saver.open();
    await settle();
    reads[0].reject(error);
    await settle();
    expect(last()).toMatchObject({ state, status, retry, saves: false, plans: FALLBACK });
    change(saver, FALLBACK, 3);
    await vi.advanceTimersByTimeAsync(1000);
    expect(writes).toHaveLength(0);
    if (retry) {
      saver.retry();
      await settle();
      reads[1].resolve(answer(SAVED_PLANS));
      await settle();
      expect(last()).toMatchObject({ state: "idle", plans: expect.objectContaining({ trucks: 4 }) });
    }
  });

  it("never saves in a read-only view", async () => {
    const { saver, reads, writes, last } = harness({ readOnly: true, local: { ...DEFAULT_PROPOSED, percents: { ...DEFAULT_PROPOSED.percents, lineHaul: 70 } } });
    saver.open();
    await settle();
    reads[0].resolve(answer(null));
    await settle();
    expect(last()).toMatchObject({ state: "view", status: VIEW_READ_ONLY, note: VIEW_READ_ONLY });
    change(saver, FALLBACK, 3);
    saver.flush();
    await vi.advanceTimersByTimeAsync(1000);
    expect(writes).toHaveLength(0);
  });

  it.each([
    { local: { ...DEFAULT_PROPOSED, percents: { ...DEFAULT_PROPOSED.percents, lineHaul: 70 } }, saved: null, writes: 1 },
    { local: DEFAULT_PROPOSED, saved: null, writes: 0 },
    { local: { ...DEFAULT_PROPOSED, percents: { ...DEFAULT_PROPOSED.percents, lineHaul: 70 } }, saved: SAVED_PLANS, writes: 0 },
  ])("moves the old local proposal to the service once: $writes write(s)", async ({ local, saved, writes: count }) => {
    const { saver, reads, writes } = harness({ local });
    saver.open();
    await settle();
    reads[0].resolve(answer(saved));
    await settle();
    expect(writes).toHaveLength(count);
  });

  it("replaces the plans on a quiet read only while nothing waits to be saved", async () => {
    const { saver, reads, writes, last, views } = harness();
    saver.open();
    await settle();
    reads[0].resolve(answer(SAVED_PLANS));
    await settle();

    saver.reread();
    await settle();
    reads[1].resolve(answer({ ...SAVED_PLANS, trucks: 12 }, { updatedAt: "2026-03-06T15:00:00Z" }));
    await settle();
    expect(last()).toMatchObject({ state: "idle", status: "Last changed Mar 6, 2026, 08:00 AM MST." });
    expect(last().plans?.trucks).toBe(12);

    // A change made while the quiet read is out wins.
    saver.reread();
    await settle();
    change(saver, SAVED_PLANS, 20);
    reads[2].resolve(answer({ ...SAVED_PLANS, trucks: 30 }));
    await settle();
    expect(last().plans?.trucks).toBe(20);

    // A quiet read that fails says nothing.
    const shown = views.length;
    saver.reread();
    await vi.advanceTimersByTimeAsync(800);
    reads[3].reject(new TypeError("Load failed"));
    await settle();
    expect(views.slice(shown).every((view) => view.state !== "unread")).toBe(true);
    expect(writes).toHaveLength(1);
  });
});
