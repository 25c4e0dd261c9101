// Starting and always ending the processes a test needs: Xvfb, a private session
// bus with an unlocked keyring, and the program itself.
import { spawn, execFile } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { chmod, mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { privateHome, waitFor, withTimeout } from './util.mjs';

const run = promisify(execFile);

// Every process group started here, so that none outlives the test process,
// whatever way it ends.
const live = new Set();

function killGroup(pid, signal) {
  try {
    process.kill(-pid, signal);
  } catch {
    // already gone
  }
}

process.on('exit', () => {
  for (const child of live) killGroup(child.pid, 'SIGKILL');
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.once(signal, () => {
    for (const child of live) killGroup(child.pid, 'SIGKILL');
    process.exit(128 + (signal === 'SIGINT' ? 2 : 15));
  });
}

// A child in a process group of its own, so that stopping it also ends what it
// started (WebKit's web and network processes, the driver's browser).
export class Child {
  constructor(command, args, { env, stdio = ['ignore', 'pipe', 'pipe'], name = command } = {}) {
    this.name = name;
    this.proc = spawn(command, args, { env, stdio, detached: true });
    this.pid = this.proc.pid;
    this.exitStatus = null;
    live.add(this);
    this.exited = new Promise((resolve) => {
      this.proc.on('error', (error) => {
        live.delete(this);
        this.exitStatus = { code: null, signal: null, error };
        resolve(this.exitStatus);
      });
      this.proc.on('exit', (code, signal) => {
        live.delete(this);
        this.exitStatus = { code, signal };
        resolve(this.exitStatus);
      });
    });
  }

  get running() {
    return this.exitStatus === null;
  }

  async waitForExit(timeout) {
    return withTimeout(this.exited, timeout, `${this.name} to end`);
  }

  // SIGTERM to the whole group, SIGKILL to what is left after `grace` ms.
  async stop(grace = 3000) {
    if (this.running) {
      killGroup(this.pid, 'SIGTERM');
      try {
        await this.waitForExit(grace);
      } catch {
        // fall through to SIGKILL
      }
    }
    // Children of the group may still run after the leader has gone.
    killGroup(this.pid, 'SIGKILL');
    await this.exited;
    return this.exitStatus;
  }
}

// Splits a stream into lines, handing each to `onLine`.
export function readLines(stream, onLine) {
  let rest = '';
  stream.setEncoding('utf8');
  stream.on('data', (chunk) => {
    rest += chunk;
    let at;
    while ((at = rest.indexOf('\n')) >= 0) {
      onLine(rest.slice(0, at));
      rest = rest.slice(at + 1);
    }
  });
  stream.on('end', () => {
    if (rest) onLine(rest);
    rest = '';
  });
}

// A child whose stderr (and stdout) lines are kept and can be waited for.
export class LoggedChild extends Child {
  constructor(command, args, options = {}) {
    super(command, args, { ...options, stdio: ['ignore', 'pipe', 'pipe'] });
    this.lines = [];
    this.arrivals = []; // performance.now() at which each stderr line was read
    this.stdoutLines = [];
    readLines(this.proc.stderr, (line) => {
      this.lines.push(line);
      this.arrivals.push(performance.now());
      if (process.env.E2E_VERBOSE) process.stderr.write(`[${this.name}] ${line}\n`);
      for (const waiter of this.#waiters) waiter();
    });
    readLines(this.proc.stdout, (line) => this.stdoutLines.push(line));
    this.exited.then(() => {
      for (const waiter of this.#waiters) waiter();
    });
  }

  #waiters = new Set();

  // Index of the first stderr line at or after `from` that matches, or -1.
  indexOf(pattern, from = 0) {
    for (let i = from; i < this.lines.length; i++) if (pattern.test(this.lines[i])) return i;
    return -1;
  }

  hasLine(pattern) {
    return this.indexOf(pattern) >= 0;
  }

  // When the first matching stderr line was read, or undefined.
  arrival(pattern) {
    const at = this.indexOf(pattern);
    return at >= 0 ? this.arrivals[at] : undefined;
  }

  // Resolves with the first matching stderr line (also one already seen);
  // rejects on time-out or when the process ends without writing it.
  waitForLine(pattern, timeout = 20_000, { from = 0 } = {}) {
    return new Promise((resolve, reject) => {
      const check = () => {
        const at = this.indexOf(pattern, from);
        if (at >= 0) {
          done();
          resolve(this.lines[at]);
        } else if (!this.running) {
          done();
          reject(new Error(`${this.name} ended (${describeExit(this.exitStatus)}) without writing ${pattern}\n${this.tail()}`));
        }
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`timed out after ${timeout} ms waiting for ${this.name} to write ${pattern}\n${this.tail()}`));
      }, timeout);
      const done = () => {
        clearTimeout(timer);
        this.#waiters.delete(check);
      };
      this.#waiters.add(check);
      check();
    });
  }

  // The last stderr lines, for failure messages.
  tail(count = 40) {
    const shown = this.lines.slice(-count);
    return `--- last ${shown.length} stderr lines of ${this.name} ---\n${shown.join('\n')}`;
  }
}

export function describeExit(status) {
  if (!status) return 'still running';
  if (status.error) return `could not start: ${status.error.message}`;
  return status.signal ? `signal ${status.signal}` : `status ${status.code}`;
}

// Xvfb on a display number it picks itself; resolves with ":N".
export async function startXvfb(scope, { size = '1920x1080x24' } = {}) {
  const xvfb = new Child('Xvfb', ['-displayfd', '3', '-screen', '0', size, '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
    env: { PATH: process.env.PATH },
    name: 'Xvfb',
  });
  scope.defer(() => xvfb.stop());
  let errors = '';
  xvfb.proc.stderr.setEncoding('utf8');
  xvfb.proc.stderr.on('data', (chunk) => (errors += chunk));
  const number = await withTimeout(
    new Promise((resolve, reject) => {
      let text = '';
      xvfb.proc.stdio[3].setEncoding('utf8');
      xvfb.proc.stdio[3].on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) resolve(text.trim());
      });
      xvfb.exited.then((status) => reject(new Error(`Xvfb ended (${describeExit(status)}): ${errors}`)));
    }),
    15_000,
    'Xvfb to report its display',
  );
  return `:${number}`;
}

