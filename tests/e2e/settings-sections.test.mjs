// The settings page's text-message phone and catalogs in the real program against the
// stand-in, signed in as the administrator: the fleet's phone paired by its code and a test
// text sent through it, the service categories, the document types with how each paper is
// made, the fleet's alert rules, and what a manager sees.
import { before, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { screensFolder, SCREEN_SIZE } from './lib/screens.mjs';
import { choose, control, fill, press, sectionHas, sectionText, type, within } from './lib/page-actions.mjs';

const app = signedInApp();
before(() => mkdir(screensFolder(), { recursive: true }));

// Ticks the checkbox of the label that reads `label`.
async function tick(page, label, where) {
  const found = `[...document.querySelectorAll(${JSON.stringify(`${where} label`)})].find((l) => l.textContent.trim() === ${JSON.stringify(label)})?.querySelector('input')`;
  await page.waitUntil(`!!${found}`, { what: `the checkbox "${label}"` });
  await page.executeScript(`${found}.click();`);
}

// The page's own confirm dialog answers yes, and keeps the questions it was asked.
const answerYes = (page) => page.executeScript('window.__asked = []; window.confirm = (question) => { window.__asked.push(question); return true; };');

// A picture of the section `id` from its top (or from what `from` finds), for a person to look at.
async function picture(page, id, name, from = `document.getElementById(${JSON.stringify(id)})`) {
  await page.setWindowRect(SCREEN_SIZE);
  // The page holds a section it landed on in view for a few seconds: scrolled away, it is
  // brought back, so the picture waits until a scroll to its part has stuck three looks running.
  await page.executeScript('window.__e2eStuck = 0; window.__e2eScrolledTo = null;');
  await page.waitUntil(
    `(() => {
      const shown = ${from};
      const stuck = Math.round(shown.getBoundingClientRect().top) === window.__e2eScrolledTo;
      window.__e2eStuck = stuck ? window.__e2eStuck + 1 : 0;
      shown.scrollIntoView({ block: 'start' });
      window.__e2eScrolledTo = Math.round(shown.getBoundingClientRect().top);
      return window.__e2eStuck >= 3;
    })()`,
    { what: "the picture's part at the top" },
  );
  await page.waitUntil('new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))', { what: 'two frames' });
  await writeFile(path.join(screensFolder(), `admin--settings-${name}.png`), await page.screenshot());
}

const rowOf = (id, code) => `[...document.querySelectorAll('#${id} tbody tr')].find((tr) => tr.querySelector('code')?.textContent === ${JSON.stringify(code)})`;
const rowText = (id, words) => `[...document.querySelectorAll('#${id} tbody tr')].find((tr) => tr.innerText.includes(${JSON.stringify(words)}))`;

test('the fleet’s phone is paired by its code, sends a test text, and is disconnected', { timeout: 120_000 }, async () => {
  const page = app.session;
  const id = 'settings-text-messages';
  await open(page, '/settings/?at=phone#settings-text-messages');
  await page.waitUntil(sectionHas(id, 'Until a phone is connected, texts to drivers go out through Twilio, as they do now.', 'Press Connect a phone.'), { what: 'no phone yet' });
  await press(page, 'Connect a phone', within(id));
  await page.waitUntil(`!!document.querySelector('#${id} svg[role="img"][aria-label="Code to scan with the Corvessa app"]') && ${sectionHas(id, 'Started by Olive Office.', 'Waiting for the phone…')}`, {
    what: 'the code to scan',
  });
  assert.match(await page.executeScript(`return ${sectionText(id)};`), /This code works until \d{1,2}:\d{2}\u00a0[AP]M\./);
  await picture(page, id, 'text-messages-code');

  // The phone scans the code; the page, asking every 3 s, notices.
  const before = await app.standIn.lastSeq();
  await app.standIn.textPhone({ scan: true });
  await page.waitUntil(sectionHas(id, 'The phone is connected. Texts to drivers now go out from it.', 'Pixel 7 — fleet phone · online', 'by Olive Office'), { what: 'the phone connected', timeout: 30_000 });
  assert.ok((await app.standIn.sentSince(before, 'GET', '/settings/text-messages')).length >= 1);

  await type(page, 'Send a test text to', '602 555 0100', `#${id}`);
  await press(page, 'Send test text', within(id));
  await page.waitUntil(sectionHas(id, 'Test text to +1 602 555 0100', 'Checking again in a few seconds…'), { what: 'the test text on its way' });
  await app.standIn.textPhone({ deliver: true });
  await page.waitUntil(`${sectionHas(id, 'Delivered by the fleet’s phone at')} && !${sectionText(id)}.includes('Checking again')`, { what: 'the test text delivered', timeout: 30_000 });
  await picture(page, id, 'text-messages-connected');

  await tick(page, 'Also text drivers when a form to sign or a tutorial is sent to them', `#${id}`);
  await page.waitUntil(sectionHas(id, 'Saved. Drivers are also texted the first notice about a form to sign or a tutorial.'), { what: 'the switch saved' });

  await answerYes(page);
  await press(page, 'Disconnect', within(id));
  await page.waitUntil(sectionHas(id, 'The phone is disconnected. Texts to drivers no longer go through it', 'Connect a phone'), { what: 'the phone disconnected' });
  assert.deepEqual(await page.executeScript('return window.__asked;'), ['Disconnect the phone? Texts to drivers stop going through it. The texts it already sent stay in the Calls & SMS log.']);
});

test('service categories: one added and moved up, and one with records turned off rather than deleted', { timeout: 120_000 }, async () => {
  const page = app.session;
  const id = 'settings-service-categories';
  await open(page, '/settings/?at=categories#settings-service-categories');
  await page.waitUntil(sectionHas(id, 'Oil changes, filters, lube — the scheduled service interval.', 'Body & glass'), { what: 'the categories' });
  await press(page, 'Add category', within(id));
  await type(page, 'Label *', 'Reefer unit', `#${id}`);
  await type(page, 'Hint for the AI', 'Refrigeration units on the trailers: compressors, belts, controllers.', `#${id}`);
  const before = await app.standIn.lastSeq();
  await press(page, 'Save', within(id));
  await page.waitUntil(`!!${rowText(id, 'reefer_unit')}`, { what: 'the new category' });
  assert.deepEqual((await app.standIn.sentSince(before, 'POST', '/settings/service-categories')).map((r) => r.body), [
    { label: 'Reefer unit', hint: 'Refrigeration units on the trailers: compressors, belts, controllers.', sortOrder: 7, active: true },
  ]);

  await press(page, 'Move Reefer unit up', { ...within(id), byName: true });
  await page.waitUntil(`(() => { const rows = [...document.querySelectorAll('#${id} tbody tr')].map((tr) => tr.innerText); return rows.findIndex((t) => t.includes('Reefer unit')) < rows.findIndex((t) => t.includes('Body & glass')); })()`, {
    what: 'the category moved up',
  });
  await page.waitUntil(`![...document.querySelectorAll('#${id} button')].some((b) => b.disabled && b.textContent === 'Delete')`, { what: 'the new order saved' });

  await page.executeScript(`[...${rowText(id, 'pm_service')}.querySelectorAll('button')].find((b) => b.textContent === 'Delete').click();`);
  await page.waitUntil(sectionHas(id, 'filed under “PM service”, so it cannot be deleted.', 'Turn it off instead'), { what: 'the refusal under the row' });
  await picture(page, id, 'service-categories');
  await press(page, 'Turn it off instead', within(id));
  await page.waitUntil(sectionHas(id, '“PM service” is turned off. Records already filed under it still read back.'), { what: 'the category turned off' });
  await page.executeScript(`[...${rowText(id, 'pm_service')}.querySelectorAll('button')].find((b) => b.textContent === 'Turn on').click();`);
  await page.waitUntil(sectionHas(id, '“PM service” is offered again.'), { what: 'the category offered again' });
});

test('document types: thresholds refused and saved, a new type by the date it lapses, a retired one restored', { timeout: 150_000 }, async () => {
  const page = app.session;
  const id = 'settings-document-types';
  await open(page, '/settings/?at=types#settings-document-types');
  await page.waitUntil(`!!${rowOf(id, 'MVR')} && ${sectionHas(id, 'Prepared by the app', 'AI can draft it')}`, { what: 'the catalog with how each paper is made' });
  await page.executeScript(`[...${rowOf(id, 'MVR')}.querySelectorAll('button')].find((b) => b.textContent === 'Edit').click();`);
  await fill(page, control('Amber', `#${id}`), '14');
  await fill(page, control('Orange', `#${id}`), '30');
  await press(page, 'Save changes', within(id));
  await page.waitUntil(sectionHas(id, 'Orange has to be nearer the date than amber'), { what: 'the thresholds refused' });
  await fill(page, control('Amber', `#${id}`), '60');
  await fill(page, control('Orange', `#${id}`), '21');
  const before = await app.standIn.lastSeq();
  await press(page, 'Save changes', within(id));
  await page.waitUntil(`${sectionHas(id, '“Driving record (MVR)” saved.')} && ${rowOf(id, 'MVR')}.innerText.includes('Amber 60d · orange 21d')`, { what: 'the thresholds saved' });
  assert.deepEqual((await app.standIn.sentSince(before, 'PATCH', '/documents/types/MVR')).map((r) => [r.body.warnDays, r.body.urgentDays]), [[60, 21]]);

  // How a company paper is made, in its row's panel.
  await page.executeScript(`[...${rowOf(id, 'HOSPOL')}.querySelectorAll('button')].find((b) => b.textContent === 'Edit').click();`);
  await page.waitUntil(sectionHas(id, 'How this paper is made here', 'Write it yourself', 'Ask us to prepare it instead'), { what: 'the panel' });
  await picture(page, id, 'document-types-editing', rowOf(id, 'HOSPOL'));
  await press(page, 'Cancel', within(id));

  await press(page, 'Add a category', within(id));
  const form = `#${id} form[aria-label="A new category"]`;
  await type(page, 'Name', '2290 Heavy use', form);
  await page.waitUntil(`${control('Code', form)}.value === 'HEAVY_USE'`, { what: 'the code from the name' });
  await choose(page, 'Whose paper it is', 'unit', form);
  await choose(page, 'Goes out of date', 'fixed_date', form);
  await type(page, 'Lapses on — day', '30', form);
  await choose(page, 'Month', '2', form);
  await press(page, 'Add it to the catalog', within(id));
  await page.waitUntil(sectionHas(id, 'February has 29 days.'), { what: 'the day refused' });
  await fill(page, control('Lapses on — day', form), '31');
  await choose(page, 'Month', '8', form);
  await press(page, 'Add it to the catalog', within(id));
  await page.waitUntil(`${sectionHas(id, '2290 Heavy use is in the catalog.')} && !!${rowOf(id, 'HEAVY_USE')}`, { what: 'the new type' });
  assert.ok((await page.executeScript(`return ${rowOf(id, 'HEAVY_USE')}.innerText;`)).includes('Lapses on the same date every year (31 August, every year)'));

  await tick(page, 'Show retired', `#${id}`);
  await page.waitUntil(`!!${rowOf(id, 'HAZ')}`, { what: 'the retired types' });
  await page.executeScript(`[...${rowOf(id, 'HAZ')}.querySelectorAll('button')].find((b) => b.textContent === 'Restore').click();`);
  await page.waitUntil(sectionHas(id, 'Hazmat permit is back in the catalog.'), { what: 'the type restored' });
});

test('alert rules: one added for chosen vehicles and one deleted', { timeout: 120_000 }, async () => {
  const page = app.session;
  const id = 'settings-alert-rules';
  await open(page, '/settings/?at=rules#settings-alert-rules');
  await page.waitUntil(sectionHas(id, 'PM service — every 25,000 miles, warn 2,000 before · Trucks only', 'Insurance expiration, warn 45 days ahead · Chosen vehicles'), { what: 'the rules' });
  await press(page, 'Add rule', within(id));
  await type(page, 'Name *', 'Brake check', `#${id}`);
  await choose(page, 'Service category *', 'brakes', `#${id}`);
  await type(page, 'Every (miles) *', '40000', `#${id}`);
  await choose(page, 'Applies to', 'units', `#${id}`);
  await tick(page, '101', `#${id}`);
  await tick(page, 'T-201', `#${id}`);
  const before = await app.standIn.lastSeq();
  await press(page, 'Save', within(id));
  await page.waitUntil(sectionHas(id, 'Brakes — every 40,000 miles · Chosen vehicles'), { what: 'the new rule' });
  assert.deepEqual((await app.standIn.sentSince(before, 'POST', '/alerts/rules')).map((r) => r.body), [
    { name: 'Brake check', kind: 'mileage', active: true, appliesTo: 'units', unitNumbers: ['101', 'T-201'], categorySlug: 'brakes', intervalMiles: 40000 },
  ]);
  assert.match(await page.executeScript(`return ${rowText(id, 'Brake check')}.querySelector('a.unit-link').getAttribute('href');`), /^\/units\/detail\/?\?id=v1$/);
  await picture(page, id, 'alert-rules');
  await page.executeScript(`[...${rowText(id, 'Oil change')}.querySelectorAll('button')].find((b) => b.textContent === 'Delete').click();`);
  await page.waitUntil(`!${sectionText(id)}.includes('Oil change')`, { what: 'the rule deleted' });
});

test('a manager edits the catalogs, and is told the phone is an administrator’s', { timeout: 90_000 }, async () => {
  const page = app.session;
  await signOut(page);
  await signInAs(page, 'manager');
  const before = await app.standIn.lastSeq();
  await open(page, '/settings/');
  await page.waitUntil(sectionHas('settings-text-messages', 'Only an administrator can connect the fleet’s phone for text messages.') + ' && ' + sectionHas('settings-document-types', 'document types.'), {
    what: 'the manager’s sections',
  });
  await page.executeScript(`[...${rowOf('settings-document-types', 'CDL')}.querySelectorAll('button')].find((b) => b.textContent === 'Edit').click();`);
  await page.waitUntil(`${control('Code (administrator)', '#settings-document-types')}.disabled`, { what: 'the code kept for an administrator' });
  assert.deepEqual(await app.standIn.sentSince(before, 'GET', '/settings/text-messages'), []);
});
