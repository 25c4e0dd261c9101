// The units and records pages in the real program against the stand-in, one launch signed
// in as the office user.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInApp } from './lib/suite.mjs';
import { open } from './lib/sign-in.mjs';

const app = signedInApp();

// The requests the page sent since `since` (a request sequence number).
async function sent(since, method, apiPath) {
  const requests = await app.standIn.requests();
  return requests.filter((r) => r.seq > since && r.method === method && r.path === `/api/v1${apiPath}`);
}

const lastSeq = async () => (await app.standIn.requests()).at(-1)?.seq ?? 0;

// The control of the field labelled `label`, as the driver finds it.
async function fieldNamed(page, label) {
  const id = await page.waitUntil(
    `[...document.querySelectorAll('main label')].find((l) => l.textContent === ${JSON.stringify(label)})?.htmlFor`,
    { what: `the field "${label}"` },
  );
  return page.findElement(`[id="${id}"]`);
}

async function press(page, label) {
  const found = `[...document.querySelectorAll('main button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)} && !b.disabled)`;
  await page.waitUntil(`!!${found}`, { what: `the button "${label}"` });
  // The page hands back an element reference; the driver clicks it as a user would.
  await page.clickElement(Object.values(await page.executeScript(`return ${found};`))[0]);
}

const unitNumbers = "[...document.querySelectorAll('main tbody tr td a')].map((a) => a.textContent)";

suite('units', () => {
  test('the office adds a truck and sees it in the list', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/units/');
    await page.waitUntil(`${unitNumbers}.includes('101')`, { what: 'the fleet in the list' });
    const since = await lastSeq();

    await press(page, 'Add unit');
    await page.typeInto(await fieldNamed(page, 'Unit number *'), '777');
    await page.typeInto(await fieldNamed(page, 'Make'), 'Mack');
    await page.typeInto(await fieldNamed(page, 'Year'), '2024');
    await press(page, 'Save');

    await page.waitUntil(`${unitNumbers}.includes('777')`, { what: 'the new truck in the list' });
    const [post] = await sent(since, 'POST', '/units');
    assert.deepEqual(post.body, { unitNumber: '777', type: 'truck', make: 'Mack', year: 2024 });
    const row = await page.executeScript(
      "return [...document.querySelectorAll('main tbody tr')].find((r) => r.querySelector('td a')?.textContent === '777').innerText;",
    );
    assert.match(row, /2024 Mack/);
    assert.match(row, /No owner recorded/);
    assert.equal(await page.executeScript("return document.querySelector('main form');"), null);
  });
});
