// The figures of a day, from the stand-ins' records and the program's own files; the
// program's answers are used only to know when a user's click was done.
import os from 'node:os';
import { MOST_DRAWN_PAGES } from './scanner.mjs';

const MINUTE = 60_000;
const pct = (part, whole) => (whole ? `${((100 * part) / whole).toFixed(1)}%` : '-');
const mib = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MiB`;
const API = '/api/v1';
// Threads of JavaScriptCore's collector and JIT by the names the kernel keeps of them.
const TRANSIENT_THREADS = new Set(['HeapHelper', 'ollector Thread', 'JITWorker']);

// The lower middle value, so that of an even count it is one that was seen.
function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
}

/** This machine's cores: all of them, and those this process may use. */
export function machineCores() {
  return { cpus: os.cpus().length, nproc: os.availableParallelism?.() ?? os.cpus().length };
}

function percentile(sorted, p) {
  if (!sorted.length) return 0;
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

export function figures({ day, records, steps, seed, endAt: end }) {
  const endAt = end ?? day.started + day.minutes * MINUTE;
  const lines = [];
  const shortfalls = [];
  const say = (line = '') => lines.push(line);
  const stampOf = (at) => {
    const s = Math.max(0, Math.round((at - day.started) / 1000));
    return `+${String(Math.floor(s / 60)).padStart(3, '0')}:${String(s % 60).padStart(2, '0')}`;
  };
  // The step that was last begun at `at`: where a finding without a step of its own shows.
  const stepAt = (at) => {
    let found = steps[0];
    for (const s of steps) if (s.at <= at) found = s;
    return found;
  };
  const short = (stepN, what) => shortfalls.push({ step: stepN, what });
  const runAt = (at) => day.launches.find((l) => l.startedAt <= at && (l.endedAt === null || at < l.endedAt)) ?? null;
  const during = (from, to, spans) => spans.some((s) => s.from < to && (s.to ?? Infinity) > from);
  const outages = day.outages.map((o) => ({ from: o.from - 2000, to: (o.to ?? Infinity) + 2000 }));

  const requests = records.requests;
  // A request goes again when the connection it went on dies before any answer: by the HTTP
  // client itself on a reused connection, or by the caller's own retry. The resend is the same
  // call within 1 s of the first, with a body as long; this finds the first.
  const repeatedBy = (r) =>
    requests.find((x) => x.seq < r.seq && x.method === r.method && x.path === r.path && x.bodyBytes === r.bodyBytes &&
      (x.outcome === 'reset' || x.outcome === 'dropped') && r.at - x.answeredAt >= 0 && r.at - x.answeredAt < 1000 && x.tokenId === r.tokenId);
  const silentRetry = (r) => repeatedBy(r) !== undefined;
  // Only a resend of a change the service had already taken whole can do it twice: a GET
  // changes nothing, and a body the service never read was never acted on.
  const takenWhole = (x) => x.bodyBytes === 0 || x.body !== null;
  const byPath = (method, test) => requests.filter((r) => r.method === method && test(r.path.slice(API.length))).sort((a, b) => a.at - b.at);

  const cores = day.cores ?? machineCores();
  say(`Soak of ${day.minutes} minutes, seed ${seed}, on ${cores.cpus} cores (nproc ${cores.nproc})${day.cores ? '' : ', this machine: the day did not record its own'}`);
  const loads = day.resources.map((r) => r.load?.[0]).filter((v) => v !== undefined);
  if (loads.length) say(`load average (1 min) over the day: min ${Math.min(...loads).toFixed(2)}, median ${percentile([...loads].sort((a, b) => a - b), 50).toFixed(2)}, max ${Math.max(...loads).toFixed(2)} — other work shares this machine`);
  const kills = day.launches.filter((l) => l.ended === 'killed').length;
  const bySelf = day.launches.filter((l) => l.ended === 'ended by itself').length;
  say(`runs of the program: ${day.launches.length} (${kills} ended by SIGKILL, ${bySelf} ended by themselves); service outages: ${day.outages.length}; keyring restarts: ${day.keyringRestarts.length}; page reloads: ${day.reloads.length}; locks: ${day.locks.length}; Quarro site: ${day.siteEvents.filter((e) => e.what === 'slow').length} slow spells, ${day.siteEvents.filter((e) => e.what === 'signed out').length} sign-outs`);
  const kinds = {};
  for (const f of day.faults) kinds[f.kind] = (kinds[f.kind] ?? 0) + 1;
  say(`faults armed: ${day.faults.length} (${Object.entries(kinds).map(([k, n]) => `${k} ${n}`).join(', ')})`);
  for (const bySelfRun of day.launches.filter((l) => l.ended === 'ended by itself')) {
    short(stepAt(bySelfRun.endedAt).n, `run ${bySelfRun.n} of the program ended by itself at ${stampOf(bySelfRun.endedAt)}`);
  }
  for (const crash of records.crashes ?? []) {
    say(`the program crashed (run ${crash.run ?? '?'}, pid ${crash.pid ?? '?'}); its core and backtrace are in ${crash.core}; the first frames:`);
    for (const frame of crash.top.split('\n')) say(`    ${frame}`);
  }

  const retried = requests.filter((r) => r.method !== 'OPTIONS' && silentRetry(r));
  const retriedKinds = {};
  for (const r of retried) {
    const what = `${r.method} ${r.path.replace(/\/batches\/[^/]+\/files$/, '/batches/{id}/files').replace(/\/documents\/(doc-[a-z]+)\/file$/, '/documents/{id}/file')}`;
    retriedKinds[what] = (retriedKinds[what] ?? 0) + 1;
  }
  say(`requests sent again within 1 s of a connection that died unanswered: ${retried.length}${retried.length ? ` (${Object.entries(retriedKinds).map(([k, n]) => `${k} ${n}`).join(', ')})` : ''}`);
  // A renewal cannot act twice: the service rotates the pair on the first it acts on, so one
  // sent again with the same refresh token is refused as spent (the user signs in again, as the
  // lost answer left no other way), or is answered because the first was never acted on. Most
  // come from another caller's refusal starting a renewal of its own once the first failed.
  const renewal = (r) => r.path === `${API}/auth/refresh`;
  const takenTwice = retried.filter((r) => r.method !== 'GET' && takenWhole(repeatedBy(r)));
  const doneTwice = takenTwice.filter((r) => !renewal(r));
  say(`  of them changes the service had already taken whole: ${doneTwice.length} (goal 0)`);
  const spent = takenTwice.filter((r) => renewal(r) && r.status !== 200).length;
  if (spent) say(`  renewals sent again after the service had rotated the pair, whose answer never came: ${spent}, refused as spent (the user signs in again)`);
  const unspent = takenTwice.filter((r) => renewal(r) && r.status === 200).length;
  if (unspent) say(`  renewals sent again after one the service took whole but never acted on, so answered: ${unspent}`);
  for (const r of doneTwice) short(stepAt(r.at).n, `${r.method} ${r.path} went again at ${stampOf(r.at)} after the service had taken it whole`);
  say(`restarts the user needed because the program could not use the keyring after it came back: ${day.userRestarts?.length ?? 0}`);

  // ---- files ----
  say();
  say('Files');
  const fileOf = (u) => u.parts.find((p) => p.name === 'documents' || p.name === 'file');
  const byContent = new Map();
  for (const upload of records.uploads) {
    const file = fileOf(upload);
    if (!file) continue;
    const key = `${file.filename}\n${file.sha256}`;
    if (!byContent.has(key)) byContent.set(key, []);
    byContent.get(key).push(upload);
  }
  const known = new Set(day.drops.map((d) => `${d.name}\n${d.sha256}`));
  const items = records.queue.items;
  const tally = {};
  const count = (what) => (tally[what] = (tally[what] ?? 0) + 1);
  const aloneReasons = {};
  const finals = day.drops.filter((d) => d.final);
  const log = records.programLog;
  for (const drop of day.drops) {
    const ups = byContent.get(`${drop.name}\n${drop.sha256}`) ?? [];
    if (ups.length > 1) {
      count('filed twice');
      short(drop.step, `${drop.name} (${drop.variant}) was filed ${ups.length} times: into ${ups.map((u) => `${u.batchId} at ${stampOf(u.at)}`).join(', ')}`);
    }
    if (!drop.final) {
      count(ups.length ? `landed though ${drop.removedAt ? 'removed' : 'replaced'} before it settled` : `not filed: ${drop.removedAt ? 'removed' : 'replaced'} before it settled`);
      continue;
    }
    const item = items.filter((i) => i.path === drop.path && i.digest === drop.sha256).at(-1);
    if (ups.length === 1) {
      const [upload] = ups;
      const images = upload.parts.filter((p) => p.name === 'pages').length;
      const drawable = drop.kind === 'pdf' && drop.pages <= MOST_DRAWN_PAGES;
      if (drop.kind !== 'pdf') count('landed once (a picture)');
      else if (drawable && images === drop.pages) count('landed once with all its pages drawn');
      else if (!drawable && images === 0) count(`landed once, alone (more than ${MOST_DRAWN_PAGES} pages)`);
      else if (drawable && images === 0) {
        count('landed once, alone (its pages were not drawn)');
        const line = log.find((l) => l.includes(`[uploads] ${drop.name} went up without pages — `) || l.includes(`[uploads] ${drop.name} was drawn into pages`));
        const why = line ? line.slice(line.indexOf(drop.name) + drop.name.length).replace(/^ went up without pages — /, '').trim() : 'no log line';
        aloneReasons[why] = (aloneReasons[why] ?? 0) + 1;
      } else {
        count('landed once with the WRONG NUMBER OF PAGES');
        short(drop.step, `${drop.name} has ${drop.pages} pages and landed with ${images} page images`);
      }
      if (item?.state === 'failed') count('landed once, and the queue says it failed (it may already be in the batch)');
      continue;
    }
    if (ups.length > 1) continue;
    if (item && (item.state === 'waiting' || item.state === 'sending')) count(`still queued (${item.state})`);
    else if (item?.state === 'failed' && item.retryAt !== null) count('still queued with a reason (a retry is due)');
    else if (item?.state === 'failed') {
      count('refused with a sentence shown to the user');
      tally.refusals = tally.refusals ?? {};
      tally.refusals[item.reason] = (tally.refusals[item.reason] ?? 0) + 1;
    } else if (item?.state === 'landed') {
      count('LOST: the queue says landed, the service never had it');
      short(drop.step, `${drop.name}: the queue says it landed in ${item.batchId}; the service has no such upload`);
    } else if (records.queue.sent?.[drop.path]?.digest === drop.sha256) {
      count('LOST: remembered as sent, the service never had it');
      short(drop.step, `${drop.name}: remembered as sent; the service has no such upload`);
    } else {
      count('LOST: never queued');
      short(drop.step, `${drop.name} (${drop.variant}, written at ${stampOf(drop.writtenAt)}) was never queued nor filed`);
    }
  }
  const strange = records.uploads.filter((u) => {
    const file = fileOf(u);
    return file && !known.has(`${file.filename}\n${file.sha256}`);
  });
  for (const upload of strange) {
    const file = fileOf(upload);
    count('FILED A CONTENT THAT WAS NEVER A WHOLE FILE IN THE FOLDER');
    short(stepAt(upload.at).n, `${file.filename} (${file.bytes} bytes) landed with a content the scanner never finished writing`);
  }
  const contents = new Map();
  for (const drop of finals) contents.set(drop.sha256, (contents.get(drop.sha256) ?? 0) + 1);
  say(`  written: ${day.drops.length} contents, ${finals.length} left in the folder (${new Set(finals.map((d) => d.sha256)).size} distinct contents, ${[...contents.values()].filter((n) => n > 1).length} of them under two names or more; each name counts once), ${day.drops.length - finals.length} replaced or removed before they settled`);
  const order = Object.keys(tally).filter((k) => k !== 'refusals').sort();
  for (const what of order) say(`  ${what}: ${tally[what]}${what.startsWith('landed') || what.startsWith('still') || what.startsWith('refused') || what.startsWith('LOST') ? ` (${pct(tally[what], finals.length)})` : ''}`);
  for (const [why, n] of Object.entries(aloneReasons)) say(`    alone because: ${why} (${n})`);
  for (const [reason, n] of Object.entries(tally.refusals ?? {})) say(`    refused: "${reason}" (${n})`);
  const lost = Object.entries(tally).filter(([k]) => k.startsWith('LOST')).reduce((sum, [, n]) => sum + n, 0);
  say(`  lost ${lost}, filed twice ${tally['filed twice'] ?? 0} (goal: 0 and 0)`);

  // ---- alerts ----
  say();
  say('Alerts');
  const catalogue = new Map();
  for (const set of day.alertSets) for (const key of set.keys) catalogue.set(key, true);
  const notes = day.notifications;
  const individual = notes.filter((n) => /^Vantrelle( — unit .+)?$/.test(n.summary) && /^Soak alert \d+:/.test(n.body));
  const reports = notes.filter((n) => n.summary === 'Vantrelle' && !/^Soak alert \d+:/.test(n.body));
  const summaries = notes.filter((n) => n.summary === 'Vantrelle — something needs attention');
  const expired = notes.filter((n) => n.summary === 'Vantrelle — sign in again');
  const quarroNotices = notes.filter((n) => n.summary === 'Quarro needs you to sign in');
  const others = notes.filter((n) => ![...individual, ...reports, ...summaries, ...expired, ...quarroNotices].includes(n));
  const keyOfBody = (body) => {
    const match = /^Soak alert (\d+):/.exec(body);
    return match ? `soak-v${match[1]}` : null;
  };
  const perAlert = new Map();
  for (const note of individual) {
    const unit = keyOfBody(note.body);
    if (!unit) continue;
    if (!perAlert.has(unit)) perAlert.set(unit, []);
    perAlert.get(unit).push(note);
  }
  let twiceInRun = 0;
  let againAfterRestart = 0;
  for (const [unit, list] of perAlert) {
    const runs = new Map();
    for (const note of list) {
      const run = runAt(note.at)?.n ?? 0;
      runs.set(run, [...(runs.get(run) ?? []), note]);
    }
    for (const [run, inRun] of runs) {
      if (inRun.length > 1) {
        twiceInRun += 1;
        short(stepAt(inRun[1].at).n, `alert ${unit} was notified ${inRun.length} times in run ${run} (at ${inRun.map((n) => stampOf(n.at)).join(', ')})`);
      }
    }
    if (runs.size > 1) againAfterRestart += 1;
  }
  say(`  notifications: ${individual.length} for one alert each, ${summaries.length} summaries, ${reports.length} reports of a check asked from the tray, ${expired.length} "sign in again", ${quarroNotices.length} Quarro sign-in notices, ${others.length} others`);
  say(`  alerts notified twice within one run of the program: ${twiceInRun} (goal 0); notified again after a restart, whose memory of them is gone by design: ${againAfterRestart}`);

  // A check is the program's own request; the pages read the alerts too (the dashboard's card).
  const fromProgram = (r) => (r.headers?.['user-agent'] ?? '').startsWith('PommerayDesktop/');
  const allAlertReads = byPath('GET', (p) => p === '/alerts');
  const alertReads = allAlertReads.filter(fromProgram);
  const checks = alertReads.filter((c) => !silentRetry(c));
  const answeredChecks = checks.filter((c) => c.status === 200 && c.outcome === 'answered');
  // The lists the program was given: a resend's answer, after its first went on a connection
  // that died, is its check's own.
  const answeredReads = alertReads
    .filter((c) => c.status === 200 && c.outcome === 'answered')
    .sort((a, b) => (a.answeredAt ?? a.at) - (b.answeredAt ?? b.at));
  // An alert on the list a check read while it was new to that run must have been notified.
  const setAt = (at) => {
    let set = day.alertSets[0];
    for (const s of day.alertSets) if (s.at <= at) set = s;
    return set;
  };
  // A summary stands for every alert on the list its check read: the last one answered before it.
  const summaryCovers = (note, unit) => {
    const read = answeredReads.filter((c) => (c.answeredAt ?? c.at) <= note.at + 500).at(-1);
    return !!read && setAt(read.answeredAt ?? read.at).keys.some((key) => key.split('|')[0] === unit);
  };
  const shownBy = (unit, run) =>
    individual.some((n) => keyOfBody(n.body) === unit && runAt(n.at)?.n === run) ||
    summaries.some((n) => runAt(n.at)?.n === run && summaryCovers(n, unit));
  let missed = 0;
  const missedSeen = new Set();
  for (const check of answeredReads) {
    const run = runAt(check.at);
    if (!run) continue;
    // The list as the service worked the answer out (after any delay armed on it).
    for (const key of setAt(check.answeredAt ?? check.at).keys) {
      const unit = key.split('|')[0];
      if (missedSeen.has(`${run.n}|${unit}`)) continue;
      const later = check.answeredAt + 90_000;
      if (later > (run.endedAt ?? endAt + 10 * MINUTE)) continue;
      if (!shownBy(unit, run.n)) {
        missedSeen.add(`${run.n}|${unit}`);
        missed += 1;
        short(stepAt(check.at).n, `alert ${unit} was on the list a check read at ${stampOf(check.at)} (run ${run.n}) and was never notified in that run`);
      } else {
        missedSeen.add(`${run.n}|${unit}`);
      }
    }
  }
  say(`  alerts read by a check and never notified in that run: ${missed} (goal 0)`);

  // Checks: the timer's every minute, one more after each press; none lost, none doubled.
  const refreshes = byPath('POST', (p) => p === '/auth/refresh');
  const logins = byPath('POST', (p) => p === '/auth/login');
  const presses = day.presses;
  // One check is a GET, the same GET sent again when its connection died unanswered, and,
  // after a 401 and a renewal, the one sent again: from its first request to the end of its last.
  const groupedChecks = [];
  for (const request of alertReads) {
    const last = groupedChecks.at(-1);
    const previous = last?.requests.at(-1);
    const renewed = previous && previous.status === 401 && refreshes.some((r) => r.at >= previous.at && r.at <= request.at) && request.at - (previous.answeredAt ?? previous.at) < 60_000;
    const resend = renewed || (previous && repeatedBy(request) === previous);
    if (resend) last.requests.push(request);
    else groupedChecks.push({ at: request.at, requests: [request] });
  }
  for (const check of groupedChecks) check.answeredAt = check.requests.at(-1).answeredAt ?? check.requests.at(-1).at;
  let doubled = 0;
  let lostTimed = 0;
  for (const run of day.launches) {
    const inRun = groupedChecks.filter((c) => c.at >= run.startedAt && c.at < (run.endedAt ?? Infinity));
    for (let i = 1; i < inRun.length; i += 1) {
      const [before, check] = [inRun[i - 1], inRun[i]];
      const gap = check.at - before.at;
      // A press while a check runs is answered by the one check after it; the check a press
      // asks for can start seconds after it, behind a renewal or on a busy machine.
      const pressed = presses.some((p) => p.at >= before.at - 5000 && p.at <= check.at + 500);
      if (gap < 55_000 && !pressed) {
        doubled += 1;
        short(stepAt(check.at).n, `two checks ${(gap / 1000).toFixed(1)} s apart at ${stampOf(before.at)} and ${stampOf(check.at)} (run ${run.n}) with no press between`);
      }
      const since = before.answeredAt;
      const excused =
        during(before.at, check.at, outages) ||
        logins.some((l) => l.at > before.at && l.at < check.at) ||
        refreshes.some((r) => r.at >= before.at && r.at <= check.at && r.status !== 200);
      if (check.at - since > MINUTE + 25_000 && !excused) {
        lostTimed += 1;
        short(stepAt(check.at).n, `no check for ${((check.at - since) / 1000).toFixed(0)} s after the one answered at ${stampOf(since)} (run ${run.n})`);
      }
    }
    const lasted = (run.endedAt ?? endAt) - run.startedAt;
    if (!inRun.length && lasted > 3 * MINUTE && !during(run.startedAt, run.endedAt ?? endAt, outages)) {
      lostTimed += 1;
      short(stepAt(run.startedAt).n, `run ${run.n} lasted ${(lasted / 1000).toFixed(0)} s and never checked for alerts`);
    }
  }
  const pageTally = {};
  for (const press of presses.filter((p) => p.how === 'page')) {
    const answer = press.answer;
    let verdict;
    if (!press.id) verdict = 'not sent (the program was down)';
    else if (answer === null) verdict = 'NEVER ANSWERED';
    else if (answer.lost) verdict = 'its answer lost with a reload or restart';
    else if (!answer.ok) verdict = `refused: ${JSON.stringify(answer.error)}`;
    else {
      // Any read of the alerts in its time serves it, a resend too: a check of its own can
      // follow one that died within the second.
      const served = alertReads.some((c) => c.at >= press.at - 500 && c.at <= press.answeredAt + 500);
      const message = answer.value?.message ?? '';
      if (served) verdict = answer.value.ok ? 'checked' : 'checked, the check failed';
      else if (/^Not signed in/.test(message)) verdict = 'answered "not signed in"';
      else if (/^The sign-in saved on this computer has run out/.test(message)) verdict = 'answered "the sign-in has run out" (nothing is checked until a new sign-in)';
      else if (during(press.at, press.answeredAt, outages)) verdict = 'answered while the service was down';
      else {
        verdict = 'ANSWERED WITHOUT ASKING THE SERVICE';
        short(press.step, `"Check now" at ${stampOf(press.at)} was answered "${message}" with no request to the service`);
      }
    }
    if (verdict === 'NEVER ANSWERED') short(press.step, `"Check now" at ${stampOf(press.at)} was never answered`);
    pageTally[verdict] = (pageTally[verdict] ?? 0) + 1;
  }
  const trayPresses = presses.filter((p) => p.how === 'tray');
  const trayServed = trayPresses.filter((p) => checks.some((c) => c.at >= p.at - 500 && c.at <= p.at + 5 * MINUTE)).length;
  say(`  checks at the service: ${checks.length} (${answeredChecks.length} answered 200); presses of "Check now": ${presses.length} (${trayPresses.length} from the tray, ${trayServed} of them followed by a check)`);
  for (const [verdict, n] of Object.entries(pageTally)) say(`    from the page: ${verdict}: ${n}`);
  say(`  checks (a request and its resends, after a dead connection or a renewal, count as one): ${groupedChecks.length}; doubled: ${doubled}; timed checks lost: ${lostTimed} (goal 0 and 0)`);
  say(`  the pages' own reads of the alerts, which are not checks: ${allAlertReads.length - alertReads.length}`);

  // ---- downloads ----
  say();
  say('Downloads');
  const verdicts = {};
  for (const d of day.downloads) {
    const verdict = d.verdict ?? (d.id ? 'NEVER ANSWERED' : 'not started (the program was down)');
    verdicts[verdict] = (verdicts[verdict] ?? 0) + 1;
    if (/[A-Z]{4}/.test(verdict)) short(d.step, `download of ${d.document} (run ${d.run}): ${verdict}${d.error ? ` ${JSON.stringify(d.error)}` : ''}`);
  }
  for (const [verdict, n] of Object.entries(verdicts)) say(`  ${verdict}: ${n}`);
  const errors = {};
  for (const d of day.downloads.filter((x) => x.error)) errors[d.error.message] = (errors[d.error.message] ?? 0) + 1;
  for (const [message, n] of Object.entries(errors)) say(`    "${message}" (${n})`);
  const killedPids = new Set(day.launches.filter((l) => l.ended === 'killed').map((l) => l.pid));
  const partLeft = records.partFiles.map((name) => ({ name, pid: Number(/^pommeray-(\d+)-/.exec(name)?.[1]) }));
  const byKill = partLeft.filter((p) => killedPids.has(p.pid));
  const notByKill = partLeft.filter((p) => !killedPids.has(p.pid));
  say(`  part files left: ${partLeft.length} (${byKill.length} from runs SIGKILLed during a download, which nothing can clean up then; ${notByKill.length} others, goal 0); temporary files beside the saved ones: ${records.besideDownloads.length}`);
  for (const p of notByKill) short(stepAt(endAt).n, `part file ${p.name} was left behind`);

  // ---- Quarro ----
  say();
  say('Quarro');
  const jobs = byPath('GET', (p) => p === '/quarro/jobs');
  const snapshots = byPath('POST', (p) => p === '/quarro/snapshots');
  const releases = byPath('POST', (p) => p === '/quarro/release');
  const rounds = {};
  const sessions = {};
  for (const posted of records.quarro.snapshots) sessions[posted.body?.session ?? '?'] = (sessions[posted.body?.session ?? '?'] ?? 0) + 1;
  // A round begins with a jobs request that is a run's first, or comes at least 55 s after the
  // last round ended (its snapshot, or its own failed jobs request): the loop waits at least a
  // minute. Other jobs requests are the settings page's refresh of the link status.
  const roundStarts = [];
  let refreshesOfStatus = 0;
  for (const request of jobs) {
    const run = runAt(request.at);
    const last = roundStarts.at(-1);
    // Sent again at once after a 401 and a renewal: the same round.
    if (last && last.status === 401 && request.at - (last.answeredAt ?? last.at) < 5_000 && refreshes.some((r) => r.at >= last.at && r.at <= request.at)) {
      Object.assign(last, { status: request.status, outcome: request.outcome, answeredAt: request.answeredAt, ok: request.status === 200 && request.outcome === 'answered' });
      continue;
    }
    const sameRun = last && runAt(last.at)?.n === run?.n;
    const lastEnd = !sameRun ? -Infinity : last.ok ? (snapshots.find((x) => x.at > last.at)?.answeredAt ?? last.at) : (last.answeredAt ?? last.at);
    if (!sameRun || request.at - lastEnd >= 55_000) roundStarts.push({ ...request, ok: request.status === 200 && request.outcome === 'answered' });
    else refreshesOfStatus += 1;
  }
  for (let i = 0; i < roundStarts.length; i += 1) {
    const round = roundStarts[i];
    const run = runAt(round.at);
    const until = Math.min(roundStarts[i + 1]?.at ?? Infinity, run?.endedAt ?? Infinity, endAt + 30 * MINUTE);
    let verdict;
    if (!round.ok) verdict = `ended with a recorded reason: the jobs request ${round.status === null ? round.outcome : `was answered ${round.status}${round.outcome === 'answered' ? '' : `, ${round.outcome}`}`}`;
    else if (snapshots.some((x) => x.at > round.at && x.at < until)) verdict = 'ended with a snapshot';
    else if (during(round.at, until, outages)) verdict = 'ended with a recorded reason: the service was away when its snapshot would go';
    else if (day.quarroStatus.some((x) => x.checkedAt !== null && x.checkedAt >= round.at - 1000 && x.checkedAt < until)) verdict = 'ended with a recorded reason (the link status)';
    else if (run && run.endedAt !== null && until === run.endedAt) verdict = 'cut short: the run ended';
    else if (until >= endAt) verdict = 'the last round, still going';
    else {
      verdict = 'ENDED WITH NEITHER A SNAPSHOT NOR A REASON';
      short(stepAt(round.at).n, `the Quarro round begun at ${stampOf(round.at)} (run ${run?.n}) ended with neither a snapshot nor a recorded reason`);
    }
    rounds[verdict] = (rounds[verdict] ?? 0) + 1;
  }
  say(`  rounds: ${roundStarts.length} (jobs requests: ${jobs.length}, ${refreshesOfStatus} of them the settings page's refresh); snapshots posted: ${snapshots.length} (${Object.entries(sessions).map(([k, n]) => `${k} ${n}`).join(', ')}); releases: ${releases.length}`);
  for (const [verdict, n] of Object.entries(rounds)) say(`    ${verdict}: ${n}`);
  const writes = records.site.graphqlRequests.filter((r) => /\b(mutation|subscription)\b/i.test(r.query ?? ''));
  say(`  requests to Quarro's API: ${records.site.graphqlRequests.length}; writes among them: ${writes.length} (goal 0)`);
  for (const w of writes) short(stepAt(new Date(w.at).getTime?.() ?? w.at).n, `a write reached Quarro's API: ${w.query}`);

  // ---- leaks ----
  say();
  say('Tokens');
  const found = [...records.leaks.service.found, ...records.leaks.site.found];
  say(`  secrets looked for: ${records.leaks.service.secrets} of the service, ${records.leaks.site.secrets} of Quarro's; files read: ${records.leaks.service.checked} (the program's log, its files, the snapshots); found: ${found.length} (goal 0)`);
  for (const f of found) short(stepAt(endAt).n, `the secret ${f.secret} is in ${f.path}`);

  // ---- resources ----
  // "gdbus +1, pool −2": the kinds whose counts differ between two tallies.
  const kindChanges = (before, after) =>
    [...new Set([...Object.keys(before), ...Object.keys(after)])]
      .map((kind) => [kind, (after[kind] ?? 0) - (before[kind] ?? 0)])
      .filter(([, change]) => change !== 0)
      .sort((a, b) => Math.abs(b[1]) - Math.abs(a[1]))
      .map(([kind, change]) => `${kind} ${change > 0 ? '+' : '−'}${Math.abs(change)}`)
      .join(', ');
  say();
  say('Resources (sampled each minute; a run is compared from its 10th minute on)');
  const queueSizes = day.resources.filter((r) => r.queueBytes !== null);
  const tenth = queueSizes.find((r) => r.at - day.started >= 10 * MINUTE);
  if (tenth) {
    const last = queueSizes.at(-1);
    const most = Math.max(...queueSizes.filter((r) => r.at >= tenth.at).map((r) => r.queueBytes));
    const growth = (last.queueBytes - tenth.queueBytes) / tenth.queueBytes;
    say(`  queue file: ${tenth.queueBytes} bytes at minute 10, ${last.queueBytes} at the end (most ${most}), growth ${(100 * growth).toFixed(1)}%; it holds at most 200 finished items and 5000 remembered files, so it grows until those are full`);
  }
  // A figure is the median of five samples: one at a busy moment (a garbage collection's
  // helper threads, a connection about to close) is not a growth.
  const WINDOW = 5;
  let compared = 0;
  for (const run of day.launches) {
    const samples = day.resources.filter((r) => r.run === run.n && r.processes.length);
    if (!samples.length) continue;
    const fromAt = samples.find((r) => r.at - run.startedAt >= 10 * MINUTE)?.at;
    const lasted = ((run.endedAt ?? samples.at(-1).at) - run.startedAt) / MINUTE;
    const early = samples.filter((r) => fromAt !== undefined && r.at >= fromAt).slice(0, WINDOW);
    const late = samples.slice(-WINDOW);
    if (early.length < WINDOW || late[0].at <= early.at(-1).at) {
      say(`  run ${run.n}: ${lasted.toFixed(0)} minutes, too short to compare`);
      continue;
    }
    compared += 1;
    const last = samples.at(-1);
    // Processes by kind and age: web 1 is the main view's, web 2 the Quarro window's. Age is the
    // sample a process first showed in, not its pid: pids wrap, and a long day's Quarro window
    // can get a lower one than the main view's.
    const firstSeen = new Map();
    samples.forEach((s, i) => s.processes.forEach((p) => firstSeen.has(p.pid) || firstSeen.set(p.pid, i)));
    const label = (sample) => {
      const seen = {};
      return sample.processes
        .slice()
        .sort((a, b) => firstSeen.get(a.pid) - firstSeen.get(b.pid) || a.pid - b.pid)
        .map((p) => {
          seen[p.kind] = (seen[p.kind] ?? 0) + 1;
          return { ...p, label: `${p.kind} ${seen[p.kind]}` };
        });
    };
    const start = new Map(label(early[0]).map((p) => [p.label, p]));
    const parts = [];
    for (const p of label(last)) {
      const was = start.get(p.label);
      if (!was || was.pid !== p.pid) {
        parts.push(`${p.label}: a new process (pid ${p.pid})`);
        continue;
      }
      // JavaScriptCore starts a helper per core for each collection and its JIT workers as code
      // warms, and lets them go after; a sample taken during a collection has seven more
      // threads. Those are shown, and the goal is judged on the threads that stay.
      const steady = (q) => (q && q.threadNames ? { ...q, steadyThreads: q.threads - Object.entries(q.threadNames).filter(([name]) => TRANSIENT_THREADS.has(name)).reduce((sum, [, n]) => sum + n, 0) } : q);
      const of = (window) => window.map((s) => steady(s.processes.find((q) => q.pid === p.pid))).filter(Boolean);
      const [before, after] = [of(early), of(late)];
      const series = of(samples.filter((s) => s.at >= early[0].at));
      for (const [field, show, name] of [['rssBytes', mib, 'RSS'], ['anonBytes', mib, 'anonymous'], ['fds', String, 'fds'], ['threads', String, 'threads'], ['steadyThreads', String, 'threads but the engine\'s passing helpers']]) {
        if (before.some((q) => q[field] === undefined) || after.some((q) => q[field] === undefined)) continue; // sampled before this figure was
        const [a, b] = [median(before.map((q) => q[field])), median(after.map((q) => q[field]))];
        const most = Math.max(...series.map((q) => q[field]));
        const growth = (b - a) / Math.max(1, a);
        let text = `${p.label} ${name} ${show(a)} → ${show(b)} (most ${show(most)}, ${growth >= 0 ? '+' : ''}${(100 * growth).toFixed(1)}%)`;
        // Which threads or descriptors came or went, by name or kind, between the samples at
        // the two medians.
        const byKind = { fds: 'fdKinds', threads: 'threadNames' }[field];
        const at = (window, value) => window.find((q) => q[field] === value);
        if (byKind && at(before, a)?.[byKind] && at(after, b)?.[byKind]) {
          const changed = kindChanges(at(before, a)[byKind], at(after, b)[byKind]);
          if (changed) text += `: ${changed}`;
        }
        parts.push(text);
        // The anonymous share and the threads with the engine's helpers are figures for telling
        // a growth apart, not goals of their own.
        if (field === 'anonBytes' || (field === 'threads' && after.every((q) => q.steadyThreads !== undefined))) continue;
        if (growth >= 0.1 && (field === 'rssBytes' ? true : b - a > 3)) short(stepAt(last.at).n, `run ${run.n}: ${text}`);
      }
    }
    say(`  run ${run.n} (${lasted.toFixed(0)} minutes), median of minutes 10–14 → median of its last ${WINDOW} samples:`);
    for (const part of parts) say(`    ${part}`);
  }
  if (!compared) say('  no run lasted long enough to compare from its 10th minute (20 minutes or more)');
  jsHeaps(records.programLog ?? [], day, say);

  // ---- the window's thread ----
  say();
  say("The window's thread (a D-Bus property of the tray icon, asked every 100 ms)");
  const probes = day.probes;
  const startUp = (at) => day.launches.some((l) => at >= l.startedAt && at < (l.readyAt ?? l.startedAt) + 30_000);
  const running = probes.filter(([at]) => !startUp(at));
  const starting = probes.filter(([at]) => startUp(at));
  for (const [name, list] of [['running', running], ['within 30 s of a start', starting]]) {
    const sorted = list.map(([, ms]) => ms).sort((a, b) => a - b);
    say(`  ${name}: ${list.length} probes, median ${percentile(sorted, 50).toFixed(1)} ms, p99 ${percentile(sorted, 99).toFixed(1)} ms, longest ${(sorted.at(-1) ?? 0).toFixed(0)} ms; over 50 ms: ${sorted.filter((v) => v > 50).length}; over 100 ms: ${sorted.filter((v) => v > 100).length}`);
  }
  // The same call on the soak's own notification server, a process that does nothing else,
  // at the same moments: what the bus and the machine's load cost a call then.
  const controls = day.controlProbes ?? [];
  const controlNear = (at, ms) => {
    let most = null;
    for (const [cAt, cMs] of controls) if (cAt >= at - 500 && cAt <= at + ms + 500) most = Math.max(most ?? 0, cMs);
    return most;
  };
  if (controls.length) {
    const sorted = controls.map(([, ms]) => ms).sort((a, b) => a - b);
    say(`  the same call on a process that does nothing else: ${controls.length} calls, median ${percentile(sorted, 50).toFixed(1)} ms, p99 ${percentile(sorted, 99).toFixed(1)} ms, longest ${(sorted.at(-1) ?? 0).toFixed(0)} ms; over 50 ms: ${sorted.filter((v) => v > 50).length}`);
  } else {
    say('  (this day has no control calls beside the probe)');
  }
  // A stall the control shared (it took at least half as long) is the machine's as much as the program's.
  const shared = ([at, ms]) => {
    const control = controlNear(at, ms);
    return control !== null && control >= ms / 2;
  };
  const over = (limit) => probes.filter(([, v]) => v > limit);
  if (controls.length) {
    say(`  over 50 ms: ${over(50).length}, of which the control was as slow at the same moment: ${over(50).filter(shared).length}; over 100 ms: ${over(100).length}, of which shared: ${over(100).filter(shared).length}`);
  }
  const worst = [...probes].sort((a, b) => b[1] - a[1]).slice(0, 8);
  for (const [at, ms] of worst) {
    const near = steps.filter((s) => s.at <= at + ms && s.at >= at - 3000).map((s) => `${s.n} ${s.actor}`);
    const control = controlNear(at, ms);
    say(`    ${ms.toFixed(0)} ms at ${stampOf(at)}${startUp(at) ? ' (start-up)' : ''}${control !== null ? `, the control's longest then ${control.toFixed(0)} ms` : ''}; steps around it: ${near.length ? near.join(', ') : `none since step ${stepAt(at).n} ${stepAt(at).actor}`}`);
  }
  for (const probe of over(100)) {
    const [at, ms] = probe;
    const control = controlNear(at, ms);
    short(stepAt(at).n, `the window's thread stood still ${ms.toFixed(0)} ms at ${stampOf(at)}${startUp(at) ? ' during a start' : ''}${control !== null ? ` (the control took ${control.toFixed(0)} ms then${shared(probe) ? ': the machine was as slow' : ''})` : ''}`);
  }
  say(`  probes that failed (the program away): ${day.probeFailures.length}`);

  // ---- the harness itself ----
  say();
  say(`The driver: ${steps.length} steps; ${day.errors.length} of them met an error of the harness or the program being away (first: ${day.errors.slice(0, 3).map((e) => `${e.actor}: ${e.message}`).join(' | ') || 'none'})`);

  say();
  if (shortfalls.length) {
    say(`Short of a goal (${shortfalls.length}):`);
    for (const s of shortfalls) say(`  seed ${seed}, step ${s.step}: ${s.what}`);
  } else {
    say('Every goal met.');
  }
  return { text: lines.join('\n'), short: shortfalls.length > 0, shortfalls };
}

