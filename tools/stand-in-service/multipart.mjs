// A strict multipart/form-data reader for bodies already read in full (and bounded) by
// the server: CRLF framing, part headers Content-Disposition and Content-Type only.
// A slice of the upload page: fifty files and its name.
const MOST_PARTS = 64;
const MOST_HEADER_BYTES = 8 * 1024;
const CRLF = Buffer.from('\r\n');
const HEADER_END = Buffer.from('\r\n\r\n');

export class MultipartError extends Error {}

// The boundary named by a Content-Type, or null when it is not multipart/form-data.
export function boundaryOf(contentType) {
  const [type, ...rest] = (contentType ?? '').split(';');
  if (type.trim().toLowerCase() !== 'multipart/form-data') return null;
  const params = rest.length ? parseParams(`;${rest.join(';')}`) : {};
  const boundary = params?.boundary;
  // At most 70 characters (RFC 2046), and none that could not be framed.
  if (!boundary || boundary.length > 70 || /[^\x20-\x7e]|\s$/.test(boundary)) return null;
  return boundary;
}

// `; key=value; key="quoted"` into an object with lower-case keys, or null when malformed.
function parseParams(text) {
  const params = {};
  const re = /\s*;\s*([!#$%&'*+.^_`|~0-9A-Za-z-]+)=(?:"((?:[^"\\]|\\.)*)"|([^";\s]+))\s*/y;
  while (re.lastIndex < text.length) {
    const m = re.exec(text);
    if (!m) return null;
    const key = m[1].toLowerCase();
    if (Object.hasOwn(params, key)) return null;
    params[key] = m[2] !== undefined ? m[2].replace(/\\(.)/g, '$1') : m[3];
  }
  return params;
}

function partHeaders(block) {
  const text = block.toString('latin1');
  let disposition = null;
  let contentType = null;
  for (const line of text.split('\r\n')) {
    const m = /^([!#$%&'*+.^_`|~0-9A-Za-z-]+):[ \t]*(.*?)[ \t]*$/.exec(line);
    if (!m) throw new MultipartError('Malformed part header');
    const name = m[1].toLowerCase();
    if (name === 'content-disposition' && disposition === null) disposition = m[2];
    else if (name === 'content-type' && contentType === null) contentType = m[2];
    else throw new MultipartError(`Unexpected part header: ${m[1]}`);
  }
  if (disposition === null) throw new MultipartError('A part has no Content-Disposition');
  const [type, ...rest] = disposition.split(';');
  const params = rest.length ? parseParams(`;${rest.join(';')}`) : {};
  if (type.trim().toLowerCase() !== 'form-data' || !params || !params.name) {
    throw new MultipartError('Malformed Content-Disposition');
  }
  if (Object.keys(params).some((key) => key !== 'name' && key !== 'filename')) {
    throw new MultipartError('Malformed Content-Disposition');
  }
  // Names and file names travel as UTF-8 in the quoted strings.
  const utf8 = (value) => (value === undefined ? null : Buffer.from(value, 'latin1').toString('utf8'));
  return { name: utf8(params.name), filename: utf8(params.filename), contentType };
}

// The parts of a body in order: { name, filename (or null), contentType (or null), data }.
export function parseMultipart(body, boundary) {
  const opening = Buffer.from(`--${boundary}`);
  const delimiter = Buffer.from(`\r\n--${boundary}`);
  if (!body.subarray(0, opening.length).equals(opening)) throw new MultipartError('The body does not begin with the boundary');
  const parts = [];
  let at = opening.length;
  for (;;) {
    // After a boundary: "--" closes the form; otherwise CRLF and a part follow.
    if (body[at] === 0x2d && body[at + 1] === 0x2d) {
      const rest = body.subarray(at + 2);
      if (rest.length && !rest.equals(CRLF)) throw new MultipartError('Unexpected bytes after the closing boundary');
      break;
    }
    if (!body.subarray(at, at + 2).equals(CRLF)) throw new MultipartError('Malformed boundary line');
    at += 2;
    if (parts.length === MOST_PARTS) throw new MultipartError('Too many parts');
    const headerEnd = body.indexOf(HEADER_END, at);
    if (headerEnd < 0 || headerEnd - at > MOST_HEADER_BYTES) throw new MultipartError('Unexpected end of form');
    const headers = partHeaders(body.subarray(at, headerEnd));
    const start = headerEnd + HEADER_END.length;
    const end = body.indexOf(delimiter, start);
    if (end < 0) throw new MultipartError('Unexpected end of form');
    parts.push({ ...headers, data: body.subarray(start, end) });
    at = end + delimiter.length;
  }
  if (parts.length === 0) throw new MultipartError('The form has no parts');
  return parts;
}

// The parts of an upload ({ contentType, raw }), or the reason it is not a form.
export function formParts(upload) {
  const boundary = boundaryOf(upload.contentType);
  if (!boundary) return 'The body is not multipart/form-data with a boundary.';
  try {
    return parseMultipart(upload.raw, boundary);
  } catch (error) {
    if (error instanceof MultipartError) return error.message;
    throw error;
  }
}
