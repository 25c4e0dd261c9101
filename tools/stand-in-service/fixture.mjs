// The stand-in's fixture data, shared by every area: one company, a user for each role
// (the drivers among them), and a few units. The areas copy what they change.

export const DEFAULT_PASSWORD = 'stand-in-office';

export const COMPANY = {
  id: 'c1',
  name: 'Stand-in Freight LLC',
  fleetTimezone: 'America/Phoenix',
  fleetPhoneNumber: '+16025550100',
  fleetPhoneNumberFormatted: '(602) 555-0100',
};

const person = (fields) => ({
  companyId: COMPANY.id,
  assignedUnitNumbers: [],
  driverViewAvailable: false,
  ownerViewAvailable: false,
  alsoDrives: false,
  active: true,
  candidate: false,
  ...fields,
});

// One user for each role; the office user's password can be set on the command line.
// The last two cannot sign in: they are on the roster only.
export const USERS = [
  // The firm's owner: trucks 101 and 106 are hers, so she has her own truck costs.
  person({
    id: 'u1',
    name: 'Olive Office',
    email: 'office@stand-in.test',
    role: 'admin',
    phone: '+16025550101',
    ownerViewAvailable: true,
    ownedUnitNumbers: ['101', '106'],
    ownedUnitsChangedBy: 'Olive Office',
    ownedUnitsChangedAt: '2025-06-02T16:20:00Z',
    createdAt: '2023-01-09T15:00:00Z',
  }),
  // Linked by hand to a Motive driver Motive no longer lists.
  person({
    id: 'u2',
    name: 'Mona Manager',
    email: 'manager@stand-in.test',
    role: 'manager',
    phone: '+16025550102',
    driverViewAvailable: true,
    alsoDrives: true,
    assignedUnitNumbers: ['102'],
    motiveDriverId: 'm-1998',
    motiveLinkedAt: '2025-02-11T17:05:00Z',
    motiveLinkedBy: 'Olive Office',
    createdAt: '2023-01-09T15:30:00Z',
  }),
  person({ id: 'u3', name: 'Dale Dispatcher', email: 'dispatcher@stand-in.test', role: 'dispatcher', phone: '+16025550103', maySeeRestrictedDocuments: true, createdAt: '2023-05-15T16:00:00Z' }),
  // Paired with Motive on her e-mail; her phone watches for scales only while the app is open.
  person({
    id: 'u4',
    name: 'Dora Driver',
    email: 'driver@stand-in.test',
    role: 'driver',
    phone: '+16025550104',
    assignedUnitNumbers: ['101'],
    motiveDriverId: 'm-2001',
    motiveAssignedUnitNumbers: ['101'],
    motiveAssignedAt: '2026-01-05T13:40:00Z',
    geofenceAlertSource: 'device',
    geofenceDeviceStatus: {
      stale: false,
      locationServicesEnabled: true,
      locationPermission: 'while_in_use',
      notificationsAllowed: true,
      ready: true,
      zoneCount: 14,
      unreadableZoneCount: 0,
      platform: 'android',
      appVersion: '3.8.1',
      reportedMinutesAgo: 130,
    },
    createdAt: '2024-06-03T14:00:00Z',
  }),
  person({ id: 'u5', name: 'Abe Auditor', email: 'auditor@stand-in.test', role: 'auditor', phone: '+16025550105', createdAt: '2025-09-01T15:00:00Z' }),
  person({ id: 'u6', name: 'Rita Retired', email: 'rita@stand-in.test', role: 'driver', active: false, hiredOn: '2023-04-03', leftOn: '2025-11-30', fileKeptUntil: '2028-11-30' }),
  person({ id: 'u7', name: 'Cody Candidate', email: 'cody@stand-in.test', role: 'driver', active: false, candidate: true }),
];

// The passwords of the users who can sign in (the office user's is the option).
export const PASSWORDS = {
  'manager@stand-in.test': 'stand-in-manager',
  'dispatcher@stand-in.test': 'stand-in-dispatcher',
  'driver@stand-in.test': 'stand-in-driver',
  'auditor@stand-in.test': 'stand-in-auditor',
};

// Units: every way a vehicle is held, odometers and PMs due soon, overdue and far off.
// Times are days before the stand-in starts (`odometerDaysAgo`); `nextPmDue` and
// `milesToNextPm` are reckoned from the last PM, its interval and the last reading.
const unit = (fields) => ({
  type: 'truck',
  active: true,
  year: null,
  make: null,
  model: null,
  vin: null,
  plate: null,
  tireSize: null,
  ownerType: null,
  ownerName: null,
  pmIntervalMiles: null,
  lastPmOdometer: null,
  lastPmAt: null,
  registrationExpiry: null,
  insuranceExpiry: null,
  annualInspectionDue: null,
  lastAnnualInspectionAt: null,
  lastOdometer: null,
  odometerDaysAgo: null,
  accruedMiles: null,
  lastDriverName: null,
  ...fields,
});

export const UNITS = [
  unit({
    id: 'v1', unitNumber: '101', year: 2021, make: 'Freightliner', model: 'Cascadia', lastDriverName: 'Dora Driver',
    vin: '3AKJHHDR5MSMA1234', plate: 'AZ 4TK-101', tireSize: '11R 22.5', ownerType: 'company', ownerName: 'Stand-in Freight LLC',
    lastOdometer: 412_350, odometerDaysAgo: 1, lastPmOdometer: 388_500, lastPmAt: '2026-01-12',
    registrationExpiry: '2026-11-30', insuranceExpiry: '2027-01-01', annualInspectionDue: '2026-08-15', lastAnnualInspectionAt: '2025-08-15',
  }),
  unit({
    id: 'v2', unitNumber: '102', year: 2019, make: 'Volvo', model: 'VNL 760', lastDriverName: 'Mona Manager',
    vin: '4V4NC9EH2KN123456', plate: 'AZ 4TK-102', tireSize: '295/75R22.5', ownerType: 'lease', ownerName: 'Penske Truck Leasing',
    lastOdometer: 300_150, odometerDaysAgo: 3, lastPmOdometer: 275_000, pmIntervalMiles: 25_000,
  }),
  unit({
    id: 'v3', unitNumber: '103', active: false, year: 2014, make: 'Kenworth', model: 'T680',
    vin: '1XKYD49X0EJ123456', ownerType: 'company', lastOdometer: 610_000, odometerDaysAgo: 200, lastPmOdometer: 600_000,
  }),
  unit({
    id: 'v4', unitNumber: 'T-201', type: 'trailer', year: 2020, make: 'Utility', model: '4000D-X',
    vin: '1UYVS2533LU123456', plate: 'AZ TR-201', tireSize: '295/75R22.5', ownerType: 'company', accruedMiles: 48_200,
  }),
  unit({
    id: 'v5', unitNumber: '104', year: 2018, make: 'Peterbilt', model: '579', ownerType: 'owner_operator', ownerName: 'Ray Ortega',
    lastOdometer: 522_999, odometerDaysAgo: 0, lastPmOdometer: 500_000,
  }),
  // The owner name says what the owner type does not: it is not ours.
  unit({ id: 'v6', unitNumber: '105', year: 2017, make: 'International', model: 'LT625', ownerType: 'company', ownerName: "customer's truck" }),
  unit({ id: 'v7', unitNumber: '106', make: 'Mack', model: 'Anthem' }),
  unit({ id: 'v8', unitNumber: 'C-77', type: 'trailer', make: 'Great Dane', ownerType: 'not_ours', ownerName: 'Desert Produce Co' }),
  unit({ id: 'v9', unitNumber: 'T-202', type: 'trailer', active: false, year: 2009, make: 'Wabash', ownerName: 'Acme Leasing' }),
];

// The fleet's PM interval when a unit names none.
export const FLEET_PM_INTERVAL_MILES = 25_000;

// Combinations and cameras: who pulls what, where the trailers were left and the trucks'
// dashcams. Times are minutes before the stand-in starts.
export const COMBINATIONS = [
  {
    unitNumber: '101', driverName: 'Dora Driver', source: 'driver', minutesAgo: 20,
    trailer: { number: 'T201', raw: 'T-201' },
    position: { source: 'phone', lat: 33.4484, lon: -112.074, fixMinutesBefore: 2, address: '1200 W Buckeye Rd, Phoenix, AZ' },
  },
  {
    unitNumber: '102', driverName: 'Mona Manager', source: 'dvir', minutesAgo: 47 * 60,
    trailer: { number: 'GD1908', raw: 'gd-1908' },
    position: { source: 'dvir', address: 'Love’s Travel Stop, Casa Grande, AZ', fixMinutesBefore: 0 },
  },
  // Two drivers say they have the same trailer.
  {
    unitNumber: '104', driverName: 'Ray Ortega', source: 'driver', minutesAgo: 60,
    trailer: { number: 'TX5521', raw: 'TX5521' },
    position: { source: 'truck', lat: 32.2226, lon: -110.9747, fixMinutesBefore: 45, description: 'Parked, engine off' },
    claims: [
      { driverName: 'Ray Ortega', unitNumber: '104', minutesAgo: 60 },
      { driverName: 'Sam Reyes', unitNumber: '106', minutesAgo: 190 },
    ],
  },
  { unitNumber: '105', driverName: null, source: 'office', minutesAgo: 72 * 60, trailer: { number: 'C77', raw: 'C-77' } },
  // A position that came without its time.
  { unitNumber: '106', driverName: 'Sam Reyes', source: 'driver', minutesAgo: 5 * 60, trailer: null, position: { source: 'phone', lat: 33.3062, lon: -111.8413 } },
];

export const TRAILERS = [
  { number: 'T201', owned: true, lastUnitNumber: '101', lastDriverName: 'Dora Driver', onUnitNumber: '101', minutesAgo: 20, source: 'driver' },
  { number: 'GD1908', owned: false, lastUnitNumber: '102', lastDriverName: 'Mona Manager', onUnitNumber: '102', minutesAgo: 47 * 60, source: 'dvir' },
  { number: 'TX5521', owned: true, lastUnitNumber: '104', lastDriverName: 'Ray Ortega', onUnitNumber: '104', minutesAgo: 60, source: 'driver' },
  { number: 'C77', owned: false, lastUnitNumber: '105', lastDriverName: null, onUnitNumber: '105', minutesAgo: 72 * 60, source: 'office' },
  { number: 'T202', owned: true, lastUnitNumber: '103', lastDriverName: 'Rita Retired', onUnitNumber: null, minutesAgo: 10 * 24 * 60, source: 'driver' },
  { number: 'H9', owned: true, lastUnitNumber: null, lastDriverName: null, onUnitNumber: null, minutesAgo: null, source: null },
];

export const NEVER_ANSWERED = [{ userId: 'u8', name: 'Luis Ortiz', unitNumber: '103' }];

// `pictureMinutesAgo` null: no picture yet; `failed` the reason the last request failed.
export const CAMERAS = [
  { unitNumber: '101', onMotive: true, camera: 'yes', pictureMinutesAgo: 25 },
  { unitNumber: '102', onMotive: true, camera: 'yes', pictureMinutesAgo: 3 * 60, failed: 'The truck was switched off.' },
  { unitNumber: '104', onMotive: true, camera: 'no', pictureMinutesAgo: null },
  { unitNumber: '105', onMotive: false, camera: 'no', pictureMinutesAgo: null },
  { unitNumber: '106', onMotive: true, camera: 'yes', pictureMinutesAgo: null, failed: 'The camera did not answer.', failsAgain: true },
];

// The drivers the fleet's Motive account knows. Times are minutes before the stand-in starts.
const motiveProfile = (fields) => ({
  companyId: null,
  username: null,
  status: 'active',
  carrierName: 'Stand-in Freight LLC',
  cycle: '70_8',
  timeZone: 'America/Phoenix',
  terminalStreet: '2200 S 43rd Ave',
  terminalCity: 'Phoenix',
  terminalState: 'AZ',
  terminalZip: '85009',
  joinedAt: null,
  mobileLastActiveMinutesAgo: null,
  refreshedMinutesAgo: 12,
  ...fields,
});

export const MOTIVE_DRIVERS = [
  { id: 'm-2001', name: 'Dora Driver', email: 'driver@stand-in.test', phone: '+16025550104', unitNumbers: ['101'], profile: motiveProfile({ companyId: 'DD-14', username: 'ddriver', joinedAt: '2024-06-03', mobileLastActiveMinutesAgo: 35 }) },
  { id: 'm-2002', name: 'Sam Reyes', email: 'sam.reyes@example.test', phone: '+16235550111', unitNumbers: ['106'], profile: motiveProfile({ username: 'sreyes', joinedAt: '2025-10-20', mobileLastActiveMinutesAgo: 300 }) },
  // No e-mail in Motive: the office supplies one.
  { id: 'm-2003', name: 'ORTEGA, RAY', email: null, phone: '+15205550143', unitNumbers: ['104'], profile: motiveProfile({ companyId: 'RO-104', username: 'rortega', cycle: '60_7', terminalStreet: ' 88 E Benson Hwy ', terminalCity: 'Tucson', terminalZip: '85706' }) },
  { id: 'm-2004', name: 'Luis Ortiz', email: 'luis.ortiz@example.test', phone: null, unitNumbers: [], profile: null },
  { id: 'm-2005', name: 'Rita Retired', email: 'rita@stand-in.test', phone: null, unitNumbers: [], status: 'deactivated', profile: motiveProfile({ status: 'deactivated', username: 'rretired', joinedAt: '2023-04-03' }) },
];

// "Forgotten password" asked for before the stand-in started; the last is older than a week.
export const RESET_REQUESTS = [
  { requestedEmail: 'driver@stand-in.test', userId: 'u4', deliveryStatus: 'rejected', minutesAgo: 3 * 60, linkIssued: true,
    deliveryDetail: 'Email address is not verified. The following identities failed the check in region US-WEST-2: arn:aws:ses:us-west-2:123456789012:identity/driver@stand-in.test' },
  { requestedEmail: 'dale.dispatch@stand-in.test', userId: null, deliveryStatus: 'no_account', minutesAgo: 26 * 60, linkIssued: false, deliveryDetail: null },
  { requestedEmail: 'manager@stand-in.test', userId: 'u2', deliveryStatus: 'sent', minutesAgo: 50 * 60, usedMinutesAgo: 49 * 60, linkIssued: true, deliveryDetail: null },
  { requestedEmail: 'rita@stand-in.test', userId: 'u6', deliveryStatus: 'inactive_account', minutesAgo: 9 * 24 * 60, linkIssued: false, deliveryDetail: null },
];

// Who drives: the drivers and the users who also drive, active ones only.
export function drivesNow(user) {
  return user.active && (user.role === 'driver' || user.alsoDrives);
}

// Documents: the type catalogue and the compliance file the documents pages show. Dates
// are days from the day the stand-in starts (`issuedDaysAgo`, `expiresInDays`,
// `uploadedDaysAgo`), so each document keeps its state whenever it runs.
// `dated: false` marks a type whose papers carry no expiration; `dueFromHire` one that a
// new driver owes only some time after hire.

export const DOCUMENT_TYPES = [
  { code: 'CDL', label: 'CDL licence', scope: 'driver', active: true, order: 1, restricted: false, stops: true, rule: 'expires', warnDays: 90, urgentDays: 30, requiredForAll: true },
  { code: 'MEC', label: 'Medical examiner’s certificate', scope: 'driver', active: true, order: 2, restricted: true, stops: true, rule: 'expires', warnDays: 45, urgentDays: 14, requiredForAll: true, renamedFrom: ['MEDCARD'] },
  { code: 'MVR', label: 'Driving record (MVR)', scope: 'driver', active: true, order: 3, restricted: false, stops: false, rule: 'periodic', periodMonths: 12, warnDays: 30, urgentDays: 14, requiredForAll: true },
  { code: 'PEV', label: 'Previous employer verification', scope: 'driver', active: true, order: 4, restricted: true, stops: false, oneCopyPer: 'employer', dated: false, rule: 'once', requiredForAll: true },
  { code: 'ARV', label: 'Annual review of the driving record', scope: 'driver', active: true, order: 5, restricted: false, stops: false, dueFromHire: true, rule: 'periodic', periodMonths: 12, warnDays: 30, urgentDays: 7, requiredForAll: true, excludes: ['MVR'] },
  { code: 'REG', label: 'Registration', scope: 'unit', active: true, order: 1, restricted: false, stops: true, rule: 'expires', warnDays: 30, urgentDays: 7, requiredForAll: true },
  { code: 'ANNUAL', label: 'Annual inspection (396.17)', scope: 'unit', active: true, order: 2, restricted: false, stops: true, rule: 'periodic', periodMonths: 12, warnDays: 30, urgentDays: 14, requiredForAll: true },
  { code: 'INS', label: 'Insurance card', scope: 'unit', active: true, order: 3, restricted: false, stops: false, rule: 'expires', warnDays: 30, urgentDays: 10, requiredForAll: true, unitTypes: ['truck'] },
  { code: 'W9', label: 'W-9', scope: 'company', active: true, order: 1, restricted: false, stops: false, dated: false, rule: 'none' },
  { code: 'AUTH', label: 'Operating authority (MC)', scope: 'company', active: true, order: 2, restricted: false, stops: false, rule: 'expires', warnDays: 60, urgentDays: 30 },
  { code: 'HAZ', label: 'Hazmat permit', scope: 'company', active: false, order: 3, restricted: false, stops: false, rule: 'expires', warnDays: 30, urgentDays: 14 },
];

// The firm's PIN that taking a document out of the file asks for.
export const FIRM_PIN = '2468';

const filed = (fields) => ({
  title: null,
  driverUserId: null,
  unitNumber: null,
  issuedDaysAgo: null,
  expiresInDays: null,
  uploadedDaysAgo: 30,
  notes: null,
  file: { originalName: 'scan.pdf', mimeType: 'application/pdf', pages: 1 },
  ...fields,
});

