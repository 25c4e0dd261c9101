// The carrier's MVRcheck account, as the carrier settings connect it: the API token (kept
// sealed, as its digest and its last four characters), the client to order as and a product
// for each kind of record, the job location sent with every order, the webhook secret (its
// digest and last four), and test orders on a sandbox token. What GET /mvr-orders/ordering
// answers follows from it.
import { createHash, randomBytes } from 'node:crypto';
import { order as mvrOrder } from './mvr.mjs';
import { answer, badRequest } from './routes.mjs';
import { samplePdf } from './sample-files.mjs';

const MANAGERS = ['manager', 'admin'];
const KINDS = ['STATE_MVR', 'CDLIS', 'PSP'];
const KIND_SEARCH = { STATE_MVR: 'INSTANT_DRIVING', CDLIS: 'COMMERCIAL_DRIVERS_LICENSE', PSP: 'PSP_CRASH_INSPECTION' };
const DAY_MS = 86_400_000;

// The Delivery URI this server gives MVRcheck.
export const WEBHOOK_URL = 'https://fleet.stand-in.test/api/v1/webhooks/mvrcheck';

// What MVRcheck's API knows of the token's account, by the token's environment: its CRA,
// its clients and the products of each client.
const product = (guid, name, searchTypes, more = {}) => ({ guid, name, searchTypes, defaultSearchTypes: searchTypes, suggestedFor: null, needsSsn: false, needsSsnFor: {}, ...more });
const ACCOUNTS = {
  production: {
    craName: 'Stand-in Screening Services',
    clients: [
      { guid: 'cl-sif', name: 'Stand-in Freight LLC', code: 'SIF' },
      { guid: 'cl-sif-oo', name: 'Stand-in Freight owner-operators', code: 'SIF-OO' },
    ],
    products: {
      'cl-sif': {
        leftOut: 0,
        list: [
          product('pr-mvr', 'Instant MVR', ['INSTANT_DRIVING'], { suggestedFor: 'STATE_MVR' }),
          product('pr-cdlis', 'CDLIS Search', ['COMMERCIAL_DRIVERS_LICENSE'], { suggestedFor: 'CDLIS' }),
          product('pr-psp', 'PSP Report', ['PSP_CRASH_INSPECTION'], { suggestedFor: 'PSP', needsSsnFor: { PSP: false } }),
          product('pr-package', 'Driver Package', ['INSTANT_DRIVING', 'COMMERCIAL_DRIVERS_LICENSE', 'SSN_TRACE'], { defaultSearchTypes: ['SSN_TRACE'], needsSsn: true }),
        ],
      },
      'cl-sif-oo': {
        leftOut: 1,
        list: [
          product('pr-oo-mvr', 'Owner-operator MVR', ['INSTANT_DRIVING'], { suggestedFor: 'STATE_MVR' }),
          product('pr-oo-cdlis', 'Owner-operator CDLIS', ['COMMERCIAL_DRIVERS_LICENSE', 'INSTANT_DRIVING'], { defaultSearchTypes: ['COMMERCIAL_DRIVERS_LICENSE'], suggestedFor: 'CDLIS' }),
        ],
      },
    },
  },
  sandbox: {
    craName: 'MVRcheck Sandbox',
    clients: [{ guid: 'cl-test', name: 'Sandbox Client', code: 'TEST' }],
    products: {
      'cl-test': {
        leftOut: 0,
        list: [
          product('pr-sbx-mvr', 'Sandbox Instant MVR', ['INSTANT_DRIVING'], { suggestedFor: 'STATE_MVR' }),
          product('pr-sbx-cdlis', 'Sandbox CDLIS', ['COMMERCIAL_DRIVERS_LICENSE'], { suggestedFor: 'CDLIS' }),
          product('pr-sbx-psp', 'Sandbox PSP', ['PSP_CRASH_INSPECTION'], { suggestedFor: 'PSP' }),
        ],
      },
    },
  },
};

