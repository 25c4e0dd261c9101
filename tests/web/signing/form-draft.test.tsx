// @vitest-environment jsdom
// Drafting a form with AI: the draft's reader and checks, the texts of its failures, and
// the dialog from the draft to the saved form.
import { afterEach, describe, expect, it, vi } from "vitest";
import { ApiError } from "@/core/api-client";
import { FormDraftButton } from "@/signing/form-draft";
import { draftCheck, draftFailureText, readFormDraft } from "@/signing/form-draft-model";
import { NO_SHELL, ShellContextProvider } from "@/shell/shell-context";
import { fakeServer, json, type Answer } from "../fakes";
import { button, click, field, mount, settle, text, unmount } from "../harness";

afterEach(() => {
  unmount();
  vi.unstubAllGlobals();
});

describe("the draft's reader and checks", () => {
  it.each([
    { name: "whole", answer: { label: "Road test", body: "I drove…", signer: "carrier", model: "m-1" }, want: { label: "Road test", signer: "carrier" } },
    { name: "an unknown signer is the driver", answer: { label: "Road test", body: "I drove…", signer: "boss" }, want: { signer: "driver" } },
    { name: "no title", answer: { label: " ", body: "I drove…" }, want: null },
    { name: "no text", answer: { label: "Road test", body: "   " }, want: null },
    { name: "a list", answer: [], want: null },
  ])("$name", ({ answer, want }) => {
    const draft = readFormDraft(answer);
    if (want === null) expect(draft).toBeNull();
    else expect(draft).toMatchObject(want);
  });

  it.each([
    { label: "", body: "x", want: "Give the form a title." },
    { label: "x".repeat(121), body: "x", want: "Keep the title under 120 characters." },
    { label: "x".repeat(120), body: "x", want: null },
    { label: "Road test", body: " \n", want: "The form has no text." },
    { label: "Road test", body: "x".repeat(5000), want: null },
    { label: "Road test", body: "x".repeat(5001), want: "The text is 5,001 characters; a form is at most 5000." },
  ])("title of $label.length, text of $body.length: $want", ({ label, body, want }) => {
    expect(draftCheck(label, body)).toBe(want);
  });

  it.each([
    { error: new ApiError(504, "Request failed (504)"), stage: "draft", want: "No answer came back in time, so no form was drafted. Try again in a minute." },
    {
      error: new ApiError(502, "Request failed (502)"),
      stage: "save",
      want: "The server did not answer in time, so the form may or may not have been saved. Reload the page before saving again.",
    },
    { error: new ApiError(500, "Request failed (500)"), stage: "draft", want: "The draft could not be made (error 500). Nothing was saved." },
    { error: new ApiError(500, "Request failed (500)"), stage: "save", want: "The form could not be saved (error 500)." },
    { error: new TypeError("Load failed"), stage: "save", want: "Could not reach the server. Check the connection and try again." },
    { error: new ApiError(400, "typeCode is not draftable"), stage: "draft", want: "typeCode is not draftable" },
    { error: null, stage: "draft", want: "The draft could not be made. Try again." },
    { error: null, stage: "save", want: "The form could not be saved. Try again." },
  ] as const)("$stage: $want", ({ error, stage, want }) => {
    expect(draftFailureText(error, stage)).toBe(want);
  });
});

describe("the dialog", () => {
  async function open(draft: () => Answer) {
    const saved = vi.fn();
    const server = fakeServer((request) => {
      if (request.path === "/documents/template-drafts") return draft();
      if (request.path === "/documents/template-drafts/save") return json({ ok: true });
      return json({ message: "no such path" }, 404);
    });
    await mount(
      <ShellContextProvider value={{ ...NO_SHELL, role: "manager" }}>
        <FormDraftButton typeCode="RT" typeLabel="Road test certificate" onSaved={saved} />
      </ShellContextProvider>,
    );
    await click(button("Draft the form with AI"));
    await settle();
    return { saved, server };
  }

  it("saves the corrected draft as the company's form and tells the caller", async () => {
    const { saved, server } = await open(() => json({ typeCode: "RT", typeLabel: "Road test certificate", label: "Road test", body: "{{driverName}} drove.", signer: "carrier", model: "m-1" }));
    expect(text()).toContain("once saved it becomes your company's form for Road test certificate.");
    expect(text()).toContain("Drafted by m-1.");
    expect(text()).toContain("Signed by someone at the company about the driver, so it is never sent to the driver to sign.");
    expect(field("Text").maxLength).toBe(5000);
    await click(button("Save as our form"));
    await settle();
    expect(server.seen.at(-1)).toMatchObject({ path: "/documents/template-drafts/save", body: { typeCode: "RT", label: "Road test", body: "{{driverName}} drove.", signer: "carrier" } });
    expect(saved).toHaveBeenCalledTimes(1);
    expect(document.querySelector('[role="dialog"]')).toBeNull();
  });

  it("fails on an answer without a form, and drafts again on Try again", async () => {
    let answer: Answer = json({ label: "Road test" });
    await open(() => answer);
    expect(text()).toContain("The AI answered without a form. Nothing was saved — try again.");
    answer = json({ label: "Road test", body: "Text." });
    await click(button("Try again"));
    await settle();
    expect(field("Title").value).toBe("Road test");
  });
});
