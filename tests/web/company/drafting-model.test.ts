import { describe, expect, it } from "vitest";
import { ApiError } from "@/core/api-client";
import {
  RUN_UNREADABLE,
  asSent,
  changeCountLine,
  changeSummary,
  checkText,
  citationText,
  detectedType,
  gapsOf,
  instructionCounter,
  openRequestLine,
  pageEstimate,
  paragraphsOf,
  pollDelay,
  readDraftRun,
  readSavedPaper,
  readSentRequest,
  requestCounter,
  requestErrorText,
  requestProblem,
  saveBody,
  saveProblem,
  savedTexts,
  sourceLine,
  startBody,
  startProblem,
} from "@/company/drafting-model";
import { setFleetTimezone } from "@/shell/fleet-time";

const pdf = { name: "old.pdf", type: "application/pdf", size: 2048 };

describe("starting a draft", () => {
  const start = (fields: Partial<Parameters<typeof startProblem>[0]>) =>
    startProblem({ instructions: "", revisingVersion: null, example: null, whose: null, ...fields });
  const words = (n: number) => "x".repeat(n);

  it.each([
    ["4,001 characters", { instructions: words(4001) }, "That is 4,001 characters; 4,000 at most."],
    ["4,000 characters", { instructions: words(4000) }, null],
    ["a revision with nothing said", { revisingVersion: "3", instructions: "  \r\n " }, "Say what should change in version 3."],
    ["a revision with a word", { revisingVersion: "3", instructions: "Shorter." }, null],
    ["39 characters and no example", { instructions: words(39) }, "Say what the paper must say (a few sentences at least), or attach an example."],
    ["40 characters once line breaks are counted once", { instructions: `${words(19)}\r\n${words(20)}` }, null],
    ["39 characters with an example whose owner is chosen", { instructions: words(39), example: pdf, whose: "ours" }, null],
    ["an example with no owner chosen", { instructions: words(39), example: pdf }, "Say whose paper the example is."],
    ["a Word file as example", { example: { name: "policy.docx", type: "application/msword", size: 10 }, whose: "ours" }, "The example has to be one of these: PDF, JPEG, PNG, WebP or HEIC."],
    ["an example of 10 MB", { example: { ...pdf, size: 10_485_760 }, whose: "ours" }, "The example is larger than 10 MB. Send a smaller copy."],
    ["an empty example", { example: { ...pdf, size: 0 }, whose: "sample" }, "The example is empty. Choose the file again."],
  ] as const)("%s", (_, fields, problem) => {
    expect(start(fields)).toBe(problem);
  });

  it("counts the instructions as sent, with US grouping", () => {
    expect(instructionCounter(`  ${"a".repeat(1233)}\r\nb  `)).toBe("1,235 / 4,000");
  });

  it.each([
    [{ name: "scan.HEIC", type: "" }, "image/heic"],
    [{ name: "photo.jpg", type: "application/octet-stream" }, "image/jpeg"],
    [{ name: "photo", type: "image/jpg" }, "image/jpeg"],
    [{ name: "page.webp", type: "image/webp" }, "image/webp"],
    [{ name: "notes.txt", type: "text/plain" }, null],
  ])("the type of %j is %s", (file, type) => {
    expect(detectedType(file)).toBe(type);
  });

  it("sends an example with the detected type, and only the parts it has", () => {
    const example = new File(["%PDF"], "policy.pdf", { type: "application/octet-stream" });
    expect(asSent(example).type).toBe("application/pdf");
    const body = startBody({ typeCode: " CELL ", instructions: "  Say it.\r\n ", revises: null, example, whose: "sample" });
    expect([...body.keys()]).toEqual(["typeCode", "instructions", "exampleIs", "file"]);
    expect(body.get("typeCode")).toBe("CELL");
    expect(body.get("instructions")).toBe("Say it.");
    expect((body.get("file") as File).type).toBe("application/pdf");
    expect([...startBody({ typeCode: "CELL", instructions: " ", revises: "CELL-2", example: null, whose: null }).keys()]).toEqual(["typeCode", "revises"]);
  });
});

