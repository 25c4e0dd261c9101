// Lists of the server: query strings, the rows of an answer, every page of a list.

import { apiFetch } from "./requests";

export function queryString(values: Record<string, unknown>): string {
  const parts: string[] = [];
  for (const [key, value] of Object.entries(values)) {
    if (value === null || value === undefined || value === "") continue;
    parts.push(`${encodeURIComponent(key)}=${encodeURIComponent(String(value))}`);
  }
  return parts.length ? `?${parts.join("&")}` : "";
}

export function listItems<T = unknown>(answer: unknown): T[] {
  if (Array.isArray(answer)) return answer as T[];
  if (typeof answer === "object" && answer !== null) {
    const items = (answer as Record<string, unknown>).items;
    if (Array.isArray(items)) return items as T[];
  }
  return [];
}

const PAGE_SIZE = 100;
const MOST_PAGES = 50;

/** Every row of a paged list, at most 50 pages of 100. */
export async function fetchAllPages<T = unknown>(path: string): Promise<T[]> {
  const joiner = path.includes("?") ? "&" : "?";
  const rows: T[] = [];
  for (let page = 1; page <= MOST_PAGES; page++) {
    const items = listItems<T>(await apiFetch(`${path}${joiner}limit=${PAGE_SIZE}&page=${page}`));
    rows.push(...items);
    if (items.length < PAGE_SIZE) break;
  }
  return rows;
}
