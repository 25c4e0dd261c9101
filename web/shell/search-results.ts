// The palette's results: sections scored against the query's words, the subjects they
// name, and the parts of a subject's file.

import { DEFAULT_KEYS, type SectionEntry } from "./search-index";
import { KIND_WORDS, type Subject } from "./search-subjects";
import { matchWord, matchesLiterally, queryWords, words, type MatchKind } from "./search-words";

export type Result =
  | { kind: "go"; key: string; title: string; description: string; href: string; newTab: boolean }
  | { kind: "pick"; key: string; title: string; description: string; entry: SectionEntry };

const TITLE_SCORE: Record<MatchKind, number> = { exact: 90, prefix: 80, inside: 40, typo: 20 };
const SYNONYM_SCORE: Record<MatchKind, number> = { exact: 70, prefix: 60, inside: 30, typo: 15 };
const NAME_SCORE: Record<MatchKind, number> = { exact: 100, prefix: 60, inside: 30, typo: 25 };
const FIRST_WORD_BONUS = 10;
const TITLE_START_BONUS = 50;
const KIND_WORD_SCORE = 10;
const RETIRED_PENALTY = 5;
export const MOST_RESULTS = 15;

interface Indexed {
  entry: SectionEntry;
  titleWords: string[];
  synonymWords: string[];
}

function indexed(entry: SectionEntry): Indexed {
  return {
    entry,
    titleWords: [...words(entry.title), ...words(entry.about?.part ?? "")],
    synonymWords: entry.synonyms.flatMap(words),
  };
}

const nameWords = (subject: Subject) => words(subject.name);

/** Query words that may match by typo: those that match no word of the index literally. */
function typoWords(query: string[], index: Iterable<string>): Set<string> {
  const all = [...index];
  return new Set(query.filter((word) => !matchesLiterally(word, all)));
}

function best(query: string, index: string[], scores: Record<MatchKind, number>, typos: boolean, firstBonus = false): number {
  let top = 0;
  index.forEach((word, position) => {
    const kind = matchWord(query, word, typos);
    if (!kind) return;
    const score = scores[kind] + (firstBonus && position === 0 && (kind === "exact" || kind === "prefix") ? FIRST_WORD_BONUS : 0);
    top = Math.max(top, score);
  });
  return top;
}

/** 0 unless every word scores; `phrase` is every word of the query, stop words included. */
function entryScore(item: Indexed, query: string[], phrase: string[], typos: ReadonlySet<string>): number {
  let total = 0;
  for (const word of query) {
    const allowed = typos.has(word);
    const score = Math.max(best(word, item.titleWords, TITLE_SCORE, allowed, true), best(word, item.synonymWords, SYNONYM_SCORE, allowed));
    if (score === 0) return 0;
    total += score;
  }
  return item.titleWords.join(" ").startsWith(phrase.join(" ")) ? total + TITLE_START_BONUS : total;
}

interface SubjectMatch {
  subject: Subject;
  score: number;
  named: boolean;
  rest: string[];
}

function namesKind(word: string, subject: Subject, typos: boolean): boolean {
  return KIND_WORDS[subject.kind].some((kindWord) => {
    const kind = matchWord(word, kindWord, typos);
    return kind === "exact" || kind === "typo" || (kind === "prefix" && Array.from(word).length >= 3);
  });
}

function matchSubject(subject: Subject, query: string[], typos: ReadonlySet<string>): SubjectMatch | null {
  const names = nameWords(subject);
  let score = 0;
  let matched = false;
  let named = false;
  const rest: string[] = [];
  for (const word of query) {
    const byName = best(word, names, NAME_SCORE, typos.has(word));
    if (byName > 0) {
      score += byName;
      matched = true;
      named ||= byName === NAME_SCORE.exact;
    } else if (namesKind(word, subject, typos.has(word))) {
      score += KIND_WORD_SCORE;
    } else {
      rest.push(word);
    }
  }
  if (!matched) return null;
  return { subject, score: subject.retired ? score - RETIRED_PENALTY : score, named, rest };
}

export function fits(entry: SectionEntry, subject: Subject): boolean {
  switch (entry.about?.needs) {
    case "driver":
      return subject.kind === "driver" && (!subject.recruit || entry.about.alsoRecruits === true);
    case "vehicle":
      return subject.kind === "truck" || subject.kind === "trailer";
    case "truck":
      return subject.kind === "truck";
    default:
      return false;
  }
}

function go(entry: SectionEntry): Result {
  return { kind: "go", key: entry.key, title: entry.title, description: entry.description, href: entry.href, newTab: entry.newTab === true };
}

