// The drivers' roster: adding an account, what Motive and the fuel cards hold of a driver
// (his duty span), bringing a past driver back, and which recruit has an application.
import { COMPANY, USERS } from './fixture.mjs';
import { MOST_ROWS, answer, badRequest, notFound } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];
const OFFICE = ['dispatcher', 'manager', 'admin'];
const ROLES = ['driver', 'dispatcher', 'manager', 'admin'];
const DAY_MS = 24 * 60 * 60 * 1000;
const DATE = /^\d{4}-\d{2}-\d{2}$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const E164 = /^\+[1-9]\d{6,14}$/;
// A driver who comes back more than this many days after leaving is a new hire.
const REHIRE_DAYS = 30;

// The recruits who have an application on the hiring board, and its id.
export const APPLICATIONS_BY_DRIVER = [{ userId: 'u7', applicationId: 'app-cody' }];

// The fleet's calendar day of a moment.
function fleetDay(ms) {
  return new Intl.DateTimeFormat('en-CA', { timeZone: COMPANY.fleetTimezone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date(ms));
}

const realDay = (text) => typeof text === 'string' && DATE.test(text) && new Date(`${text}T00:00:00Z`).toISOString().startsWith(text);
const daysBetween = (from, to) => Math.round((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / DAY_MS);
const text = (value) => (typeof value === 'string' ? value.trim() : '');

// Rita's last reports are fixed days, as her leaving day is; Dora drove yesterday.
function dutySpan(service, user) {
  if (user.id === 'u6') return { firstDvirAt: '2023-04-05T14:10:00Z', lastDvirAt: '2025-11-28T16:45:00Z', lastFuelAt: '2025-11-27T21:30:00Z' };
  if (user.id === 'u4') {
    const yesterday = new Date(service.now() - DAY_MS).toISOString();
    return { firstDvirAt: '2024-06-03T13:00:00Z', lastDvirAt: yesterday, lastFuelAt: yesterday };
  }
  return { firstDvirAt: null, lastDvirAt: null, lastFuelAt: null };
}

function addUser({ service, body, me }) {
  const problems = [];
  const name = text(body.name);
  const email = text(body.email).toLowerCase();
  if (!name) problems.push('name should not be empty');
  if (!EMAIL.test(email) || email.length > 254) problems.push('email must be an email address');
  if (!ROLES.includes(body.role)) problems.push(`role must be one of ${ROLES.join(', ')}`);
  if (typeof body.password !== 'string' || body.password.length < 8) problems.push('password must be at least 8 characters');
  if (body.phone !== undefined && !(typeof body.phone === 'string' && E164.test(body.phone))) problems.push('phone must be a number in E.164 form');
  if (body.alsoDrives !== undefined && typeof body.alsoDrives !== 'boolean') problems.push('alsoDrives must be true or false');
  if (problems.length) return badRequest(problems);
  if (body.role === 'admin' && me.role !== 'admin') return answer(403, { message: 'Only an administrator can make another administrator.' });
  if (service.userByEmail(email)) return answer(409, { message: 'That email address is already in use.' });
  const user = {
    id: `u${101 + service.users.length - USERS.length}`,
    companyId: COMPANY.id,
    name,
    email,
    role: body.role,
    phone: body.phone ?? null,
    assignedUnitNumbers: [],
    driverViewAvailable: body.role !== 'driver' && body.alsoDrives === true,
    ownerViewAvailable: false,
    alsoDrives: body.role !== 'driver' && body.alsoDrives === true,
    active: true,
    candidate: false,
    hiredOn: fleetDay(service.now()),
    createdAt: new Date(service.now()).toISOString(),
  };
  service.users.push(user);
  service.passwords.set(email, body.password);
  const { companyId, ...shown } = user;
  return answer(201, shown);
}

function giveBack({ service, params, body }) {
  const user = service.userById(params.id);
  if (!user) return notFound('No such user.');
  if (user.active || user.candidate) return answer(409, { message: `${user.name} is not a past driver.` });
  const today = fleetDay(service.now());
  let leftOn = user.leftOn ?? null;
  if (body.leftOn !== undefined) {
    if (!realDay(body.leftOn)) return badRequest('leftOn must be a date (YYYY-MM-DD)');
    if (body.leftOn > today) return badRequest('The day he left cannot be in the future.');
    leftOn = body.leftOn;
  }
  if (!leftOn) return badRequest('The day he left is not recorded. Say when he left.');
  const rehired = daysBetween(leftOn, today) > REHIRE_DAYS;
  Object.assign(user, { active: true, leftOn: null, fileKeptUntil: null, ...(rehired ? { hiredOn: today, rehiredOn: today } : {}) });
  return answer(200, { rehired });
}

export const routes = [
  { method: 'POST', path: '/users', roles: MANAGERS, readOnlyView: false, handler: addUser },
  {
    method: 'GET',
    path: '/users/:id/duty-span',
    roles: OFFICE,
    readOnlyView: false,
    handler: ({ service, params }) => {
      const user = service.userById(params.id);
      return user ? answer(200, dutySpan(service, user)) : notFound('No such user.');
    },
  },
  { method: 'POST', path: '/users/:id/return', roles: MANAGERS, readOnlyView: false, handler: giveBack },
  {
    method: 'GET',
    path: '/hiring/by-driver',
    roles: OFFICE,
    readOnlyView: false,
    handler: () => answer(200, APPLICATIONS_BY_DRIVER.slice(0, MOST_ROWS).map((entry) => ({ ...entry }))),
  },
];