export const DOCUMENTS = [
  filed({ id: 'd1', typeCode: 'CDL', driverUserId: 'u4', issuedDaysAgo: 400, expiresInDays: 600, uploadedDaysAgo: 380, file: { originalName: 'dora-cdl-2025.pdf', mimeType: 'application/pdf', pages: 2 } }),
  // An older copy kept behind d1.
  filed({ id: 'd2', typeCode: 'CDL', driverUserId: 'u4', issuedDaysAgo: 1500, expiresInDays: -30, uploadedDaysAgo: 1400, file: { originalName: 'dora-cdl-old.pdf', mimeType: 'application/pdf', pages: 1 } }),
  filed({ id: 'd3', typeCode: 'MEC', driverUserId: 'u4', issuedDaysAgo: 720, expiresInDays: 10, uploadedDaysAgo: 700, notes: 'Renewal booked with the clinic.' }),
  // Filed from a scan; a person must still check what the reader made of it.
  filed({
    id: 'd4',
    typeCode: 'MVR',
    driverUserId: null,
    issuedDaysAgo: null,
    expiresInDays: null,
    uploadedDaysAgo: 1,
    reviewStatus: 'needs_review',
    file: { originalName: '2026-01-15_mvr.pdf', mimeType: 'application/pdf', pages: 1 },
    proposed: { typeCode: 'MVR', entity: 'DORA DRIVER', issuedDaysAgo: 20, expiresInDays: 345, confidence: 'high', source: 'vision', reason: null, belongsTo: null },
    suggested: { driver: { id: 'u4', name: 'Dora Driver', printed: 'DORA DRIVER', exact: true }, title: 'Driving record — Dora Driver', titleSource: 'reader' },
  }),
  filed({ id: 'd5', typeCode: 'REG', unitNumber: '101', issuedDaysAgo: 368, expiresInDays: -3, uploadedDaysAgo: 360, file: { originalName: 'unit-101-registration.png', mimeType: 'image/png', pages: 1 } }),
  filed({ id: 'd6', typeCode: 'ANNUAL', unitNumber: '102', issuedDaysAgo: 335, expiresInDays: 30, uploadedDaysAgo: 330 }),
  filed({ id: 'd7', typeCode: 'INS', unitNumber: '101', uploadedDaysAgo: 90 }),
  filed({ id: 'd8', typeCode: 'W9', title: 'W-9 for the bank', issuedDaysAgo: 200, uploadedDaysAgo: 200 }),
  // A type taken out of the catalogue since.
  filed({ id: 'd9', typeCode: 'HAZ', issuedDaysAgo: 500, expiresInDays: 200, uploadedDaysAgo: 500 }),
  filed({ id: 'd10', typeCode: 'PEV', driverUserId: 'u2', employerName: 'Acme Trucking LLC', verificationOutcome: 'response', issuedDaysAgo: 900, uploadedDaysAgo: 900 }),
  // Archived as an older copy of d6.
  filed({
    id: 'd11',
    typeCode: 'ANNUAL',
    unitNumber: '102',
    issuedDaysAgo: 700,
    expiresInDays: -335,
    uploadedDaysAgo: 690,
    voided: true,
    voidKind: 'archived',
    archiveReason: 'older_copy',
    audit: [{ daysAgo: 300, byName: 'Mona Manager', action: 'archived as an older copy', note: null }],
  }),
  // Taken out of the file with the firm's PIN.
  filed({
    id: 'd12',
    typeCode: 'MVR',
    driverUserId: 'u2',
    issuedDaysAgo: 100,
    expiresInDays: 265,
    uploadedDaysAgo: 100,
    voided: true,
    voidKind: 'removed',
    audit: [{ daysAgo: 50, byName: 'Olive Office', action: 'taken out of the file', note: 'another driver’s record, filed here by mistake' }],
  }),
  // Two insurance cards of unit 102: the older one chosen by hand as the copy that counts.
  filed({ id: 'd13', typeCode: 'INS', unitNumber: '102', issuedDaysAgo: 200, expiresInDays: 165, uploadedDaysAgo: 200, chosenDaysAgo: 20, chosenByName: 'Mona Manager' }),
  filed({ id: 'd14', typeCode: 'INS', unitNumber: '102', issuedDaysAgo: 20, expiresInDays: 345, uploadedDaysAgo: 20 }),
  filed({ id: 'd15', typeCode: 'AUTH', issuedDaysAgo: 800, expiresInDays: 60, uploadedDaysAgo: 800 }),
];

// Upload batches and the documents drivers sign. Times are days (or minutes) before the
// stand-in starts; rows name the pages they hold of the file they came from (`sheet`,
// `pages` of `pageCount`).

// A row as it comes from a file: what a new upload is, and what a fixture row overrides.
export const batchRow = (fields) => ({
  state: 'ready',
  withheld: false,
  origin: null,
  mimeType: 'application/pdf',
  staged: true,
  pages: null,
  pageCount: 1,
  typeCode: null,
  driverUserId: null,
  unitNumber: null,
  issueDate: null,
  expiryDate: null,
  title: null,
  notes: null,
  proposed: null,
  readError: null,
  alreadyOnFile: null,
  failureReason: null,
  documentId: null,
  ...fields,
});
const row = batchRow;

export const BATCHES = [
  {
    id: 'b1',
    name: 'Waiting for review',
    state: 'ready',
    createdByName: 'Dale Dispatcher',
    createdMinutesAgo: 90,
    audit: [{ minutesAgo: 90, byName: 'Dale Dispatcher', action: 'uploaded 5 files' }],
    rows: [
      row({
        id: 'f1',
        originalName: 'dora-cdl-renewal.pdf',
        typeCode: 'CDL',
        driverUserId: 'u4',
        issueDate: '2026-01-05',
        expiryDate: '2030-01-05',
        proposed: { typeCode: 'CDL', entity: 'DORA DRIVER', issueDate: '2026-01-05', expiryDate: '2030-01-05', confidence: 'high', source: 'form-code + vision' },
      }),
      // One scan that held two documents: the reader cut it after page 2.
      row({
        id: 'f2',
        originalName: 'unit-102-papers.pdf',
        sheet: 'unit-102-papers',
        pages: { firstPage: 1, lastPage: 2 },
        pageCount: 4,
        typeCode: 'REG',
        unitNumber: '102',
        expiryDate: '2027-02-28',
        proposed: { typeCode: 'REG', entity: 'UNIT 102', expiryDate: '2027-02-28', confidence: 'medium', source: 'vision' },
      }),
      row({
        id: 'f3',
        originalName: 'unit-102-papers.pdf',
        sheet: 'unit-102-papers',
        pages: { firstPage: 3, lastPage: 4 },
        pageCount: 4,
        typeCode: 'INS',
        proposed: { typeCode: 'INS', confidence: 'low', source: 'vision', reason: 'An insurance card, but no unit number on it.' },
      }),
      row({
        id: 'f4',
        originalName: 'scan-0007.pdf',
        typeCode: 'MVR',
        proposed: { typeCode: 'MVR', entity: 'JAMES OTTOMAN', confidence: 'medium', source: 'vision' },
      }),
      // Restricted: its contents are not shown, but it is filed with the rest.
      row({ id: 'f5', originalName: 'scan-0008.pdf', withheld: true, typeCode: 'MEC', driverUserId: 'u4' }),
      row({
        id: 'f6',
        originalName: 'dora-cdl-renewal-copy.pdf',
        typeCode: 'CDL',
        driverUserId: 'u4',
        alreadyOnFile: { label: 'CDL licence — Dora Driver' },
        proposed: { typeCode: 'CDL', entity: 'DORA DRIVER', confidence: 'high', source: 'vision' },
      }),
      row({
        id: 'f7',
        originalName: 'fuel-receipt.jpg',
        mimeType: 'image/jpeg',
        state: 'excluded',
        proposed: { belongsTo: 'receipts', reason: 'a fuel receipt from a truck stop' },
      }),
    ],
  },
  // Read a row at each look of the page, then ready.
  {
    id: 'b2',
    name: 'Scanned on this computer',
    state: 'reading',
    createdByName: 'Olive Office',
    createdMinutesAgo: 5,
    audit: [{ minutesAgo: 5, byName: 'Olive Office', action: 'uploaded 2 files' }],
    rows: [
      row({ id: 'f8', originalName: 'mona-medical-card.pdf', state: 'waiting', reads: { typeCode: 'MEC', driverUserId: 'u2', entity: 'MONA MANAGER' } }),
      row({ id: 'f9', originalName: 'w9-2026.pdf', state: 'waiting', reads: { typeCode: 'W9' } }),
    ],
  },
  {
    id: 'b3',
    name: 'Truck papers',
    state: 'filed',
    createdByName: 'Mona Manager',
    createdMinutesAgo: 60 * 24 * 12,
    audit: [
      { minutesAgo: 60 * 24 * 12, byName: 'Mona Manager', action: 'uploaded 2 files' },
      { minutesAgo: 60 * 24 * 12 - 30, byName: 'Mona Manager', action: 'validated', note: '2 pages filed' },
    ],
    rows: [
      row({ id: 'f10', originalName: 'scan.pdf', origin: 'unit-102-annual.pdf', state: 'filed', typeCode: 'ANNUAL', unitNumber: '102', documentId: 'd6' }),
      row({ id: 'f11', originalName: 'scan.pdf', origin: 'unit-101-insurance.pdf', state: 'filed', typeCode: 'INS', unitNumber: '101', documentId: 'd7' }),
    ],
  },
  {
    id: 'b4',
    name: 'Wrong folder',
    state: 'discarded',
    createdByName: 'Dale Dispatcher',
    createdMinutesAgo: 60 * 24 * 3,
    audit: [
      { minutesAgo: 60 * 24 * 3, byName: 'Dale Dispatcher', action: 'uploaded 1 file' },
      { minutesAgo: 60 * 24 * 3 - 2, byName: 'Dale Dispatcher', action: 'discarded the batch' },
    ],
    rows: [row({ id: 'f12', originalName: 'holiday-photos.pdf', state: 'excluded', staged: false })],
  },
  // A filing that failed last time: the row is left "Not filed" with why.
  {
    id: 'b5',
    name: 'Company papers',
    state: 'ready',
    createdByName: 'Olive Office',
    createdMinutesAgo: 60 * 26,
    audit: [
      { minutesAgo: 60 * 26, byName: 'Olive Office', action: 'uploaded 1 file' },
      { minutesAgo: 60 * 25, byName: 'Olive Office', action: 'validated', note: 'nothing filed' },
    ],
    rows: [
      row({
        id: 'f13',
        originalName: 'operating-authority.pdf',
        state: 'failed',
        typeCode: 'AUTH',
        expiryDate: '2027-06-30',
        failureReason: 'The file store did not answer in time. Press Validate again.',
      }),
    ],
  },
];

// The documents drivers sign, and the requests sent for them.
export const TEMPLATES = [
  { code: 'MVR_CONSENT', label: 'Consent to check the driving record', version: 3, producesTypeCode: 'MVR_CONSENT', order: 1, body: 'I agree that the carrier may ask for my motor vehicle record from any state that licensed me in the last three years.' },
  {
    code: 'COMPANY_POLICY:p1',
    label: 'Drug and alcohol policy',
    version: '5e0c1f7a9b3d24c68e11',
    producesTypeCode: 'POLICY_ACK',
    order: 2,
    companyPolicy: { id: 'p1', title: 'Drug and alcohol policy (2026)', originalName: 'drug-and-alcohol-policy.pdf' },
    body: 'I have received and read the carrier’s drug and alcohol policy.',
  },
  { code: 'CLEARINGHOUSE', label: 'Clearinghouse query consent', version: 1, producesTypeCode: 'CLEARINGHOUSE_CONSENT', order: 3 },
  { code: 'HOS_POLICY', label: 'Hours-of-service policy', version: 2, producesTypeCode: 'HOS_ACK', order: 4, optional: true },
  { code: 'OLD_HANDBOOK', label: 'Driver handbook 2019', version: 1, producesTypeCode: 'HANDBOOK_ACK', order: 5, active: false },
];

export const SIGNATURES = [
  { templateCode: 'MVR_CONSENT', templateVersion: 3, driverUserId: 'u4', status: 'sent', requestedDaysAgo: 9 },
  { templateCode: 'MVR_CONSENT', templateVersion: 3, driverUserId: 'u2', status: 'signed', requestedDaysAgo: 40, signedDaysAgo: 38, byName: 'Mona Manager', documentId: 'd12' },
  { templateCode: 'COMPANY_POLICY:p1', templateVersion: '0a9d33b2c7e14f5b6d20', driverUserId: 'u4', status: 'signed', requestedDaysAgo: 400, signedDaysAgo: 398, byName: 'Dora Driver' },
  { templateCode: 'COMPANY_POLICY:p1', templateVersion: '5e0c1f7a9b3d24c68e11', driverUserId: 'u2', status: 'sent', requestedDaysAgo: 16 },
  { templateCode: 'CLEARINGHOUSE', templateVersion: 1, driverUserId: 'u4', status: 'declined', requestedDaysAgo: 20 },
  { templateCode: 'CLEARINGHOUSE', templateVersion: 1, driverUserId: 'u2', status: 'cancelled', requestedDaysAgo: 30 },
  { templateCode: 'HOS_POLICY', templateVersion: 2, driverUserId: 'u4', status: 'sent', requestedDaysAgo: 2 },
  { templateCode: 'HOS_POLICY', templateVersion: 2, driverUserId: 'u2', status: 'signed', requestedDaysAgo: 60, signedDaysAgo: 59, byName: 'Mona Manager' },
];

// Maintenance records: the service categories receipts are filed under, the records in
// every state (times are days before the stand-in starts), and the phones still holding
// receipts they have not sent (times in minutes). A record's `file` names its pages'
// contents: 'photo' a picture, 'pdf' a one-page PDF, 'heic' an iPhone photograph.

export const SERVICE_CATEGORIES = [
  { id: 'sc1', slug: 'pm_service', label: 'PM service', active: true, sortOrder: 1, hint: 'Oil changes, filters, lube — the scheduled service interval.' },
  { id: 'sc2', slug: 'tires', label: 'Tires', active: true, sortOrder: 2, hint: 'New or recapped tires, repairs, mounting and balancing.' },
  { id: 'sc3', slug: 'brakes', label: 'Brakes', active: true, sortOrder: 3, hint: 'Pads, shoes, drums, rotors, slack adjusters and air lines.' },
  { id: 'sc4', slug: 'engine', label: 'Engine & drivetrain', active: true, sortOrder: 4, hint: '' },
  { id: 'sc5', slug: 'electrical', label: 'Electrical', active: true, sortOrder: 5, hint: 'Batteries, alternators, starters, lights and wiring.' },
  { id: 'sc6', slug: 'annual_inspection', label: 'Annual inspection', active: true, sortOrder: 6, hint: 'The yearly DOT inspection (49 CFR 396.17) and its sticker.' },
  { id: 'sc7', slug: 'body_glass', label: 'Body & glass', active: false, sortOrder: 7, hint: '' },
];

// The PIN asked before a maintenance record is removed from the file.
export const DELETION_PIN = '1357';

const record = (fields) => ({
  unitId: 'v1',
  driverId: 'u4',
  daysAgo: 1,
  queuedDaysAgo: null,
  approvedDaysAgo: null,
  reviewStatus: 'pending_review',
  serviceCategories: [],
  odometerReading: null,
  odometerSource: 'manual',
  vendor: null,
  cost: null,
  descriptionOfService: null,
  driverNotes: null,
  files: ['photo'],
  awaitingPages: false,
  awaitingDriverConfirmation: false,
  rejectedReason: null,
  extraction: null,
  history: [['uploaded', 'Dora Driver']],
  ...fields,
});

const read = (data, fields = {}) => ({ model: 'stand-in-reader-2', attempts: 1, error: null, blocked: false, validations: [], data, ...fields });

export const RECORDS = [
  record({
    id: 'r1', daysAgo: 40, approvedDaysAgo: 39, reviewStatus: 'approved', serviceCategories: ['pm_service'],
    odometerReading: 388_500, odometerSource: 'motive', vendor: 'Desert Diesel Service', cost: 612.4,
    descriptionOfService: 'PM A: oil and filters, grease, belts checked.',
    extraction: read({
      vendorName: 'Desert Diesel Service', vendorAddress: '2201 S 7th St, Phoenix, AZ 85034', invoiceNumber: 'DD-44172', invoiceDate: 40,
      totalCost: 612.4, currency: 'USD', odometerOnReceipt: 388_512, unitNumberOnReceipt: '101', suggestedCategories: ['pm_service'],
      categoryConfidence: 'high', isLegible: true, pagesRead: 1, documentPageCount: 1, documentSummary: 'Preventive maintenance on a 2021 Cascadia.',
      lineItems: [
        { description: 'Engine oil 15W-40, 11 gal', quantity: 11, unitPrice: 24.5, amount: 269.5 },
        { description: 'Oil, fuel and air filters', quantity: 1, unitPrice: 188.9, amount: 188.9 },
        { description: 'Labour', quantity: 2, unitPrice: 77, amount: 154 },
      ],
    }),
    history: [['uploaded', 'Dora Driver'], ['approved', 'Olive Office']],
  }),
  // Read, the odometer worked out rather than read, and the driver has not confirmed it.
  record({
    id: 'r2', daysAgo: 3, queuedDaysAgo: 4, serviceCategories: ['tires'], odometerReading: 410_020, odometerSource: 'inferred',
    odometerInference: {
      explanation:
        'The truck reported 409,880 mi on its ELD the morning of the repair and 410,140 mi that evening, so the shop saw it at about 410,020 mi. 2 readings were left out of this because they came from another truck’s log.',
      evidence: [{ odometer: 409_880, label: 'ELD reading', daysAgo: 3 }, { odometer: 410_140, label: 'DVIR', daysAgo: 3 }],
    },
    vendor: 'Love’s Truck Care', cost: 1184, awaitingDriverConfirmation: true, files: ['photo', 'pdf'],
    extraction: read(
      { vendorName: 'Love’s Truck Care', invoiceNumber: 'LTC-88201', invoiceDate: 3, totalCost: 1184, suggestedCategories: ['tires'], categoryConfidence: 'medium', isLegible: true, pagesRead: 2, documentPageCount: 3 },
      { validations: [{ type: 'odometer_inferred', severity: 'warning', message: 'The odometer was not on the receipt; it was worked out from the ELD.' }] },
    ),
  }),
  // Nothing read of vendor and cost: it cannot be approved yet.
  record({
    id: 'r3', unitId: 'v2', driverId: 'u2', daysAgo: 1, files: ['photo'],
    extraction: read({ suggestedCategory: 'brakes', categoryConfidence: 'low', isLegible: false, pagesRead: 1 }, { validations: [{ type: 'missing_total', severity: 'error', message: 'No total could be read.' }] }),
    history: [['uploaded', 'Mona Manager']],
  }),
  // More pages were promised and never came.
  record({ id: 'r4', daysAgo: 2, queuedDaysAgo: 2, reviewStatus: 'pending_extraction', awaitingPages: true, vendor: null, files: ['photo'] }),
  record({
    id: 'r5', unitId: 'v7', driverId: null, daysAgo: 70, approvedDaysAgo: 68, reviewStatus: 'approved', serviceCategories: ['engine'],
    vendor: 'Valley Truck & Engine', cost: 2450, files: ['pdf'], odometerReading: 701_300,
    extraction: read({ vendorName: 'Valley Truck & Engine', totalCost: 2450, invoiceDate: 70, pagesRead: 1, documentPageCount: 1 }),
    history: [['uploaded', 'Olive Office'], ['approved', 'Olive Office']],
  }),
  record({
    id: 'r6', daysAgo: 5, reviewStatus: 'extraction_failed', files: ['photo'],
    extraction: read(null, { error: 'The photo is too dark to read.', attempts: 3 }),
  }),
  record({ id: 'r7', unitId: 'v2', driverId: 'u2', daysAgo: 20, reviewStatus: 'rejected', vendor: 'Truck Stop Diner', cost: 38.2, rejectedReason: 'A meal, not a repair.', history: [['uploaded', 'Mona Manager'], ['rejected', 'Olive Office']] }),
  // Taken out of the file, with the trail of it.
  record({
    id: 'r8', daysAgo: 60, approvedDaysAgo: 59, reviewStatus: 'voided', serviceCategories: ['pm_service'], vendor: 'Desert Diesel Service', cost: 612.4,
    voided: { userName: 'Olive Office', daysAgo: 10, reason: 'Duplicate of the Feb invoice — same vendor, same total.', previousStatus: 'approved' },
  }),
  // Nothing is reading it.
  record({ id: 'r9', unitId: 'v7', driverId: null, daysAgo: 1, reviewStatus: 'extracting', files: ['pdf'], extraction: read(null, { blocked: true, error: 'The reader stopped answering.' }), history: [['uploaded', 'Olive Office']] }),
  // An iPhone photograph the webview cannot draw.
  record({
    id: 'r10', daysAgo: 100, approvedDaysAgo: 99, reviewStatus: 'approved', serviceCategories: ['annual_inspection'], vendor: 'AZ Fleet Inspections', cost: 150,
    files: ['heic'], history: [['uploaded', 'Dora Driver'], ['approved', 'Olive Office']],
  }),
  record({ id: 'r11', unitId: 'v7', driverId: null, daysAgo: 6, serviceCategories: ['electrical'], vendor: 'Sparks Auto Electric', cost: 310, files: ['pdf'], history: [['uploaded', 'Olive Office']] }),
];

