// Alert zones: the points drivers are warned about before they reach them, kept as the
// page adds, edits and deletes them; the last warnings the fleet raised; and the search of
// places by name, which is the managers' (it is paid for by the lookup) and limited.
import { GEOFENCES, ZONE_PLACES, ZONE_WARNINGS } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];
const MINUTE_MS = 60_000;
const MESSAGE_MOST = 300;
// Searches a user may make in a minute before the lookup says "too many".
export const SEARCHES_A_MINUTE = 10;

const iso = (ms) => new Date(ms).toISOString();
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
const within = (value, least, most) => isNumber(value) && value >= least && value <= most;

// The problems of a zone body; `adding` needs every field a zone must have.
function problemsOf(body, adding) {
  const problems = [];
  const has = (key) => key in body;
  if (adding || has('name')) if (typeof body.name !== 'string' || body.name.trim() === '') problems.push('name should not be empty');
  if (adding || has('lat')) if (!within(body.lat, -90, 90)) problems.push('lat must be a latitude');
  if (adding || has('lon')) if (!within(body.lon, -180, 180)) problems.push('lon must be a longitude');
  if (adding || has('radiusKm')) if (!within(body.radiusKm, 0.5, 80)) problems.push('radiusKm must not be less than 0.5 or greater than 80');
  if (has('active') && typeof body.active !== 'boolean') problems.push('active must be a boolean value');
  if (has('headingDeg') && body.headingDeg !== null && !(isNumber(body.headingDeg) && body.headingDeg >= 0 && body.headingDeg < 360)) problems.push('headingDeg must be from 0 to below 360');
  if (has('headingToleranceDeg') && !within(body.headingToleranceDeg, 10, 90)) problems.push('headingToleranceDeg must not be less than 10 or greater than 90');
  if (has('message') && body.message !== null && (typeof body.message !== 'string' || body.message.length > MESSAGE_MOST)) problems.push(`message must be shorter than or equal to ${MESSAGE_MOST} characters`);
  const known = new Set(['name', 'lat', 'lon', 'radiusKm', 'active', 'headingDeg', 'headingToleranceDeg', 'message']);
  for (const key of Object.keys(body)) if (!known.has(key)) problems.push(`property ${key} should not exist`);
  return problems;
}

export class GeofenceStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.zones = structuredClone(GEOFENCES);
    this.count = this.zones.length;
    this.warnings = ZONE_WARNINGS.map(({ minutesAgo, ...row }) => ({ ...row, occurredAt: iso(start - minutesAgo * MINUTE_MS) }));
    this.searches = new Map(); // user id → times of the last searches
  }

  zone(id) {
    return this.zones.find((zone) => zone.id === id) ?? null;
  }

  // The warnings as the service lists them, newest first, each with its zone as it stands now.
  history(query) {
    const limit = Math.min(200, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 50));
    const rows = [...this.warnings].sort((a, b) => Date.parse(b.occurredAt) - Date.parse(a.occurredAt)).slice(0, limit);
    return answer(200, {
      items: rows.map((row) => {
        const zone = this.zone(row.geofenceId);
        return {
          geofenceName: zone?.name ?? null,
          geofenceHeadingDeg: zone?.headingDeg ?? null,
          geofenceHeadingToleranceDeg: zone?.headingToleranceDeg ?? null,
          error: null,
          ...row,
        };
      }),
    });
  }

  add(body) {
    const fields = body && typeof body === 'object' && !Array.isArray(body) ? body : {};
    const problems = problemsOf(fields, true);
    if (problems.length) return badRequest(problems);
    this.count += 1;
    const zone = {
      id: `gz${this.count}`,
      name: fields.name.trim(),
      lat: fields.lat,
      lon: fields.lon,
      radiusKm: fields.radiusKm,
      headingDeg: fields.headingDeg ?? null,
      headingToleranceDeg: fields.headingToleranceDeg ?? 60,
      message: typeof fields.message === 'string' && fields.message.trim() ? fields.message.trim() : null,
      active: fields.active ?? true,
    };
    this.zones.push(zone);
    return answer(201, structuredClone(zone));
  }

  change(id, body) {
    const zone = this.zone(id);
    if (!zone) return notFound('Geofence not found');
    const fields = body && typeof body === 'object' && !Array.isArray(body) ? body : {};
    const problems = problemsOf(fields, false);
    if (problems.length) return badRequest(problems);
    Object.assign(zone, fields);
    if (typeof fields.name === 'string') zone.name = fields.name.trim();
    if (typeof fields.message === 'string') zone.message = fields.message.trim() || null;
    return answer(200, structuredClone(zone));
  }

  remove(id) {
    const at = this.zones.findIndex((zone) => zone.id === id);
    if (at < 0) return notFound('Geofence not found');
    this.zones.splice(at, 1);
    return answer(204, null);
  }

  places(query, me) {
    const text = (query.get('q') ?? '').trim().toLowerCase();
    if (text.length < 3) return badRequest('Type at least 3 letters.');
    const now = this.now();
    const recent = (this.searches.get(me.id) ?? []).filter((at) => at > now - MINUTE_MS);
    if (recent.length >= SEARCHES_A_MINUTE) return answer(429, { message: 'Too many searches. Try again in a minute.' });
    this.searches.set(me.id, [...recent, now]);
    const words = text.split(/[\s,]+/).filter(Boolean);
    const items = ZONE_PLACES.filter((place) => words.every((word) => `${place.name} ${place.address}`.toLowerCase().includes(word)));
    return answer(200, { items: structuredClone(items), provider: 'openstreetmap' });
  }
}

export const routes = [
  { method: 'GET', path: '/geofences', roles: OFFICE, readOnlyView: true, handler: ({ service }) => answer(200, structuredClone(service.geofences.zones)) },
  { method: 'POST', path: '/geofences', roles: OFFICE, readOnlyView: false, handler: ({ service, body }) => service.geofences.add(body) },
  { method: 'GET', path: '/geofences/alerts', roles: OFFICE, readOnlyView: true, handler: ({ service, query }) => service.geofences.history(query) },
  { method: 'GET', path: '/geofences/places', roles: MANAGERS, readOnlyView: true, handler: ({ service, query, me }) => service.geofences.places(query, me) },
  { method: 'PATCH', path: '/geofences/:id', roles: OFFICE, readOnlyView: false, handler: ({ service, params, body }) => service.geofences.change(params.id, body) },
  { method: 'DELETE', path: '/geofences/:id', roles: OFFICE, readOnlyView: false, handler: ({ service, params }) => service.geofences.remove(params.id) },
];
