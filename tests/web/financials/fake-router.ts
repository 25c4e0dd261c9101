// The router as the Financials page sees it, faked: tests set the query.
// Kept apart from the page harness so that vi.mock of next/navigation can import it.
export const router = { path: "/financials", search: "" };
