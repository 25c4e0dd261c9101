// One visual vocabulary: the page modules draw with the style sheet's tokens only.
import { readFileSync, readdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const WEB = fileURLToPath(new URL("../../web/", import.meta.url));
const SKIPPED = new Set(["node_modules", "out", ".next", "public"]);

function files(folder: string, ending: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    if (SKIPPED.has(entry.name)) return [];
    const full = path.join(folder, entry.name);
    if (entry.isDirectory()) return files(full, ending);
    return entry.name.endsWith(ending) ? [full] : [];
  });
}

const sheet = readFileSync(path.join(WEB, "core/global.css"), "utf8");
const root = /:root\s*{([^}]*)}/.exec(sheet)![1];
const tokens = new Set([...root.matchAll(/(--[a-z0-9-]+)\s*:/g)].map((match) => match[1]));
// Properties a component sets on its own element (geometry, a measured height).
const setByComponents = new Set(files(WEB, ".tsx").flatMap((file) => [...readFileSync(file, "utf8").matchAll(/"(--[a-z0-9-]+)"/g)].map((match) => match[1])));
const modules = files(WEB, ".module.css").map((file) => ({ name: path.relative(WEB, file), text: readFileSync(file, "utf8") }));
const outsideRoot = sheet.replace(/:root\s*{[^}]*}/, "");

describe("the style sheet's tokens", () => {
  it.each(modules)("$name uses only tokens the style sheet defines", ({ text }) => {
    const declared = new Set([...text.matchAll(/(--[a-z0-9-]+)\s*:/g)].map((match) => match[1]));
    const unknown = [...text.matchAll(/var\((--[a-z0-9-]+)/g)]
      .map((match) => match[1])
      .filter((name) => !tokens.has(name) && !setByComponents.has(name) && !declared.has(name));
    expect(unknown).toEqual([]);
  });

  it.each(modules)("$name copies no colour and hard-codes no fallback", ({ text }) => {
    expect(text.match(/#[0-9a-f]{3,8}\b|\b(rgba?|hsla?)\(|(?<![-\w])(white|black)(?![-\w])/gi)).toBeNull();
    expect(text.match(/var\(--[a-z0-9-]+\s*,/g)).toBeNull();
  });

  it.each([...modules, { name: "core/global.css", text: outsideRoot }])("$name takes every layer from the scale", ({ text }) => {
    const layers = [...text.matchAll(/z-index:\s*([^;]+);/g)].map((match) => match[1].trim());
    expect(layers.filter((layer) => !/^var\(--layer-[a-z]+\)$/.test(layer) || !tokens.has(layer.slice(4, -1)))).toEqual([]);
  });

  it("orders the layers: the viewer above the banner, the saved notice above the viewer, the lock screen above all", () => {
    const layer = (name: string) => Number(new RegExp(`--layer-${name}:\\s*(\\d+)`).exec(root)![1]);
    const order = ["float", "header", "overlay", "menu", "dialog", "banner", "viewer", "toast", "lock"].map(layer);
    expect(order).toEqual([...order].sort((a, b) => a - b));
    expect(new Set(order).size).toBe(order.length);
  });
});
