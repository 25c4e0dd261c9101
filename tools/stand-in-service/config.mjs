// The fleet's configuration: the public part the sign-in pages read, and the part the
// signed-in pages read.
import { COMPANY, FLEET_HOME } from './fixture.mjs';
import { answer } from './routes.mjs';

const phone = () => ({
  fleetPhoneNumber: COMPANY.fleetPhoneNumber,
  fleetPhoneNumberFormatted: COMPANY.fleetPhoneNumberFormatted,
});

export const routes = [
  {
    method: 'GET',
    path: '/config/public',
    signIn: false,
    handler: ({ service }) => answer(200, { demoEnabled: false, signupEnabled: service.signup.open, ...phone() }),
  },
  {
    method: 'GET',
    path: '/config',
    readOnlyView: true,
    handler: () => answer(200, { fleetTimezone: COMPANY.fleetTimezone, eld: { available: true, status: 'ok' }, home: FLEET_HOME, trailerButtonEnabled: true, ...phone() }),
  },
];