// A private session bus; resolves with its address.
export async function startBus(scope, env) {
  const bus = new Child('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'], {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
    name: 'dbus-daemon',
  });
  scope.defer(() => bus.stop());
  return withTimeout(
    new Promise((resolve, reject) => {
      let text = '';
      bus.proc.stdout.setEncoding('utf8');
      bus.proc.stdout.on('data', (chunk) => {
        text += chunk;
        if (text.includes('\n')) resolve(text.split('\n')[0].trim());
      });
      bus.exited.then((status) => reject(new Error(`dbus-daemon ended (${describeExit(status)})`)));
    }),
    10_000,
    'dbus-daemon to report its address',
  );
}

// The process that owns a name on the bus, or null.
async function ownerPid(env, name) {
  const call = (method, arg) =>
    run('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus', `org.freedesktop.DBus.${method}`, `string:${arg}`], {
      env,
      timeout: 5000,
    });
  const owner = /string "([^"]+)"/.exec((await call('GetNameOwner', name)).stdout)?.[1];
  if (!owner) return null;
  return Number(/uint32 (\d+)/.exec((await call('GetConnectionUnixProcessID', owner)).stdout)?.[1] ?? NaN);
}

// An unlocked Secret Service on the bus, as a signed-in desktop has; without one
// the bus would start a locked keyring that prompts. Resolves with its process once it owns
// the name. `replace`: takes the name over from a keyring already on the bus (one the bus
// started by itself, locked, when a program asked while there was none).
export async function startKeyring(scope, env, { replace = false } = {}) {
  const keyring = new Child('gnome-keyring-daemon', [...(replace ? ['--replace'] : []), '--foreground', '--unlock', '--components=secrets'], {
    env,
    stdio: ['pipe', 'ignore', 'ignore'],
    name: 'gnome-keyring-daemon',
  });
  scope.defer(() => keyring.stop());
  keyring.proc.stdin.end('e2e\n');
  await waitFor(async () => (await ownerPid(env, 'org.freedesktop.secrets')) === keyring.pid, {
    timeout: 10_000,
    what: 'the keyring to own org.freedesktop.secrets',
  });
  return keyring;
}

