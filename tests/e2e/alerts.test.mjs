// Alerts and document downloads with the real program: an alert at the stand-in raises one
// notification and the tray badge, a second check raises none; a document saved from the
// service holds its exact bytes, and the file manager is asked to show it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { rm } from 'node:fs/promises';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { Scope, tempDir, waitFor } from './lib/util.mjs';
import { privateSession, startXvfb } from './lib/processes.mjs';
import { startStandIn } from './lib/stand-in.mjs';
import { signedInBesideTray } from './lib/suite.mjs';
import { itemProperty } from './lib/tray.mjs';
import { invoke } from './lib/webdriver.mjs';

const scope = new Scope();
const shared = { standIn: undefined, session: undefined, page: undefined, services: undefined, tray: undefined, saveTo: undefined };

before(async () => {
  const display = await startXvfb(scope);
  shared.standIn = await startStandIn(scope);
  // Test builds answer the save dialog with this path instead of showing it.
  const saved = await tempDir('pommeray-saved-');
  scope.defer(() => rm(saved, { recursive: true, force: true }));
  shared.saveTo = path.join(saved, 'the papers.pdf');
  shared.session = await privateSession(scope, display, {
    extra: { DRUVO_DESKTOP_SERVER_URL: shared.standIn.origin, POMMERAY_TEST_SAVE_ANSWER: shared.saveTo },
  });
  Object.assign(shared, await signedInBesideTray(scope, display, shared.session));
});
after(() => scope.close());

test('an alert raises one notification and the tray badge; a second check raises none', { timeout: 120_000 }, async () => {
  const { page, services, session } = shared;
  await shared.standIn.setAlerts([
    {
      unitId: 'v1',
      unitNumber: '101',
      driverUserId: 'u4',
      type: 'document_expired',
      documentType: 'registration',
      message: 'The registration of unit 101 has expired.',
      dueDate: '2026-01-31',
    },
  ]);
  const iconBefore = await itemProperty(session.env, shared.tray, 'IconPixmap');

  const first = await invoke(page, 'check_alerts_now');
  assert.equal(first.ok, true, JSON.stringify(first.error));
  assert.deepEqual(first.value, { ...first.value, ok: true, message: '1 vehicle needs attention.', alerts: 1, newAlerts: 1 });
  assert.deepEqual(Object.keys(first.value), ['at', 'ok', 'message', 'alerts', 'newAlerts']);
  await waitFor(() => services.calls.some((c) => c.kind === 'notify') || null, { what: 'the notification' });
  assert.deepEqual(
    services.calls.filter((c) => c.kind === 'notify'),
    [{ kind: 'notify', summary: 'Vantrelle — unit 101', body: 'The registration of unit 101 has expired.' }],
  );
  // The badge is drawn on the icon while the alert is unseen; the window is hidden, so
  // nothing has cleared it.
  await waitFor(async () => (await itemProperty(session.env, shared.tray, 'IconPixmap')) !== iconBefore || null, {
    what: 'the tray badge',
  });
  await waitFor(async () => /1 vehicle needs attention\./.test(await itemProperty(session.env, shared.tray, 'ToolTip')) || null, {
    what: 'the tooltip to say what the check found',
  });

  const second = await invoke(page, 'check_alerts_now');
  assert.equal(second.value.newAlerts, 0);
  assert.equal(second.value.alerts, 1);
  assert.equal(services.calls.filter((c) => c.kind === 'notify').length, 1, 'a second notification');
});

test('a document saved from the service holds its exact bytes, and the file manager shows it', { timeout: 120_000 }, async () => {
  const { page, services } = shared;
  const saved = await invoke(page, 'save_api_document', { path: '/documents/doc-pdf/file?disposition=quoted', fileName: 'fallback.pdf' });
  assert.equal(saved.ok, true, JSON.stringify(saved.error));
  assert.deepEqual(saved.value, { path: shared.saveTo, bytes: samplePdf(3).length });
  assert.deepEqual(readFileSync(shared.saveTo), samplePdf(3));

  const shown = await invoke(page, 'reveal_saved_file', { path: shared.saveTo });
  assert.deepEqual(shown, { ok: true, value: null });
  await waitFor(() => services.calls.some((c) => c.kind === 'show') || null, { what: 'the file manager to be asked' });
  assert.deepEqual(services.calls.filter((c) => c.kind === 'show'), [{ kind: 'show', uri: pathToFileURL(shared.saveTo).href }]);

  const refused = await invoke(page, 'save_api_document', { path: '/documents/no-such/file', fileName: 'x.pdf' });
  assert.equal(refused.ok, false);
  assert.equal(refused.error.status, 404);
  assert.equal(typeof refused.error.message, 'string');
});
