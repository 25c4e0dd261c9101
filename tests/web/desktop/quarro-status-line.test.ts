import { describe, expect, test } from "vitest";
import type { QuarroStatus } from "@/core/desktop-bridge";
import { quarroLine, type Tone } from "@/desktop/quarro-status-line";
import { timeText } from "@/desktop/settings-text";

const LAST_OK = 1_760_000_000_000;
const lastRead = ` Loads last read ${timeText(LAST_OK)}.`;

type Line = Pick<QuarroStatus, "state" | "message" | "lastOkAt" | "readerMachine">;
const line = (state: string, rest: Partial<Line> = {}): Line => ({
  state: state as QuarroStatus["state"],
  message: null,
  lastOkAt: null,
  readerMachine: null,
  ...rest,
});

describe("the Quarro status line", () => {
  test.each<[string, Line, string, Tone]>([
    ["off, never with a last read", line("off", { lastOkAt: LAST_OK }), "Off. Nothing is read from Quarro on this computer.", "muted"],
    ["starting", line("starting"), "Starting…", "muted"],
    ["ok, never read yet", line("ok"), "Signed in.", "green"],
    ["ok, read before", line("ok", { lastOkAt: LAST_OK }), `Signed in.${lastRead}`, "green"],
    ["logged out", line("logged_out", { lastOkAt: LAST_OK }), `Sign-in needed. Click Open Quarro and sign in.${lastRead}`, "amber"],
    ["another company", line("wrong_org"), "Quarro is signed in to a different company. Click Open Quarro and sign in to yours.", "amber"],
    ["not ready", line("not_ready", { lastOkAt: LAST_OK }), `Waiting for Quarro to finish loading.${lastRead}`, "normal"],
    ["standby with the reader named", line("standby", { readerMachine: "DISPATCH-2", lastOkAt: LAST_OK }), "Another computer is reading Quarro: DISPATCH-2. This one takes over if that one stops.", "normal"],
    ["standby with a blank reader", line("standby", { readerMachine: "  " }), "Another computer is reading Quarro. This one takes over if that one stops.", "normal"],
    ["standby without a reader", line("standby"), "Another computer is reading Quarro. This one takes over if that one stops.", "normal"],
    ["not linked", line("not_linked"), "Not set up for this company.", "muted"],
    ["no session", line("no_session"), "Sign in to Vantrelle on this computer first.", "amber"],
    ["server with its message", line("server", { message: "The server answered 503." }), "The server answered 503.", "red"],
    ["server without a message", line("server", { lastOkAt: LAST_OK }), `Could not reach the Vantrelle server.${lastRead}`, "red"],
    ["error with its message", line("error", { message: "the page did not answer", lastOkAt: LAST_OK }), `Could not read Quarro: the page did not answer${lastRead}`, "red"],
    ["error without a message", line("error"), "Could not read Quarro.", "red"],
    ["a state this page does not know", line("paused"), "Could not read Quarro.", "red"],
  ])("%s", (_, status, text, tone) => {
    expect(quarroLine(status)).toEqual({ text, tone });
  });
});
