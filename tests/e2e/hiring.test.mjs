// The hiring pages in the real program against the stand-in, one launch signed in as the
// office user: a candidate sent his link and found on the board, the careers page shared;
// the drug and alcohol policy and a company policy uploaded; a flagged driving record
// reviewed and an unattached one given to its driver; a recruited person's papers looked
// through and the link offered to him; a blank form printed.
import { after, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp } from './lib/suite.mjs';
import { open } from './lib/sign-in.mjs';
import { control, elementOf, fieldNamed, mainHas, mainText, press } from './lib/page-actions.mjs';

const app = signedInApp();
const folder = mkdtempSync(path.join(os.tmpdir(), 'pommeray-hiring-'));
after(() => rmSync(folder, { recursive: true, force: true }));

// Buttons, clicked through the input system as a user would.
const click = { links: false, through: 'driver' };
const valueOf = (page, label) => page.executeScript(`return ${control(label)}?.value ?? null;`);
// A choice of a select, as a user makes it.
async function pick(page, label, value) {
  await page.waitUntil(`!!${control(label)}`, { what: `the choice "${label}"` });
  await page.executeScript(
    `const box = ${control(label)}; box.value = arguments[0]; box.dispatchEvent(new Event('change', { bubbles: true }));`,
    [value],
  );
}
// Waits for the stand-in to have taken a request the page sent.
async function sentBy(since, method, apiPath) {
  for (const end = Date.now() + 20_000; ; ) {
    const [found] = await app.standIn.sentSince(since, method, apiPath);
    if (found) return found;
    if (Date.now() > end) throw new Error(`no ${method} ${apiPath} reached the stand-in`);
    await new Promise((done) => setTimeout(done, 100));
  }
}
const cardText = (id) => `(document.getElementById(${JSON.stringify(id)})?.innerText ?? '')`;

