// What each process of a run is (the program's own, WebKit's web and network
// processes, Chromium's browser, renderers and services), its memory, and how
// often its threads wake up.
import { readdirSync, readFileSync } from 'node:fs';

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return null; // ended meanwhile, or not ours to read
  }
}

// "ui", "web", "network", "gpu" for the program; "browser", "renderer",
// "gpu", "network", "utility", "zygote", … for Chromium; else the command name.
export function processKind(pid, rootPid) {
  const comm = (read(`/proc/${pid}/comm`) ?? '').trim();
  // Chromium rewrites its children's command lines into one string: split on spaces too.
  const args = (read(`/proc/${pid}/cmdline`) ?? '').split(/[\0 ]/);
  if (comm.startsWith('WebKitWebProces')) return 'web';
  if (comm.startsWith('WebKitNetworkPr')) return 'network';
  if (comm.startsWith('WebKitGPUProces')) return 'gpu';
  const type = args.find((arg) => arg.startsWith('--type='))?.slice('--type='.length);
  if (type) {
    if (type === 'utility' && args.some((arg) => arg.includes('network.mojom.NetworkService'))) return 'network';
    if (type === 'gpu-process') return 'gpu';
    return type;
  }
  if (pid === rootPid) return comm === 'chromium' || comm === 'chrome' ? 'browser' : 'ui';
  return comm || 'other';
}

// Proportional set size in bytes by kind: { ui: …, web: …, network: … }.
export function memoryByKind(pids, rootPid) {
  const kinds = {};
  for (const pid of pids) {
    const rollup = read(`/proc/${pid}/smaps_rollup`);
    const match = rollup && /^Pss:\s+(\d+) kB/m.exec(rollup);
    if (!match) continue;
    const kind = processKind(pid, rootPid);
    kinds[kind] = (kinds[kind] ?? 0) + Number(match[1]) * 1024;
  }
  return kinds;
}

// Memory no other process shares (Private_Clean + Private_Dirty), in bytes: unlike the
// proportional set size it does not fall when other programs map the same libraries.
export function privateBytes(pids) {
  let total = 0;
  for (const pid of pids) {
    const rollup = read(`/proc/${pid}/smaps_rollup`);
    if (!rollup) continue;
    for (const match of rollup.matchAll(/^Private_(?:Clean|Dirty):\s+(\d+) kB/gm)) total += Number(match[1]) * 1024;
  }
  return total;
}

// The largest mappings of one process by proportional set size, for telling
// where its memory goes: [{ name, bytes }].
export function largestMappings(pid, count = 8) {
  const smaps = read(`/proc/${pid}/smaps`);
  if (!smaps) return [];
  const byName = new Map();
  let name = null;
  for (const line of smaps.split('\n')) {
    const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (header) {
      name = header[1] || '[anonymous]';
      continue;
    }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss && name) byName.set(name, (byName.get(name) ?? 0) + Number(pss[1]) * 1024);
  }
  return [...byName.entries()]
    .map(([mapping, bytes]) => ({ name: mapping, bytes }))
    .sort((a, b) => b.bytes - a.bytes)
    .slice(0, count);
}

// Proportional set size in bytes of the mappings whose file name matches each group's
// pattern, summed over the processes: { name: bytes }.
export function groupedMappings(pids, groups) {
  const sums = Object.fromEntries(Object.keys(groups).map((name) => [name, 0]));
  for (const pid of pids) {
    const smaps = read(`/proc/${pid}/smaps`);
    if (!smaps) continue;
    let group = null;
    for (const line of smaps.split('\n')) {
      const header = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
      if (header) {
        const file = header[1].split('/').pop();
        group = Object.keys(groups).find((name) => groups[name].test(file)) ?? null;
        continue;
      }
      const pss = /^Pss:\s+(\d+) kB/.exec(line);
      if (pss && group) sums[group] += Number(pss[1]) * 1024;
    }
  }
  return sums;
}

// Voluntary context switches of every thread of the processes: each is a thread
// going back to sleep, so one per wake-up. (Preemptions, the involuntary ones,
// say how busy the machine is, not how often the program wakes.)
export function contextSwitches(pids, rootPid) {
  const threads = new Map();
  for (const pid of pids) {
    const kind = processKind(pid, rootPid);
    let tids;
    try {
      tids = readdirSync(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      const status = read(`/proc/${pid}/task/${tid}/status`);
      if (!status) continue;
      const name = /^Name:\s*(.*)$/m.exec(status)?.[1] ?? '?';
      const voluntary = Number(/^voluntary_ctxt_switches:\s*(\d+)/m.exec(status)?.[1] ?? 0);
      threads.set(`${pid}/${tid}`, { kind, name, switches: voluntary });
    }
  }
  return threads;
}
