// PODs: the bills of lading drivers photograph at delivery, the load each belongs to
// (confirmed, typed, or suggested from the loads read from Quarro), their standing, and
// the draft of the message that sends one to the customer's billing. Drivers' phones
// file new ones (POST /__stand-in/pods stands in for the phone).
import { PODS, POD_ADDRESS_BOOK, QUARRO_LEGS } from './fixture.mjs';
import { OFFICE, answer, badRequest, notFound, MOST_ROWS } from './routes.mjs';
import { png, samplePdf } from './sample-files.mjs';

const MINUTE_MS = 60_000;
const MANAGERS = ['manager', 'admin'];
const SHOWS = ['active', 'unconfirmed', 'flagged', 'all'];
// The fleet's zone, for the days of the filters: Phoenix keeps no summer time.
const FLEET_OFFSET_MS = -7 * 60 * MINUTE_MS;
// A delivery this near the photo counts as a match.
const NEAR_MS = 72 * 60 * MINUTE_MS;

const when = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');
const fleetDay = (iso) => new Date(Date.parse(iso) + FLEET_OFFSET_MS).toISOString().slice(0, 10);

export const NOT_SENDABLE = {
  withdrawn: 'The driver withdrew this POD, so it cannot be sent.',
  wrong: 'This POD is marked as the wrong photo, so it cannot be sent.',
};

// A photo of a signed bill of lading: white paper, ruled lines, a blue signature.
function bolPicture(page) {
  const ink = [[30, 60, 160], [20, 110, 60], [140, 40, 40]][(page - 1) % 3];
  return png(96, 128, (x, y) => {
    if (y > 100 && y < 108 && x > 20 && x < 80 && Math.abs(((x * 7) % 11) - (y - 100)) < 2) return ink;
    if (y % 12 === 0 && x > 8 && x < 88) return [170, 176, 186];
    return [248, 247, 242];
  });
}

