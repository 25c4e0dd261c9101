// A loopback static server for the exported front end, answering the way the
// program's own asset server does: "/x/" and "/x" find "/x/index.html", ".txt"
// payloads go out as text/plain, and HEAD is answered.
import http from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.txt': 'text/plain; charset=utf-8',
  '.ico': 'image/x-icon',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.svg': 'image/svg+xml',
  '.wasm': 'application/wasm',
  '.woff2': 'font/woff2',
  '.map': 'application/json',
};

async function isFile(file) {
  try {
    return (await stat(file)).isFile();
  } catch {
    return false;
  }
}

async function find(root, pathname) {
  const relative = path.posix.normalize(decodeURIComponent(pathname)).replace(/^\/+/, '').replace(/\/+$/, '');
  if (relative.startsWith('..')) return null;
  const base = path.join(root, relative);
  const candidates = relative === '' ? [path.join(root, 'index.html')] : [base, `${base}.html`, path.join(base, 'index.html')];
  for (const candidate of candidates) if (await isFile(candidate)) return candidate;
  return null;
}

export async function serve(root, { port = 0 } = {}) {
  const server = http.createServer(async (request, response) => {
    try {
      const { pathname } = new URL(request.url, 'http://127.0.0.1');
      let file = await find(root, pathname);
      let status = 200;
      if (!file) {
        file = path.join(root, '404.html');
        status = 404;
      }
      const body = await readFile(file);
      response.writeHead(status, {
        'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'content-length': body.length,
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch (error) {
      response.writeHead(500, { 'content-type': 'text/plain' });
      response.end(String(error));
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

// Serve a folder by hand: node static-server.mjs <folder> [port]
if (import.meta.url === `file://${process.argv[1]}`) {
  const served = await serve(path.resolve(process.argv[2] ?? '.'), { port: Number(process.argv[3] ?? 0) });
  console.log(`serving ${process.argv[2] ?? '.'} at ${served.url}`);
}
