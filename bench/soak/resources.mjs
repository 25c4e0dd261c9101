// What the program holds, sampled once a minute: each process's resident memory (and how much
// of it is anonymous, the heap's share), open descriptors and threads (the program's own and
// WebKit's), the queue file's size, and, so that a growth can be told apart, its threads by
// name and its descriptors by kind.
import { readdirSync, readFileSync, readlinkSync, statSync } from 'node:fs';
import { processTree } from '../../tests/e2e/lib/processes.mjs';
import { processKind } from '../startup/process-kinds.mjs';

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return null;
  }
}

function list(folder) {
  try {
    return readdirSync(folder);
  } catch {
    return null;
  }
}

function tally(names) {
  const counts = {};
  for (const name of names) counts[name] = (counts[name] ?? 0) + 1;
  return counts;
}

// A thread's name with its number left out ("pool-spawner", "gdbus", "pommeray-pool"), so a
// pool's workers count as one kind.
function threadNames(pid) {
  const names = [];
  for (const tid of list(`/proc/${pid}/task`) ?? []) {
    const comm = read(`/proc/${pid}/task/${tid}/comm`);
    if (comm !== null) names.push(comm.trim().replace(/[\s:#-]*\d+$/, ''));
  }
  return tally(names);
}

// What a descriptor is: "socket", "pipe", "anon_inode:[eventfd]", "memfd", "/dev/…", or a file
// by its folder (a file of one folder opened again and again shows as that folder growing).
function descriptorKind(target) {
  if (target.startsWith('socket:')) return 'socket';
  if (target.startsWith('pipe:')) return 'pipe';
  if (target.startsWith('anon_inode:')) return target;
  if (target.startsWith('/memfd:')) return 'memfd';
  if (target.startsWith('/dev/')) return target.replace(/\d+$/, '');
  const slash = target.lastIndexOf('/');
  return slash > 0 ? `${target.slice(0, slash)}/` : target;
}

// TCP sockets of the process's network namespace by inode, as "tcp <remote port> <state>", so
// that connections kept to one peer, or left half closed, show as such; other sockets stay
// "socket".
const TCP_STATES = ['', 'ESTABLISHED', 'SYN_SENT', 'SYN_RECV', 'FIN_WAIT1', 'FIN_WAIT2', 'TIME_WAIT', 'CLOSE', 'CLOSE_WAIT', 'LAST_ACK', 'LISTEN', 'CLOSING'];
function tcpSockets(pid) {
  const byInode = new Map();
  for (const table of ['tcp', 'tcp6']) {
    for (const row of (read(`/proc/${pid}/net/${table}`) ?? '').split('\n').slice(1)) {
      const fields = row.trim().split(/\s+/);
      if (fields.length < 10) continue;
      const remotePort = parseInt(fields[2].split(':')[1], 16);
      const state = TCP_STATES[parseInt(fields[3], 16)] ?? fields[3];
      byInode.set(fields[9], state === 'LISTEN' ? 'tcp listening' : `tcp ${remotePort} ${state}`);
    }
  }
  return byInode;
}

function descriptors(pid) {
  const fds = list(`/proc/${pid}/fd`);
  if (fds === null) return { count: null, kinds: {} };
  const kinds = [];
  let tcp = null;
  for (const fd of fds) {
    try {
      const target = readlinkSync(`/proc/${pid}/fd/${fd}`);
      if (target.startsWith('socket:')) {
        tcp ??= tcpSockets(pid);
        kinds.push(tcp.get(target.slice('socket:['.length, -1)) ?? 'socket');
        continue;
      }
      kinds.push(descriptorKind(target));
    } catch {
      // closed meanwhile
    }
  }
  return { count: fds.length, kinds: tally(kinds) };
}

// { processes: [{ pid, kind, rssBytes, anonBytes, fds, threads, threadNames, fdKinds }], queueBytes }
export async function sampleResources(rootPid, queueFile) {
  const processes = [];
  if (rootPid) {
    for (const pid of processTree(rootPid)) {
      const status = read(`/proc/${pid}/status`);
      if (!status) continue;
      const { count, kinds } = descriptors(pid);
      processes.push({
        pid,
        kind: processKind(pid, rootPid),
        rssBytes: Number(/^VmRSS:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024,
        anonBytes: Number(/^RssAnon:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024,
        threads: Number(/^Threads:\s+(\d+)/m.exec(status)?.[1] ?? 0),
        fds: count,
        threadNames: threadNames(pid),
        fdKinds: kinds,
      });
    }
  }
  let queueBytes = null;
  try {
    queueBytes = statSync(queueFile).size;
  } catch {
    // not written yet
  }
  return { processes, queueBytes };
}
