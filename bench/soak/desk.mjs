// The desktop side of the day: the program under WebKitWebDriver, started, killed and started
// again, its page reloaded, locked and unlocked, and the commands a user's clicks send. Every
// use of the page goes through one queue, since one driver session takes one command at a time.
import { readdirSync, readFileSync } from 'node:fs';
import { appendFile } from 'node:fs/promises';
import path from 'node:path';
import { Scope, sleep, withTimeout } from '../../tests/e2e/lib/util.mjs';
import { signInAs } from '../../tests/e2e/lib/sign-in.mjs';
import { APP_ORIGIN, Session, invoke, startDriver, waitForHydration } from '../../tests/e2e/lib/webdriver.mjs';

export const PIN = '2468';
const LOCKED = 'Vantrelle is locked on this computer. Enter the PIN first.';
export const STORE_AWAY = 'This computer has no place to keep a PIN — its credential store would not answer. Nothing was changed.';

// The store would not answer: a user's way out is to quit the program and start it again.
export class StoreAway extends Error {}

function childrenOf(pid) {
  const found = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (Number(fields[1]) === pid) found.push({ pid: Number(entry), comm: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')) });
    } catch {
      // gone meanwhile
    }
  }
  return found;
}

async function waitGone(pid, timeout) {
  const end = Date.now() + timeout;
  while (pid && Date.now() < end) {
    try {
      process.kill(pid, 0);
    } catch {
      return true;
    }
    await sleep(200);
  }
  return !pid;
}

export class Desk {
  constructor({ bin, env, log, logFile, downloads, random }) {
    this.bin = bin;
    this.env = env;
    this.log = log;
    this.logFile = logFile;
    this.downloads = downloads;
    this.random = random;
    this.launches = []; // { n, startedAt, readyAt, endedAt, pid, saveAnswer, ended }
    this.page = null;
    this.scope = null;
    this.queue = Promise.resolve();
    this.storeAway = null; // when the program last said its credential store would not answer
  }

  get current() {
    return this.launches.at(-1) ?? null;
  }

  get running() {
    return this.page !== null;
  }

  // Starts the program under a driver of its own; resolves once its page has hydrated. The save
  // dialog's answer is set per run: most save into the downloads folder, some are cancelled.
  async launch(reason) {
    const n = this.launches.length + 1;
    const saveAnswer = this.random.chance(0.15) ? 'cancel' : path.join(this.downloads, `saved from run ${n}.pdf`);
    const launch = { n, reason, startedAt: Date.now(), readyAt: null, endedAt: null, pid: null, saveAnswer, ended: null };
    this.launches.push(launch);
    this.storeAway = null;
    this.scope = new Scope();
    const driver = await startDriver(this.scope, { ...this.env, POMMERAY_TEST_SAVE_ANSWER: saveAnswer });
    this.driver = driver.process;
    this.flushLines(driver.process, n);
    const page = await Session.create(driver, this.bin);
    if (!(await page.currentUrl()).startsWith(APP_ORIGIN)) await page.navigate(`${APP_ORIGIN}/desktop/scanner/`);
    await waitForHydration(page, 60_000);
    launch.pid = childrenOf(driver.process.pid).find((child) => child.comm === 'pommeray')?.pid ?? null;
    launch.readyAt = Date.now();
    this.page = page;
    return launch;
  }

  // The program's standard error, as the driver passes it on, into the run's log.
  flushLines(driver, n) {
    let at = 0;
    const flush = async () => {
      const lines = driver.lines.slice(at);
      at += lines.length;
      if (lines.length) await appendFile(this.logFile, lines.map((line) => `${Date.now()} run ${n} ${line}\n`).join(''));
    };
    const timer = setInterval(() => flush().catch(() => {}), 1000);
    this.scope.defer(async () => {
      clearInterval(timer);
      await flush();
    });
  }

  // SIGKILL to the program, as a crash or the task manager does; the driver goes with it.
  async kill() {
    const launch = this.current;
    await this.exclusive(async () => {
      this.page = null;
      if (launch?.pid) {
        try {
          process.kill(launch.pid, 'SIGKILL');
        } catch {
          // already gone
        }
      }
      launch.endedAt = Date.now();
      launch.ended = 'killed';
      await sleep(300);
      await this.scope?.close().catch(() => {});
    });
  }

  // What a user does: "Quit Vantrelle" from the tray; SIGKILL only when it does not go.
  async quitFromTray(clickQuit, why) {
    const launch = this.current;
    await this.exclusive(async () => {
      this.page = null;
      await clickQuit(launch).catch((error) => this.log(`quit from the tray: ${error.message}`));
      const gone = await waitGone(launch?.pid, 15_000);
      if (!gone && launch?.pid) {
        this.log(`run ${launch.n} did not quit within 15 s; SIGKILL`);
        try {
          process.kill(launch.pid, 'SIGKILL');
        } catch {
          // gone meanwhile
        }
      }
      launch.endedAt = Date.now();
      launch.ended = gone ? `quit by the user: ${why}` : `did not quit, killed: ${why}`;
      await this.scope?.close().catch(() => {});
    });
  }

