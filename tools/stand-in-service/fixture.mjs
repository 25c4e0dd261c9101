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
  person({ id: 'u1', name: 'Olive Office', email: 'office@stand-in.test', role: 'admin', phone: '+16025550101' }),
  person({
    id: 'u2',
    name: 'Mona Manager',
    email: 'manager@stand-in.test',
    role: 'manager',
    phone: '+16025550102',
    driverViewAvailable: true,
    alsoDrives: true,
    assignedUnitNumbers: ['102'],
  }),
  person({ id: 'u3', name: 'Dale Dispatcher', email: 'dispatcher@stand-in.test', role: 'dispatcher', phone: '+16025550103' }),
  person({
    id: 'u4',
    name: 'Dora Driver',
    email: 'driver@stand-in.test',
    role: 'driver',
    phone: '+16025550104',
    assignedUnitNumbers: ['101'],
  }),
  person({ id: 'u5', name: 'Abe Auditor', email: 'auditor@stand-in.test', role: 'auditor', phone: '+16025550105' }),
  person({ id: 'u6', name: 'Rita Retired', email: 'rita@stand-in.test', role: 'driver', active: false, leftOn: '2025-11-30' }),
  person({ id: 'u7', name: 'Cody Candidate', email: 'cody@stand-in.test', role: 'driver', active: false, candidate: true }),
];

// The passwords of the users who can sign in (the office user's is the option).
export const PASSWORDS = {
  'manager@stand-in.test': 'stand-in-manager',
  'dispatcher@stand-in.test': 'stand-in-dispatcher',
  'driver@stand-in.test': 'stand-in-driver',
  'auditor@stand-in.test': 'stand-in-auditor',
};

export const UNITS = [
  { id: 'v1', unitNumber: '101', type: 'truck', active: true, year: 2021, make: 'Freightliner', model: 'Cascadia', lastDriverName: 'Dora Driver' },
  { id: 'v2', unitNumber: '102', type: 'truck', active: true, year: 2019, make: 'Volvo', model: 'VNL 760', lastDriverName: 'Mona Manager' },
  { id: 'v3', unitNumber: '103', type: 'truck', active: false, year: 2014, make: 'Kenworth', model: 'T680', lastDriverName: null },
  { id: 'v4', unitNumber: 'T-201', type: 'trailer', active: true, year: 2020, make: 'Utility', model: '4000D-X', lastDriverName: null },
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
  { code: 'CDL', label: 'CDL licence', scope: 'driver', active: true, order: 1, restricted: false, stops: true },
  { code: 'MEC', label: 'Medical examiner’s certificate', scope: 'driver', active: true, order: 2, restricted: true, stops: true },
  { code: 'MVR', label: 'Driving record (MVR)', scope: 'driver', active: true, order: 3, restricted: false, stops: false },
  { code: 'PEV', label: 'Previous employer verification', scope: 'driver', active: true, order: 4, restricted: true, stops: false, oneCopyPer: 'employer', dated: false },
  { code: 'ARV', label: 'Annual review of the driving record', scope: 'driver', active: true, order: 5, restricted: false, stops: false, dueFromHire: true },
  { code: 'REG', label: 'Registration', scope: 'unit', active: true, order: 1, restricted: false, stops: true },
  { code: 'ANNUAL', label: 'Annual inspection (396.17)', scope: 'unit', active: true, order: 2, restricted: false, stops: true },
  { code: 'INS', label: 'Insurance card', scope: 'unit', active: true, order: 3, restricted: false, stops: false },
  { code: 'W9', label: 'W-9', scope: 'company', active: true, order: 1, restricted: false, stops: false, dated: false },
  { code: 'AUTH', label: 'Operating authority (MC)', scope: 'company', active: true, order: 2, restricted: false, stops: false },
  { code: 'HAZ', label: 'Hazmat permit', scope: 'company', active: false, order: 3, restricted: false, stops: false },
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

// Financials: the figures read from Quarro and the bank record, laid out around the day
// the stand-in starts so that "this year" and "last month" always have content.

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
