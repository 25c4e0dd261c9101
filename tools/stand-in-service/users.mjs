// The company's roster: the user accounts, the drivers among them.
import { OFFICE_AND_AUDITOR, answer, paged } from './routes.mjs';

export const routes = [
  {
    method: 'GET',
    path: '/users',
    roles: OFFICE_AND_AUDITOR,
    readOnlyView: true,
    handler: ({ service, query }) => {
      // Without active=false only the active accounts.
      const users = query.get('active') === 'false' ? service.users : service.users.filter((user) => user.active);
      return answer(200, paged(users.map(({ companyId, ...user }) => user), query));
    },
  },
];
