// The employment flows' seams in the page: the service's requests of one account and the
// webview's own yes/no and text questions.

import { apiFetch } from "@/core/api-client";
import type { Asker, EmploymentServer } from "./employment-dates";

const userPath = (id: string, what: string) => `/users/${encodeURIComponent(id)}/${what}`;
const post = (path: string, body: unknown) => apiFetch(path, { method: "POST", body: JSON.stringify(body) });

export const employmentServer: EmploymentServer = {
  dutySpan: (id) => apiFetch(userPath(id, "duty-span")),
  giveBack: (id, body) => post(userPath(id, "return"), body),
  leave: (id, body) => post(userPath(id, "leave"), body),
  correctDates: (id, body) => post(userPath(id, "employment-dates"), body),
  hiredOn: (id, body) => post(userPath(id, "hired-on"), body),
};

export const webviewAsker: Asker = {
  confirm: (question) => window.confirm(question),
  prompt: (question, initial) => window.prompt(question, initial),
};
