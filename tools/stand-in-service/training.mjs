// Training films: the films the office uploads, their sends (now or on a later day), who
// got them and how far each driver watched, and the film stream itself. A film sent to a
// driver is a signature request of the templates area, code "TRAINING_VIDEO:{id}".
import { createHash, randomBytes } from 'node:crypto';
import { COMPANY, DRIVER_FACTS, TRAINING_REQUESTS, TRAINING_VIDEOS, drivesNow } from './fixture.mjs';
import { MAX_UPLOAD_BYTES } from './batches.mjs';
import { formParts } from './multipart.mjs';
import { OFFICE, answer, badRequest, notFound } from './routes.mjs';
import { sampleVideo } from './sample-files.mjs';

const MANAGERS = ['manager', 'admin'];
const DAY_MS = 24 * 60 * 60 * 1000;
const STREAM_MINUTES = 10;
const NEW_DRIVER_DAYS = 90;
const ACCIDENT_MONTHS = 12;
const MOST_FILM_BYTES = 1024 * 1024 * 1024;
const REASONS = ['monthly', 'new_driver', 'accident', 'other'];
const DATE = /^\d{4}-\d{2}-\d{2}$/;
const CODE = 'TRAINING_VIDEO:';

const iso = (ms) => new Date(ms).toISOString();
const text = (value) => (typeof value === 'string' ? value.trim() : '');
// The day in the fleet's time zone.
const fleetDay = (ms) => new Intl.DateTimeFormat('en-CA', { timeZone: COMPANY.fleetTimezone }).format(new Date(ms));
const dayAfter = (day, days) => new Date(Date.parse(`${day}T12:00:00Z`) + days * DAY_MS).toISOString().slice(0, 10);

export class TrainingStore {
  constructor(now, templates) {
    this.now = now;
    this.templates = templates;
    const start = now();
    this.count = TRAINING_VIDEOS.length;
    this.scheduleCount = 0;
    this.streams = new Map();
    this.videos = TRAINING_VIDEOS.map(({ uploadedDaysAgo, retiredDaysAgo, schedules, ...video }) => ({
      ...video,
      uploadedAt: iso(start - uploadedDaysAgo * DAY_MS),
      retiredAt: retiredDaysAgo === undefined ? null : iso(start - retiredDaysAgo * DAY_MS),
      bytes: null,
      schedules: schedules.map(({ sendInDays, ...schedule }) => ({
        sentAt: schedule.status === 'sent' ? iso(start + sendInDays * DAY_MS) : null,
        sentCount: 0,
        failedCount: 0,
        ...schedule,
        id: schedule.id ?? `sc${++this.scheduleCount}`,
        sendOn: dayAfter(fleetDay(start), sendInDays),
      })),
    }));
    this.scheduleCount = this.videos.reduce((most, video) => most + video.schedules.length, 0);
    for (const fixture of TRAINING_REQUESTS) {
      const { videoId, requestedDaysAgo, signedDaysAgo, watchedDaysAgo, lastRemindedDaysAgo, ...fields } = fixture;
      const video = this.video(videoId);
      const at = (days) => (days === undefined ? null : iso(start - days * DAY_MS));
      templates.requests.push({
        id: `s${templates.requests.length + 1}`,
        templateCode: `${CODE}${videoId}`,
        templateVersion: video.version,
        documentId: null,
        signature: null,
        requestedByName: null,
        raisedAutomatically: false,
        note: null,
        reason: null,
        accidentId: null,
        remindersSent: 0,
        ...fields,
        requestedAt: at(requestedDaysAgo),
        signedAt: at(signedDaysAgo),
        openedAt: at(requestedDaysAgo === undefined ? undefined : requestedDaysAgo - 1),
        watchedAt: at(watchedDaysAgo),
        lastRemindedAt: at(lastRemindedDaysAgo),
      });
    }
  }

  video(id) {
    return this.videos.find((video) => video.id === id) ?? null;
  }

  requestsOf(video) {
    return this.templates.requests.filter((request) => request.templateCode === `${CODE}${video.id}`);
  }

  counts(video) {
    const counts = { assigned: 0, waiting: 0, watched: 0, signed: 0, declined: 0 };
    for (const request of this.requestsOf(video)) {
      if (request.status === 'cancelled') continue;
      counts.assigned += 1;
      if (request.status === 'signed') counts.signed += 1;
      else if (request.status === 'declined') counts.declined += 1;
      else if (request.watchedAt) counts.watched += 1;
      else counts.waiting += 1;
    }
    return counts;
  }

  shown(video) {
    const { bytes, schedules, ...fields } = video;
    return { ...fields, counts: this.counts(video), schedules: schedules.map((schedule) => ({ ...schedule })) };
  }

