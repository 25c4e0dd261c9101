// Exports the front end (`npm run build`) into web/out, unless out/ already holds the export of
// these very sources and settings: the builds of one checkout (test, release, ...) then share
// one export instead of each making the same one again. What was exported from what is recorded
// beside out/, with a digest of out/ itself, so an export changed since (a `next build` by hand)
// is made again.
// Usage: node export.mjs <web-dir> <sources-list> <settings-file> <npm>
// The environment passes through to `npm run build`.
import { spawnSync } from "node:child_process";
import { createHash } from "node:crypto";
import { readdirSync, readFileSync, rmSync, writeFileSync, renameSync } from "node:fs";
import { join, relative } from "node:path";

const [webDir, sourcesList, settingsFile, npm] = process.argv.slice(2);
if (!npm) throw new Error("usage: export.mjs <web-dir> <sources-list> <settings-file> <npm>");
const outDir = join(webDir, "out");
const recordFile = join(webDir, ".export-record.json");

function filesUnder(dir) {
  const found = [];
  for (const entry of readdirSync(dir, { withFileTypes: true })) {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) found.push(...filesUnder(path));
    else found.push(path);
  }
  return found;
}

// Each file by its path under `root` and its bytes; the order is the paths'.
function digestOf(files, root, extra = "") {
  const hash = createHash("sha256").update(extra).update("\0");
  for (const file of [...files].sort()) {
    hash.update(relative(root, file)).update("\0");
    let bytes;
    try {
      bytes = readFileSync(file);
    } catch {
      bytes = null; // gone since the list was made: the build will say so
    }
    hash.update(bytes ? createHash("sha256").update(bytes).digest("hex") : "missing").update("\0");
  }
  return hash.digest("hex");
}

const sources = readFileSync(sourcesList, "utf8").split("\n").filter(Boolean);
const inputs = digestOf(sources, webDir, readFileSync(settingsFile, "utf8"));

function outDigest() {
  try {
    return digestOf(filesUnder(outDir), outDir);
  } catch {
    return null; // no export there
  }
}

let record = null;
try {
  record = JSON.parse(readFileSync(recordFile, "utf8"));
} catch {
  // none yet, or unreadable: export
}
if (record?.inputs === inputs && record.out !== undefined && record.out === outDigest()) {
  console.log("export: web/out already holds the export of these sources");
  process.exit(0);
}

// A build that fails or is cut off halfway leaves no record behind.
rmSync(recordFile, { force: true });
const build = spawnSync(npm, ["run", "build"], { cwd: webDir, stdio: "inherit" });
if (build.status !== 0) {
  console.error(`export: npm run build failed (${build.error?.message ?? `status ${build.status}`})`);
  process.exit(1);
}
const written = `${recordFile}.part`;
writeFileSync(written, `${JSON.stringify({ inputs, out: outDigest() })}\n`);
renameSync(written, recordFile);