describe("polling a draft", () => {
  it.each([
    [0, 2000],
    [29_999, 2000],
    [30_000, 4000],
    [603_000, 2000],
    [604_999, 1],
    [605_000, null],
    [605_001, null],
  ])("%i ms after the start waits %j", (elapsed, wait) => {
    expect(pollDelay(1_000_000, 1_000_000 + elapsed)).toBe(wait);
  });
});

describe("gaps", () => {
  it.each([
    ["the same gap twice counts once", "Hired on [[date of hire]]; again [[date of hire]].", ["date of hire"]],
    ["a blank and one letter is no gap", "Here [[ a]] and [[b ]] and [[ab]].", []],
    ["three characters are a gap", "[[abc]] and [[" + "x".repeat(121) + "]]", ["abc"]],
    ["no line breaks or brackets inside", "[[one\ntwo]] [[a[b]c]] [[fine one]]", ["fine one"]],
  ])("%s", (_, text, gaps) => {
    expect(gapsOf(text)).toEqual(gaps);
  });
});

describe("saving a paper", () => {
  const save = (fields: Partial<Parameters<typeof saveProblem>[0]>) => saveProblem({ label: "Policy", body: "Text.", ...fields });
  it.each([
    [{ label: "  " }, "Give the paper a title."],
    [{ label: "x".repeat(121) }, "Keep the title under 120 characters."],
    [{ label: "x".repeat(120) }, null],
    [{ body: " \n " }, "The paper has no text."],
    [{ body: "x".repeat(20_001) }, "The text is 20,001 characters; a paper is at most 20,000."],
    [{ body: "Call [[phone number]] now." }, "Fill in the gap first."],
    [{ body: "[[name]] and [[date]] and [[name]]" }, "Fill in the 2 gaps first."],
    [{ attested: false }, "Tick the box to confirm you read every line."],
    [{ attested: true }, null],
  ])("%j", (fields, problem) => {
    expect(save(fields)).toBe(problem);
  });

  it.each([
    [{ typeCode: " CELL ", label: " Phone ", body: "B", runId: "r1" }, { typeCode: "CELL", label: "Phone", body: "B", runId: "r1", attested: true }],
    [{ typeCode: "CELL", label: "Phone", body: "B", series: "s1", baseVersion: "2" }, { typeCode: "CELL", label: "Phone", body: "B", series: "s1", baseVersion: "2" }],
    [{ typeCode: "CELL", label: "Phone", body: "B" }, { typeCode: "CELL", label: "Phone", body: "B" }],
  ])("the body of %j", (input, body) => {
    expect(saveBody(input)).toEqual(body);
  });

  it.each([
    [3800, "About 1 printed page."],
    [3801, "About 2 printed pages."],
    [9100, "About 2 printed pages."],
    [9101, "About 3 printed pages."],
  ])("%i characters: %s", (length, estimate) => {
    expect(pageEstimate(`  ${"x".repeat(length)}  `)).toBe(estimate);
  });

  it("refuses a saved paper without id, code, label or version", () => {
    expect(readSavedPaper({ id: "p1", code: "CELL-1", label: "Phone", version: 1 })).toMatchObject({ version: "1" });
    for (const missing of ["id", "code", "label", "version"]) {
      expect(readSavedPaper({ id: "p1", code: "CELL-1", label: "Phone", version: 1, [missing]: null })).toBeNull();
    }
  });

  it("says when a revision saved nothing new", () => {
    expect(savedTexts({ label: "Phone", version: "3" }, "3")).toEqual(["Nothing changed, so no new version was made."]);
    expect(savedTexts({ label: "Phone", version: "4" }, "3")).toEqual([
      "“Phone” is saved as version 4. Nothing has been signed yet.",
      "It is on the Company page under Your company's own papers.",
    ]);
  });
});

