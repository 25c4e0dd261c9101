"use client";

// What the records pages read besides the record: the service categories (once
// a run, shared by every page), the vehicles, and the users' numbers.

import { useEffect, useState } from "react";
import { apiFetch, fetchAllPages, queryString } from "@/core/api-client";
import { CATEGORIES_PATH, readCategories, type ServiceCategory } from "./records-model";
import { readPhoneBook, vehiclesOf, type Vehicle } from "./receipts-model";
import { readUnits } from "./unit-model";

let categories: Promise<ServiceCategory[]> | null = null;

/** The categories of this run; a failed read is tried again by the next page that asks. */
export function loadCategories(): Promise<ServiceCategory[]> {
  categories ??= apiFetch(CATEGORIES_PATH).then(readCategories, (failure: unknown) => {
    categories = null;
    throw failure;
  });
  return categories;
}

/** For tests: the next page reads them afresh. */
export function forgetCategories(): void {
  categories = null;
}

export interface Categories {
  list: readonly ServiceCategory[];
  /** Read, or known to have failed: slugs show as themselves then. */
  failed: boolean;
}

export function useCategories(enabled = true): Categories {
  const [state, setState] = useState<Categories>({ list: [], failed: false });
  useEffect(() => {
    if (!enabled) return;
    let gone = false;
    loadCategories().then(
      (list) => !gone && setState({ list, failed: false }),
      () => !gone && setState({ list: [], failed: true }),
    );
    return () => {
      gone = true;
    };
  }, [enabled]);
  return state;
}

/** The vehicles of GET /units (the driver's own with `mine`); empty until read or when the read fails. */
export function useVehicles(query: Record<string, unknown>, enabled = true): Vehicle[] {
  const [vehicles, setVehicles] = useState<Vehicle[]>([]);
  const path = `/units${queryString(query)}`;
  useEffect(() => {
    if (!enabled) return;
    let gone = false;
    fetchAllPages(path).then(
      (rows) => !gone && setVehicles(vehiclesOf(readUnits(rows))),
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, [path, enabled]);
  return vehicles;
}

/** The users' numbers by id (GET /users?limit=100), for managers and administrators. */
export function usePhoneBook(enabled: boolean): ReadonlyMap<string, string> {
  const [book, setBook] = useState<ReadonlyMap<string, string>>(new Map());
  useEffect(() => {
    if (!enabled) return;
    let gone = false;
    apiFetch("/users?limit=100").then(
      (answer) => !gone && setBook(readPhoneBook(answer)),
      () => undefined,
    );
    return () => {
      gone = true;
    };
  }, [enabled]);
  return book;
}
