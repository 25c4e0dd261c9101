// Small helpers shared by the end-to-end tests and the start-up benchmark.
import { mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');

// The program under test: the test build unless told otherwise.
export function programPath() {
  const bin = path.resolve(process.env.POMMERAY_BIN ?? path.join(repoRoot, 'build/test/bin/pommeray'));
  if (!existsSync(bin)) {
    throw new Error(`${bin} does not exist: build the test build first (./test does), or set POMMERAY_BIN`);
  }
  return bin;
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Polls `probe` until it returns something other than undefined/false/null.
// Errors thrown by the probe count as "not yet"; the last one is reported on time-out.
export async function waitFor(probe, { timeout = 10_000, interval = 50, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== false && value !== null) return value;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() >= end) {
      const why = lastError ? ` (last error: ${lastError.message ?? lastError})` : '';
      throw new Error(`timed out after ${timeout} ms waiting for ${what}${why}`);
    }
    await sleep(interval);
  }
}

// Rejects when `promise` has not settled within `timeout`.
export function withTimeout(promise, timeout, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${timeout} ms: ${what}`)), timeout);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// Runs `work` while no other process of these tests or benchmarks, in any file, runs work under
// the same `name`: a file in the temporary folder holds the holder's pid, and one whose holder
// has died is taken over.
export async function oneAtATime(name, work, { timeout = 300_000 } = {}) {
  const lock = path.join(os.tmpdir(), `pommeray-e2e-${name}.lock`);
  const end = Date.now() + timeout;
  for (;;) {
    try {
      await writeFile(lock, String(process.pid), { flag: 'wx' });
      break;
    } catch (error) {
      if (error.code !== 'EEXIST') throw error;
    }
    const holder = Number(await readFile(lock, 'utf8').catch(() => ''));
    if (holder > 0 && !alive(holder)) {
      await rm(lock, { force: true });
      continue;
    }
    if (Date.now() >= end) throw new Error(`timed out after ${timeout} ms waiting for ${lock} (held by ${holder || 'nobody yet'})`);
    await sleep(50);
  }
  try {
    return await work();
  } finally {
    await rm(lock, { force: true });
  }
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch (error) {
    return error.code === 'EPERM';
  }
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

export async function tempDir(prefix = 'pommeray-e2e-') {
  return mkdtemp(path.join(os.tmpdir(), prefix));
}

// Cleans up everything registered with it, newest first, even when some steps fail.
export class Scope {
  #steps = [];

  defer(step) {
    this.#steps.push(step);
  }

  async close() {
    const errors = [];
    while (this.#steps.length) {
      const step = this.#steps.pop();
      try {
        await step();
      } catch (error) {
        errors.push(error);
      }
    }
    if (errors.length) throw errors[0];
  }
}

// A private home for one program run: its own XDG folders, so nothing it writes
// leaks between tests or into the developer's own folders.
export async function privateHome(scope, prefix) {
  const root = await tempDir(prefix);
  scope.defer(() => rm(root, { recursive: true, force: true }));
  const dirs = {
    root,
    config: path.join(root, 'config'),
    data: path.join(root, 'data'),
    cache: path.join(root, 'cache'),
    state: path.join(root, 'state'),
    runtime: path.join(root, 'runtime'),
  };
  for (const key of ['config', 'data', 'cache', 'state']) await mkdir(dirs[key], { recursive: true });
  await mkdir(dirs.runtime, { mode: 0o700 });
  return dirs;
}
