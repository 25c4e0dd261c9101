// The drivers' roster: what Motive and the fuel cards hold of a driver
// (his duty span) and bringing a past driver back; and the forms of a driver's file, printed
// or e-mailed to be signed. Which recruit has an application is Hiring's (hiring.mjs).
import { COMPANY, fleetDay } from './fixture.mjs';
import { answer, badRequest, notFound } from './routes.mjs';
import { samplePdf } from './sample-files.mjs';

const MANAGERS = ['manager', 'admin'];
const OFFICE = ['dispatcher', 'manager', 'admin'];
const DAY_MS = 24 * 60 * 60 * 1000;
const DATE = /^\d{4}-\d{2}-\d{2}$/;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
// A driver who comes back more than this many days after leaving is a new hire.
const REHIRE_DAYS = 30;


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

const addYears = (day, years) => `${Number(day.slice(0, 4)) + years}${day.slice(4)}`;
const FILE_KEPT_YEARS = 3;
const REASON_MOST = 300;
const onRoster = (user) => user && !user.candidate && (user.role === 'driver' || user.alsoDrives);

// He leaves on a day not ahead of today; his file is kept three years from it.
function leave({ service, params, body }) {
  const user = service.userById(params.id);
  if (!onRoster(user)) return notFound('No such driver.');
  if (!user.active) return answer(409, { message: `${user.name} is already a past driver.` });
  if (!realDay(body.on)) return badRequest('on must be a date (YYYY-MM-DD)');
  if (body.on > fleetDay(service.now())) return badRequest('The day he left cannot be in the future.');
  if (user.hiredOn && body.on < user.hiredOn) return badRequest('He cannot have left before he was hired.');
  Object.assign(user, { active: false, leftOn: body.on, fileKeptUntil: addYears(body.on, FILE_KEPT_YEARS) });
  return answer(200, { leftOn: user.leftOn, fileKeptUntil: user.fileKeptUntil });
}

// A past driver's days corrected, with the reason kept on his file.
function correctDates({ service, params, body, me }) {
  const user = service.userById(params.id);
  if (!onRoster(user)) return notFound('No such driver.');
  const today = fleetDay(service.now());
  const problems = [];
  for (const key of ['leftOn', 'hiredOn']) {
    if (body[key] === undefined) continue;
    if (!realDay(body[key])) problems.push(`${key} must be a date (YYYY-MM-DD)`);
    else if (body[key] > today) problems.push(`${key} cannot be in the future`);
  }
  const reason = text(body.reason);
  if (!reason || reason.length > REASON_MOST) problems.push('reason must have 1 to 300 characters');
  if (body.leftOn === undefined && body.hiredOn === undefined) problems.push('Give leftOn, hiredOn or both.');
  if (problems.length) return badRequest(problems);
  const leftOn = body.leftOn ?? user.leftOn ?? null;
  const hiredOn = body.hiredOn ?? user.hiredOn ?? null;
  if (!leftOn) return badRequest('The day he left is not recorded. Say when he left.');
  if (hiredOn && hiredOn > leftOn) return badRequest('He cannot have left before he started.');
  Object.assign(user, { leftOn, hiredOn, fileKeptUntil: user.active ? user.fileKeptUntil ?? null : addYears(leftOn, FILE_KEPT_YEARS) });
  (user.dateCorrections ??= []).push({ at: new Date(service.now()).toISOString(), byName: me.name, reason, leftOn: body.leftOn ?? null, hiredOn: body.hiredOn ?? null });
  return answer(200, { hiredOn: user.hiredOn, leftOn: user.leftOn, fileKeptUntil: user.fileKeptUntil });
}

// The day he started; a day ahead is allowed, for a driver entered before his first day.
function setHiredOn({ service, params, body }) {
  const user = service.userById(params.id);
  if (!onRoster(user)) return notFound('No such driver.');
  if (!realDay(body.on)) return badRequest('on must be a date (YYYY-MM-DD)');
  user.hiredOn = body.on;
  return answer(200, { hiredOn: user.hiredOn });
}

