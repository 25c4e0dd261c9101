import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import { AutoSaver, SAVE_DELAY_MS, type Timers } from "@/company/autosave";
import { generateErrorText, isFinalRefusal, type SaveState } from "@/company/generate-model";

/** Timers the test fires by hand. */
function handTimers() {
  const waiting = new Map<number, { run: () => void; ms: number }>();
  let next = 0;
  const timers: Timers = {
    set: (run, ms) => {
      waiting.set(++next, { run, ms });
      return next;
    },
    clear: (handle) => void waiting.delete(handle as number),
  };
  return {
    timers,
    pending: () => [...waiting.values()].map((timer) => timer.ms),
    fire: () => {
      const all = [...waiting.entries()];
      waiting.clear();
      for (const [, timer] of all) timer.run();
    },
  };
}

/** A server whose answers the test lets go of one at a time. */
function heldServer() {
  const calls: { value: number; keepalive: boolean; answer: (error?: unknown) => void }[] = [];
  const send = (value: number, keepalive: boolean) =>
    new Promise<void>((resolve, reject) => calls.push({ value, keepalive, answer: (error) => (error ? reject(error) : resolve()) }));
  return { calls, send };
}

const settle = () => new Promise((done) => setTimeout(done, 0));

function saver(send: (value: number, keepalive: boolean) => Promise<unknown>, onFinal?: () => void) {
  const clock = handTimers();
  const states: SaveState["kind"][] = [];
  const auto = new AutoSaver<number>({
    send,
    errorText: (error) => generateErrorText(error, "save"),
    isFinal: (error) => error instanceof ApiError && isFinalRefusal(error.status),
    onState: (state) => states.push(state.kind),
    onFinal,
    timers: clock.timers,
  });
  return { auto, clock, states };
}

describe("saving as it is typed", () => {
  it("waits 800 ms after the last change, then sends only the newest value", async () => {
    const server = heldServer();
    const { auto, clock } = saver(server.send);
    auto.change(1);
    auto.change(2);
    expect(clock.pending()).toEqual([SAVE_DELAY_MS]);
    expect(auto.state.kind).toBe("waiting");
    clock.fire();
    await settle();
    expect(server.calls.map((call) => call.value)).toEqual([2]);
    expect(auto.state.kind).toBe("saving");
    server.calls[0].answer();
    await settle();
    expect(auto.state.kind).toBe("saved");
    expect(auto.unsaved).toBe(false);
  });

  it("keeps one save in flight: a change made meanwhile goes after it, in the same flush", async () => {
    const server = heldServer();
    const { auto, clock } = saver(server.send);
    auto.change(1);
    const flushed = auto.flush();
    await settle();
    auto.change(2);
    clock.fire();
    await settle();
    expect(server.calls.map((call) => call.value)).toEqual([1]);
    server.calls[0].answer();
    await settle();
    expect(server.calls.map((call) => call.value)).toEqual([1, 2]);
    server.calls[1].answer();
    expect(await flushed).toBe(true);
    expect(auto.state.kind).toBe("saved");
  });

  it("keeps a failed value waiting, and Try again sends it", async () => {
    const server = heldServer();
    const { auto } = saver(server.send);
    auto.change(5);
    const first = auto.flush();
    await settle();
    server.calls[0].answer(new ApiError(503, "Request failed (503)"));
    expect(await first).toBe(false);
    expect(auto.state).toEqual({
      kind: "failed",
      error: "The server did not answer in time, so what you typed may not be saved. It is tried again with your next change, or press Try again.",
      final: false,
    });
    expect(auto.unsaved).toBe(true);
    const again = auto.flush();
    await settle();
    expect(server.calls.map((call) => call.value)).toEqual([5, 5]);
    server.calls[1].answer();
    expect(await again).toBe(true);
  });

  it("a newer change wins over the value of a save that failed", async () => {
    const server = heldServer();
    const { auto } = saver(server.send);
    auto.change(1);
    const flushed = auto.flush();
    await settle();
    auto.change(2);
    server.calls[0].answer(new TypeError("Failed to fetch"));
    await flushed;
    void auto.flush();
    await settle();
    expect(server.calls.map((call) => call.value)).toEqual([1, 2]);
  });

  it.each([404, 409, 410])("a %i ends saving for good and asks for the draft again", async (status) => {
    const server = heldServer();
    let read = 0;
    const { auto, clock } = saver(server.send, () => read++);
    auto.change(1);
    const flushed = auto.flush();
    await settle();
    server.calls[0].answer(new ApiError(status, `Request failed (${status})`));
    await flushed;
    expect([auto.refused, read, auto.state.kind]).toEqual([true, 1, "failed"]);
    auto.change(2);
    expect(clock.pending()).toEqual([]);
    await auto.flush();
    expect(server.calls).toHaveLength(1);
    auto.reset();
    expect([auto.refused, auto.unsaved, auto.state.kind]).toEqual([false, false, "saved"]);
  });

  it("stops after twenty passes of a value that keeps changing", async () => {
    let auto!: AutoSaver<number>;
    let sent = 0;
    ({ auto } = saver(async () => {
      sent++;
      auto.change(sent + 100);
    }));
    auto.change(0);
    expect(await auto.flush()).toBe(false);
    expect(sent).toBe(20);
    expect(auto.state.kind).toBe("waiting");
  });

  it("sends with the keep-alive flag when asked, and nothing while held", async () => {
    const server = heldServer();
    const { auto, clock } = saver(server.send);
    auto.change(1);
    auto.hold();
    expect(clock.pending()).toEqual([]);
    expect(await auto.flush()).toBe(false);
    expect(server.calls).toHaveLength(0);
    auto.release();
    void auto.flush(true);
    await settle();
    expect(server.calls[0].keepalive).toBe(true);
  });

  it("drops a value that cannot be saved", () => {
    const { auto, clock } = saver(async () => undefined);
    auto.change(1);
    auto.discardPending();
    expect([clock.pending(), auto.state.kind, auto.unsaved]).toEqual([[], "saved", false]);
  });
});
