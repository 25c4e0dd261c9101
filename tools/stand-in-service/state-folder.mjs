// What a stand-in started with --state-dir keeps across a restart, the way a real service
// keeps its database: every area's state (the sign-ins handed out, the batches and their rows,
// the documents, the alerts and Quarro answers set) and the records the tests read. A soak
// stops and starts the stand-in and still reads one whole record of the day.
//
//   state.json         every area's state, rewritten whole (a temporary file renamed over it)
//   requests.jsonl     one line per request, written once it has been answered (or dropped)
//   uploads.jsonl      one line per upload that landed
//   quarro-{jobsRequests,snapshots,releases}.jsonl   one line per request on the Quarro paths
//   landed/{sha256}    the bytes of every file part that landed, and of every file an area holds
//
// The folder holds live tokens: it is made 0700 and its files 0600.
import { createHash } from 'node:crypto';
import { appendFileSync, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';

// The areas whose state is kept, by their member of the service.
const AREAS = ['sessions', 'auth', 'documents', 'batches', 'templates', 'alerts', 'quarro'];
// Records that only grow: kept a line at a time rather than in state.json.
const RECORDS = {
  uploads: ['batches', 'uploads'],
  jobsRequests: ['quarro', 'jobsRequests'],
  snapshots: ['quarro', 'snapshots'],
  releases: ['quarro', 'releases'],
};
const RECORD_FILES = { uploads: 'uploads.jsonl', jobsRequests: 'quarro-jobsRequests.jsonl', snapshots: 'quarro-snapshots.jsonl', releases: 'quarro-releases.jsonl' };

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
    this.kept = Object.fromEntries(Object.keys(RECORDS).map((name) => [name, 0]));
    this.digests = new WeakMap(); // Buffer → its sha256, so a file is hashed and written once
  }

  file(name) {
    return path.join(this.dir, name);
  }

  // Maps and bytes as JSON: bytes go to landed/ and are named by their digest. The value is
  // walked first, since JSON.stringify turns every Buffer into an array of its bytes before a
  // replacer could name it: a day's landed files would be spelled out on every save.
  encode(areas) {
    const plain = (value) => {
      if (Buffer.isBuffer(value)) return { $landed: this.landed(value) };
      if (value instanceof Map) return { $map: [...value.entries()].map(([key, item]) => [plain(key), plain(item)]) };
      if (Array.isArray(value)) return value.map(plain);
      if (value && typeof value === 'object' && typeof value.toJSON !== 'function') {
        const out = {};
        for (const [key, item] of Object.entries(value)) out[key] = plain(item);
        return out;
      }
      return value;
    };
    return JSON.stringify(plain(areas));
  }

  // The digest that names `data` in landed/, which holds it from then on.
  landed(data) {
    let sha256 = this.digests.get(data);
    if (!sha256) {
      sha256 = createHash('sha256').update(data).digest('hex');
      this.digests.set(data, sha256);
      this.keepFile(sha256, data);
    }
    return sha256;
  }

  decode(text) {
    const folder = this;
    return JSON.parse(text, (key, value) => {
      if (value && typeof value === 'object' && Array.isArray(value.$map)) return new Map(value.$map);
      if (value && typeof value === 'object' && typeof value.$landed === 'string') return readFileSync(path.join(folder.dir, 'landed', value.$landed));
      return value;
    });
  }

  // Puts what an earlier run kept back into a fresh stand-in; nothing when the folder is new.
  restore(standIn) {
    const service = standIn.service;
    const stateFile = this.file('state.json');
    if (existsSync(stateFile)) {
      const areas = this.decode(readFileSync(stateFile, 'utf8'));
      for (const [name, fields] of Object.entries(areas)) if (service[name]) Object.assign(service[name], fields);
    }
    standIn.requests = readLines(this.file('requests.jsonl'));
    standIn.seq = standIn.requests.reduce((most, request) => Math.max(most, request.seq), 0);
    for (const [name, [area, member]] of Object.entries(RECORDS)) {
      service[area][member] = readLines(this.file(RECORD_FILES[name]));
      this.kept[name] = service[area][member].length;
    }
  }

  // Writes what changed; called before an answer goes out, so that what the client may learn
  // has landed is on disk first.
  save(standIn) {
    const service = standIn.service;
    const areas = {};
    for (const name of AREAS) {
      if (!service[name]) continue;
      const fields = {};
      for (const [key, value] of Object.entries(service[name])) {
        if (typeof value === 'function' || Object.values(RECORDS).some(([area, member]) => area === name && member === key)) continue;
        fields[key] = value;
      }
      areas[name] = fields;
    }
    const temporary = this.file('state.json.new');
    writeFileSync(temporary, this.encode(areas), { mode: 0o600 });
    renameSync(temporary, this.file('state.json'));

    for (const [name, [area, member]] of Object.entries(RECORDS)) {
      this.kept[name] = this.append(RECORD_FILES[name], service[area][member], this.kept[name]);
    }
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
