// @vitest-environment jsdom
import { afterEach, expect, it, vi } from "vitest";
import { loadPage } from "@/core/page-load";
import { AuthenticateAsButton } from "@/shell/authenticate-as-button";
import { fakeServer, json } from "../fakes";
import { button, click, mount, text, unmount, until } from "../harness";

vi.mock("@/core/page-load", () => ({ loadPage: vi.fn(), reloadPage: vi.fn() }));

const ADMIN = { id: "u1", role: "admin" };
const DORA = { id: "u4", name: "Dora Driver", role: "driver", active: true };

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  sessionStorage.clear();
});

it.each([
  { who: "a manager", me: { id: "u2", role: "manager" }, target: DORA },
  { who: "an administrator on a candidate", me: ADMIN, target: { ...DORA, candidate: true } },
  { who: "an administrator on an office account that does not drive", me: ADMIN, target: { ...DORA, role: "dispatcher" } },
])("is not drawn for $who", async ({ me, target }) => {
  await mount(<AuthenticateAsButton me={me} target={target} />);
  expect(document.querySelector("button")).toBeNull();
});

it("says right after itself why the view did not open, and nothing changes", async () => {
  fakeServer(() => json({ accessToken: "v1" }));
  await mount(<AuthenticateAsButton me={ADMIN} target={DORA} />);
  await click(button("Authenticate as Dora Driver (read only)"));
  await until(() => expect(text()).toContain("The server did not open the view. Nothing has changed."));
  expect(document.querySelector("button + [role=alert]")).not.toBeNull();
  expect(loadPage).not.toHaveBeenCalled();
});
