import { describe, expect, test } from "vitest";
import type { QueueCounts, QueueItem, QueueView } from "@/core/desktop-bridge";
import { batchLink, pagesWaitingLabel, readBatchSummary } from "@/documents/batch-model";
import {
  countsSentence,
  detailLine,
  forgetConfirmText,
  rememberedText,
  retryLine,
  rowOrder,
  sizeText,
  statusNotice,
  validationBox,
} from "@/scan/scanned-files-text";
import { at, counts, queueItem } from "./queue-fixtures";

describe("the counts sentence", () => {
  test.each<[string, Partial<QueueCounts>, string]>([
    ["every kind", { failed: 2, waiting: 1, sending: 2, landed: 7 }, "2 could not be sent, 3 on the way, 7 in a batch."],
    ["waiting and sending add up", { waiting: 1, sending: 1 }, "2 on the way."],
    ["only landed", { landed: 1 }, "1 in a batch."],
    ["none", {}, "Nothing has come out of the folder yet."],
  ])("%s", (_, given, sentence) => {
    expect(countsSentence(counts(given))).toBe(sentence);
  });
});

describe("the status notice", () => {
  const view = (fields: Partial<QueueView> = {}) => ({
    folder: "/home/dana/Scans",
    serverUrl: "https://fleet.example.com",
    signedIn: true,
    watching: true,
    counts: counts(),
    ...fields,
  });

  test.each<[string, Partial<QueueView>, string | null]>([
    [
      "no folder comes first",
      { folder: null, serverUrl: null, signedIn: false, watching: false },
      "No folder has been chosen yet. Choose the folder your scanner saves into and nothing else has to be done — everything that lands there goes up on its own.",
    ],
    ["no server", { serverUrl: null, signedIn: false }, "This computer is not connected to a server yet, so nothing can be sent."],
    [
      "nobody signed in",
      { signedIn: false, watching: false },
      "Nobody is signed in on this computer, so nothing is being sent. Sign in and the queue starts moving on its own.",
    ],
    [
      "watching off with files on the way",
      { watching: false, counts: counts({ sending: 1 }) },
      "Watching is off. What is already in the queue will still be sent; nothing new will be picked up.",
    ],
    [
      "watching off with nothing on the way",
      { watching: false, counts: counts({ landed: 3, failed: 1 }) },
      "Watching is off. Nothing new is being picked up from the folder.",
    ],
    ["all well", {}, null],
  ])("%s", (_, fields, notice) => {
    expect(statusNotice(view(fields))).toBe(notice);
  });
});

describe("the order of the rows", () => {
  test("failed, going up, waiting, in a batch; the latest first within each", () => {
    const items = [
      queueItem({ id: "failed 10:00", state: "failed", addedAt: at("10:00") }),
      queueItem({ id: "landed", state: "landed", addedAt: at("09:00"), finishedAt: at("10:05") }),
      queueItem({ id: "waiting", state: "waiting", addedAt: at("10:07") }),
      queueItem({ id: "sending", state: "sending", addedAt: at("10:01") }),
      queueItem({ id: "failed 10:03", state: "failed", addedAt: at("10:03") }),
    ];
    expect(rowOrder(items).map((item) => item.id)).toEqual(["failed 10:03", "failed 10:00", "sending", "waiting", "landed"]);
  });

  test("a finished time counts before the time it was added", () => {
    const items = [
      queueItem({ id: "added later, finished early", state: "failed", addedAt: at("10:30"), finishedAt: at("10:31") }),
      queueItem({ id: "added early, finished late", state: "failed", addedAt: at("10:00"), finishedAt: at("10:40") }),
    ];
    expect(rowOrder(items).map((item) => item.id)).toEqual(["added early, finished late", "added later, finished early"]);
  });
});

describe("the size text", () => {
  test.each<[number, string]>([
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1536, "2 KB"],
    [1_048_576, "1.0 MB"],
    [5_452_595, "5.2 MB"],
    [0, ""],
    [-5, ""],
    [NaN, ""],
  ])("%d bytes", (size, shown) => {
    expect(sizeText(size)).toBe(shown);
  });
});

