// Writes public/handbook.html from its chapters in portals/handbook/; run it after a change
// there (`node scripts/write-handbook.mjs`). The export serves the file as it is.
import { writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { handbookHtml } from "../portals/handbook/page.mjs";

const target = fileURLToPath(new URL("../public/handbook.html", import.meta.url));
writeFileSync(target, handbookHtml());
console.log(`wrote ${target}`);
