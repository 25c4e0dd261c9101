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

// --- Driver pay: pay statements by period as read from Quarro, the pay check, and the
// saved pay plans. Line haul is paid at 75%, the fuel surcharge at 100%, detention flat.

const roundCents = (value) => Math.round(value * 100) / 100;

// A load: [legId, orderNumber, from, to, startsOn, loadedMiles, lineHaul, fuelSurcharge, detention]
function payLoad([legId, orderNumber, from, to, startsOn, loadedMiles, lineHaul, fuelSurcharge, detention = 0]) {
  const lineHaulPaid = roundCents(lineHaul * 0.75);
  return {
    legId,
    orderNumber,
    from,
    to,
    startsOn,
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

function payStatement(statementId, name, { status = 'Approved', loads, insurance = 0, license = 0, fuel = 0, reimbursements = 0, bonus = 0, emptyMiles = 0 }) {
  const held = loads.map(payLoad);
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

function payPeriod(id, startsOn, endsOn, payDate, drivers) {
  const sum = (field) => roundCents(drivers.reduce((total, driver) => total + driver[field], 0));
  return {
    id,
    startsOn,
    endsOn,
    payDate,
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

// Newest first, as the service lists them.
export const PAY_PERIODS = [
  payPeriod('pp-0302', '2026-03-02', '2026-03-15', '2026-03-20', [
    payStatement('st-0302-dora', 'Dora Driver', {
      ...TRUCK_COSTS,
      fuel: 412.6,
      emptyMiles: 140,
      loads: [
        ['leg-10417', '10417', 'Phoenix, AZ', 'El Paso, TX', '2026-03-02', 432, 1850, 310, 75],
        ['leg-10422', '10422', 'El Paso, TX', 'Dallas, TX', '2026-03-05', 636, 2300, 420],
        ['leg-10431', '10431', 'Dallas, TX', 'Tucson, AZ', '2026-03-10', null, 2650, 480],
      ],
    }),
    payStatement('st-0302-mona', 'Mona Manager', {
      status: 'Draft',
      reimbursements: 64.2,
      emptyMiles: 60,
      loads: [['leg-10425', '10425', 'Phoenix, AZ', 'Las Vegas, NV', '2026-03-06', 298, 1200, 190]],
    }),
  ]),
  payPeriod('pp-0216', '2026-02-16', '2026-03-01', '2026-03-06', [
    payStatement('st-0216-dora', 'Dora Driver', {
      ...TRUCK_COSTS,
      fuel: 388.1,
      emptyMiles: 95,
      bonus: 50,
      loads: [
        ['leg-10377', '10377', 'Phoenix, AZ', 'Albuquerque, NM', '2026-02-17', 421, 1700, 280],
        ['leg-10389', '10389', 'Albuquerque, NM', 'Denver, CO', '2026-02-20', 447, 1750, 300, 150],
      ],
    }),
    payStatement('st-0216-mona', 'Mona Manager', {
      emptyMiles: 40,
      loads: [['leg-10391', '10391', 'Phoenix, AZ', 'San Diego, CA', '2026-02-23', 355, 1400, 220]],
    }),
    payStatement('st-0216-rita', 'Rita Retired', {
      ...TRUCK_COSTS,
      fuel: 295.4,
      loads: [['leg-10380', '10380', 'Tucson, AZ', 'Los Angeles, CA', '2026-02-18', 487, 1900, 330]],
    }),
  ]),
  payPeriod('pp-0202', '2026-02-02', '2026-02-15', '2026-02-20', [
    payStatement('st-0202-dora', 'Dora Driver', {
      ...TRUCK_COSTS,
      fuel: 402.75,
      loads: [
        ['leg-10340', '10340', 'Phoenix, AZ', 'Salt Lake City, UT', '2026-02-03', 651, 2500, 410],
        ['leg-10352', '10352', 'Salt Lake City, UT', 'Boise, ID', '2026-02-09', 340, 1300, 210],
      ],
    }),
    payStatement('st-0202-mona', 'Mona Manager', {
      loads: [['leg-10348', '10348', 'Phoenix, AZ', 'Flagstaff, AZ', '2026-02-05', 145, 650, 90]],
    }),
    payStatement('st-0202-rita', 'Rita Retired', {
      ...TRUCK_COSTS,
      fuel: 310,
      loads: [['leg-10344', '10344', 'Tucson, AZ', 'San Antonio, TX', '2026-02-04', 880, 2900, 520]],
    }),
  ]),
  payPeriod('pp-0119', '2026-01-19', '2026-02-01', '2026-02-06', [
    payStatement('st-0119-dora', 'Dora Driver', {
      ...TRUCK_COSTS,
      fuel: 350.3,
      loads: [['leg-10301', '10301', 'Phoenix, AZ', 'Oklahoma City, OK', '2026-01-20', 1005, 3100, 560]],
    }),
    payStatement('st-0119-mona', 'Mona Manager', {
      loads: [['leg-10305', '10305', 'Phoenix, AZ', 'Yuma, AZ', '2026-01-22', 185, 800, 120]],
    }),
  ]),
];

export const PAY_UPDATED_AT = '2026-03-16T15:20:00Z';

// The pay check: a load whose line haul was billed higher after Dora was paid on it, one
// checked already, and Mona's statement that changed after its pay day.
export const PAY_CHECK = {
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
      payDates: ['2026-03-06'],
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
      payDates: ['2026-02-20'],
      billed: 1585,
      paidOn: 1510,
      owed: 75,
      types: [{ name: 'Lumper', shape: 'notOnStatement', billed: 75, paidOn: 0, percent: 100, owed: 75 }],
      hold: null,
      setLines: [],
      payDayChange: null,
      mark: { note: 'Lumper paid by the company at the dock.', checkedAt: '2026-02-24T17:05:00Z', checkedByName: 'Olive Office' },
    },
  ],
  statements: [
    {
      key: 'statement-st-0216-mona',
      fingerprint: 'fp-st-0216-mona-a',
      statementId: 'st-0216-mona',
      driver: 'Mona Manager',
      periodId: 'pp-0216',
      startsOn: '2026-02-16',
      endsOn: '2026-03-01',
      payDate: '2026-03-06',
      late: true,
      copiedAt: '2026-03-07T14:00:00Z',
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

// The plans saved for everyone who opens Financials.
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
export const PAY_PLANS_UPDATED = { updatedAt: '2026-03-12T18:30:00Z', updatedByName: 'Olive Office' };
