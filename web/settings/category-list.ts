"use client";

// The settings page's one list of service categories (offered and turned off), shared by
// every section that shows them: read once when the page opens, again after any change
// to it and when the page is shown again, and forgotten when the page closes.

import { useEffect, useSyncExternalStore } from "react";
import { apiFetch } from "@/core/api-client";
import { refusalText } from "@/shell/error-text";
import { forgetCategories } from "@/units/records-data";
import { ALL_CATEGORIES_PATH, CATEGORY_TEXTS, readServiceCategories, type ServiceCategory } from "./service-categories-model";

export interface CategoryList {
  /** Null until read (or when the first read failed). */
  list: readonly ServiceCategory[] | null;
  error: string | null;
  loading: boolean;
}

const EMPTY: CategoryList = { list: null, error: null, loading: false };

let state: CategoryList = EMPTY;
let ticket = 0;
let users = 0;
const listeners = new Set<() => void>();

function publish(next: Partial<CategoryList>) {
  state = { ...state, ...next };
  listeners.forEach((listener) => listener());
}

/** Reads the list again; only the newest read is kept. */
export async function reloadCategoryList(): Promise<void> {
  const mine = ++ticket;
  publish({ loading: true });
  try {
    const list = readServiceCategories(await apiFetch(ALL_CATEGORIES_PATH));
    if (mine === ticket) publish({ list, error: null, loading: false });
  } catch (error) {
    if (mine === ticket) publish({ error: refusalText(error, CATEGORY_TEXTS.readFailed), loading: false });
  }
}

/** After a change: this page's list, and the one the records pages keep for the run. */
export function categoriesChanged(): Promise<void> {
  forgetCategories();
  return reloadCategoryList();
}

function onVisible() {
  if (document.visibilityState === "visible") void reloadCategoryList();
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useCategoryList(): CategoryList {
  useEffect(() => {
    if (users++ === 0) {
      document.addEventListener("visibilitychange", onVisible);
      void reloadCategoryList();
    }
    return () => {
      if (--users > 0) return;
      document.removeEventListener("visibilitychange", onVisible);
      // A read still out when the page closes is dropped.
      ticket++;
      state = EMPTY;
    };
  }, []);
  return useSyncExternalStore(subscribe, () => state, () => EMPTY);
}
