// What the program holds, sampled once a minute: each process's resident memory, open
// descriptors and threads (the program's own and WebKit's), and the queue file's size.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { processTree } from '../../tests/e2e/lib/processes.mjs';
import { processKind } from '../startup/process-kinds.mjs';

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return null;
  }
}

function count(folder) {
  try {
    return readdirSync(folder).length;
  } catch {
    return null;
  }
}

// { processes: [{ pid, kind, rssBytes, fds, threads }], queueBytes }
export async function sampleResources(rootPid, queueFile) {
  const processes = [];
  if (rootPid) {
    for (const pid of processTree(rootPid)) {
      const status = read(`/proc/${pid}/status`);
      if (!status) continue;
      processes.push({
        pid,
        kind: processKind(pid, rootPid),
        rssBytes: Number(/^VmRSS:\s+(\d+) kB/m.exec(status)?.[1] ?? 0) * 1024,
        threads: Number(/^Threads:\s+(\d+)/m.exec(status)?.[1] ?? 0),
        fds: count(`/proc/${pid}/fd`),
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
