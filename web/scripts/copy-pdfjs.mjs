// Copies the PDF.js worker and its data from pdfjs-dist into public/ so the
// export serves them from the app's own files.
import { cpSync, existsSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";

const web = join(dirname(fileURLToPath(import.meta.url)), "..");
const source = join(web, "node_modules", "pdfjs-dist");
const { version } = JSON.parse(readFileSync(join(source, "package.json"), "utf8"));
const target = join(web, "public", "pdfjs", version);

rmSync(join(web, "public", "pdfjs"), { recursive: true, force: true });
mkdirSync(target, { recursive: true });
cpSync(join(source, "build", "pdf.worker.min.mjs"), join(target, "pdf.worker.min.mjs"));
for (const folder of ["cmaps", "standard_fonts", "wasm", "iccs"]) {
  const from = join(source, folder);
  if (!existsSync(from)) throw new Error(`pdfjs-dist ${version} has no ${folder}/ folder`);
  cpSync(from, join(target, folder), { recursive: true });
}
console.log(`copied PDF.js ${version} data to public/pdfjs/${version}/`);
