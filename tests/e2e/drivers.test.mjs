// The drivers' roster in the real program against the stand-in, one launch signed in as the
// office user: the folders and each file's completeness, a driver account added, and a past
// driver brought back as a re-hire after the webview's own question.
import { before, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';
import { fieldNamed, mainHas, press } from './lib/page-actions.mjs';
import { waitFor } from './lib/util.mjs';

const app = signedInApp();
before(() => mkdir(screensFolder(), { recursive: true }));
const click = { links: false, through: 'driver' };
const rows = (list) => `[...document.querySelectorAll('main [aria-label="${list}"] li')].map((li) => li.innerText.replace(/\\s+/g, ' ').trim())`;
const tabs = "[...document.querySelectorAll('main [role=\"tab\"]')].map((tab) => tab.textContent)";

suite('drivers', () => {
  test('the roster shows each driver’s file in its folder, with the auditor’s mark', { timeout: 120_000 }, async () => {
    const page = app.session;
    const marked = await app.standIn.fetchAs(STAND_IN_USERS.auditor, '/audit-reviews/driver/u4', {
      method: 'PUT',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ verdict: 'not_ok' }),
    });
    assert.equal(marked.status, 200);
    await open(page, '/drivers/');
    await page.waitUntil(`${rows('Active drivers')}.length === 2`, { what: 'the active drivers' });
    assert.deepEqual(await page.executeScript(`return ${rows('Active drivers')};`), ['Dora Driver ✎ Expiring', 'Mona Manager Complete']);
    assert.deepEqual(await page.executeScript(`return ${tabs};`), ['Active (2)', 'Recruiting (1)', 'Past (1)']);
    await page.waitUntil(mainHas('2 drivers · 1 with something outstanding', 'Drivers arrive from Motive on their own.'), { what: 'the count and the ELD line' });
    const dora = await page.executeScript("return document.querySelector('main [aria-label=\"Active drivers\"] a').getAttribute('href');");
    assert.match(dora, /^\/drivers\/detail\/?\?id=u4$/);

    await press(page, 'Recruiting (1)', click);
    await page.waitUntil(`${rows('Recruiting')}.length === 1`, { what: 'the recruits' });
    assert.deepEqual(await page.executeScript(`return ${rows('Recruiting')};`), ['Cody Candidate Open his papers →']);
    await writeFile(path.join(screensFolder(), 'admin--drivers-recruiting.png'), await page.screenshot());
  });

  test('a driver account is added and his empty file joins the Active folder', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/');
    await press(page, 'Add a driver', click);
    const since = await app.standIn.lastSeq();
    await page.typeInto(await fieldNamed(page, 'Name *'), 'Sam Reyes');
    await page.typeInto(await fieldNamed(page, 'Email *'), 'sam@stand-in.test');
    await page.typeInto(await fieldNamed(page, 'Phone'), '(623) 555-1234');
    await page.typeInto(await fieldNamed(page, 'Password *'), 'read it to him');
    await writeFile(path.join(screensFolder(), 'admin--drivers-add.png'), await page.screenshot());
    await press(page, 'Add driver', click);

    await page.waitUntil(mainHas('Sam Reyes is on the roster. Open the name to file their license'), { what: 'the account added' });
    const [post] = await app.standIn.sentSince(since, 'POST', '/users');
    assert.deepEqual(post.body, { name: 'Sam Reyes', email: 'sam@stand-in.test', role: 'driver', password: '<redacted>', phone: '+16235551234' });
    await page.waitUntil(`${rows('Active drivers')}.includes('Sam Reyes 4 not on file')`, { what: 'his file on the roster' });
    assert.equal(await page.executeScript("return !!document.querySelector('main form');"), false);
  });

  test('a past driver who left more than 30 days ago is brought back as a re-hire', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/?folder=past');
    await page.waitUntil(`${rows('Past drivers')}.length === 1`, { what: 'the past drivers' });
    assert.match((await page.executeScript(`return ${rows('Past drivers')};`))[0], /^Rita Retired Hired Apr 3, 2023 · Left Nov 30, 2025 · file kept until Nov 30, 2028 Bring back$/);
    const since = await app.standIn.lastSeq();

    await press(page, 'Bring back', click);
    const question = await waitFor(() => page.alertText().catch(() => null), { timeout: 20_000, interval: 100, what: 'the question before she is brought back' });
    assert.match(question, /^Bring Rita Retired back as a re-hire\?\n\nHe left \d+ days ago — more than 30 days, so under 49 CFR 382\.301\(b\) this is a new hire\./);
    await page.acceptAlert();

    await page.waitUntil(mainHas('Rita Retired is back as a re-hire. His file now asks for the once-per-employment papers again'), { what: 'the re-hire' });
    const [giveBack] = await app.standIn.sentSince(since, 'POST', '/users/u6/return');
    assert.deepEqual(giveBack.body, {});
    await page.waitUntil(`${rows('Active drivers')}.includes('Rita Retired 4 not on file')`, { what: 'her file among the active ones' });
    await page.waitUntil(`${tabs}.includes('Past (0)')`, { what: 'the Past folder emptied' });
  });
});