suite('hiring', () => {
  test('the office sends a new candidate his link and finds him on the board', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/');
    await page.waitUntil(mainHas('Carlos Vega', 'Submitted — checks running'), { what: 'the board' });
    // The carrier can text: the SMS box is offered.
    await page.waitUntil(`${mainText}.includes('SMS')`, { what: 'the SMS box' });
    const since = await app.standIn.lastSeq();

    await page.typeInto(await fieldNamed(page, 'Name'), 'Sam Rivera');
    await page.typeInto(await fieldNamed(page, 'Phone'), '6025550142');
    assert.equal(await valueOf(page, 'Phone'), '(602) 555-0142');
    await page.waitUntil(mainHas('Texts go to (602) 555-0142'), { what: 'where texts go' });
    await page.typeInto(await fieldNamed(page, 'E-mail'), 'sam.rivera@example.test');
    await page.typeInto(await fieldNamed(page, 'Position (optional)'), 'OTR flatbed, Phoenix');
    await press(page, 'Send the link', click);

    await page.waitUntil(mainHas('Sam Rivera: Link texted to (602) 555-0142 and e-mailed to sam.rivera@example.test.'), { what: 'the link sent' });
    const [sent] = await app.standIn.sentSince(since, 'POST', '/hiring');
    assert.deepEqual(sent.body, { name: 'Sam Rivera', phone: '+16025550142', email: 'sam.rivera@example.test', position: 'OTR flatbed, Phoenix', send: ['sms', 'email'] });
    assert.match(await valueOf(page, 'The link'), /^https:\/\/apply\.stand-in\.test\/apply\/[0-9a-f]{24}$/);
    assert.equal(await valueOf(page, 'Name'), '');
    await page.waitUntil(`(document.querySelector('[aria-labelledby="stage-invited"]')?.innerText ?? '').includes('Sam Rivera')`, { what: 'him on the board' });
    const name = await page.executeScript("return document.querySelector('[aria-label^=\"WhatsApp\"]').getAttribute('aria-label');");
    assert.equal(name, 'WhatsApp: send the link to (602) 555-0142');

    await press(page, 'Copy link', { ...click, byName: true });
    await page.waitUntil(`${mainText}.includes('Link copied. Paste it into WhatsApp, Messenger or any message.') || ${mainText}.includes('The link is selected above.')`, {
      what: 'the copy reported',
    });

    await press(page, 'Share the careers page', click);
    await page.waitUntil(`[...document.querySelectorAll('#careers-page input')].some((i) => i.value === 'https://careers.stand-in.test/stand-in-freight')`, { what: 'the careers page address' });
    assert.ok(await page.executeScript("return !!document.querySelector('#careers-page [aria-label=\"Facebook: post the link\"]');"));
  });

  test('a manager uploads a new policy version, the same file again, and a company policy', { timeout: 120_000 }, async () => {
    const page = app.session;
    const policy = path.join(folder, 'drug-alcohol-policy-2027.pdf');
    writeFileSync(policy, samplePdf(7));
    await open(page, '/hiring/settings/');
    await page.waitUntil(mainHas('Drug and alcohol policy', 'Earlier versions'), { what: 'the settings' });
    const upload = async () => page.typeInto(await elementOf(page, "document.querySelector('input[aria-label=\"Upload a new version (PDF)\"]')"), policy);

    await upload();
    await page.waitUntil(mainHas('The policy is on file. Candidates see it on their link from now on.'), { what: 'the new version on file' });
    await upload();
    await page.waitUntil(mainHas('That is the policy already on file — nothing changed.'), { what: 'the same file again' });

    const since = await app.standIn.lastSeq();
    await page.typeInto(await fieldNamed(page, 'Title', 'main form[aria-labelledby="add-policy-title"]'), 'Fuel Card Policy');
    await page.typeInto(await fieldNamed(page, 'Policy PDF'), policy);
    await press(page, 'Add the policy', click);
    await page.waitUntil(mainHas('“Fuel Card Policy” is on the list. Candidates who have not sent their application are asked to sign it.'), { what: 'the policy added' });
    assert.equal((await app.standIn.sentSince(since, 'POST', '/hiring/settings/company-policies')).length, 1);

    await page.executeScript("[...document.querySelectorAll('main label')].find((l) => l.textContent.includes('Order a PSP report for every candidate')).querySelector('input').click();");
    await page.waitUntil(mainHas('Every candidate is now asked for the PSP authorization.'), { what: 'PSP for every candidate' });
  });

  test('a flagged driving record is reviewed, and an unattached one given to its driver', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/mvr/?order=m6');
    await page.waitUntil(mainHas('Needs review (1)', 'Not attached (1)'), { what: 'the driving records' });

    await page.typeInto(await fieldNamed(page, 'What was decided about the flags, and why', '#mvr-m1'), 'Suspension ended; the state letter is on file.');
    await press(page, 'Mark reviewed', { ...click, within: '#mvr-m1' });
    await page.waitUntil(`${cardText('mvr-m1')}.includes('Review recorded.') && ${cardText('mvr-m1')}.includes('Flagged — reviewed')`, { what: 'the review recorded' });
    await page.waitUntil(mainHas('Needs review (0)'), { what: 'nothing left to review' });

    const since = await app.standIn.lastSeq();
    await press(page, 'Attach to a candidate or driver', { ...click, within: '#mvr-m6' });
    await page.waitUntil(`[...(${control('Who this record belongs to', '#mvr-m6')}?.options ?? [])].some((o) => o.value === 'driver:u4')`, { what: 'the people to choose from' });
    await pick(page, 'Who this record belongs to', 'driver:u4');
    await press(page, 'Attach', { ...click, within: '#mvr-m6' });
    await page.waitUntil(`${cardText('mvr-m6')}.includes('Driver — Dora Driver') && ${cardText('mvr-m6')}.includes('Filed in his qualification file.')`, { what: 'the order attached' });
    const [attached] = await app.standIn.sentSince(since, 'POST', '/mvr-orders/m6/assign');
    assert.deepEqual(attached.body, { driverUserId: 'u4' });
    await page.waitUntil(mainHas('Not attached (0)'), { what: 'nothing left unattached' });
  });

  test("a recruited person's papers are looked through, and the link offered to him", { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/candidates/detail/?id=u7');
    await page.waitUntil(mainHas('Cody Candidate', 'Papers kept here before Hiring', 'PDF 2'), { what: 'his papers' });
    await press(page, 'Open', click);
    const viewer = "(document.querySelector('[role=\"dialog\"]')?.innerText ?? '')";
    await page.waitUntil(`${viewer}.includes('1 / 3')`, { what: 'the first paper in the viewer' });
    await press(page, '›', { within: '[role="dialog"]', links: false, through: 'driver' });
    await page.waitUntil(`${viewer}.includes('2 / 3') && ${viewer}.includes('medical-card.pdf')`, { what: 'the next paper' });
    await press(page, 'Close', { within: '[role="dialog"]', links: false, byName: true, through: 'driver' });
    await page.waitUntil("!document.querySelector('[role=\"dialog\"]')", { what: 'the viewer closed' });

    await press(page, 'Send him the application link', { through: 'driver' });
    await page.waitUntil("location.pathname === '/hiring/'", { what: 'the Hiring page' });
    await page.waitUntil(`${control('Name')}?.value === 'Cody Candidate'`, { what: 'the form filled in' });
    assert.equal(await valueOf(page, 'E-mail'), 'cody@stand-in.test');

    await open(page, '/candidates/');
    await page.waitUntil("location.pathname === '/drivers/' && location.search === '?folder=recruiting'", { what: 'the Recruiting folder' });
  });

  test('a blank form is fetched to print', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/hiring/paper-forms/');
    await page.waitUntil(mainHas('Employment application (391.21)', 'Print all'), { what: 'the paper forms' });
    const since = await app.standIn.lastSeq();
    const home = await page.windowHandle();
    await press(page, 'Print', click);
    await sentBy(since, 'GET', '/hiring/paper-forms/application');
    await page.waitUntil("![...document.querySelectorAll('main button')].some((b) => b.textContent === 'Preparing…')", { what: 'the form fetched' });
    assert.equal(await page.executeScript("return document.querySelector('main [role=\"alert\"]');"), null);
    // The form opened in a window of its own; the page stays where it was.
    await page.switchToWindow(home);
    assert.equal(await page.executeScript('return location.pathname;'), '/hiring/paper-forms/');
  });
});
