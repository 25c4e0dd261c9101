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
