// @vitest-environment jsdom
// The ELD connection page against a fake service: a manager's refusal, the states of
// the link, connecting, replacing and disconnecting.
import { afterEach, describe, expect, it, vi } from "vitest";
import { EldPage } from "@/settings/eld-page";
import { fakeServer, json, type SeenRequest } from "../fakes";
import { button, field, mount, text, type, unmount, until } from "../harness";
import { press, settingsPage, submitIn } from "./settings-harness";

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const LINKED = { status: "ok", maskedKey: "••••WXYZ", connectedAt: "2026-03-05T21:07:00Z", lastSyncAt: "2026-04-10T16:00:00Z" };

async function open(route: (request: SeenRequest) => Response) {
  const server = fakeServer(route);
  await mount(settingsPage(<EldPage />, "admin"), "/settings/eld");
  return server;
}

describe("the ELD connection page", () => {
  it("tells a manager it is an administrator's job, and nothing else", async () => {
    await open(() => json({ message: "Forbidden resource" }, 403));
    await until(() => expect(text()).toContain("Connecting an ELD account is an administrator’s job"));
    expect(text()).not.toContain("Forbidden resource");
    expect(text()).not.toContain("Try again");
    expect(document.querySelector("input")).toBeNull();
  });

  it("shows a link Motive refuses in amber, with its key, the fetch and the key's buttons", async () => {
    await open(() => json({ ...LINKED, status: "unreachable" }));
    await until(() => expect(text()).toContain("Motive would not answer with the key on file"));
    expect(document.querySelector("h2")?.className).toMatch(/headlineAmber/);
    expect(text()).toContain("Key on file••••WXYZConnectedMar 5, 2026, 02:07 PM MSTLast worked");
    for (const name of ["Fetch everything again", "Replace the key", "Disconnect"]) expect(button(name).disabled).toBe(false);
  });

  it("connects with the trimmed key, and reads the link again", async () => {
    let link: Record<string, unknown> = { status: "not_connected" };
    const server = await open((request) => {
      if (request.method === "POST") {
        if ((request.body as { apiKey: string }).apiKey === "typo") return json({ message: "Motive refused that key." }, 400);
        link = LINKED;
        return json(link);
      }
      return json(link);
    });
    await until(() => expect(text()).toContain("No Motive account is connected"));
    expect(button("Connect").disabled).toBe(true);
    await type("Motive API key", " typo ");
    await submitIn(document, "Motive API key");
    await until(() => expect(text()).toContain("Motive refused that key."));
    await type("Motive API key", "  mtv_0123456789abcdefWXYZ ");
    await submitIn(document, "Motive API key");
    await until(() => expect(text()).toContain("Motive is connected. The first sweep picks it up within the quarter hour"));
    expect(server.seen.filter((request) => request.method === "POST").map((request) => request.body)).toEqual([{ apiKey: "typo" }, { apiKey: "mtv_0123456789abcdefWXYZ" }]);
    await until(() => expect(text()).toContain("Key on file••••WXYZ"));
    expect(server.count("GET", "/settings/motive")).toBe(2);
  });

  it("closes the replacing form with Cancel and empties the box", async () => {
    await open(() => json(LINKED));
    await until(() => expect(button("Replace the key")).toBeTruthy());
    await press(button("Replace the key"));
    await type("Motive API key", "half a key");
    await press(button("Cancel"));
    expect(() => field("Motive API key")).toThrow();
    await press(button("Replace the key"));
    expect(field("Motive API key").value).toBe("");
  });

  it("asks before disconnecting, and says what stays", async () => {
    let link: Record<string, unknown> = LINKED;
    const server = await open((request) => {
      if (request.method === "DELETE") link = { status: "not_connected" };
      if (request.method === "POST") return json({ message: "Motive is down today." }, 502);
      return json(link);
    });
    await until(() => expect(button("Fetch everything again")).toBeTruthy());
    await press(button("Fetch everything again"));
    await until(() => expect(text()).toContain("Motive is down today."));
    await press(button("Disconnect"));
    expect(text()).not.toContain("Motive is down today.");
    expect(text()).toContain("Disconnect Motive?");
    expect(document.querySelector("strong")?.textContent).toBe("stays exactly where it is");
    await press(button("Keep it connected"));
    expect(text()).not.toContain("Disconnect Motive?");
    await press(button("Disconnect"));
    await press(button("Yes, disconnect"));
    await until(() => expect(text()).toContain("Motive is disconnected. Nothing that has already arrived has been removed"));
    await until(() => expect(text()).toContain("No Motive account is connected"));
    expect(server.count("DELETE", "/settings/motive")).toBe(1);
  });
});
