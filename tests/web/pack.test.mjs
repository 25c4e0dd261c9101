import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliDecompressSync } from "node:zlib";
import { afterEach, describe, expect, test } from "vitest";
import {
  bucketOf,
  buildIndex,
  cspHash,
  fnv1a64,
  inlineScriptHashes,
  listExport,
  pack,
  scanHtml,
  slotOf,
} from "@/embed/pack.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const packer = join(here, "../../web/embed/pack.mjs");
const fixture = join(here, "fixture");
const sha = (text) => `'sha256-${createHash("sha256").update(text).digest("base64")}'`;

const temporary = [];
function tempDir() {
  const dir = mkdtempSync(join(tmpdir(), "pack-test-"));
  temporary.push(dir);
  return dir;
}
afterEach(() => {
  while (temporary.length) rmSync(temporary.pop(), { recursive: true, force: true });
});

describe("refused markup", () => {
  const problems = (html) => scanHtml(Buffer.from(html)).problems;

  test.each([
    ['<a onclick="go()">x</a>', "onclick"],
    ["<body onload=init()>", "onload"],
    ["<img src=x ONERROR='y'>", "onerror"],
    ['<svg><circle onmouseover="x"/></svg>', "onmouseover"],
    ['<a href="javascript:void(0)">x</a>', "javascript:"],
    ["<a href=' JaVaScRiPt:x'>x</a>", "javascript:"],
    ['<a href="jav&#x61;script&colon;x">x</a>', "javascript:"],
    ['<a href="java\tscript:x">x</a>', "javascript:"],
    ["<iframe src=javascript:x></iframe>", "javascript:"],
    ['<form action="javascript:x"></form>', "javascript:"],
  ])("%s is refused", (html, what) => {
    const found = problems(html);
    expect(found).toHaveLength(1);
    expect(found[0]).toContain(what);
  });

  test.each([
    "<script>var a = '<a onclick=x href=javascript:y>';</script>",
    '<script type="module">document.body.onclick = () => {};</script>',
    "<style>a[onclick]{color:red} .x{background:url(javascript:x)}</style>",
    "<!-- <a onclick=x href=javascript:y> -->",
    "<title><b onclick=x></title>",
    "<p>onclick=x and javascript:y in text</p>",
    '<div data-onclick="x" title="onclick=y"></div>',
    '<div title="<b onclick=x>" data-x=\'javascript\'></div>',
    '<a href="/javascript:x">x</a>',
    '<meta name="description" content="No javascript: needed">',
  ])("%s is served", (html) => {
    expect(problems(html)).toEqual([]);
  });

  test("the build fails naming the page", () => {
    const dir = tempDir();
    mkdirSync(join(dir, "export/units"), { recursive: true });
    writeFileSync(join(dir, "export/index.html"), "<p>fine</p>");
    writeFileSync(join(dir, "export/units/index.html"), '<main>\n<button onclick="x()">Go</button></main>');
    const run = spawnSync(process.execPath, [packer, join(dir, "export"), join(dir, "gen")], { encoding: "utf8" });
    expect(run.status).not.toBe(0);
    expect(run.stderr).toContain(join(dir, "export/units/index.html"));
    expect(run.stderr).toContain('"onclick" on <button> (line 2)');
  });
});

describe("inline scripts", () => {
  test("are the raw bytes of src-less scripts, in page order", () => {
    const page =
      "<html><head><script>A()</script><script src=\"/x.js\"></script>" +
      '<script id="_R_" type="module">var t = "</div>";</script></head>' +
      "<body><SCRIPT>\"é\"</SCRIPT><script async src=/y.js></script><script></script></body></html>";
    expect(inlineScriptHashes(Buffer.from(page))).toEqual([
      sha("A()"),
      sha('var t = "</div>";'),
      sha(Buffer.from('"é"', "utf8")),
      sha(""),
    ]);
  });

  test("hashes are written in the policy's form", () => {
    expect(cspHash(Buffer.alloc(0))).toBe("'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  });
});

describe("perfect-hash index", () => {
  test("hashes agree with the C++ asset_path_hash", () => {
    // The same table is in tests/web/assets_test.cpp.
    const cases = [
      ["", 0n, 0xcbf29ce484222325n],
      ["a", 0n, 0xaf63dc4c8601ec8cn],
      ["/index.html", 0n, 0xc0db15da98438971n],
      ["/index.html", 0x5eed0001n, 0x0e0ac8d70f5190c6n],
      ["/units/detail/index.txt", 0xffffffffffffffffn, 0x8bb379b848ec3f8fn],
      ["/café", 42n, 0x40b2cba243219286n],
    ];
    for (const [path, seed, hash] of cases) expect(fnv1a64(Buffer.from(path), seed)).toBe(hash);
  });

  test.each([1, 2, 7, 600, 2000])("places %i keys in distinct slots", (n) => {
    const keys = Array.from({ length: n }, (_, i) => Buffer.from(`/route-${i}/index.${i % 2 ? "txt" : "html"}`));
    const { seed, displacements, order } = buildIndex(keys);
    expect([...order].sort((a, b) => a - b)).toEqual(keys.map((_, i) => i));
    keys.forEach((key, i) => {
      const h = fnv1a64(key, seed);
      expect(order[slotOf(h, displacements[bucketOf(h, displacements.length)], n)]).toBe(i);
    });
  });
});

describe("packing", () => {
  test("the fixture packs into a blob, an assembly file and a table", async () => {
    const out = tempDir();
    const result = await pack({ exportDir: fixture, outDir: out, name: "fx", fn: "ns::fx", quality: 5 });
    const files = listExport(fixture);
    expect(result.entries).toBe(files.length);

    const asm = readFileSync(join(out, "fx.S"), "utf8");
    expect(asm).toContain(`.incbin "${join(out, "fx.bin")}"`);
    expect(asm).toContain('.section .note.GNU-stack,"",@progbits');

    const cpp = readFileSync(join(out, "fx.cpp"), "utf8");
    const blob = readFileSync(join(out, "fx.bin"));
    expect(cpp).toContain(`fx_blob[${blob.length}]`);
    expect(cpp).toContain("namespace ns {\nconst pommeray::web::AssetTable& fx() { return kTable; }");
    const rows = [...cpp.matchAll(/\{"([^"]+)", \{fx_blob \+ (\d+), (\d+)\}, (\w+|\{\})\}/g)];
    expect(rows.map((r) => r[1]).sort()).toEqual(files.map((f) => f.path).sort());
    for (const [, path, offset, size] of rows) {
      const stored = blob.subarray(Number(offset), Number(offset) + Number(size));
      expect(brotliDecompressSync(stored).equals(readFileSync(join(fixture, path)))).toBe(true);
    }
    for (const script of ["_next/static/app.js", "pdfjs/worker.mjs"]) {
      expect(cpp).toContain(cspHash(readFileSync(join(fixture, script))));
    }
  });

  test("an empty export is refused", async () => {
    await expect(pack({ exportDir: tempDir(), outDir: tempDir() })).rejects.toThrow("the export holds no files");
  });
});