// The tokens this stand-in's MVRcheck accepts: three parts, the first naming the environment.
const TOKEN = /^(live|sandbox)\.[A-Za-z0-9_-]{8,}\.[A-Za-z0-9_-]{8,}$/;
const TEST_APPLICANTS = { clean: 'Jordan MVRcheck Test Applicant', records: 'Casey MVRcheck Test Applicant' };

const digest = (text) => createHash('sha256').update(text).digest('hex');
const iso = (ms) => new Date(ms).toISOString();
const collapsed = (value) => (typeof value === 'string' ? value.replace(/\s+/g, ' ').trim() : '');
const sealed = (secret) => ({ digest: digest(secret), last4: secret.slice(-4) });

export class MvrcheckAccount {
  constructor(now) {
    this.now = now;
    const start = now();
    const by = (daysAgo, name = 'Olive Office') => ({ at: iso(start - daysAgo * DAY_MS), byName: name });
    this.token = { ...sealed('live.stand-in-fixture.token-Q7aZ'), environment: 'production', ...by(40) };
    this.clientGuid = 'cl-sif';
    this.products = { STATE_MVR: 'pr-mvr', CDLIS: 'pr-cdlis', PSP: 'pr-psp' };
    this.jobLocation = { city: 'Phoenix', county: 'Maricopa', state: 'AZ' };
    this.jobLocationSet = by(40);
    this.webhookSecret = { ...sealed('whsec_stand-in-fixture-secret-3kPw'), ...by(39, 'Mona Manager') };
    this.testOrders = 0;
  }

  stamp(me) {
    return { at: iso(this.now()), byName: me.name };
  }

  account() {
    return this.token?.environment ? ACCOUNTS[this.token.environment] : null;
  }

  client() {
    return this.account()?.clients.find((one) => one.guid === this.clientGuid) ?? null;
  }

  // The chosen client's products as MVRcheck lists them: { list, leftOut }.
  catalogProducts() {
    return (this.clientGuid && this.account()?.products[this.clientGuid]) || { list: [], leftOut: 0 };
  }

  product(guid) {
    return this.catalogProducts().list.find((one) => one.guid === guid) ?? null;
  }

  kindsChosen() {
    return KINDS.filter((kind) => this.products[kind] !== null);
  }

  // What GET /mvr-orders/ordering answers.
  ordering() {
    const environment = this.token?.environment ?? null;
    const ready = environment !== null && this.client() !== null && this.kindsChosen().length > 0;
    return { available: ready && environment === 'production', environment, products: ready ? this.kindsChosen() : [], message: null };
  }

  view() {
    const { token, webhookSecret: secret } = this;
    const environment = token?.environment ?? null;
    const client = this.client();
    const ready = environment !== null && client !== null && this.kindsChosen().length > 0;
    return {
      apiKeyStored: token !== null,
      maskedKey: token ? `••••${token.last4}` : null,
      keyStoredAt: token?.at ?? null,
      keyStoredByName: token?.byName ?? null,
      webhookSecretSet: secret !== null,
      maskedWebhookSecret: secret ? `••••${secret.last4}` : null,
      webhookSecretSetAt: secret?.at ?? null,
      webhookSecretSetByName: secret?.byName ?? null,
      webhookUrl: WEBHOOK_URL,
      secretHeaders: ['Authorization'],
      environment,
      craName: this.account()?.craName ?? null,
      clientName: client?.name ?? null,
      clientChosen: client !== null,
      products: Object.fromEntries(KINDS.map((kind) => [kind, this.product(this.products[kind])?.name ?? null])),
      jobLocation: this.jobLocation ? { ...this.jobLocation } : null,
      jobLocationSetAt: this.jobLocationSet?.at ?? null,
      jobLocationSetByName: this.jobLocationSet?.byName ?? null,
      orderingAvailable: ready && environment === 'production',
      testOrderAvailable: ready && environment === 'sandbox',
      webhookEvents: ['order.completed', 'order.canceled'],
      authorizationHeaderValue: 'Bearer <secret>',
      message: null,
    };
  }
}

// Each change is answered with the connection, and what the fleet may order follows it.
function changed(service, extra = {}) {
  service.mvr.ordering = service.mvrcheck.ordering();
  return answer(200, { ...service.mvrcheck.view(), ...extra });
}

