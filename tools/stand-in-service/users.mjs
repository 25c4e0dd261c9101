// The company's accounts: the roster of users, adding and editing them, the trucks each
// drives and owns, a password or an auditor's document PIN set by the office, and the
// drivers of the fleet's Motive account matched with the accounts here.
import { randomInt } from 'node:crypto';
import { COMPANY, MOTIVE_DRIVERS, USERS } from './fixture.mjs';
import { ADMIN, OFFICE, OFFICE_AND_AUDITOR, answer, badRequest, notFound, paged } from './routes.mjs';

const MANAGERS = ['manager', 'admin'];
const ROLES = ['driver', 'dispatcher', 'manager', 'admin', 'auditor'];
const METHODS = ['motive', 'device', 'off'];
const MINUTE_MS = 60 * 1000;
const EMAIL = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const E164 = /^\+[1-9]\d{6,14}$/;
const PIN = /^\d{4,8}$/;
// The letters and digits of a generated password: none that reads as another.
const PASSWORD_ALPHABET = 'abcdefghjkmnpqrstuvwxyz23456789';

const text = (value) => (typeof value === 'string' ? value.trim() : '');
const isoAgo = (now, minutes) => (minutes === null || minutes === undefined ? null : new Date(now - minutes * MINUTE_MS).toISOString());
const unitList = (value) => Array.isArray(value) && value.every((entry) => typeof entry === 'string');

