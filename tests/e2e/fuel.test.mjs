// The Fuel page and the alert zones in the real program against the stand-in, one launch
// signed in as the office user: a purchase the fuel check could not clear answered; a tank
// drop on the alerts page opened on its park and answered; a zone found by name, placed and
// aimed on the map, saved, switched off and deleted.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { waitFor } from './lib/util.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open } from './lib/sign-in.mjs';
import { elementOf, fieldNamed, mainHas, press } from './lib/page-actions.mjs';

const app = signedInApp();
// Buttons, clicked through the input system as a user would.
const click = { links: false, through: 'driver' };
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

const rowText = (id) => `(document.getElementById(${JSON.stringify(id)})?.innerText ?? '')`;
const checkBadge = "(document.querySelector('#fuel-tab-check .sr-only')?.textContent ?? '')";

// A mouse click `dx`, `dy` pixels from the middle of `element`, through the input system.
async function clickAt(page, element, dx, dy) {
  await page.send('POST', '/actions', {
    actions: [
      {
        type: 'pointer',
        id: 'mouse',
        parameters: { pointerType: 'mouse' },
        actions: [
          { type: 'pointerMove', origin: { [ELEMENT]: element }, x: dx, y: dy },
          { type: 'pointerDown', button: 0 },
          { type: 'pointerUp', button: 0 },
        ],
      },
    ],
  });
  await page.send('DELETE', '/actions');
}

