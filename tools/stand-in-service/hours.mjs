// Drivers' hours of service as the service reads them from Motive: the fleet's hours,
// whether a driver has the hours for a run of so many hours of driving, or for a run to a
// place measured by road from his truck, and the places a destination can be.
import { HOS_DRIVERS, HOS_PLACES } from './fixture.mjs';
import { OFFICE, answer, badRequest } from './routes.mjs';

const HOUR_SEC = 3600;
const DAY_MS = 86_400_000;
// Motive is read a minute before each answer: the hours are always fresh here.
const READ_AGO_MS = 60_000;
// The stand-in's router: the straight line a fifth longer, driven at 55 mph.
const ROAD_FACTOR = 1.2;
const ROAD_METRES_PER_SEC = 24.6;
const REFUSALS = { motive_unreachable: 'Motive did not answer for Hank Hauler. Check Motive.' };
const ROUTER = { provider: 'openstreetmap', label: 'OpenStreetMap', configured: true, isDefault: true, note: null };

const when = (ms) => new Date(ms).toISOString();
// The fleet's calendar day (Phoenix keeps no summer time).
const fleetDay = (ms) => new Date(ms - 7 * HOUR_SEC * 1000).toISOString().slice(0, 10);
const hoursText = (sec) => `${Math.floor(sec / HOUR_SEC)}h${String(Math.round((sec % HOUR_SEC) / 60)).padStart(2, '0')}`;

function straightMetres(a, b) {
  const rad = Math.PI / 180;
  const dLat = (b.lat - a.lat) * rad;
  const dLon = (b.lon - a.lon) * rad;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(a.lat * rad) * Math.cos(b.lat * rad) * Math.sin(dLon / 2) ** 2;
  return 2 * 6_371_000 * Math.asin(Math.sqrt(h));
}

export class HoursStore {
  constructor(now) {
    this.now = now;
    this.drivers = HOS_DRIVERS.map((driver) => ({ ...driver }));
  }

  asOf() {
    return when(this.now() - READ_AGO_MS);
  }

  row(driver) {
    const now = this.now();
    const base = { motiveDriverId: driver.motiveDriverId, userId: driver.userId, name: driver.name, dutyStatus: driver.dutyStatus, asOf: this.asOf() };
    if (driver.refusal) return { ...base, refusal: driver.refusal, refusalMessage: REFUSALS[driver.refusal] ?? null };
    // The runway's figures are the cycle hours left on each day.
    const runway = (driver.runway ?? []).map((hours, day) => ({
      date: fleetDay(now + day * DAY_MS),
      projected: day > 0,
      cycleSec: hours * HOUR_SEC,
      drivableSec: Math.min(11, hours) * HOUR_SEC,
      assumesNoFurtherWork: day > 0,
      ...(day === 2 ? { cameBackSec: 10 * HOUR_SEC, cameBackDate: fleetDay(now - 6 * DAY_MS) } : {}),
      atCycleCeiling: hours >= 70,
    }));
    const split = driver.split
      ? {
          splitDriveSec: driver.split.driveSec,
          splitShiftSec: driver.split.shiftSec,
          splitCycleSec: driver.split.cycleSec,
          splitBreakSec: driver.split.breakSec,
          splitInProgress: driver.split.inProgress,
          splitDiffers: true,
        }
      : {};
    return {
      ...base,
      driveSec: driver.driveSec,
      shiftSec: driver.shiftSec,
      cycleSec: driver.cycleSec,
      breakSec: driver.breakSec,
      ...split,
      shortHistory: driver.shortHistory === true,
      recapDays: driver.recapDays ?? 8,
      runway,
      caveats: [],
    };
  }

  fleet() {
    return {
      asOf: this.asOf(),
      staleAfterSec: 900,
      source: 'motive_live',
      rows: this.drivers.map((driver) => this.row(driver)),
      unlinkedAccounts: 1,
      motiveDriversWithoutAccount: 1,
    };
  }

  // The board's hours of a driver, or null.
  boardHours(motiveDriverId) {
    const driver = this.drivers.find((one) => one.motiveDriverId === motiveDriverId && !one.refusal);
    if (!driver) return null;
    const now = this.now();
    return {
      cycleRule: driver.cycleRule,
      availableTodaySec: Math.min(driver.driveSec, driver.shiftSec, driver.cycleSec),
      cycleNowSec: driver.cycleSec,
      workedTodaySec: driver.workedTodaySec,
      driveNowSec: driver.driveSec,
      shiftNowSec: driver.shiftSec,
      days: driver.days.map(({ back, workedSec }) => ({ date: fleetDay(now - back * DAY_MS), workedSec })),
      restart: driver.restartBack ? { date: fleetDay(now - driver.restartBack * DAY_MS), workedSec: 0 } : null,
      asOf: this.asOf(),
      stale: false,
    };
  }

