// The dispatch board: every truck in the order it becomes free (its delivery plus the
// PTA offset, or later where typed time off ends after that), with its hours, days off
// and what Quarro has for it; the office's typed changes, each guarded by the row's
// last-change stamp (a save made on an older row is refused with 409).
import { COMPANY, DISPATCH_LOADS, DISPATCH_ROWS } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';

const MINUTE_MS = 60_000;
const PTA_OFFSET_MINUTES = 150;
const STATUSES = ['H', 'S', 'BD'];
const MOST_CITY_CHARS = 60;
const MOST_NOTE_CHARS = 60;

const when = (ms) => new Date(ms).toISOString();
const isInstant = (value) => typeof value === 'string' && Number.isFinite(Date.parse(value));
const text = (value) => (typeof value === 'string' ? value.trim() : '');

export class DispatchStore {
  constructor(now) {
    this.now = now;
    const start = now();
    const at = (minutes) => (typeof minutes === 'number' ? when(start + minutes * MINUTE_MS) : null);
    const timedPlace = (place) => place && { city: place.city, state: place.state, timeZone: place.timeZone, at: at(place.in) };
    const load = ({ pickup, dropoff, ...fields }) => ({ ...fields, pickup: timedPlace(pickup), dropoff: timedPlace(dropoff) });
    this.rows = DISPATCH_ROWS.map(({ quarroDeliveryIn, typedDeliveryIn, typedLocation, timeOff, updatedIn, preplan, ...row }) => ({
      ...row,
      quarroDeliveryAt: at(quarroDeliveryIn),
      typedDeliveryAt: at(typedDeliveryIn),
      typedLocation: typedLocation
        ? { city: typedLocation.city, state: typedLocation.state, since: at(typedLocation.sinceIn), setAt: at(typedLocation.setIn), setByName: typedLocation.setByName }
        : null,
      timeOffUntil: at(timeOff?.untilIn),
      timeOffNote: timeOff?.note ?? null,
      onDemand: row.onDemand === true,
      updatedAt: at(updatedIn),
      preplan: preplan ? load(preplan) : null,
    }));
    this.loads = DISPATCH_LOADS.map(load);
    this.quarroReadAt = at(-12);
  }

  row(unitId) {
    return this.rows.find((row) => row.unitId === unitId) ?? null;
  }

  // A row as the board shows it: the delivery that counts, the PTA and when the truck is free.
  view(row, hours) {
    const now = this.now();
    const { quarroDeliveryAt, lastMotiveDriver, ...fields } = row;
    const typed = row.typedDeliveryAt;
    const deliveryAt = quarroDeliveryAt ?? typed;
    const pta = deliveryAt ? when(Date.parse(deliveryAt) + PTA_OFFSET_MINUTES * MINUTE_MS) : null;
    const timeOffActive = row.timeOffUntil !== null && Date.parse(row.timeOffUntil) > now;
    const byTimeOff = timeOffActive && (pta === null || row.timeOffUntil > pta);
    const driver = row.driver ?? (row.driverSource === 'motive_last' ? lastMotiveDriver : null);
    return {
      ...fields,
      driver,
      deliveryAt,
      deliverySource: quarroDeliveryAt ? 'quarro' : typed ? 'typed' : null,
      freeSince: false,
      typedLocation: row.typedLocation && { ...row.typedLocation, active: true },
      truckPlace: row.typedLocation
        ? { city: row.typedLocation.city, state: row.typedLocation.state, timeZone: COMPANY.fleetTimezone, source: 'typed' }
        : null,
      pta,
      availableAt: byTimeOff ? row.timeOffUntil : pta,
      availableBy: byTimeOff ? 'time_off' : pta ? 'pta' : null,
      timeOffActive,
      hos: driver?.motiveDriverId ? hours.boardHours(driver.motiveDriverId) : null,
    };
  }

