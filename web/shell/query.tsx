"use client";

// The address's query as pages read it: it follows client navigation, so a jump
// from /financials?tab=profit to ?tab=bank on the same route updates the page;
// and tabs bound to ?tab=.

import { usePathname, useRouter, useSearchParams } from "next/navigation";
import { useEffect, useId, useState, type KeyboardEvent, type ReactNode } from "react";

/** The query of the current address; empty before the router knows it. */
export function useQuery(): URLSearchParams {
  const params = useSearchParams();
  return new URLSearchParams(params?.toString() ?? "");
}

/** One parameter, trimmed; null when absent or blank. */
export function useQueryParam(name: string): string | null {
  const value = useSearchParams()?.get(name)?.trim();
  return value ? value : null;
}

export interface TabChoice<K extends string> {
  /** The parameter's value (trimmed, null when absent) to the tab it opens. */
  read?: (value: string | null) => K;
  /** The address a chosen tab replaces the current one with; "?tab={key}" on this path by default. */
  href?: (key: K) => string;
  param?: string;
}

/**
 * The tab in view, from the address's `tab` (or `param`); an unknown value opens
 * `fallback`. A chosen tab shows at once and replaces the address without a new
 * history entry or a scroll; a value that then changes from outside decides again.
 */
export function useQueryTab<K extends string>(keys: readonly K[], fallback: K, choice: TabChoice<K> = {}): [K, (key: K) => void] {
  const { param = "tab" } = choice;
  const router = useRouter();
  const path = usePathname() ?? "/";
  const raw = useQueryParam(param);
  const read = choice.read ?? ((value: string | null) => (keys.find((key) => key === value) ?? fallback));
  // A click, kept only while the address still says what it said when it was made.
  const [clicked, setClicked] = useState<{ key: K; from: string | null } | null>(null);
  useEffect(() => setClicked((held) => (held && held.from !== raw ? null : held)), [raw]);
  const wanted = clicked && clicked.from === raw ? clicked.key : read(raw);
  const current = keys.includes(wanted) ? wanted : fallback;

  const choose = (key: K) => {
    setClicked({ key, from: raw });
    router.replace(choice.href ? choice.href(key) : `${path}?${new URLSearchParams({ [param]: key })}`, { scroll: false });
  };
  return [current, choose];
}

export interface Tab<K extends string> {
  key: K;
  /** The tab's text, with a count badge beside it where the page shows one. */
  label: ReactNode;
}

export interface TabsProps<K extends string> {
  /** The tab list's name ("Financials"). */
  label: string;
  /** Ids: "{idPrefix}-tab-{key}" for each tab and "{idPrefix}-panel" for the panel. */
  idPrefix?: string;
  tabs: readonly Tab<K>[];
  current: K;
  onChoose: (key: K) => void;
  children: ReactNode;
}

/** A tab list over one panel; the arrow keys, Home and End move between the tabs. */
export function Tabs<K extends string>({ label, idPrefix, tabs, current, onChoose, children }: TabsProps<K>) {
  const own = useId();
  const prefix = idPrefix ?? own;
  const panelId = `${prefix}-panel`;
  const tabId = (key: K) => `${prefix}-tab-${key}`;
  const shown = tabs.some((tab) => tab.key === current) ? current : tabs[0]?.key;

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    const at = tabs.findIndex((tab) => tab.key === shown);
    const moves: Record<string, number> = { ArrowRight: at + 1, ArrowLeft: at - 1, Home: 0, End: tabs.length - 1 };
    if (!(event.key in moves) || tabs.length === 0) return;
    event.preventDefault();
    const next = tabs[(moves[event.key] + tabs.length) % tabs.length];
    onChoose(next.key);
    document.getElementById(tabId(next.key))?.focus();
  };

  return (
    <div className="tabs">
      <div className="tab-list" role="tablist" aria-label={label} onKeyDown={onKeyDown}>
        {tabs.map((tab) => (
          <button
            key={tab.key}
            id={tabId(tab.key)}
            type="button"
            role="tab"
            className="tab"
            aria-selected={tab.key === shown}
            aria-controls={panelId}
            tabIndex={tab.key === shown ? 0 : -1}
            onClick={() => tab.key !== shown && onChoose(tab.key)}
          >
            {tab.label}
          </button>
        ))}
      </div>
      <div id={panelId} role="tabpanel" className="tab-panel" aria-labelledby={shown ? tabId(shown) : undefined}>
        {children}
      </div>
    </div>
  );
}
