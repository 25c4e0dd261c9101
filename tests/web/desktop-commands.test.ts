// The commands the bridge sends must be in the desktop side's command table:
// one that is not answers "Command {name} not found" at run time.
import { readFileSync } from "node:fs";
import ts from "typescript";
import { describe, expect, test } from "vitest";

const ROOT = new URL("../../", import.meta.url);
const read = (path: string) => readFileSync(new URL(path, ROOT), "utf8");

/** The names of the table's entries, written `{"name", Run::…`. */
function tableCommands(source: string): string[] {
  return [...source.matchAll(/\{\s*"([^"\\]+)"\s*,\s*Run::/g)].map((match) => match[1]);
}

/**
 * The names passed to `send`, the bridge's one road to `invoke`. Any other use
 * of `send` or of `invoke` is unreadable: it could send a command unseen.
 */
function bridgeCommands(source: string): { names: string[]; unreadable: string[] } {
  const file = ts.createSourceFile("desktop-bridge.ts", source, ts.ScriptTarget.Latest, true);
  const names: string[] = [];
  const unreadable: string[] = [];
  const where = (node: ts.Node) => `line ${file.getLineAndCharacterOfPosition(node.getStart()).line + 1}: ${node.parent.getText()}`;

  const visit = (node: ts.Node, inSend: boolean): void => {
    if (ts.isFunctionDeclaration(node) && node.name?.text === "send") {
      node.forEachChild((child) => visit(child, true));
      return;
    }
    if (ts.isIdentifier(node) && node.text === "send" && !ts.isFunctionDeclaration(node.parent)) {
      const call = node.parent;
      const first = ts.isCallExpression(call) && call.expression === node ? call.arguments[0] : undefined;
      if (first && ts.isStringLiteralLike(first)) names.push(first.text);
      else unreadable.push(where(node));
    }
    const invoke = (ts.isIdentifier(node) || ts.isStringLiteralLike(node)) && node.text === "invoke";
    // The one allowed outside `send`: the method's declaration on the injected object.
    if (invoke && !inSend && !ts.isMethodSignature(node.parent)) unreadable.push(where(node));
    node.forEachChild((child) => visit(child, inSend));
  };
  visit(file, false);
  return { names, unreadable };
}

describe("the bridge's commands and the desktop side's table", () => {
  test("every command the bridge sends is in app/commands.cpp", () => {
    const table = tableCommands(read("app/commands.cpp"));
    const bridge = bridgeCommands(read("web/core/desktop-bridge.ts"));

    expect(table, "no command names read from app/commands.cpp").not.toEqual([]);
    expect(bridge.names, "no command names read from web/core/desktop-bridge.ts").not.toEqual([]);
    const missing = [...new Set(bridge.names.filter((name) => !table.includes(name)))];
    // Both lists in one assertion, so a failure names every offender.
    expect({ unreadable: bridge.unreadable, missing }).toEqual({ unreadable: [], missing: [] });
  });

  const SEND = "async function send(command: string) { return desktop.invoke(command, {}); }\n";
  test.each<[string, string, string[], number]>([
    ["a literal name", 'send("load_credentials");', ["load_credentials"], 0],
    ["a typed call", 'send<string | null>("take_route_request", {}, null);', ["take_route_request"], 0],
    ["a name in a variable", "const name = 'x'; send(name);", [], 1],
    ["send passed on", "const go = send; go('x');", [], 1],
    ["invoke outside send", 'desktopObject()!.invoke("lock_app", {});', [], 1],
    ["invoke by a string key", 'desktopObject()!["invoke"]("lock_app", {});', [], 1],
    ["invoke taken apart", "const { invoke } = desktopObject()!;", [], 1],
  ])("the bridge reader: %s", (_, body, names, unreadable) => {
    const found = bridgeCommands(SEND + body);
    expect(found.names).toEqual(names);
    expect(found.unreadable).toHaveLength(unreadable);
  });
});
