// Keeping the board in step: reads overtaken by newer reads or by a save are dropped,
// an older save's answer is not shown over a newer one's, and the days-off status is
// saved a moment after the last choice, one save at a time.
import { describe, expect, it } from "vitest";
import { BoardSync, StatusSaver, type StatusOutcome, type Timers } from "@/dispatch/board-sync";
import type { DaysOffStatus } from "@/dispatch/board-model";

describe("which answers the board shows", () => {
  it("only the newest read, and none that started before a save landed", () => {
    const sync = new BoardSync();
    const first = sync.beginRead();
    const second = sync.beginRead();
    expect([sync.readCounts(first), sync.readCounts(second)]).toEqual([false, true]);

    const underWay = sync.beginRead();
    expect(sync.saveLanded(sync.beginSave(), true)).toBe(true);
    expect(sync.readCounts(underWay)).toBe(false);
    expect(sync.isNewest(underWay)).toBe(true);
    expect(sync.readCounts(sync.beginRead())).toBe(true);
  });

  it("a save answered after a newer save's board was shown is read again instead", () => {
    const sync = new BoardSync();
    const older = sync.beginSave();
    const newer = sync.beginSave();
    expect(sync.saveLanded(newer, true)).toBe(true);
    expect(sync.saveLanded(older, true)).toBe(false);
    // A save that brought no board is read again too.
    expect(sync.saveLanded(sync.beginSave(), false)).toBe(false);
  });

  it("nothing read after the page is left counts", () => {
    const sync = new BoardSync();
    const token = sync.beginRead();
    sync.dropReads();
    expect(sync.readCounts(token)).toBe(false);
  });
});

/** Timers the test runs by hand. */
function handTimers() {
  const pending = new Map<number, { run: () => void; ms: number }>();
  let next = 0;
  const timers: Timers = {
    set: (run, ms) => {
      pending.set(++next, { run, ms });
      return next;
    },
    clear: (handle) => pending.delete(handle as number),
  };
  const fire = async () => {
    const due = [...pending.entries()];
    pending.clear();
    for (const [, { run }] of due) run();
    await Promise.resolve();
  };
  return { timers, pending, fire };
}

/** A saver whose sends wait until the test answers them. */
function saver(status: DaysOffStatus | null = null) {
  const sent: { status: DaysOffStatus | null; stamp: string | null; answer: (outcome: Partial<StatusOutcome>) => Promise<void> }[] = [];
  const hand = handTimers();
  const saving = new StatusSaver(
    { status, updatedAt: "t0" },
    (chosen, stamp) =>
      new Promise<StatusOutcome>((resolve) => {
        sent.push({
          status: chosen,
          stamp,
          answer: async (outcome) => {
            resolve({ ok: true, conflict: false, message: null, status: chosen, updatedAt: `t${sent.length}`, ...outcome });
            for (let i = 0; i < 5; i++) await Promise.resolve();
          },
        });
      }),
    () => {},
    hand.timers,
  );
  return { saving, sent, ...hand };
}

describe("the days-off status choice", () => {
  it("H then S within the delay sends only S, with the row's stamp", async () => {
    const s = saver();
    s.saving.choose("H");
    s.saving.choose("S");
    expect([...s.pending.values()].map((timer) => timer.ms)).toEqual([700]);
    await s.fire();
    expect(s.sent.map((one) => [one.status, one.stamp])).toEqual([["S", "t0"]]);
    await s.sent[0].answer({});
    expect(s.saving.current).toEqual({ shown: "S", saving: false, error: null });
  });

  it("choosing the row's own status saves nothing", async () => {
    const s = saver("H");
    s.saving.choose("H");
    await s.fire();
    expect(s.sent).toEqual([]);
    expect(s.pending.size).toBe(0);
  });

  it("a choice made while a save runs waits for it, then goes with the new stamp", async () => {
    const s = saver();
    s.saving.choose("H");
    await s.fire();
    s.saving.choose("BD");
    await s.fire();
    expect(s.sent).toHaveLength(1);
    await s.sent[0].answer({});
    expect(s.sent.map((one) => [one.status, one.stamp])).toEqual([
      ["H", "t0"],
      ["BD", "t1"],
    ]);
  });

  it("a conflict drops the waiting choice and shows the board's status and the message", async () => {
    const s = saver();
    s.saving.choose("H");
    await s.fire();
    s.saving.choose("BD");
    await s.fire();
    await s.sent[0].answer({ ok: false, conflict: true, message: "Mona changed it.", status: "S", updatedAt: "t9" });
    expect(s.sent).toHaveLength(1);
    expect(s.saving.current).toEqual({ shown: "S", saving: false, error: "Mona changed it." });
    s.saving.choose("H");
    await s.fire();
    expect(s.sent[1].stamp).toBe("t9");
  });

  it("leaving the page sends a waiting choice at once", async () => {
    const s = saver();
    s.saving.choose("S");
    s.saving.leave();
    await Promise.resolve();
    expect(s.sent.map((one) => one.status)).toEqual(["S"]);
    expect(s.pending.size).toBe(0);
  });
});
