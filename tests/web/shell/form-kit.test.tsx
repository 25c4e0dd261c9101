// @vitest-environment jsdom
import { act, useState } from "react";
import { afterEach, describe, expect, it, test, vi } from "vitest";
import { DateField, MoneyField, SubmitButton, useAction, type Action } from "@/shell/form-kit";
import { moneyInputText, parseMoney, readCalendarDate } from "@/shell/form-values";
import { button, click, field, mount, settle, type, unmount } from "../harness";

afterEach(() => unmount());

describe("what a field holds", () => {
  test.each<[unknown, string | null]>([
    ["2026-03-05", "2026-03-05"],
    [" 2024-02-29 ", "2024-02-29"],
    ["2026-02-30", null],
    ["2025-02-29", null],
    ["2026-13-01", null],
    ["2026-2-3", null],
    ["20260305", null],
    ["Mar 5, 2026", null],
    ["", null],
    [20260305, null],
    [undefined, null],
  ])("the date %j is %j", (input, want) => {
    expect(readCalendarDate(input)).toBe(want);
  });

  test.each<[unknown, boolean, number | null]>([
    ["1,234.56", false, 1234.56],
    ["$1,234.5", false, 1234.5],
    ["$ 20", false, 20],
    [".5", false, 0.5],
    ["0.05", false, 0.05],
    ["1234567", false, 1234567],
    ["12,345,678.90", false, 12345678.9],
    ["−20.00", true, -20],
    ["- $5", true, -5],
    ["-5", false, null],
    ["1,23", false, null],
    ["12.345", false, null],
    ["1.", false, null],
    [".", false, null],
    ["", false, null],
    ["$", false, null],
    ["--5", true, null],
    ["5-", true, null],
    ["1e3", false, null],
    ["99999999999999999", false, null],
    [12, false, null],
  ])("the amount %j (negatives %j) is %j", (input, negative, want) => {
    expect(parseMoney(input, { negative })).toBe(want);
  });

  test.each<[unknown, string]>([
    [1234.5, "1,234.50"],
    [-20, "\u221220.00"],
    [0, "0.00"],
    [-0.001, "0.00"],
    [Number.NaN, ""],
    ["12", ""],
  ])("%j is written %j", (value, want) => {
    expect(moneyInputText(value)).toBe(want);
  });
});

function Form({ negative = false }: { negative?: boolean }) {
  const [day, setDay] = useState("");
  const [amount, setAmount] = useState("");
  return (
    <form>
      <DateField label="Issued" hint="As on the paper." value={day} onChange={setDay} />
      <MoneyField label="Amount" value={amount} onChange={setAmount} negative={negative} />
    </form>
  );
}

async function leave(label: string) {
  await act(async () => {
    field(label).dispatchEvent(new FocusEvent("focusout", { bubbles: true }));
  });
}

const complaint = (label: string) => {
  const ids = field(label).getAttribute("aria-describedby")?.split(" ") ?? [];
  return ids.map((id) => document.getElementById(id)!).find((node) => node.className === "field-error")?.textContent ?? null;
};

describe("the date and money fields", () => {
  it.each<[string, string | null]>([
    ["2026-02-30", "Enter a real date, as YYYY-MM-DD."],
    ["2026-2-3", "Enter a real date, as YYYY-MM-DD."],
    ["2026-02-28", null],
    ["", null],
  ])("a date field left at %j complains %j", async (typed, want) => {
    await mount(<Form />);
    await type("Issued", typed);
    expect(complaint("Issued")).toBeNull();
    await leave("Issued");
    expect(complaint("Issued")).toBe(want);
    expect(field("Issued").getAttribute("aria-invalid")).toBe(want ? "true" : null);
    expect(document.getElementById(field("Issued").getAttribute("aria-describedby")!.split(" ")[0])!.textContent).toBe("As on the paper.");
  });

  it.each<[string, boolean, string, string | null]>([
    ["1234.5", false, "1,234.50", null],
    ["-20", true, "\u221220.00", null],
    ["-20", false, "-20", "Enter dollars and cents, like 1,234.56."],
    ["12.345", false, "12.345", "Enter dollars and cents, like 1,234.56."],
  ])("a money field left at %j (negatives %j) reads %j", async (typed, negative, shown, want) => {
    await mount(<Form negative={negative} />);
    await type("Amount", typed);
    await leave("Amount");
    expect(field("Amount").value).toBe(shown);
    expect(complaint("Amount")).toBe(want);
  });

  it("draws nothing wrong for a value of the wrong type", async () => {
    await mount(<DateField label="Issued" value={undefined as unknown as string} onChange={() => undefined} />);
    expect(field("Issued").value).toBe("");
  });
});

describe("the submit button and the request behind it", () => {
  it("is off with its progressive label while the request runs, and runs one at a time", async () => {
    let finish!: (failure?: Error) => void;
    const request = vi.fn(() => new Promise<void>((done, fail) => (finish = (failure) => (failure ? fail(failure) : done()))));
    let action!: Action<[]>;
    function Saving() {
      action = useAction(request, "The line was not saved.");
      return (
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void action.run();
          }}
        >
          <SubmitButton busy={action.busy} busyLabel="Saving…">
            Save changes
          </SubmitButton>
          {action.error ? <p role="alert">{action.error}</p> : null}
        </form>
      );
    }
    await mount(<Saving />);
    await click(button("Save changes"));
    expect(button("Saving…").disabled).toBe(true);
    expect(button("Saving…").type).toBe("submit");
    let second: boolean | undefined;
    await act(async () => {
      second = await action.run();
    });
    expect(second).toBe(false);
    expect(request).toHaveBeenCalledOnce();

    await act(async () => finish(new Error("")));
    await settle();
    expect(document.querySelector('[role="alert"]')!.textContent).toBe("The line was not saved.");
    expect(button("Save changes").disabled).toBe(false);
  });
});