export class PodStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.start = start;
    const at = (minutesAgo) => (minutesAgo === undefined || minutesAgo === null ? null : when(start - minutesAgo * MINUTE_MS));
    this.legs = QUARRO_LEGS.map(({ pickup, dropoff, ...leg }) => ({
      ...leg,
      pickup: pickup && { city: pickup.city, state: pickup.state, at: at(pickup.minutesAgo) },
      dropoff: dropoff && { city: dropoff.city, state: dropoff.state, at: at(dropoff.minutesAgo) },
    }));
    this.pods = PODS.map((fixture) => this.fromFixture(fixture, at));
    this.count = this.pods.length;
    this.photoCount = this.pods.reduce((sum, pod) => sum + pod.photos.length, 0);
    this.addressBook = new Map(
      POD_ADDRESS_BOOK.map(({ customer, sentMinutesAgo, ...entry }) => [customer.toLowerCase(), { customer, ...entry, sentAt: at(sentMinutesAgo) }]),
    );
  }

  fromFixture(fixture, at) {
    const { takenMinutesAgo, receivedMinutesAgo, sentMinutesAgo, photos, load, suggestion, match, flag, audit, place, ...fields } = fixture;
    const takenAt = at(takenMinutesAgo);
    const receivedAt = at(receivedMinutesAgo);
    return {
      status: 'active',
      sentCount: 0,
      ...fields,
      takenAt,
      receivedAt,
      lastSentAt: at(sentMinutesAgo),
      photos: photos.map(({ takenMinutesAgo: taken, receivedMinutesAgo: received, ...photo }) => ({
        ...photo,
        takenAt: taken === undefined ? takenAt : at(taken),
        receivedAt: received === undefined ? receivedAt : at(received),
      })),
      load: load
        ? { dropoff: this.leg(load.legId)?.dropoff ?? null, ...load, confirmedAt: at(load.confirmedMinutesAgo), confirmedMinutesAgo: undefined }
        : { status: 'unconfirmed', number: null, customer: null, source: null, dropoff: null, confirmedAt: null, confirmedByName: null },
      suggestion: suggestion
        ? {
            legId: suggestion.legId,
            confidence: suggestion.confidence,
            matchedOnClock: suggestion.matchedOnClock,
            matchedOn: suggestion.matchedOnClock === 'phone' ? takenAt : receivedAt,
            quarroReadAt: at(suggestion.quarroReadMinutesAgo) ?? '',
            matchedAt: receivedAt,
            reasons: suggestion.reasons,
            alternatives: suggestion.alternatives,
          }
        : null,
      match: match
        ? { outcome: match.outcome, at: receivedAt, matchedOn: match.matchedOnClock === 'phone' ? takenAt : receivedAt, matchedOnClock: match.matchedOnClock, quarroReadAt: at(match.quarroReadMinutesAgo) }
        : suggestion
          ? { outcome: 'suggested', at: receivedAt, matchedOn: takenAt, matchedOnClock: suggestion.matchedOnClock, quarroReadAt: at(suggestion.quarroReadMinutesAgo) }
          : null,
      flag: flag ? { kind: flag.kind, at: at(flag.minutesAgo), byName: flag.byName ?? null, reason: flag.reason ?? null } : null,
      place: place ? { lat: place.lat, lon: place.lon, accuracyMetres: place.accuracyMetres ?? null, fixedAt: at(place.fixedMinutesAgo) } : null,
      audit: audit.map(({ minutesAgo, ...line }) => ({ at: at(minutesAgo), ...line })),
    };
  }

  leg(legId) {
    return this.legs.find((leg) => leg.legId === legId) ?? null;
  }

  pod(id) {
    return this.pods.find((pod) => pod.id === id) ?? null;
  }

  photo(photoId) {
    for (const pod of this.pods) {
      const photo = pod.photos.find((one) => one.id === photoId);
      if (photo) return { pod, photo };
    }
    return null;
  }

  history(pod, byName, action, note = null) {
    pod.audit.push({ at: when(this.now()), byName, action, note });
  }

  legView(legId) {
    const leg = this.leg(legId);
    if (!leg) return null;
    const { unitNumber, ...shown } = leg;
    return structuredClone(shown);
  }

  // The record as the service answers it: the suggested leg and its alternatives written out.
  view(pod, service) {
    const { suggestion, place, match, flag, audit, ...row } = pod;
    const shownSuggestion = suggestion
      ? { ...this.legView(suggestion.legId), ...suggestion, alternatives: suggestion.alternatives.map((legId) => this.legView(legId)).filter(Boolean) }
      : null;
    return structuredClone({
      ...row,
      driverName: service.userById(pod.driverUserId)?.name ?? '',
      suggestion: shownSuggestion,
      place,
      match,
      flag,
      audit,
      sendable: pod.status === 'active' && pod.photos.length > 0,
      notSendableBecause: pod.status === 'active' ? (pod.photos.length ? null : 'No photo has reached the office yet.') : NOT_SENDABLE[pod.status],
      linked: true,
    });
  }

  // A search of the loads read from Quarro: a leg on the POD's truck delivering near the photo.
  match(pod) {
    const matchedOn = pod.takenAt;
    const base = { at: when(this.now()), matchedOn, matchedOnClock: 'phone', quarroReadAt: when(this.start - 30 * MINUTE_MS) };
    if (!pod.unitNumber) return { ...base, outcome: 'no-truck' };
    const onTruck = this.legs.filter((leg) => leg.unitNumber === pod.unitNumber);
    if (onTruck.length === 0) return { ...base, outcome: 'not-in-quarro' };
    const near = onTruck.filter((leg) => leg.dropoff?.at && Math.abs(Date.parse(leg.dropoff.at) - Date.parse(matchedOn)) <= NEAR_MS);
    if (near.length === 0) return { ...base, outcome: 'none' };
    pod.suggestion = {
      legId: near[0].legId,
      confidence: near.length === 1 ? 'likely' : 'possible',
      matchedOnClock: 'phone',
      matchedOn,
      quarroReadAt: base.quarroReadAt,
      matchedAt: base.at,
      reasons: near.length > 1 ? [{ code: 'several', count: near.length }] : [],
      alternatives: near.slice(1).map((leg) => leg.legId),
    };
    return { ...base, outcome: 'suggested' };
  }

  search(pod, byName) {
    pod.match = this.match(pod);
    if (pod.match.outcome === 'suggested') this.history(pod, byName, 'suggested', `load ${this.leg(pod.suggestion.legId).orderNumber ?? 'with no number'}`);
    else this.history(pod, byName, 'not-suggested', pod.match.outcome);
  }

  // A POD as a driver's phone files it: `photos` pictures taken a minute ago.
  fileFromPhone({ driverUserId = 'u4', unitNumber = '101', photos = 1, expected = photos } = {}, service) {
    const driver = service.userById(driverUserId);
    if (!driver) return 'driverUserId names nobody on the roster.';
    if (!Number.isInteger(photos) || photos < 1 || photos > 3 || !Number.isInteger(expected) || expected < photos || expected > 3) return 'photos and expected are 1 to 3.';
    const takenAt = when(this.now() - MINUTE_MS);
    const receivedAt = when(this.now());
    const id = `pd${++this.count}`;
    const pod = {
      id,
      driverUserId,
      unitNumber: text(unitNumber) || null,
      takenAt,
      receivedAt,
      photosExpected: expected,
      photos: Array.from({ length: photos }, (_, n) => ({ id: `pp${++this.photoCount}`, page: n + 1, bytes: 1_800_000, mimeType: 'image/jpeg', source: 'camera', takenAt, receivedAt })),
      status: 'active',
      load: { status: 'unconfirmed', number: null, customer: null, source: null, dropoff: null, confirmedAt: null, confirmedByName: null },
      suggestion: null,
      match: null,
      flag: null,
      place: null,
      lastSentAt: null,
      sentCount: 0,
      audit: [],
    };
    this.history(pod, driver.name, 'filed', `photo 1 of ${expected}`);
    for (let n = 2; n <= photos; n++) this.history(pod, driver.name, 'photo-added', `photo ${n} of ${expected}`);
    this.search(pod, null);
    this.pods.push(pod);
    return this.view(pod, service);
  }

  // The outbox asks before a POD goes, and tells once it went.
  refusal(podId) {
    const pod = this.pod(podId);
    if (!pod) return notFound('No such POD.');
    if (pod.status !== 'active') return answer(409, { message: NOT_SENDABLE[pod.status] });
    return null;
  }

  sent(podId, message) {
    const pod = this.pod(podId);
    if (!pod) return;
    pod.lastSentAt = message.sentAt;
    pod.sentCount += 1;
    const customer = pod.load.status === 'confirmed' ? pod.load.customer : null;
    if (customer) {
      this.addressBook.set(customer.toLowerCase(), { customer, to: [...message.to], cc: [...message.cc], sentAt: message.sentAt, sentByName: message.sentByName, emailId: message.id });
    }
  }
}

