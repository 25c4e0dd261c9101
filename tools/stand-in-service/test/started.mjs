// A stand-in on a free loopback port, with small helpers for its REST and control calls.
import { StandIn } from '../server.mjs';
import { DEFAULT_PASSWORD } from '../fixture.mjs';

export async function started(options) {
  const standIn = new StandIn(options);
  const { port } = await standIn.listen(0);
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, { body, token } = {}) => {
    const headers = {};
    if (body !== undefined) headers['Content-Type'] = 'application/json';
    if (token) headers.Authorization = `Bearer ${token}`;
    return fetch(`${base}${path}`, { method, headers, body: body === undefined ? undefined : JSON.stringify(body) });
  };
  const api = async (method, path, options = {}) => {
    const res = await call(method, `/api/v1${path}`, options);
    const text = await res.text();
    return { status: res.status, body: text ? JSON.parse(text) : null };
  };
  const control = async (method, path, body) => (await call(method, `/__stand-in${path}`, { body })).json();
  const signIn = async () =>
    (await api('POST', '/auth/login', { body: { email: 'office@stand-in.test', password: DEFAULT_PASSWORD } })).body;
  return { standIn, base, call, api, control, signIn };
}

// A multipart form framed as libcurl writes one: text parts without a type, file parts with both.
export function multipartForm(parts, boundary) {
  const pieces = [];
  for (const part of parts) {
    let head = `--${boundary}\r\nContent-Disposition: form-data; name="${part.name}"`;
    if (part.filename) head += `; filename="${part.filename}"\r\nContent-Type: ${part.type}`;
    pieces.push(Buffer.from(`${head}\r\n\r\n`), Buffer.from(part.data), Buffer.from('\r\n'));
  }
  pieces.push(Buffer.from(`--${boundary}--\r\n`));
  return Buffer.concat(pieces);
}
