// Words of a text, the query's words, and how one query word matches one index word.

export type MatchKind = "exact" | "prefix" | "inside" | "typo";

export const STOP_WORDS: ReadonlySet<string> = new Set([
  "a", "an", "and", "at", "by", "for", "in", "my", "of", "on", "the", "to", "with",
  "al", "ale", "cu", "de", "din", "la", "lui", "o", "pe", "si", "un", "vreau",
]);

/** Decomposed, without combining marks, lower case, split at everything that is neither letter nor digit. */
export function words(text: string): string[] {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .split(/[^\p{L}\p{N}]+/u)
    .filter((word) => word !== "");
}

/** The query's words without the stop words, or all of them when that leaves none. */
export function queryWords(query: string): string[] {
  const all = words(query);
  const kept = all.filter((word) => !STOP_WORDS.has(word));
  return kept.length > 0 ? kept : all;
}

const length = (word: string) => Array.from(word).length;

export function singular(word: string): string {
  return length(word) > 3 && word.endsWith("s") ? word.slice(0, -1) : word;
}

/** Optimal string alignment: insertions, deletions, substitutions and neighbour swaps, each 1. */
export function editDistance(a: string, b: string): number {
  const x = Array.from(a);
  const y = Array.from(b);
  const d: number[][] = Array.from({ length: x.length + 1 }, (_, i) => Array.from({ length: y.length + 1 }, (_, j) => (i === 0 ? j : j === 0 ? i : 0)));
  for (let i = 1; i <= x.length; i++) {
    for (let j = 1; j <= y.length; j++) {
      const cost = x[i - 1] === y[j - 1] ? 0 : 1;
      d[i][j] = Math.min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost);
      if (i > 1 && j > 1 && x[i - 1] === y[j - 2] && x[i - 2] === y[j - 1]) d[i][j] = Math.min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[x.length][y.length];
}

const hasDigit = (word: string) => /\p{N}/u.test(word);

function typoAllowance(query: string): number {
  const n = length(query);
  return n >= 8 ? 2 : n >= 4 ? 1 : 0;
}

function isTypo(query: string, word: string): boolean {
  if (hasDigit(query) || hasDigit(word) || length(word) < 4) return false;
  const allowance = typoAllowance(query);
  if (allowance === 0) return false;
  const q = length(query);
  const w = length(word);
  if (Math.abs(q - w) <= allowance && editDistance(query, word) <= allowance) return true;
  return w > q && editDistance(query, Array.from(word).slice(0, q).join("")) <= allowance;
}

/** How `query` matches `word`; typos count only when `typos` is allowed for this query word. */
export function matchWord(query: string, word: string, typos: boolean): MatchKind | null {
  if (query === word || singular(query) === singular(word)) return "exact";
  if (word.startsWith(query)) return "prefix";
  if (length(query) >= 2 && word.includes(query)) return "inside";
  if (typos && isTypo(query, word)) return "typo";
  return null;
}

/** Whether `query` matches any of `index` as exact, prefix or inside: then it may not match by typo. */
export function matchesLiterally(query: string, index: Iterable<string>): boolean {
  for (const word of index) if (matchWord(query, word, false) !== null) return true;
  return false;
}