const olderThan = (a, b) => a.receivedAt < b.receivedAt || (a.receivedAt === b.receivedAt && a.id < b.id);

function shows(pod, show) {
  if (show === 'active') return pod.status === 'active';
  if (show === 'unconfirmed') return pod.status === 'active' && pod.load.status !== 'confirmed';
  if (show === 'flagged') return pod.status !== 'active';
  return true;
}

function list({ service, query }) {
  const store = service.pods;
  const show = query.get('show') ?? 'active';
  if (!SHOWS.includes(show)) return badRequest(`show must be one of ${SHOWS.join(', ')}`);
  const limit = Math.min(MOST_ROWS, Math.max(1, Number.parseInt(query.get('limit') ?? '', 10) || 50));
  const driver = text(query.get('driverUserId'));
  const unit = text(query.get('unitNumber')).toLowerCase();
  const from = text(query.get('from'));
  const to = text(query.get('to'));
  const search = text(query.get('search')).toLowerCase();
  const words = (pod) => {
    const leg = pod.suggestion ? store.leg(pod.suggestion.legId) : null;
    return [pod.load.number, pod.load.customer, leg?.orderNumber, leg?.customer].filter(Boolean).map((word) => word.toLowerCase());
  };
  const matching = store.pods
    .filter(
      (pod) =>
        shows(pod, show) &&
        (!driver || pod.driverUserId === driver) &&
        (!unit || (pod.unitNumber ?? '').toLowerCase() === unit) &&
        (!from || fleetDay(pod.takenAt) >= from) &&
        (!to || fleetDay(pod.takenAt) <= to) &&
        (!search || words(pod).some((word) => word.includes(search))),
    )
    .sort((a, b) => (olderThan(a, b) ? 1 : -1));
  const before = text(query.get('before'));
  const cursor = before ? { receivedAt: before, id: text(query.get('beforeId')) } : null;
  const rest = cursor ? matching.filter((pod) => olderThan(pod, cursor)) : matching;
  const drivers = [...new Set(store.pods.map((pod) => pod.driverUserId))].map((id) => ({ id, name: service.userById(id)?.name ?? id }));
  const trucks = [...new Set(store.pods.map((pod) => pod.unitNumber).filter(Boolean))].sort();
  return answer(200, {
    items: rest.slice(0, limit).map((pod) => store.view(pod, service)),
    total: matching.length,
    page: 1,
    limit,
    linked: true,
    choices: { drivers, trucks },
  });
}

