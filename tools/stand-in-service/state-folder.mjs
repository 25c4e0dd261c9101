// What a stand-in started with --state-dir keeps across a restart, the way a real service
// keeps its database: the sign-ins handed out, the batches and what landed in them, the alerts
// and Quarro answers set, and the records the tests read. A soak stops and starts the stand-in
// and still reads one whole record of the day.
//
//   state.json       the small state, rewritten whole (a temporary file renamed over it)
//   requests.jsonl   one line per request, written once it has been answered (or dropped)
//   uploads.jsonl    one line per upload that landed
//   quarro-{jobsRequests,snapshots,releases}.jsonl   one line per request on the Quarro paths
//   landed/{sha256}  the bytes of every file part that landed
//
// The folder holds live tokens: it is made 0700 and its files 0600.
import { appendFileSync, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const QUARRO_RECORDS = ['jobsRequests', 'snapshots', 'releases'];

function readLines(file) {
  if (!existsSync(file)) return [];
  return readFileSync(file, 'utf8')
    .split('\n')
    .filter(Boolean)
    .map((line) => JSON.parse(line));
}

export class StateFolder {
  constructor(dir) {
    this.dir = dir;
    mkdirSync(path.join(dir, 'landed'), { recursive: true, mode: 0o700 });
    this.kept = { uploads: 0, jobsRequests: 0, snapshots: 0, releases: 0 };
  }

  file(name) {
    return path.join(this.dir, name);
  }

  // Puts what an earlier run kept back into a fresh stand-in; nothing when the folder is new.
  restore(standIn) {
    const service = standIn.service;
    const stateFile = this.file('state.json');
    if (existsSync(stateFile)) {
      const state = JSON.parse(readFileSync(stateFile, 'utf8'));
      service.sessions.tokens = new Map(state.tokens);
      service.sessions.counts = state.tokenCounts;
      service.batches.batches = new Map(state.batches.map((batch) => [batch.id, batch]));
      service.batches.count = state.batchCount;
      service.alerts.alerts = state.alerts;
      service.alerts.form = state.alertForm;
      service.quarro.jobs = state.quarroJobs;
      service.quarro.snapshot = state.quarroSnapshot;
      service.documents.pin = state.documentPin;
    }
    standIn.requests = readLines(this.file('requests.jsonl'));
    standIn.seq = standIn.requests.reduce((most, request) => Math.max(most, request.seq), 0);
    service.batches.uploads = readLines(this.file('uploads.jsonl'));
    for (const kind of QUARRO_RECORDS) service.quarro[kind] = readLines(this.file(`quarro-${kind}.jsonl`));
    this.kept.uploads = service.batches.uploads.length;
    for (const kind of QUARRO_RECORDS) this.kept[kind] = service.quarro[kind].length;
  }

  // Writes what changed; called before an answer goes out, so that what the client may learn
  // has landed is on disk first.
  save(standIn) {
    const service = standIn.service;
    const state = {
      tokens: [...service.sessions.tokens.entries()],
      tokenCounts: service.sessions.counts,
      batches: [...service.batches.batches.values()],
      batchCount: service.batches.count,
      alerts: service.alerts.alerts,
      alertForm: service.alerts.form,
      quarroJobs: service.quarro.jobs,
      quarroSnapshot: service.quarro.snapshot,
      documentPin: service.documents.pin,
    };
    const temporary = this.file('state.json.new');
    writeFileSync(temporary, JSON.stringify(state), { mode: 0o600 });
    renameSync(temporary, this.file('state.json'));

    const uploads = service.batches.uploads;
    this.kept.uploads = this.append('uploads.jsonl', uploads, this.kept.uploads);
    for (const kind of QUARRO_RECORDS) this.kept[kind] = this.append(`quarro-${kind}.jsonl`, service.quarro[kind], this.kept[kind]);
  }

  // Appends the entries of `list` past the `kept` first ones; a list that was emptied (a
  // control call forgot it) starts its file again.
  append(name, list, kept) {
    if (list.length < kept) {
      writeFileSync(this.file(name), '', { mode: 0o600 });
      kept = 0;
    }
    const fresh = list.slice(kept);
    if (fresh.length) appendFileSync(this.file(name), fresh.map((entry) => `${JSON.stringify(entry)}\n`).join(''), { mode: 0o600 });
    return list.length;
  }

  answered(request) {
    appendFileSync(this.file('requests.jsonl'), `${JSON.stringify(request)}\n`, { mode: 0o600 });
  }

  forgetRequests() {
    writeFileSync(this.file('requests.jsonl'), '', { mode: 0o600 });
  }

  keepFile(sha256, data) {
    const file = path.join(this.dir, 'landed', sha256);
    if (!existsSync(file)) writeFileSync(file, data, { mode: 0o600 });
  }
}
