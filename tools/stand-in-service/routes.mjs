// The route table: every area module exports its routes, and the service looks a request
// up here and checks the sign-in, the role and the read-only rule once, before any handler.
//
// A route:
//   method        'GET', 'POST', …
//   path          the path after /api/v1; ':name' stands for one segment, given to the
//                 handler URL-decoded in `params.name`
//   signIn        false for the paths that need no access token (default true)
//   roles         the roles that may call it (default: every signed-in user)
//   readOnlyView  whether an administrator's read-only view of a driver may call it;
//                 required for every route that needs a sign-in
//   bodyLimit     the most bytes the body may have (default MAX_BODY_BYTES)
//   noteAnswer    (service, seen) after every answer on the path, refusals and armed ones too
//   handler       (request) → { status, body, contentType?, headers? }, where request is
//                 { service, params, body, query, upload, headers, bearer, token, me }

export const MAX_BODY_BYTES = 1024 * 1024;
// The most rows one page of a list holds.
export const MOST_ROWS = 100;

export const ROLES = ['admin', 'manager', 'dispatcher', 'driver', 'auditor'];
export const OFFICE = ['dispatcher', 'manager', 'admin'];
export const OFFICE_AND_AUDITOR = [...OFFICE, 'auditor'];
export const ADMIN = ['admin'];

export const answer = (status, body) => ({ status, body });

// The refusals every area gives, worded as the service words them.
export const unauthorized = () => answer(401, { message: 'Unauthorized' });
export const forbidden = () => answer(403, { message: 'Forbidden resource' });
export const readOnlyView = () => answer(403, { message: 'This view is read only.' });
export const notFound = (message) => answer(404, { message });
export const badRequest = (message) => answer(400, { message });
export const noRoute = (method, path) => notFound(`Cannot ${method} /api/v1${path}`);

// A list the way the service pages it: `limit` (at most 100) and `page` from 1.
export function paged(rows, query) {
  const limit = Math.min(MOST_ROWS, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || MOST_ROWS));
  const page = Math.max(1, Number.parseInt(query.get('page') ?? '', 10) || 1);
  return { items: rows.slice((page - 1) * limit, page * limit), total: rows.length, page, limit };
}

function compileRoute(route) {
  const where = `${route.method} ${route.path}`;
  if (!/^[A-Z]+$/.test(route.method ?? '')) throw new Error(`${where}: the method is upper case`);
  if (typeof route.path !== 'string' || !route.path.startsWith('/')) throw new Error(`${where}: the path begins with "/"`);
  if (typeof route.handler !== 'function') throw new Error(`${where}: no handler`);
  const signIn = route.signIn ?? true;
  if (signIn && typeof route.readOnlyView !== 'boolean') throw new Error(`${where}: say whether a read-only view may call it`);
  if (route.roles !== undefined && !(Array.isArray(route.roles) && route.roles.every((role) => ROLES.includes(role)))) {
    throw new Error(`${where}: unknown roles`);
  }
  const names = [];
  const segments = route.path.split('/').slice(1).map((segment) => {
    if (!segment.startsWith(':')) return segment.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    names.push(segment.slice(1));
    return '([^/]+)';
  });
  return { ...route, signIn, pattern: new RegExp(`^/${segments.join('/')}$`), names };
}

// The parameters of `path` under `route`, or null when it does not match (or a segment
// does not decode).
function paramsOf(route, path) {
  const match = route.pattern.exec(path);
  if (!match) return null;
  const params = {};
  try {
    route.names.forEach((name, i) => (params[name] = decodeURIComponent(match[i + 1])));
  } catch {
    return null;
  }
  return params;
}

export class RouteTable {
  constructor(routes) {
    // Routes without parameters first, so that a literal path wins over a pattern.
    this.routes = routes.map(compileRoute).sort((a, b) => a.names.length - b.names.length);
    const seen = new Set();
    for (const route of this.routes) {
      const key = `${route.method} ${route.path.replace(/:[^/]+/g, ':')}`;
      if (seen.has(key)) throw new Error(`two routes for ${route.method} ${route.path}`);
      seen.add(key);
    }
  }

  // { route, params } for the request, or null when no route has that method and path.
  find(method, path) {
    for (const route of this.routes) {
      if (route.method !== method) continue;
      const params = paramsOf(route, path);
      if (params) return { route, params };
    }
    return null;
  }
}
