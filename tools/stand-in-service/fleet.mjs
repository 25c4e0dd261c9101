// The stand-in fleet: trucks and trailers, the drivers' readiness roster and the
// user list with past drivers and a recruit.

export const UNITS = [
  { id: 'un-12', unitNumber: '12', type: 'truck', active: true, year: 2019, make: 'Freightliner', model: 'Cascadia' },
  { id: 'un-120', unitNumber: '120', type: 'truck', active: true, year: 2021, make: 'Volvo', model: 'VNL 860' },
  { id: 'un-7', unitNumber: '7', type: 'truck', active: false, year: 2012, make: 'Kenworth', model: 'T680' },
  { id: 'un-53', unitNumber: '53', type: 'trailer', active: true, year: 2018, make: 'Utility', model: '3000R' },
];

const USERS = [
  { id: 'u1', name: 'Olive Office', role: 'admin', alsoDrives: false, active: true, candidate: false },
  { id: 'u2', name: 'Dana Driver', role: 'driver', alsoDrives: false, active: true, candidate: false },
  { id: 'u3', name: 'Marco Ionescu', role: 'dispatcher', alsoDrives: true, active: true, candidate: false },
  { id: 'u4', name: 'Pat Former', role: 'driver', alsoDrives: false, active: false, candidate: false },
  { id: 'u5', name: 'Riley Recruit', role: 'driver', alsoDrives: false, active: true, candidate: true },
];

// The roster holds the drivers on the books today.
const ROSTER = ['u2', 'u3'];

function page(rows, query) {
  const limit = Number(query.get('limit'));
  const number = Number(query.get('page') ?? 1);
  if (!(Number.isInteger(limit) && limit > 0)) return rows;
  return rows.slice((number - 1) * limit, number * limit);
}

export function fleetOwns(method, path) {
  return method === 'GET' && ['/units', '/documents/readiness', '/users'].includes(path);
}

// The answer to a signed-in request on one of the fleet's paths.
export function fleetAnswer(method, path, query) {
  switch (path) {
    case '/units':
      return { status: 200, body: { items: UNITS.map((unit) => ({ ...unit })) } };
    case '/documents/readiness': {
      const drivers = ROSTER.map((id) => USERS.find((user) => user.id === id)).map((user) => ({
        entity: { scope: 'driver', key: user.id, label: user.name },
        worst: 'ok',
        summary: { missing: 0, expired: 0 },
      }));
      return { status: 200, body: { drivers, blockers: [] } };
    }
    case '/users': {
      const rows = query.get('active') === 'false' ? USERS : USERS.filter((user) => user.active);
      return { status: 200, body: page(rows, query).map((user) => ({ ...user })) };
    }
    default:
      return { status: 404, body: { message: `Cannot ${method} /api/v1${path}` } };
  }
}
