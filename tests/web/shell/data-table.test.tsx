// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DataTable, type Column } from "@/shell/data-table";
import { useList, type ListPage } from "@/shell/use-list";
import { button, click, mount, settle, text, unmount } from "../harness";

interface Unit {
  id: string;
  number: string;
  miles: number | null;
}

const UNITS: Unit[] = [
  { id: "a", number: "102", miles: 300 },
  { id: "b", number: "101", miles: null },
  { id: "c", number: "103", miles: 120 },
];

const COLUMNS: Column<Unit>[] = [
  { key: "number", header: "Unit", cell: (unit) => unit.number, sort: (a, b) => a.number.localeCompare(b.number) },
  { key: "miles", header: "Miles", cell: (unit) => unit.miles, sort: (a, b) => (a.miles ?? -1) - (b.miles ?? -1), firstDirection: "desc" },
  { key: "note", header: "Note", cell: () => "" },
];

const cells = (column: number) => [...document.querySelectorAll("tbody tr")].map((row) => row.children[column].textContent);
const header = (name: string) => [...document.querySelectorAll("th")].find((th) => th.textContent?.startsWith(name))!;

afterEach(() => {
  unmount();
  vi.useRealTimers();
});

describe("DataTable", () => {
  it.each<[string, Partial<Parameters<typeof DataTable<Unit>>[0]>, string]>([
    ["loading before the first answer", { rows: null, loading: true }, "Loading…"],
    ["a wrongly typed list as not read yet", { rows: "rows" as unknown as Unit[] }, "Loading…"],
    ["the failure with Try again", { rows: null, error: "The units could not be read." }, "The units could not be read.Try again"],
    ["the empty text", { rows: [] }, "No units yet."],
  ])("shows %s", async (_, props, shown) => {
    const retry = vi.fn();
    await mount(<DataTable label="Units" columns={COLUMNS} rowKey={(unit) => unit.id} empty="No units yet." onRetry={retry} rows={null} {...props} />);
    expect(text()).toBe(shown);
    expect(document.querySelector("table")).toBeNull();
    if (props.error) {
      await click(button("Try again"));
      expect(retry).toHaveBeenCalledOnce();
    }
  });

  it("draws the rows with — for a missing value, sorts on a header's press and turns round on the next", async () => {
    await mount(<DataTable label="Units" columns={COLUMNS} rowKey={(unit) => unit.id} empty="No units yet." rows={UNITS} />);
    expect(document.querySelector("table")!.getAttribute("aria-label")).toBe("Units");
    expect(cells(0)).toEqual(["102", "101", "103"]);
    expect(cells(1)).toEqual(["300", "—", "120"]);
    expect(cells(2)).toEqual(["—", "—", "—"]);
    expect(header("Note").querySelector("button")).toBeNull();
    expect(header("Unit").getAttribute("aria-sort")).toBe("none");

    await click(header("Unit").querySelector("button")!);
    expect(cells(0)).toEqual(["101", "102", "103"]);
    expect(header("Unit").getAttribute("aria-sort")).toBe("ascending");
    expect(header("Unit").textContent).toBe("Unit ▲");
    await click(header("Unit").querySelector("button")!);
    expect(cells(0)).toEqual(["103", "102", "101"]);
    expect(header("Unit").getAttribute("aria-sort")).toBe("descending");

    // Another column starts its own way: the most miles first.
    await click(header("Miles").querySelector("button")!);
    expect(cells(0)).toEqual(["102", "103", "101"]);
    expect(header("Unit").getAttribute("aria-sort")).toBe("none");
  });

  it("keeps the rows under a later failure, and offers more while there is more", async () => {
    const onMore = vi.fn();
    const page = (loading: boolean) => (
      <DataTable
        label="Units"
        columns={COLUMNS}
        rowKey={(unit) => unit.id}
        empty="No units yet."
        rows={UNITS}
        error="Could not read more units."
        onRetry={() => undefined}
        more={{ onMore, loading, label: "Show more" }}
      />
    );
    await mount(page(false));
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("Could not read more units.Try again");
    expect(cells(0)).toHaveLength(3);
    await click(button("Show more"));
    expect(onMore).toHaveBeenCalledOnce();
    unmount();
    await mount(page(true));
    expect(button("Loading…").disabled).toBe(true);
  });
});

describe("useList", () => {
  /** Pages of two rows from `rows`, each answer held until the test lets it go. */
  function pagedServer(rows: string[]) {
    const waiting: { held: number; answer: (page: ListPage<string> | Error) => void }[] = [];
    const read = (held: readonly string[]) =>
      new Promise<ListPage<string>>((resolve, reject) => {
        waiting.push({
          held: held.length,
          answer: (page) => (page instanceof Error ? reject(page) : resolve(page)),
        });
      });
    const answer = async (at: number, page?: ListPage<string> | Error) => {
      const request = waiting[at];
      const next = rows.slice(request.held, request.held + 2);
      await act(async () => request.answer(page ?? { rows: next, done: request.held + 2 >= rows.length }));
      await settle();
    };
    return { read, answer, waiting };
  }

  let list: ReturnType<typeof useList<string>>;
  function Lister({ read, filter }: { read: (held: readonly string[]) => Promise<ListPage<string>>; filter: string }) {
    list = useList(read, [filter], { fallback: "The units could not be read." });
    return null;
  }
  function Page({ read }: { read: (held: readonly string[]) => Promise<ListPage<string>> }) {
    const [filter, setFilter] = useState("all");
    return (
      <>
        <button type="button" onClick={() => setFilter("trucks")}>
          Trucks
        </button>
        <Lister read={read} filter={filter} />
      </>
    );
  }

  it("reads the first page, then more one read at a time, until the end", async () => {
    const server = pagedServer(["101", "102", "103"]);
    await mount(<Page read={server.read} />);
    expect(list.rows).toBeNull();
    expect(list.loading).toBe(true);
    await server.answer(0);
    expect(list.rows).toEqual(["101", "102"]);
    expect(list.done).toBe(false);

    await act(async () => {
      list.more();
      list.more();
    });
    expect(server.waiting).toHaveLength(2);
    expect(list.loadingMore).toBe(true);
    await server.answer(1);
    expect(list.rows).toEqual(["101", "102", "103"]);
    expect(list.done).toBe(true);
    await act(async () => list.more());
    expect(server.waiting).toHaveLength(2);
  });

  it("takes only the newest answer when the choice changes while a read runs", async () => {
    const server = pagedServer(["101", "102"]);
    await mount(<Page read={server.read} />);
    await click(button("Trucks"));
    expect(server.waiting).toHaveLength(2);
    await server.answer(1, { rows: ["201"], done: true });
    await server.answer(0);
    expect(list.rows).toEqual(["201"]);
  });

  it("keeps the rows when more cannot be read, and says which read failed", async () => {
    const server = pagedServer(["101", "102", "103"]);
    await mount(<Page read={server.read} />);
    await server.answer(0);
    await act(async () => list.more());
    await server.answer(1, new Error(""));
    expect(list.rows).toEqual(["101", "102"]);
    expect(list.error).toBe("The units could not be read.");
    expect(list.failedMore).toBe(true);

    await act(async () => list.reload());
    await server.answer(2, new Error("Bad gateway"));
    expect(list.error).toBe("Bad gateway");
    expect(list.failedMore).toBe(false);
    expect(list.rows).toEqual(["101", "102"]);
  });
});
