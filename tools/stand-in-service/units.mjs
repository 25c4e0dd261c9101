// The fleet's trucks and trailers.
import { UNITS } from './fixture.mjs';
import { answer, paged } from './routes.mjs';

export const routes = [
  {
    method: 'GET',
    path: '/units',
    readOnlyView: true,
    handler: ({ me, query }) => {
      // A driver sees the units assigned to him; anybody else with mine=true too.
      const mine = query.get('mine') === 'true' || me.role === 'driver';
      const units = mine ? UNITS.filter((unit) => me.assignedUnitNumbers.includes(unit.unitNumber)) : UNITS;
      return answer(200, paged(units, query));
    },
  },
];