  // A stream address that works without the sign-in for a few minutes, as a player needs.
  streamFor(video) {
    const token = randomBytes(12).toString('hex');
    const expiresAt = this.now() + STREAM_MINUTES * 60_000;
    this.streams.set(token, { videoId: video.id, expiresAt });
    return { streamPath: `/training/videos/${video.id}/stream?token=${token}`, streamExpiresAt: iso(expiresAt) };
  }

  // The film of a driver's request, as the signing packet carries it.
  packetFilm(request) {
    const video = this.video(request.templateCode.slice(CODE.length));
    if (!video) return null;
    return {
      id: video.id,
      title: video.title,
      description: video.description,
      note: request.note,
      durationSec: video.durationSec,
      size: video.size,
      version: video.version,
      watched: request.watchedAt !== null,
      watchedUpToSec: request.watchedUpToSec ?? 0,
      requiredSec: video.durationSec,
      ...this.streamFor(video),
      progressPath: `/training/requests/${request.id}/progress`,
    };
  }

  assignment(service, request) {
    const driver = service.userById(request.driverUserId);
    const video = this.video(request.templateCode.slice(CODE.length));
    const percent = video?.durationSec ? Math.min(100, Math.round(((request.watchedUpToSec ?? 0) / video.durationSec) * 100)) : 0;
    return {
      requestId: request.id,
      driverUserId: request.driverUserId,
      driverName: driver?.name ?? null,
      driverActive: driver?.active === true,
      status: request.status,
      requestedAt: request.requestedAt,
      requestedByName: request.requestedByName,
      raisedAutomatically: request.raisedAutomatically,
      note: request.note,
      reason: request.reason,
      accidentId: request.accidentId,
      openedAt: request.openedAt,
      watchedUpToSec: request.watchedUpToSec ?? 0,
      watchedPercent: percent,
      watchedAt: request.watchedAt,
      signedAt: request.signedAt,
      documentId: request.documentId,
      remindersSent: request.remindersSent,
      lastRemindedAt: request.lastRemindedAt,
    };
  }

  // A new request for `driver`, or null with why it was not sent; drivers without the phone
  // app are asked all the same, but nobody tells them.
  send(service, video, driver, { note, reason, accidentId, byName }) {
    const request = {
      id: `s${this.templates.requests.length + 1}`,
      templateCode: `${CODE}${video.id}`,
      templateVersion: video.version,
      driverUserId: driver.id,
      status: 'sent',
      requestedAt: iso(service.now()),
      signedAt: null,
      signature: null,
      documentId: null,
      requestedByName: byName,
      raisedAutomatically: false,
      note,
      reason,
      accidentId,
      openedAt: null,
      watchedUpToSec: 0,
      watchedAt: null,
      remindersSent: 0,
      lastRemindedAt: null,
    };
    this.templates.requests.push(request);
    const told = driver.id !== 'u2';
    return {
      driverUserId: driver.id,
      driverName: driver.name,
      requestId: request.id,
      told,
      toldReason: told ? null : `${driver.name} has not signed in to the phone app.`,
    };
  }
}

const film = (service, id) => service.training.video(id);
const noFilm = () => notFound('No such tutorial.');

function list({ service, query }) {
  const retired = query.get('retired') === 'true';
  const videos = service.training.videos.filter((video) => retired || !video.retiredAt);
  return answer(200, { items: videos.map((video) => service.training.shown(video)) });
}

function detail({ service, params }) {
  const video = film(service, params.id);
  if (!video) return noFilm();
  const training = service.training;
  return answer(200, {
    video: training.shown(video),
    ...training.streamFor(video),
    assignments: training.requestsOf(video).map((request) => training.assignment(service, request)),
  });
}

function upload({ service, upload: body, me }) {
  const parts = formParts(body);
  if (typeof parts === 'string') return badRequest(parts);
  const part = (name) => parts.find((one) => one.name === name);
  const value = (name) => part(name)?.data.toString('utf8') ?? null;
  const file = part('file');
  const title = text(value('title'));
  const description = text(value('description'));
  const duration = value('durationSec') === null ? null : Number(value('durationSec'));
  const problems = [];
  if (title === '' || title.length > 120) problems.push('title must be a text of 1 to 120 characters');
  if (description.length > 1000) problems.push('description must be at most 1000 characters');
  if (duration !== null && !(Number.isInteger(duration) && duration >= 1)) problems.push('durationSec must be a whole number of seconds');
  const name = file?.filename ?? '';
  const type = (file?.contentType ?? '').toLowerCase();
  if (!file || file.filename === null || file.data.length === 0) problems.push('file must be a film that is not empty');
  else if (!['video/mp4', 'video/quicktime'].includes(type) && !/\.(mp4|mov)$/i.test(name)) problems.push('file must be an MP4 or MOV film');
  else if (file.data.length > MOST_FILM_BYTES) return answer(413, { message: 'File too large' });
  if (problems.length) return badRequest(problems);
  const training = service.training;
  const video = {
    id: `v${++training.count}`,
    title,
    description: description || null,
    originalName: name,
    mimeType: type || (/\.mov$/i.test(name) ? 'video/quicktime' : 'video/mp4'),
    size: file.data.length,
    durationSec: duration,
    version: createHash('sha256').update(file.data).digest('hex').slice(0, 20),
    uploadedAt: iso(service.now()),
    uploadedByName: me.name,
    retiredAt: null,
    bytes: Buffer.from(file.data),
    schedules: [],
  };
  training.videos.unshift(video);
  return answer(201, training.shown(video));
}