// A stand-in default browser that records each address it is asked to open, so that no
// browser the machine may have is ever started. Gives a reader of the addresses so far.
export async function recordingBrowser(home) {
  const record = path.join(home.root, 'opened.txt');
  const script = path.join(home.root, 'record-browser');
  await writeFile(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${record}'\n`);
  await chmod(script, 0o755);
  const apps = path.join(home.data, 'applications');
  await mkdir(apps, { recursive: true });
  await writeFile(
    path.join(apps, 'record-browser.desktop'),
    `[Desktop Entry]\nType=Application\nName=Record\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  await writeFile(
    path.join(home.config, 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=record-browser.desktop\nx-scheme-handler/https=record-browser.desktop\n',
  );
  return () => (existsSync(record) ? readFileSync(record, 'utf8').split('\n').filter(Boolean) : []);
}

// The display and the private XDG folders of `home`, and nothing else of the caller's
// environment; `own` adds to them or replaces some.
export function sessionEnv(home, display, own = {}) {
  return {
    PATH: process.env.PATH,
    HOME: process.env.HOME ?? home.root,
    LANG: 'C.UTF-8',
    DISPLAY: display,
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: '1',
    GSETTINGS_BACKEND: 'memory',
    XDG_CONFIG_HOME: home.config,
    XDG_DATA_HOME: home.data,
    XDG_CACHE_HOME: home.cache,
    XDG_STATE_HOME: home.state,
    XDG_RUNTIME_DIR: home.runtime,
    ...own,
  };
}

// The environment of one program run: the display, a private bus with a keyring,
// private XDG folders, a recording default browser, and nothing else of the caller's
// environment. `opened()` lists the addresses handed to the browser.
export async function privateSession(scope, display, { keyring = true, extra = {} } = {}) {
  const home = await privateHome(scope);
  const opened = await recordingBrowser(home);
  const env = sessionEnv(home, display);
  env.DBUS_SESSION_BUS_ADDRESS = await startBus(scope, env);
  if (keyring) await startKeyring(scope, env);
  return { env: { ...env, ...extra }, home, opened };
}

// The program started directly (no driver), its stderr lines kept.
export function startProgram(scope, bin, { args = [], env, name = 'pommeray' }) {
  const program = new LoggedChild(bin, args, { env, name });
  scope.defer(() => program.stop());
  return program;
}

// X windows whose title is exactly `title` and that are mapped.
export async function visibleWindows(display, title) {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], {
      env: { PATH: process.env.PATH, DISPLAY: display },
      timeout: 5000,
    });
    return stdout.split('\n').filter(Boolean);
  } catch (error) {
    if (error.code === 1) return []; // xdotool: nothing found
    throw error;
  }
}

// The fields of a process's or thread's stat line after its name (the state first), or null
// once it has ended.
export function statFields(statPath) {
  try {
    const stat = readFileSync(statPath, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  } catch {
    return null;
  }
}

// The process and all its descendants, and any process carrying `marker` in its
// environment (catches helpers that were moved to another parent).
export function processTree(rootPid, marker) {
  const parents = new Map();
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    const fields = statFields(`/proc/${entry}/stat`);
    if (!fields) continue; // ended meanwhile
    parents.set(Number(entry), Number(fields[1]));
    pids.push(Number(entry));
  }
  const tree = new Set([rootPid]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const pid of pids) {
      if (!tree.has(pid) && tree.has(parents.get(pid))) {
        tree.add(pid);
        grew = true;
      }
    }
  }
  if (marker) {
    for (const pid of pids) {
      if (tree.has(pid)) continue;
      try {
        if (readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(marker)) tree.add(pid);
      } catch {
        // not ours to read, or gone
      }
    }
  }
  return [...tree];
}

// Proportional set size in bytes of each process, from smaps_rollup.
export function proportionalSetSize(pids) {
  let total = 0;
  let counted = 0;
  for (const pid of pids) {
    try {
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const match = /^Pss:\s+(\d+) kB/m.exec(rollup);
      if (match) {
        total += Number(match[1]) * 1024;
        counted += 1;
      }
    } catch {
      // ended meanwhile
    }
  }
  return { bytes: total, processes: counted };
}

