#!/usr/bin/env node
// Packs a static export into the asset table linked into the program:
// a Brotli blob (pulled in by a generated .S with .incbin) and a generated
// C++ source holding the entries, the script hashes and a perfect-hash index.
//
//   node pack.mjs <export-dir> <out-dir> [--name NAME] [--function QUALIFIED]
//                 [--quality 0-11] [--cache DIR]
//
// NAME prefixes the generated files and the blob symbol; QUALIFIED is the
// C++ function that returns the table (default pommeray::web::embedded_assets).

import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { promisify } from "node:util";
import { brotliCompress, constants as zlibConstants } from "node:zlib";

const brotli = promisify(brotliCompress);

// ---------------------------------------------------------------------------
// Hashing (must match asset_path_hash and the slot rule in assets.cpp).

const MASK64 = (1n << 64n) - 1n;
const FNV_OFFSET = 0xcbf29ce484222325n;
const FNV_PRIME = 0x100000001b3n;
const GOLDEN = 0x9e3779b97f4a7c15n;

/** FNV-1a 64 over the bytes, the seed folded into the offset basis. */
export function fnv1a64(bytes, seed) {
  let h = FNV_OFFSET ^ BigInt.asUintN(64, BigInt(seed));
  for (const b of bytes) {
    h ^= BigInt(b);
    h = (h * FNV_PRIME) & MASK64;
  }
  return h;
}

/** The splitmix64 finaliser: spreads a displaced hash over all 64 bits. */
export function mix64(value) {
  let z = BigInt.asUintN(64, value);
  z = ((z ^ (z >> 30n)) * 0xbf58476d1ce4e5b9n) & MASK64;
  z = ((z ^ (z >> 27n)) * 0x94d049bb133111ebn) & MASK64;
  return z ^ (z >> 31n);
}

export function bucketOf(hash, bucketCount) {
  return Number(hash % BigInt(bucketCount));
}

export function slotOf(hash, displacement, slotCount) {
  return Number(mix64(hash + BigInt(displacement) * GOLDEN) % BigInt(slotCount));
}

/**
 * Hash-and-displace over the keys (Buffers), minimal: slot count = key count.
 * Returns { seed, displacements, order } where order[slot] is the key index.
 */
export function buildIndex(keys, { seed = 0x5eed0001n, maxDisplacement = 1 << 20 } = {}) {
  const n = keys.length;
  if (n === 0) throw new Error("cannot index an empty table");
  const bucketCount = Math.max(1, Math.ceil(n / 3));
  for (let attempt = 0; attempt < 64; attempt++, seed = BigInt.asUintN(64, seed + 0x9e37n)) {
    const hashes = keys.map((k) => fnv1a64(k, seed));
    const buckets = Array.from({ length: bucketCount }, () => []);
    hashes.forEach((h, i) => buckets[bucketOf(h, bucketCount)].push(i));
    const byFullness = buckets.map((members, b) => ({ b, members })).sort((x, y) => y.members.length - x.members.length);
    const order = new Array(n).fill(-1);
    const displacements = new Array(bucketCount).fill(0);
    let placedAll = true;
    for (const { b, members } of byFullness) {
      if (members.length === 0) break;
      let d = 0;
      for (; d < maxDisplacement; d++) {
        const slots = members.map((i) => slotOf(hashes[i], d, n));
        if (slots.every((s, j) => order[s] === -1 && slots.indexOf(s) === j)) {
          slots.forEach((s, j) => (order[s] = members[j]));
          displacements[b] = d;
          break;
        }
      }
      if (d === maxDisplacement) {
        placedAll = false;
        break;
      }
    }
    if (placedAll) return { seed, displacements, order };
  }
  throw new Error("could not build the perfect-hash index");
}

/** The policy form of a SHA-256: 'sha256-<base64>'. */
export function cspHash(bytes) {
  return `'sha256-${createHash("sha256").update(bytes).digest("base64")}'`;
}

// ---------------------------------------------------------------------------
// HTML scanning: tag markup only; raw-text element content is skipped.

