import { describe, expect, test } from "vitest";
import {
  folderReport,
  foldersOfPaths,
  isAcceptable,
  isPassedOver,
  nextSlice,
  notQueuedText,
  progressLine,
  queueCounts,
  queueFiles,
  stackNotice,
  walkFolders,
  type FileLike,
  type FolderEntry,
  type QueueItem,
} from "@/documents/folder-upload-model";

const MB = 1_048_576;
const file = (name: string, size = 1000, type = "application/pdf"): FileLike => ({ name, size, type });

describe("which files are taken", () => {
  test.each<[string, FileLike, boolean]>([
    ["a PDF", file("a.pdf"), true],
    ["a JPEG by its type", file("photo", 10, "image/jpeg"), true],
    ["a HEIC photo by its extension", file("IMG_1.HEIC", 10, ""), true],
    ["a HEIF by its type", file("x", 10, "image/heif"), true],
    ["a PDF sent as octet-stream", file("scan.pdf", 10, "application/octet-stream"), true],
    ["a text file", file("notes.txt", 10, "text/plain"), false],
    ["a Word file", file("letter.docx", 10, ""), false],
    ["exactly 25 MiB", file("big.pdf", 25 * MB), true],
    ["a byte over 25 MiB", file("big.pdf", 25 * MB + 1), false],
  ])("%s", (_, given, taken) => {
    expect(isAcceptable(given)).toBe(taken);
  });

  test.each<[string, boolean]>([
    ["", true],
    [".hidden.pdf", true],
    ["Thumbs.db", true],
    ["DESKTOP.INI", true],
    [".DS_Store", true],
    ["scan.pdf", false],
    ["thumbs.db.pdf", false],
  ])("%j is passed over: %s", (name, passed) => {
    expect(isPassedOver(name)).toBe(passed);
  });
});

describe("queueing", () => {
  const queued = (files: FileLike[], before: QueueItem<FileLike>[] = []) => queueFiles(before, files);

  test("the same file dropped twice is queued once; same name, other size is another file", () => {
    const first = queued([file("a.pdf"), file("a.pdf")]);
    const again = queued([file("a.pdf"), file("a.pdf", 2000)], first.queue);
    expect(again.queue.map((item) => item.key)).toEqual(["a.pdf|1000", "a.pdf|2000"]);
    expect(again.refused).toEqual([]);
  });

  test("refusals name the file and why, and show as one line", () => {
    const { queue, refused } = queued([file("photo.jpg", 26 * MB, "image/jpeg"), file("notes.txt", 10, "text/plain"), file("ok.pdf")]);
    expect(queue).toHaveLength(1);
    expect(notQueuedText(refused)).toBe("Not queued: photo.jpg (over 25 MB), notes.txt (not a scan or a PDF)");
    expect(notQueuedText([])).toBeNull();
  });

  test("1001 files queue 1000; the last is turned away", () => {
    const files = Array.from({ length: 1001 }, (_, n) => file(`scan-${n}.pdf`));
    const { queue, refused } = queued(files);
    expect(queue).toHaveLength(1000);
    expect(refused).toEqual(["scan-1000.pdf (this queue holds 1000 files; send the rest in the next run)"]);
  });
});

describe("slices of the sending pass", () => {
  const queueOf = (sizes: number[], states: QueueItem<FileLike>["state"][] = []): QueueItem<FileLike>[] =>
    sizes.map((size, n) => {
      const one = file(`f${n}.pdf`, size);
      return { key: `${one.name}|${size}`, name: one.name, size, state: states[n] ?? "queued", reason: null, file: one };
    });

  test.each<[string, number[], QueueItem<FileLike>["state"][], number]>([
    ["fifty 1 MB files go in one request", Array(50).fill(MB), [], 50],
    ["fifty 2 MB files are over 60 MiB: thirty go first", Array(50).fill(2 * MB), [], 30],
    ["fifty-one: the first fifty", Array(51).fill(MB), [], 50],
    ["a first file of 70 MB goes alone", [70 * MB, MB], [], 1],
    ["it stops before the file that brings it over 60 MiB", [30 * MB, 25 * MB, 6 * MB, MB], [], 2],
    ["exactly 60 MiB fits", [30 * MB, 30 * MB, 1], [], 2],
    ["only queued items, in queue order", [MB, MB, MB], ["filed", "failed", "queued"], 1],
    ["nothing queued", [MB], ["sending"], 0],
  ])("%s", (_, sizes, states, length) => {
    const slice = nextSlice(queueOf(sizes, states));
    expect(slice).toHaveLength(length);
    if (length > 0) expect(slice.every((item) => item.state === "queued")).toBe(true);
  });
});

describe("the progress line", () => {
  const line = (states: QueueItem<FileLike>["state"][]) => progressLine(queueCounts(states.map((state) => ({ state }))));

  test.each<[string, QueueItem<FileLike>["state"][], string]>([
    ["nothing queued", [], "Nothing queued yet."],
    ["all waiting", ["queued", "queued"], "0 of 2 filed · 2 waiting (0%)"],
    ["while sending, a failure is not final", ["filed", "failed", "sending", "queued"], "1 of 4 filed · 1 could not be read yet · 1 sending · 1 waiting (50%)"],
    ["done with a failure", ["filed", "filed", "failed"], "2 of 3 filed · 1 could not be read (100%)"],
    ["a third done is taken down", ["filed", "queued", "queued"], "1 of 3 filed · 2 waiting (33%)"],
  ])("%s", (_, states, text) => {
    expect(line(states)).toBe(text);
  });
});

