// Scan benchmark: a PDF renamed into the watched folder, timed until the stand-in has it.
//   settling + digest  from the rename to the item's addedAt (the watcher found it settled,
//                      digested it and queued it)
//   digest             SHA-256 of the same bytes here, for scale
//   drawing            from queued to the "Sending…" note (the front end drew the pages)
//   sending            from "Sending…" to the stand-in's record of the upload
// Phases between queued and landed are seen by polling the queue, so they are good to the
// poll's period (about 10 ms).
import { createHash } from 'node:crypto';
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

async function oneFile(page, standIn, folder, pages, run) {
  const bytes = Buffer.concat([samplePdf(pages), Buffer.from(`%bench ${pages} ${run} ${Date.now()}\n`)]);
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
  const sending = sendingSeen ?? item.addedAt;
  return {
    total: landed - dropped,
    settling: item.addedAt - dropped,
    digest,
    drawing: sending - item.addedAt,
    sending: landed - sending,
    images: item.pages ?? 0,
  };
}

const scope = new Scope();
try {
  const display = await startXvfb(scope);
  const standIn = await startStandIn(scope);
  const session = await privateSession(scope, display, { extra: { DRUVO_DESKTOP_SERVER_URL: standIn.origin } });
  const folder = path.join(session.home.root, 'Scans');
  mkdirSync(folder);
  const { session: page } = await openApp(scope, display, process.env.POMMERAY_BIN ?? programPath(), { session });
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
} finally {
  await scope.close();
}