const RAW_TEXT = new Set(["script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "noscript"]);
const SPACE = /[\t\n\f\r ]/;

function decodeCharacterReferences(value) {
  return value.replace(/&(?:#x([0-9a-f]+)|#([0-9]+)|(colon|tab|newline|amp));?/gi, (all, hex, dec, named) => {
    if (named) return { colon: ":", tab: "\t", newline: "\n", amp: "&" }[named.toLowerCase()];
    const code = hex ? parseInt(hex, 16) : parseInt(dec, 10);
    return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : all;
  });
}

/** An attribute value that a browser would run as a javascript: address. */
export function isJavascriptUrl(value) {
  // URL parsing strips leading C0 controls and spaces and drops tabs and newlines.
  const cleaned = decodeCharacterReferences(value)
    .replace(/^[\u0000-\u0020]+/, "")
    .replace(/[\t\n\r]/g, "");
  return /^javascript:/i.test(cleaned);
}

function findCaseInsensitive(text, needle, from) {
  const lower = needle.toLowerCase();
  for (let i = text.indexOf("<", from); i !== -1; i = text.indexOf("<", i + 1)) {
    if (text.substr(i, needle.length).toLowerCase() === lower) return i;
  }
  return -1;
}

/**
 * Scans one HTML page (a Buffer). Returns { scripts, problems }: scripts are
 * the raw byte ranges of inline scripts in page order, problems the inline
 * event handlers and javascript: addresses found in tag markup.
 */
export function scanHtml(buffer) {
  const text = buffer.toString("latin1"); // one char per byte, so offsets are byte offsets
  const scripts = [];
  const problems = [];
  let i = 0;
  while ((i = text.indexOf("<", i)) !== -1) {
    if (text.startsWith("<!--", i)) {
      const end = text.indexOf("-->", i + 4);
      i = end === -1 ? text.length : end + 3;
      continue;
    }
    const next = text[i + 1];
    if (next === "!" || next === "?" || next === "/") {
      const end = text.indexOf(">", i + 1);
      i = end === -1 ? text.length : end + 1;
      continue;
    }
    if (!/[A-Za-z]/.test(next ?? "")) {
      i += 1;
      continue;
    }
    // Start tag: name, then attributes up to the closing '>'.
    let j = i + 1;
    while (j < text.length && !SPACE.test(text[j]) && text[j] !== "/" && text[j] !== ">") j++;
    const tag = text.slice(i + 1, j).toLowerCase();
    const attributes = [];
    while (j < text.length && text[j] !== ">") {
      if (SPACE.test(text[j]) || text[j] === "/") {
        j++;
        continue;
      }
      const nameStart = j;
      j++; // a name may begin with '='
      while (j < text.length && !SPACE.test(text[j]) && !"/>=".includes(text[j])) j++;
      const name = text.slice(nameStart, j).toLowerCase();
      while (j < text.length && SPACE.test(text[j])) j++;
      let value = null;
      if (text[j] === "=") {
        j++;
        while (j < text.length && SPACE.test(text[j])) j++;
        const quote = text[j];
        if (quote === '"' || quote === "'") {
          const end = text.indexOf(quote, j + 1);
          const stop = end === -1 ? text.length : end;
          value = text.slice(j + 1, stop);
          j = Math.min(stop + 1, text.length);
        } else {
          const start = j;
          while (j < text.length && !SPACE.test(text[j]) && text[j] !== ">") j++;
          value = text.slice(start, j);
        }
      }
      attributes.push({ name, value });
    }
    const tagEnd = Math.min(j + 1, text.length);
    const line = () => text.slice(0, i).split("\n").length;
    for (const { name, value } of attributes) {
      if (name.length > 2 && name.startsWith("on")) {
        problems.push(`inline event handler "${name}" on <${tag}> (line ${line()})`);
      }
      if (value !== null && isJavascriptUrl(Buffer.from(value, "latin1").toString("utf8"))) {
        problems.push(`javascript: address in "${name}" of <${tag}> (line ${line()})`);
      }
    }
    i = tagEnd;
    if (RAW_TEXT.has(tag)) {
      const close = findCaseInsensitive(text, `</${tag}`, i);
      const contentEnd = close === -1 ? text.length : close;
      if (tag === "script" && !attributes.some((a) => a.name === "src")) {
        scripts.push({ start: i, end: contentEnd });
      }
      i = contentEnd;
    }
  }
  return { scripts, problems };
}

/** The hashes of a page's inline scripts, in page order. */
export function inlineScriptHashes(buffer) {
  return scanHtml(buffer).scripts.map(({ start, end }) => cspHash(buffer.subarray(start, end)));
}

// ---------------------------------------------------------------------------
// Generation.

/** Every file under the folder as { path: "/a/b.html", file }, sorted by path. */
export function listExport(root) {
  const found = [];
  const walk = (dir, prefix) => {
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
      const file = join(dir, entry.name);
      const path = `${prefix}/${entry.name}`;
      if (entry.isDirectory()) walk(file, path);
      else if (entry.isFile()) found.push({ path, file });
      else throw new Error(`${file}: not a regular file or folder`);
    }
  };
  walk(root, "");
  return found.sort((a, b) => Buffer.compare(Buffer.from(a.path), Buffer.from(b.path)));
}

const isHtml = (path) => /\.html$/i.test(path);
const isScript = (path) => /\.(?:js|mjs)$/i.test(path);

/** A C++ string literal holding exactly these bytes. */
export function cppString(bytes) {
  let out = '"';
  for (const b of Buffer.from(bytes)) {
    const c = String.fromCharCode(b);
    if (b >= 0x20 && b < 0x7f && c !== '"' && c !== "\\" && c !== "?") out += c;
    else out += `\\${b.toString(8).padStart(3, "0")}`;
  }
  return `${out}"`;
}

function compressOptions(path, size) {
  const text = /\.(?:html|js|mjs|css|json|txt|svg|csv|rtf|map)$/i.test(path);
  return (quality) => ({
    params: {
      [zlibConstants.BROTLI_PARAM_QUALITY]: quality,
      [zlibConstants.BROTLI_PARAM_MODE]: text ? zlibConstants.BROTLI_MODE_TEXT : zlibConstants.BROTLI_MODE_GENERIC,
      [zlibConstants.BROTLI_PARAM_SIZE_HINT]: size,
    },
  });
}

// Compressed files are kept by content, so a rebuild compresses only what changed.
async function compress(path, bytes, quality, cacheDir, used) {
  let cached;
  if (cacheDir) {
    const key = createHash("sha256").update(`q${quality}\0`).update(bytes).digest("hex");
    cached = join(cacheDir, `${key}.br`);
    used.add(`${key}.br`);
    if (existsSync(cached)) return readFileSync(cached);
  }
  const out = await brotli(bytes, compressOptions(path, bytes.length)(quality));
  if (cached) writeAtomically(cached, out);
  return out;
}

// Written whole and renamed, so an interrupted run leaves no half file.
function writeAtomically(file, content) {
  const temp = `${file}.tmp`;
  writeFileSync(temp, content);
  renameSync(temp, file);
}

/** Packs the export; throws an Error naming the file on a refused page. */
export async function pack({ exportDir, outDir, name = "pommeray_web_assets", fn = "pommeray::web::embedded_assets", quality = 11, cacheDir }) {
  if (!/^[A-Za-z_][A-Za-z0-9_]*$/.test(name)) throw new Error(`--name ${name}: not a C identifier`);
  if (!/^(?:[A-Za-z_][A-Za-z0-9_]*::)*[A-Za-z_][A-Za-z0-9_]*$/.test(fn)) throw new Error(`--function ${fn}: not a C++ name`);
  const files = listExport(exportDir);
  if (files.length === 0) throw new Error(`${exportDir}: the export holds no files`);

  const entries = files.map(({ path, file }) => ({ path, file, bytes: readFileSync(file) }));
  const refused = [];
  for (const entry of entries) {
    entry.inline = [];
    if (!isHtml(entry.path)) continue;
    const { scripts, problems } = scanHtml(entry.bytes);
    for (const problem of problems) refused.push(`${entry.file}: ${problem}`);
    entry.inline = scripts.map(({ start, end }) => cspHash(entry.bytes.subarray(start, end)));
  }
  if (refused.length > 0) {
    throw new Error(`pages with inline event handlers or javascript: addresses are not served:\n  ${refused.join("\n  ")}`);
  }
  const scriptHashes = [...new Set(entries.filter((e) => isScript(e.path)).map((e) => cspHash(e.bytes)))];

  const used = new Set();
  if (cacheDir) mkdirSync(cacheDir, { recursive: true });
  await Promise.all(entries.map(async (e) => (e.compressed = await compress(e.path, e.bytes, quality, cacheDir, used))));
  if (cacheDir) {
    for (const name of readdirSync(cacheDir)) if (!used.has(name)) rmSync(join(cacheDir, name), { force: true });
  }

  const index = buildIndex(entries.map((e) => Buffer.from(e.path)));
  const ordered = index.order.map((i) => entries[i]);
  let offset = 0;
  for (const e of ordered) {
    e.offset = offset;
    offset += e.compressed.length;
  }
  const blob = Buffer.concat(ordered.map((e) => e.compressed));

  mkdirSync(outDir, { recursive: true });
  const binFile = resolve(outDir, `${name}.bin`);
  const symbol = `${name}_blob`;
  writeAtomically(binFile, blob);
  writeAtomically(join(outDir, `${name}.S`), assembly(symbol, binFile));
  writeAtomically(join(outDir, `${name}.cpp`), cppSource({ symbol, fn, ordered, index, scriptHashes, blobSize: blob.length }));

  const raw = entries.reduce((sum, e) => sum + e.bytes.length, 0);
  return { entries: entries.length, stored: blob.length, raw, scriptHashes: scriptHashes.length, seed: index.seed };
}

function assembly(symbol, binFile) {
  const quoted = binFile.replace(/\\/g, "\\\\").replace(/"/g, '\\"');
  return `/* Generated by web/embed/pack.mjs; do not edit. */
    .section .rodata.${symbol},"a",@progbits
    .balign 16
    .globl ${symbol}
    .hidden ${symbol}
    .type ${symbol}, @object
${symbol}:
    .incbin "${quoted}"
    .size ${symbol}, . - ${symbol}
    .section .note.GNU-stack,"",@progbits
`;
}

function cppSource({ symbol, fn, ordered, index, scriptHashes, blobSize }) {
  const parts = fn.split("::");
  const fnName = parts.pop();
  const ns = parts.join("::");
  const lines = [];
  lines.push("// Generated by web/embed/pack.mjs; do not edit.");
  lines.push("#include <cstdint>");
  lines.push("#include <span>");
  lines.push("#include <string_view>");
  lines.push("");
  lines.push('#include "web/embed/assets.h"');
  lines.push("");
  lines.push(`extern "C" const std::uint8_t ${symbol}[${blobSize}];`);
  lines.push("");
  lines.push("namespace {");
  lines.push("");
  lines.push("using pommeray::web::AssetEntry;");
  lines.push("");
  ordered.forEach((e, slot) => {
    if (e.inline.length === 0) return;
    lines.push(`constexpr std::string_view kInline${slot}[] = {`);
    for (const h of e.inline) lines.push(`    ${cppString(h)},`);
    lines.push("};");
  });
  lines.push("");
  lines.push(`constinit const AssetEntry kEntries[${ordered.length}] = {`);
  ordered.forEach((e, slot) => {
    const hashes = e.inline.length === 0 ? "{}" : `kInline${slot}`;
    lines.push(`    {${cppString(e.path)}, {${symbol} + ${e.offset}, ${e.compressed.length}}, ${hashes}},`);
  });
  lines.push("};");
  lines.push("");
  lines.push(`constinit const std::uint32_t kDisplacements[${index.displacements.length}] = {`);
  for (let i = 0; i < index.displacements.length; i += 12) {
    lines.push(`    ${index.displacements.slice(i, i + 12).map((d) => `${d}u`).join(", ")},`);
  }
  lines.push("};");
  lines.push("");
  if (scriptHashes.length > 0) {
    lines.push("constexpr std::string_view kScriptHashes[] = {");
    for (const h of scriptHashes) lines.push(`    ${cppString(h)},`);
    lines.push("};");
  }
  const scripts = scriptHashes.length > 0 ? "kScriptHashes" : "std::span<const std::string_view>{}";
  lines.push("");
  lines.push("constinit const pommeray::web::AssetTable kTable{");
  lines.push(`    kEntries, pommeray::web::AssetIndex{0x${index.seed.toString(16)}ull, kDisplacements}, ${scripts}};`);
  lines.push("");
  lines.push("}  // namespace");
  lines.push("");
  if (ns) lines.push(`namespace ${ns} {`);
  lines.push(`const pommeray::web::AssetTable& ${fnName}() { return kTable; }`);
  if (ns) lines.push(`}  // namespace ${ns}`);
  return `${lines.join("\n")}\n`;
}

// ---------------------------------------------------------------------------
// Command line.

function parseArgs(argv) {
  const positional = [];
  const options = {};
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg.startsWith("--")) {
      if (i + 1 >= argv.length) throw new Error(`${arg} needs a value`);
      options[arg.slice(2)] = argv[++i];
    } else positional.push(arg);
  }
  if (positional.length !== 2) throw new Error("usage: pack.mjs <export-dir> <out-dir> [--name NAME] [--function NAME] [--quality Q] [--cache DIR]");
  const quality = options.quality === undefined ? 11 : Number(options.quality);
  if (!Number.isInteger(quality) || quality < 0 || quality > 11) throw new Error(`--quality ${options.quality}: not 0 to 11`);
  return {
    exportDir: resolve(positional[0]),
    outDir: resolve(positional[1]),
    name: options.name,
    fn: options.function,
    quality,
    cacheDir: options.cache ? resolve(options.cache) : undefined,
  };
}

if (process.argv[1] && import.meta.url === pathToFileURL(resolve(process.argv[1])).href) {
  const started = Date.now();
  try {
    const args = parseArgs(process.argv.slice(2));
    const clean = Object.fromEntries(Object.entries(args).filter(([, v]) => v !== undefined));
    const r = await pack(clean);
    console.log(
      `packed ${r.entries} files: ${r.raw} bytes into ${r.stored} stored, ${r.scriptHashes} script hashes, ${Date.now() - started} ms`,
    );
  } catch (error) {
    console.error(`pack.mjs: ${error.message}`);
    process.exit(1);
  }
}
