"use client";
// The search palette: a modal dialog that finds a section, a truck or trailer, or a
// driver from a few typed words, opened and closed with Control+K.

import { useEffect, useId, useMemo, useRef, useState, type CSSProperties, type KeyboardEvent } from "react";
import { usePathname, useRouter } from "next/navigation";
import { apiFetch, fetchAllPages } from "@/core/api-client";
import { Dialog } from "./dialog";
import { SECTION_INDEX, type SectionEntry } from "./search-index";
import { entryOffered } from "./search-offer";
import { pickingResults, searchResults, type Result } from "./search-results";
import { readSubjects, type SubjectAnswers } from "./search-subjects";
import type { LandingOptions } from "./section-landing";
import styles from "./search-palette.module.css";

export interface SearchPaletteProps {
  open: boolean;
  onOpen: () => void;
  onClose: () => void;
  role: string | null | undefined;
  /** The fleet configuration's ELD availability. */
  hasEld: boolean;
  /** The shell's test of a route (`offersRoute` with the user's menu). */
  offer: (route: string) => boolean;
  /** The page kit's section landing; without it a route's fragment is left to the browser. */
  landOnSection?: (id: string, options: LandingOptions) => void;
}

type Reading = "idle" | "reading" | "read" | "failed";

export const SEARCH_TEXTS = {
  placeholder: "Search the app…",
  name: "Search for a section, a truck or a driver",
  hint: "Type a section, a truck number or a driver’s name. Try “fuel” or “pay period”.",
  reading: "Reading the trucks and drivers…",
  nothingYet: "There is nothing to choose from yet.",
  notRead: " The trucks and drivers could not be read just now, so only the sections were searched.",
} as const;

const NOTICE_MS = 6000;

export function pickPrompt(entry: SectionEntry): string {
  switch (entry.about?.needs) {
    case "truck":
      return "Which truck?";
    case "vehicle":
      return "Which truck or trailer?";
    case "driver":
      return "Which driver?";
    default:
      return "Which one?";
  }
}

function nothingText(query: string, picking: boolean, reading: Reading): string {
  if (reading === "reading") return SEARCH_TEXTS.reading;
  if (picking) return query ? `Nothing matches “${query}”. Check the number or the spelling of the name.` : SEARCH_TEXTS.nothingYet;
  const text = `Nothing matches “${query}”. Try one word, such as fuel or documents, a truck number, or part of a driver’s name.`;
  return reading === "failed" ? text + SEARCH_TEXTS.notRead : text;
}

/** The trucks and drivers, read the first time the palette opens; a failure reads them all again at the next opening. */
function useSubjectAnswers(open: boolean, offer: (route: string) => boolean) {
  const [reading, setReading] = useState<Reading>("idle");
  const [answers, setAnswers] = useState<SubjectAnswers>({});
  const offerRef = useRef(offer);
  offerRef.current = offer;

  useEffect(() => {
    if (!open || reading === "reading" || reading === "read") return;
    setReading("reading");
    const keep = (part: keyof SubjectAnswers) => (answer: unknown) => setAnswers((known) => ({ ...known, [part]: answer }));
    const requests: Promise<unknown>[] = [];
    if (offerRef.current("/units/detail")) requests.push(apiFetch("/units").then(keep("units")));
    if (offerRef.current("/drivers/detail")) {
      requests.push(apiFetch("/documents/readiness").then(keep("readiness")));
      requests.push(fetchAllPages("/users?active=false").then(keep("users")));
    }
    void Promise.allSettled(requests).then((outcomes) => {
      setReading(outcomes.some((outcome) => outcome.status === "rejected") ? "failed" : "read");
    });
    // Started by an opening only; the answers land whenever they come.
  }, [open]);

  return { reading, subjects: useMemo(() => readSubjects(answers), [answers]) };
}

