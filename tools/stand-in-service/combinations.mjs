// Which driver and trailer are on each truck, and where every trailer was last left,
// laid out around the moment the stand-in starts; a driver's hook-ups and drops change it.
import { COMBINATIONS, NEVER_ANSWERED, TRAILERS } from './fixture.mjs';
import { OFFICE, answer, badRequest } from './routes.mjs';

const MINUTE_MS = 60_000;

const LABELS = { driver: "driver's phone", office: 'office', dvir: 'DVIR' };

export class CombinationStore {
  constructor(now) {
    this.now = now;
    this.start = now();
    // The trucks as the drivers' hook-ups and drops leave them.
    this.rows = structuredClone(COMBINATIONS);
    // eventId → the answer it had, so that an event sent again is taken once.
    this.events = new Map();
  }

  at(minutesAgo) {
    return minutesAgo === null || minutesAgo === undefined ? null : new Date(this.start - minutesAgo * MINUTE_MS).toISOString();
  }

  position(fixture, saidMinutesAgo) {
    if (!fixture) return null;
    const { fixMinutesBefore, ...position } = fixture;
    const fixAt = fixMinutesBefore === undefined ? null : this.at(saidMinutesAgo + fixMinutesBefore);
    if (position.source === 'truck') return { ...position, truckLocatedAt: fixAt };
    return { ...position, capturedAt: fixAt };
  }

  answer(units) {
    const unitOf = (number) => {
      const unit = number ? units.byNumber(number) : null;
      return unit ? { id: unit.id, unitNumber: unit.unitNumber } : { id: null, unitNumber: number };
    };
    const combinations = this.rows.map((row) => {
      const since = this.at(row.minutesAgo);
      return {
        unit: unitOf(row.unitNumber),
        driver: row.driverName ? { name: row.driverName } : null,
        trailer: row.trailer ? { ...row.trailer, source: row.source, since } : null,
        since,
        position: row.sent !== undefined ? row.sent : this.position(row.position, row.minutesAgo),
        source: row.source,
        sourceLabel: LABELS[row.source] ?? null,
        contested: row.claims
          ? { claims: row.claims.map((claim) => ({ driverName: claim.driverName, unitNumber: claim.unitNumber, occurredAt: this.at(claim.minutesAgo) })) }
          : null,
        note: row.note ?? null,
      };
    });
    const trailers = TRAILERS.map((trailer) => ({
      number: trailer.number,
      owned: trailer.owned,
      lastSeenOn: trailer.lastUnitNumber ? { unitNumber: trailer.lastUnitNumber, driverName: trailer.lastDriverName } : null,
      onUnitNumber: trailer.onUnitNumber,
      at: this.at(trailer.minutesAgo),
      position: this.position(COMBINATIONS.find((row) => row.trailer?.number === trailer.number)?.position, trailer.minutesAgo ?? 0),
      source: trailer.source,
      sourceLabel: LABELS[trailer.source] ?? null,
    }));
    return { combinations, trailers, neverAnswered: NEVER_ANSWERED };
  }

  // What a driver's hook-up card reads of his truck (the first truck assigned to him).
  mine(units, me) {
    const unit = me.assignedUnitNumbers.map((number) => units.byNumber(number)).find((found) => found && found.type === 'truck') ?? null;
    if (!unit) return { unit: null, trailer: null, suggestion: null, everAnswered: false, shortcuts: [], note: null };
    const row = this.rows.find((candidate) => candidate.unitNumber === unit.unitNumber) ?? null;
    const since = row ? this.at(row.minutesAgo) : null;
    const fromDvir = row?.source === 'dvir' && row.trailer;
    return {
      unit: { id: unit.id, unitNumber: unit.unitNumber },
      trailer: row?.trailer ? { number: row.trailer.number, since, source: row.source, sourceLabel: LABELS[row.source] ?? null } : null,
      // A number read off his inspection report waits for him to say whether it is still on.
      suggestion: fromDvir ? { trailerNumber: row.trailer.number } : null,
      everAnswered: row?.source === 'driver',
      shortcuts: TRAILERS.filter((trailer) => trailer.owned && !trailer.onUnitNumber).map((trailer) => trailer.number),
      note: row && !row.trailer ? (row.note ?? null) : null,
    };
  }
}

const NUMBER = (text) => (typeof text === 'string' ? text.toUpperCase().replace(/[^A-Z0-9]/g, '') : '');

function problemsOf(body) {
  const problems = [];
  if (typeof body.eventId !== 'string' || body.eventId.trim() === '') problems.push('eventId must be a string');
  if (typeof body.unitId !== 'string') problems.push('unitId must be a string');
  if (body.action !== 'hook' && body.action !== 'drop') problems.push('action must be one of hook, drop');
  if (typeof body.occurredAt !== 'string' || Number.isNaN(Date.parse(body.occurredAt))) problems.push('occurredAt must be a valid ISO 8601 date string');
  if (body.action === 'hook' && NUMBER(body.trailerNumber).length < 3) problems.push('trailerNumber must be at least 3 letters or digits');
  const position = body.position;
  if (position !== null && position !== undefined && (typeof position !== 'object' || typeof position.lat !== 'number' || typeof position.lon !== 'number')) {
    problems.push('position must be null or carry numeric lat and lon');
  }
  return problems;
}

// A driver hooks a trailer up or drops it: his truck's row changes, unless a later word
// about it already stood.
function trailerEvent({ service, body, me }) {
  const store = service.combinations;
  if (store.events.has(body.eventId)) return answer(200, store.events.get(body.eventId));
  const problems = problemsOf(body);
  if (problems.length) return badRequest(problems);
  const unit = service.units.byId(body.unitId);
  if (!unit || !me.assignedUnitNumbers.includes(unit.unitNumber)) return answer(403, { message: 'This truck is not assigned to you.' });
  let row = store.rows.find((candidate) => candidate.unitNumber === unit.unitNumber);
  if (!row) {
    row = { unitNumber: unit.unitNumber, driverName: me.name, source: null, minutesAgo: null, trailer: null };
    store.rows.push(row);
  }
  const at = Date.parse(body.occurredAt);
  const standing = row.minutesAgo === null || row.minutesAgo === undefined ? null : store.start - row.minutesAgo * MINUTE_MS;
  let outcome = 'recorded';
  let note = null;
  if (standing !== null && at < standing) outcome = 'superseded';
  else {
    const number = NUMBER(body.trailerNumber);
    Object.assign(row, {
      driverName: me.name,
      source: 'driver',
      minutesAgo: (store.start - at) / MINUTE_MS,
      trailer: body.action === 'hook' ? { number, raw: body.trailerNumber } : null,
      sent: body.position ?? null,
      claims: undefined,
      note: body.action === 'drop' ? 'Dropped where you said.' : null,
    });
    if (body.action === 'drop') note = number ? `Trailer ${number} is down as dropped. The office can see where.` : 'No trailer on your truck. Thank you.';
  }
  const reply = { outcome, current: store.mine(service.units, me), note };
  store.events.set(body.eventId, reply);
  return answer(200, reply);
}

export const routes = [
  {
    method: 'GET',
    path: '/trailers/active',
    roles: OFFICE,
    readOnlyView: true,
    handler: ({ service }) => answer(200, service.combinations.answer(service.units)),
  },
  { method: 'GET', path: '/trailers/mine', readOnlyView: true, handler: ({ service, me }) => answer(200, service.combinations.mine(service.units, me)) },
  { method: 'POST', path: '/trailers/events', readOnlyView: false, handler: trailerEvent },
];