// What each phone last said of the receipts it holds.
export const PHONE_QUEUES = [
  { userId: 'u4', driverName: 'Dora Driver', phone: '+16025550104', pending: 2, capacity: 20, oldestMinutesAgo: 30 * 60, reportedMinutesAgo: 10, platform: 'android' },
  { userId: 'u2', driverName: 'Mona Manager', phone: '+16025550102', pending: 1, capacity: 20, oldestMinutesAgo: 20, reportedMinutesAgo: 5, platform: 'android' },
  { userId: 'u8', driverName: 'Luis Ortiz', phone: null, pending: 3, capacity: 20, oldestMinutesAgo: 4 * 24 * 60, reportedMinutesAgo: 2 * 24 * 60, platform: null, stale: true },
  { userId: 'u9', driverName: 'Ray Ortega', phone: '+16025550109', pending: 20, capacity: 20, full: true, oldestMinutesAgo: 6 * 60, reportedMinutesAgo: 30, platform: 'android' },
];

// Hiring: the hiring settings, the applications on the board (days before the stand-in
// starts; `expiresInDays` after it) and the employment applications asked of drivers
// already hired, the papers kept for a candidate before Hiring, and the driving records
// ordered through MVRcheck.

export const HIRING_SETTINGS = {
  policyDaysAgo: 40,
  policyBy: 'Mona Manager',
  pastPolicyDaysAgo: 400,
  consortiumName: 'Desert Testing Consortium',
  consortiumPhone: '(602) 555-0177',
  consortiumEmail: 'results@deserttesting.test',
  derName: 'Mona Manager',
  derPhone: '(602) 555-0102',
  derEmail: null,
  updatedDaysAgo: 12,
  setByName: 'Olive Office',
  canText: true,
  careersUrl: 'https://careers.stand-in.test/stand-in-freight',
  companyPolicyTypes: [
    { code: 'POLICY_ACK', label: 'Signed policy acknowledgement' },
    { code: 'HOS_POLICY', label: 'Hours of service policy acknowledgement' },
    { code: 'DVIR_POLICY', label: 'DVIR procedure acknowledgement' },
  ],
  companyPolicies: [
    { id: 'cp1', title: 'Hours of Service & Driver Fatigue Policy', typeCode: 'HOS_POLICY', addedDaysAgo: 90, pastFiles: 1 },
    { id: 'cp2', title: 'DVIR Procedure', typeCode: 'POLICY_ACK', addedDaysAgo: 60, pastFiles: 0 },
    { id: 'cp3', title: 'Cell Phone Policy', typeCode: 'POLICY_ACK', addedDaysAgo: 300, pastFiles: 0, retiredDaysAgo: 30, retiredByName: 'Olive Office' },
  ],
};

export const PAPER_FORMS = [
  { key: 'application', title: 'Employment application (391.21)', contents: 'Addresses, licenses, experience, accidents, violations and ten years of employers.' },
  { key: 'rights_notice', title: 'Notice of driver rights (391.23(i))', contents: 'His right to review and correct what previous employers report.' },
  { key: 'employer_release', title: 'Release to contact previous employers (391.23, 40.25)', contents: 'Safety performance history and drug and alcohol testing records.' },
  { key: 'drug_alcohol_policy', title: 'Drug & alcohol policy received (382.601)', contents: 'The receipt for the policy and the educational materials.' },
  { key: 'company_policy:cp1', title: 'Hours of Service & Driver Fatigue Policy', contents: 'The company policy and its acknowledgment.' },
];

// The items of "Can he drive?" in order, and their regulation.
export const CAN_DRIVE_ITEMS = [
  { key: 'application', label: 'Employment application', cfr: '391.21' },
  { key: 'rights_notice', label: 'Notice of driver rights', cfr: '391.23(i)' },
  { key: 'drug_alcohol_policy', label: 'Drug & alcohol policy receipt', cfr: '382.601' },
  { key: 'clearinghouse', label: 'Clearinghouse full query', cfr: '382.701' },
  { key: 'drug_test', label: 'Pre-employment drug test', cfr: '382.301' },
  { key: 'medical', label: 'Medical certificate', cfr: '391.41' },
  { key: 'road_test', label: 'Road test or CDL', cfr: '391.31' },
];

// `done` is how many of the items above are done; `blocked`, `waiting` name others.
const application = (fields) => ({
  source: 'office',
  phone: null,
  email: null,
  position: null,
  candidateUserId: null,
  sentDaysAgo: null,
  sharedDaysAgo: null,
  openedDaysAgo: null,
  expiresInDays: null,
  bounced: false,
  submittedDaysAgo: null,
  hiredDaysAgo: null,
  closedDaysAgo: null,
  closedReason: null,
  done: 0,
  waiting: [],
  blocked: [],
  licenseStates: [],
  dateOfBirth: '1985-04-12',
  thirty: null,
  ...fields,
});

export const HIRING_APPLICATIONS = [
  application({ id: 'h1', name: 'Carlos Vega', status: 'invited', position: 'OTR flatbed, Phoenix', phone: '+16025550131', email: 'carlos.vega@example.test', sentDaysAgo: 1, expiresInDays: 6 }),
  application({ id: 'h2', name: 'Priya Nair', status: 'in_progress', source: 'careers_page', phone: '+16025550132', sharedDaysAgo: 8, openedDaysAgo: 7, expiresInDays: -1, done: 1, waiting: ['rights_notice'], licenseStates: ['AZ'] }),
  application({
    id: 'h3', name: 'Jamal Brooks', status: 'submitted', position: 'Regional reefer', phone: '+16025550133', email: 'jamal.brooks@example.test', candidateUserId: 'uc3',
    sentDaysAgo: 10, openedDaysAgo: 9, expiresInDays: -1, submittedDaysAgo: 3, done: 5, waiting: ['medical'], licenseStates: ['AZ', 'NV', 'ca'], dateOfBirth: null,
  }),
  application({ id: 'h4', name: 'Ana Torres', status: 'submitted', source: 'careers_page', phone: '+16025550134', email: 'ana.torres@example.test', sentDaysAgo: 14, openedDaysAgo: 14, submittedDaysAgo: 6, done: 7, licenseStates: ['AZ'] }),
  application({ id: 'h5', name: 'Dmitri Volkov', status: 'hired', phone: '+16025550135', sentDaysAgo: 40, openedDaysAgo: 39, submittedDaysAgo: 30, hiredDaysAgo: 22, done: 7, thirty: { daysLeft: 8, done: 2, of: 4 } }),
  application({ id: 'h6', name: 'Ben Ortiz', status: 'hired', phone: '+16025550136', sentDaysAgo: 90, openedDaysAgo: 90, submittedDaysAgo: 80, hiredDaysAgo: 70, done: 7, thirty: { complete: true, done: 4, of: 4 } }),
  application({ id: 'h7', name: 'Lee Chang', status: 'rejected', email: 'lee.chang@example.test', sentDaysAgo: 20, openedDaysAgo: 19, submittedDaysAgo: 15, closedDaysAgo: 5, closedReason: 'Two preventable accidents in the last year.', done: 6, blocked: ['clearinghouse'] }),
  application({ id: 'h8', name: 'Sara Kim', status: 'withdrawn', phone: '+16025550138', sentDaysAgo: 30, closedDaysAgo: 12, closedReason: 'Took a job closer to home.' }),
  application({ id: 'h9', name: 'Omar Haddad', status: 'on_hold', phone: '+16025550139', sentDaysAgo: 5, openedDaysAgo: 4, expiresInDays: 2, done: 1 }),
  application({ id: 'h10', name: 'Tom Reilly', status: 'invited', email: 'tom.reilly@bounce.test', sentDaysAgo: 2, expiresInDays: 5, bounced: true }),
  // Asked of drivers already on the roster, from their driver files.
  application({ id: 'h11', name: 'Dora Driver', status: 'in_progress', source: 'roster', phone: '+16025550104', email: 'driver@stand-in.test', candidateUserId: 'u4', sentDaysAgo: 4, openedDaysAgo: 3, expiresInDays: 3 }),
  application({ id: 'h12', name: 'Mona Manager', status: 'filed_to_driver', source: 'roster', email: 'manager@stand-in.test', candidateUserId: 'u2', sentDaysAgo: 25, openedDaysAgo: 24, submittedDaysAgo: 20 }),
];

// What the application page reads beyond the board's summary, for the applications that
// show it whole: what he filled in (`applicant`), the steps recorded (`steps`, days before
// the start as `…DaysAgo`, an expiry as `expiresInDays`), his signatures and files, the
// office's notes and history, and the previous employers with their checks. The others
// get plain defaults from their summary.
const employer = (fields) => ({ street: null, city: null, state: null, zip: null, contactName: null, phone: null, email: null, fax: null, position: 'Driver', to: null, reasonForLeaving: null, droveCmv: true, subjectToFmcsrs: true, dotTested: true, testedUnder: null, ...fields });
const HIRING_FORMS = ['application', 'rights_notice', 'employer_release', 'fcra_disclosure_authorization', 'clearinghouse_limited_consent', 'drug_alcohol_policy'];

export const HIRING_DETAILS = {
  h2: {
    applicant: {
      firstName: 'Priya', lastName: 'Nair', phone: '+16025550132', email: null, dateOfBirth: '1990-11-02', ssnOnFile: false,
      addresses: [{ street: '88 Palm Ln', city: 'Mesa', state: 'AZ', zip: '85201', from: '2022-01', to: null }],
      licenses: [{ state: 'AZ', number: 'D55501234', class: 'A', endorsements: [], expiresOn: '2029-11-02', commercial: true }],
      allLicensesListed: false,
      employers: [
        employer({ id: 'e1', name: 'Sonoran Logistics', city: 'Chandler', state: 'AZ', email: 'safety@sonoran.test', from: '2021-02', to: '2025-12' }),
      ],
    },
    applicationProblems: ['Licenses: confirm that every license held in the last 3 years is listed.', 'Employers: the reason for leaving Sonoran Logistics is missing.'],
    signed: { application: 7, 'company_policy:cp2': { daysAgo: 7, version: 'old' } },
    formsOutstanding: ['rights_notice', 'employer_release', 'fcra_disclosure_authorization', 'clearinghouse_limited_consent', 'drug_alcohol_policy'],
    employersToVerify: ['e1'],
    employerChecks: [{ employerId: 'e1', nextAutomatic: { kind: 'office_approval', on: null } }],
    esignConsentDaysAgo: 7,
  },
  h3: {
    applicant: {
      firstName: 'Jamal', middleName: 'R.', lastName: 'Brooks', phone: '+16025550133', email: 'jamal.brooks@example.test', dateOfBirth: null, ssnOnFile: true, ssnLast4: '4471',
      addresses: [
        { street: '1420 W Roosevelt St', city: 'Phoenix', state: 'AZ', zip: '85007', from: '2024-07', to: null },
        { street: '77 Sierra Vista Dr', city: 'Las Vegas', state: 'NV', zip: '89102', from: '2022-02', to: '2024-06' },
      ],
      licenses: [
        { state: 'AZ', number: 'D08812345', class: 'A', endorsements: ['N', 'T'], expiresOn: '2030-05-14', commercial: true },
        { state: 'NV', number: '1204417789', class: 'A', endorsements: [], expiresOn: '2024-07-30', commercial: true },
        { state: 'CA', number: 'B7712044', class: 'C', endorsements: [], expiresOn: '2023-02-01', commercial: false },
      ],
      allLicensesListed: true,
      experience: [
        { equipment: 'tractor_semitrailer', from: '2019-04', to: null, miles: 410000 },
        { equipment: 'reefer', from: '2021-03', to: '2024-06', miles: 260000 },
      ],
      accidents: [],
      noAccidents: true,
      violations: [{ date: '2024-09-18', location: 'Flagstaff, AZ', charge: 'Speeding 11–15 over the limit', penalty: '$180 fine' }],
      noViolations: false,
      licenseDenied: false,
      preEmploymentPositiveOrRefusal: false,
      employers: [
        employer({ id: 'e1', name: 'Swift Lines', street: '2200 S 75th Ave', city: 'Phoenix', state: 'AZ', zip: '85043', contactName: 'Karen Liu', phone: '+16025550190', email: 'safety@swiftlines.test', position: 'OTR driver', from: '2021-03', to: '2024-06', reasonForLeaving: 'Moved home to Phoenix.' }),
        employer({ id: 'e2', name: 'Desert Haulers', city: 'Tucson', state: 'AZ', contactName: 'Bo Grant', email: 'hr@deserthaulers.bounce.test', fax: '520-555-0133', from: '2024-07', to: '2025-11', reasonForLeaving: 'Seasonal work ended.' }),
        employer({ id: 'e3', name: 'Cactus Cafe', city: 'Phoenix', state: 'AZ', position: 'Cook', from: '2018-01', to: '2019-03', droveCmv: false, subjectToFmcsrs: false, dotTested: false }),
      ],
      employmentGaps: 'Drove for my uncle’s farm between jobs.',
    },
    employmentCoverageGaps: [{ scope: 'cmv_history', from: '2019-04', to: '2021-02' }],
    steps: {
      drugAlcoholPolicy: { materialsGivenDaysAgo: 9, receiptSignedDaysAgo: 9, recordedByName: 'Olive Office' },
      clearinghouse: { consentRequestedDaysAgo: 4, consentGivenDaysAgo: 3, queriedDaysAgo: 2, result: 'clear' },
      drugTest: { orderedDaysAgo: 3, clinic: 'Concentra Phoenix Sky Harbor', collectedDaysAgo: 3, result: 'negative', resultDaysAgo: 1 },
      medical: { expiresInDays: -1, examinerName: 'Dr. Ellen Park', registryNumber: '3344556677' },
    },
    canDriveNeeds: { medical: 'The certificate on file expired yesterday; waiting on his new one.', road_test: 'Give him a road test, or accept his CDL.' },
    signed: { ...Object.fromEntries(HIRING_FORMS.map((kind) => [kind, 3])), 'company_policy:cp1': 3, 'company_policy:cp2': 3 },
    files: [
      { id: 'hf3a', kind: 'cdl_front', originalName: 'cdl-front.jpg', daysAgo: 9, addedByName: 'Jamal Brooks' },
      { id: 'hf3b', kind: 'cdl_back', originalName: 'cdl-back.jpg', daysAgo: 9, addedByName: 'Jamal Brooks' },
      { id: 'hf3c', kind: 'medical_card', originalName: 'medical-card.jpg', daysAgo: 9, addedByName: 'Jamal Brooks' },
      { id: 'hf3d', kind: 'drug_test_result', originalName: 'ccf-negative.pdf', daysAgo: 1, addedByName: 'Olive Office', withheld: true },
    ],
    notes: [{ byName: 'Olive Office', daysAgo: 2, text: 'Called him about the medical; his exam is booked for Friday.' }],
    employersToVerify: ['e1', 'e2'],
    employerChecks: [
      { employerId: 'e1', sentTo: 'safety@swiftlines.test', firstSentDaysAgo: 3, attempts: [{ method: 'email', daysAgo: 3, automatic: true, delivery: 'delivered' }], nextAutomatic: { kind: 'reminder', inDays: 4 } },
      { employerId: 'e2', sentTo: 'hr@deserthaulers.bounce.test', firstSentDaysAgo: 3, attempts: [{ method: 'email', daysAgo: 3, automatic: true, delivery: 'bounced', deliveryDetail: 'mailbox unavailable' }], nextAutomatic: { kind: 'bounced', on: null } },
    ],
    esignConsentDaysAgo: 9,
  },
  h4: {
    applicant: {
      firstName: 'Ana', lastName: 'Torres', phone: '+16025550134', email: 'ana.torres@example.test', dateOfBirth: '1987-06-21', ssnOnFile: true, ssnLast4: '0912',
      addresses: [{ street: '300 E Camelback Rd', city: 'Phoenix', state: 'AZ', zip: '85012', from: '2020-05', to: null }],
      licenses: [{ state: 'AZ', number: 'D04455667', class: 'A', endorsements: ['H'], expiresOn: '2031-06-21', commercial: true }],
      allLicensesListed: true,
      employers: [
        employer({ id: 'e1', name: 'Mesa Freightways', city: 'Mesa', state: 'AZ', contactName: 'Tom Alvarez', email: 'records@mesafreight.test', from: '2022-01', to: '2026-01' }),
        employer({ id: 'e2', name: 'Valley Tank Lines', city: 'Glendale', state: 'AZ', phone: '+16235550150', from: '2020-03', to: '2021-12' }),
      ],
    },
    signed: Object.fromEntries(HIRING_FORMS.map((kind) => [kind, 6])),
    employersToVerify: ['e1', 'e2'],
    employerChecks: [
      { employerId: 'e1', nextAutomatic: { kind: 'office_approval', on: null } },
      { employerId: 'e2', nextAutomatic: { kind: 'office_approval', on: null } },
    ],
    esignConsentDaysAgo: 14,
  },
  h5: {
    applicant: {
      firstName: 'Dmitri', lastName: 'Volkov', phone: '+16025550135', email: null, dateOfBirth: '1979-02-08', ssnOnFile: true, ssnLast4: '5520',
      addresses: [{ street: '12 Oak St', city: 'Tempe', state: 'AZ', zip: '85281', from: '2019-08', to: null }],
      licenses: [
        { state: 'AZ', number: 'D01239876', class: 'A', endorsements: ['X'], expiresOn: '2028-02-08', commercial: true },
        { state: 'TX', number: '44120987', class: 'A', endorsements: [], expiresOn: '2024-03-01', commercial: true },
      ],
      allLicensesListed: true,
      employers: [
        employer({ id: 'e1', name: 'Knight Carriers', city: 'Phoenix', state: 'AZ', contactName: 'Lena Ortiz', email: 'verify@knight.test', from: '2022-04', to: '2025-12' }),
        employer({ id: 'e2', name: 'Red Rock Freight', city: 'Sedona', state: 'AZ', email: 'office@redrock.test', phone: '+19285550112', from: '2020-01', to: '2022-03' }),
        employer({ id: 'e3', name: 'Sunbelt Express', city: 'El Paso', state: 'TX', email: 'hr@sunbelt.bounce.test', from: '2019-01', to: '2019-12', testedUnder: 'FTA' }),
      ],
    },
    mvrStates: ['AZ', 'TX'],
    steps: {
      mvr: [
        { state: 'AZ', requestedDaysAgo: 21, receivedDaysAgo: 18, recordedByName: 'Olive Office' },
        { state: 'TX', requestedDaysAgo: 10, recordedByName: 'Olive Office' },
      ],
      psp: { wanted: true, orderedDaysAgo: 20 },
    },
    signed: { ...Object.fromEntries(HIRING_FORMS.map((kind) => [kind, 30])), psp_authorization: 30 },
    files: [{ id: 'hf5a', kind: 'mvr', state: 'AZ', originalName: 'mvr-az.pdf', daysAgo: 18, addedByName: 'Olive Office' }],
    employersToVerify: ['e1', 'e2', 'e3'],
    drugAlcoholAskedOf: ['e3'],
    employerChecks: [
      {
        employerId: 'e1', sentTo: 'verify@knight.test', firstSentDaysAgo: 29, respondedDaysAgo: 12,
        attempts: [{ method: 'email', daysAgo: 29, automatic: true, delivery: 'delivered' }],
        response: {
          respondentName: 'Lena Ortiz', respondentTitle: 'Safety manager', respondentPhone: '+16025550160', respondentEmail: 'verify@knight.test',
          employmentConfirmed: true, nameOnRecords: 'Dmitri Volkov', employedFrom: '2022-04', employedTo: '2025-12', position: 'Company driver',
          droveCmv: true, subjectToFmcsrs: true, safetySensitive: true, reasonForLeaving: 'Resigned', driverClass: 'company_driver', driverType: 'solo',
          eligibleForRehire: 'upon_review', equipmentDriven: ['tractor_semitrailer'], trailerDriven: ['dry_van', 'reefer'], milesPerWeek: 2500,
          alcoholTest04: false, positiveDrugTest: true, refusedTest: false, returnToDutyCompleted: true, followUpCompleted: false,
          noAccidents: false, accidents: [{ date: '2024-02-11', location: 'Kingman, AZ', injuries: 0, fatalities: 0, hazmatReleased: false, dotRecordable: false, preventable: true, vehicle: 'tractor_semitrailer', description: 'Backed into a pole at a dock.' }],
          comments: 'Good driver; follow-up testing was still running when he left.',
        },
      },
      {
        employerId: 'e2', sentTo: 'office@redrock.test', firstSentDaysAgo: 27,
        attempts: [
          { method: 'email', daysAgo: 27, automatic: true, delivery: 'delivered' },
          { method: 'phone', daysAgo: 15, byName: 'Olive Office', note: 'Left a message with the front desk.' },
        ],
        nextAutomatic: { kind: 'reminder', inDays: 1 },
      },
      {
        employerId: 'e3', sentTo: 'hr@sunbelt.bounce.test', firstSentDaysAgo: 20,
        attempts: [
          { method: 'email', daysAgo: 20, automatic: true, delivery: 'bounced', deliveryDetail: 'no such user' },
          { method: 'email', daysAgo: 13, automatic: false, byName: 'Olive Office', delivery: 'bounced', deliveryDetail: 'no such user' },
        ],
        nextAutomatic: { kind: 'bounced', on: null },
      },
    ],
    hiredByName: 'Mona Manager',
    filed: 9,
    esignConsentDaysAgo: 39,
  },
  h12: {
    applicant: {
      firstName: 'Mona', lastName: 'Manager', email: 'manager@stand-in.test',
      employers: [
        employer({ id: 'e1', name: 'Copper State Transport', city: 'Tucson', state: 'AZ', email: 'safety@copperstate.test', from: '2018-05', to: '2023-01' }),
      ],
    },
    signed: { application: 20 },
    employersToVerify: ['e1'],
    employerChecks: [{ employerId: 'e1', sentTo: 'safety@copperstate.test', firstSentDaysAgo: 15, attempts: [{ method: 'email', daysAgo: 15, automatic: true, delivery: 'delivered' }], nextAutomatic: { kind: 'reminder', inDays: 0 } }],
    employerRequestsApprovedDaysAgo: 15,
    employerRequestsApprovedByName: 'Olive Office',
    employerRelease: { title: 'Release to contact previous employers', signedDaysAgo: 400, usable: true, problem: null },
    employerWindow: { endsOn: '2023-02-01', source: 'hire_date' },
  },
};

