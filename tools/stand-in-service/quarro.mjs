// The service's side of the Quarro link: the jobs answer and the snapshot answer that
// tests set, and a record of every jobs, snapshot and release request with the headers
// that name the computer asking.

import { answer } from './routes.mjs';

export const DEFAULT_JOBS = { enabled: false };
export const DEFAULT_SNAPSHOT = { status: 200, body: { nextInSec: 300 } };

function clientHeaders(headers) {
  const value = (name) => (typeof headers[name] === 'string' ? headers[name] : null);
  return { client: value('x-quarro-client'), machine: value('x-quarro-machine'), version: value('x-quarro-version') };
}

export class QuarroStore {
  constructor(now) {
    this.now = now;
    this.jobs = structuredClone(DEFAULT_JOBS);
    this.snapshot = structuredClone(DEFAULT_SNAPSHOT);
    this.jobsRequests = [];
    this.snapshots = [];
    this.releases = [];
  }

  // Every request on these paths, the refused ones too: `status` tells them apart.
  note(kind, { headers, tokenId, body, status }) {
    const entry = { at: this.now(), tokenId, ...clientHeaders(headers), status };
    if (kind === 'jobs') this.jobsRequests.push(entry);
    else if (kind === 'snapshots') this.snapshots.push({ ...entry, body });
    else this.releases.push(entry);
  }

  view() {
    const { jobs, snapshot, jobsRequests, snapshots, releases } = this;
    return { jobs, snapshot, jobsRequests, snapshots, releases };
  }

  // PUT /__stand-in/quarro: `jobs` (any JSON value, answered as given) and/or
  // `snapshot` ({status, body}). Returns the reason for a refusal, or null.
  set(body) {
    if (typeof body !== 'object' || body === null || Array.isArray(body)) return 'The Quarro settings are a JSON object.';
    const { jobs, snapshot } = body;
    const unknown = Object.keys(body).filter((key) => key !== 'jobs' && key !== 'snapshot');
    if (unknown.length) return `Unknown Quarro settings: ${unknown.join(', ')}.`;
    if (snapshot !== undefined) {
      if (typeof snapshot !== 'object' || snapshot === null) return 'snapshot is {"status", "body"}.';
      const { status = 200 } = snapshot;
      if (!(Number.isInteger(status) && status >= 100 && status <= 999)) return 'snapshot.status must be a number from 100 to 999.';
      this.snapshot = { status, body: snapshot.body };
    }
    if (jobs !== undefined) this.jobs = jobs;
    return null;
  }
}

// The computer reading Quarro may be a read-only view's: it reads the jobs, and posts nothing.
const quarroRoute = (method, kind, readOnlyView, handler) => ({
  method,
  path: `/quarro/${kind}`,
  readOnlyView,
  noteAnswer: (service, seen) => service.quarro.note(kind, seen),
  handler,
});

export const routes = [
  quarroRoute('GET', 'jobs', true, ({ service }) => answer(200, structuredClone(service.quarro.jobs))),
  quarroRoute('POST', 'snapshots', false, ({ service }) => {
    const { status, body } = service.quarro.snapshot;
    return answer(status, structuredClone(body));
  }),
  quarroRoute('POST', 'release', false, () => answer(204)),
];
