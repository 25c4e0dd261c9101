import { test } from 'node:test';
import assert from 'node:assert/strict';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

async function fleet(t) {
  const clock = Date.parse('2026-03-05T18:00:00Z');
  const s = await started({ now: () => clock });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) tokens[email.split('@')[0]] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  const as = (role) => (method, path, body) => s.api(method, path, { body, token: tokens[role] });
  return { ...s, as, clock };
}

test('reports sent by drivers: listed by what became of them, read, dismissed by a manager and restored', async (t) => {
  const s = await fleet(t);
  const dispatcher = s.as('dispatcher');
  const manager = s.as('manager');
  const waiting = (await dispatcher('GET', '/roadside-reports?show=waiting&page=1&limit=50')).body;
  assert.deepEqual(waiting.items.map((one) => one.id), ['rr1', 'rr2', 'rr3']);
  assert.deepEqual(waiting.counts, { waiting: 3, all: 5 });
  assert.equal((await dispatcher('GET', '/roadside-reports?show=all&page=2&limit=3')).body.items.length, 2);

  // The reading's date counts; without one the day the photo was taken does.
  const [rr1, rr2] = waiting.items;
  assert.deepEqual([rr1.countFrom.from, rr1.daysLeft, rr1.lookalike], ['reading', 14, null]);
  assert.equal(rr2.countFrom.from, 'photo');

  assert.equal((await s.as('driver')('GET', '/roadside-reports')).status, 403);
  assert.equal((await dispatcher('POST', '/roadside-reports/rr2/dismiss', { reason: 'x' })).status, 403);
  assert.equal((await manager('POST', '/roadside-reports/rr2/dismiss', { reason: ' ' })).status, 400);
  const dismissed = (await manager('POST', '/roadside-reports/rr2/dismiss', { reason: 'A fuel receipt.' })).body;
  assert.deepEqual([dismissed.status, dismissed.dismissal.reason, dismissed.audit.at(-1).action], ['dismissed', 'A fuel receipt.', 'dismissed']);
  assert.equal((await manager('POST', '/roadside-reports/rr2/restore')).body.status, 'waiting');

  const read = (await dispatcher('POST', '/roadside-reports/rr3/read')).body;
  assert.deepEqual([read.reading.state, read.reading.proposal.confidence], ['read', 'low']);
});

test('inspections: recorded from a driver report once, corrected, certified and returned only when the packet is whole', async (t) => {
  const s = await fleet(t);
  const office = s.as('dispatcher');
  const body = { reportNumber: 'AZ-NEW', inspectedAt: '2026-03-04T16:00:00Z', level: 2, violations: [{ code: '393.9A', description: 'Lamp' }], driverReportId: 'rr1' };
  assert.equal((await office('POST', '/roadside-inspections', { ...body, inspectedAt: '2026-03-06T18:00:00Z' })).status, 400);
  const { id } = (await office('POST', '/roadside-inspections', body)).body;
  assert.equal((await office('POST', '/roadside-inspections', body)).status, 409);
  const report = (await office('GET', '/roadside-reports/rr1')).body;
  assert.deepEqual([report.status, report.recorded.inspectionId], ['recorded', id]);

  let inspection = (await office('GET', `/roadside-inspections/${id}`)).body;
  assert.deepEqual([inspection.outstanding, inspection.media.length, inspection.packet.ready], ['corrections', 2, false]);
  const violation = inspection.violations[0].id;
  assert.equal((await office('POST', `/roadside-inspections/${id}/certify`, { certified: true })).status, 409);
  await office('PATCH', `/roadside-inspections/${id}/violations/${violation}`, { repairedByDriver: true });
  inspection = (await office('PATCH', `/roadside-inspections/${id}/violations/${violation}`, { corrected: true })).body;
  assert.equal(inspection.outstanding, 'certification');
  inspection = (await office('POST', `/roadside-inspections/${id}/certify`, { certified: true })).body;
  assert.deepEqual([inspection.outstanding, inspection.packet.ready], ['return', true]);
  inspection = (await office('POST', `/roadside-inspections/${id}/certify`, { returned: true, how: 'fax', to: '602-555-0100' })).body;
  assert.deepEqual([inspection.outstanding, inspection.returnedHow, inspection.returnedByName], [null, 'fax', 'Dale Dispatcher']);
  assert.equal((await office('POST', `/roadside-inspections/${id}/certify`, { returned: false })).body.outstanding, 'return');
  assert.equal((await office('GET', '/roadside-inspections')).body[0].id, id);
});