// Papers kept for a recruited person who has no application yet (Cody Candidate).
export const CANDIDATE_PAPERS = {
  u7: {
    createdDaysAgo: 9,
    files: [
      { id: 'cf1', originalName: 'cdl-front.jpg', kind: 'png', uploadedDaysAgo: 9 },
      { id: 'cf2', originalName: 'medical-card.pdf', kind: 'pdf', uploadedDaysAgo: 9, attachedDocumentId: 'd3' },
      { id: 'cf3', originalName: 'previous-employer-letter.pdf', kind: 'pdf', uploadedDaysAgo: 6 },
    ],
    notes: [
      { byName: 'Dale Dispatcher', daysAgo: 9, note: 'Met him at the truck stop in Tolleson; interested in regional runs.' },
      { byName: 'Mona Manager', daysAgo: 6, note: 'Waiting on his medical card renewal before we send the link.' },
    ],
  },
};

// What a driver's own file gives MVRcheck when the order form leaves a box empty.
export const DRIVER_LICENSES = {
  u4: { firstName: 'Dora', lastName: 'Driver', dateOfBirth: '1988-07-02', licenseNumber: 'D12345678', state: 'AZ' },
};

// Days before the stand-in starts.
export const MVR_ORDERS = [
  {
    id: 'm1', providerOrderId: 'MVC-20418', orderType: 'STATE_MVR', licenseState: 'AZ', status: 'flagged_for_review', needsReview: true,
    subject: { kind: 'driver', name: 'Dora Driver', driverUserId: 'u4' }, placedThroughApi: true, orderedDaysAgo: 6, orderedByName: 'Olive Office', purpose: 'annual',
    licenseLast4: '5678', recordDaysAgo: 5, dmvStatus: 'VALID', medicalCertStatus: 'CERTIFIED', report: 'pdf', filedDocumentId: 'd4',
    violations: [
      { id: 'mv1', violationDaysAgo: 200, description: 'Speeding 16–20 over the limit', code: 'S92', points: 3, serious: true, moving: true },
      { id: 'mv2', violationDaysAgo: 420, description: 'License suspended — failure to appear', code: 'D45', points: 0, major: true, moving: false },
    ],
    flags: [{ rule: 'suspension_3y', sentence: 'The record shows a suspension in the last three years.' }],
    deliveries: [{ receivedDaysAgo: 5, outcome: 'report filed', providerStatus: 'COMPLETE' }],
    providerFields: ['orderId', 'status', 'license.state', 'license.number', 'violations[].code', 'violations[].date'],
  },
  {
    id: 'm2', providerOrderId: 'MVC-20460', orderType: 'STATE_MVR', licenseState: 'AZ', status: 'completed',
    subject: { kind: 'candidate', name: 'Jamal Brooks', hiringId: 'h3' }, placedThroughApi: true, orderedDaysAgo: 3, orderedByName: 'Mona Manager', purpose: 'pre_employment',
    licenseLast4: '9921', recordDaysAgo: 2, dmvStatus: 'VALID', report: 'pdf', filedHiringFileId: 'hf1', deliveries: [{ receivedDaysAgo: 2, outcome: 'report filed', providerStatus: 'COMPLETE' }],
  },
  {
    id: 'm3', providerOrderId: 'MVC-20461', orderType: 'STATE_MVR', licenseState: 'NV', status: 'failed',
    subject: { kind: 'candidate', name: 'Jamal Brooks', hiringId: 'h3' }, placedThroughApi: true, orderedDaysAgo: 3, orderedByName: 'Mona Manager', purpose: 'pre_employment',
    lastProblem: 'MVRcheck found no license with that number in Nevada.', deliveries: [{ receivedDaysAgo: 3, outcome: 'failed', providerStatus: 'NO_RECORD' }],
  },
  {
    id: 'm4', providerOrderId: 'MVC-20390', orderType: 'PSP', licenseState: null, status: 'completed',
    subject: { kind: 'candidate', name: 'Ana Torres', hiringId: 'h4' }, placedThroughApi: true, orderedDaysAgo: 5, orderedByName: 'Olive Office', purpose: 'pre_employment',
    report: 'pdf', filedHiringFileId: 'hf2', reviewedDaysAgo: 4, reviewedByName: 'Mona Manager',
    psp: {
      crashes5y: 1, crashesListed: true, crashes: [{ daysAgo: 700, state: 'NM', fatalities: 0, injuries: 1, towAway: true, hazmatReleased: false }],
      inspections3y: 4, inspectionsListed: true,
      inspections: [
        { daysAgo: 100, state: 'AZ', level: 1, driverOutOfService: false, vehicleOutOfService: true },
        { daysAgo: 300, state: 'AZ', level: 2 }, { daysAgo: 500, state: 'CA', level: 3 }, { daysAgo: 800, state: 'NV', level: 2 },
      ],
      driverOosInspections: 0,
      violations: [
        { daysAgo: 100, description: 'Brake out of adjustment', code: '393.47(e)', category: 'vehicle', outOfService: true },
        { daysAgo: 300, description: 'Log not current', code: '395.8(f)(1)', category: 'driver' },
      ],
    },
    deliveries: [{ receivedDaysAgo: 5, outcome: 'report filed', providerStatus: 'COMPLETE' }],
  },
  {
    id: 'm5', providerOrderId: 'MVC-20470', orderType: 'CDLIS', licenseState: null, status: 'pending',
    subject: { kind: 'driver', name: 'Mona Manager', driverUserId: 'u2' }, placedThroughApi: true, orderedDaysAgo: 1, orderedByName: 'Olive Office', purpose: 'annual',
  },
  {
    id: 'm6', providerOrderId: 'PORTAL-7781', orderType: 'STATE_MVR', licenseState: 'TX', status: 'completed',
    subject: { kind: 'unassigned', name: 'Ray Ortega' }, orderedDaysAgo: 2, recordDaysAgo: 2, dmvStatus: 'VALID', report: 'pdf',
    deliveries: [{ receivedDaysAgo: 2, outcome: 'kept until attached', providerStatus: 'COMPLETE' }],
  },
  {
    id: 'm7', providerOrderId: 'SBX-0001', orderType: 'STATE_MVR', licenseState: 'AZ', status: 'completed',
    subject: { kind: 'unassigned', name: 'Jordan MVRcheck Test Applicant' }, orderedDaysAgo: 8, report: 'pdf',
    deliveries: [{ receivedDaysAgo: 8, outcome: 'kept until attached', providerStatus: 'COMPLETE' }],
  },
  {
    id: 'm8', providerOrderId: 'MVC-19002', orderType: 'STATE_MVR', licenseState: 'CA', status: 'completed',
    subject: { kind: 'driver', name: 'Dora Driver', driverUserId: 'u4' }, placedThroughApi: true, orderedDaysAgo: 330, orderedByName: 'Olive Office', purpose: 'annual',
    licenseLast4: '5678', recordDaysAgo: 329, report: 'pdf', filedDocumentId: 'd4', reviewedDaysAgo: 328, reviewedByName: 'Mona Manager', reviewNote: 'Clean record; nothing to act on.',
  },
];

// Signing and tutorials: the carrier's electronic-signature notice, the forms someone at
// the company signs, the training films with the requests sent for them, and what the
// send dialog knows of each driver. Days count from the day the stand-in starts.

export const ESIGN_NOTICE = {
  version: 'esign-2026-01',
  reason: null,
  text: [
    'Consent to electronic records and signatures',
    'Stand-in Freight LLC would like to give you the papers of your driver file and ask for your signature electronically, in this app, instead of on paper.',
    'You have the right to have any of these documents on paper instead. If you want one on paper, tell the office and it is printed for you to sign by hand; nothing else changes.',
    'This consent applies to every document the carrier asks you to sign in this app while you drive for it: policies, consents, acknowledgments and training sheets.',
    'You may withdraw this consent at any time by telling the office in writing or by phone. Withdrawing it does not undo what you already signed, and from then on you are sent paper.',
    'To get a paper copy of anything you signed electronically, call the office or ask for it at any time; it costs you nothing.',
    'To open and sign documents you need a phone or computer with this app and a connection. If that changes, tell the office.',
  ].join('\n\n'),
};

// Forms of a driver's file that someone at the company signs, by document type.
export const COMPANY_SIGNED_FORMS = [{ typeCode: 'ARV', formTitle: 'Annual review of the driving record' }];

// `durationSec` of v1 is the clip's own length, so it can be watched to the end here.
export const TRAINING_VIDEOS = [
  {
    id: 'v1',
    title: 'What to do with a flat tire',
    description: 'Where to stop, the triangles, and who to call.',
    originalName: 'flat-tire.mp4',
    mimeType: 'video/mp4',
    size: 11415,
    durationSec: 2,
    version: '7c1e0a94d2b35f86e019',
    uploadedDaysAgo: 30,
    uploadedByName: 'Olive Office',
    schedules: [{ id: 'sc1', sendInDays: 12, audience: 'all', driverCount: null, note: 'Every driver, once a year.', reason: 'monthly', status: 'pending' }],
  },
  {
    id: 'v2',
    title: 'Coupling and uncoupling a trailer',
    description: null,
    originalName: 'coupling.mov',
    mimeType: 'video/quicktime',
    size: 157_286_400,
    durationSec: 312,
    version: 'e44b9a0c7d1f2386ab50',
    uploadedDaysAgo: 90,
    uploadedByName: 'Mona Manager',
    schedules: [
      { id: 'sc2', sendInDays: -20, audience: 'some', driverCount: 2, note: null, reason: 'new_driver', status: 'sent', sentCount: 1, failedCount: 1 },
    ],
  },
  {
    id: 'v3',
    title: 'Winter chains (2024)',
    description: 'Replaced by the 2026 cut.',
    originalName: 'chains-2024.mp4',
    mimeType: 'video/mp4',
    size: 52_428_800,
    durationSec: 4210,
    version: '90ab7e11c4d3f5a2b8c6',
    uploadedDaysAgo: 400,
    uploadedByName: null,
    retiredDaysAgo: 60,
    schedules: [],
  },
];

// Signature requests for the films, beside the other signature requests.
export const TRAINING_REQUESTS = [
  { videoId: 'v1', driverUserId: 'u4', status: 'sent', requestedDaysAgo: 3, requestedByName: 'Olive Office', note: 'Watch it before your next run, please.', reason: 'other', watchedUpToSec: 0 },
  { videoId: 'v2', driverUserId: 'u4', status: 'signed', requestedDaysAgo: 20, signedDaysAgo: 19, raisedAutomatically: true, reason: 'new_driver', watchedUpToSec: 312, watchedDaysAgo: 19, remindersSent: 1, lastRemindedDaysAgo: 19 },
  { videoId: 'v2', driverUserId: 'u2', status: 'sent', requestedDaysAgo: 20, raisedAutomatically: true, reason: 'new_driver', watchedUpToSec: 140, remindersSent: 2, lastRemindedDaysAgo: 5 },
];

// What the send dialog shows of each driver beyond the user record.
export const DRIVER_FACTS = {
  u4: { hiredDaysAgo: 40, accidentsRecent: 0 },
  u2: { hiredDaysAgo: 900, accidentsRecent: 1, lastAccidentDaysAgo: 75 },
};

// Financials: the figures read from Quarro and the bank record, laid out around the day
// the stand-in starts so that "this year" and "last month" always have content.

