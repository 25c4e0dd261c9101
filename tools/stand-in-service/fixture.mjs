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