  // The end of the day: the driver closes the view, and the program leaves by itself.
  async quit() {
    const launch = this.current;
    await this.exclusive(async () => {
      const page = this.page;
      this.page = null;
      await page?.deleteSession().catch(() => {});
      if (launch) {
        launch.endedAt = Date.now();
        launch.ended = 'quit';
      }
      await sleep(1000);
      await this.scope?.close().catch(() => {});
    });
  }

  // Runs `use(page)` alone on the driver session; null when the program is not running.
  exclusive(use) {
    const run = this.queue.then(() => use(this.page));
    this.queue = run.catch(() => {});
    return run;
  }

  async withPage(use, timeout = 120_000) {
    return this.exclusive(async (page) => {
      if (!page) throw new Error('the program is not running');
      try {
        return await withTimeout(use(page), timeout, 'a use of the page');
      } catch (error) {
        // The driver gave the session up (its page crashed or hung): this run is over for it.
        if (error?.error === 'invalid session id' && this.page === page) {
          this.page = null;
          this.log(`run ${this.current?.n}: the driver lost its session: ${error.message}`);
        }
        throw error;
      }
    });
  }

  invoke(command, args = {}) {
    return this.withPage((page) => invoke(page, command, args));
  }

  // A command whose answer may take minutes: started in the page, its answer kept there until
  // asked for with `answerOf`. A reload or a restart loses it (the answer is then "lost").
  // Resolves with { id, at }: `at` is when the page sent it.
  start(command, args = {}) {
    return this.withPage(async (page) =>
      JSON.parse(
        await page.executeScript(
          `const [command, args] = arguments;
           const id = 'soak-' + Date.now() + '-' + Math.random().toString(36).slice(2);
           window.__soak = window.__soak || {};
           window.__soak[id] = null;
           const at = Date.now();
           window.__DRUVO_DESKTOP__.invoke(command, args).then(
             (value) => { window.__soak[id] = JSON.stringify({ ok: true, value, at: Date.now() }); },
             (error) => { window.__soak[id] = JSON.stringify({ ok: false, error, at: Date.now() }); });
           return JSON.stringify({ id, at });`,
          [command, args],
        ),
      ),
    );
  }

  // { pending } while the answer is still to come, { lost } when the page no longer knows the
  // call, else { ok, value | error, at }.
  answerOf(id) {
    return this.withPage(async (page) => {
      const text = await page.executeScript('const s = window.__soak; return s && arguments[0] in s ? s[arguments[0]] ?? "pending" : "lost";', [id]);
      if (text === 'pending') return { pending: true };
      if (text === 'lost') return { lost: true };
      return JSON.parse(text);
    });
  }

  // Unlocked, signed in and with the PIN set, as the user would leave it before going on.
  async makeUsable() {
    return this.withPage(async (page) => {
      let status = (await invoke(page, 'lock_status')).value;
      const did = [];
      if (status.locked) {
        if (status.waitSeconds > 0) await sleep(status.waitSeconds * 1000);
        const unlocked = await invoke(page, 'unlock_app', { pin: PIN });
        if (!unlocked.ok && unlocked.error === STORE_AWAY) {
          this.storeAway = Date.now();
          throw new StoreAway(`could not unlock: ${unlocked.error}`);
        }
        if (!unlocked.ok) throw new Error(`could not unlock: ${JSON.stringify(unlocked.error)}`);
        status = unlocked.value;
        did.push('unlocked');
      }
      if (!status.signedIn) {
        await signInAs(page, 'admin');
        did.push('signed in');
        status = (await invoke(page, 'lock_status')).value;
      }
      if (!status.hasPin) {
        const set = await invoke(page, 'set_app_pin', { pin: PIN });
        if (!set.ok && set.error === STORE_AWAY) {
          this.storeAway = Date.now();
          throw new StoreAway(`could not set the PIN: ${set.error}`);
        }
        if (!set.ok) throw new Error(`could not set the PIN: ${JSON.stringify(set.error)}`);
        did.push('set the PIN');
      }
      return did;
    }, 180_000);
  }

  // A command that the lock refuses is tried again once unlocked.
  async act(command, args = {}) {
    let answer = await this.invoke(command, args);
    if (!answer.ok && answer.error === LOCKED) {
      await this.makeUsable();
      answer = await this.invoke(command, args);
    }
    return answer;
  }

  // Before a press the user unlocks the program, and signs in again when the window says the
  // sign-in has run out.
  startUnlocked = async (command, args = {}) => {
    const status = await this.invoke('lock_status');
    if (status.ok && (status.value.locked || !status.value.signedIn)) await this.makeUsable();
    return this.start(command, args);
  };

  async reload(route) {
    return this.withPage(async (page) => {
      await page.navigate(`${APP_ORIGIN}${route}`);
      await waitForHydration(page, 60_000);
    });
  }
}
