// The dashboards in the real program against the stand-in, one launch: the office's, with
// what may not be dispatched, what runs out soon, its figures and an arrangement kept on the
// service; then a driver's, with his truck found and a trailer dropped where the truck last was.
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { signedInApp } from './lib/suite.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { mainHas, press } from './lib/page-actions.mjs';

const app = signedInApp();
// Buttons, clicked through the input system as a user would.
const click = { links: false, through: 'driver' };
const widgets = "[...document.querySelectorAll('main [data-widget]')].filter((w) => w.childElementCount > 0).map((w) => w.dataset.widget)";
const CUSTOMIZE = "document.querySelector('section[aria-labelledby=\"customize-title\"]')";

async function picture(page, name) {
  await page.setWindowRect(SCREEN_SIZE);
  await mkdir(screensFolder(), { recursive: true });
  await writeFile(path.join(screensFolder(), `${name}.png`), await page.screenshot());
}

suite('dashboard', () => {
  test('the office sees what may not go out, what runs out soon and the fleet’s figures, and arranges its widgets', { timeout: 180_000 }, async () => {
    const page = app.session;
    await open(page, '/');
    await page.waitUntil(
      mainHas(
        'DO NOT DISPATCH',
        'Not road-legal today: 1 truck',
        'Registration — expired 3 days ago',
        'Open the trucks',
        'Next 30 days',
        '1 thing to resolve before it expires',
        'The IFTA licence expires in 20 days.',
        '$3,212.40',
        'Cost by unit',
        'Fuel economy',
        '6.8',
      ),
      { what: 'the banners, the figures and the cost tables', timeout: 30_000 },
    );
    // Each widget draws once its own read answers.
    const before = await page.waitUntil(`(() => { const w = ${widgets}; return w.includes('financials') && w.includes('unfinished-receipts') && w.includes('fuel-live') ? w : null; })()`, {
      what: 'every widget drawn',
    });
    assert.deepEqual(before.slice(0, 5), ['financials', 'stats', 'unfinished-receipts', 'quick-links', 'owner-costs']);
    const since = await app.standIn.lastSeq();

    await press(page, 'Customize', click);
    await page.waitUntil(`!!${CUSTOMIZE} && document.activeElement?.id === 'customize-title'`, { what: 'the panel with its heading focused' });
    await page.executeScript("document.querySelector('input[aria-label=\"Show Quick links\"]').click();");
    await press(page, 'Move Alerts up', { ...click, byName: true });
    await picture(page, 'admin--dashboard-customize');
    await press(page, 'Save', { ...click, within: 'section[aria-labelledby="customize-title"]' });
    await page.waitUntil(`!${CUSTOMIZE}`, { what: 'the panel to close once saved' });
    const [saved] = await app.standIn.sentSince(since, 'PUT', '/dashboard/layout');
    const sent = saved.body.widgets;
    assert.deepEqual(sent.find((entry) => entry.id === 'quick-links'), { id: 'quick-links', visible: false });
    assert.ok(sent.findIndex((entry) => entry.id === 'alerts') < sent.findIndex((entry) => entry.id === 'fuel-economy'), 'alerts before fuel economy');

    // Another visit reads the arrangement back from the service.
    await open(page, '/');
    await page.waitUntil(`${widgets}.includes('stats') && !${widgets}.includes('quick-links')`, { what: 'the arrangement read back' });

    await press(page, 'Customize', click);
    await press(page, 'Back to the default', click);
    await press(page, 'Save', { ...click, within: 'section[aria-labelledby="customize-title"]' });
    await page.waitUntil(`!${CUSTOMIZE} && ${widgets}.includes('quick-links')`, { what: 'the default back' });
    const puts = await app.standIn.sentSince(since, 'PUT', '/dashboard/layout');
    assert.deepEqual(puts.at(-1).body, { widgets: [] });
  });

  test('a driver finds his truck and drops his trailer where the truck last reported, the location being refused', { timeout: 180_000 }, async () => {
    const page = app.session;
    await signOut(page);
    await signInAs(page, 'driver');
    await page.waitUntil(
      mainHas('Hello, Dora', 'Send a receipt', 'Call office', 'A receipt is missing a page', 'One more has been read and needs your check.', 'My vehicles', 'Truck 101', 'My hours', 'My recent receipts'),
      { what: 'the driver’s dashboard', timeout: 30_000 },
    );
    await press(page, 'Find truck 101', click);
    await page.waitUntil(mainHas('1200 W Buckeye Rd, Phoenix, AZ', 'As of', 'Open in Maps', 'Open in Waze'), { what: 'where the truck is' });

    const since = await app.standIn.lastSeq();
    await press(page, 'I dropped T201', click);
    // The webview keeps the device's position to itself: the card says so, and takes the truck's.
    await page.waitUntil(mainHas('Dropping trailer T201.', 'Turn on location for this site so the office knows where you left it.'), { what: 'the drop to confirm, and the location refused' });
    await picture(page, 'driver--dashboard-trailer-drop');
    await press(page, 'Yes, I dropped it', click);
    await page.waitUntil(mainHas('Trailer T201 is down as dropped. The office can see where.', 'Hook up a trailer'), { what: 'the drop recorded' });
    const [event] = await app.standIn.sentSince(since, 'POST', '/trailers/events');
    assert.equal(event.body.action, 'drop');
    assert.equal(event.body.trailerNumber, 'T201');
    assert.deepEqual([event.body.position.source, event.body.position.lat, event.body.position.description], ['truck', 33.4484, '1200 W Buckeye Rd, Phoenix, AZ']);
    assert.equal((await app.standIn.sentSince(since, 'GET', '/units/v1/location')).length, 1);
  });
});
