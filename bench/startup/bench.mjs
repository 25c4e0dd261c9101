// Start-up benchmark: time from starting the program to its main page hydrated,
// and the memory of all its processes, side by side with Chromium showing the
// same export in app mode from a loopback server. Real windows under Xvfb.
// Also: where the program's start-up time goes (its "[bench]" marks), memory
// by process, and how often the program wakes while idle with its window hidden.
//
// node bench/startup/bench.mjs --bin <pommeray> --out <web/out> [--runs 7]
//   [--settle 2000] [--marker auto|loaded|hydrated] [--only pommeray|chromium]
//   [--idle 300] [--baseline <another pommeray, e.g. the build before a change>]
import { randomUUID } from 'node:crypto';
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { Child, privateSession, processTree, proportionalSetSize, readLines, startProgram, startXvfb } from '../../tests/e2e/lib/processes.mjs';
import { Scope, sleep, withTimeout } from '../../tests/e2e/lib/util.mjs';
import { contextSwitches, groupedMappings, largestMappings, memoryByKind, privateBytes, processKind } from './process-kinds.mjs';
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
    idle: { type: 'string', default: '300' },
    baseline: { type: 'string' },
  },
});
const runs = Number(options.runs);
const settle = Number(options.settle);
const idleSeconds = Number(options.idle);
const START_LIMIT = 60_000;

const LOADED = /^\[window\] main page loaded: /;
const HYDRATED = /^\[window\] main page hydrated/;
const MARK = /^\[bench\] (.+) at (\d+)$/;
const ANSWER = /^\[bench\] answer main (\d+) whole (\d+) (.*)$/;
// The program's marks in start-up order; each phase runs from the mark before.
const MARKS = [
  'main entered',
  'web context created',
  'main window created',
  'web process started',
  'first request served',
  'main page committed',
  'main page loaded',
  'main page hydrated',
];
// Libraries WebKit's processes load whatever the page: Mesa's GL (its software driver
// pulls in LLVM) and the speech synthesis voices.
const LIBRARY_GROUPS = { 'GL (libLLVM, Mesa)': /^(libLLVM|.*_dri\.so|libGLX_mesa|libEGL_mesa|libgallium)/, 'speech voices (libflite)': /^libflite/ };
const nowMicros = () => Number(process.hrtime.bigint() / 1000n);

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Memory of the whole process tree once the page has settled, in all and by process.
async function memoryAfterSettling(rootPid, marker) {
  await sleep(settle);
  const pids = processTree(rootPid, marker);
  return {
    ...proportionalSetSize(pids),
    private: privateBytes(pids),
    kinds: memoryByKind(pids, rootPid),
    groups: groupedMappings(pids, LIBRARY_GROUPS),
    // The program's own process and its web process.
    mappings: Object.fromEntries(
      pids.filter((pid) => ['ui', 'web'].includes(processKind(pid, rootPid)))
        .map((pid) => [processKind(pid, rootPid), largestMappings(pid)]),
    ),
  };
}

// Milliseconds from the start to each mark the program wrote (CLOCK_MONOTONIC µs,
// the same clock as process.hrtime).
function marksSince(program, startedMicros) {
  const marks = {};
  for (const line of program.lines) {
    const match = MARK.exec(line);
    if (match && !(match[1] in marks)) marks[match[1]] = (Number(match[2]) - startedMicros) / 1000;
  }
  return marks;
}

