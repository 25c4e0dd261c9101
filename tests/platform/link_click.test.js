// The link-click page script against a small fake DOM: which clicks go to the opener.
// Run with: node --test tests/platform/link_click.test.js
"use strict";

const test = require("node:test");
const assert = require("node:assert");
const fs = require("node:fs");
const path = require("node:path");
const vm = require("node:vm");

const SCRIPT = fs.readFileSync(path.join(__dirname, "../../platform/scripts/link_click.js"), "utf8");
const PAGE = "app://localhost/documents/";

function element(tag, attrs, parent) {
  const el = {
    nodeType: 1,
    tagName: tag.toUpperCase(),
    parentElement: parent || null,
    target: attrs.target || "",
    matches(selector) {
      assert.strictEqual(selector, "a[href]");
      return this.tagName === "A" && attrs.href !== undefined;
    },
    closest(selector) {
      for (let n = this; n; n = n.parentElement) if (n.matches(selector)) return n;
      return null;
    },
  };
  if (tag === "a" && attrs.href !== undefined) el.href = new URL(attrs.href, PAGE).href;
  return el;
}

function page({ desktop = true, invoke } = {}) {
  const calls = [];
  const warnings = [];
  let listener = null;
  const window = {
    addEventListener(type, fn, options) {
      assert.strictEqual(type, "click");
      assert.ok(!options, "bubble phase");
      listener = fn;
    },
  };
  if (desktop) {
    window.__DRUVO_DESKTOP__ = {
      // Copied out of the script's realm so that deepStrictEqual compares plain values.
      invoke: invoke || ((name, args) => (calls.push({ name, args: JSON.parse(JSON.stringify(args)) }), Promise.resolve(null))),
    };
  }
  const context = vm.createContext({ window, URL, Promise, console: { warn: (...a) => warnings.push(a) } });
  vm.runInContext(SCRIPT, context);
  assert.ok(listener, "the script listens for clicks");

  function click(link, init = {}) {
    const inner = element("span", {}, link);
    const event = {
      button: 0,
      metaKey: false,
      altKey: false,
      ctrlKey: false,
      shiftKey: false,
      defaultPrevented: false,
      ...init,
      target: inner,
      composedPath: () => [inner, link, { nodeType: 9 }, window],
      preventDefault() {
        this.defaultPrevented = true;
      },
    };
    listener(event);
    return event;
  }
  return { click, calls, warnings };
}

test("which clicks go to the opener", () => {
  const cases = [
    { name: "plain click on an http link", link: { href: "http://example.com/" }, opened: false },
    { name: "_blank http link", link: { href: "http://example.com/a", target: "_blank" }, opened: true },
    { name: "_blank blob link", link: { href: "blob:app://localhost/1234", target: "_blank" }, opened: false },
    { name: "ctrl+click https link", link: { href: "https://example.com/" }, init: { ctrlKey: true }, opened: true },
    { name: "shift+click mailto link", link: { href: "mailto:a@example.com" }, init: { shiftKey: true }, opened: true },
    { name: "already prevented", link: { href: "https://example.com/", target: "_blank" }, init: { defaultPrevented: true }, opened: false },
    { name: "meta key", link: { href: "https://example.com/", target: "_blank" }, init: { metaKey: true }, opened: false },
    { name: "alt key", link: { href: "https://example.com/", target: "_blank" }, init: { altKey: true }, opened: false },
    { name: "middle button", link: { href: "https://example.com/", target: "_blank" }, init: { button: 1 }, opened: false },
    { name: "mailto _blank", link: { href: "mailto:office@example.com", target: "_blank" }, opened: true },
    { name: "tel _blank", link: { href: "tel:+16025550142", target: "_blank" }, opened: true },
    { name: "relative _blank link on the app's own origin", link: { href: "/units/", target: "_blank" }, opened: false },
    { name: "javascript: with ctrl", link: { href: "javascript:void(0)" }, init: { ctrlKey: true }, opened: false },
    { name: "anchor without href", link: { target: "_blank" }, opened: false },
  ];
  for (const c of cases) {
    const p = page();
    const event = p.click(element("a", c.link), c.init);
    assert.strictEqual(event.defaultPrevented, c.opened || !!(c.init && c.init.defaultPrevented), c.name);
    if (c.opened) {
      assert.deepStrictEqual(p.calls, [{ name: "plugin:opener|open_url", args: { url: new URL(c.link.href, PAGE).href } }], c.name);
    } else {
      assert.deepStrictEqual(p.calls, [], c.name);
    }
  }
});

test("a click outside any link is left alone", () => {
  const p = page();
  const event = p.click(element("div", {}), { ctrlKey: true });
  assert.strictEqual(event.defaultPrevented, false);
  assert.deepStrictEqual(p.calls, []);
});

test("without the desktop object the click is left to the page and nothing throws", () => {
  const p = page({ desktop: false });
  const event = p.click(element("a", { href: "https://example.com/", target: "_blank" }));
  assert.strictEqual(event.defaultPrevented, false);
});

test("a refusal is warned about, not thrown", async () => {
  const refused = page({ invoke: () => Promise.reject("refused") });
  refused.click(element("a", { href: "https://example.com/", target: "_blank" }));
  const throwing = page({
    invoke: () => {
      throw new Error("gone");
    },
  });
  throwing.click(element("a", { href: "https://example.com/", target: "_blank" }));
  await new Promise((resolve) => setImmediate(resolve));
  assert.strictEqual(refused.warnings.length, 1);
  assert.strictEqual(throwing.warnings.length, 1);
});