describe("the detail line", () => {
  test.each<[string, Partial<QueueItem>, ReturnType<typeof detailLine>]>([
    ["failed with a reason", { state: "failed", reason: "The server refused the file (413)." }, { text: "The server refused the file (413).", tone: "bad" }],
    ["failed without a reason", { state: "failed", note: "a note" }, { text: "It could not be sent.", tone: "bad" }],
    ["a note before the pages", { state: "landed", pages: 3, note: "Sent without pages: the window went away" }, { text: "Sent without pages: the window went away", tone: "muted" }],
    ["landed with pages", { state: "landed", pages: 3 }, { text: "Sent with 3 page images drawn on this computer.", tone: "muted" }],
    ["landed with one page", { state: "landed", pages: 1 }, { text: "Sent with 1 page image drawn on this computer.", tone: "muted" }],
    ["landed without pages", { state: "landed" }, null],
    ["waiting", { state: "waiting", pages: 2 }, null],
  ])("%s", (_, fields, line) => {
    expect(detailLine(queueItem(fields))).toEqual(line);
  });
});

describe("the retry line", () => {
  const now = at("12:00");
  test.each<[string, Partial<QueueItem>, string]>([
    ["29.4 s ahead", { retryAt: now + 29_400 }, "Trying again in 29 seconds."],
    ["59.4 s ahead", { retryAt: now + 59_400 }, "Trying again in 59 seconds."],
    ["59.5 s ahead reads as a minute", { retryAt: now + 59_500 }, "Trying again in 1 minute."],
    ["90 s ahead, a half goes up", { retryAt: now + 90_000 }, "Trying again in 2 minutes."],
    ["0.4 s ahead", { retryAt: now + 400 }, "Trying again now…"],
    ["in the past", { retryAt: now - 60_000 }, "Trying again now…"],
    ["no retry after 4 attempts", { attempts: 4 }, "Tried 4 times. It will not try again on its own."],
    ["no retry after 1 attempt", { attempts: 1 }, "It will not try again on its own."],
  ])("%s", (_, fields, line) => {
    expect(retryLine(queueItem({ state: "failed", ...fields }), now)).toBe(line);
  });
});

describe("the files remembered", () => {
  test.each<[number, string, string]>([
    [1, "This computer remembers 1 file it", "Send all 1 files in the folder again?"],
    [1234, "This computer remembers 1,234 files it", "Send all 1,234 files in the folder again?"],
  ])("%d", (count, remembered, confirm) => {
    expect(rememberedText(count)).toContain(remembered);
    expect(forgetConfirmText(count)).toBe(`${confirm} Anything already in a batch will be there twice.`);
  });
});

describe("the validation box", () => {
  test.each<[string, unknown, string | null, ReturnType<typeof validationBox>]>([
    [
      "one page in the open batch",
      { pages: 1, batches: 1 },
      "b-7",
      { text: "1 uploaded page waiting to be validated. Nothing is in anybody's file until you do.", href: "/documents/batches?batch=b-7" },
    ],
    [
      "one page, no open batch",
      { pages: 1, batches: 1 },
      null,
      { text: "1 uploaded page waiting to be validated. Nothing is in anybody's file until you do.", href: "/documents/batches" },
    ],
    [
      "across batches goes to the list",
      { pages: 12, batches: 3 },
      "b-7",
      { text: "12 uploaded pages waiting to be validated, across 3 batches. Nothing is in anybody's file until you do.", href: "/documents/batches" },
    ],
    ["no pages", { pages: 0, batches: 0 }, "b-7", null],
    ["pages as text", { pages: "4", batches: 1 }, "b-7", null],
    ["no answer", undefined, "b-7", null],
  ])("%s", (_, answer, batchId, box) => {
    expect(validationBox(readBatchSummary(answer), batchId)).toEqual(box);
  });
});

describe("the batch model", () => {
  test.each<[string | null, string]>([
    ["b-7", "/documents/batches?batch=b-7"],
    ["a b&c", "/documents/batches?batch=a%20b%26c"],
    [null, "/documents/batches"],
    ["", "/documents/batches"],
  ])("batchLink(%j)", (id, href) => {
    expect(batchLink(id)).toBe(href);
  });

  test.each<[number, string]>([
    [1, "1 uploaded page waiting to be validated"],
    [2, "2 uploaded pages waiting to be validated"],
    [0, "0 uploaded pages waiting to be validated"],
  ])("pagesWaitingLabel(%d)", (count, label) => {
    expect(pagesWaitingLabel(count)).toBe(label);
  });
});
