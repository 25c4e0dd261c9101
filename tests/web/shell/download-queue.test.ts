import { describe, expect, it } from "vitest";
import { downloadQueue } from "@/shell/download-queue";

/** A fetch whose downloads the test ends one by one. */
function held() {
  const started: string[] = [];
  const ends = new Map<string, { ok: (value: string) => void; fail: (error: Error) => void }>();
  const fetch = (path: string) =>
    new Promise<string>((ok, fail) => {
      started.push(path);
      ends.set(path, { ok, fail });
    });
  return { started, fetch, end: (path: string) => ends.get(path)!.ok(`bytes of ${path}`), fail: (path: string) => ends.get(path)!.fail(new Error(`${path} failed`)) };
}

const tick = () => new Promise((done) => setTimeout(done, 0));

describe("the download queue", () => {
  it("runs four at a time, in arrival order, and starts the next when one ends either way", async () => {
    const server = held();
    const queue = downloadQueue(4, server.fetch);
    const asked = ["a", "b", "c", "d", "e", "f"].map((path) => queue.request(path));
    await tick();
    expect(server.started).toEqual(["a", "b", "c", "d"]);
    server.fail("b");
    await expect(asked[1].promise).rejects.toThrow("b failed");
    await tick();
    expect(server.started).toEqual(["a", "b", "c", "d", "e"]);
    server.end("d");
    await expect(asked[3].promise).resolves.toBe("bytes of d");
    await tick();
    expect(server.started.at(-1)).toBe("f");
    expect(queue.running()).toBe(4);
  });

  it("shares one download between two requests of the same path while it is out, and fetches it anew afterwards", async () => {
    const server = held();
    const queue = downloadQueue(4, server.fetch);
    const first = queue.request("a");
    const second = queue.request("a");
    await tick();
    expect(server.started).toEqual(["a"]);
    server.end("a");
    expect(await Promise.all([first.promise, second.promise])).toEqual(["bytes of a", "bytes of a"]);
    await tick();
    queue.request("a");
    await tick();
    expect(server.started).toEqual(["a", "a"]);
  });

  it("never starts a waiting download nobody wants any more", async () => {
    const server = held();
    const queue = downloadQueue(1, server.fetch);
    queue.request("a");
    const gone = queue.request("b");
    const kept = queue.request("c");
    gone.release();
    await tick();
    server.end("a");
    await tick();
    expect(server.started).toEqual(["a", "c"]);
    kept.release();
  });
});
