// The fuel purchases, the fuel-and-tanks card, a truck's file and a driver's own fuel in the
// real program against the stand-in, one launch signed in as the office user (the driver
// signs in for the last flow).
import { suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { signedInApp } from './lib/suite.mjs';
import { waitFor } from './lib/util.mjs';
import { SCREEN_SIZE, screensFolder } from './lib/screens.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { elementOf, fieldNamed, mainHas, press } from './lib/page-actions.mjs';

const app = signedInApp();
const click = { links: false, through: 'driver' };

const truckRow = (number) => `[...document.querySelectorAll('main button[aria-expanded]')].find((b) => b.textContent.startsWith('Truck ${number}'))`;
const dialogText = "(document.querySelector('[role=\"dialog\"]')?.innerText ?? '')";
const dialogHas = (...words) => words.map((one) => `${dialogText}.includes(${JSON.stringify(one)})`).join(' && ');

async function picture(page, name, scroll = '') {
  await page.setWindowRect(SCREEN_SIZE);
  if (scroll) await page.executeScript(scroll);
  await page.executeAsyncScript('const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');
  await mkdir(screensFolder(), { recursive: true });
  await writeFile(path.join(screensFolder(), name), await page.screenshot());
}

suite('fuel purchases and the unit page', () => {
  test('the fleet’s purchases truck by truck, found by driver, and of an earlier pay period', { timeout: 120_000 }, async () => {
    const page = app.session;
    const since = await app.standIn.lastSeq();
    await open(page, '/fuel/');
    await page.waitUntil(`!!${truckRow('101')}`, { what: 'the trucks of the pay period' });
    const [first] = await app.standIn.sentSince(since, 'GET', '/fuel-checks/purchases/fleet');
    assert.equal(first.query, '');

    await page.clickElement(await elementOf(page, truckRow('101')));
    await page.waitUntil(mainHas('Open truck 101 →', 'Canyon Fuel Plaza · Kingman, AZ · Dora Driver'), { what: 'truck 101 opened' });
    assert.equal(await page.executeScript("return [...document.querySelectorAll('main a')].find((a) => a.textContent === 'Open truck 101 →').getAttribute('href');"), '/units/detail/?id=v1#fuel');

    await page.typeInto(await fieldNamed(page, 'Find a truck or a driver'), 'dora');
    await page.waitUntil(`!${truckRow('102')} && !!${truckRow('101')}`, { what: 'only Dora Driver’s truck' });

    // The pay period before the one running now.
    const earlier = "(() => { const options = [...document.getElementById('fleet-fuel-period').options]; return options[options.findIndex((o) => o.value === '') - 1]; })()";
    const range = await page.executeScript(`return ${earlier}.value;`);
    await page.clickElement(await elementOf(page, earlier));
    const [from, to] = range.split('..');
    await waitFor(async () => (await app.standIn.sentSince(since, 'GET', '/fuel-checks/purchases/fleet')).at(-1)?.query === `?from=${from}&to=${to}`, {
      timeout: 10_000,
      what: 'the earlier period asked of the service',
    });
    // A new period lists its trucks closed, unless it has only one; which trucks bought fuel in
    // it depends on the hour the test runs, the fixture's purchases being hours before now.
    await page.waitUntil(`${mainHas('$310.05')} && !!${truckRow('101')}`, { what: 'truck 101 in the earlier period' });
    await page.executeScript(`const row = ${truckRow('101')}; if (row.getAttribute('aria-expanded') !== 'true') row.click();`);
    await page.waitUntil(mainHas('Winslow, AZ'), { what: 'the earlier period’s purchase on truck 101' });
  });

  test('the fuel-and-tanks card opens its large view on a truck’s tank line and a chosen day', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/fuel/');
    await page.waitUntil(mainHas('Lowest tanks', 'Open large →'), { what: 'the fuel-and-tanks card' });
    const since = await app.standIn.lastSeq();
    await press(page, 'Fuel and tanks — open the large chart', { ...click, byName: true });
    await page.waitUntil(dialogHas('Tanks now', 'Truck 102, last 48 hours:'), { what: 'the large view on truck 102' });

    await press(page, '7 days', { ...click, within: '[role="dialog"]' });
    await page.waitUntil(dialogHas('Truck 102 — last 7 days'), { what: 'a week of truck 102’s tank' });
    // The title follows the choice at once; the read goes out after it.
    await waitFor(async () => (await app.standIn.sentSince(since, 'GET', '/fuel-checks/tank-history')).at(-1)?.query === '?unitId=v2&hours=168', {
      timeout: 10_000,
      what: 'the week of truck 102 asked of the service',
    });

    const day = "[...document.querySelectorAll('[role=\"dialog\"] svg [role=\"button\"]')].reverse().find((g) => / on \\d+ purchases?/.test(g.getAttribute('aria-label')))";
    await page.waitUntil(`!!${day}`, { what: 'a day with purchases' });
    // A day of the chart is an SVG group, which the driver does not click: the page is.
    await page.executeScript(`${day}.dispatchEvent(new MouseEvent('click', { bubbles: true }));`);
    await page.waitUntil(dialogHas('Dollars are what the card charged.', 'Open in Fuel check →'), { what: 'the day’s purchases' });
    await picture(page, 'admin--fuel-large-view.png', "document.querySelector('[role=\"dialog\"]').scrollTop = 0;");
    await picture(page, 'admin--fuel-large-view-truck.png', "document.getElementById('fuel-truck-title').scrollIntoView({ block: 'start' });");

    await press(page, 'Close the large chart', { ...click, within: '[role="dialog"]', byName: true });
    await page.waitUntil("!document.querySelector('[role=\"dialog\"]') && document.activeElement?.getAttribute('aria-label') === 'Fuel and tanks — open the large chart'", {
      what: 'the large view closed, the focus back on the card',
    });
  });

  test('a truck’s file from the units list: its papers, reports, fuel and repairs', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/units/');
    const link = "[...document.querySelectorAll('main a')].find((a) => a.textContent.trim() === '101')";
    await page.waitUntil(`!!${link}`, { what: 'unit 101 in the list' });
    await page.clickElement(await elementOf(page, link));
    await page.waitUntil("location.pathname === '/units/detail/' && location.search === '?id=v1'", { what: 'the unit page of 101' });
    await page.waitUntil(
      mainHas('Unit 101', 'In service', 'Company owned', 'Dora Driver', 'Documents on file', '2 reported defects have no mechanic certification of repair on file (396.11(c)).'),
      { what: 'the file of truck 101' },
    );
    await page.waitUntil("(document.getElementById('fuel')?.textContent ?? '').includes('Average $/gal')", { what: 'the fuel panel' });
    await page.waitUntil(mainHas('Repair history (', 'Desert Diesel Service'), { what: 'the repair history' });
    await page.waitUntil("[...document.querySelectorAll('main [aria-label=\"Requirements\"] > li')].some((li) => li.innerText.includes('Registration'))", { what: 'the checklist of its papers' });

    await press(page, 'Show all reports on file', click);
    await page.waitUntil(mainHas('Showing all 3 reports on file for this vehicle.'), { what: 'every inspection report' });
    const open2 = "[...document.querySelectorAll('main button[aria-expanded]')].filter((b) => b.textContent === 'Open')[1]";
    await page.clickElement(await elementOf(page, open2));
    await page.waitUntil(mainHas('Defects reported', 'Left mirror glass cracked', 'No mechanic has certified this repaired (396.11(c)).'), { what: 'the report with its defects' });
    await picture(page, 'admin--units-detail-papers.png', "document.getElementById('unit-documents').scrollIntoView({ block: 'start' });");
    await picture(page, 'admin--units-detail-reports.png', "document.getElementById('unit-dvirs-title').scrollIntoView({ block: 'start' });");
    await picture(page, 'admin--units-detail-fuel.png', "document.getElementById('fuel').scrollIntoView({ block: 'start' });");
  });

  test('a driver reads what his card bought on My fuel', { timeout: 120_000 }, async () => {
    const page = app.session;
    await signOut(page);
    const signedIn = await app.standIn.lastSeq();
    await signInAs(page, 'driver');
    // The driver's dashboard reads his fuel too: its read must be in before the mark, or it can
    // land after it and count as My fuel's.
    await waitFor(async () => (await app.standIn.sentSince(signedIn, 'GET', '/fuel-checks/mine')).length > 0, { what: 'the dashboard’s read of the driver’s fuel' });
    const since = await app.standIn.lastSeq();
    await open(page, '/my-fuel/');
    await page.waitUntil(mainHas('My fuel', 'Fill-ups', 'Kingman, AZ · Canyon Fuel Plaza', 'Truck 101 · 180 gal · $4.088/gal'), { what: 'the driver’s fill-ups' });
    assert.deepEqual((await app.standIn.sentSince(since, 'GET', '/fuel-checks/mine')).map((r) => r.query), ['']);
    assert.match(await page.executeScript("return document.querySelector('main').innerText;"), /\$1,237\.15 · 302\.5 gal · 2 fill-ups/);
  });
});