  board(hours) {
    const rows = this.rows.map((row) => this.view(row, hours));
    // Free soonest first; a truck that is never free goes last.
    rows.sort((a, b) => (a.availableAt ?? '\uffff').localeCompare(b.availableAt ?? '\uffff'));
    return {
      generatedAt: when(this.now()),
      timeZone: COMPANY.fleetTimezone,
      ptaOffsetMinutes: PTA_OFFSET_MINUTES,
      daysOffWindowDays: 7,
      hosAsOf: hours.asOf(),
      quarro: { linked: true, connected: true, updatedAt: this.quarroReadAt, checkedAt: when(this.now() - MINUTE_MS), session: 'ok', message: null },
      rows,
      availableLoads: this.loads,
    };
  }

  // Applies a save's fields to `row`; the reason it refuses them, or null.
  apply(row, body, byName) {
    const changes = {};
    if ('deliveryAt' in body) {
      if (body.deliveryAt !== null && !isInstant(body.deliveryAt)) return 'deliveryAt must be an ISO time or null.';
      changes.typedDeliveryAt = body.deliveryAt;
    }
    if ('location' in body) {
      const place = body.location;
      if (place === null) changes.typedLocation = null;
      else {
        const city = text(place?.city).replace(/\s+/g, ' ');
        const state = text(place?.state).toUpperCase();
        if (!city || city.length > MOST_CITY_CHARS || !/^[A-Z]{2}$/.test(state)) return 'location needs a city of at most 60 characters and a two-letter state.';
        if (place.since !== undefined && !isInstant(place.since)) return 'location.since must be an ISO time.';
        const since = place.since ?? (row.typedLocation?.city === city && row.typedLocation?.state === state ? row.typedLocation.since : when(this.now()));
        changes.typedLocation = { city, state, since, setAt: when(this.now()), setByName: byName };
      }
    }
    if ('timeOffUntil' in body) {
      if (body.timeOffUntil !== null && !isInstant(body.timeOffUntil)) return 'timeOffUntil must be an ISO time or null.';
      changes.timeOffUntil = body.timeOffUntil;
    }
    if ('timeOffNote' in body) {
      if (body.timeOffNote !== null && typeof body.timeOffNote !== 'string') return 'timeOffNote must be a text or null.';
      const note = text(body.timeOffNote);
      if (note.length > MOST_NOTE_CHARS) return 'The note is longer than 60 characters.';
      changes.timeOffNote = note || null;
    }
    if ('onDemand' in body) {
      if (typeof body.onDemand !== 'boolean') return 'onDemand must be true or false.';
      changes.onDemand = body.onDemand;
      changes.onDemandBy = body.onDemand ? (row.driver ? 'driver' : 'truck') : null;
    }
    if ('status' in body) {
      if (body.status !== null && !STATUSES.includes(body.status)) return 'status must be H, S, BD or null.';
      changes.status = body.status;
    }
    Object.assign(row, changes, { updatedAt: when(this.now()), updatedByName: byName });
    return null;
  }

  // PUT /dispatch/units/:unitId: the save, then the whole board.
  save(unitId, body, byName, hours) {
    const row = this.row(unitId);
    if (!row) return notFound('There is no truck with that id on the board.');
    if (typeof body !== 'object' || body === null || !('ifUpdatedAt' in body)) return badRequest('ifUpdatedAt is required.');
    if (body.ifUpdatedAt !== row.updatedAt) {
      return answer(409, { message: `${row.updatedByName ?? 'Someone'} changed truck ${row.truckNumber} after you opened it. The board now shows what they saved.` });
    }
    const refused = this.apply(row, body, byName);
    return refused ? badRequest(refused) : answer(200, this.board(hours));
  }

  // Somebody else in the office saves `fields` on a row (POST /__stand-in/dispatch-save).
  saveAs(unitId, fields, byName) {
    const row = this.row(unitId);
    if (!row) return 'There is no truck with that id on the board.';
    return this.apply(row, fields ?? {}, text(byName) || 'Mona Manager');
  }
}

export const routes = [
  { method: 'GET', path: '/dispatch', roles: OFFICE, readOnlyView: true, handler: ({ service }) => answer(200, service.dispatch.board(service.hours)) },
  {
    method: 'PUT',
    path: '/dispatch/units/:unitId',
    roles: OFFICE,
    readOnlyView: false,
    handler: ({ service, params, body, me }) => service.dispatch.save(params.unitId, body, me.name, service.hours),
  },
];
