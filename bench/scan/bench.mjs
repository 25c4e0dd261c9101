// Scan benchmark: a PDF renamed into the watched folder, timed until the stand-in has it.
//   settling + digest  from the rename to the item's addedAt (the watcher found it settled,
//                      digested it and queued it)
//   digest             SHA-256 of the same bytes here, for scale
//   drawing            from queued to the "Sending…" note (the file read, the pages drawn)
//   sending            from "Sending…" to the stand-in's record of the upload
// The note is seen by polling the queue (about every 10 ms); a pass that sends in less time
// than that shows its drawing and sending as one, under drawing.
//
// Then the command channel at the sizes page jobs reach: a 25 MiB PDF going out to the page
// (the job's reply, about 35 MB of JSON) and eight 4 MiB page images coming back (about
// 45 MB). Meanwhile the window's thread is probed over D-Bus (a property of the program's
// tray icon, answered on that thread); the longest probe is how long the window stood still.
import { execFile } from 'node:child_process';
import { createHash } from 'node:crypto';
import { promisify } from 'node:util';
import { mkdirSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { privateSession, startXvfb } from '../../tests/e2e/lib/processes.mjs';
import { signInAs } from '../../tests/e2e/lib/sign-in.mjs';
import { startStandIn } from '../../tests/e2e/lib/stand-in.mjs';
import { Scope, programPath } from '../../tests/e2e/lib/util.mjs';
import { openApp, waitForHydration } from '../../tests/e2e/lib/webdriver.mjs';

const { values: options } = parseArgs({ options: { runs: { type: 'string', default: '5' } } });
const runs = Number(options.runs);
const SETTLE_MS = 3000;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

async function invoke(page, command, args = {}) {
  const text = await page.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__DRUVO_DESKTOP__.invoke(arguments[0], arguments[1]).then((v) => done(JSON.stringify(v)), (e) => done(JSON.stringify({ error: String(e) })));`,
    [command, args],
  );
  return JSON.parse(text);
}

async function oneFile(page, standIn, folder, pages, run, padBytes = 0) {
  const bytes = Buffer.concat([samplePdf(pages, { padBytes }), Buffer.from(`%bench ${pages} ${run} ${Date.now()}\n`)]);
  const name = `bench-${pages}p-${run}.pdf`;
  const aside = path.join(folder, '..', `.${name}`);
  writeFileSync(aside, bytes);
  const before = (await standIn.uploads()).length;
  const dropped = Date.now();
  renameSync(aside, path.join(folder, name));
  const t0 = performance.now();
  const digestStart = performance.now();
  createHash('sha256').update(bytes).digest('hex');
  const digest = performance.now() - digestStart;

  let item;
  let sendingSeen;
  for (;;) {
    const view = await invoke(page, 'load_scan_queue');
    item = view.items.find((i) => i.name === name);
    if (item?.note === 'Sending…' && sendingSeen === undefined) sendingSeen = Date.now();
    if (item && (item.state === 'landed' || item.state === 'failed')) break;
    if (performance.now() - t0 > 120_000) throw new Error(`${name} did not land within 2 minutes`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  if (item.state === 'failed') throw new Error(`${name} failed: ${item.reason}`);
  const upload = (await standIn.uploads()).slice(before).find((u) => u.parts.some((p) => p.filename === name));
  const landed = upload?.at ?? item.finishedAt;
  const sending = Math.min(sendingSeen ?? landed, landed);
  return {
    total: landed - dropped,
    settling: item.addedAt - dropped,
    digest,
    drawing: sending - item.addedAt,
    sending: landed - sending,
    images: item.pages ?? 0,
  };
}

// Probes the window's thread until stop() is called; resolves with every probe's duration.
function probeWindowThread(env) {
  const run = promisify(execFile);
  let running = true;
  const durations = [];
  const done = (async () => {
    const name = (await run('gdbus', ['call', '--session', '--dest', 'org.freedesktop.DBus', '--object-path', '/org/freedesktop/DBus', '--method', 'org.freedesktop.DBus.ListNames'], { env })).stdout
      .match(/'(org\.kde\.StatusNotifierItem-[0-9]+-[0-9]+)'/)?.[1];
    if (!name) throw new Error('the program has no tray icon on the bus to probe');
    while (running) {
      const started = performance.now();
      await run('gdbus', ['call', '--session', '--dest', name, '--object-path', '/StatusNotifierItem', '--method', 'org.freedesktop.DBus.Properties.Get', 'org.kde.StatusNotifierItem', 'Title'], { env });
      durations.push(performance.now() - started);
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    return durations;
  })();
  return { stop: async () => { running = false; return done; } };
}

const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor((values.length * p) / 100))];

async function channelAtJobSizes(page, standIn, folder, env) {
  const idle = probeWindowThread(env);
  await new Promise((resolve) => setTimeout(resolve, 1500));
  const baseline = await idle.stop();

  // Out: a real job of a 25 MiB PDF, taken by the page and drawn.
  const out = probeWindowThread(env);
  const bigStart = performance.now();
  const r = await oneFile(page, standIn, folder, 1, 'large', 25 * 1024 * 1024 - 4096);
  const outTook = performance.now() - bigStart;
  const outProbes = await out.stop();

  // Back: eight pages of 4 MiB for a job nobody waits for, which the desktop side decodes whole.
  const back = probeWindowThread(env);
  const took = await page.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const page = btoa('x'.repeat(4 * 1024 * 1024));
    const pages = Array.from({ length: 8 }, () => page);
    const started = performance.now();
    window.__DRUVO_DESKTOP__.invoke('deliver_pages', { id: 'job-none', pages }).then(
      () => done(performance.now() - started), (e) => done(-1));`);
  const backProbes = await back.stop();
  const fmt = (v) => `${v.toFixed(0)} ms`;
  console.log(`window thread probe idle: median ${fmt(percentile(baseline, 50))}, max ${fmt(Math.max(...baseline))}`);
  console.log(`25 MiB PDF out to the page and back as ${r.images} page(s), ${fmt(outTook)} from the folder to landed: longest probe ${fmt(Math.max(...outProbes))} (p99 ${fmt(percentile(outProbes, 99))})`);
  console.log(`eight 4 MiB page images back (${took < 0 ? 'refused' : fmt(took)}): longest probe ${fmt(Math.max(...backProbes))} (p99 ${fmt(percentile(backProbes, 99))})`);
}

