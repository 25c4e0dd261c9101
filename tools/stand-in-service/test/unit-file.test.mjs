import { test } from 'node:test';
import assert from 'node:assert/strict';
import { crc32 } from 'node:zlib';
import { started } from './started.mjs';
import { PASSWORDS } from '../fixture.mjs';

async function fleet(t) {
  const s = await started({ now: () => Date.parse('2026-03-05T18:00:00Z') });
  t.after(() => s.standIn.close());
  const tokens = { admin: (await s.signIn()).accessToken };
  for (const [email, password] of Object.entries(PASSWORDS)) tokens[email.split('@')[0]] = (await s.api('POST', '/auth/login', { body: { email, password } })).body.accessToken;
  return { ...s, as: (role) => (method, path) => s.api(method, path, { token: tokens[role] }), tokens };
}

test('a unit’s file: who drives and owns it, where it is, its codes, reports and records; a driver sees only his', async (t) => {
  const s = await fleet(t);
  const detail = (await s.as('dispatcher')('GET', '/units/v1/detail')).body;
  assert.deepEqual([detail.unit.unitNumber, detail.unit.currentTrailerNumberRaw, detail.unit.currentTrailerUnitId, detail.unit.lastDriverUserId], ['101', 'T-201', 'v4', 'u4']);
  assert.deepEqual(detail.drivers.map((one) => one.name), ['Dora Driver']);
  assert.deepEqual(detail.owners.map((one) => one.name), ['Olive Office']);
  assert.deepEqual([detail.location.lat, detail.location.source], [33.4484, 'motive']);
  assert.deepEqual(detail.faultCodes.map((one) => one.id), ['fc1', 'fc2']);
  assert.deepEqual(detail.inspectionReports.map((one) => [one.id, one.defectCount, one.defectCertifiedRepaired]), [['dvir1', 0, false], ['dvir2', 2, false]]);
  assert.equal(detail.unit.lastPmFrom.recordId, 'r1');
  assert.ok(detail.alerts.some((alert) => alert.type === 'geofence'));

  const all = (await s.as('dispatcher')('GET', '/units/v1/inspection-reports')).body;
  assert.deepEqual([all.total, all.items[2].defectCertifiedRepaired], [3, true]);
  const report = (await s.as('dispatcher')('GET', '/inspection-reports/dvir3')).body;
  assert.deepEqual([report.mechanicName, report.driverSignature.error, report.items.length], ['Sal Mechanic', 'Motive answered 404', 2]);
  assert.equal((await s.call('GET', '/api/v1/inspection-reports/dvir2/items/i5/photo', { token: s.tokens.dispatcher })).status, 200);
  assert.equal((await s.call('GET', '/api/v1/inspection-reports/dvir2/items/i6/photo', { token: s.tokens.dispatcher })).status, 404);
  assert.equal((await s.call('GET', '/api/v1/inspection-reports/dvir3/signatures/mechanic-signature', { token: s.tokens.dispatcher })).status, 200);

  assert.equal((await s.as('driver')('GET', '/units/v1/detail')).status, 200);
  assert.equal((await s.as('driver')('GET', '/units/v2/detail')).status, 403);
  assert.equal((await s.as('driver')('GET', '/inspection-reports/dvir1')).status, 200);
  assert.equal((await s.as('dispatcher')('GET', '/units/v99/detail')).status, 404);
});

test('a unit’s papers requirement by requirement, its maintenance file and its receipts', async (t) => {
  const s = await fleet(t);
  const file = (await s.as('dispatcher')('GET', '/documents/readiness/unit/102')).body;
  assert.deepEqual(file.entity, { scope: 'unit', key: '102', label: 'Unit 102' });
  assert.deepEqual(file.items.map((item) => [item.typeCode, item.state, item.document?.id ?? null, item.copies.length]), [['REG', 'missing', null, 0], ['ANNUAL', 'warn', 'd6', 0], ['INS', 'ok', 'd13', 2]]);
  assert.equal((await s.as('dispatcher')('GET', '/documents/readiness/unit/101')).body.items[0].state, 'expired');
  assert.equal((await s.as('driver')('GET', '/documents/readiness/unit/101')).status, 403);

  const pdf = await s.call('GET', '/api/v1/reports/units/v1/maintenance-file.pdf', { token: s.tokens.auditor });
  assert.equal(pdf.headers.get('content-type'), 'application/pdf');
  assert.equal((await s.call('GET', '/api/v1/reports/units/v1/receipts.zip', { token: s.tokens.auditor })).status, 403);
  assert.equal((await s.call('GET', '/api/v1/reports/units/v2/maintenance-file.pdf', { token: s.tokens.dispatcher })).status, 403);
  const zip = await s.call('GET', '/api/v1/reports/units/v1/receipts.zip', { token: s.tokens.admin });
  assert.equal(zip.headers.get('content-disposition'), 'attachment; filename="receipts-unit-101.zip"');
  // Each entry as an unzip reads it: stored, named, its bytes matching the checksum.
  const bytes = Buffer.from(await zip.arrayBuffer());
  const entries = [];
  for (let at = 0; bytes.readUInt32LE(at) === 0x04034b50; ) {
    const size = bytes.readUInt32LE(at + 18);
    const nameLength = bytes.readUInt16LE(at + 26);
    const data = bytes.subarray(at + 30 + nameLength, at + 30 + nameLength + size);
    assert.equal(crc32(data), bytes.readUInt32LE(at + 14));
    entries.push(bytes.subarray(at + 30, at + 30 + nameLength).toString());
    at += 30 + nameLength + size;
  }
  assert.ok(entries.includes('r1.pdf'), entries.join());
  assert.equal(bytes.readUInt16LE(bytes.length - 22 + 10), entries.length);
});