function edit({ service, params, body }) {
  const video = film(service, params.id);
  if (!video) return noFilm();
  const title = text(body.title);
  const problems = [];
  if (title === '' || title.length > 120) problems.push('title must be a text of 1 to 120 characters');
  if (body.description !== undefined && body.description !== null && (typeof body.description !== 'string' || body.description.length > 1000)) {
    problems.push('description must be a text of at most 1000 characters');
  }
  if (problems.length) return badRequest(problems);
  video.title = title;
  video.description = text(body.description) || null;
  return answer(200, service.training.shown(video));
}

function retire({ service, params }) {
  const video = film(service, params.id);
  if (!video) return noFilm();
  video.retiredAt ??= iso(service.now());
  for (const schedule of video.schedules) if (schedule.status === 'pending') schedule.status = 'cancelled';
  return answer(200, service.training.shown(video));
}

function restore({ service, params }) {
  const video = film(service, params.id);
  if (!video) return noFilm();
  video.retiredAt = null;
  return answer(200, service.training.shown(video));
}

function cancelSchedule({ service, params }) {
  const video = film(service, params.id);
  const schedule = video?.schedules.find((one) => one.id === params.scheduleId);
  if (!schedule) return notFound('No such send.');
  if (schedule.status !== 'pending') return answer(409, { message: 'That send is not waiting to go out anymore.' });
  schedule.status = 'cancelled';
  return answer(200, { ...schedule });
}

function send({ service, params, body, me }) {
  const training = service.training;
  const video = film(service, params.id);
  if (!video) return noFilm();
  if (video.retiredAt) return badRequest('This tutorial is retired. Restore it to send it.');
  const problems = [];
  if (body.audience !== 'all' && body.audience !== 'some') problems.push('audience must be all or some');
  const ids = body.audience === 'some' ? body.driverUserIds : [];
  if (body.audience === 'some' && !(Array.isArray(ids) && ids.length > 0 && ids.every((id) => typeof id === 'string'))) problems.push('driverUserIds must list at least one driver');
  if (body.note !== undefined && (typeof body.note !== 'string' || body.note.length > 500)) problems.push('note must be a text of at most 500 characters');
  if (body.reason !== undefined && !REASONS.includes(body.reason)) problems.push(`reason must be one of ${REASONS.join(', ')}`);
  const today = fleetDay(service.now());
  if (body.sendOn !== undefined && !(typeof body.sendOn === 'string' && DATE.test(body.sendOn) && body.sendOn >= today)) problems.push('sendOn must be today or a later day (YYYY-MM-DD)');
  if (problems.length) return badRequest(problems);
  const note = text(body.note) || null;
  const reason = body.reason ?? null;

  if (body.sendOn !== undefined && body.sendOn > today) {
    const schedule = {
      id: `sc${++training.scheduleCount}`,
      sendOn: body.sendOn,
      audience: body.audience,
      driverCount: body.audience === 'some' ? ids.length : null,
      note,
      reason,
      status: 'pending',
      sentAt: null,
      sentCount: 0,
      failedCount: 0,
    };
    video.schedules.push(schedule);
    return answer(201, { scheduled: true, schedule: { ...schedule } });
  }

  const drivers = body.audience === 'all' ? service.users.filter(drivesNow) : ids.map((id) => service.userById(id) ?? { id, name: null, active: false });
  const result = { scheduled: false, sent: [], already: [], failed: [] };
  for (const driver of drivers) {
    if (!drivesNow(driver)) {
      result.failed.push({ driverUserId: driver.id, driverName: driver.name, reason: 'This driver’s account is not active.' });
      continue;
    }
    const held = training.requestsOf(video).find((request) => request.driverUserId === driver.id && (request.status === 'sent' || request.status === 'signed'));
    if (held && !(body.again === true && held.status === 'signed')) {
      result.already.push({ driverUserId: driver.id, driverName: driver.name, requestId: held.id, status: held.status });
      continue;
    }
    const accidentId = typeof body.accidentId === 'string' ? body.accidentId : null;
    result.sent.push(training.send(service, video, driver, { note, reason, accidentId, byName: me.name }));
  }
  return answer(200, result);
}