suite('fuel and alert zones', () => {
  test('the office answers a card purchase no truck of ours was at', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/fuel/');
    await page.waitUntil(mainHas('5 things want an answer on Fuel check.'), { what: 'what waits on the fuel check' });
    await press(page, 'See them', click);
    await page.waitUntil(`${rowText('fuel-fp1')}.includes('No truck of ours there')`, { what: 'the purchase no truck was at' });
    assert.match(await page.executeScript(`return ${rowText('fuel-fp1')};`), /\$612\.40 · Desert Sun Fuel · Quartzsite, AZ/);
    await page.waitUntil("location.search === '?tab=check'", { what: 'the address naming the tab' });
    const since = await app.standIn.lastSeq();

    await page.typeInto(await page.findElement('#fuel-fp1 input[aria-label="Note about this purchase"]'), 'Card reported stolen to the card company');
    await press(page, 'Not ours — fraud', { ...click, within: '#fuel-fp1' });
    await page.waitUntil(`${rowText('fuel-fp1')}.includes('Fraud — answered')`, { what: 'the answer on the row' });
    const [answer] = await app.standIn.sentSince(since, 'POST', '/fuel-checks/fp1/review');
    assert.deepEqual(answer.body, { verdict: 'fraud', note: 'Card reported stolen to the card company' });
    assert.match(await page.executeScript(`return ${rowText('fuel-fp1')};`), /Answered fraud by Olive Office, .* — Card reported stolen to the card company/);
    assert.equal(await page.executeScript("return document.querySelector('#fuel-fp1 input');"), null);
    await page.waitUntil(`${checkBadge} === '4 things wait for an answer'`, { what: 'one less waiting on the tab' });
  });

  test('a tank drop on the alerts page opens its park on the fuel check', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/alerts/');
    const since = await app.standIn.lastSeq();
    const alert = "[...document.querySelectorAll('main a')].find((a) => a.textContent.includes('lost 38 gal while parked'))";
    await page.waitUntil(`!!${alert}`, { what: 'the tank drop among the alerts' });
    await page.clickElement(await elementOf(page, alert));
    await page.waitUntil("location.pathname === '/fuel/' && location.search === '?park=pk1'", { what: 'the fuel check on the park' });
    await page.waitUntil(`${rowText('park-pk1')}.includes('Fuel gone')`, { what: 'the park' });
    // The drops of 400 days, and beside them what waits, which the page counts for its tab. The
    // two reads go out together, and the second can still be on its way when the row is drawn.
    const parkReads = await waitFor(async () => {
      const reads = await app.standIn.sentSince(since, 'GET', '/fuel-checks/parks');
      return reads.length >= 2 && reads;
    }, { what: 'the two reads of the parks' });
    assert.deepEqual(parkReads.map((r) => r.query).sort(), ['?filter=attention&days=30', '?filter=dropped&days=400']);
    // The count comes with the second read's answer.
    await page.waitUntil("[...document.querySelectorAll('main button[aria-pressed=\"true\"]')].map((b) => b.textContent).join() === 'Parked trucks (3)'", { what: 'the tab with its count' });
    assert.match(await page.executeScript(`return ${rowText('park-pk1')};`), /Truck 104 · North yard, Phoenix, AZ[\s\S]*engine off 11 h[\s\S]*Parked 71% · started 52% · on the road 51% · about 38 gal/);
    // Brought to the middle of the window.
    const middle = await page.executeScript(
      "const box = document.getElementById('park-pk1').getBoundingClientRect(); return Math.abs(box.top + box.height / 2 - innerHeight / 2) < innerHeight / 4;",
    );
    assert.equal(middle, true);

    await press(page, 'Explained', { ...click, within: '#park-pk1' });
    await page.waitUntil(`${rowText('park-pk1')}.includes('Explained — answered')`, { what: 'the answer on the park' });
    const [answer] = await app.standIn.sentSince(since, 'POST', '/fuel-checks/parks/pk1/review');
    assert.deepEqual(answer.body, { verdict: 'explained' });
  });

  test('a zone found by name and aimed on the map is saved, switched off and deleted', { timeout: 180_000 }, async () => {
    const page = app.session;
    await open(page, '/geofences/');
    await page.waitUntil(mainHas('I-15 NB — Perry Port of Entry', 'What was sent', 'Truck was heading 180° (S); the zone covers 0° ±60°.'), { what: 'the zones and the warnings' });
    await press(page, 'Add zone', click);
    await page.waitUntil("!!document.querySelector('main [aria-label=\"Zone map\"].leaflet-container')", { what: 'the map', timeout: 30_000 });
    await page.typeInto(await fieldNamed(page, 'Name *'), 'I-15 SB — St. George Port of Entry');

    const since = await app.standIn.lastSeq();
    await page.typeInto(await fieldNamed(page, 'Find the place'), 'st. george\uE007');
    await press(page, 'St. George Port of Entry — I-15, St. George, Washington County, Utah, United States', click);
    await page.waitUntil(mainHas('37.0113, -113.6402 · Check it on Google Maps'), { what: 'the place as the location' });
    assert.deepEqual((await app.standIn.sentSince(since, 'GET', '/geofences/places')).map((r) => r.query), ['?q=st.%20george']);

    // The pin moved by a click in the middle of the map, then aimed at a spot straight north of it.
    const map = await page.findElement('main [aria-label="Zone map"]');
    await clickAt(page, map, 0, 0);
    await page.waitUntil(mainHas('Click the map to move the pin, or drag it.'), { what: 'the pin placed' });
    await press(page, 'Set which way', click);
    await page.waitUntil(mainHas('Click the road ahead of the pin'), { what: 'the direction mode' });
    await clickAt(page, map, 0, -80);
    await page.waitUntil("document.querySelector('main select')?.value === '0'", { what: 'the heading set from the map' });
    await page.waitUntil(mainHas('Covers 300° to 60°.'), { what: 'the coverage of the heading' });
    await page.setWindowRect(SCREEN_SIZE);
    await page.executeAsyncScript(
      "const done = arguments[arguments.length - 1]; document.querySelector('main [aria-label=\"Zone map\"]').closest('.card').querySelector('[role=\"group\"]').scrollIntoView(); requestAnimationFrame(() => requestAnimationFrame(() => done(true)));",
    );
    await mkdir(screensFolder(), { recursive: true });
    await writeFile(path.join(screensFolder(), 'admin--geofences-form.png'), await page.screenshot());
    await page.clickElement(await page.findElement('main select option[value="180"]'));
    await page.waitUntil(mainHas('Covers 120° to 240°.'), { what: 'the direction chosen from the list' });

    const location = await page.executeScript("return [...document.querySelectorAll('main label')].find((l) => l.textContent === 'Location *').control.value;");
    const [lat, lon] = location.split(', ').map(Number);
    await press(page, 'Save', click);
    await page.waitUntil(`!${mainHas('New zone')} && ${mainHas('I-15 SB — St. George Port of Entry')}`, { what: 'the new zone in the list' });
    const [saved] = await app.standIn.sentSince(since, 'POST', '/geofences');
    assert.deepEqual(saved.body, { name: 'I-15 SB — St. George Port of Entry', lat, lon, radiusKm: 20, active: true, headingDeg: 180, headingToleranceDeg: 60 });

    const row = "[...document.querySelectorAll('main tbody tr')].find((r) => r.textContent.includes('St. George'))";
    await page.waitUntil(`${row}?.innerText.includes('Southbound · 180° ±60°')`, { what: 'the new zone with its direction' });
    await page.executeScript(`[...${row}.querySelectorAll('button')].find((b) => b.textContent === 'Turn off').click();`);
    await page.waitUntil(mainHas('“I-15 SB — St. George Port of Entry” is switched off. Nothing is sent from it until it is turned back on.'), { what: 'the zone switched off' });
    const patches = (await app.standIn.requests()).filter((r) => r.seq > since && r.method === 'PATCH');
    assert.deepEqual(patches.map((r) => [r.path, r.body]), [['/api/v1/geofences/gz4', { active: false }]]);

    await page.waitUntil(`${row}?.innerText.includes('Off')`, { what: 'the zone read again as off' });
    await page.executeScript(`[...${row}.querySelectorAll('button')].find((b) => b.textContent === 'Delete').click();`);
    await press(page, 'Delete it', click);
    await page.waitUntil(mainHas('“I-15 SB — St. George Port of Entry” is deleted. What was sent from it is still below.'), { what: 'the zone deleted' });
    await page.waitUntil(`!${row}`, { what: 'the zone gone from the list' });
    assert.equal((await app.standIn.sentSince(since, 'DELETE', '/geofences/gz4')).length, 1);
  });
});