// The forms of a driver's file, one per driver paper of the catalogue.
export const DRIVER_FORMS = [
  { typeCode: 'CDL', label: 'CDL licence', source: { kind: 'outside', note: 'A copy of his licence, front and back.', title: 'CDL licence' } },
  { typeCode: 'MEC', label: 'Medical examiner’s certificate', source: { kind: 'outside', note: 'From his medical examiner.', title: 'Medical examiner’s certificate' } },
  {
    typeCode: 'MVR',
    label: 'Driving record (MVR)',
    printable: true,
    emailable: true,
    driverSigns: true,
    filesAs: { typeCode: 'MVR', noun: 'the MVR release' },
    source: { kind: 'paper', paperKey: 'mvr-release', title: 'Release to order his driving record', catalogueCode: 'mvr-release' },
  },
  {
    typeCode: 'PEV',
    label: 'Previous employer verification',
    printable: true,
    emailable: true,
    driverSigns: true,
    askPreviousEmployers: true,
    filesAs: { typeCode: 'PEV', noun: 'the release' },
    source: { kind: 'paper', paperKey: 'employer-release', title: 'Release to contact previous employers', catalogueCode: 'employer-release' },
  },
  {
    typeCode: 'ARV',
    label: 'Annual review of the driving record',
    printable: true,
    companySigns: true,
    draftable: true,
    note: 'Signed by the person who reviewed his record.',
    filesAs: { typeCode: 'ARV', noun: 'the annual review' },
    source: { kind: 'paper', paperKey: 'annual-review', title: 'Annual review of the driving record' },
  },
];

const form = (fields) => ({ printable: false, emailable: false, driverSigns: false, companySigns: false, draftable: false, askPreviousEmployers: false, note: null, filesAs: null, ...fields });
const LINK_DAYS = 14;

function driverOf(service, id) {
  const user = service.userById(id);
  return user && (user.role === 'driver' || user.alsoDrives) ? user : null;
}

const pdf = (name, pages) => ({ status: 200, body: samplePdf(pages), contentType: 'application/pdf', headers: { 'Content-Disposition': `inline; filename="${name}"` } });

function driverForms({ service, params }) {
  const driver = driverOf(service, params.userId);
  if (!driver) return notFound('No such driver.');
  return answer(200, { driver: { id: driver.id, name: driver.name, email: driver.email, active: driver.active }, forms: DRIVER_FORMS.map(form) });
}

function formPdf({ service, params }) {
  const driver = driverOf(service, params.userId);
  const one = DRIVER_FORMS.find((entry) => (entry.filesAs?.typeCode ?? entry.typeCode) === params.typeCode.toUpperCase());
  if (!driver) return notFound('No such driver.');
  if (!one?.printable) return notFound('That form is not printed here.');
  return pdf(`${one.typeCode.toLowerCase()}-${driver.id}.pdf`, 1);
}

function formsPdf({ service, params, query }) {
  const driver = driverOf(service, params.userId);
  if (!driver) return notFound('No such driver.');
  const codes = (query.get('types') ?? '').split(',').map((code) => code.trim().toUpperCase()).filter(Boolean);
  if (codes.length === 0) return badRequest('types must name at least one form');
  if (codes.some((code) => !DRIVER_FORMS.some((entry) => entry.printable && (entry.filesAs?.typeCode ?? entry.typeCode) === code))) return badRequest('types names a form that is not printed here');
  return pdf(`forms-to-sign-${driver.id}.pdf`, codes.length);
}

// The link goes to the address typed; the driver's own address is told where it went.
function emailSigning({ service, body }) {
  const driver = typeof body.driverUserId === 'string' ? driverOf(service, body.driverUserId) : null;
  const address = text(body.email).toLowerCase();
  const one = DRIVER_FORMS.find((entry) => entry.emailable && entry.source.catalogueCode === body.catalogueCode);
  const problems = [];
  if (!driver) problems.push('driverUserId must name a driver');
  if (!one) problems.push('catalogueCode must name a form that can be e-mailed');
  if (!EMAIL.test(address) || address.length > 254) problems.push('email must be an email address');
  if (problems.length) return badRequest(problems);
  const at = service.now();
  return answer(201, {
    sentTo: address,
    expiresAt: new Date(at + LINK_DAYS * DAY_MS).toISOString(),
    redirectedTo: null,
    noticeSentTo: driver.email && driver.email !== address ? driver.email : null,
    request: { id: `es-${at}`, typeCode: one.typeCode, driverUserId: driver.id },
  });
}

export const routes = [
  { method: 'GET', path: '/documents/driver-forms/:userId', roles: OFFICE, readOnlyView: false, handler: driverForms },
  { method: 'GET', path: '/documents/driver-forms/:userId/pdf', roles: OFFICE, readOnlyView: false, handler: formsPdf },
  { method: 'GET', path: '/documents/driver-forms/:userId/:typeCode/pdf', roles: OFFICE, readOnlyView: false, handler: formPdf },
  { method: 'POST', path: '/documents/email-signing', roles: OFFICE, readOnlyView: false, handler: emailSigning },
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
  { method: 'POST', path: '/users/:id/leave', roles: MANAGERS, readOnlyView: false, handler: leave },
  { method: 'POST', path: '/users/:id/employment-dates', roles: MANAGERS, readOnlyView: false, handler: correctDates },
  { method: 'POST', path: '/users/:id/hired-on', roles: MANAGERS, readOnlyView: false, handler: setHiredOn },
];
