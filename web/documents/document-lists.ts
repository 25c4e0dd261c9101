"use client";

// The lists document pages read beside the documents: the type catalogue and the
// users for the driver boxes. A failed read leaves the list empty.

import { useEffect, useState } from "react";
import { apiFetch } from "@/core/api-client";
import { readCatalogue, readRoster, type CatalogueEntry, type RosterEntry } from "./document-model";

/** The answer of `path` read by `read`; null until it arrives (or while not `enabled`), empty when it fails. */
function useRead<T>(path: string, read: (answer: unknown) => T[], enabled: boolean): T[] | null {
  const [rows, setRows] = useState<T[] | null>(null);
  useEffect(() => {
    setRows(null);
    if (!enabled) return;
    let gone = false;
    apiFetch(path).then(
      (answer) => !gone && setRows(read(answer)),
      () => !gone && setRows([]),
    );
    return () => {
      gone = true;
    };
  }, [path, read, enabled]);
  return rows;
}

export function useCatalogue(enabled = true): CatalogueEntry[] | null {
  return useRead("/documents/types", readCatalogue, enabled);
}

export function useRoster(enabled = true): RosterEntry[] | null {
  return useRead("/users?limit=100", readRoster, enabled);
}
