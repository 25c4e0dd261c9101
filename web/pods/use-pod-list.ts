"use client";

// The POD list as the page holds it: the first page for the filters, "Show more",
// and refreshes of the top laid over the rows held. An answer that a change of the
// filters, or a newer refresh, has overtaken is dropped.

import { useCallback, useEffect, useRef, useState } from "react";
import { apiFetch } from "@/core/api-client";
import {
  LIST_UNREADABLE,
  firstPage,
  mayRefreshQuietly,
  podFailure,
  podListQuery,
  withMore,
  withRow,
  withTop,
  type HeldList,
  type PodFailure,
  type PodFilters,
} from "./pod-list-model";
import { readFullPod, readPodPage, podPath, type PodPage } from "./pod-record";

async function readPage(filters: PodFilters, after?: HeldList["rows"][number]): Promise<PodPage> {
  const page = readPodPage(await apiFetch(`/pods${podListQuery(filters, after)}`));
  if (!page) throw new Error(LIST_UNREADABLE);
  return page;
}

export interface PodList {
  held: HeldList | null;
  loading: boolean;
  loadingMore: boolean;
  failure: PodFailure | null;
  choices: PodPage["choices"];
  /** The last first page named drivers: PODs exist somewhere. */
  namesDrivers: boolean;
  retry: () => void;
  more: () => void;
  /** "New PODs arrived — show them": a refresh that shows its failure. */
  showNew: () => void;
  /** After the send dialog changed a POD. */
  reread: (id: string) => void;
}

export function usePodList(filters: PodFilters): PodList {
  const [held, setHeld] = useState<HeldList | null>(null);
  const [loading, setLoading] = useState(true);
  const [loadingMore, setLoadingMore] = useState(false);
  const [failure, setFailure] = useState<PodFailure | null>(null);
  const [choices, setChoices] = useState<PodPage["choices"]>({ drivers: [], trucks: [] });
  const [round, setRound] = useState(0);
  // The filters' generation: every answer read for older filters is dropped.
  const generation = useRef(0);
  const refreshTicket = useRef(0);
  const heldNow = useRef<HeldList | null>(null);
  heldNow.current = held;
  const busyMore = useRef(false);
  const firstLoading = useRef(true);
  const lastRefresh = useRef(Date.now());
  const filtersNow = useRef(filters);
  filtersNow.current = filters;
  const key = JSON.stringify(filters);

  const taken = (page: PodPage) => setChoices(page.choices);

  useEffect(() => {
    const mine = ++generation.current;
    firstLoading.current = true;
    busyMore.current = false;
    setLoading(true);
    setLoadingMore(false);
    setHeld(null);
    setFailure(null);
    readPage(filtersNow.current).then(
      (page) => {
        if (mine !== generation.current) return;
        setHeld(firstPage(page));
        taken(page);
      },
      (error: unknown) => mine === generation.current && setFailure(podFailure(error, LIST_UNREADABLE)),
    ).finally(() => {
      if (mine !== generation.current) return;
      firstLoading.current = false;
      setLoading(false);
    });
    // `key` stands for the filters.
  }, [key, round]);

  const more = useCallback(() => {
    const list = heldNow.current;
    const last = list?.rows.at(-1);
    if (!list || !last || busyMore.current || firstLoading.current || list.end) return;
    const mine = generation.current;
    busyMore.current = true;
    setLoadingMore(true);
    setFailure(null);
    readPage(filtersNow.current, last).then(
      (page) => mine === generation.current && setHeld((now) => (now ? withMore(now, page) : now)),
      (error: unknown) => mine === generation.current && setFailure(podFailure(error, LIST_UNREADABLE)),
    ).finally(() => {
      if (mine !== generation.current) return;
      busyMore.current = false;
      setLoadingMore(false);
    });
  }, []);

  const refresh = useCallback((quiet: boolean) => {
    if (firstLoading.current) return;
    const mine = generation.current;
    const ticket = ++refreshTicket.current;
    const current = () => mine === generation.current && ticket === refreshTicket.current;
    readPage(filtersNow.current).then(
      (page) => {
        if (!current()) return;
        setHeld((now) => (now ? withTop(now, page) : firstPage(page)));
        taken(page);
        if (!quiet) setFailure(null);
      },
      (error: unknown) => {
        if (current() && !quiet) setFailure(podFailure(error, LIST_UNREADABLE));
      },
    );
  }, []);

  // Quietly, when the page is shown again or the window has the focus again, at most every 5 s.
  useEffect(() => {
    const quietly = () => {
      if (document.visibilityState !== "visible") return;
      const now = Date.now();
      if (!mayRefreshQuietly(now, lastRefresh.current, firstLoading.current)) return;
      lastRefresh.current = now;
      refresh(true);
    };
    document.addEventListener("visibilitychange", quietly);
    window.addEventListener("focus", quietly);
    return () => {
      document.removeEventListener("visibilitychange", quietly);
      window.removeEventListener("focus", quietly);
    };
  }, [refresh]);

  const showNew = useCallback(() => {
    refresh(false);
    window.scrollTo({ top: 0, behavior: "smooth" });
  }, [refresh]);

  const reread = useCallback((id: string) => {
    apiFetch(podPath(id)).then(
      (answer) => {
        const pod = readFullPod(answer);
        if (pod) setHeld((now) => (now ? withRow(now, pod) : now));
      },
      () => undefined,
    );
  }, []);

  const retry = useCallback(() => setRound((n) => n + 1), []);

  return { held, loading, loadingMore, failure, choices, namesDrivers: choices.drivers.length > 0, retry, more, showNew, reread };
}
