"use client";

// The paper catalogue as the company pages read it: managers and above only, its
// refusal worded for what the app prepares.

import { apiFetch } from "@/core/api-client";
import { usePageRead, type PageRead } from "@/shell/page-read";
import { CATALOGUE_PATH, readPaperCatalogue, type CatalogueEntry } from "./company-model";
import { generateErrorText } from "./generate-model";

export function useCatalogue(manager: boolean): PageRead<CatalogueEntry[]> {
  return usePageRead(
    async () => {
      try {
        return readPaperCatalogue(await apiFetch(CATALOGUE_PATH));
      } catch (error) {
        throw new Error(generateErrorText(error, "catalogue"));
      }
    },
    [],
    "What the app can prepare could not be read. Try again.",
    { enabled: manager },
  );
}