describe("reading a folder", () => {
  // A folder of the walk: names to a file's size, or to a folder's contents.
  type Tree = { [name: string]: number | Tree };
  const folder = (name: string, tree: Tree, batch = 2): FolderEntry<FileLike> => ({
    name,
    isFile: false,
    reader: () => {
      // The browser gives a folder's entries a few at a time.
      const entries = Object.entries(tree).map(([child, value]): FolderEntry<FileLike> =>
        typeof value === "number" ? { name: child, isFile: true, file: async () => file(child, value, "") } : folder(child, value, batch),
      );
      return { next: async () => entries.splice(0, batch) };
    },
  });
  const names = (files: FileLike[]) => files.map((one) => one.name);

  test("breadth first, each folder by name, passing over hidden, system and unacceptable files", async () => {
    const read = await walkFolders(
      [folder("Scans", { "b.pdf": 1, sub: { "c.pdf": 1, ".git": { "x.pdf": 1 } }, "a.pdf": 1, ".hidden.pdf": 1, "Thumbs.db": 1, "notes.txt": 1, "huge.pdf": 26 * MB })],
      1000,
    );
    expect(names(read.files)).toEqual(["a.pdf", "b.pdf", "c.pdf"]);
    expect(read).toMatchObject({ passed: 4, roomRanOut: false });
  });

  test("a folder 24 levels deep is not entered; 23 is", async () => {
    const nested = (levels: number): Tree => (levels === 0 ? { "deep.pdf": 1 } : { level: nested(levels - 1) });
    expect(names((await walkFolders([folder("top", nested(23))], 1000)).files)).toEqual(["deep.pdf"]);
    expect(names((await walkFolders([folder("top", nested(24))], 1000)).files)).toEqual([]);
  });

  test("at most 20,000 entries are read from one folder", async () => {
    const many: Tree = Object.fromEntries(Array.from({ length: 20_005 }, (_, n) => [`f${String(n).padStart(5, "0")}.txt`, 1]));
    const read = await walkFolders([folder("big", many, 1000)], 1000);
    expect(read.passed).toBe(20_000);
  });

  test("reading stops when the queue's room is full, and says so", async () => {
    const read = await walkFolders([folder("Scans", { "a.pdf": 1, "b.pdf": 1, "c.pdf": 1 })], 2);
    expect(names(read.files)).toEqual(["a.pdf", "b.pdf"]);
    expect(read.roomRanOut).toBe(true);
    expect((await walkFolders([folder("Scans", { "a.pdf": 1, "b.txt": 1 })], 1)).roomRanOut).toBe(false);
  });

  test("a chosen folder's files are walked by their paths", async () => {
    const chosen = ["Scans/b.pdf", "Scans/.DS_Store", "Scans/2026/a.pdf", "Scans/a.pdf"].map((path) => ({
      ...file(path.split("/").pop()!),
      webkitRelativePath: path,
    }));
    const folders = foldersOfPaths(chosen);
    expect(folders.map((one) => one.name)).toEqual(["Scans"]);
    const read = await walkFolders(folders, 1000);
    expect(read.files.map((one) => one.webkitRelativePath)).toEqual(["Scans/a.pdf", "Scans/b.pdf", "Scans/2026/a.pdf"]);
    expect(read.passed).toBe(1);
  });

  test.each<[string, string[], { taken: number; passed: number; roomRanOut: boolean }, string]>([
    ["one folder", ["Scans"], { taken: 2, passed: 0, roomRanOut: false }, "2 files from “Scans”."],
    [
      "room ran out, some passed over",
      ["Scans"],
      { taken: 1000, passed: 1, roomRanOut: true },
      "1000 files from “Scans”. “Scans” holds more than this takes at once (1000) — send the rest in the next run. 1 file passed over — hidden or system files, or not scans or PDFs.",
    ],
    ["two folders", ["A", "B"], { taken: 1, passed: 0, roomRanOut: false }, "1 file from those 2 folders."],
    ["an empty folder", ["Empty"], { taken: 0, passed: 0, roomRanOut: false }, "“Empty” has nothing in it to file."],
    ["empty folders", ["A", "B"], { taken: 0, passed: 0, roomRanOut: false }, "Those 2 folders have nothing in them to file."],
    [
      "nothing acceptable",
      ["Junk"],
      { taken: 0, passed: 3, roomRanOut: false },
      "Nothing in “Junk” could be filed: 3 files passed over — hidden or system files, or not scans or PDFs.",
    ],
  ])("the report: %s", (_, folders, read, text) => {
    expect(folderReport(folders, read)).toBe(text);
  });

  test("a stack arriving in the one-document mode", () => {
    expect(stackNotice(true, 0)).toBe(
      "A folder is a stack, so it is queued here rather than filed one at a time. Nothing goes anywhere until you press Start filing.",
    );
    expect(stackNotice(false, 3)).toBe(
      "3 files at once are a stack, so they are queued here rather than filed one at a time. Nothing goes anywhere until you press Start filing.",
    );
  });
});