describe("the draft run", () => {
  const run = { id: "r1", typeCode: "CELL", typeLabel: "Mobile phone policy", status: "ready", label: "Phones", body: "Text" };
  it.each([
    ["no id", { id: null }],
    ["an unknown status", { status: "done" }],
    ["ready without a text", { body: " " }],
    ["ready without a title", { label: "" }],
  ])("is refused with %s", (_, fields) => {
    expect(readDraftRun({ ...run, ...fields })).toBeNull();
  });

  it("keeps a drafting run without its text, and reads checks and citations defensively", () => {
    const read = readDraftRun({
      ...run,
      status: "drafting",
      label: null,
      body: null,
      checks: [{ text: "555-0100", why: "contact" }, { text: "Acme", why: "strange" }, { why: "money" }],
      citations: [{ cite: "49 CFR 392.80", about: "texting", known: true }, { cite: "" }],
      gaps: ["a", 3],
    });
    expect(read?.checks).toEqual([{ text: "555-0100", why: "contact" }, { text: "Acme", why: null }]);
    expect(read?.citations).toHaveLength(1);
    expect(read?.gaps).toEqual(["a"]);
    expect(RUN_UNREADABLE).toMatch(/^The draft came back/);
  });

  it.each([
    [{ text: "555-0100", why: "contact" as const }, "“555-0100” — a phone number, e-mail or website your instructions did not give."],
    [{ text: "Stand-in Freight LLC", why: "own-name" as const }, "“Stand-in Freight LLC” — writes your company's name out instead of {{carrierName}}."],
  ])("check %j", (check, text) => {
    expect(checkText(check)).toBe(text);
  });

  it.each([
    [{ cite: "49 CFR 392.80", about: "texting while driving", known: true, fromInstructions: false }, "49 CFR 392.80 — texting while driving"],
    [{ cite: "49 CFR 392.80", about: null, known: true, fromInstructions: false }, "49 CFR 392.80"],
    [{ cite: "ARS 28-914", about: null, known: false, fromInstructions: true }, "ARS 28-914 — named in your instructions; not on the app's list"],
    [{ cite: "49 CFR 999.1", about: null, known: false, fromInstructions: false }, "49 CFR 999.1 — not on the app's list and not in your instructions: check it, or take it out"],
  ])("citation %j", (citation, text) => {
    expect(citationText(citation)).toBe(text);
  });

  it.each([
    [{ model: "model-7", instructions: "Say it", example: null }, "Drafted by model-7 from your instructions."],
    [{ model: null, instructions: null, example: null }, "Drafted with AI."],
    [
      { model: "model-7", instructions: "Say it", example: { name: "a.pdf", mimeType: "application/pdf", pages: 3, whose: "ours" as const } },
      "Drafted by model-7 from your instructions and an example (a PDF, 3 pages, your own paper).",
    ],
    [{ model: null, instructions: null, example: { name: "a.jpg", mimeType: "image/jpeg", pages: 1, whose: "sample" as const } }, "Drafted with AI from an example (a photo, 1 page, a sample from somewhere else)."],
  ])("source line %#", (fields, line) => {
    expect(sourceLine(fields)).toBe(line);
  });
});