function withPod(handler) {
  return (request) => {
    const pod = request.service.pods.pod(request.params.id);
    return pod ? handler(request, pod) : notFound('No such POD.');
  };
}

const stillActive = (pod) => (pod.status === 'active' ? null : answer(409, { message: `${NOT_SENDABLE[pod.status].replace(', so it cannot be sent', '')} Restore it first.` }));

function changeLoad({ service, body, me }, pod) {
  const store = service.pods;
  const refused = stillActive(pod);
  if (refused) return refused;
  const now = when(service.now());
  if (body.clear === true) {
    pod.load = { status: 'unconfirmed', number: null, customer: null, source: null, dropoff: null, confirmedAt: null, confirmedByName: null };
    store.history(pod, me.name, 'cleared');
  } else if (body.confirmLegId !== undefined) {
    const leg = store.leg(text(body.confirmLegId));
    if (!leg) return notFound('Quarro has no such load any more. Look it up again.');
    if (!leg.orderNumber) return badRequest('That load has no number in Quarro; type it instead.');
    pod.load = { status: 'confirmed', number: leg.orderNumber, customer: leg.customer, source: 'quarro', dropoff: leg.dropoff, confirmedAt: now, confirmedByName: me.name };
    pod.suggestion = null;
    store.history(pod, me.name, 'confirmed', [leg.orderNumber, leg.customer].filter(Boolean).join(' · '));
  } else {
    const number = text(body.number);
    const customer = text(body.customer);
    const problems = [];
    if (!number || number.length > 40) problems.push('number must be a text of 1 to 40 characters');
    if (body.customer !== undefined && (typeof body.customer !== 'string' || customer.length > 120)) problems.push('customer must be a text of at most 120 characters');
    if (problems.length) return badRequest(problems);
    pod.load = { status: 'confirmed', number, customer: customer || null, source: 'typed', dropoff: null, confirmedAt: now, confirmedByName: me.name };
    pod.suggestion = null;
    store.history(pod, me.name, 'typed', [number, customer].filter(Boolean).join(' · '));
  }
  return answer(200, store.view(pod, service));
}

function wrong({ service, body, me }, pod) {
  const reason = text(body.reason);
  if (!reason || reason.length > 300) return badRequest(['reason must be a text of 1 to 300 characters']);
  const refused = stillActive(pod);
  if (refused) return refused;
  pod.status = 'wrong';
  pod.flag = { kind: 'wrong', at: when(service.now()), byName: me.name, reason };
  service.pods.history(pod, me.name, 'marked-wrong', reason);
  return answer(200, service.pods.view(pod, service));
}

function restore({ service, me }, pod) {
  if (pod.status === 'active') return answer(409, { message: 'This POD is active already.' });
  const was = pod.status;
  pod.status = 'active';
  pod.flag = null;
  service.pods.history(pod, me.name, 'restored', was === 'wrong' ? 'it was the right photo after all' : 'withdrawn by mistake');
  return answer(200, service.pods.view(pod, service));
}