// The fleet's calendar day of a moment.
function fleetDay(ms) {
  return new Intl.DateTimeFormat('en-CA', { timeZone: COMPANY.fleetTimezone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date(ms));
}

export class AccountStore {
  // Lays the fixture's relative times out around `now`, on the service's own copies.
  constructor(now, users) {
    this.now = now;
    const start = now();
    for (const user of users) {
      const status = user.geofenceDeviceStatus;
      if (status && 'reportedMinutesAgo' in status) {
        const { reportedMinutesAgo, ...reported } = status;
        user.geofenceDeviceStatus = { ...reported, reportedAt: isoAgo(start, reportedMinutesAgo) };
      }
    }
    this.motiveDrivers = MOTIVE_DRIVERS.map(({ profile, ...driver }) => ({
      status: 'active',
      ...driver,
      profile: profile && {
        ...Object.fromEntries(Object.entries(profile).filter(([key]) => !key.endsWith('MinutesAgo'))),
        mobileLastActiveAt: isoAgo(start, profile.mobileLastActiveMinutesAgo),
        refreshedAt: isoAgo(start, profile.refreshedMinutesAgo),
      },
    }));
    this.documentPins = new Map(); // auditor's id → PIN
  }

  motiveDriver(id) {
    return this.motiveDrivers.find((driver) => driver.id === id) ?? null;
  }

  // Who Motive has on a truck now, or null.
  motiveDriverOn(unitNumber) {
    return this.motiveDrivers.find((driver) => driver.status === 'active' && driver.unitNumbers.includes(unitNumber)) ?? null;
  }
}

const shown = ({ companyId, ...user }) => user;
const nextUserId = (service) => `u${101 + service.users.length - USERS.length}`;

// Four groups of four, read to the driver one group at a time.
function generatedPassword() {
  const group = () => Array.from({ length: 4 }, () => PASSWORD_ALPHABET[randomInt(PASSWORD_ALPHABET.length)]).join('');
  return [group(), group(), group(), group()].join('-');
}

// A new active account, hired today.
function newAccount(service, fields) {
  const at = service.now();
  const user = {
    id: nextUserId(service),
    companyId: COMPANY.id,
    phone: null,
    assignedUnitNumbers: [],
    ownedUnitNumbers: [],
    driverViewAvailable: false,
    ownerViewAvailable: false,
    alsoDrives: false,
    active: true,
    candidate: false,
    maySeeRestrictedDocuments: false,
    hiredOn: fleetDay(at),
    createdAt: new Date(at).toISOString(),
    ...fields,
  };
  user.ownerViewAvailable = user.ownedUnitNumbers.length > 0;
  service.users.push(user);
  return user;
}

function unknownUnits(service, numbers) {
  const known = new Set(service.units.units.map((unit) => unit.unitNumber));
  return numbers.filter((number) => !known.has(number));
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
  for (const key of ['assignedUnitNumbers', 'ownedUnitNumbers']) {
    if (body[key] !== undefined && !unitList(body[key])) problems.push(`${key} must be a list of unit numbers`);
  }
  if (body.geofenceAlertSource !== undefined && !METHODS.includes(body.geofenceAlertSource)) problems.push(`geofenceAlertSource must be one of ${METHODS.join(', ')}`);
  if (problems.length) return badRequest(problems);
  const units = [...(body.assignedUnitNumbers ?? []), ...(body.ownedUnitNumbers ?? [])];
  if (unknownUnits(service, units).length) return badRequest(`No unit ${unknownUnits(service, units)[0]} in this fleet.`);
  if (body.role === 'admin' && me.role !== 'admin') return answer(403, { message: 'Only an administrator can make another administrator.' });
  if (service.userByEmail(email)) return answer(409, { message: 'That email address is already in use.' });
  const driver = body.role === 'driver';
  const alsoDrives = !driver && body.alsoDrives === true;
  const user = newAccount(service, {
    name,
    email,
    role: body.role,
    phone: body.phone ?? null,
    alsoDrives,
    driverViewAvailable: alsoDrives,
    assignedUnitNumbers: driver ? (body.assignedUnitNumbers ?? []) : [],
    ownedUnitNumbers: body.ownedUnitNumbers ?? [],
    ...(driver ? { geofenceAlertSource: body.geofenceAlertSource ?? 'motive' } : {}),
  });
  service.passwords.set(email, body.password);
  return answer(201, shown(user));
}

// A manager acts on any account but an administrator's.
function actionable(service, me, id) {
  const user = service.userById(id);
  if (!user) return { refusal: notFound('No such user.') };
  if (user.role === 'admin' && me.role !== 'admin') return { refusal: answer(403, { message: 'Only an administrator can change an administrator’s account.' }) };
  return { user };
}

const EDITABLE = ['name', 'role', 'active', 'assignedUnitNumbers', 'geofenceAlertSource', 'alsoDrives', 'maySeeRestrictedDocuments'];

function editUser({ service, params, body, me }) {
  const { user, refusal } = actionable(service, me, params.id);
  if (refusal) return refusal;
  const problems = Object.keys(body).filter((key) => !EDITABLE.includes(key)).map((key) => `property ${key} should not exist`);
  if (body.name !== undefined && !text(body.name)) problems.push('name should not be empty');
  if (body.role !== undefined && !ROLES.includes(body.role)) problems.push(`role must be one of ${ROLES.join(', ')}`);
  for (const key of ['active', 'alsoDrives', 'maySeeRestrictedDocuments']) {
    if (body[key] !== undefined && typeof body[key] !== 'boolean') problems.push(`${key} must be true or false`);
  }
  if (body.assignedUnitNumbers !== undefined && !unitList(body.assignedUnitNumbers)) problems.push('assignedUnitNumbers must be a list of unit numbers');
  if (body.geofenceAlertSource !== undefined && !METHODS.includes(body.geofenceAlertSource)) problems.push(`geofenceAlertSource must be one of ${METHODS.join(', ')}`);
  if (problems.length) return badRequest(problems);
  const role = body.role ?? user.role;
  if (role === 'admin' && user.role !== 'admin' && me.role !== 'admin') return answer(403, { message: 'Only an administrator can make another administrator.' });
  if (user.id === me.id && (body.active === false || (body.role !== undefined && body.role !== user.role))) {
    return answer(409, { message: 'You cannot switch off your own account or change your own role.' });
  }
  if (body.alsoDrives !== undefined && role === 'driver') return badRequest('A driver already has the driver’s screen.');
  if (body.maySeeRestrictedDocuments !== undefined && !['dispatcher', 'auditor'].includes(role)) return badRequest('Only a dispatcher or an auditor is granted the restricted file.');
  if (body.assignedUnitNumbers !== undefined && unknownUnits(service, body.assignedUnitNumbers).length) return badRequest(`No unit ${unknownUnits(service, body.assignedUnitNumbers)[0]} in this fleet.`);
  if (body.name !== undefined) user.name = text(body.name);
  for (const key of ['role', 'active', 'geofenceAlertSource', 'alsoDrives', 'maySeeRestrictedDocuments']) if (body[key] !== undefined) user[key] = body[key];
  if (body.assignedUnitNumbers !== undefined) user.assignedUnitNumbers = [...body.assignedUnitNumbers];
  if (user.role === 'driver') user.alsoDrives = false;
  else user.driverViewAvailable = user.alsoDrives && user.assignedUnitNumbers.length > 0;
  return answer(200, shown(user));
}

// The trucks he drives, set by hand: one Motive had on somebody else is kept as an override
// for as long as Motive says what it said then.
function setAssignedUnits({ service, params, body, me }) {
  const { user, refusal } = actionable(service, me, params.id);
  if (refusal) return refusal;
  if (!unitList(body.unitNumbers)) return badRequest(['unitNumbers must be a list of unit numbers']);
  const numbers = [...new Set(body.unitNumbers)];
  if (unknownUnits(service, numbers).length) return badRequest(`No unit ${unknownUnits(service, numbers)[0]} in this fleet.`);
  const at = new Date(service.now()).toISOString();
  const before = new Set(user.assignedUnitNumbers);
  const fromMotive = user.motiveAssignedUnitNumbers ?? [];
  const overrides = (user.motiveAssignmentOverrides ?? []).filter((entry) => numbers.includes(entry.unitNumber));
  if (user.motiveDriverId) {
    for (const unitNumber of numbers) {
      if (before.has(unitNumber) || fromMotive.includes(unitNumber)) continue;
      const onIt = service.accounts.motiveDriverOn(unitNumber);
      overrides.push({ unitNumber, by: me.name, at, motiveDriverId: onIt?.id ?? null, motiveDriverName: onIt?.name ?? null });
    }
  }
  Object.assign(user, {
    assignedUnitNumbers: numbers,
    assignedUnitsChangedBy: me.name,
    assignedUnitsChangedAt: at,
    motiveAssignmentOverrides: overrides,
    // A truck taken away here stays away until Motive shows him on it again.
    motiveAssignedUnitNumbers: fromMotive.filter((unitNumber) => numbers.includes(unitNumber)),
  });
  if (user.role !== 'driver') user.driverViewAvailable = user.alsoDrives && numbers.length > 0;
  return answer(200, shown(user));
}

function setOwnedUnits({ service, params, body, me }) {
  const { user, refusal } = actionable(service, me, params.id);
  if (refusal) return refusal;
  if (!unitList(body.unitNumbers)) return badRequest(['unitNumbers must be a list of unit numbers']);
  const numbers = [...new Set(body.unitNumbers)];
  if (unknownUnits(service, numbers).length) return badRequest(`No unit ${unknownUnits(service, numbers)[0]} in this fleet.`);
  Object.assign(user, { ownedUnitNumbers: numbers, ownedUnitsChangedBy: me.name, ownedUnitsChangedAt: new Date(service.now()).toISOString(), ownerViewAvailable: numbers.length > 0 });
  return answer(200, shown(user));
}

function setPassword({ service, params, body, me }) {
  const { user, refusal } = actionable(service, me, params.id);
  if (refusal) return refusal;
  if (user.id === me.id) return answer(409, { message: 'Change your own password under “Your account”.' });
  if (typeof body.password !== 'string' || body.password.length < 8) return badRequest('Use at least 8 characters.');
  service.passwords.set(user.email, body.password);
  return answer(200, { message: `${user.name}’s password is changed. It works from now on; nothing was emailed.` });
}

function setDocumentPin({ service, params, body }) {
  const user = service.userById(params.id);
  if (!user) return notFound('No such user.');
  if (user.role !== 'auditor') return badRequest('Only an auditor has a document PIN.');
  if (typeof body.pin !== 'string' || !PIN.test(body.pin)) return badRequest('The PIN is 4 to 8 digits.');
  service.accounts.documentPins.set(user.id, body.pin);
  return answer(200, { message: `The document PIN for ${user.name} is set. It opens document scans for a few minutes at a time.` });
}

// The drivers of the fleet's Motive account, each with the status the server gives it.

const REASONS = {
  linked: (user) => `Linked to ${user.name}’s account. Trucks and inspection reports follow the link.`,
  motive_deactivated: () => 'Motive has this driver switched off. Nothing is created for a retired driver.',
  needs_office: () => 'Motive has no email for this driver, so nothing can be matched or created until the office gives one or links an account.',
  taken: () => 'The account with this email is tied to another Motive driver. Link the right account by hand.',
  matched_by_email: () => 'An account here has the same email. Link it and Motive’s trucks come over with it.',
  importable: () => 'Motive has an email for this driver and nobody here has it. Create the account.',
  missing_in_motive: () => 'This account is linked to a Motive driver that Motive no longer lists.',
};

function motiveRow(service, driver) {
  const linked = service.users.find((user) => user.motiveDriverId === driver.id) ?? null;
  const byEmail = driver.email ? service.userByEmail(driver.email) : null;
  let status;
  let reason;
  let account = null;
  if (linked) [status, reason, account] = ['linked', REASONS.linked(linked), linked];
  else if (driver.status === 'deactivated') [status, reason] = ['motive_deactivated', REASONS.motive_deactivated()];
  else if (!driver.email) [status, reason] = ['needs_office', REASONS.needs_office()];
  else if (byEmail?.motiveDriverId) [status, reason] = ['needs_office', REASONS.taken()];
  else if (byEmail) [status, reason, account] = ['matched_by_email', REASONS.matched_by_email(), byEmail];
  else [status, reason] = ['importable', REASONS.importable()];
  return {
    motiveDriverId: driver.id,
    name: driver.name,
    status,
    reason,
    email: driver.email,
    phone: driver.phone,
    unitNumbers: [...driver.unitNumbers],
    ownedUnitNumbers: account?.ownedUnitNumbers ?? [],
    existingUserId: account?.id ?? null,
    existingUserEmail: account?.email ?? null,
    linkedByHand: !!account?.motiveLinkedAt,
    motiveCompanyId: driver.profile?.companyId ?? null,
    motiveStatus: driver.status,
    profile: driver.profile,
  };
}

function motiveRows(service) {
  const rows = service.accounts.motiveDrivers.map((driver) => motiveRow(service, driver));
  for (const user of service.users) {
    if (!user.motiveDriverId || service.accounts.motiveDriver(user.motiveDriverId)) continue;
    rows.push({
      motiveDriverId: user.motiveDriverId,
      name: user.name,
      status: 'missing_in_motive',
      reason: REASONS.missing_in_motive(),
      email: null,
      phone: null,
      unitNumbers: [],
      ownedUnitNumbers: user.ownedUnitNumbers ?? [],
      existingUserId: user.id,
      existingUserEmail: user.email,
      linkedByHand: !!user.motiveLinkedAt,
      motiveCompanyId: null,
      motiveStatus: null,
      profile: null,
    });
  }
  return rows;
}

function motiveDrivers({ service }) {
  const items = motiveRows(service);
  const counts = { total: items.length };
  for (const row of items) counts[row.status] = (counts[row.status] ?? 0) + 1;
  return answer(200, { items, counts });
}

// Ties an account to a Motive driver: his trucks come over, a phone only where it has none.
function tie(service, user, driver, by) {
  const at = new Date(service.now()).toISOString();
  Object.assign(user, {
    motiveDriverId: driver.id,
    motiveLinkedAt: by ? at : null,
    motiveLinkedBy: by,
    motiveAssignedUnitNumbers: [...driver.unitNumbers],
    motiveAssignedAt: at,
    assignedUnitNumbers: [...new Set([...user.assignedUnitNumbers, ...driver.unitNumbers])],
  });
  if (!user.phone && driver.phone) user.phone = driver.phone;
}

function createFromMotive(service, driver, { email, name, phone }) {
  const password = generatedPassword();
  const user = newAccount(service, { name, email, role: 'driver', phone, geofenceAlertSource: 'motive' });
  tie(service, user, driver, null);
  service.passwords.set(email, password);
  return { id: user.id, name: user.name, email: user.email, password, assignedUnitNumbers: user.assignedUnitNumbers };
}

function importDrivers({ service, body }) {
  if (!Array.isArray(body.emails) || body.emails.length === 0 || !body.emails.every((email) => typeof email === 'string')) {
    return badRequest(['emails must be a list of email addresses']);
  }
  const imported = [];
  const skipped = [];
  for (const email of new Set(body.emails.map((entry) => entry.trim().toLowerCase()))) {
    const driver = service.accounts.motiveDrivers.find((one) => one.email?.toLowerCase() === email);
    const row = driver ? motiveRow(service, driver) : null;
    if (!row) skipped.push({ email, reason: 'No driver in Motive has this email.' });
    else if (row.status !== 'importable') skipped.push({ email, reason: row.status === 'linked' || row.status === 'matched_by_email' ? 'An account here already has this email.' : 'Motive has this driver switched off.' });
    else imported.push(createFromMotive(service, driver, { email, name: driver.name, phone: driver.phone }));
  }
  return answer(201, { imported, skipped });
}

function createOne({ service, body }) {
  const driver = typeof body.motiveDriverId === 'string' ? service.accounts.motiveDriver(body.motiveDriverId) : null;
  const email = text(body.email).toLowerCase();
  const problems = [];
  if (!driver) problems.push('motiveDriverId must name a driver in Motive');
  if (!EMAIL.test(email) || email.length > 254) problems.push('email must be an email address');
  if (body.name !== undefined && !text(body.name)) problems.push('name should not be empty');
  if (body.phone !== undefined && !(typeof body.phone === 'string' && E164.test(body.phone))) problems.push('phone must be a number in E.164 form');
  if (problems.length) return badRequest(problems);
  if (service.users.some((user) => user.motiveDriverId === driver.id)) return answer(409, { message: `${driver.name} already has an account here.` });
  if (service.userByEmail(email)) return answer(409, { message: 'That email address is already in use.' });
  return answer(201, createFromMotive(service, driver, { email, name: text(body.name) || driver.name, phone: body.phone ?? driver.phone }));
}

function link({ service, params, body, me }) {
  const user = service.userById(params.userId);
  const driver = typeof body.motiveDriverId === 'string' ? service.accounts.motiveDriver(body.motiveDriverId) : null;
  if (!user) return notFound('No such user.');
  if (!driver) return badRequest(['motiveDriverId must name a driver in Motive']);
  if (user.role !== 'driver') return badRequest('Only a driver account is linked to a Motive driver.');
  if (user.motiveDriverId && user.motiveDriverId !== driver.id) return answer(409, { message: `${user.name}’s account is tied to another Motive driver. Undo that link first.` });
  const other = service.users.find((one) => one.motiveDriverId === driver.id && one.id !== user.id);
  if (other) return answer(409, { message: `${driver.name} in Motive is already tied to ${other.email}.` });
  tie(service, user, driver, me.name);
  return answer(200, { user: shown(user) });
}

function unlink({ service, params }) {
  const user = service.userById(params.userId);
  if (!user) return notFound('No such user.');
  if (!user.motiveDriverId) return answer(409, { message: `${user.name}’s account is not tied to a Motive driver.` });
  // What Motive knows of him goes; the trucks on the account stay.
  Object.assign(user, { motiveDriverId: null, motiveLinkedAt: null, motiveLinkedBy: null, motiveAssignedUnitNumbers: [], motiveAssignedAt: null, motiveAssignmentOverrides: [] });
  return answer(200, { user: shown(user) });
}

export const routes = [
  {
    method: 'GET',
    path: '/users',
    roles: OFFICE_AND_AUDITOR,
    readOnlyView: true,
    handler: ({ service, query }) => {
      // Without active=false only the active accounts; role= keeps one role.
      const role = query.get('role');
      const users = service.users.filter((user) => (query.get('active') === 'false' || user.active) && (!role || user.role === role));
      return answer(200, paged(users.map(shown), query));
    },
  },
  { method: 'POST', path: '/users', roles: MANAGERS, readOnlyView: false, handler: addUser },
  { method: 'PATCH', path: '/users/:id', roles: MANAGERS, readOnlyView: false, handler: editUser },
  { method: 'PATCH', path: '/users/:id/assigned-units', roles: OFFICE, readOnlyView: false, handler: setAssignedUnits },
  { method: 'PATCH', path: '/users/:id/owned-units', roles: MANAGERS, readOnlyView: false, handler: setOwnedUnits },
  { method: 'POST', path: '/users/:id/password', roles: MANAGERS, readOnlyView: false, handler: setPassword },
  { method: 'POST', path: '/users/:id/document-pin', roles: ADMIN, readOnlyView: false, handler: setDocumentPin },
  { method: 'GET', path: '/users/motive-drivers', roles: MANAGERS, readOnlyView: false, handler: motiveDrivers },
  { method: 'POST', path: '/users/motive-drivers/import', roles: MANAGERS, readOnlyView: false, handler: importDrivers },
  { method: 'POST', path: '/users/motive-drivers/create', roles: MANAGERS, readOnlyView: false, handler: createOne },
  { method: 'POST', path: '/users/:userId/motive-link', roles: MANAGERS, readOnlyView: false, handler: link },
  { method: 'DELETE', path: '/users/:userId/motive-link', roles: MANAGERS, readOnlyView: false, handler: unlink },
];