function sectionResult(entry: SectionEntry): Result {
  return entry.about ? { kind: "pick", key: entry.key, title: entry.title, description: entry.description, entry } : go(entry);
}

function subjectResult(subject: Subject): Result {
  const file = subject.kind === "driver" ? "Driver file" : "Vehicle file";
  return {
    kind: "go",
    key: `${subject.kind}-${subject.id}`,
    title: subject.label,
    description: subject.detail ? `${file} · ${subject.detail}` : file,
    href: subject.href,
    newTab: false,
  };
}

/** The part of a subject's file that an `about` entry names. */
export function partResult(entry: SectionEntry, subject: Subject, withDetail: boolean): Result {
  return {
    kind: "go",
    key: `${entry.key}-${subject.id}`,
    title: `${subject.label} — ${entry.about!.part}`,
    description: withDetail && subject.detail ? subject.detail : entry.description,
    href: `${subject.href}#${entry.about!.anchor}`,
    newTab: false,
  };
}

/** Highest score first; equal scores keep the order they were made in. */
function ranked(scored: { score: number; result: Result }[]): Result[] {
  return scored
    .map((item, order) => ({ ...item, order }))
    .sort((a, b) => b.score - a.score || a.order - b.order)
    .map((item) => item.result);
}

export function defaultResults(offered: readonly SectionEntry[]): Result[] {
  return DEFAULT_KEYS.flatMap((key) => offered.filter((entry) => entry.key === key)).map(sectionResult);
}

/** Results outside picking: sections, subjects and the parts of one subject's file. */
export function searchResults(query: string, offered: readonly SectionEntry[], subjects: readonly Subject[]): Result[] {
  const wanted = queryWords(query);
  if (wanted.length === 0) return defaultResults(offered);
  const phrase = words(query);
  const entries = offered.map(indexed);
  const index = [
    ...entries.flatMap((item) => [...item.titleWords, ...item.synonymWords]),
    ...subjects.flatMap(nameWords),
    ...new Set(subjects.flatMap((subject) => KIND_WORDS[subject.kind])),
  ];
  const typos = typoWords(wanted, index);
  const parts = entries.filter((item) => item.entry.about);

  const scored: { score: number; result: Result }[] = [];
  for (const item of entries) {
    const score = entryScore(item, wanted, phrase, typos);
    if (score > 0) scored.push({ score, result: sectionResult(item.entry) });
  }
  const hits = subjects.map((subject) => matchSubject(subject, wanted, typos)).filter((hit): hit is SubjectMatch => hit !== null);
  for (const hit of hits) {
    if (hit.rest.length === 0) {
      scored.push({ score: hit.score, result: subjectResult(hit.subject) });
      continue;
    }
    for (const item of parts) {
      if (!fits(item.entry, hit.subject)) continue;
      const score = entryScore(item, hit.rest, hit.rest, typos);
      if (score > 0) scored.push({ score: hit.score + score, result: partResult(item.entry, hit.subject, false) });
    }
  }
  const whole = hits.filter((hit) => hit.rest.length === 0);
  if (whole.length === 1 && whole[0].named) {
    const [{ subject, score }] = whole;
    for (const item of parts) if (fits(item.entry, subject)) scored.push({ score: score - 1, result: partResult(item.entry, subject, false) });
  }
  return ranked(scored).slice(0, MOST_RESULTS);
}

/** Results while picking the subject for `entry`; `reading` while the subjects are still on their way. */
export function pickingResults(query: string, entry: SectionEntry, subjects: readonly Subject[], reading: boolean): Result[] {
  const fitting = subjects.filter((subject) => fits(entry, subject));
  if (fitting.length === 0) {
    if (reading) return [];
    const list = entry.about?.needs === "driver" ? "Open the list of drivers" : "Open the list of units";
    return [{ kind: "go", key: `by-hand-${entry.key}`, title: list, description: entry.description, href: entry.href, newTab: false }];
  }
  const wanted = queryWords(query);
  if (wanted.length === 0) return fitting.map((subject) => partResult(entry, subject, true));
  const index = [...fitting.flatMap(nameWords), ...new Set(fitting.flatMap((subject) => KIND_WORDS[subject.kind]))];
  const typos = typoWords(wanted, index);
  const scored = fitting
    .map((subject) => matchSubject(subject, wanted, typos))
    .filter((hit): hit is SubjectMatch => hit !== null && hit.rest.length === 0)
    .map((hit) => ({ score: hit.score, result: partResult(entry, hit.subject, false) }));
  return ranked(scored);
}