function storeToken({ service, body, me }) {
  const key = typeof body?.apiKey === 'string' ? body.apiKey.trim() : '';
  const shape = TOKEN.exec(key);
  if (!shape) return badRequest('MVRcheck did not accept this token, and nothing was stored. Copy it again from the Tokens tab of your application in the developer portal.');
  const store = service.mvrcheck;
  const environment = shape[1] === 'live' ? 'production' : 'sandbox';
  // Another environment is another account: its client and products are chosen afresh.
  if (store.token?.environment !== environment) {
    store.clientGuid = null;
    store.products = { STATE_MVR: null, CDLIS: null, PSP: null };
  }
  store.token = { ...sealed(key), environment, ...store.stamp(me) };
  return changed(service);
}

function catalog({ service }) {
  const store = service.mvrcheck;
  const account = store.account();
  if (!account) return answer(409, { message: 'Store the MVRcheck API token first.' });
  const { list, leftOut } = store.catalogProducts();
  return answer(200, { clients: account.clients.map((one) => ({ ...one })), products: structuredClone(list), productsLeftOut: leftOut });
}

function saveAccount({ service, body }) {
  const store = service.mvrcheck;
  const account = store.account();
  if (!account) return answer(409, { message: 'Store the MVRcheck API token first.' });
  if (body?.clientGuid !== undefined) {
    if (!account.clients.some((one) => one.guid === body.clientGuid)) return badRequest(['clientGuid must be one of the clients MVRcheck lists for this token']);
    // The products are chosen per client.
    if (store.clientGuid !== body.clientGuid) store.products = { STATE_MVR: null, CDLIS: null, PSP: null };
    store.clientGuid = body.clientGuid;
    return changed(service);
  }
  const products = body?.products;
  if (typeof products !== 'object' || products === null || Array.isArray(products)) return badRequest(['clientGuid or products must be given']);
  if (!store.client()) return answer(409, { message: 'Choose the client first.' });
  const problems = [];
  for (const [kind, guid] of Object.entries(products)) {
    if (!KINDS.includes(kind)) problems.push(`products.${kind} is not a kind of record`);
    else if (guid !== null && !store.product(guid)?.searchTypes.includes(KIND_SEARCH[kind])) problems.push(`products.${kind} must be a product of this client that runs its search, or null`);
  }
  if (problems.length) return badRequest(problems);
  Object.assign(store.products, products);
  return changed(service);
}

function saveJobLocation({ service, body, me }) {
  const store = service.mvrcheck;
  const place = { city: collapsed(body?.city), county: collapsed(body?.county), state: collapsed(body?.state).toUpperCase() };
  if (!place.city && !place.county && !place.state) store.jobLocation = null;
  else {
    const problems = [];
    if (!place.city) problems.push('city must be given');
    if (!/^[A-Z]{2}$/.test(place.state)) problems.push('state must be a two-letter code');
    if (problems.length) return badRequest(problems);
    store.jobLocation = { city: place.city, county: place.county || null, state: place.state };
  }
  store.jobLocationSet = store.stamp(me);
  return changed(service);
}

function makeWebhookSecret({ service, body, me }) {
  const store = service.mvrcheck;
  let secret;
  let source;
  if (body?.secret === undefined) {
    secret = `whsec_${randomBytes(24).toString('base64url')}`;
    source = 'generated';
  } else {
    if (typeof body.secret !== 'string' || /\s/.test(body.secret) || body.secret.length < 24) return badRequest(['secret must be at least 24 characters with no white space']);
    secret = body.secret;
    source = 'pasted';
  }
  store.webhookSecret = { ...sealed(secret), ...store.stamp(me) };
  return changed(service, { secret, source });
}

