// @vitest-environment jsdom
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { loadPage } from "@/core/page-load";
import { VIEW_NOT_OPENED, openView, viewLogPath, viewOpenFailure } from "@/shell/authenticate-as";
import { readView } from "@/shell/read-only-view";
import { fakeServer, json, type Answer } from "../fakes";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const VIEW = { accessToken: "v1", expiresAt: "2026-03-05T12:15:00Z", viewing: { id: "u 4", name: "Dora Driver" } };

beforeEach(() => {
  localStorage.clear();
  sessionStorage.clear();
  localStorage.setItem("druvo_api_base", "https://fleet.example.com");
  localStorage.setItem("accessToken", "a1");
  vi.mocked(loadPage).mockClear();
});

afterEach(() => vi.unstubAllGlobals());

it("opens the view the server gives and loads the home page as the driver", async () => {
  const server = fakeServer(() => json(VIEW));
  await openView("u 4");
  expect(server.seen).toEqual([expect.objectContaining({ method: "POST", path: "/auth/authenticate-as/u%204", authorization: "Bearer a1", body: null })]);
  expect(readView()).toEqual(VIEW);
  expect(loadPage).toHaveBeenCalledWith("/");
});

it.each([
  { what: "an answer without a token", answer: () => json({ ...VIEW, accessToken: "" }), want: VIEW_NOT_OPENED },
  { what: "an answer without the driver", answer: () => json({ accessToken: "v1", expiresAt: "soon" }), want: VIEW_NOT_OPENED },
  { what: "a refusal", answer: () => json({ message: "This account cannot be viewed." }, 403), want: "This account cannot be viewed." },
])("after $what nothing changes and the page shows “$want”", async ({ answer, want }) => {
  fakeServer(answer as () => Answer);
  const failure = await openView("u4").catch((error: unknown) => error);
  expect(viewOpenFailure(failure)).toBe(want);
  expect(readView()).toBeNull();
  expect(loadPage).not.toHaveBeenCalled();
});

it("words a failure without a message", () => {
  expect(viewOpenFailure("odd")).toBe("The view could not be opened.");
  expect(viewLogPath("u 4")).toBe("/auth/authenticate-as/log?driverUserId=u%204&limit=5");
});