const scope = new Scope();
try {
  const display = await startXvfb(scope);
  const standIn = await startStandIn(scope);
  const session = await privateSession(scope, display, { extra: { DRUVO_DESKTOP_SERVER_URL: standIn.origin } });
  const folder = path.join(session.home.root, 'Scans');
  mkdirSync(folder);
  const { session: page, env } = await openApp(scope, display, process.env.POMMERAY_BIN ?? programPath(), { session });
  await waitForHydration(page);
  await signInAs(page, 'admin');
  await invoke(page, 'save_desktop_settings', { settings: { scanFolder: folder, watchEnabled: true } });

  const fmt = (ms) => `${(ms / 1000).toFixed(3)} s`;
  for (const pages of [1, 8]) {
    await oneFile(page, standIn, folder, pages, 'warm-up');
    const results = [];
    for (let run = 1; run <= runs; run += 1) {
      const r = await oneFile(page, standIn, folder, pages, run);
      results.push(r);
      console.log(`${pages} page(s) run ${run}: total ${fmt(r.total)} (settling+digest ${fmt(r.settling)}, drawing ${fmt(r.drawing)}, sending ${fmt(r.sending)}; ${r.images} images)`);
    }
    const m = (key) => median(results.map((r) => r[key]));
    console.log(
      `${pages} page(s), median of ${runs}: total ${fmt(m('total'))}; settling+digest ${fmt(m('settling'))} ` +
        `(digest of the same bytes here ${m('digest').toFixed(2)} ms), drawing ${fmt(m('drawing'))}, sending ${fmt(m('sending'))}; ` +
        `floor (settle rule) ${fmt(SETTLE_MS)}` +
        (pages === 1 ? `; goal ≤ ${fmt(SETTLE_MS + 500)}: ${m('total') <= SETTLE_MS + 500 ? 'met' : 'not met'}` : ''),
    );
  }
  await channelAtJobSizes(page, standIn, folder, env);
} finally {
  await scope.close();
}
