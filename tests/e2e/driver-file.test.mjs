// One driver's file in the real program against the stand-in, one launch signed in as the
// office's administrator: his papers and details, the employment application asked of him,
// his previous employers asked from it, his screens viewed read-only, his hire day, his
// leaving day and a past driver's dates corrected through the webview's own questions.
import { before, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { screensFolder } from './lib/screens.mjs';
import { dismissPinPrompt, open } from './lib/sign-in.mjs';
import { mainHas, mainText, press, sectionHas, within } from './lib/page-actions.mjs';
import { waitFor } from './lib/util.mjs';

const app = signedInApp();
before(() => mkdir(screensFolder(), { recursive: true }));
const click = { links: false, through: 'driver' };
const picture = async (page, name) => writeFile(path.join(screensFolder(), `admin--${name}.png`), await page.screenshot());

// The fleet's day, as the page reckons it (the stand-in's fleet is in Phoenix).
const fleetDay = (ms = Date.now()) => new Intl.DateTimeFormat('en-CA', { timeZone: 'America/Phoenix', year: 'numeric', month: '2-digit', day: '2-digit' }).format(new Date(ms));
const label = (day) => new Date(`${day}T00:00:00Z`).toLocaleDateString('en-US', { month: 'short', day: 'numeric', year: 'numeric', timeZone: 'UTC' });

// The webview's own question: its text once it shows, then what is typed into it and the answer.
async function answer(page, { typed, accept = true } = {}) {
  const asked = await waitFor(() => page.alertText().catch(() => null), { timeout: 20_000, interval: 100, what: 'the webview’s question' });
  if (typed !== undefined) await page.sendAlertText(typed);
  await (accept ? page.acceptAlert() : page.dismissAlert());
  return asked;
}

suite('driver file', () => {
  test('a driver’s file shows his papers and the details beside them, with his previous employers where they stand', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/detail/?id=u4');
    await page.waitUntil(mainHas('Dora Driver', 'Driver qualification file, kept under 49 CFR 391.51.', 'Documents and what is missing', 'CDL licence'), { what: 'her file' });
    await page.waitUntil(sectionHas('previous-employers', 'His employment application is out with him (sent'), { what: 'the application out with her' });
    await page.executeScript("document.querySelector('main details').open = true;");
    const details = await page.executeScript("return [...document.querySelectorAll('main details dt')].map((dt) => `${dt.textContent}: ${dt.nextElementSibling.textContent}`);");
    for (const line of ['Status: Active', 'Phone: (602) 555-0104', 'Email: driver@stand-in.test', 'Assigned unit(s): 101', 'Last seen on unit: 101']) assert.ok(details.includes(line), `${line} in ${details}`);
    assert.match(details.find((line) => line.startsWith('Medical card')), /^Medical card: Expires \w{3} \d+, \d{4} — \d+ days left$/);
    assert.equal(await page.executeScript("return document.querySelector('main a[href^=\"tel:\"]')?.getAttribute('href');"), 'tel:+16025550104');
    await picture(page, 'drivers-detail-dora-details');
  });

  test('the employment application is asked of a driver on the roster and its link handed over', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/detail/?id=u4');
    await press(page, 'Send employment application', click);
    await page.waitUntil(sectionHas('employment-application', 'He fills in and signs the 391.21 employment application on his phone'), { what: 'the panel' });
    await page.waitUntil(sectionHas('employment-application', 'E-mail to driver@stand-in.test', 'Create and copy the link'), { what: 'the boxes' });
    const since = await app.standIn.lastSeq();
    await page.executeScript("[...document.querySelectorAll('#employment-application label')].find((l) => l.textContent.startsWith('E-mail to')).querySelector('input').click();");
    await press(page, 'Send the link', { ...click, ...within('employment-application') });
    await page.waitUntil(sectionHas('employment-application', 'Dora Driver already had an employment application open; it has a new link. Link e-mailed to driver@stand-in.test.', 'Open the application'), { what: 'the link sent' });
    const [sent] = await app.standIn.sentSince(since, 'POST', '/hiring/roster');
    assert.deepEqual(sent.body, { driverUserId: 'u4', send: ['email'], share: true });
    assert.match(await page.executeScript("return document.querySelector('#employment-application input[readonly]').value;"), /^https:\/\/apply\.stand-in\.test\/apply\//);
    await picture(page, 'drivers-detail-application-sent');
    await press(page, 'Done', { ...click, ...within('employment-application') });
    await page.waitUntil("!document.getElementById('employment-application')", { what: 'the panel closed' });
  });

  test('once he sends it back, his previous employers are asked, the one answered already closed instead', { timeout: 120_000 }, async () => {
    const page = app.session;
    await app.standIn.sendBackRosterApplication({
      driverUserId: 'u4',
      employers: [{ name: 'Desert Haulers', city: 'Tempe', state: 'AZ', email: 'safety@deserthaulers.test' }, { name: 'Stand-in Freight LLC' }],
    });
    await open(page, '/drivers/detail/?id=u4');
    await page.waitUntil(sectionHas('previous-employers', 'Not asked yet. These are the employers on his employment application to ask:', 'Desert Haulers', 'Tempe, AZ'), { what: 'the employers to ask' });
    const since = await app.standIn.lastSeq();
    await press(page, 'Ask previous employers', { ...click, ...within('previous-employers') });
    const asked = await answer(page);
    assert.match(asked, /^E-mail the safety performance history request to the previous employer on his employment application of \w{3} \d+, \d{4} \(1 more is closed instead, because its answer is already in his driver file or it is this company\), with the release he signed on/);
    await page.waitUntil(sectionHas('previous-employers', 'Employer list approved. Requests e-mailed to 1 employer; 1 closed as not required.'), { what: 'the notice' });
    await page.waitUntil(sectionHas('previous-employers', ': 0 of 2 answered, 1 closed, 1 waiting.', 'Open the checks'), { what: 'the progress' });
    assert.equal((await app.standIn.sentSince(since, 'POST', '/hiring/h11/employers/request-all')).length, 1);
    await picture(page, 'drivers-detail-employers-asked');
  });

  test('an administrator views his screens read only, and the file then says who did', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/detail/?id=u4');
    await press(page, 'Authenticate as Dora Driver (read only)', click);
    await page.waitUntil("location.pathname === '/' && document.body.innerText.includes('Viewing as Dora Driver. Read only')", { what: 'the read-only view' });
    await dismissPinPrompt(page);
    await press(page, 'Exit', { ...click, within: 'body' });
    await page.waitUntil("location.pathname.startsWith('/drivers/detail')", { what: 'her file again' });
    await dismissPinPrompt(page);
    await page.waitUntil(`location.pathname.startsWith('/drivers/detail') && ${mainHas('Who has viewed this driver\'s screens', 'Olive Office · ')}`, { what: 'her file again, with the view listed' });
    assert.match(await page.executeScript(`return ${mainText};`), /Olive Office · \w{3} \d+, \d{4}, \d\d:\d\d [AP]M MST · 127\.0\.0\.1/);
  });

  test('a hire day ahead of today is taken, and the yearly papers count from it', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/detail/?id=u2');
    await press(page, 'Hired on… (not recorded)', click);
    const ahead = fleetDay(Date.now() + 10 * 86_400_000);
    const since = await app.standIn.lastSeq();
    assert.match(await answer(page, { typed: ahead }), /^The day Mona Manager started working here, written as YYYY-MM-DD\. None is recorded yet\./);
    await page.waitUntil(mainHas(`Mona Manager started on ${ahead}. The yearly papers in the file now count from that day.`), { what: 'the hire day set' });
    assert.deepEqual((await app.standIn.sentSince(since, 'POST', '/users/u2/hired-on'))[0].body, { on: ahead });
    await press(page, `Hired on ${ahead}…`, click);
    await answer(page, { accept: false });
  });

  test('a past driver’s leaving day is corrected with the reason, and an unchanged correction sends nothing', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/detail/?id=u6');
    await page.waitUntil(mainHas('Past driver.', 'Hired Apr 3, 2023 · Left Nov 30, 2025 · file kept until Nov 30, 2028'), { what: 'her stint' });
    const since = await app.standIn.lastSeq();

    await press(page, 'Correct the dates…', click);
    assert.match(await answer(page), /^The day Rita Retired left, written as YYYY-MM-DD\. It is recorded as Nov 30, 2025\. Motive last saw Rita Retired drive on Nov 28, 2025\./);
    await answer(page);
    await page.waitUntil(mainHas('Those are the dates already recorded. Nothing was changed.'), { what: 'the unchanged dates refused' });

    await press(page, 'Correct the dates…', click);
    await answer(page, { typed: '2025-11-28' });
    await answer(page);
    assert.match(await answer(page, { typed: 'Motive last saw her drive on Nov 28.' }), /^Why are Rita Retired's dates being corrected\?/);
    await page.waitUntil(mainHas("Rita Retired's dates are corrected: left on Nov 28, 2025. The 30-day re-hire rule and the three years his file is kept now count from the day he left."), { what: 'the correction' });
    await page.waitUntil(mainHas('Left Nov 28, 2025 · file kept until Nov 28, 2028'), { what: 'her stint read again' });
    const sent = await app.standIn.sentSince(since, 'POST', '/users/u6/employment-dates');
    assert.deepEqual(sent.map((one) => one.body), [{ leftOn: '2025-11-28', reason: 'Motive last saw her drive on Nov 28.' }]);
  });

  test('a driver who leaves moves to Past drivers as of the day he last drove', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/drivers/detail/?id=u4');
    await press(page, 'Left the company…', click);
    const yesterday = fleetDay(Date.now() - 86_400_000);
    const since = await app.standIn.lastSeq();
    assert.match(await answer(page), /^When did Dora Driver leave\? Write the day as YYYY-MM-DD\. Motive last saw Dora Driver drive on/);
    assert.match(await answer(page), new RegExp(`^Move Dora Driver to Past drivers as of ${label(yesterday)}\\?`));
    await page.waitUntil(mainHas(`Dora Driver is in Past drivers as of ${label(yesterday)}. His file is kept; nothing was removed.`, 'Past driver.'), { what: 'her leaving' });
    assert.deepEqual((await app.standIn.sentSince(since, 'POST', '/users/u4/leave'))[0].body, { on: yesterday });
    await page.waitUntil(sectionHas('previous-employers', 'He is no longer on the roster, so nothing more is sent to his previous employers.'), { what: 'the employers left alone' });
    await picture(page, 'drivers-detail-left');
  });
});
