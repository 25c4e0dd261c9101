// The line under a paged list: how many there are, and the way between pages.

export interface PagerProps {
  /** "41 documents". */
  count: string;
  page: number;
  pages: number;
  onPage: (page: number) => void;
  /** While a page is read, neither button moves. */
  busy?: boolean;
}

export function Pager({ count, page, pages, onPage, busy = false }: PagerProps) {
  return (
    <nav className="pager" aria-label="Pages">
      <span>{count}</span>
      <button type="button" className="button button-small" disabled={busy || page <= 1} onClick={() => onPage(page - 1)}>
        Previous
      </button>
      <span>
        Page {Math.min(page, pages)} of {pages}
      </span>
      <button type="button" className="button button-small" disabled={busy || page >= pages} onClick={() => onPage(page + 1)}>
        Next
      </button>
    </nav>
  );
}
