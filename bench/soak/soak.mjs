// The soak: a working day of the office compressed into N minutes, under faults, from one
// seed. Real program (optimised build with the test hooks) under Xvfb, in a private D-Bus
// session with gnome-keyring, against the stand-in service and Quarro's stand-in site, with
// the shortest intervals the settings allow. At the end it prints what became of every file,
// alert check, download and Quarro round, read from the stand-ins' records and the program's
// own files, with the resources and the window thread's stalls over the day.
//
// node bench/soak/soak.mjs --bin <pommeray> --helpers <folder> [--minutes 30] [--seed S] [--out DIR]
import { execFileSync } from 'node:child_process';
import { randomInt } from 'node:crypto';
import { createWriteStream, existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { mkdir, readdir, readFile, stat, writeFile } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { samplePdf, samplePng } from '../../tools/stand-in-service/sample-files.mjs';
import { Child, readLines, recordingBrowser, sessionEnv, startBus, startKeyring, startXvfb } from '../../tests/e2e/lib/processes.mjs';
import { Scope, privateHome, repoRoot, sleep, waitFor } from '../../tests/e2e/lib/util.mjs';
import { clickMenuItem } from '../../tests/e2e/lib/tray.mjs';
import { Desk, PIN } from './desk.mjs';
import { Random } from './random.mjs';
import { Scanner } from './scanner.mjs';
import { StandInProcess, drawFault } from './service.mjs';
import { sampleResources } from './resources.mjs';
import { figures, machineCores } from './figures.mjs';

const { values: options } = parseArgs({
  options: {
    bin: { type: 'string' },
    helpers: { type: 'string' },
    minutes: { type: 'string', default: '30' },
    seed: { type: 'string' },
    out: { type: 'string' },
    'drain-minutes': { type: 'string', default: '5' },
    // Scales every actor's mean wait: below 1 crowds the day's events into a short try.
    pace: { type: 'string', default: '1' },
    // Prints the figures of a day already run, from its folder, and runs nothing.
    figures: { type: 'string' },
    // Actors left out of the day, by name ("kill,keyring"): without "kill", one run lasts the
    // whole day, which is how a slow growth of what the program holds shows.
    without: { type: 'string', default: '' },
    // JavaScriptCore logs each collection of the pages' heaps, so that the figures can tell a
    // growth of a page's own objects from one of the engine's memory.
    'js-heap': { type: 'boolean', default: false },
  },
});
if (options.figures) {
  const folder = path.resolve(options.figures);
  const day = JSON.parse(readFileSync(path.join(folder, 'day.json'), 'utf8'));
  const records = JSON.parse(readFileSync(path.join(folder, 'records.json'), 'utf8'));
  records.programLog = existsSync(path.join(folder, 'program.log')) ? readFileSync(path.join(folder, 'program.log'), 'utf8').split('\n') : [];
  const report = figures({ day, records, steps: day.steps, seed: day.seed, endAt: day.endAt });
  console.log(report.text);
  process.exit(report.short ? 1 : 0);
}
const minutes = Number(options.minutes);
const without = new Set(options.without.split(',').map((name) => name.trim()).filter(Boolean));
const pace = Number(options.pace);
const seed = options.seed !== undefined ? Number(options.seed) : randomInt(1, 2 ** 31);
if (!(minutes > 0) || !Number.isSafeInteger(seed)) throw new Error('--minutes must be above 0 and --seed a whole number');
const bin = path.resolve(options.bin ?? path.join(repoRoot, 'build/bench/bin/pommeray'));
const helpers = path.resolve(options.helpers ?? path.dirname(bin));
const out = path.resolve(options.out ?? path.join(repoRoot, 'build/soak', `${new Date().toISOString().replace(/[:.]/g, '-')}-seed-${seed}`));
mkdirSync(out, { recursive: true });
// The program runs in the run's folder, so that a crash leaves its core there.
process.chdir(out);

const IDENTIFIER = 'com.pommeray.desktop.dev';
const MACHINE = 'FRONT-DESK';
const MINUTE = 60_000;
const LOADS_QUERY =
  'query Loads($first: Int, $after: String) { loads(first: $first, after: $after) ' +
  '{ edges { cursor node { id reference status } } pageInfo { hasNextPage endCursor } } }';
const DRIVERS_QUERY = 'query { drivers(first: 10) { edges { node { id name active } } pageInfo { hasNextPage endCursor } } }';
const READER = {
  enabled: true,
  orgSlug: 'acme',
  appUrl: 'https://app.quarro.com/acme',
  role: 'reader',
  intervalSec: 60,
  jobs: [
    { id: 'loads', query: LOADS_QUERY, variables: { first: 2 }, page: { path: ['loads'], cursorVariable: 'after', maxPages: 5 } },
    { id: 'drivers', query: DRIVERS_QUERY },
    { id: 'cancel', query: 'mutation { cancelLoad(id: "L-1001") { id } }' },
    { id: 'watch', query: 'subscription { loadChanged { id } }' },
  ],
};
// What the service serves for a download, by document id.
const DOCUMENTS = {
  'doc-pdf': { fileName: 'stand-in-papers.pdf', bytes: samplePdf(3) },
  'doc-png': { fileName: 'stand-in-receipt.png', bytes: samplePng() },
};

// ---- the record of the day -------------------------------------------------------------

const started = Date.now();
const endAt = started + minutes * MINUTE;
const root = new Random(seed);
const logStream = createWriteStream(path.join(out, 'soak.log'));
const steps = []; // { n, at, actor, what }
const stamp = (at = Date.now()) => {
  const s = Math.max(0, Math.round((at - started) / 1000));
  return `+${String(Math.floor(s / 60)).padStart(3, '0')}:${String(s % 60).padStart(2, '0')}`;
};
function log(line) {
  logStream.write(`${stamp()} ${line}\n`);
}
function step(actor, what) {
  const entry = { n: steps.length + 1, at: Date.now(), actor, what };
  steps.push(entry);
  log(`step ${entry.n} ${actor}: ${what}`);
  return entry;
}

const leftOut = without.size ? `, without ${[...without].join(', ')}` : '';
console.log(`soak: seed ${seed}, ${minutes} minutes${pace !== 1 ? `, pace ${pace}` : ''}${leftOut}, records in ${out}`);
log(`seed ${seed}, ${minutes} minutes, pace ${pace}${leftOut}`);

const scope = new Scope();
let ending = false;
const day = {
  seed,
  minutes,
  started,
  // The machine the day ran on, for figures printed again later elsewhere.
  cores: machineCores(),
  outages: [], // { from, to, signal }
  keyringRestarts: [], // { at, back }
  siteEvents: [], // { at, what, until }
  alertSets: [], // { at, keys }
  presses: [], // { step, at, how, id, answer, answeredAt }
  downloads: [], // { step, at, document, destination, before, answer, answeredAt, verdict }
  reloads: [],
  locks: [],
  faults: [], // { step, at, kind, where, arm }
  quarroStatus: [], // { at, state, message, checkedAt }
  resources: [],
  probes: [], // [sentAt, ms]
  controlProbes: [], // [sentAt, ms] of the same call on the notification server: the machine's share
  probeFailures: [],
  notifications: [], // { at, summary, body }
  usable: [], // { at, did }
  userRestarts: [], // { at, run }
  errors: [],
};

function dayRecord() {
  return { ...day, launches: desk.launches, drops: scanner.drops, steps, endAt, downloads: day.downloads.map(({ before, ...rest }) => rest) };
}

function noteError(actor, error) {
  const message = String(error?.message ?? error).split('\n')[0];
  day.errors.push({ at: Date.now(), actor, message });
  log(`${actor}: ${message}`);
}

// ---- the stand-ins, the session, the helpers ---------------------------------------------

const display = await startXvfb(scope);
const service = new StandInProcess({ name: 'service', args: ['--state-dir', path.join(out, 'service-state')], log });
await service.start();
scope.defer(() => service.stop());
const site = new StandInProcess({ name: 'Quarro site', args: ['--quarro-site', path.join(out, 'quarro-site')], log });
await site.start();
scope.defer(() => site.stop());
const siteInfo = await site.control('GET', '/quarro-site');
await site.control('PUT', '/quarro-site', { autoSignIn: true, org: 'acme' });
// The shortest the service may ask for: a round a minute.
await service.control('PUT', '/quarro', { jobs: READER, snapshot: { status: 200, body: { nextInSec: 60 } } });

const alertsRandom = root.fork('alerts');
const alertCatalogue = new Map(); // key → { alert, text, title }
let alertCount = 0;
function newAlert() {
  alertCount += 1;
  const n = alertCount;
  const alert = {
    unitId: `soak-v${n}`,
    unitNumber: alertsRandom.chance(0.15) ? '' : String(500 + n),
    driverUserId: alertsRandom.chance(0.3) ? 'u4' : '',
    type: alertsRandom.pick(['document_expired', 'pm_overdue', 'inspection_due']),
    documentType: alertsRandom.chance(0.5) ? 'registration' : null,
    message: `Soak alert ${n}: unit ${500 + n} needs attention.`,
    dueDate: `2026-12-${String(1 + (n % 28)).padStart(2, '0')}`,
    severity: 'error',
  };
  const key = [alert.unitId, alert.driverUserId, alert.type, alert.documentType ?? '', alert.dueDate].join('|');
  alertCatalogue.set(key, { alert, key });
  return key;
}
let alertKeys = [newAlert(), newAlert()];
async function publishAlerts() {
  await service.control('PUT', '/alerts', { alerts: alertKeys.map((key) => alertCatalogue.get(key).alert) });
  day.alertSets.push({ at: Date.now(), keys: [...alertKeys] });
}
await publishAlerts();

const home = await privateHome(scope, 'pommeray-soak-');
await recordingBrowser(home);
const scanFolder = path.join(home.root, 'Scans');
const downloads = path.join(home.root, 'Downloads');
const tmp = path.join(home.root, 'tmp');
for (const dir of [scanFolder, downloads, tmp]) await mkdir(dir, { recursive: true });
const env = sessionEnv(home, display, { HOME: home.root, TMPDIR: tmp });
env.DBUS_SESSION_BUS_ADDRESS = await startBus(scope, env);
let keyring = await startKeyring(scope, env);
const programEnv = {
  ...env,
  DRUVO_DESKTOP_SERVER_URL: service.origin,
  POMMERAY_TEST_PAGE_PROXY: siteInfo.proxy,
  POMMERAY_TEST_PAGE_CERT: siteInfo.certPath,
  COMPUTERNAME: MACHINE,
  ...(options['js-heap'] ? { JSC_logGC: 'basic' } : {}),
};
const configFolder = path.join(home.config, IDENTIFIER);
const queueFile = path.join(configFolder, 'scan-queue.json');

function helper(name, onLine) {
  const child = new Child(path.join(helpers, name), [], { env, stdio: ['pipe', 'pipe', 'pipe'], name });
  scope.defer(() => child.stop());
  readLines(child.proc.stderr, (line) => log(`${name}: ${line}`));
  let ready;
  const owned = new Promise((resolve) => (ready = resolve));
  readLines(child.proc.stdout, (line) => (line === 'ready' ? ready() : onLine(line)));
  return { child, owned };
}
const notifier = helper('pommeray_soak_desktop_services', (line) => {
  const [kind, summary, body] = line.split('\t');
  if (kind === 'notify') {
    day.notifications.push({ at: Date.now(), summary, body });
    log(`notification: ${summary} — ${body}`);
  }
});
const probeLog = createWriteStream(path.join(out, 'probe.log'));
const probe = helper('pommeray_soak_stall_probe', (line) => {
  probeLog.write(`${line}\n`);
  const [kind, at, ms] = line.split(' ');
  if (kind === 'probe') day.probes.push([Number(at), Number(ms)]);
  else if (kind === 'control') day.controlProbes.push([Number(at), Number(ms)]);
  else if (kind === 'failed') day.probeFailures.push([Number(at), Number(ms), line]);
});
await Promise.all([notifier.owned, probe.owned]);

const desk = new Desk({ bin, env: programEnv, log, logFile: path.join(out, 'program.log'), downloads, random: root.fork('launches') });

// ---- the program's first start: sign-in, PIN and the shortest intervals ----------------

async function bringUp(reason) {
  const launch = await desk.launch(reason);
  log(`run ${launch.n} (${reason}) ready after ${launch.readyAt - launch.startedAt} ms, pid ${launch.pid}, saves to ${launch.saveAnswer}`);
  const did = await desk.makeUsable();
  day.usable.push({ at: Date.now(), did, run: launch.n });
  if (did.length) log(`run ${launch.n}: ${did.join(', ')}`);
  return launch;
}

await bringUp('the day begins');
const settings = {
  keepRunningInTray: true,
  startMinimised: false,
  notificationsEnabled: true,
  checkIntervalMinutes: 1,
  closeToTrayExplained: true,
  scanFolder,
  watchEnabled: true,
  lockAfterMinutes: 1,
  quarroEnabled: true,
};
const saved = await desk.act('save_desktop_settings', { settings });
if (!saved.ok) throw new Error(`the settings were not saved: ${JSON.stringify(saved.error)}`);

// ---- the actors ----------------------------------------------------------------------------

let restarting = false; // the program is down on purpose; nobody else starts it
let closed = false; // the records are in: nobody starts the program any more

const actorNames = new Set();
// Runs `body` at random moments `meanMs` apart until the day ends.
function actor(name, meanMs, body, { first } = {}) {
  const random = root.fork(name);
  meanMs *= pace;
  actorNames.add(name);
  if (without.has(name)) return Promise.resolve();
  return (async () => {
    let wait = first ?? random.exponential(meanMs);
    for (;;) {
      const until = Date.now() + wait;
      while (!ending && Date.now() < until) await sleep(Math.min(1000, until - Date.now()));
      if (ending) return;
      try {
        await body(random);
      } catch (error) {
        noteError(name, error);
      }
      wait = random.exponential(meanMs);
    }
  })();
}

const scanner = new Scanner({ folder: scanFolder, random: root.fork('scanner'), log });
const actors = [
  actor('scanner', 20_000, async (random) => {
    const burst = random.chance(0.12) ? random.int(2, 4) : 1;
    for (let i = 0; i < burst && !ending; i += 1) {
      const s = step('scanner', burst > 1 ? `a document of a batch of ${burst}` : 'a document');
      await scanner.scan(s.n);
    }
  }),

  actor('faults', 20_000, async (random) => {
    const fault = drawFault(random);
    const s = step('faults', `${fault.kind} on ${fault.where}${fault.arm?.times > 1 ? ` ×${fault.arm.times}` : ''}`);
    day.faults.push({ step: s.n, at: s.at, ...fault });
    if (!service.up) return;
    if (fault.arm === null) await service.control('POST', '/expire-access-tokens');
    else await service.control('POST', '/arm', fault.arm);
  }),

  actor('outage', 12 * MINUTE, async (random) => {
    const signal = random.chance(0.5) ? 'SIGKILL' : 'SIGTERM';
    const down = random.int(3_000, 45_000);
    step('outage', `the service stops (${signal}) for ${Math.round(down / 1000)} s`);
    const outage = { from: Date.now(), to: null, signal };
    day.outages.push(outage);
    await service.stop(signal);
    await sleep(down);
    await service.start();
    outage.to = Date.now();
    log('the service is back');
  }),

  actor('Quarro site', 6 * MINUTE, async (random) => {
    const lasting = random.int(MINUTE, 4 * MINUTE);
    if (random.chance(0.5)) {
      const delayMs = random.int(3_000, 25_000);
      step('Quarro site', `answers its API ${Math.round(delayMs / 1000)} s late for ${Math.round(lasting / 1000)} s`);
      day.siteEvents.push({ at: Date.now(), what: 'slow', until: Date.now() + lasting });
      await site.control('PUT', '/quarro-site', { graphql: { delayMs } });
      await sleep(lasting);
      await site.control('PUT', '/quarro-site', { graphql: null });
    } else {
      step('Quarro site', `signs its users out for ${Math.round(lasting / 1000)} s`);
      day.siteEvents.push({ at: Date.now(), what: 'signed out', until: Date.now() + lasting });
      await site.control('PUT', '/quarro-site', { autoSignIn: false, signOut: true });
      await sleep(lasting);
      await site.control('PUT', '/quarro-site', { autoSignIn: true });
    }
  }),

  actor('alerts', 100_000, async (random) => {
    const added = Array.from({ length: random.int(0, 2) }, newAlert);
    const kept = alertKeys.filter(() => random.chance(0.75));
    alertKeys = [...kept, ...added].slice(-6);
    step('alerts', `the service's alerts change: ${added.length} new, ${alertKeys.length} in all`);
    if (service.up) await publishAlerts();
  }),

  actor('check now', 70_000, async (random) => {
    const burst = random.chance(0.25) ? random.int(2, 6) : 1;
    for (let i = 0; i < burst && !ending; i += 1) {
      const how = random.chance(0.2) ? 'tray' : 'page';
      const s = step('check now', `"Check now" (${how})${burst > 1 ? `, ${i + 1} of ${burst}` : ''}`);
      const press = { step: s.n, at: Date.now(), how, id: null, answer: null, answeredAt: null, run: desk.current?.n };
      day.presses.push(press);
      if (how === 'tray') {
        const name = await trayName();
        if (!name) throw new Error('no tray icon on the bus');
        await clickMenuItem(env, name, 'Check for alerts now');
        press.answer = { tray: true };
      } else {
        const sent = await desk.startUnlocked('check_alerts_now');
        press.id = sent.id;
        press.at = sent.at;
      }
      if (burst > 1) await sleep(random.int(100, 3000));
    }
  }),

  actor('downloads', 150_000, async (random) => {
    const launch = desk.current;
    // One at a time: each judges the one file the run's save dialog answers with.
    if (day.downloads.some((d) => d.id && d.answer === null)) return;
    const document = random.pick(Object.keys(DOCUMENTS));
    const slow = random.chance(0.35);
    const s = step('downloads', `save ${document}${slow ? ' while the service is slow' : ''}`);
    if (slow && service.up) {
      const arm = random.weighted({ slow: 5, cut: 2, refused: 1, reset: 1 });
      const body =
        arm === 'slow' ? { delayMs: random.int(3_000, 40_000) } : arm === 'cut' ? { cutOff: true } : arm === 'refused' ? { status: 500, body: 'busy' } : { reset: 'after-body' };
      await service.control('POST', '/arm', { path: `/documents/${document}/file`, method: 'GET', ...body });
      day.faults.push({ step: s.n, at: s.at, kind: `download ${arm}`, where: 'document download', arm: body });
    }
    // The user's own file where the dialog saves: it must come out whole or not at all.
    const destination = launch.saveAnswer === 'cancel' ? null : launch.saveAnswer;
    const before = Buffer.from(`the user's own file before step ${s.n}\n`);
    if (destination) await writeFile(destination, before);
    const record = { step: s.n, at: Date.now(), run: launch.n, document, destination, before, id: null, answer: null, answeredAt: null, verdict: null };
    day.downloads.push(record);
    const sent = await desk.startUnlocked('save_api_document', { path: `/documents/${document}/file`, fileName: DOCUMENTS[document].fileName });
    record.id = sent.id;
    record.at = sent.at;
  }),

  actor('reload', 4 * MINUTE, async (random) => {
    const route = random.pick(['/desktop/scanner/', '/desktop/', '/']);
    step('reload', `the main page reloaded on ${route}`);
    day.reloads.push({ at: Date.now(), run: desk.current?.n });
    await desk.reload(route);
  }),

  actor('lock', 3 * MINUTE, async (random) => {
    const how = random.chance(0.3) ? 'tray' : 'page';
    const status = await desk.invoke('lock_status');
    // Without a PIN there is nothing to lock: the menu would only say so in a dialog.
    if (!status.ok || !status.value.hasPin) return;
    step('lock', `locked (${how}), unlocked again after a while`);
    day.locks.push({ at: Date.now(), how });
    if (how === 'tray') {
      const name = await trayName();
      if (name) await clickMenuItem(env, name, 'Lock Vantrelle');
    } else {
      await desk.invoke('lock_app');
    }
    await sleep(random.int(5_000, 40_000));
    if (!ending) await desk.makeUsable();
  }),

  actor('keyring', 15 * MINUTE, async (random) => {
    const down = random.int(300, 3_000);
    step('keyring', `the keyring daemon restarts (${down} ms away)`);
    const restart = { at: Date.now(), back: null };
    day.keyringRestarts.push(restart);
    await keyring.stop();
    await sleep(down);
    // Whoever asked meanwhile got a keyring the bus started by itself, locked: the desktop's
    // own keyring takes the name back, unlocked, as a session's does.
    keyring = await startKeyring(scope, env, { replace: true });
    restart.back = Date.now();
  }),

  actor('kill', 20 * MINUTE, async (random) => {
    const down = random.int(1_000, 10_000);
    step('kill', `the program is SIGKILLed, started again after ${Math.round(down / 1000)} s`);
    restarting = true;
    try {
      await desk.kill();
      await sleep(down);
      await bringUp('after a kill');
    } finally {
      restarting = false;
    }
  }),
];
for (const name of without) {
  if (!actorNames.has(name)) throw new Error(`--without: no actor is called "${name}"; the actors are ${[...actorNames].join(', ')}`);
}

// The program said its credential store would not answer (the keyring came back, and the
// program still talks to the one that went): it cannot unlock or keep a PIN. The user quits
// it from the tray and starts it again.
async function restartByUser() {
  const launch = desk.current;
  step('user', `run ${launch?.n} cannot use its keyring since it came back: quit from the tray and started again`);
  day.userRestarts.push({ at: Date.now(), run: launch?.n });
  await desk.quitFromTray(async (l) => {
    const name = await trayName();
    if (name) await clickMenuItem(env, name, 'Quit Vantrelle');
  }, 'its keyring could not be read');
  await bringUp('after the user quit it');
}

async function trayName() {
  const pid = desk.current?.pid;
  if (!pid) return null;
  return `org.kde.StatusNotifierItem-${pid}-1`;
}

// Keeps the program up: a run that ended by itself is started again, and a run whose page will
// not answer is looked at.
async function supervise() {
  while (!closed) {
    await sleep(5_000);
    if (closed || restarting) continue;
    const launch = desk.current;
    if (desk.storeAway && desk.running) {
      restarting = true;
      try {
        await restartByUser();
      } catch (error) {
        noteError('supervisor', error);
      } finally {
        restarting = false;
      }
      continue;
    }
    let alive = false;
    try {
      if (launch?.pid) process.kill(launch.pid, 0);
      alive = !!launch?.pid;
    } catch {
      alive = false;
    }
    if (alive && desk.running) continue;
    restarting = true;
    try {
      if (launch && !launch.ended) {
        launch.ended = 'ended by itself';
        launch.endedAt = Date.now();
        await sleep(2000);
        // The core is named "core" whoever left it: it gets the run's pid before another can.
        if (existsSync(path.join(out, 'core'))) renameSync(path.join(out, 'core'), path.join(out, `core.${launch.pid}`));
        step('supervisor', `run ${launch.n} ended by itself; starting it again`);
        await desk.kill().catch(() => {});
      }
      await bringUp('after it ended');
    } catch (error) {
      noteError('supervisor', error);
    } finally {
      restarting = false;
    }
  }
}

// Collects the answers of the calls started in the page, and judges each download.
async function collectAnswers() {
  const pending = () => [...day.presses, ...day.downloads].filter((r) => r.id && r.answer === null);
  for (const record of pending()) {
    if (record.run !== desk.current?.n || !desk.running) {
      record.answer = { lost: 'the run ended first' };
      record.answeredAt = Date.now();
      continue;
    }
    try {
      const answer = await desk.answerOf(record.id);
      if (answer.pending) continue;
      record.answer = answer;
      record.answeredAt = answer.at ?? Date.now();
      if ('document' in record) await judgeDownload(record);
    } catch (error) {
      noteError('answers', error);
    }
  }
}

async function judgeDownload(record) {
  const { answer, destination, before } = record;
  const now = destination && existsSync(destination) ? await readFile(destination) : null;
  const expected = DOCUMENTS[record.document].bytes;
  if (answer.lost) record.verdict = 'lost with its run';
  else if (answer.ok && answer.value === null) record.verdict = now === null || now.equals(before) ? 'cancelled, user file untouched' : 'cancelled, USER FILE CHANGED';
  else if (answer.ok) {
    const whole = now !== null && now.equals(expected) && answer.value.path === destination && answer.value.bytes === expected.length;
    record.verdict = whole ? 'saved byte-exact' : 'SAVED FILE NOT BYTE-EXACT';
  } else {
    const sentence = typeof answer.error?.message === 'string' && answer.error.message.trim().length > 0;
    const untouched = now === null || now.equals(before);
    record.verdict = `${sentence ? 'failed with a sentence' : 'FAILED WITHOUT A SENTENCE'}, ${untouched ? 'user file untouched' : 'USER FILE CHANGED'}`;
    record.error = answer.error;
  }
  log(`download of step ${record.step}: ${record.verdict}${record.error ? ` (${JSON.stringify(record.error)})` : ''}`);
}

async function pollQuarro() {
  try {
    const answer = await desk.invoke('quarro_status', { refresh: false });
    if (!answer.ok) return;
    const { state, message, checkedAt } = answer.value;
    const last = day.quarroStatus.at(-1);
    if (!last || last.checkedAt !== checkedAt || last.state !== state) day.quarroStatus.push({ at: Date.now(), state, message, checkedAt, run: desk.current?.n });
  } catch {
    // not running just now
  }
}

async function sample() {
  const launch = desk.current;
  const entry = await sampleResources(launch?.pid, queueFile);
  day.resources.push({ at: Date.now(), run: launch?.n, load: os.loadavg(), ...entry });
}

function every(ms, body) {
  return (async () => {
    while (!ending) {
      const next = Date.now() + ms;
      await body().catch((error) => noteError('sampler', error));
      while (!ending && Date.now() < next) await sleep(Math.min(1000, next - Date.now()));
    }
  })();
}

const supervisor = supervise();
// What is written so far, every few minutes: a harness that falls over still leaves its day.
const saveDay = () => writeFile(path.join(out, 'day.json'), JSON.stringify(dayRecord()));
const background = [every(3_000, collectAnswers), every(5_000, pollQuarro), every(MINUTE, sample), every(5 * MINUTE, saveDay)];
await sample();

// ---- the day -------------------------------------------------------------------------------

const progress = setInterval(() => {
  const landed = scanner.drops.length;
  console.log(`soak: ${stamp()} of ${minutes} min, ${steps.length} steps, ${landed} files written, ${desk.launches.length} runs, ${day.errors.length} driver errors`);
}, 5 * MINUTE);
while (Date.now() < endAt) await sleep(1000);
ending = true;
clearInterval(progress);
log('the day ends; the actors stop');
await Promise.all(actors);
await Promise.all(background);

// ---- the evening: faults off, everything up, the queue given time to drain ---------------

const drainUntil = Date.now() + Number(options['drain-minutes']) * MINUTE;
step('evening', 'faults off; the service and Quarro back to normal; the queue drains');
if (!service.up) await service.start();
await service.control('DELETE', '/arms');
await site.control('PUT', '/quarro-site', { graphql: null, autoSignIn: true });
await waitFor(() => !restarting && desk.running, { timeout: 3 * MINUTE, what: 'the program to be up' }).catch((error) => noteError('evening', error));
await desk.makeUsable().catch((error) => noteError('evening', error));
const lastWrite = Math.max(0, ...scanner.drops.map((d) => d.writtenAt));
await waitFor(
  async () => {
    if (restarting || !desk.running) return false;
    await collectAnswers();
    const queue = JSON.parse(await readFile(queueFile, 'utf8'));
    const busy = queue.items.filter((item) => item.state === 'waiting' || item.state === 'sending').length;
    const open = [...day.presses, ...day.downloads].filter((r) => r.id && r.answer === null).length;
    return busy === 0 && open === 0 && Date.now() - lastWrite > 45_000;
  },
  { timeout: Math.max(1000, drainUntil - Date.now()), interval: 5_000, what: 'the queue to drain' },
).catch((error) => noteError('evening', error));
await collectAnswers();
await sample();
closed = true;
await supervisor;

// ---- the records ---------------------------------------------------------------------------

const records = {
  uploads: await service.control('GET', '/uploads'),
  requests: await service.control('GET', '/requests', undefined, 60_000),
  quarro: await service.control('GET', '/quarro', undefined, 60_000),
  site: await site.control('GET', '/quarro-site', undefined, 60_000),
  // A day without the scanner never writes the queue.
  queue: existsSync(queueFile) ? JSON.parse(await readFile(queueFile, 'utf8')) : { items: [], sent: {} },
};
const snapshotsFile = path.join(out, 'snapshots.json');
writeFileSync(snapshotsFile, JSON.stringify(records.quarro.snapshots.map((s) => s.body)));
await desk.quit();
await sleep(2000);

const programFiles = existsSync(configFolder) ? (await readdir(configFolder)).map((name) => path.join(configFolder, name)) : [];
const dataFolder = path.join(home.data, IDENTIFIER);
if (existsSync(dataFolder)) {
  for (const name of await readdir(dataFolder)) {
    const file = path.join(dataFolder, name);
    if ((await stat(file)).isFile()) programFiles.push(file);
  }
}
const leakPaths = [path.join(out, 'program.log'), snapshotsFile, ...programFiles];
records.leaks = {
  service: await service.control('POST', '/leaks', { paths: leakPaths }),
  site: await site.control('POST', '/leaks', { paths: leakPaths }),
};
const partFolder = path.join(tmp, `pommeray-${process.getuid()}`);
records.partFiles = existsSync(partFolder) ? (await readdir(partFolder)).filter((name) => name.endsWith('.part')) : [];
records.besideDownloads = (await readdir(downloads)).filter((name) => name.startsWith('.pommeray-'));
records.programLog = existsSync(path.join(out, 'program.log')) ? readFileSync(path.join(out, 'program.log'), 'utf8').split('\n') : [];

day.endedAt = Date.now();
writeFileSync(path.join(out, 'day.json'), JSON.stringify(dayRecord()));
writeFileSync(path.join(out, 'records.json'), JSON.stringify({ ...records, programLog: undefined }));

// A run that crashed left a core: its backtrace goes beside it.
records.crashes = [];
for (const name of (await readdir(out)).filter((n) => /^core(\.\d+)?$/.test(n))) {
  const core = path.join(out, name);
  const pid = Number(name.split('.')[1]) || null;
  let backtrace = '';
  try {
    backtrace = execFileSync('gdb', ['-batch', '-nx', '-ex', 'thread apply all bt 30', bin, core], { encoding: 'utf8', timeout: 120_000, stdio: ['ignore', 'pipe', 'ignore'] });
  } catch (error) {
    backtrace = `gdb could not read it: ${error.message}`;
  }
  writeFileSync(`${core}.backtrace.txt`, backtrace);
  const crashed = /^Thread 1 .*$/m.exec(backtrace)?.index;
  const top = backtrace.split('\n').filter((l) => /^#\d+ /.test(l)).slice(0, 12).join('\n');
  records.crashes.push({ core, pid, run: day.launches.find((l) => l.pid === pid)?.n ?? null, top, crashed });
}

const report = figures({ day: dayRecord(), records, steps, seed, endAt });
writeFileSync(path.join(out, 'report.txt'), report.text);
console.log(report.text);
// The helpers write into the logs until they are stopped.
await scope.close().catch(() => {});
logStream.end();
probeLog.end();
process.exit(report.short ? 1 : 0);