// A canned record about a test applicant: one that comes back clear, or one with records.
function cannedResult(kind, clean, now) {
  const day = (daysAgo) => iso(now - daysAgo * DAY_MS).slice(0, 10);
  if (kind === 'PSP') {
    return {
      status: clean ? 'completed' : 'flagged_for_review',
      psp: {
        crashes5y: clean ? 0 : 1,
        crashesListed: true,
        crashes: clean ? [] : [{ date: day(400), state: 'NM', fatalities: 0, injuries: 1, towAway: true, hazmatReleased: false }],
        inspections3y: clean ? 1 : 2,
        inspectionsListed: true,
        inspections: clean
          ? [{ date: day(200), state: 'AZ', level: 2, driverOutOfService: false, vehicleOutOfService: false }]
          : [
              { date: day(300), state: 'TX', level: 1, driverOutOfService: true, vehicleOutOfService: false },
              { date: day(90), state: 'AZ', level: 2, driverOutOfService: false, vehicleOutOfService: false },
            ],
        driverOosInspections: clean ? 0 : 1,
        violations: clean ? [] : [{ date: day(300), description: 'False report of driver’s record of duty status', code: '395.8E', category: 'driver', outOfService: true }],
      },
    };
  }
  return {
    status: clean ? 'completed' : 'flagged_for_review',
    dmvStatus: 'VALID',
    violations: clean ? [] : [{ violationDate: day(150), convictionDate: null, description: 'Speeding 15+ over the limit', code: 'S92', points: 4, major: false, serious: true, moving: true }],
  };
}

function testOrder({ service, body, me }) {
  const store = service.mvrcheck;
  if (store.token?.environment !== 'sandbox') return answer(409, { message: 'A test order is sent with a sandbox token only. On a live token every order is about a real person, and MVRcheck bills it.' });
  if (!KINDS.includes(body?.orderType)) return badRequest(['orderType must be one of STATE_MVR, CDLIS, PSP']);
  if (!Object.hasOwn(TEST_APPLICANTS, body?.applicant)) return badRequest(['applicant must be clean or records']);
  if (!store.product(store.products[body.orderType])) return answer(409, { message: 'No product is chosen and saved for that kind of record.' });
  const now = service.now();
  const clean = body.applicant === 'clean';
  const id = service.mvr.nextId();
  const number = `SBX-${7000 + ++store.testOrders}`;
  const result = cannedResult(body.orderType, clean, now);
  const placed = mvrOrder({
    id,
    providerOrderId: number,
    orderType: body.orderType,
    licenseState: body.orderType === 'PSP' ? null : (store.jobLocation?.state ?? 'AZ'),
    needsReview: !clean,
    sandbox: true,
    placedThroughApi: true,
    subject: { kind: 'unassigned', name: TEST_APPLICANTS[body.applicant] },
    orderedAt: iso(now),
    orderedByName: me.name,
    recordDate: iso(now).slice(0, 10),
    report: { mimeType: 'application/pdf', size: samplePdf(1).length },
    flags: clean ? [] : [{ rule: 'canned', sentence: 'The sandbox’s canned record carries violations, as a real one would.' }],
    deliveries: [{ receivedAt: iso(now), outcome: 'report fetched and read', providerStatus: 'COMPLETE' }],
    ...result,
  });
  service.mvr.orders.unshift(placed);
  return answer(201, { id, providerOrderId: number });
}

const managers = { roles: MANAGERS, readOnlyView: false };

export const routes = [
  { method: 'GET', path: '/settings/mvrcheck', ...managers, handler: ({ service }) => answer(200, service.mvrcheck.view()) },
  { method: 'PUT', path: '/settings/mvrcheck', ...managers, handler: storeToken },
  {
    method: 'POST',
    path: '/settings/mvrcheck/check',
    ...managers,
    handler: ({ service }) => (service.mvrcheck.token ? answer(200, { checkedOk: true, checkProblem: null }) : answer(409, { message: 'No MVRcheck API token is stored.' })),
  },
  { method: 'GET', path: '/settings/mvrcheck/catalog', ...managers, handler: catalog },
  { method: 'PUT', path: '/settings/mvrcheck/account', ...managers, handler: saveAccount },
  { method: 'PUT', path: '/settings/mvrcheck/job-location', ...managers, handler: saveJobLocation },
  { method: 'POST', path: '/settings/mvrcheck/webhook-secret', ...managers, handler: makeWebhookSecret },
  { method: 'POST', path: '/mvr-orders/test-order', ...managers, handler: testOrder },
];