export function SearchPalette({ open, onOpen, onClose, role, hasEld, offer, landOnSection }: SearchPaletteProps) {
  const router = useRouter();
  const pathname = usePathname();
  const [query, setQuery] = useState("");
  const [active, setActive] = useState(0);
  const [picking, setPicking] = useState<SectionEntry | null>(null);
  const [notice, setNotice] = useState<string | null>(null);
  const [viewportHeight, setViewportHeight] = useState<number | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const list = useRef<HTMLUListElement>(null);
  const openedOn = useRef<string | null>(null);
  const ids = useId();
  const { reading, subjects } = useSubjectAnswers(open, offer);

  // Control+K or Meta+K anywhere opens the palette, or closes it.
  const toggle = useRef({ open, onOpen, onClose });
  toggle.current = { open, onOpen, onClose };
  useEffect(() => {
    const onKey = (event: globalThis.KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.shiftKey || event.key.toLowerCase() !== "k") return;
      event.preventDefault();
      if (toggle.current.open) toggle.current.onClose();
      else toggle.current.onOpen();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, []);

  useEffect(() => {
    // The dialog takes the focus on opening and gives it back on closing.
    if (open) {
      openedOn.current = pathname;
      setNotice(null);
      return;
    }
    setQuery("");
    setActive(0);
    setPicking(null);
    setViewportHeight(null);
    // Only the opening and the closing count here, not a new path.
  }, [open]);

  // A change of route while open closes the palette.
  useEffect(() => {
    if (open && openedOn.current !== null && pathname !== openedOn.current) onClose();
  }, [open, pathname, onClose]);

  // On small screens the dialog follows the visual viewport, so an on-screen keyboard does not cover the results.
  useEffect(() => {
    const viewport = typeof window === "undefined" ? undefined : window.visualViewport;
    if (!open || !viewport) return;
    const follow = () => setViewportHeight(viewport.height);
    follow();
    viewport.addEventListener("resize", follow);
    return () => viewport.removeEventListener("resize", follow);
  }, [open]);

  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(null), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  const offered = useMemo(() => SECTION_INDEX.filter((entry) => entryOffered(entry, offer, role, hasEld)), [offer, role, hasEld]);
  const results = useMemo(
    () => (picking ? pickingResults(query, picking, subjects, reading === "reading") : searchResults(query, offered, subjects)),
    [picking, query, subjects, reading, offered],
  );
  const current = Math.min(active, Math.max(0, results.length - 1));

  useEffect(() => {
    list.current?.querySelector<HTMLElement>(`[data-index="${current}"]`)?.scrollIntoView?.({ block: "nearest" });
  }, [current, results]);

  const typed = query.trim();
  const choose = (result: Result | undefined) => {
    if (!result) return;
    if (result.kind === "pick") {
      setPicking(result.entry);
      setQuery("");
      setActive(0);
      field.current?.focus();
      return;
    }
    onClose();
    if (result.newTab) {
      window.open(result.href, "_blank", "noopener,noreferrer");
      return;
    }
    router.push(result.href);
    const hash = result.href.indexOf("#");
    if (hash >= 0 && landOnSection) {
      const raw = result.href.slice(hash + 1);
      let id = raw;
      try {
        id = decodeURIComponent(raw);
      } catch {
        // kept raw when it does not decode
      }
      landOnSection(id, {
        href: result.href.slice(0, hash),
        onMissed: () => setNotice(`“${result.title}” has nothing to show on this page right now.`),
      });
    }
  };

  const onFieldKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      if (results.length === 0) return;
      const step = event.key === "ArrowDown" ? 1 : -1;
      setActive((current + step + results.length) % results.length);
    } else if (event.key === "Enter") {
      event.preventDefault();
      choose(results[current]);
    } else if (event.key === "Backspace" && query === "" && picking) {
      event.preventDefault();
      setPicking(null);
      setActive(0);
    }
  };

  const noticeBox = notice ? (
    <p className={styles.notice} role="status">
      {notice}
    </p>
  ) : null;
  if (!open) return noticeBox;

  const prompt = picking ? pickPrompt(picking) : null;
  const empty = results.length === 0 ? nothingText(typed, picking !== null, reading) : null;
  const announced = empty ?? `${results.length} ${results.length === 1 ? "result" : "results"}.`;
  const listId = `${ids}-results`;
  const optionId = (index: number) => `${ids}-result-${index}`;
  const height = viewportHeight ? ({ "--palette-viewport-height": `${viewportHeight}px` } as CSSProperties) : undefined;

  return (
    <>
      <Dialog
        label="Search"
        onClose={onClose}
        initialFocus={field}
        backdropCloses="press"
        backdropClassName={styles.backdrop}
        className={styles.dialog}
        style={height}
      >
        <div className={styles.bar}>
          <input
            ref={field}
            className={styles.field}
            type="text"
            role="combobox"
            aria-expanded="true"
            aria-controls={listId}
            aria-autocomplete="list"
            aria-activedescendant={results.length > 0 ? optionId(current) : undefined}
            aria-label={prompt ?? SEARCH_TEXTS.name}
            placeholder={prompt ?? SEARCH_TEXTS.placeholder}
            autoComplete="off"
            spellCheck={false}
            value={query}
            onChange={(event) => {
              setQuery(event.target.value);
              setActive(0);
            }}
            onKeyDown={onFieldKey}
          />
          <button type="button" className={styles.close} aria-label="Close the search" onClick={onClose}>
            ✕
          </button>
        </div>
        {picking ? (
          <button
            type="button"
            className={styles.back}
            onClick={() => {
              setPicking(null);
              setQuery("");
              setActive(0);
              field.current?.focus();
            }}
          >
            ← {picking.title}
          </button>
        ) : null}
        {!picking && typed === "" ? <p className={styles.hint}>{SEARCH_TEXTS.hint}</p> : null}
        <ul ref={list} id={listId} className={styles.results} role="listbox" aria-label="Results">
          {results.map((result, index) => (
            <li
              key={result.key}
              id={optionId(index)}
              data-index={index}
              role="option"
              aria-selected={index === current}
              className={`${styles.result} ${index === current ? styles.active : ""}`}
              onMouseMove={() => index !== current && setActive(index)}
              onMouseDown={(event) => event.preventDefault()}
              onClick={() => choose(result)}
            >
              <span className={styles.title}>{result.title}</span>
              <span className={styles.description}>{result.description}</span>
              {result.kind === "pick" ? (
                <span className={styles.more} aria-hidden="true">
                  ›
                </span>
              ) : null}
            </li>
          ))}
        </ul>
        {empty ? <p className={styles.empty}>{empty}</p> : null}
        <p className={styles.live} aria-live="polite">
          {announced}
        </p>
      </Dialog>
      {noticeBox}
    </>
  );
}