describe("the paragraph diff", () => {
  it("splits at blank lines, trimming every line and dropping empty paragraphs", () => {
    expect(paragraphsOf("  One\r\n  two  \r\n\r\n\n   \nThree\r\rFour ")).toEqual(["One\ntwo", "Three", "Four"]);
  });

  const diff = (before: string[], after: string[]) => {
    const summary = changeSummary(before.join("\n\n"), after.join("\n\n"));
    return { line: changeCountLine(summary), changes: summary.changes };
  };

  it.each([
    ["nothing changed", ["A", "B"], ["A", "B"], "0 paragraphs changed, 0 added, 0 removed", []],
    ["one paragraph changed", ["A", "B", "C"], ["A", "b", "C"], "1 paragraph changed, 0 added, 0 removed", [{ kind: "changed", before: "B", after: "b" }]],
    ["one added in the middle", ["A", "C"], ["A", "B", "C"], "0 paragraphs changed, 1 added, 0 removed", [{ kind: "added", text: "B" }]],
    ["one taken out at the end", ["A", "B", "C"], ["A", "B"], "0 paragraphs changed, 0 added, 1 removed", [{ kind: "removed", text: "C" }]],
    [
      "changes around a kept paragraph pair in order",
      ["A", "x1", "x2", "K", "y1", "Z"],
      ["A", "n1", "K", "m1", "m2", "Z"],
      "2 paragraphs changed, 1 added, 1 removed",
      [
        { kind: "changed", before: "x1", after: "n1" },
        { kind: "removed", text: "x2" },
        { kind: "changed", before: "y1", after: "m1" },
        { kind: "added", text: "m2" },
      ],
    ],
    // Both "B" and "C" could be kept; the tie passes over the old text's paragraph first.
    ["a tie keeps the later match", ["B", "C"], ["C", "B"], "0 paragraphs changed, 1 added, 1 removed", [{ kind: "removed", text: "B" }, { kind: "added", text: "B" }]],
  ])("%s", (_, before, after, line, changes) => {
    const result = diff(before, after);
    expect(result.line).toBe(line);
    expect(result.changes).toEqual(changes);
  });

  it("pairs the whole middle in order when it is too large to align", () => {
    const olds = Array.from({ length: 500 }, (_, i) => `old ${i}`);
    const news = Array.from({ length: 500 }, (_, i) => `new ${i}`);
    // Aligned, "kept" would match; 501 × 501 is above 250,000, so every paragraph pairs in order.
    const summary = changeSummary(["head", "kept", ...olds].join("\n\n"), ["head", ...news, "kept"].join("\n\n"));
    expect([summary.changed, summary.added, summary.removed]).toEqual([501, 0, 0]);
    const small = changeSummary(["kept", ...olds.slice(0, 499)].join("\n\n"), [...news.slice(0, 499), "kept"].join("\n\n"));
    expect([small.changed, small.added, small.removed]).toEqual([0, 499, 499]);
  });
});

describe("the request", () => {
  it.each([
    ["  ", null, "Say what you need."],
    ["x".repeat(2000), null, null],
    ["x".repeat(2001), null, "That is 2001 characters; 2000 at most."],
    [`${"x".repeat(1000)}\n${"x".repeat(999)}`, null, "That is 2001 characters as sent (line breaks count as two); 2000 at most."],
    ["A policy", { name: "a.gif", type: "image/gif", size: 5 }, "The example has to be one of these: PDF, JPEG, PNG, WebP or HEIC."],
    ["A policy", { name: "a.pdf", type: "application/pdf", size: 0 }, "The example is empty. Choose the file again."],
  ])("%j with %j", (message, example, problem) => {
    expect(requestProblem({ message, example })).toBe(problem);
  });

  it("counts line breaks as two", () => {
    expect(requestCounter("ab\r\ncd")).toBe("6 / 2000 (line breaks count as two)");
    expect(requestCounter(" abc ")).toBe("3 / 2000");
  });

  it("takes the server's message only when it says something else than what was sent", () => {
    const answer = { id: "q1", requestedAt: "2026-02-10T15:00:00Z", promisedBy: "2026-02-12T15:00:00Z" };
    expect(readSentRequest({ ...answer, message: "A policy" }, " A policy ").message).toBe(
      "Sent. We prepare it within 24 hours, 48 at most, and write to you when it is ready.",
    );
    expect(readSentRequest({ ...answer, message: "We have it already." }, "A policy").message).toBe("We have it already.");
  });

  it("names an open request by short dates, with the year only when it is not this one", () => {
    setFleetTimezone("America/Phoenix");
    const now = Date.parse("2026-02-10T12:00:00Z");
    expect(openRequestLine({ id: "q", requestedAt: "2025-12-30T20:00:00Z", promisedBy: "2026-01-01" }, now)).toBe(
      "Requested Dec 30, 2025 — we promised it by Jan 1",
    );
  });

  it.each([
    [new ApiError(404, "Request failed (404)"), "The request could not be sent (error 404)."],
    [new ApiError(503, "Request failed (503)"), "The server did not answer in time. Try again in a minute."],
    [new TypeError("Failed to fetch"), "Could not reach the server. Check the connection and try again."],
  ])("%s", (error, text) => {
    expect(requestErrorText(error)).toBe(text);
  });
});
