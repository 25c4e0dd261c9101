// Builds the handbook's one HTML file from its chapters: its own styles, its pictures as
// data addresses, and the finder's script, so that the file fetches nothing else.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { CHAPTERS, DESCRIPTION, TITLE } from "./chapters.mjs";

const here = (name) => fileURLToPath(new URL(name, import.meta.url));

export const esc = (text) => String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// Pictures are 640 × 430: the pages pictured at 1280 × 860, halved.
const PICTURE = { width: 640, height: 430 };

function picture({ file, alt, caption }) {
  const data = readFileSync(here(`pictures/${file}`)).toString("base64");
  const type = file.endsWith(".png") ? "image/png" : "image/jpeg";
  return `<figure><img src="data:${type};base64,${data}" alt="${esc(alt)}" width="${PICTURE.width}" height="${PICTURE.height}" loading="lazy"><figcaption>${esc(caption)}</figcaption></figure>`;
}

function screen(entry) {
  const find = `${entry.name} ${entry.summary}`.toLowerCase();
  const controls = entry.controls.map(([control, what]) => `<dt>${esc(control)}</dt><dd>${esc(what)}</dd>`).join("");
  return [
    `<details class="screen" data-find="${esc(find)}">`,
    `<summary><strong>${esc(entry.name)}</strong> <code>${esc(entry.route)}</code> <span class="who">${esc(entry.who)}</span></summary>`,
    `<div class="body"><p>${esc(entry.summary)}</p>`,
    `<h4>Who may open it</h4><p>${esc(entry.whoMayOpen)}</p>`,
    `<h4>What you can do here</h4><dl>${controls}</dl></div>`,
    `</details>`,
  ].join("\n");
}

// A chapter's body: authored HTML, with pictures named as {{picture:N}} in it.
function body(chapter) {
  return (chapter.html ?? "").replace(/\{\{picture:(\d+)\}\}/g, (_, n) => picture(chapter.pictures[Number(n)]));
}

function chapter(part) {
  const screens = (part.screens ?? []).map(screen).join("\n");
  return `<section class="part" id="${part.anchor}">\n<p class="rail-no">${esc(part.rail)}</p>\n<h2>${esc(part.heading)}</h2>\n${body(part)}\n${screens}\n</section>`;
}

function railList(title, parts) {
  const items = parts.map((part) => `<li><a href="#${part.anchor}"><span class="no">${esc(part.rail)}</span><span>${esc(part.label)}</span></a></li>`).join("\n");
  return `<h3>${esc(title)}</h3>\n<ol>\n${items}\n</ol>`;
}

export function handbookHtml() {
  const css = readFileSync(here("handbook.css"), "utf8");
  const script = readFileSync(here("find-box.js"), "utf8");
  const guide = CHAPTERS.filter((part) => part.list === "guide");
  const reference = CHAPTERS.filter((part) => part.list === "reference");
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${esc(TITLE)}</title>
<meta name="description" content="${esc(DESCRIPTION)}">
<style>
${css}</style>
</head>
<body>
<div class="layout">
<nav class="rail" aria-label="Contents">
<h2>Contents</h2>
<div class="finder">
<label for="find">Find a screen</label>
<input id="find" type="search" placeholder="odometer, PIN, signature…" autocomplete="off">
<output id="find-count" for="find" aria-live="polite"></output>
</div>
${railList("The guide", guide)}
${railList("The reference", reference)}
</nav>
<main>
<header class="top">
<h1>${esc(TITLE)}</h1>
<p>${esc(DESCRIPTION)}</p>
</header>
${CHAPTERS.map(chapter).join("\n")}
</main>
</div>
<script>
${script}</script>
</body>
</html>
`;
}