function audience({ service }) {
  const now = service.now();
  const drivers = service.users.filter(drivesNow).map((user) => {
    const facts = DRIVER_FACTS[user.id] ?? {};
    const hiredOn = facts.hiredDaysAgo === undefined ? null : fleetDay(now - facts.hiredDaysAgo * DAY_MS);
    return {
      id: user.id,
      name: user.name,
      hiredOn,
      isNew: facts.hiredDaysAgo !== undefined && facts.hiredDaysAgo <= NEW_DRIVER_DAYS,
      lastAccidentAt: facts.lastAccidentDaysAgo === undefined ? null : iso(now - facts.lastAccidentDaysAgo * DAY_MS),
      accidentsRecent: facts.accidentsRecent ?? 0,
      unitNumbers: [...user.assignedUnitNumbers],
    };
  });
  return answer(200, { newDriverDays: NEW_DRIVER_DAYS, accidentMonths: ACCIDENT_MONTHS, drivers });
}

function mine({ service, me }) {
  const training = service.training;
  const items = service.templates.requests
    .filter((request) => request.driverUserId === me.id && request.templateCode.startsWith(CODE) && request.status !== 'cancelled')
    .flatMap((request) => {
      const video = training.video(request.templateCode.slice(CODE.length));
      if (!video) return [];
      return [
        {
          requestId: request.id,
          title: video.title,
          description: video.description,
          note: request.note,
          durationSec: video.durationSec,
          size: video.size,
          status: request.status,
          requestedAt: request.requestedAt,
          watched: request.watchedAt !== null,
          watchedUpToSec: request.watchedUpToSec ?? 0,
          requiredSec: video.durationSec,
          watchedAt: request.watchedAt,
          signedAt: request.signedAt,
          documentId: request.documentId,
          ...training.streamFor(video),
        },
      ];
    });
  return answer(200, { items });
}

function progress({ service, params, body, me }) {
  const request = service.templates.requests.find((one) => one.id === params.requestId && one.driverUserId === me.id && one.templateCode.startsWith(CODE));
  const video = request && service.training.video(request.templateCode.slice(CODE.length));
  if (!video) return notFound('No such tutorial.');
  if (!(typeof body.positionSec === 'number' && Number.isInteger(body.positionSec) && body.positionSec >= 0)) return badRequest(['positionSec must be a whole number of seconds']);
  const required = video.durationSec ?? 0;
  request.openedAt ??= iso(service.now());
  request.watchedUpToSec = Math.max(request.watchedUpToSec ?? 0, Math.min(body.positionSec, required));
  if (!request.watchedAt && request.watchedUpToSec >= required) request.watchedAt = iso(service.now());
  return answer(200, { watchedUpToSec: request.watchedUpToSec, requiredSec: required, watched: request.watchedAt !== null, watchedAt: request.watchedAt });
}

function stream({ service, params, query }) {
  const held = service.training.streams.get(query.get('token') ?? '');
  if (!held || held.videoId !== params.id) return answer(403, { message: 'This film address is not valid.' });
  if (held.expiresAt <= service.now()) return answer(410, { message: 'This film address has expired.' });
  const video = service.training.video(params.id);
  if (!video) return noFilm();
  // The fixture's films are all the one short clip.
  return { status: 200, body: video.bytes ?? sampleVideo(), contentType: video.bytes ? video.mimeType : 'video/webm' };
}

export const routes = [
  { method: 'GET', path: '/training/videos', roles: OFFICE, readOnlyView: true, handler: list },
  { method: 'POST', path: '/training/videos', roles: MANAGERS, readOnlyView: false, bodyLimit: MAX_UPLOAD_BYTES, handler: upload },
  { method: 'GET', path: '/training/videos/:id', roles: OFFICE, readOnlyView: true, handler: detail },
  { method: 'PATCH', path: '/training/videos/:id', roles: MANAGERS, readOnlyView: false, handler: edit },
  { method: 'POST', path: '/training/videos/:id/retire', roles: MANAGERS, readOnlyView: false, handler: retire },
  { method: 'POST', path: '/training/videos/:id/restore', roles: MANAGERS, readOnlyView: false, handler: restore },
  { method: 'POST', path: '/training/videos/:id/send', roles: OFFICE, readOnlyView: false, handler: send },
  { method: 'POST', path: '/training/videos/:id/schedules/:scheduleId/cancel', roles: OFFICE, readOnlyView: false, handler: cancelSchedule },
  { method: 'GET', path: '/training/videos/:id/stream', signIn: false, handler: stream },
  { method: 'GET', path: '/training/audience', roles: OFFICE, readOnlyView: true, handler: audience },
  { method: 'GET', path: '/training/mine', readOnlyView: true, handler: mine },
  { method: 'POST', path: '/training/requests/:requestId/progress', readOnlyView: false, handler: progress },
];
