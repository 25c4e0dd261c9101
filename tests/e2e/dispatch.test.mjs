// Dispatch and hours in the real program against the stand-in, one launch signed in as
// the dispatcher: a board edit refused because somebody else saved the truck first
// re-reads the board and shows what they saved, and saving again goes through; the
// drivers' hours show, tightest first, and a run is checked against every driver.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { signedInApp } from './lib/suite.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { open } from './lib/sign-in.mjs';

const app = signedInApp({ user: STAND_IN_USERS.dispatcher });

const mainText = "(document.querySelector('main')?.innerText ?? '')";
const mainHas = (...words) => words.map((one) => `${mainText}.includes(${JSON.stringify(one)})`).join(' && ');
const within = (selector) => `document.querySelector(${JSON.stringify(selector)})`;
const fieldIn = (form, label) =>
  `[...${within(form)}.querySelectorAll('label')].find((l) => l.textContent.trim() === ${JSON.stringify(label)})?.control`;

// Presses the enabled button whose text or name is `label`, once there is one.
async function press(page, label, scope = 'main') {
  const found = `[...document.querySelectorAll(${JSON.stringify(`${scope} button`)})].find((b) => (b.getAttribute('aria-label') ?? b.textContent.trim()) === ${JSON.stringify(label)} && !b.disabled)`;
  await page.waitUntil(`!!${found}`, { what: `"${label}" to press` });
  await page.executeScript(`${found}.click();`);
}

// Sets a React field's value as typing would.
async function setField(page, form, label, value) {
  await page.waitUntil(`!!${fieldIn(form, label)}`, { what: `the field "${label}"` });
  await page.executeScript(
    `const input = ${fieldIn(form, label)};
     const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), 'value').set;
     setter.call(input, arguments[0]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    [value],
  );
}

suite('dispatch and hours', () => {
  test('a board edit answered 409 re-reads the board, shows what the other person saved, and saves again with the new stamp', async () => {
    const page = app.session;
    await open(page, '/dispatch/');
    await page.waitUntil(`${within('table[aria-label="Trucks, by when each is free"]')} !== null && ${mainHas('Dentist in the morning')}`, {
      what: 'the board with truck 102',
    });
    await press(page, 'Edit the time off of truck 102');
    const form = 'form[aria-label="Time off of truck 102"]';
    await setField(page, form, 'Note', 'Gone fishing');

    // Somebody else saves the truck while the editor is open.
    await app.standIn.saveBoardRow({ unitId: 'v2', byName: 'Mona Manager', timeOffNote: 'Back on Monday' });
    await press(page, 'Save', form);
    await page.waitUntil(`(${within(form)}?.innerText ?? '').includes('Mona Manager changed truck 102 after you opened it.')`, {
      what: 'the conflict in the editor',
    });
    const editor = await page.executeScript(`return ${within(form)}.innerText;`);
    assert.match(editor, /On the board now: off until .* \(Back on Monday\)\. It is on the Active tab\./);
    // The board behind the editor is the newer one.
    await page.waitUntil(mainHas('Back on Monday', 'Mona Manager'), { what: 'the newer board' });

    await press(page, 'Save', form);
    await page.waitUntil(`${within(form)} === null && ${mainHas('Gone fishing')}`, { what: 'the second save to land' });
    const puts = (await app.standIn.requests()).filter((one) => one.method === 'PUT' && one.path === '/api/v1/dispatch/units/v2');
    assert.equal(puts.length, 2);
    assert.notEqual(puts[0].body.ifUpdatedAt, puts[1].body.ifUpdatedAt);
    assert.equal(puts[1].body.timeOffNote, 'Gone fishing');
  });

  test("the drivers' hours show tightest first, and a run is checked against every driver", async () => {
    const page = app.session;
    await open(page, '/hours/');
    await page.waitUntil(mainHas('The fleet, tightest first', 'Dora Driver', 'Hank Hauler'), { what: 'the hours of the fleet' });
    const text = await page.executeScript(`return ${mainText};`);
    assert.match(text, /Live from Motive, read 1 min ago\./);
    assert.ok(text.indexOf('Hank Hauler') < text.indexOf('Mona Manager') && text.indexOf('Mona Manager') < text.indexOf('Dora Driver'), 'refused, then the tightest');
    assert.match(text, /He has minutes, not hours — call him\./);
    assert.match(text, /Motive did not answer for Hank Hauler\. Check Motive\./);

    await setField(page, '#run-check', 'Driving time', '4:30');
    await press(page, 'Check', '#run-check');
    await page.waitUntil(`(${within('#run-check')}.innerText).includes('3 drivers, against 4h30 of driving.')`, { what: 'the answers' });
    const answers = await page.executeScript(`return ${within('#run-check')}.innerText;`);
    assert.ok(answers.indexOf('Yes — today') < answers.indexOf('Yes, but not in one day'), 'by verdict');
  });
});