// What each page's JavaScript heap held after its full collections, from JavaScriptCore's own
// log (--js-heap): a growth of the web process that this does not show is the engine's memory,
// not the page's objects. A heap is one engine instance of a run (a page or a worker), numbered
// in the order it first collected.
function jsHeaps(programLog, day, say) {
  const started = /^(\d+) run (\d+) \[GC<(0x[0-9a-f]+)>: START M [\d.]+kb => (\w+)Collection/;
  const ended = /^(\d+) run (\d+) \[GC<(0x[0-9a-f]+)>: .* => ([\d.]+)kb, p=.*END\]$/;
  const kindOf = new Map();
  const heaps = new Map(); // "run heap" → { run, full: [[at, bytes]] }
  for (const line of programLog) {
    let m = started.exec(line);
    if (m) {
      kindOf.set(`${m[2]} ${m[3]}`, m[4]);
      continue;
    }
    m = ended.exec(line);
    if (!m) continue;
    const key = `${m[2]} ${m[3]}`;
    if (!heaps.has(key)) heaps.set(key, { run: Number(m[2]), full: [] });
    if (kindOf.get(key) === 'Full') heaps.get(key).full.push([Number(m[1]), Number(m[4]) * 1024]);
    kindOf.delete(key);
  }
  if (!heaps.size) return;
  say();
  say("The pages' JavaScript heaps (what each held after its full collections; a run is compared from its 10th minute on)");
  const numbered = {};
  let shown = 0;
  for (const heap of heaps.values()) {
    const n = (numbered[heap.run] = (numbered[heap.run] ?? 0) + 1);
    const run = day.launches.find((l) => l.n === heap.run);
    const from = heap.full.filter(([at]) => run && at - run.startedAt >= 10 * MINUTE);
    if (from.length < 10) continue;
    const [a, b] = [median(from.slice(0, 5).map(([, bytes]) => bytes)), median(from.slice(-5).map(([, bytes]) => bytes))];
    const most = Math.max(...from.map(([, bytes]) => bytes));
    shown += 1;
    say(`  run ${heap.run} heap ${n}: ${from.length} full collections from minute 10, ${mib(a)} → ${mib(b)} (most ${mib(most)}, ${b >= a ? '+' : ''}${((100 * (b - a)) / Math.max(1, a)).toFixed(1)}%)`);
  }
  if (!shown) say('  no heap collected in full ten times from its run\'s 10th minute on');
}