// The fleet's calendar day of a moment, as YYYY-MM-DD: what the pages call today there, which is
// not the UTC day for seven hours of every UTC day.
export function fleetDay(ms) {
  return new Intl.DateTimeFormat('en-CA', { timeZone: COMPANY.fleetTimezone, year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date(ms));
}

// The calendar date `days` after the UTC day of `ms`, as YYYY-MM-DD.
export function isoDay(ms, days = 0) {
  return new Date(ms + days * 86_400_000).toISOString().slice(0, 10);
}

// YYYY-MM of the month `back` months before the one holding `ms`.
export function monthBack(ms, back) {
  const date = new Date(ms);
  const first = new Date(Date.UTC(date.getUTCFullYear(), date.getUTCMonth() - back, 1));
  return first.toISOString().slice(0, 7);
}

// Quarro's revenue, driver settlements and fuel for a month, by its place in the year.
export function quarroMonth(month) {
  const n = Number(month.slice(5, 7));
  const revenue = 41_250 + n * 1_375.5;
  return { revenue, settlements: Math.round(revenue * 0.62 * 100) / 100, fuel: 6_180 + (n % 3) * 412.25 };
}

// Unpaid invoices: customer, number, total, open, days past due.
export const INVOICES = [
  ['Redline Produce Co.', '1041', 4_850, 4_850, -12],
  ['Redline Produce Co.', '1029', 5_200, 5_200, 18],
  ['Redline Produce Co.', '1017', 3_975.5, 3_975.5, 47],
  ['Redline Produce Co.', '1003', 2_400, 1_200, 96],
  ['Desert Sun Grocers', '1038', 3_100, 3_100, 3],
  ['Desert Sun Grocers', '1022', 2_650, 2_650, 72],
  ['Mesa Building Supply', '1040', 1_980, 1_980, -5],
  ['Mesa Building Supply', '1011', 1_450.25, 1_450.25, 121],
  ['', '1035', 900, 900, 33],
];

// Bank lines each month: day, description, amount, category (null: still to be filed).
export const MONTHLY_BANK_LINES = [
  [2, 'QUARRO FREIGHT SETTLEMENT DEPOSIT', 38_400, 'grossFreightRevenue'],
  [5, 'DRIVER SETTLEMENT ACH', -11_800, 'settlements'],
  [9, 'PILOT FLYING J FLEET CARD', -1_215.4, 'fleetSupportFuel'],
  [12, 'TA TRUCK SERVICE REPAIR', -860.75, 'fleetRepairs'],
  [15, 'PROGRESSIVE COMMERCIAL INS', -2_450, 'insurance'],
  [16, 'DRIVER SETTLEMENT ACH', -11_650, 'settlements'],
  [18, 'MESA YARD RENT', -1_100, 'yardRent'],
  [20, 'QUARRO FREIGHT SETTLEMENT DEPOSIT', 36_925.5, 'grossFreightRevenue'],
  [22, 'ELD SUBSCRIPTION MOTIVE', -389, 'softwareAdmin'],
  [25, 'ONLINE TRANSFER TO OWNER', -4_000, 'ownerDraws'],
  [27, 'CHECK 1187', -642.18, null],
];

export const QUICKBOOKS_STATUS = {
  configured: true,
  environment: 'production',
  connected: true,
  companyName: 'Stand-in Freight LLC',
  connectedByName: 'Olive Office',
  lastError: null,
  bankAccount: { id: '35', name: 'Operating checking ··1234' },
};

// --- Driver pay: pay statements by period as read from Quarro, the pay check, and the
// saved pay plans, laid out around the day the stand-in starts (days below count from it).
// Line haul is paid at 75%, the fuel surcharge at 100%, detention flat.

const roundCents = (value) => Math.round(value * 100) / 100;

// A load: [legId, orderNumber, from, to, startsOn (day), loadedMiles, lineHaul, fuelSurcharge, detention]
function payLoad(ms, [legId, orderNumber, from, to, day, loadedMiles, lineHaul, fuelSurcharge, detention = 0]) {
  const lineHaulPaid = roundCents(lineHaul * 0.75);
  return {
    legId,
    orderNumber,
    from,
    to,
    startsOn: isoDay(ms, day),
    stops: 2,
    loadedMiles,
    lineHaul,
    fuelSurcharge,
    charges: roundCents(lineHaul + fuelSurcharge + detention),
    lineHaulPaid,
    fuelSurchargePaid: fuelSurcharge,
    otherPaid: detention,
    earnings: roundCents(lineHaulPaid + fuelSurcharge + detention),
  };
}

function payStatement(ms, statementId, name, { status = 'Approved', loads, insurance = 0, license = 0, fuel = 0, reimbursements = 0, bonus = 0, emptyMiles = 0 }) {
  const held = loads.map((load) => payLoad(ms, load));
  const sum = (pick) => roundCents(held.reduce((total, load) => total + pick(load), 0));
  const lineHaul = sum((load) => load.lineHaul);
  const fuelSurcharge = sum((load) => load.fuelSurcharge);
  const detention = sum((load) => load.otherPaid);
  const earnings = roundCents(sum((load) => load.earnings) + bonus);
  const deductions = roundCents(insurance + license + fuel);
  return {
    statementId,
    name,
    status,
    orders: held.length,
    loadedMiles: sum((load) => load.loadedMiles ?? 0),
    emptyMiles,
    earnings,
    reimbursements,
    deductions,
    fuel,
    pay: roundCents(earnings + reimbursements - deductions),
    earningsByKind: [
      { kind: 'lineHaul', base: lineHaul, amount: roundCents(lineHaul * 0.75), fixed: 0 },
      { kind: 'fuelSurcharge', base: fuelSurcharge, amount: fuelSurcharge, fixed: 0 },
      ...(detention ? [{ kind: 'detention', base: 0, amount: 0, fixed: detention }] : []),
      ...(bonus ? [{ kind: 'other', base: 0, amount: 0, fixed: bonus }] : []),
    ],
    truckCosts: { insurance, license },
    loads: held,
  };
}

// A period of 14 days ending `end` days from the start, paid 5 days after its end.
function payPeriod(ms, id, end, drivers) {
  const sum = (field) => roundCents(drivers.reduce((total, driver) => total + driver[field], 0));
  return {
    id,
    startsOn: isoDay(ms, end - 13),
    endsOn: isoDay(ms, end),
    payDate: isoDay(ms, end + 5),
    drivers,
    totals: {
      drivers: drivers.length,
      orders: sum('orders'),
      loadedMiles: sum('loadedMiles'),
      emptyMiles: sum('emptyMiles'),
      earnings: sum('earnings'),
      reimbursements: sum('reimbursements'),
      deductions: sum('deductions'),
      fuel: sum('fuel'),
      pay: sum('pay'),
    },
  };
}

const TRUCK_COSTS = { insurance: 527.83, license: 50 };

// The periods, newest first as the service lists them: the newest is paid in 3 days.
export function payPeriods(ms) {
  return [
    payPeriod(ms, 'pp-1', -2, [
      payStatement(ms, 'st-1-dora', 'Dora Driver', {
        ...TRUCK_COSTS,
        fuel: 412.6,
        emptyMiles: 140,
        loads: [
          ['leg-10417', '10417', 'Phoenix, AZ', 'El Paso, TX', -15, 432, 1850, 310, 75],
          ['leg-10422', '10422', 'El Paso, TX', 'Dallas, TX', -12, 636, 2300, 420],
          ['leg-10431', '10431', 'Dallas, TX', 'Tucson, AZ', -7, null, 2650, 480],
        ],
      }),
      payStatement(ms, 'st-1-mona', 'Mona Manager', {
        status: 'Draft',
        reimbursements: 64.2,
        emptyMiles: 60,
        loads: [['leg-10425', '10425', 'Phoenix, AZ', 'Las Vegas, NV', -11, 298, 1200, 190]],
      }),
    ]),
    payPeriod(ms, 'pp-2', -16, [
      payStatement(ms, 'st-2-dora', 'Dora Driver', {
        ...TRUCK_COSTS,
        fuel: 388.1,
        emptyMiles: 95,
        bonus: 50,
        loads: [
          ['leg-10377', '10377', 'Phoenix, AZ', 'Albuquerque, NM', -28, 421, 1700, 280],
          ['leg-10389', '10389', 'Albuquerque, NM', 'Denver, CO', -25, 447, 1750, 300, 150],
        ],
      }),
      payStatement(ms, 'st-2-mona', 'Mona Manager', {
        emptyMiles: 40,
        loads: [['leg-10391', '10391', 'Phoenix, AZ', 'San Diego, CA', -22, 355, 1400, 220]],
      }),
      payStatement(ms, 'st-2-rita', 'Rita Retired', {
        ...TRUCK_COSTS,
        fuel: 295.4,
        loads: [['leg-10380', '10380', 'Tucson, AZ', 'Los Angeles, CA', -27, 487, 1900, 330]],
      }),
    ]),
    payPeriod(ms, 'pp-3', -30, [
      payStatement(ms, 'st-3-dora', 'Dora Driver', {
        ...TRUCK_COSTS,
        fuel: 402.75,
        loads: [
          ['leg-10340', '10340', 'Phoenix, AZ', 'Salt Lake City, UT', -42, 651, 2500, 410],
          ['leg-10352', '10352', 'Salt Lake City, UT', 'Boise, ID', -36, 340, 1300, 210],
        ],
      }),
      payStatement(ms, 'st-3-mona', 'Mona Manager', {
        loads: [['leg-10348', '10348', 'Phoenix, AZ', 'Flagstaff, AZ', -40, 145, 650, 90]],
      }),
      payStatement(ms, 'st-3-rita', 'Rita Retired', {
        ...TRUCK_COSTS,
        fuel: 310,
        loads: [['leg-10344', '10344', 'Tucson, AZ', 'San Antonio, TX', -41, 880, 2900, 520]],
      }),
    ]),
    payPeriod(ms, 'pp-4', -44, [
      payStatement(ms, 'st-4-dora', 'Dora Driver', {
        ...TRUCK_COSTS,
        fuel: 350.3,
        loads: [['leg-10301', '10301', 'Phoenix, AZ', 'Oklahoma City, OK', -56, 1005, 3100, 560]],
      }),
      payStatement(ms, 'st-4-mona', 'Mona Manager', {
        loads: [['leg-10305', '10305', 'Phoenix, AZ', 'Yuma, AZ', -54, 185, 800, 120]],
      }),
    ]),
  ];
}

// The pay check: a load whose line haul was billed higher after Dora was paid on it, a
// lumper checked already, and Mona's statement that changed after its pay day.
export function payCheck(ms) {
  return {
    compared: 14,
    notComparable: 1,
    differing: 2,
    open: 1,
    loads: [
      {
        key: 'load-10389',
        fingerprint: 'fp-10389-a',
        orderId: 'ord-10389',
        number: '10389',
        drivers: ['Dora Driver'],
        payDates: [isoDay(ms, -11)],
        billed: 2350,
        paidOn: 2050,
        owed: 225,
        types: [
          { name: 'Line Haul', shape: 'changed', billed: 2050, paidOn: 1750, percent: 75, owed: 225 },
          { name: 'Fuel Surcharge', shape: 'changed', billed: 300, paidOn: 300, percent: 100, owed: 0 },
        ],
        hold: null,
        setLines: [],
        payDayChange: null,
        mark: null,
      },
      {
        key: 'load-10352',
        fingerprint: 'fp-10352-a',
        orderId: 'ord-10352',
        number: '10352',
        drivers: ['Dora Driver'],
        payDates: [isoDay(ms, -25)],
        billed: 1585,
        paidOn: 1510,
        owed: 75,
        types: [{ name: 'Lumper', shape: 'notOnStatement', billed: 75, paidOn: 0, percent: 100, owed: 75 }],
        hold: null,
        setLines: [],
        payDayChange: null,
        mark: { note: 'Lumper paid by the company at the dock.', checkedAt: `${isoDay(ms, -21)}T17:05:00Z`, checkedByName: 'Olive Office' },
      },
    ],
    statements: [
      {
        key: 'statement-st-2-mona',
        fingerprint: 'fp-st-2-mona-a',
        statementId: 'st-2-mona',
        driver: 'Mona Manager',
        periodId: 'pp-2',
        startsOn: isoDay(ms, -29),
        endsOn: isoDay(ms, -16),
        payDate: isoDay(ms, -11),
        late: true,
        copiedAt: `${isoDay(ms, -10)}T14:00:00Z`,
        was: { pay: 1270, earnings: 1270, reimbursements: 0, deductions: 0 },
        now: { pay: 1345, earnings: 1345, reimbursements: 0, deductions: 0 },
        difference: 75,
        lines: [
          {
            change: 'added',
            id: 'line-88121',
            orderNumber: '10391',
            description: 'Detention - 3 hours at the receiver',
            was: null,
            now: { payType: 'detention', unit: 'hour', rate: 25, quantity: 3, splitRatio: 1, amount: 75 },
          },
        ],
        mark: null,
      },
    ],
  };
}

// The plans saved for everyone who opens Financials, four days before the start.
export const PAY_PLANS = {
  current: {
    percents: { lineHaul: 75, drops: null, detention: null, fuelSurcharge: 100 },
    truckCosts: { insurance: 527.83, license: 50, eld: 0, prepass: 0, fuelTax: 0, maintenance: 0 },
  },
  proposed: {
    percents: { lineHaul: 80, drops: 80, detention: null, fuelSurcharge: 100 },
    truckCosts: { insurance: 527.83, license: 50, eld: 25.85, prepass: 7.75, fuelTax: 48, maintenance: 0 },
  },
  trucks: 3,
  driverTerms: [{ name: 'Mona Manager', lineHaul: 78, fuelSurcharge: null, truckCosts: null }],
};
export const payPlansSaved = (ms) => ({ updatedAt: `${isoDay(ms, -4)}T18:30:00Z`, updatedByName: 'Olive Office' });

// Sending and messages: what the outbox can send and has sent, the phone book with its
// calls and texts, and the messages to drivers. Times are minutes before the stand-in
// starts (`minutesAgo`). `file` names one of the outbox's sample files: pdf, png, video,
// audio, or pinned (a PDF behind the document PIN).
export const OUTBOX_ACCIDENT_ID = 'acc1';

export const OUTBOX_FILES = [
  { source: 'document', sourceId: 'd1', fileName: 'dora-cdl-2025.pdf', about: 'CDL licence — Dora Driver', typeCode: 'CDL', typeLabel: 'CDL licence', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: null, minutesAgo: 380 * 1440, file: 'pdf' },
  { source: 'document', sourceId: 'd3', fileName: 'dora-medical-card.pdf', about: 'Medical card — Dora Driver', typeCode: 'MEC', typeLabel: 'Medical card', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: null, minutesAgo: 700 * 1440, file: 'pinned' },
  { source: 'document', sourceId: 'd5', fileName: 'unit-101-registration.png', about: 'Registration — unit 101', typeCode: 'REG', typeLabel: 'Registration', driverUserId: null, driverName: null, unitNumber: '101', minutesAgo: 360 * 1440, file: 'png' },
  { source: 'document', sourceId: 'd10', fileName: 'acme-verification.pdf', about: null, typeCode: 'PEV', typeLabel: 'Previous employer verification', driverUserId: 'u2', driverName: 'Mona Manager', unitNumber: null, minutesAgo: 900 * 1440, file: 'pdf' },
  { source: 'company', sourceId: 'k1', fileName: 'operating-authority.pdf', about: 'Operating authority (MC)', typeCode: 'AUTH', typeLabel: 'Operating authority', driverUserId: null, driverName: null, unitNumber: null, minutesAgo: 200 * 1440, file: 'pdf' },
  { source: 'accident', sourceId: 'ad1', parentId: OUTBOX_ACCIDENT_ID, fileName: 'front-bumper.png', about: 'Accident photo — front bumper, unit 101', typeCode: 'ACC_PHOTO', typeLabel: 'Accident photo', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', minutesAgo: 3 * 1440, file: 'png' },
  { source: 'accident', sourceId: 'ad2', parentId: OUTBOX_ACCIDENT_ID, fileName: 'police-report.pdf', about: 'Police report — unit 101', typeCode: 'POLICE', typeLabel: 'Police report', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', minutesAgo: 2 * 1440, file: 'pdf' },
  { source: 'accident', sourceId: 'ad3', parentId: OUTBOX_ACCIDENT_ID, fileName: 'dashcam.webm', about: 'Dashcam clip — unit 101', typeCode: 'DASHCAM', typeLabel: 'Dashcam clip', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', minutesAgo: 3 * 1440, file: 'video' },
  { source: 'accident', sourceId: 'ad4', parentId: 'acc2', fileName: 'voice-note.wav', about: 'Voice note from the driver', typeCode: 'VOICE', typeLabel: 'Voice note', driverUserId: 'u2', driverName: 'Mona Manager', unitNumber: '102', minutesAgo: 40 * 1440, file: 'audio' },
  { source: 'roadside', sourceId: 'ri1', fileName: 'inspection-level-2.pdf', about: 'DOT inspection — Level 2, unit 102', typeCode: 'INSPECTION', typeLabel: 'Inspection report', driverUserId: 'u2', driverName: 'Mona Manager', unitNumber: '102', minutesAgo: 12 * 1440, file: 'pdf' },
  { source: 'pod', sourceId: 'pp1', fileName: 'POD-55120-truck101-p1.png', about: 'POD — Load 55120', typeCode: 'POD', typeLabel: 'POD', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', minutesAgo: 1440, file: 'png' },
];

export const SENT_MESSAGES = [
  {
    id: 'om1',
    subject: 'Accident documents — unit 101',
    body: 'Good afternoon,\nplease find the documents for the claim.',
    to: ['claims@harbor-mutual.example'],
    cc: [],
    sentByName: 'Olive Office',
    minutesAgo: 60,
    status: 'delivered',
    mode: 'attachment',
    files: [
      { source: 'accident', sourceId: 'ad1', shared: false, opened: 0 },
      { source: 'accident', sourceId: 'ad2', shared: false, opened: 0 },
    ],
    events: [
      { type: 'Send', minutesAgo: 60, recipients: ['claims@harbor-mutual.example'] },
      { type: 'Delivery', minutesAgo: 59, recipients: ['claims@harbor-mutual.example'], detail: '250 2.0.0 OK queued as 7F3A2' },
    ],
  },
  {
    id: 'om2',
    subject: 'Driver file — Dora Driver',
    body: '',
    to: ['hr@acme-staffing.example', 'ann.lee@acme-staffing.example'],
    cc: ['office@stand-in.test'],
    sentByName: 'Mona Manager',
    minutesAgo: 3 * 1440,
    status: 'sent',
    mode: 'link',
    files: [
      { source: 'document', sourceId: 'd1', shared: true, opened: 2, lastOpenedMinutesAgo: 2 * 1440 },
      { source: 'document', sourceId: 'd10', shared: true, opened: 0 },
    ],
    events: [{ type: 'Send', minutesAgo: 3 * 1440, recipients: ['hr@acme-staffing.example', 'ann.lee@acme-staffing.example'] }],
  },
  {
    id: 'om3',
    subject: 'Operating authority',
    body: 'As asked on the phone.',
    to: ['permits@state-dot.example'],
    cc: [],
    sentByName: 'Dale Dispatcher',
    minutesAgo: 9 * 1440,
    status: 'failed',
    failureDetail: 'the mail service refused the message',
    mode: 'attachment',
    fellBackToLinks: true,
    files: [{ source: 'company', sourceId: 'k1', shared: true, opened: 0 }],
    events: [{ type: 'Reject', minutesAgo: 9 * 1440, recipients: ['permits@state-dot.example'], detail: 'Message rejected: attachment too large for this account' }],
  },
];

export const CONTACTS = [
  { id: 'ct1', name: 'Dora Driver', phone: '+16025550104', kind: 'driver', company: null, email: 'driver@stand-in.test', unitNumber: '101', notes: 'Prefers a text before 7 am.', active: true },
  { id: 'ct2', name: 'Accounts payable', phone: '+14805550190', kind: 'customer', company: 'Acme Foods', email: 'ap@acme-foods.example', unitNumber: null, notes: 'PODs within 24 hours or they hold the payment.', active: true },
  { id: 'ct3', name: 'Claims department', phone: '+18005550143', kind: 'other', company: 'Harbor Mutual Insurance', email: 'claims@harbor-mutual.example', unitNumber: null, notes: null, active: true },
  { id: 'ct4', name: 'Desert Truck Repair', phone: '+16025550177', kind: 'vendor', company: 'Desert Truck Repair LLC', email: null, unitNumber: null, notes: 'Open 6 am to 10 pm, tows on weekends.', active: true },
  { id: 'ct5', name: 'Old tyre shop', phone: '+16025550199', kind: 'vendor', company: 'Valley Tyres', email: 'sales@valley-tyres.example', unitNumber: null, notes: 'Closed down in 2025.', active: false },
];

export const CALLS = [
  {
    id: 'cl1',
    direction: 'outbound',
    contactName: 'Dora Driver',
    fromNumber: COMPANY.fleetPhoneNumber,
    toNumber: '+16025550104',
    notes: 'Your load at Acme Foods is ready for pick-up at door 4.',
    status: 'completed',
    durationSeconds: 42,
    minutesAgo: 90,
    recording: true,
    transcript: [
      { role: 'assistant', text: 'Hello, this is the office of Stand-in Freight. Your load at Acme Foods is ready for pick-up at door 4.' },
      { role: 'caller', text: 'Door 4, got it. I will be there in twenty minutes.' },
      { role: 'assistant', text: '[call ended by the caller]' },
    ],
  },
  {
    id: 'cl2',
    direction: 'inbound',
    contactName: null,
    fromNumber: '+14805550190',
    toNumber: COMPANY.fleetPhoneNumber,
    notes: null,
    status: 'completed',
    durationSeconds: 125,
    minutesAgo: 26 * 60,
    recording: true,
    transcript: [{ role: 'assistant', text: '[no speech detected]' }],
  },
  { id: 'cl3', direction: 'outbound', contactName: 'Desert Truck Repair', fromNumber: COMPANY.fleetPhoneNumber, toNumber: '+16025550177', notes: 'Unit 102 needs a tow from mile 212.', status: 'no-answer', durationSeconds: 0, minutesAgo: 3 * 1440, recording: false, transcript: [] },
];

export const TEXTS = [
  { id: 'sm1', direction: 'outbound', contactId: 'ct1', fromNumber: COMPANY.fleetPhoneNumber, toNumber: '+16025550104', body: 'Please send the POD for load 55120 when you can.', status: 'delivered', deliveryNote: 'Delivered to the handset', provider: 'corvessa', minutesAgo: 45 },
  { id: 'sm2', direction: 'inbound', contactId: 'ct1', fromNumber: '+16025550104', toNumber: COMPANY.fleetPhoneNumber, body: 'Sent it from the app just now.', status: 'received', deliveryNote: null, provider: 'corvessa', minutesAgo: 40 },
  { id: 'sm3', direction: 'outbound', contactId: 'ct2', fromNumber: COMPANY.fleetPhoneNumber, toNumber: '+14805550190', body: 'The POD for load 55120 is on its way by e-mail.', status: 'undelivered', deliveryNote: 'The carrier refused the message (30007)', provider: 'twilio', minutesAgo: 30 },
];


// The messages to drivers. A recipient's `ackMinutesAgo` is when he pressed the button.
export const DRIVER_MESSAGES = [
  {
    id: 'ms1',
    body: 'Bring 101 into the shop tonight after your last drop.\nThe brake job is booked for 6 am.',
    urgent: true,
    minutesAgo: 3 * 60,
    expiresInMinutes: 2 * 1440,
    createdByName: 'Olive Office',
    audience: { kind: 'unit', unitId: 'v1', unitNumber: '101' },
    recipients: [{ userId: 'u4', name: 'Dora Driver', phone: '+16025550104', delivery: 'sent' }],
  },
  {
    id: 'ms2',
    body: 'The yard gate code changes on Monday to 4471.',
    urgent: false,
    minutesAgo: 26 * 60,
    expiresInMinutes: 6 * 1440,
    createdByName: 'Mona Manager',
    audience: { kind: 'people', people: 'all', userIds: [] },
    recipients: [
      { userId: 'u4', name: 'Dora Driver', phone: '+16025550104', delivery: null, ackMinutesAgo: 20 * 60 },
      { userId: 'u2', name: 'Mona Manager', phone: '+16025550102', delivery: null, ackMinutesAgo: 25 * 60 },
    ],
    alsoRead: [{ userId: 'u3', name: 'Dale Dispatcher', ackMinutesAgo: 24 * 60 }],
  },
  {
    id: 'ms3',
    body: 'Weigh station at mile 150 is open and checking logs.',
    urgent: true,
    minutesAgo: 5 * 1440,
    expiresInMinutes: 1440,
    createdByName: 'Dale Dispatcher',
    audience: { kind: 'people', people: 'some', userIds: ['u4', 'u6'] },
    smsBlockedReason: 'Rita Retired has no telephone number on her account.',
    recipients: [
      { userId: 'u4', name: 'Dora Driver', phone: '+16025550104', delivery: { status: 'failed', error: 'the number is not reachable' } },
      { userId: 'u6', name: 'Rita Retired', phone: null, delivery: 'no_phone' },
    ],
  },
  {
    id: 'ms4',
    body: 'Holiday schedule: the office is closed on the 25th.',
    urgent: false,
    minutesAgo: 10 * 1440,
    expiresInMinutes: 7 * 1440,
    createdByName: 'Olive Office',
    retractedMinutesAgo: 9 * 1440,
    retractedByName: 'Olive Office',
    audience: { kind: 'people', people: 'all', userIds: [] },
    recipients: [
      { userId: 'u4', name: 'Dora Driver', phone: '+16025550104', delivery: null },
      { userId: 'u2', name: 'Mona Manager', phone: '+16025550102', delivery: null, ackMinutesAgo: 9.5 * 1440 },
    ],
  },
];

// PODs and accidents. Times are minutes before the stand-in starts (`takenMinutesAgo`,
// `minutesAgo`, …). A POD's photos name their page, size and where they came from; its
// load is confirmed, suggested by Quarro (`suggestion` names a leg of QUARRO_LEGS) or
// neither (`match` says what the last search found).
export const QUARRO_LEGS = [
  {
    legId: 'leg-55120',
    orderNumber: '55120',
    customer: 'Acme Foods',
    legStatus: 'DELIVERED',
    unitNumber: '101',
    pickup: { city: 'Phoenix', state: 'AZ', minutesAgo: 30 * 60 },
    dropoff: { city: 'Tucson', state: 'AZ', minutesAgo: 26 * 60 },
    stops: 1,
    drivers: ['Dora Driver'],
  },
  {
    legId: 'leg-55188',
    orderNumber: '55188',
    customer: 'Sunrise Produce',
    legStatus: 'IN_TRANSIT',
    unitNumber: '102',
    pickup: { city: 'Yuma', state: 'AZ', minutesAgo: 9 * 60 },
    dropoff: { city: 'Las Vegas', state: 'NV', minutesAgo: 3 * 60 },
    stops: 3,
    drivers: ['Mona Manager', 'Rita Retired'],
  },
  {
    legId: 'leg-55190',
    orderNumber: '55190',
    customer: 'Desert Hardware',
    legStatus: 'AT_PICKUP',
    unitNumber: '102',
    pickup: { city: 'Flagstaff', state: 'AZ', minutesAgo: 8 * 60 },
    dropoff: { city: 'Henderson', state: 'NV', minutesAgo: 2 * 60 },
    stops: 1,
    drivers: ['Mona Manager'],
  },
  { legId: 'leg-55201', orderNumber: null, customer: null, legStatus: 'PLANNED', unitNumber: '101', pickup: null, dropoff: { city: 'Mesa', state: 'AZ', minutesAgo: 5 * 60 }, stops: 0, drivers: [] },
];

const photo = (id, page, fields = {}) => ({ id, page, bytes: 2_400_000, mimeType: 'image/jpeg', source: 'camera', ...fields });

export const PODS = [
  {
    id: 'pd1',
    driverUserId: 'u4',
    unitNumber: '101',
    takenMinutesAgo: 26 * 60,
    receivedMinutesAgo: 26 * 60 - 1,
    photosExpected: 2,
    photos: [photo('pp1', 1), photo('pp2', 2)],
    load: { status: 'confirmed', number: '55120', customer: 'Acme Foods', source: 'quarro', legId: 'leg-55120', confirmedMinutesAgo: 25 * 60, confirmedByName: 'Dale Dispatcher' },
    sentMinutesAgo: 24 * 60,
    sentCount: 1,
    audit: [
      { minutesAgo: 26 * 60 - 1, byName: 'Dora Driver', action: 'filed', note: 'photo 1 of 2' },
      { minutesAgo: 26 * 60 - 1, byName: 'Dora Driver', action: 'photo-added', note: 'photo 2 of 2' },
      { minutesAgo: 26 * 60 - 1, byName: null, action: 'suggested', note: 'load 55120' },
      { minutesAgo: 25 * 60, byName: 'Dale Dispatcher', action: 'confirmed', note: '55120 · Acme Foods' },
    ],
  },
  {
    id: 'pd2',
    driverUserId: 'u2',
    unitNumber: '102',
    // Held by the phone without signal for a day and a half.
    takenMinutesAgo: 38 * 60,
    receivedMinutesAgo: 2 * 60,
    photosExpected: 3,
    photos: [photo('pp3', 1), photo('pp4', 2, { source: 'gallery', takenMinutesAgo: 37 * 60 })],
    suggestion: {
      legId: 'leg-55188',
      confidence: 'possible',
      matchedOnClock: 'phone',
      quarroReadMinutesAgo: 50 * 60,
      reasons: [
        { code: 'several', count: 2 },
        { code: 'old-read', hours: 47 },
        { code: 'not-started', legStatus: 'IN_TRANSIT' },
        { code: 'multi-stop', stops: 3 },
      ],
      alternatives: ['leg-55190'],
    },
    audit: [
      { minutesAgo: 2 * 60, byName: 'Mona Manager', action: 'filed', note: 'photo 1 of 3' },
      { minutesAgo: 2 * 60, byName: 'Mona Manager', action: 'photo-added', note: 'photo 2 of 3' },
      { minutesAgo: 2 * 60, byName: null, action: 'suggested', note: 'load 55188' },
    ],
  },
  {
    id: 'pd3',
    driverUserId: 'u4',
    unitNumber: '101',
    takenMinutesAgo: 5 * 60,
    receivedMinutesAgo: 5 * 60 - 2,
    photosExpected: 1,
    photos: [photo('pp5', 1, { source: 'scanner', mimeType: 'image/png', bytes: 860_000 })],
    suggestion: { legId: 'leg-55201', confidence: 'likely', matchedOnClock: 'phone', quarroReadMinutesAgo: 6 * 60, reasons: [], alternatives: [] },
    audit: [
      { minutesAgo: 5 * 60 - 2, byName: 'Dora Driver', action: 'filed', note: 'photo 1 of 1' },
      { minutesAgo: 5 * 60 - 2, byName: null, action: 'suggested', note: 'a load with no number' },
    ],
  },
  {
    id: 'pd4',
    driverUserId: 'u4',
    unitNumber: null,
    takenMinutesAgo: 2 * 1440,
    receivedMinutesAgo: 2 * 1440 - 3,
    photosExpected: 1,
    photos: [photo('pp6', 1)],
    match: { outcome: 'no-truck', matchedOnClock: 'phone' },
    audit: [
      { minutesAgo: 2 * 1440 - 3, byName: 'Dora Driver', action: 'filed', note: null },
      { minutesAgo: 2 * 1440 - 3, byName: null, action: 'not-suggested', note: 'no-truck' },
    ],
  },
  {
    id: 'pd5',
    driverUserId: 'u2',
    unitNumber: '102',
    takenMinutesAgo: 3 * 1440,
    receivedMinutesAgo: 3 * 1440 - 1,
    photosExpected: 1,
    photos: [photo('pp7', 1)],
    status: 'withdrawn',
    flag: { kind: 'withdrawn', minutesAgo: 3 * 1440 - 10, byName: 'Mona Manager' },
    match: { outcome: 'none', matchedOnClock: 'phone', quarroReadMinutesAgo: 3 * 1440 + 30 },
    audit: [
      { minutesAgo: 3 * 1440 - 1, byName: 'Mona Manager', action: 'filed', note: null },
      { minutesAgo: 3 * 1440 - 1, byName: null, action: 'not-suggested', note: 'none' },
      { minutesAgo: 3 * 1440 - 10, byName: 'Mona Manager', action: 'withdrawn', note: null },
    ],
  },
  {
    id: 'pd6',
    driverUserId: 'u4',
    unitNumber: '101',
    takenMinutesAgo: 4 * 1440,
    receivedMinutesAgo: 4 * 1440 - 1,
    photosExpected: 1,
    photos: [photo('pp8', 1)],
    status: 'wrong',
    flag: { kind: 'wrong', minutesAgo: 4 * 1440 - 60, byName: 'Dale Dispatcher', reason: 'A fuel receipt, not the BOL' },
    load: { status: 'confirmed', number: '54977', customer: 'Acme Foods', source: 'typed', confirmedMinutesAgo: 4 * 1440 - 30, confirmedByName: 'Dale Dispatcher' },
    audit: [
      { minutesAgo: 4 * 1440 - 1, byName: 'Dora Driver', action: 'filed', note: null },
      { minutesAgo: 4 * 1440 - 30, byName: 'Dale Dispatcher', action: 'typed', note: '54977' },
      { minutesAgo: 4 * 1440 - 60, byName: 'Dale Dispatcher', action: 'marked-wrong', note: 'A fuel receipt, not the BOL' },
    ],
  },
  // The phone's clock a day and a half ahead of the office's.
  {
    id: 'pd7',
    driverUserId: 'u2',
    unitNumber: '102',
    takenMinutesAgo: 6 * 1440 - 36 * 60,
    receivedMinutesAgo: 6 * 1440,
    photosExpected: 1,
    photos: [photo('pp9', 1)],
    match: { outcome: 'not-in-quarro', matchedOnClock: 'office', quarroReadMinutesAgo: 6 * 1440 + 120 },
    audit: [
      { minutesAgo: 6 * 1440, byName: 'Mona Manager', action: 'filed', note: null },
      { minutesAgo: 6 * 1440, byName: null, action: 'not-suggested', note: 'not-in-quarro' },
    ],
    place: { lat: 36.114647, lon: -115.172813, accuracyMetres: 18.4, fixedMinutesAgo: 6 * 1440 - 36 * 60 },
  },
];

// Where the fleet's last POD for a customer went, suggested for the next one.
export const POD_ADDRESS_BOOK = [{ customer: 'Acme Foods', to: ['ap@acme-foods.example'], cc: [], sentMinutesAgo: 24 * 60, sentByName: 'Dale Dispatcher', emailId: 'om-pod-1' }];

// Accidents and incidents; `acc1`'s files are those the outbox offers for it.
export const ACCIDENTS = [
  {
    id: 'acc1',
    kind: 'accident',
    occurredMinutesAgo: 3 * 1440 + 200,
    unitNumber: '101',
    driverUserId: 'u4',
    driverName: 'Dora Driver',
    place: { city: 'St. George', state: 'Utah', description: 'I-15 Exit 8, southbound ramp' },
    description: 'Contact occurred between the front bumper of unit 101 and a pickup that stopped short on the ramp.',
    reportedByName: 'Dora Driver',
    filedByDriver: true,
    createdMinutesAgo: 3 * 1440 + 180,
    injuries: 0,
    vehicleTowed: true,
    policeReported: true,
    policeReportNumber: 'SGPD-26-0412',
    knownRecordable: true,
    media: [
      { id: 'ad1', kind: 'photo', caption: 'Front bumper', originalName: 'front-bumper.png', mimeType: 'image/png', bytes: 1_400_000, addedMinutesAgo: 3 * 1440 + 170, addedByName: 'Dora Driver' },
      { id: 'ad2', kind: 'file', caption: 'Police report', originalName: 'police-report.pdf', mimeType: 'application/pdf', bytes: 310_000, addedMinutesAgo: 2 * 1440, addedByName: 'Olive Office' },
      { id: 'ad3', kind: 'video', caption: 'Dashcam', originalName: 'dashcam.webm', mimeType: 'video/webm', bytes: 4_200_000, addedMinutesAgo: 3 * 1440 + 170, addedByName: 'Dora Driver' },
    ],
    history: [
      { minutesAgo: 3 * 1440 + 180, byName: 'Dora Driver', action: 'filed from the driver app', note: null },
      { minutesAgo: 2 * 1440, byName: 'Olive Office', action: 'added a file', note: 'police-report.pdf' },
    ],
  },
  {
    id: 'acc2',
    kind: 'accident',
    occurredMinutesAgo: 40 * 1440,
    unitNumber: '102',
    driverUserId: 'u2',
    driverName: 'Mona Manager',
    place: { city: 'Kingman', state: 'AZ', description: null },
    description: 'Trailer clipped a sign post turning into the truck stop.',
    reportedByName: 'Olive Office',
    filedByDriver: false,
    createdMinutesAgo: 40 * 1440 - 60,
    injuries: 1,
    fatalities: 0,
    hazmatReleased: false,
    vehicleTowed: false,
    policeReported: false,
    insuranceReported: true,
    insuranceClaimNumber: 'HM-88213',
    media: [{ id: 'ad4', kind: 'voice', caption: null, originalName: null, mimeType: 'audio/wav', bytes: 96_000, addedMinutesAgo: 40 * 1440 - 50, addedByName: 'Mona Manager' }],
    history: [
      { minutesAgo: 40 * 1440 - 60, byName: 'Olive Office', action: 'filed', note: null },
      { minutesAgo: 39 * 1440, byName: 'Olive Office', action: 'answered', note: null },
    ],
  },
  {
    id: 'acc3',
    kind: 'incident',
    occurredMinutesAgo: 12 * 1440,
    unitNumber: 'T-201',
    driverUserId: null,
    driverName: null,
    place: { city: 'Phoenix', state: 'AZ', description: 'Our yard, bay 3' },
    description: 'A forklift scraped the trailer’s side skirt while it was parked.',
    reportedByName: 'Dale Dispatcher',
    filedByDriver: false,
    createdMinutesAgo: 12 * 1440 - 30,
    media: [],
    history: [
      { minutesAgo: 12 * 1440 - 30, byName: 'Dale Dispatcher', action: 'filed', note: null },
      { minutesAgo: 12 * 1440 - 20, byName: 'Dale Dispatcher', action: 'kind-changed', note: 'incident' },
    ],
  },
  {
    id: 'acc4',
    kind: 'accident',
    occurredMinutesAgo: 300,
    unitNumber: '101',
    driverUserId: 'u4',
    driverName: 'Dora Driver',
    place: { city: 'Flagstaff', state: 'AZ', description: 'Love’s Truck Stop, fuel island 6' },
    description: 'Mirror struck by a car backing out of the pump.',
    reportedByName: 'Dora Driver',
    filedByDriver: true,
    createdMinutesAgo: 290,
    media: [],
    history: [{ minutesAgo: 290, byName: 'Dora Driver', action: 'filed from the driver app', note: null }],
  },
];

// DOT roadside inspections: the reports drivers photographed in the app (`takenHoursAgo`,
// `receivedHoursAgo` before the start) and the inspections on file (`inspectedDaysAgo`).
// The AI's readings are what the stand-in "reads" when asked.
export const ROADSIDE_REPORTS = [
  // Read, with a violation and a look-alike on file.
  {
    id: 'rr1', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', takenHoursAgo: 30, receivedHoursAgo: 29.5, photosExpected: 2, photos: 2, status: 'waiting',
    reading: {
      state: 'read', pagesRead: 2,
      proposal: {
        reportNumber: 'AZ2026120400417', inspectionDate: 'daysAgo:1', timeStarted: '14:35', timeZone: 'MST', level: 2, state: 'Arizona', location: 'I-10 westbound, Ehrenberg port of entry',
        inspectorName: 'Tpr. K. Yazzie', driverName: 'Dora Driver', driverUserId: 'u4', unitNumber: '101', trailerNumber: 'T201',
        violations: [{ code: '393.9A', description: 'Inoperable lamp — left rear clearance', against: 'vehicle', outOfService: false }],
        matched: { unit: { number: '101' }, trailer: { number: 'T201', vin: true } }, confidence: 'medium', reason: 'The second page is blurred at the bottom.',
      },
    },
  },
  // Photographed, not read yet, reaching the office 30 hours later; one photo of three still on the phone.
  { id: 'rr2', driverUserId: 'u2', driverName: 'Mona Manager', unitNumber: null, takenHoursAgo: 80, receivedHoursAgo: 50, photosExpected: 3, photos: 2, status: 'waiting', reading: { state: 'not-read' } },
  // The AI could not read it.
  { id: 'rr3', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', takenHoursAgo: 400, receivedHoursAgo: 399, photosExpected: 1, photos: 1, status: 'waiting', reading: { state: 'failed' } },
  // Recorded as inspection ri1.
  { id: 'rr4', driverUserId: 'u4', driverName: 'Dora Driver', unitNumber: '101', takenHoursAgo: 24 * 9, receivedHoursAgo: 24 * 9 - 1, photosExpected: 1, photos: 1, status: 'recorded', recordedOn: 'ri1', reading: { state: 'read' } },
  // Dismissed: a photo of a weigh ticket.
  { id: 'rr5', driverUserId: 'u2', driverName: 'Mona Manager', unitNumber: '102', takenHoursAgo: 24 * 5, receivedHoursAgo: 24 * 5, photosExpected: 1, photos: 1, status: 'dismissed', dismissedReason: 'A weigh ticket, not an inspection report.', reading: { state: 'failed' } },
];

export const ROADSIDE_INSPECTIONS = [
  // Violations, one corrected, nothing signed yet.
  {
    id: 'ri1', reportNumber: 'NM2026120700231', inspectedDaysAgo: 9, level: 1, state: 'New Mexico', location: 'I-40 eastbound, Gallup port of entry', unitNumber: '101', trailerNumber: 'T201',
    driverName: 'Dora Driver', inspectorName: 'Ofc. R. Baca', notes: null,
    violations: [
      { id: 'rv1', code: '393.75A3', description: 'Tire — tread depth less than 2/32 inch', against: 'vehicle', outOfService: true, corrected: true, correctedBy: 'Love’s Truck Care, Gallup', correctionNote: 'Replaced the right rear outer tire.' },
      { id: 'rv2', code: '396.3A1BA', description: 'Brake out of adjustment — axle 3 right', against: 'vehicle', outOfService: false },
    ],
    certified: false, returned: false,
  },
  // Clean.
  { id: 'ri2', reportNumber: 'UT2026111800412', inspectedDaysAgo: 28, level: 3, state: 'Utah', location: 'I-15 northbound, Perry port of entry', unitNumber: '102', driverName: 'Mona Manager', inspectorName: 'Tpr. J. Hansen', violations: [] },
  // Corrected, certified and returned.
  {
    id: 'ri3', reportNumber: 'AZ2026103100088', inspectedDaysAgo: 46, level: 2, state: 'Arizona', location: 'SR-87 at Payson', unitNumber: '101', driverName: 'Dora Driver', inspectorName: 'Tpr. K. Yazzie',
    violations: [{ id: 'rv3', code: '392.2', description: 'Local laws — speeding 6-10 mph over', against: 'driver', outOfService: false, corrected: true, repairedByDriver: true, correctionNote: 'Talked it through with the driver.' }],
    certified: true, returned: true, returnedHow: 'fax', returnedTo: '602-555-0199',
  },
];

// The alerts page: what the service reports across the fleet besides the error-level
// alerts the desktop checks (`DEFAULT_ALERTS`), `minutesAgo` before the start.
export const PAGE_ALERTS = [
  { severity: 'error', type: 'document_expiry', message: 'The medical certificate of Dora Driver has expired.', driverUserId: 'u4', documentScope: 'driver', documentType: 'Medical certificate', documentTypeCode: 'medical_card', documentState: 'expired', dueDaysAgo: 3 },
  { severity: 'error', type: 'inspection_certification', message: 'Inspection NM2026120700231: 1 violation still to correct.', unitId: 'v1', unitNumber: '101', inspectionId: 'ri1', daysLeft: 6 },
  { severity: 'warning', type: 'inspection_sent_by_driver', message: 'Dora Driver sent a DOT inspection report to record.', roadsideReportId: 'rr1', daysLeft: 14 },
  { severity: 'warning', type: 'pm_due', message: 'PM A due in 1,200 mi.', unitId: 'v2', unitNumber: '102' },
  { severity: 'warning', type: 'document_expiry', message: 'The IFTA licence expires in 20 days.', documentScope: 'company', documentType: 'IFTA licence', documentTypeCode: 'ifta_license', documentState: 'urgent', dueDaysAgo: -20 },
  { severity: 'info', type: 'hiring_checks_due', message: 'Luis Ortiz: 2 hiring papers missing.', hiringId: 'h1', documentMissingCount: 2, documentMissingList: [{ label: 'Road test certificate', code: 'road_test' }, { code: 'previous_employer' }] },
  { severity: 'info', type: 'fuel_tank_drop', message: 'Truck 104 lost 38 gal while parked overnight.', unitId: 'v5', unitNumber: '104', parkCheckId: 'pk1' },
  { severity: 'warning', type: 'geofence', message: 'Low bridge 13 ft 6 in ahead — take exit 41.', unitId: 'v1', unitNumber: '101', geofenceName: 'Low bridge, Grand Ave', distanceKm: 10, occurredMinutesAgo: 4, expiresInMinutes: 60 },
];

// --- Dispatch and hours: the board's rows by truck and the drivers' hours as read from
// Motive. Times are minutes from the stand-in's start (`…In`; negative is before it);
// days are days from the start's day.

// Where a load search heads home to.
export const FLEET_HOME = { city: 'Phoenix', state: 'AZ' };

export const DISPATCH_ROWS = [
  {
    unitId: 'v1',
    truckNumber: '101',
    driver: { name: 'Dora Driver', userId: 'u4', motiveDriverId: 'md4' },
    driverSource: 'assigned',
    quarroDeliveryIn: 240,
    deliveryPlace: { city: 'Flagstaff', state: 'AZ', timeZone: 'America/Phoenix' },
    status: null,
    updatedByName: 'Dale Dispatcher',
    updatedIn: -95,
    daysOff: { count: 2, windowDays: 7, knownDays: 7 },
    preplan: {
      legId: 'lg21',
      orderNumber: '48213',
      status: 'PENDING',
      customer: 'Acme Foods',
      total: 2450,
      pickup: { city: 'Flagstaff', state: 'AZ', timeZone: 'America/Phoenix', in: 600 },
      dropoff: { city: 'Denver', state: 'CO', timeZone: 'America/Denver', in: 1800 },
      stops: 3,
    },
    revenue: { total: 18640, loads: 7, days: 14 },
  },
  {
    unitId: 'v2',
    truckNumber: '102',
    driver: { name: 'Mona Manager', userId: 'u2', motiveDriverId: 'md2' },
    driverSource: 'assigned',
    typedDeliveryIn: 30,
    typedLocation: { city: 'Tucson', state: 'AZ', sinceIn: -180, setIn: -170, setByName: 'Dale Dispatcher' },
    timeOff: { untilIn: 26 * 60, note: 'Dentist in the morning' },
    status: 'H',
    updatedByName: 'Olive Office',
    updatedIn: -40,
    daysOff: { count: 1, windowDays: 7, knownDays: 5 },
    revenue: { total: 9120, loads: 3, days: 14 },
  },
  {
    unitId: 'v3',
    truckNumber: '103',
    driver: null,
    driverSource: 'motive_last',
    lastMotiveDriver: { name: 'Rita Retired', motiveDriverId: 'md6' },
    onDemand: true,
    onDemandBy: 'truck',
    status: 'S',
    updatedByName: 'Mona Manager',
    updatedIn: -3 * 1440,
  },
];

// Loads in Quarro with no driver on them.
export const DISPATCH_LOADS = [
  {
    legId: 'lg30',
    orderNumber: '#48240',
    customer: 'Desert Produce Co',
    total: 1875,
    pickup: { city: 'Yuma', state: 'AZ', timeZone: 'America/Phoenix', in: 1200 },
    dropoff: { city: 'Salt Lake City', state: 'UT', timeZone: 'America/Denver', in: 2600 },
    stops: 2,
  },
];

// Hours as Motive counts them now, in seconds; the runway's days go from today.
export const HOS_DRIVERS = [
  {
    motiveDriverId: 'md4',
    userId: 'u4',
    name: 'Dora Driver',
    dutyStatus: 'driving',
    cycleRule: '70_8',
    driveSec: 5 * 3600 + 40 * 60,
    shiftSec: 7 * 3600 + 10 * 60,
    cycleSec: 31 * 3600 + 15 * 60,
    breakSec: 2 * 3600 + 5 * 60,
    workedTodaySec: 6 * 3600 + 50 * 60,
    days: [3, 2, 1].map((back) => ({ back, workedSec: (8 + back) * 3600 })),
    restartBack: 4,
    runway: [31.25, 41, 52, 63.5, 70],
    truck: { unitNumber: '101', description: 'I-17 near Camp Verde, AZ', lat: 34.56, lon: -111.85 },
  },
  {
    motiveDriverId: 'md2',
    userId: 'u2',
    name: 'Mona Manager',
    dutyStatus: 'on_duty',
    cycleRule: '70_8',
    driveSec: 3 * 3600,
    shiftSec: 25 * 60,
    cycleSec: 12 * 3600,
    breakSec: 6 * 3600,
    workedTodaySec: 13 * 3600 + 35 * 60,
    split: { driveSec: 3 * 3600, shiftSec: 4 * 3600 + 20 * 60, cycleSec: 12 * 3600, breakSec: 6 * 3600, inProgress: true },
    days: [1].map((back) => ({ back, workedSec: 11 * 3600 })),
    shortHistory: true,
    recapDays: 3,
    runway: [12, 12, 23, 34, 45],
    truck: { unitNumber: '102', description: 'Tucson, AZ', lat: 32.22, lon: -110.97 },
  },
  {
    motiveDriverId: 'md7',
    userId: null,
    name: 'Hank Hauler',
    dutyStatus: null,
    refusal: 'motive_unreachable',
  },
];

// What the destination search knows.
export const HOS_PLACES = [
  { name: 'Dallas', address: 'Dallas County, Texas, United States', lat: 32.7767, lon: -96.797 },
  { name: 'Dallas', address: 'Paulding County, Georgia, United States', lat: 33.9237, lon: -84.8408 },
  { name: 'Flagstaff', address: 'Coconino County, Arizona, United States', lat: 35.1983, lon: -111.6513 },
  { name: 'Tucson', address: 'Pima County, Arizona, United States', lat: 32.2226, lon: -110.9747 },
  { name: 'Albuquerque', address: 'Bernalillo County, New Mexico, United States', lat: 35.0844, lon: -106.6504 },
];

// --- Company papers: the carrier's papers added as they are, the policies it writes and
// signs itself (versions, signatures, the AI's drafts), and the paper catalogue with the
// monthly papers the app prepares (the hours-of-service review, the CSA scorecard).
// Days count back from the day the stand-in starts.

// The document types these papers are filed as, beside the documents area's own.
export const COMPANY_PAPER_TYPES = [
  { code: 'ELDVIOL', label: 'Hours-of-service review', scope: 'company', active: true, order: 10, restricted: false, stops: false, dated: false },
  { code: 'CSA', label: 'CSA scorecard', scope: 'company', active: true, order: 11, restricted: true, stops: false, dated: false },
  { code: 'ACCREG', label: 'Accident register', scope: 'company', active: true, order: 12, restricted: false, stops: false, dated: false },
  { code: 'HOSPOL', label: 'Hours-of-service policy', scope: 'company', active: true, order: 13, restricted: false, stops: false, dated: false },
  { code: 'CELLPOL', label: 'Mobile phone policy', scope: 'company', active: true, order: 14, restricted: false, stops: false, dated: false },
  { code: 'HANDBOOK', label: 'Driver handbook', scope: 'company', active: true, order: 15, restricted: false, stops: false, dated: false },
  { code: 'DRUGPOL', label: 'Drug and alcohol policy', scope: 'company', active: true, order: 16, restricted: false, stops: false, dated: false },
  // Retired in the type settings since its paper was written.
  { code: 'YARD', label: 'Yard safety rules', scope: 'company', active: false, order: 17, restricted: false, stops: false, dated: false },
];

// How each type is made: the catalogue's verdicts (types not listed come from outside).
export const PAPER_CATALOGUE = [
  { typeCode: 'ELDVIOL', verdict: 'data', generatorKey: 'eld-review', source: 'the Motive ELD', how: 'Read from the Motive ELD each month: the trips driven with nobody signed in, the hours-of-service violations and the logs to certify or correct.' },
  { typeCode: 'CSA', verdict: 'data', generatorKey: 'csa-scorecard', source: 'the FMCSA SMS and the app’s own records', how: 'You type the BASIC percentiles from the SMS; the app sets them beside its own inspections, accidents and last month’s review.' },
  { typeCode: 'ACCREG', verdict: 'data', generatorKey: null, source: 'the accidents and incidents kept in the app', how: 'The register is printed from Accidents & incidents.' },
  { typeCode: 'HOSPOL', verdict: 'ai-draft', how: 'The AI drafts it from what you tell it; someone here reads every line and signs it for the company.' },
  { typeCode: 'CELLPOL', verdict: 'ai-draft', how: 'The AI drafts it from what you tell it; someone here reads every line and signs it for the company.' },
  { typeCode: 'YARD', verdict: 'ai-draft', how: 'The AI drafts it from what you tell it.' },
  { typeCode: 'HANDBOOK', verdict: 'form', how: 'Printed by the app from the text you keep here, and signed for the company.' },
  { typeCode: 'DRUGPOL', verdict: 'request', how: 'Not made here yet: ask us and we prepare it.' },
  { typeCode: 'AUTH', verdict: 'outside', how: 'Granted by the FMCSA: file the copy you were sent.' },
  { typeCode: 'W9', verdict: 'outside', how: 'The IRS form, filled in and filed as it is.' },
  { typeCode: 'ARV', verdict: 'form', how: 'Printed by the app for each driver, and signed for the company.' },
  { typeCode: 'MVR', verdict: 'outside', how: 'Ordered from the state, or read through MVRcheck.' },
];

export const COMPANY_DOCUMENTS = [
  { id: 'cd1', title: 'Operating authority (MC-123456)', note: 'Granted 2019; reinstated after the move.', kind: 'pdf', pages: 2, addedByName: 'Olive Office', addedDaysAgo: 300 },
  { id: 'cd2', title: 'Insurance certificate 2026', note: '', kind: 'png', addedByName: 'Mona Manager', addedDaysAgo: 40 },
];

const HOS_POLICY_V1 = [
  'Hours-of-service policy',
  '{{carrierName}} (USDOT {{usdot}}) runs every load within the hours-of-service rules of 49 CFR part 395.',
  'Drivers keep their record of duty status on the Motive ELD and certify each day before the next one begins.',
  'A driver who is asked to drive past a limit says no and calls dispatch. Nobody is disciplined for it.',
].join('\n\n');

const HOS_POLICY_V2 = [
  'Hours-of-service policy',
  '{{carrierName}} (USDOT {{usdot}}) runs every load within the hours-of-service rules of 49 CFR part 395.',
  'Drivers keep their record of duty status on the Motive ELD and certify each day before the next one begins. Unidentified driving is assigned or annotated within three days.',
  'A driver who is asked to drive past a limit says no and calls dispatch. Nobody is disciplined for it.',
  'Dispatch plans every load so that it can be run legally, with the 30-minute break in the plan.',
].join('\n\n');

const HANDBOOK_V1 = [
  'Driver handbook',
  'Welcome to {{carrierName}}. This handbook says how we work, what we expect of you and what you can expect of us.',
  'Call dispatch at the fleet number before you leave the yard and when you arrive.',
  'Effective {{date}}.',
].join('\n\n');

// The company's own papers: one series each, its versions oldest first.
export const COMPANY_PAPERS = [
  {
    series: 'hos-policy',
    typeCode: 'HOSPOL',
    versions: [
      { version: 1, label: 'Hours-of-service policy', body: HOS_POLICY_V1, savedDaysAgo: 120, savedByName: 'Olive Office', draftedWithAi: false, drafted: null },
      { version: 2, label: 'Hours-of-service policy', body: HOS_POLICY_V2, savedDaysAgo: 20, savedByName: 'Mona Manager', draftedWithAi: true, drafted: { instructions: true, example: null } },
    ],
    signatures: [{ version: 1, signedDaysAgo: 100, signerName: 'Olive Office', signerTitle: 'Owner' }],
  },
  {
    series: 'handbook',
    typeCode: 'HANDBOOK',
    versions: [{ version: 1, label: 'Driver handbook', body: HANDBOOK_V1, savedDaysAgo: 45, savedByName: 'Olive Office', draftedWithAi: false, drafted: null }],
    signatures: [{ version: 1, signedDaysAgo: 40, signerName: 'Mona Manager', signerTitle: 'Safety Manager' }],
  },
  {
    series: 'yard-rules',
    typeCode: 'YARD',
    versions: [{ version: 1, label: 'Yard safety rules', body: 'Yard safety rules\n\nWalk, never run, between the trucks.', savedDaysAgo: 200, savedByName: null, draftedWithAi: false, drafted: null }],
    signatures: [],
  },
  {
    series: 'night-driving',
    typeCode: 'HOSPOL',
    versions: [{ version: 1, label: 'Night driving rules', body: 'Night driving rules\n\nNo load leaves after midnight.', savedDaysAgo: 400, savedByName: 'Olive Office', draftedWithAi: false, drafted: null }],
    signatures: [],
    retiredDaysAgo: 30,
    retiredByName: 'Olive Office',
  },
];

// An AI draft finished and waiting to be read.
export const COMPANY_DRAFTS = [
  {
    id: 'cr1',
    typeCode: 'CELLPOL',
    startedHoursAgo: 2,
    instructions: 'Drivers may not hold a phone while the truck moves. Hands-free calls only. A first breach is a written warning; a second ends the driving job.',
    label: 'Mobile phone policy',
    body: [
      'Mobile phone policy',
      '{{carrierName}} does not allow a driver to hold or use a hand-held phone while the truck is moving (49 CFR 392.82).',
      'Calls are made hands-free, with one touch at most. Texting while driving is never allowed (49 CFR 392.80).',
      'A first breach is answered with a written warning; a second ends the driving job. Questions go to [[name of the safety manager]] at [[their phone number]].',
    ].join('\n\n'),
    gaps: ['name of the safety manager', 'their phone number'],
    questions: ['Does the rule apply while the truck stands in traffic?'],
    checks: [{ text: 'a second ends the driving job', why: 'consequence' }],
    citations: [
      { cite: '49 CFR 392.82', about: 'using a hand-held mobile telephone', known: true, fromInstructions: false },
      { cite: '49 CFR 392.80', about: 'texting', known: true, fromInstructions: false },
    ],
  },
];

// The hours-of-service review: what Motive gave for a month, by row.
export const ELD_REVIEW = {
  unassigned: [
    { n: 1, unit: '101', day: 4, hour: 14, minutes: 42, miles: 18.4, from: 'Phoenix, AZ', to: 'Tempe, AZ', notes: null },
    { n: 2, unit: '102', day: 11, hour: 6, minutes: 12, miles: 2.1, from: 'Yard', to: 'Yard', notes: 'Moved for the wash bay.' },
    { n: 3, unit: null, day: 27, hour: 22, minutes: 95, miles: 61.7, from: 'Casa Grande, AZ', to: null, notes: null, continuesPastPeriod: true },
  ],
  violations: [
    { n: 1, driver: 'Dora Driver', day: 9, code: '11H', label: '11-hour driving limit', rule: '49 CFR 395.3(a)(3)', minutes: 38 },
    { n: 2, driver: 'Mona Manager', day: 17, code: '30M', label: '30-minute break', rule: null, minutes: 12 },
  ],
  logIssues: [
    { n: 1, driver: 'Dora Driver', day: 20, kind: 'not_certified' },
    { n: 2, driver: 'Mona Manager', day: 22, kind: 'form_and_manner', issue: 'Shipping document number missing' },
  ],
  logs: 38,
  drivers: 2,
  trips: 54,
  miles: 14_210.5,
};

// The CSA scorecard's facts from the app's own records, and last month's signed scorecard.
export const CSA_FACTS = {
  inspections: { window: { inspections: 6, withViolations: 3, outOfService: 1 }, month: { inspections: 1, withViolations: 1, outOfService: 0 } },
  monthInspection: { reportNumber: 'AZ0012345', day: 8, state: 'AZ', level: 2, driver: 'Dora Driver', unit: '101', violations: [{ code: '393.9', basic: 'vehicle_maintenance', text: 'Inoperable lamp', oos: false }] },
  violationsByBasic: {
    vehicle_maintenance: { window: 4, oos: 1, month: 1, top: [{ code: '393.9', text: 'Inoperable lamp', count: 2 }, { code: '396.3', text: 'Brakes out of adjustment', count: 1 }] },
    unsafe_driving: { window: 1, oos: 0, month: 0, top: [{ code: '392.2S', text: 'Speeding 6-10 mph', count: 1 }] },
  },
  crashes: { window: { crashes: 1, towAway: 1, injury: 0, fatal: 0 }, month: { crashes: 0, towAway: 0, injury: 0, fatal: 0 } },
  crash: { daysAgo: 210, place: 'Flagstaff, AZ', unit: '102', driver: 'Mona Manager', knownReportable: true },
  suggestions: { vehicle_maintenance: 'Lamps (393.9) on two inspections; brakes once.', unsafe_driving: 'One speeding stop in the 24 months.' },
  previous: {
    carrierType: 'general',
    smsAsOf: null,
    basics: { unsafe_driving: { state: 'value', percentile: 41.2 }, crash_indicator: { state: 'not_public' }, hos_compliance: { state: 'value', percentile: 58 }, vehicle_maintenance: { state: 'value', percentile: 71.5 }, controlled_substances: { state: 'insufficient' }, hazmat_compliance: { state: 'na' }, driver_fitness: { state: 'insufficient' } },
  },
};

// Drafts of the monthly papers open when the stand-in starts, months counted back on the
// fleet's clock: last month's review with two rows written on, this month's scorecard begun.
export const GENERATED_DRAFTS = [
  {
    id: 'gd-review',
    typeCode: 'ELDVIOL',
    monthsAgo: 1,
    createdByName: 'Mona Manager',
    updatedHoursAgo: 20,
    annotations: {
      'trip:2': { resolution: 'annotated', reason: 'Moved for the wash bay.' },
      'violation:1': { action: 'Went over the plan with Dora; the load was planned too tight. Dispatch adds an hour to that lane.', doneOn: null },
    },
  },
  {
    id: 'gd-scorecard',
    typeCode: 'CSA',
    monthsAgo: 0,
    createdByName: 'Mona Manager',
    updatedHoursAgo: 3,
    inputs: {
      basics: {
        unsafe_driving: { state: 'value', percentile: 44.5, drivers: '' },
        crash_indicator: { state: 'not_public', percentile: null, drivers: '' },
        hos_compliance: { state: 'value', percentile: 62.3, drivers: 'Two 11-hour violations in the spring.' },
        vehicle_maintenance: { state: 'value', percentile: 83.1, drivers: '' },
      },
      actions: [{ basic: 'vehicle_maintenance', action: 'Walk-around lamp check before every trip, signed on the DVIR.', owner: 'Mona Manager', due: null }],
    },
  },
];

// --- The fuel check: card purchases held against the trucks' GPS tracks and tank gauges,
// and the parks where a tank was lower when the truck started again; `hoursAgo` before the
// start. Every state of a purchase and a park shows once.
export const FUEL_PURCHASES = [
  {
    id: 'fp1', fuelType: 'Diesel #2', hoursAgo: 5, totalCost: 612.4, vendor: 'Desert Sun Fuel', location: 'QUARTZSITE', jurisdiction: 'AZ', unitNumber: '102', vehicleNumber: '102',
    driverName: 'Mona Manager', fuelVolume: 148.2,
    sentence: 'Truck 102 was 212 miles away, in Flagstaff, and no other truck of ours was within 5 miles of the pump.',
    check: { status: 'away', otherUnitNumber: null, tankFrom: null, tankTo: null }, tank: null,
  },
  {
    id: 'fp2', fuelType: 'Diesel #2', hoursAgo: 30, totalCost: 388.1, vendor: 'Mesa Truck Stop', location: 'Gallup', jurisdiction: 'NM', unitNumber: '106', vehicleNumber: '106',
    driverName: null, fuelVolume: 96,
    sentence: 'Truck 106 sent no position between 6 and 10 in the morning, so nobody can say where it was.',
    check: { status: 'no_gps', otherUnitNumber: null, tankFrom: null, tankTo: null }, tank: null,
  },
  {
    id: 'fp3', fuelType: 'Diesel #2', hoursAgo: 52, totalCost: 735.9, vendor: 'Canyon Fuel Plaza', location: 'KINGMAN', jurisdiction: 'AZ', unitNumber: '101', vehicleNumber: '101',
    driverName: 'Dora Driver', fuelVolume: 180,
    sentence: 'Truck 101 stood at the pump, but its tank rose by a third of what the card sold.',
    check: { status: 'present', otherUnitNumber: null, tankFrom: 30, tankTo: 52 },
    tank: { verdict: 'short', unitNumber: '101', otherUnitNumber: null, full: false, levelBefore: 30, levelAfter: 52, gallonsIn: 61.6, gallonsBought: 180, reason: null },
  },
  {
    id: 'fp4', fuelType: 'Diesel #2', hoursAgo: 75, totalCost: 501.25, vendor: 'Canyon Fuel Plaza', location: 'Flagstaff', jurisdiction: 'AZ', unitNumber: '101', vehicleNumber: '101',
    driverName: 'Dora Driver', fuelVolume: 122.5, sentence: 'Truck 101 was at the pump and its tank took the fuel.',
    check: { status: 'present', otherUnitNumber: null, tankFrom: 35, tankTo: 98 },
    tank: { verdict: 'filled', unitNumber: '101', otherUnitNumber: null, full: true, levelBefore: 35, levelAfter: 98, gallonsIn: 121, gallonsBought: 122.5, reason: null },
  },
  {
    id: 'fp5', fuelType: 'Diesel', hoursAgo: 100, totalCost: 420, vendor: null, location: 'Holbrook', jurisdiction: 'AZ', unitNumber: '102', vehicleNumber: '102',
    driverName: 'Mona Manager', fuelVolume: 101.3, sentence: 'The card names truck 102, but truck 104 filled up at that pump.',
    check: { status: 'other_truck', otherUnitNumber: '104', tankFrom: null, tankTo: null },
    tank: { verdict: 'other_truck', unitNumber: '104', otherUnitNumber: '104', full: false, levelBefore: 20, levelAfter: 85, gallonsIn: 99, gallonsBought: 101.3, reason: null },
  },
  {
    id: 'fp6', fuelType: 'Diesel #2', hoursAgo: 150, totalCost: 255.7, vendor: 'Desert Sun Fuel', location: 'Blythe', jurisdiction: 'CA', unitNumber: '104', vehicleNumber: '104',
    driverName: null, fuelVolume: 58.4, sentence: 'No truck of ours was at the pump.',
    check: { status: 'away', otherUnitNumber: null, tankFrom: null, tankTo: null }, tank: null,
    review: { verdict: 'ours', byName: 'Mona Manager', hoursAgo: 140, note: 'Rental truck while 104 was in the shop.' },
  },
  {
    id: 'fp7', fuelType: 'Reefer fuel', hoursAgo: 200, totalCost: 310.05, vendor: 'Mesa Truck Stop', location: 'Winslow', jurisdiction: 'AZ', unitNumber: '101', vehicleNumber: '101',
    driverName: 'Dora Driver', fuelVolume: 75.6, sentence: 'Truck 101 was at the pump.',
    check: { status: 'present', otherUnitNumber: null, tankFrom: 41, tankTo: 77 }, tank: null,
  },
  {
    id: 'fp8', fuelType: 'Def fluid', hoursAgo: 1, totalCost: 198.3, vendor: 'Desert Sun Fuel', location: 'Phoenix', jurisdiction: 'AZ', unitNumber: '104', vehicleNumber: '104',
    driverName: null, fuelVolume: 47.9, sentence: null, check: null, tank: null,
  },
  // From last autumn: only the long views reach it.
  {
    id: 'fp9', fuelType: 'Diesel #2', hoursAgo: 200 * 24, totalCost: 455, vendor: 'Canyon Fuel Plaza', location: 'BARSTOW', jurisdiction: 'CA', unitNumber: '102', vehicleNumber: '102',
    driverName: 'Mona Manager', fuelVolume: 112, sentence: 'No truck of ours was within 5 miles of the pump.',
    check: { status: 'away', otherUnitNumber: null, tankFrom: null, tankTo: null }, tank: null,
  },
];

export const FUEL_PARKS = [
  {
    id: 'pk1', unitNumber: '104', place: 'North yard, Phoenix, AZ', verdict: 'dropped', arrivedHoursAgo: 20, engineOffMinutes: 630,
    sentence: 'The tank was 38 gallons lower when the truck started than when it was parked, and still lower on the road after.',
    levelParked: 71, levelStarted: 52, levelDriving: 51, gallons: 38,
  },
  {
    id: 'pk2', unitNumber: '101', place: 'Truck lot, Kingman, AZ', verdict: 'held', arrivedHoursAgo: 40, engineOffMinutes: 61,
    sentence: 'The tank held while the truck stood.', levelParked: 55, levelStarted: 54, levelDriving: 54, gallons: 1,
  },
  {
    id: 'pk3', unitNumber: '102', place: 'Home yard, Phoenix, AZ', verdict: 'dropped', arrivedHoursAgo: 90, engineOffMinutes: 45,
    sentence: 'The tank was 24 gallons lower when the truck started.', levelParked: 60, levelStarted: 48, levelDriving: 47, gallons: 24,
    review: { verdict: 'explained', byName: 'Olive Office', hoursAgo: 80, note: 'Reefer filled from the tractor.' },
  },
  {
    id: 'pk4', unitNumber: '106', place: 'Truck stop, Barstow, CA', verdict: 'dropped', arrivedHoursAgo: 150 * 24, engineOffMinutes: 300,
    sentence: 'The tank was 60 gallons lower when the truck started.', levelParked: 80, levelStarted: 50, levelDriving: 49, gallons: 60,
    review: { verdict: 'theft', byName: 'Mona Manager', hoursAgo: 149 * 24, note: 'Reported to the police.' },
  },
  {
    id: 'pk5', unitNumber: null, place: null, verdict: 'unknown', arrivedHoursAgo: 10, engineOffMinutes: 0,
    sentence: 'The gauge sent no reading while the truck stood.', levelParked: null, levelStarted: null, levelDriving: null, gallons: null,
  },
];

// The tank gauges as Motive last read them (`readMinutesAgo` before the start): one truck on
// the road, one parked low, one near empty with its reading six hours old, one whose gauge
// does not report; 105 is not on Motive at all.
export const FUEL_TANKS = [
  { unitNumber: '101', tankPercent: 62.4, readMinutesAgo: 4, moving: true, place: 'Kingman, AZ' },
  { unitNumber: '102', tankPercent: 18.2, readMinutesAgo: 190, moving: false, place: 'Flagstaff, AZ' },
  { unitNumber: '104', tankPercent: 7, readMinutesAgo: 361, moving: false, place: 'Phoenix, AZ' },
  { unitNumber: '106', tankPercent: null, readMinutesAgo: null, moving: null, place: null, unread: 'dead_gauge' },
];

// Miles per gallon over the last days, as the service works it out from the ELD: two
// trucks with a figure, one Motive gave nothing for, one with too few fill-ups yet.
export const FUEL_ECONOMY = [
  { unitNumber: '101', mpg: 6.84 },
  { unitNumber: '102', mpg: 7.36, windowDays: 14 },
  { unitNumber: '104', refusal: 'no_fuel_readings', message: ' Motive reported no fuel used by this truck in these days. ' },
  { unitNumber: '106' },
];

// What a truck's ELD reports of it: open fault codes (`firstDaysAgo`, `lastMinutesAgo`) and
// the driver vehicle inspection reports pulled from it (`daysAgo`), newest first. Truck 101's
// report of three days ago has two defects no mechanic has certified repaired.
export const FAULT_CODES = [
  {
    id: 'fc1', unitNumber: '101', codeLabel: 'SPN 3251 FMI 0', description: 'Diesel particulate filter pressure high', ecu: 'Engine #1', sourceAddressName: null,
    fmiDescription: 'Above normal operating range', critical: true, firstDaysAgo: 6, lastMinutesAgo: 35, occurrenceCount: 14,
  },
  {
    id: 'fc2', unitNumber: '101', codeLabel: 'SPN 110 FMI 15', description: 'Engine coolant temperature', ecu: null, sourceAddressName: 'Engine #1',
    fmiDescription: 'Slightly above normal', critical: false, firstDaysAgo: 2, lastMinutesAgo: 300, occurrenceCount: 3,
  },
];

const checked = (motiveId, area, category, fields = {}) => ({ motiveId, area, category, defect: false, type: null, notes: null, photo: { available: false }, ...fields });

export const INSPECTION_REPORTS = [
  {
    id: 'dvir1', unitNumber: '101', daysAgo: 1, inspectionTypeLabel: 'Pre-trip', driverName: 'Dora Driver', odometer: 412_300, location: 'Phoenix, AZ',
    trailerNumbers: ['T-201'], inspectionDurationSeconds: 540, driverSignature: { available: true },
    items: [checked('i1', 'tractor', 'Brakes'), checked('i2', 'tractor', 'Tires'), checked('i3', 'trailer', 'Lights')],
    declaration: 'I declare that this vehicle has been inspected in accordance with the applicable requirements.',
  },
  {
    id: 'dvir2', unitNumber: '101', daysAgo: 3, inspectionTypeLabel: 'Post-trip', driverName: 'Dora Driver', odometer: 411_020, location: 'Kingman, AZ',
    trailerNumbers: ['T-201'], inspectionDurationSeconds: 610, driverSignature: { available: true },
    items: [
      checked('i4', 'tractor', 'Brakes'),
      checked('i5', 'tractor', 'Mirrors', { defect: true, type: 'Cracked', notes: 'Left mirror glass cracked', photo: { available: true } }),
      checked('i6', 'trailer', 'Lights', { defect: true, type: 'Out', notes: 'Right marker lamp out' }),
      checked('i7', 'coupling', 'Fifth wheel'),
    ],
    declaration: 'I declare that this vehicle has been inspected in accordance with the applicable requirements.',
  },
  {
    id: 'dvir3', unitNumber: '101', daysAgo: 10, inspectionTypeLabel: 'Pre-trip', driverName: null, odometer: null, location: null,
    trailerNumbers: [], inspectionDurationSeconds: null, driverSignature: { available: false, error: 'Motive answered 404' },
    items: [checked('i8', 'tractor', 'Horn', { defect: true, type: 'Inoperative', notes: 'Horn does not sound' }), checked('i9', 'tractor', null)],
    mechanicName: 'Sal Mechanic', mechanicDaysAgo: 9, mechanicSignature: { available: true },
    declaration: null,
  },
];

// --- Alert zones: weigh stations and ports of entry the drivers are warned about, the last
// warnings raised (`minutesAgo` before the start), and the places the name search knows.
export const GEOFENCES = [
  { id: 'gz1', name: 'I-15 NB — Perry Port of Entry', lat: 41.3521, lon: -112.0289, radiusKm: 20, headingDeg: 0, headingToleranceDeg: 60, message: null, active: true },
  {
    id: 'gz2', name: 'I-10 WB — Ehrenberg Port of Entry', lat: 33.6047, lon: -114.5036, radiusKm: 15, headingDeg: 270, headingToleranceDeg: 45,
    message: 'Scale open ahead at Ehrenberg — logs and a walk-around ready.', active: true,
  },
  { id: 'gz3', name: 'I-40 EB — Sanders Port of Entry', lat: 35.2144, lon: -109.3343, radiusKm: 25, headingDeg: null, headingToleranceDeg: 60, message: null, active: false },
];

export const ZONE_WARNINGS = [
  { id: 'zw1', geofenceId: 'gz1', minutesAgo: 12, unitId: 'v1', unitNumber: '101', driverName: 'Dora Driver', origin: 'motive', status: 'sent', sent: true, headingDeg: 4 },
  { id: 'zw2', geofenceId: 'gz1', minutesAgo: 95, unitId: 'v2', unitNumber: '102', driverName: 'Mona Manager', origin: 'device', status: 'sent', sent: true, headingDeg: 358 },
  { id: 'zw3', geofenceId: 'gz1', minutesAgo: 180, unitId: 'v5', unitNumber: '104', driverName: null, origin: 'motive', status: 'wrong_direction', sent: false, headingDeg: 180 },
  { id: 'zw4', geofenceId: 'gz2', minutesAgo: 60 * 26, unitId: 'v1', unitNumber: '101', driverName: 'Dora Driver', origin: 'motive', status: 'already_passed', sent: false, headingDeg: 92 },
  { id: 'zw5', geofenceId: 'gz2', minutesAgo: 60 * 50, unitId: 'v7', unitNumber: '106', driverName: 'Luis Ortiz', origin: 'motive', status: 'failed', sent: false, headingDeg: 268, error: 'The carrier refused the text: the number is not a mobile.' },
  { id: 'zw6', geofenceId: 'gz-gone', geofenceName: 'US-93 — Kingman scale (retired)', minutesAgo: 60 * 24 * 6, unitId: 'v2', unitNumber: '102', driverName: 'Mona Manager', origin: 'motive', status: 'no_phone', sent: false, headingDeg: null },
];

export const ZONE_PLACES = [
  { name: 'Perry Port of Entry', address: 'I-15, Perry, Box Elder County, Utah, United States', lat: 41.3521, lon: -112.0289 },
  { name: 'Ehrenberg Port of Entry', address: 'I-10, Ehrenberg, La Paz County, Arizona, United States', lat: 33.6047, lon: -114.5036 },
  { name: 'Sanders Port of Entry', address: 'I-40, Sanders, Apache County, Arizona, United States', lat: 35.2144, lon: -109.3343 },
  { name: 'St. George Port of Entry', address: 'I-15, St. George, Washington County, Utah, United States', lat: 37.0113, lon: -113.6402 },
];

// The fleet's own alert rules on its vehicles, beside the built-in ones.
export const ALERT_RULES = [
  { id: 'ar1', name: 'Oil change', kind: 'mileage', categorySlug: 'pm_service', intervalMiles: 25000, warnWithinMiles: 2000, appliesTo: 'trucks', unitNumbers: [], active: true },
  { id: 'ar2', name: 'Insurance of the leased trucks', kind: 'date', dateField: 'insuranceExpiry', warnWithinDays: 45, appliesTo: 'units', unitNumbers: ['102', '104'], active: true },
];
