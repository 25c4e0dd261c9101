// The trucks' dashcams: the latest picture of the road in front of each active truck,
// and asking them for new ones, which arrive a few seconds later.
import { CAMERAS } from './fixture.mjs';
import { png } from './sample-files.mjs';
import { OFFICE, answer, notFound } from './routes.mjs';

const MINUTE_MS = 60_000;
// How long a truck takes to send its picture.
export const PICTURE_MS = 6000;

// A road under a sky, the centre line in the truck's own colour.
function roadPicture(seed) {
  const line = [[240, 200, 40], [250, 250, 250], [255, 140, 60]][seed % 3];
  return png(320, 180, (x, y) => {
    if (y < 80) return [110 + Math.round(y / 2), 160 + Math.round(y / 3), 220];
    const half = ((y - 80) / 100) * 150 + 10;
    const fromMiddle = Math.abs(x - 160);
    if (fromMiddle > half) return [96, 128, 72];
    if (fromMiddle < 3 && Math.floor(y / 10) % 2 === 0) return line;
    return [72, 74, 80];
  });
}

export class CameraStore {
  constructor(now) {
    this.now = now;
    const start = now();
    this.rows = CAMERAS.map((fixture) => ({
      unitNumber: fixture.unitNumber,
      onMotive: fixture.onMotive,
      camera: fixture.camera,
      takenAt: fixture.pictureMinutesAgo === null ? null : new Date(start - fixture.pictureMinutesAgo * MINUTE_MS).toISOString(),
      request: fixture.failed ? { state: 'failed', requestedAt: new Date(start - 30 * MINUTE_MS).toISOString(), reason: fixture.failed } : null,
      failsAgain: fixture.failsAgain === true,
      reason: fixture.failed ?? null,
    }));
  }

  // Pictures asked for long enough ago have arrived (or failed once more).
  settle() {
    const now = this.now();
    for (const row of this.rows) {
      if (row.request?.state !== 'pending' || Date.parse(row.request.requestedAt) + PICTURE_MS > now) continue;
      if (row.failsAgain) row.request = { ...row.request, state: 'failed', reason: row.reason };
      else {
        row.takenAt = new Date(Date.parse(row.request.requestedAt) + PICTURE_MS).toISOString();
        row.request = { ...row.request, state: 'done' };
      }
    }
  }

  answer(units) {
    this.settle();
    const cameras = this.rows
      .map((row) => ({ row, unit: units.byNumber(row.unitNumber) }))
      .filter(({ unit }) => unit && unit.active && unit.type === 'truck')
      .map(({ row, unit }) => ({
        unitId: unit.id,
        unitNumber: unit.unitNumber,
        onMotive: row.onMotive,
        camera: row.camera,
        request: row.request,
        takenAt: row.takenAt,
      }));
    return { cameras, pending: cameras.some((camera) => camera.request?.state === 'pending') };
  }

  // Asks every truck on Motive with a camera that is not already taking one.
  refresh(units) {
    this.settle();
    const requestedAt = new Date(this.now()).toISOString();
    let asked = 0;
    for (const row of this.rows) {
      if (!row.onMotive || row.camera === 'no' || row.request?.state === 'pending') continue;
      row.request = { state: 'pending', requestedAt, reason: null };
      asked += 1;
    }
    return { ...this.answer(units), asked };
  }

  picture(units, unitId) {
    this.settle();
    const unit = units.byId(unitId);
    const at = unit ? this.rows.findIndex((row) => row.unitNumber === unit.unitNumber) : -1;
    if (at < 0 || !this.rows[at].takenAt) return notFound('No picture from this truck yet.');
    return { status: 200, body: roadPicture(at), contentType: 'image/png', headers: { 'Cache-Control': 'no-store' } };
  }
}

export const routes = [
  { method: 'GET', path: '/cameras', roles: OFFICE, readOnlyView: true, handler: ({ service }) => answer(200, service.cameras.answer(service.units)) },
  { method: 'POST', path: '/cameras/refresh', roles: OFFICE, readOnlyView: false, handler: ({ service }) => answer(200, service.cameras.refresh(service.units)) },
  {
    method: 'GET',
    path: '/cameras/:unitId/image',
    roles: OFFICE,
    readOnlyView: true,
    handler: ({ service, params }) => service.cameras.picture(service.units, params.unitId),
  },
];
