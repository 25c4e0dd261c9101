// Start-up benchmark: time from starting the program to its main page hydrated,
// and the memory of all its processes, side by side with Chromium showing the
// same export in app mode from a loopback server. Real windows under Xvfb.
//
// node bench/startup/bench.mjs --bin <pommeray> --out <web/out> [--runs 7]
//   [--settle 2000] [--marker auto|loaded|hydrated] [--only pommeray|chromium]
import { randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { Child, privateSession, processTree, proportionalSetSize, readLines, startProgram, startXvfb } from '../../tests/e2e/lib/processes.mjs';
import { Scope, sleep, withTimeout } from '../../tests/e2e/lib/util.mjs';
import { serve } from './static-server.mjs';

const { values: options } = parseArgs({
  options: {
    bin: { type: 'string' },
    out: { type: 'string' },
    chromium: { type: 'string', default: '/usr/bin/chromium' },
    runs: { type: 'string', default: '7' },
    settle: { type: 'string', default: '2000' },
    marker: { type: 'string', default: 'auto' },
    only: { type: 'string' },
  },
});
const runs = Number(options.runs);
const settle = Number(options.settle);
const START_LIMIT = 60_000;

const LOADED = /^\[window\] main page loaded: /;
const HYDRATED = /^\[window\] main page hydrated/;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Memory of the whole process tree once the page has settled.
async function memoryAfterSettling(rootPid, marker) {
  await sleep(settle);
  const pids = processTree(rootPid, marker);
  return proportionalSetSize(pids);
}

// One start of the program, in a private bus and XDG folders. The first run with
// marker "auto" finds out whether this build reports hydration.
async function runPommeray(display, marker) {
  const scope = new Scope();
  try {
    const id = randomUUID();
    const { env } = await privateSession(scope, display, { extra: { POMMERAY_BENCH_RUN: id, POMMERAY_TEST_REPORT_HYDRATION: '1' } });
    const started = performance.now();
    const program = startProgram(scope, options.bin, { env });
    await program.waitForLine(LOADED, START_LIMIT);
    let used = marker;
    if (marker === 'auto') {
      try {
        await program.waitForLine(HYDRATED, 5000);
        used = 'hydrated';
      } catch {
        used = 'loaded';
      }
    }
    if (used === 'hydrated') await program.waitForLine(HYDRATED, START_LIMIT);
    const ready = program.arrival(used === 'hydrated' ? HYDRATED : LOADED);
    const memory = await memoryAfterSettling(program.pid, `POMMERAY_BENCH_RUN=${id}`);
    return { ms: ready - started, memory, marker: used };
  } finally {
    await scope.close();
  }
}

// Chromium's DevTools protocol over --remote-debugging-pipe (fd 3 in, fd 4 out).
class DevTools {
  #next = 1;
  #pending = new Map();

  constructor(child) {
    this.input = child.proc.stdio[3];
    let buffer = '';
    child.proc.stdio[4].setEncoding('utf8');
    child.proc.stdio[4].on('data', (chunk) => {
      buffer += chunk;
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        const waiter = this.#pending.get(message.id);
        if (waiter) {
          this.#pending.delete(message.id);
          if (message.error) waiter.reject(new Error(message.error.message));
          else waiter.resolve(message.result);
        }
      }
    });
  }

  send(method, params = {}, sessionId) {
    const id = this.#next++;
    this.input.write(`${JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) })}\0`);
    return withTimeout(
      new Promise((resolve, reject) => this.#pending.set(id, { resolve, reject })),
      START_LIMIT,
      `DevTools ${method}`,
    );
  }
}

// Resolves once the app-mode page on `origin` has hydrated (window.next.router).
const HYDRATED_IN_PAGE = (origin) => `new Promise((resolve) => {
  const check = () => (location.href.startsWith(${JSON.stringify(origin)}) && window.next && window.next.router)
    ? resolve(true) : setTimeout(check, 2);
  check();
})`;

async function runChromium(display, url) {
  const scope = new Scope();
  try {
    const id = randomUUID();
    const { env } = await privateSession(scope, display, { keyring: false, extra: { POMMERAY_BENCH_RUN: id } });
    const profile = await mkdtemp(path.join(os.tmpdir(), 'bench-chromium-'));
    scope.defer(() => rm(profile, { recursive: true, force: true }));
    const flags = [
      ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
      '--no-default-browser-check',
      '--password-store=basic',
      `--user-data-dir=${profile}`,
      '--window-size=1280,860',
      '--remote-debugging-pipe',
      `--app=${url}`,
    ];
    const started = performance.now();
    const chromium = new Child(options.chromium, flags, {
      env,
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
      name: 'chromium',
    });
    scope.defer(() => chromium.stop());
    readLines(chromium.proc.stderr, () => {});
    const devtools = new DevTools(chromium);

    let ready;
    const deadline = started + START_LIMIT;
    while (!ready) {
      if (performance.now() > deadline || !chromium.running) throw new Error('chromium did not show the page');
      try {
        const { targetInfos } = await devtools.send('Target.getTargets');
        const page = targetInfos.find((target) => target.type === 'page');
        if (!page) throw new Error('no page yet');
        const { sessionId } = await devtools.send('Target.attachToTarget', { targetId: page.targetId, flatten: true });
        // A navigation destroys the context the promise lives in: evaluate again.
        for (;;) {
          try {
            const answer = await devtools.send(
              'Runtime.evaluate',
              { expression: HYDRATED_IN_PAGE(url), awaitPromise: true, returnByValue: true },
              sessionId,
            );
            if (answer.result?.value === true) {
              ready = performance.now();
              break;
            }
          } catch {
            if (performance.now() > deadline) throw new Error('chromium did not hydrate the page');
          }
          await sleep(2);
        }
      } catch (error) {
        if (performance.now() > deadline) throw error;
        await sleep(10);
      }
    }
    const memory = await memoryAfterSettling(chromium.pid, `POMMERAY_BENCH_RUN=${id}`);
    return { ms: ready - started, memory };
  } finally {
    await scope.close();
  }
}

const mib = (bytes) => `${(bytes / 1048576).toFixed(1)} MiB`;

async function main() {
  const sides = options.only ? [options.only] : ['pommeray', 'chromium'];
  if (sides.includes('pommeray') && !(options.bin && existsSync(options.bin))) throw new Error(`no program at --bin ${options.bin}`);
  if (sides.includes('chromium') && !(options.out && existsSync(path.join(options.out, 'index.html')))) {
    throw new Error(`no export at --out ${options.out} (index.html missing)`);
  }
  if (sides.includes('chromium') && !existsSync(options.chromium)) throw new Error(`no Chromium at ${options.chromium}`);

  const scope = new Scope();
  try {
    const display = await startXvfb(scope);
    let url;
    if (sides.includes('chromium')) {
      const server = await serve(path.resolve(options.out));
      scope.defer(server.close);
      url = server.url;
    }
    const results = { pommeray: [], chromium: [] };
    let marker = options.marker;
    // One warm-up start of each (disk cache, font cache), then alternate runs.
    for (let run = 0; run <= runs; run++) {
      for (const side of sides) {
        const result = side === 'pommeray' ? await runPommeray(display, marker) : await runChromium(display, url);
        if (side === 'pommeray' && marker === 'auto') {
          marker = result.marker;
          if (marker === 'loaded') console.log('note: this build reports no "main page hydrated"; timing to "main page loaded"');
        }
        const label = run === 0 ? 'warm-up' : `run ${run}`;
        console.log(`${side.padEnd(9)} ${label.padEnd(8)} ${result.ms.toFixed(0).padStart(6)} ms  ${mib(result.memory.bytes).padStart(10)} in ${result.memory.processes} processes`);
        if (run > 0) results[side].push(result);
      }
    }

    console.log('');
    const summary = {};
    for (const side of sides) {
      summary[side] = {
        ms: median(results[side].map((result) => result.ms)),
        bytes: median(results[side].map((result) => result.memory.bytes)),
      };
      const what = side === 'pommeray' ? `start to main page ${marker}` : 'start to page hydrated';
      console.log(`${side.padEnd(9)} median of ${runs}: ${summary[side].ms.toFixed(0)} ms (${what}), ${mib(summary[side].bytes)} proportional set size`);
    }
    if (summary.pommeray && summary.chromium) {
      console.log(
        `pommeray / chromium: time ${(summary.pommeray.ms / summary.chromium.ms).toFixed(2)}, memory ${(summary.pommeray.bytes / summary.chromium.bytes).toFixed(2)}`,
      );
    }
  } finally {
    await scope.close();
  }
}

await main();