// One start of the program, in a private bus and XDG folders. The first run with
// marker "auto" finds out whether this build reports hydration.
async function runPommeray(display, marker, bin = options.bin) {
  const scope = new Scope();
  try {
    const id = randomUUID();
    const { env } = await privateSession(scope, display, { extra: { POMMERAY_BENCH_RUN: id, POMMERAY_TEST_REPORT_HYDRATION: '1' } });
    const startedMicros = nowMicros();
    const started = performance.now();
    const program = startProgram(scope, bin, { env });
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
    const answers = program.lines.map((line) => ANSWER.exec(line)).filter(Boolean)
      .map(([, main, whole, file]) => ({ main: Number(main) / 1000, whole: Number(whole) / 1000, file }));
    return { ms: ready - started, memory, marker: used, marks: marksSince(program, startedMicros), answers };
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
const byKind = (kinds) =>
  Object.entries(kinds)
    .sort((a, b) => b[1] - a[1])
    .map(([kind, bytes]) => `${kind} ${mib(bytes)}`)
    .join(', ');

// The program started at login (window hidden), left alone: wake-ups per minute of
// every thread of its processes, from their context switches.
async function idlePommeray(display, bin) {
  const scope = new Scope();
  try {
    const id = randomUUID();
    const marker = `POMMERAY_BENCH_RUN=${id}`;
    const { env } = await privateSession(scope, display, { extra: { POMMERAY_BENCH_RUN: id, POMMERAY_TEST_REPORT_HYDRATION: '1' } });
    const program = startProgram(scope, bin, { env, args: ['--autostart'] });
    await program.waitForLine(LOADED, START_LIMIT);
    // Let the start-up work (first checks, the page's own start) end before counting.
    await sleep(Math.max(settle, 10_000));
    if (program.hasLine(/^\[window\] main window shown$/)) throw new Error('the main window was shown: not an idle start');
    const before = contextSwitches(processTree(program.pid, marker), program.pid);
    const from = performance.now();
    await sleep(idleSeconds * 1000);
    const after = contextSwitches(processTree(program.pid, marker), program.pid);
    const minutes = (performance.now() - from) / 60_000;
    if (!program.running) throw new Error(`the program ended while idle\n${program.tail()}`);
    const kinds = {};
    const threads = [];
    let total = 0;
    for (const [key, thread] of after) {
      const woke = thread.switches - (before.get(key)?.switches ?? 0);
      total += woke;
      kinds[thread.kind] = (kinds[thread.kind] ?? 0) + woke;
      threads.push({ name: `${thread.kind}/${thread.name}`, woke });
    }
    const gone = [...before.keys()].filter((key) => !after.has(key)).length;
    const merged = new Map();
    for (const thread of threads) merged.set(thread.name, (merged.get(thread.name) ?? 0) + thread.woke);
    return {
      minutes,
      perMinute: total / minutes,
      kinds: Object.fromEntries(Object.entries(kinds).map(([kind, woke]) => [kind, woke / minutes])),
      threads: [...merged.entries()].map(([name, woke]) => ({ name, perMinute: woke / minutes })).sort((a, b) => b.perMinute - a.perMinute),
      gone,
      started: [...after.keys()].filter((key) => !before.has(key)).length,
    };
  } finally {
    await scope.close();
  }
}

function printPhases(side, runs) {
  const present = MARKS.filter((mark) => runs.every((run) => run.marks && mark in run.marks));
  if (present.length === 0) return;
  console.log(`${side} phases, median of ${runs.length} (ms; "at" is since start):`);
  let previous = 'start';
  for (const mark of present) {
    const phase = median(runs.map((run) => run.marks[mark] - (previous === 'start' ? 0 : run.marks[previous])));
    const at = median(runs.map((run) => run.marks[mark]));
    console.log(`  ${`${previous} → ${mark}`.padEnd(48)} ${phase.toFixed(1).padStart(7)}   at ${at.toFixed(1).padStart(7)}`);
    previous = mark;
  }
}

// Asset answers during start-up: the main thread's share of each, and the whole
// time from request to answer (decoding included).
function printAnswers(side, runs) {
  const answers = runs.flatMap((run) => run.answers ?? []);
  if (answers.length === 0) return;
  const quantile = (values, q) => [...values].sort((a, b) => a - b)[Math.min(values.length - 1, Math.floor(q * values.length))];
  const slowest = answers.reduce((a, b) => (b.whole > a.whole ? b : a));
  console.log(
    `${side} asset answers (${answers.length} over ${runs.length} runs): main thread p99 ${quantile(answers.map((a) => a.main), 0.99).toFixed(3)} ms, ` +
      `max ${Math.max(...answers.map((a) => a.main)).toFixed(3)} ms; request to answer p99 ${quantile(answers.map((a) => a.whole), 0.99).toFixed(2)} ms ` +
      `(slowest ${slowest.file} ${slowest.whole.toFixed(2)} ms)`,
  );
}

function printMemory(side, runs) {
  const kinds = [...new Set(runs.flatMap((run) => Object.keys(run.memory.kinds)))];
  const medians = Object.fromEntries(kinds.map((kind) => [kind, median(runs.map((run) => run.memory.kinds[kind] ?? 0))]));
  console.log(`${side.padEnd(9)} memory by process, median of ${runs.length}: ${byKind(medians)}`);
}

async function main() {
  const sides = options.only ? [options.only] : ['pommeray', 'chromium'];
  if (options.baseline) sides.push('baseline');
  if (sides.includes('pommeray') && !(options.bin && existsSync(options.bin))) throw new Error(`no program at --bin ${options.bin}`);
  if (sides.includes('baseline') && !existsSync(options.baseline)) throw new Error(`no program at --baseline ${options.baseline}`);
  if (sides.includes('chromium') && !(options.out && existsSync(path.join(options.out, 'index.html')))) {
    throw new Error(`no export at --out ${options.out} (index.html missing)`);
  }
  if (sides.includes('chromium') && !existsSync(options.chromium)) throw new Error(`no Chromium at ${options.chromium}`);

  console.log(`${os.cpus().length} cores, load average ${os.loadavg().map((load) => load.toFixed(2)).join(' ')}`);
  const scope = new Scope();
  try {
    const display = await startXvfb(scope);
    let url;
    if (sides.includes('chromium')) {
      const server = await serve(path.resolve(options.out));
      scope.defer(server.close);
      url = server.url;
    }
    const results = Object.fromEntries(sides.map((side) => [side, []]));
    let marker = options.marker;
    // One warm-up start of each (disk cache, font cache), then alternate runs.
    for (let run = 0; run <= runs; run++) {
      for (const side of sides) {
        let result;
        if (side === 'chromium') result = await runChromium(display, url);
        else result = await runPommeray(display, marker, side === 'baseline' ? options.baseline : options.bin);
        if (side === 'pommeray' && marker === 'auto') {
          marker = result.marker;
          if (marker === 'loaded') console.log('note: this build reports no "main page hydrated"; timing to "main page loaded"');
        }
        const label = run === 0 ? 'warm-up' : `run ${run}`;
        console.log(
          `${side.padEnd(9)} ${label.padEnd(8)} ${result.ms.toFixed(0).padStart(6)} ms  ${mib(result.memory.bytes).padStart(10)} in ${result.memory.processes} processes (${byKind(result.memory.kinds)}; private ${mib(result.memory.private)})`,
        );
        if (run > 0) results[side].push(result);
      }
    }

    console.log('');
    const summary = {};
    for (const side of sides) {
      summary[side] = {
        ms: median(results[side].map((result) => result.ms)),
        bytes: median(results[side].map((result) => result.memory.bytes)),
        private: median(results[side].map((result) => result.memory.private)),
      };
      const what = side === 'chromium' ? 'start to page hydrated' : `start to main page ${marker}`;
      console.log(`${side.padEnd(9)} median of ${runs}: ${summary[side].ms.toFixed(0)} ms (${what}), ${mib(summary[side].bytes)} proportional set size (${mib(summary[side].private)} private)`);
    }
    if (summary.pommeray && summary.chromium) {
      console.log(
        `pommeray / chromium: time ${(summary.pommeray.ms / summary.chromium.ms).toFixed(2)}, memory ${(summary.pommeray.bytes / summary.chromium.bytes).toFixed(2)} (private ${(summary.pommeray.private / summary.chromium.private).toFixed(2)})`,
      );
    }
    if (summary.baseline && summary.chromium) {
      console.log(
        `baseline / chromium: time ${(summary.baseline.ms / summary.chromium.ms).toFixed(2)}, memory ${(summary.baseline.bytes / summary.chromium.bytes).toFixed(2)} (private ${(summary.baseline.private / summary.chromium.private).toFixed(2)})`,
      );
    }
    console.log('');
    for (const side of sides) if (side !== 'chromium') printPhases(side, results[side]);
    for (const side of sides) if (side !== 'chromium') printAnswers(side, results[side]);
    for (const side of sides) printMemory(side, results[side]);
    for (const side of sides.filter((one) => one !== 'chromium')) {
      const { mappings } = results[side].at(-1).memory;
      const groups = Object.entries(results[side].at(-1).memory.groups).map(([name, bytes]) => `${name} ${mib(bytes)}`);
      console.log(`${side} libraries over all its processes (last run): ${groups.join(', ')}`);
      for (const kind of ['ui', 'web']) {
        if (!mappings[kind]) continue;
        console.log(`${side} largest mappings of its ${kind} process (last run): ${mappings[kind].map((m) => `${path.basename(m.name)} ${mib(m.bytes)}`).join(', ')}`);
      }
    }

    if (idleSeconds > 0) {
      for (const side of sides.filter((one) => one !== 'chromium')) {
        console.log('');
        const idle = await idlePommeray(display, side === 'baseline' ? options.baseline : options.bin);
        const kinds = Object.entries(idle.kinds)
          .sort((a, b) => b[1] - a[1])
          .map(([kind, rate]) => `${kind} ${rate.toFixed(0)}`)
          .join(', ');
        console.log(`${side} idle, window hidden, over ${idle.minutes.toFixed(1)} min: ${idle.perMinute.toFixed(0)} wake-ups a minute (${kinds})`);
        console.log(`  busiest threads a minute: ${idle.threads.slice(0, 8).map((t) => `${t.name} ${t.perMinute.toFixed(0)}`).join(', ')}`);
        if (idle.gone || idle.started) console.log(`  threads started ${idle.started}, ended ${idle.gone} meanwhile (an ended thread's wake-ups are not counted)`);
      }
    }
  } finally {
    await scope.close();
  }
}

await main();