function media({ service, params, query }) {
  const found = service.pods.photo(params.photoId);
  if (!found || found.pod.id !== params.id) return notFound('No such photo.');
  const picture = bolPicture(found.photo.page);
  const thumb = query.get('size') === 'thumb';
  return { status: 200, body: picture, contentType: 'image/png', headers: thumb ? {} : { 'Content-Disposition': `inline; filename="${found.photo.id}.png"` } };
}

function pdf({ service }, pod) {
  if (pod.status !== 'active') return answer(409, { message: NOT_SENDABLE[pod.status] });
  if (pod.photos.length === 0) return answer(409, { message: 'No photo has reached the office yet.' });
  const name = pod.load.status === 'confirmed' && pod.load.number ? pod.load.number : pod.id;
  return { status: 200, body: samplePdf(pod.photos.length), contentType: 'application/pdf', headers: { 'Content-Disposition': `attachment; filename="POD ${name}.pdf"` } };
}

// The message the office checks before a POD goes.
function draft({ service, params }) {
  const store = service.pods;
  const pod = store.pod(params.podId);
  if (!pod) return notFound('No such POD.');
  const confirmed = pod.load.status === 'confirmed';
  const customer = confirmed ? pod.load.customer : null;
  const remembered = customer ? store.addressBook.get(customer.toLowerCase()) : null;
  let sources;
  if (remembered) sources = [{ kind: 'last-send', customer: remembered.customer, sentAt: remembered.sentAt, emailId: remembered.emailId, sentByName: remembered.sentByName }];
  else if (customer && pod.load.source === 'quarro') sources = [{ kind: 'quarro-no-address', customer }];
  else if (customer) sources = [{ kind: 'no-history', customer }];
  else sources = [{ kind: 'no-customer' }];
  const view = store.view(pod, service);
  const title = confirmed && pod.load.number ? `POD — Load ${pod.load.number}` : `POD — truck ${pod.unitNumber ?? '—'}`;
  return answer(200, {
    podId: pod.id,
    sendable: view.sendable,
    notSendableBecause: view.notSendableBecause,
    loadConfirmed: confirmed,
    customer,
    to: remembered ? remembered.to : [],
    cc: remembered ? remembered.cc : [],
    sources,
    subject: `${title} — ${service.userById(pod.driverUserId)?.name ?? 'driver'}`,
    body: 'Good afternoon,\n\nplease find the signed proof of delivery attached.\n\nThank you.',
    files: pod.photos.map((photo) => ({ source: 'pod', sourceId: photo.id, page: photo.page, bytes: photo.bytes, fileName: `${photo.id}.jpg`, mimeType: photo.mimeType })),
    photosExpected: pod.photosExpected,
  });
}

export const routes = [
  { method: 'GET', path: '/pods', roles: OFFICE, readOnlyView: false, handler: list },
  { method: 'GET', path: '/pods/:id', roles: OFFICE, readOnlyView: false, handler: withPod(({ service }, pod) => answer(200, service.pods.view(pod, service))) },
  { method: 'GET', path: '/pods/:id/media/:photoId', roles: OFFICE, readOnlyView: false, handler: media },
  { method: 'GET', path: '/pods/:id/pdf', roles: OFFICE, readOnlyView: false, handler: withPod(pdf) },
  { method: 'PATCH', path: '/pods/:id/load', roles: OFFICE, readOnlyView: false, handler: withPod(changeLoad) },
  {
    method: 'POST',
    path: '/pods/:id/match',
    roles: OFFICE,
    readOnlyView: false,
    handler: withPod(({ service, me }, pod) => stillActive(pod) ?? (service.pods.search(pod, me.name), answer(200, service.pods.view(pod, service)))),
  },
  { method: 'POST', path: '/pods/:id/wrong', roles: OFFICE, readOnlyView: false, handler: withPod(wrong) },
  { method: 'POST', path: '/pods/:id/restore', roles: MANAGERS, readOnlyView: false, handler: withPod(restore) },
  { method: 'GET', path: '/outbox/pods/:podId/draft', roles: OFFICE, readOnlyView: false, handler: draft },
];