  // A driver's verdict on `needSec` of driving (and `workSec` at the dock).
  verdict(row, needSec, workSec = 0) {
    if (row.refusal) return { ...row, verdict: 'unknown', headline: null };
    const today = Math.min(row.driveSec, row.shiftSec, row.cycleSec);
    if (needSec + workSec <= today) return { ...row, verdict: 'today', headline: `Yes — ${hoursText(needSec)} fits in today’s ${hoursText(today)}.` };
    if (needSec + workSec <= row.cycleSec) {
      return { ...row, verdict: 'split', headline: `Not in one go: he has ${hoursText(today)} today, and the cycle holds the rest.` };
    }
    return { ...row, verdict: 'needs_reset', headline: `His cycle has ${hoursText(row.cycleSec)} left; he needs a 34-hour restart first.` };
  }

  head() {
    return { asOf: this.asOf(), staleAfterSec: 900, source: 'motive_live' };
  }

  check(query) {
    const hours = Number(query.get('drivingHours'));
    if (!Number.isFinite(hours) || hours <= 0) return badRequest('drivingHours must be a number of hours above 0.');
    const wanted = query.get('motiveDriverId');
    const drivers = this.drivers.filter((driver) => !wanted || driver.motiveDriverId === wanted);
    return answer(200, { ...this.head(), drivingHours: hours, answers: drivers.map((driver) => this.verdict(this.row(driver), hours * HOUR_SEC)) });
  }

  run(query) {
    const driver = this.drivers.find((one) => one.motiveDriverId === query.get('motiveDriverId'));
    if (!driver) return badRequest('That Motive driver is not known here.');
    const destination = { name: query.get('destName') ?? '', address: query.get('destAddress'), lat: Number(query.get('destLat')), lon: Number(query.get('destLon')) };
    if (!Number.isFinite(destination.lat) || !Number.isFinite(destination.lon)) return badRequest('destLat and destLon must be numbers.');
    const row = this.row(driver);
    const typed = Number(query.get('drivingHours'));
    const workSec = (Number(query.get('workHours')) || 0) * HOUR_SEC;
    const item = { originRefusal: null, routeRefusal: null };
    let needSec = Number.isFinite(typed) && typed > 0 ? typed * HOUR_SEC : null;
    if (driver.truck) {
      const straight = straightMetres(driver.truck, destination);
      const meters = Math.round(straight * ROAD_FACTOR);
      const oneWaySec = Math.round(meters / ROAD_METRES_PER_SEC);
      Object.assign(item, {
        origin: { ...driver.truck, at: this.asOf() },
        route: { meters, oneWaySec, roundTripSec: 2 * oneWaySec, basis: 'the stand-in’s road estimate' },
        straightLineMeters: Math.round(straight),
        hoursFrom: needSec === null ? 'route' : 'typed',
      });
      needSec ??= 2 * oneWaySec;
    } else {
      Object.assign(item, { originRefusal: 'no_truck_for_driver', originRefusalMessage: `${driver.name} is not on a truck here.` });
    }
    const verdict = needSec === null ? { ...row, verdict: 'unknown', headline: null } : this.verdict(row, needSec, workSec);
    return answer(200, {
      ...this.head(),
      answer: { ...verdict, ...item, destination, drivingHours: needSec === null ? null : needSec / HOUR_SEC },
      routeProvider: ROUTER,
    });
  }

  // The signed-in driver's own hours; a user Motive does not know has no link.
  mine(me) {
    const driver = this.drivers.find((one) => one.userId === me.id);
    if (!driver) return { ...this.head(), refusal: 'no_motive_link', message: 'Your account is not linked to a Motive driver.' };
    const row = this.row(driver);
    const today = row.refusal ? null : Math.min(row.driveSec, row.shiftSec, row.cycleSec);
    return { ...this.head(), driver: row, headline: today === null ? null : `You can drive ${hoursText(today)} more today.` };
  }

  places(query) {
    const text = (query.get('q') ?? '').trim().toLowerCase();
    if (text.length < 3) return badRequest('Type at least 3 letters.');
    const words = text.split(/[\s,]+/).filter(Boolean);
    const items = HOS_PLACES.filter((place) => words.every((word) => `${place.name} ${place.address}`.toLowerCase().includes(word)));
    return answer(200, { items, provider: 'openstreetmap' });
  }
}

export const routes = [
  { method: 'GET', path: '/hours', roles: OFFICE, readOnlyView: true, handler: ({ service }) => answer(200, service.hours.fleet()) },
  { method: 'GET', path: '/hours/mine', readOnlyView: true, handler: ({ service, me }) => answer(200, service.hours.mine(me)) },
  { method: 'GET', path: '/hours/check', roles: OFFICE, readOnlyView: true, handler: ({ service, query }) => service.hours.check(query) },
  { method: 'GET', path: '/hours/run', roles: OFFICE, readOnlyView: true, handler: ({ service, query }) => service.hours.run(query) },
  { method: 'GET', path: '/hours/places', roles: OFFICE, readOnlyView: true, handler: ({ service, query }) => service.hours.places(query) },
];
