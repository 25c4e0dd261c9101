// The QuickBooks Online connection: its status, connecting through Intuit's page (the
// service's own connection page takes Intuit's answer), disconnecting, and the bank
// account whose register the reconciliation reads.
import { randomBytes } from 'node:crypto';
import { QUICKBOOKS_STATUS } from './fixture.mjs';
import { ADMIN, answer, badRequest } from './routes.mjs';

const DAY_MS = 86_400_000;
// An attempt at connecting lasts as long as Intuit's page waits for the user.
const ATTEMPT_MS = 10 * 60_000;

// The company's accounts as QuickBooks lists its bank accounts.
const BANK_ACCOUNTS = [
  { id: '35', name: 'Operating checking ··1234', currentBalance: 48_210.55, active: true },
  { id: '36', name: 'Payroll checking ··5678', currentBalance: -120.4, active: true },
  { id: '12', name: 'Old savings ··0001', currentBalance: 0, active: false },
];

export class QuickBooksConnection {
  constructor(now) {
    this.now = now;
    const start = now();
    this.connected = QUICKBOOKS_STATUS.connected;
    this.connectedAt = start - 40 * DAY_MS;
    this.connectedByName = QUICKBOOKS_STATUS.connectedByName;
    this.lastReadAt = start - 60 * 60_000;
    this.bankAccount = QUICKBOOKS_STATUS.bankAccount;
    // Connection attempts by their state: who started it and when.
    this.attempts = new Map();
  }

  status() {
    const iso = (ms) => (ms === null ? null : new Date(ms).toISOString());
    if (!this.connected) return { configured: true, environment: QUICKBOOKS_STATUS.environment, connected: false, lastError: null, bankAccount: null };
    return {
      ...QUICKBOOKS_STATUS,
      connectedAt: iso(this.connectedAt),
      connectedByName: this.connectedByName,
      refreshTokenExpiresAt: iso(this.connectedAt + 100 * DAY_MS),
      lastReadAt: iso(this.lastReadAt),
      bankAccount: this.bankAccount,
    };
  }

  start(me) {
    const state = randomBytes(12).toString('hex');
    this.attempts.set(state, { byName: me.name, at: this.now() });
    const query = new URLSearchParams({ client_id: 'stand-in', response_type: 'code', scope: 'com.intuit.quickbooks.accounting', state });
    return `https://appcenter.intuit.com/connect/oauth2?${query}`;
  }

  // Intuit's answer to an attempt, as its redirect brings it: the outcome the service's
  // connection page reports back to the Settings page.
  finish(query) {
    const state = query.get('state') ?? '';
    const attempt = this.attempts.get(state);
    this.attempts.delete(state);
    if (!attempt || this.now() - attempt.at > ATTEMPT_MS) return { quickbooks: 'error', reason: 'state' };
    if (query.get('error')) return { quickbooks: 'error', reason: query.get('error') };
    if (!query.get('code')) return { quickbooks: 'error', reason: 'no_code' };
    Object.assign(this, { connected: true, connectedAt: this.now(), connectedByName: attempt.byName, lastReadAt: null });
    return { quickbooks: 'connected' };
  }
}

export const routes = [
  { method: 'GET', path: '/quickbooks/status', roles: ADMIN, readOnlyView: false, handler: ({ service }) => answer(200, service.quickbooks.status()) },
  {
    method: 'POST',
    path: '/quickbooks/connect',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, me }) => answer(200, { url: service.quickbooks.start(me) }),
  },
  {
    // The page Intuit sends the browser back to; the service itself answers it, signed in or not.
    method: 'GET',
    path: '/quickbooks/callback',
    signIn: false,
    handler: ({ service, query }) => {
      const outcome = service.quickbooks.finish(query);
      return answer(outcome.quickbooks === 'connected' ? 200 : 400, outcome);
    },
  },
  {
    method: 'POST',
    path: '/quickbooks/disconnect',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service }) => {
      Object.assign(service.quickbooks, { connected: false, bankAccount: null, connectedAt: null, connectedByName: null, lastReadAt: null });
      return answer(200, service.quickbooks.status());
    },
  },
  {
    method: 'GET',
    path: '/quickbooks/bank-accounts',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service }) => (service.quickbooks.connected ? answer(200, { items: BANK_ACCOUNTS }) : answer(409, { message: 'QuickBooks is not connected.' })),
  },
  {
    method: 'PUT',
    path: '/quickbooks/bank-account',
    roles: ADMIN,
    readOnlyView: false,
    handler: ({ service, body }) => {
      if (!service.quickbooks.connected) return answer(409, { message: 'QuickBooks is not connected.' });
      const account = BANK_ACCOUNTS.find((one) => one.id === body?.accountId);
      if (!account) return badRequest('accountId must name one of the bank accounts QuickBooks lists');
      service.quickbooks.bankAccount = { id: account.id, name: account.name };
      return answer(200, service.quickbooks.status());
    },
  },
];
