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
