// The service's side of the Quarro link: the jobs answer and the snapshot answer that
// tests set, and a record of every jobs, snapshot and release request with the headers
// that name the computer asking.

export const DEFAULT_JOBS = { enabled: false };
export const DEFAULT_SNAPSHOT = { status: 200, body: { nextInSec: 300 } };

const PATHS = {
  'GET /quarro/jobs': 'jobs',
  'POST /quarro/snapshots': 'snapshots',
  'POST /quarro/release': 'release',
};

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

  static owns(method, path) {
    return `${method} ${path}` in PATHS;
  }

  // The answer to a signed-in request on one of the three paths.
  answer(method, path) {
    switch (PATHS[`${method} ${path}`]) {
      case 'jobs':
        return { status: 200, body: structuredClone(this.jobs) };
      case 'snapshots':
        return { status: this.snapshot.status, body: structuredClone(this.snapshot.body) };
      default:
        return { status: 204 };
    }
  }

  // Every request on these paths, the refused ones too: `status` tells them apart.
  note(method, path, { headers, tokenId, body, status }) {
    const entry = { at: this.now(), tokenId, ...clientHeaders(headers), status };
    switch (PATHS[`${method} ${path}`]) {
      case 'jobs':
        return this.jobsRequests.push(entry);
      case 'snapshots':
        return this.snapshots.push({ ...entry, body });
      default:
        return this.releases.push(entry);
    }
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
