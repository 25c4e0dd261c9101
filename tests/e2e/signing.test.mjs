// Signing and company papers in the real program against the stand-in, one launch: the
// office files a paper on the company page, has the AI draft a paper it then saves,
// prepares a monthly paper, writes on it and signs it, and opens a tutorial; the driver agrees to sign electronically, reads a document to its end and
// signs it with a signature drawn on the pad with the pointer.
import { after, suite, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { samplePdf } from '../../tools/stand-in-service/sample-files.mjs';
import { signedInApp } from './lib/suite.mjs';
import { waitFor } from './lib/util.mjs';
import { open, signInAs, signOut } from './lib/sign-in.mjs';
import { STAND_IN_USERS } from './lib/stand-in.mjs';
import { elementOf, mainHas, press } from './lib/page-actions.mjs';

const app = signedInApp();
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// A stroke over the element through the input system: down at the first point, moves through
// the others, up at the last; points are offsets from the element's centre.
async function drawOn(page, element, points) {
  const origin = { [ELEMENT]: element };
  const [first, ...rest] = points;
  const actions = [
    { type: 'pointerMove', duration: 0, origin, x: first[0], y: first[1] },
    { type: 'pointerDown', button: 0 },
    ...rest.map(([x, y]) => ({ type: 'pointerMove', duration: 40, origin, x, y })),
    { type: 'pointerUp', button: 0 },
  ];
  await page.send('POST', '/actions', { actions: [{ type: 'pointer', id: 'pen', parameters: { pointerType: 'mouse' }, actions }] });
  await page.send('DELETE', '/actions');
}

suite('signing', () => {
  test('the office files a paper on the company page and notes something on it', { timeout: 120_000 }, async () => {
    const page = app.session;
    const folder = mkdtempSync(path.join(os.tmpdir(), 'company-papers-'));
    after(() => rmSync(folder, { recursive: true, force: true }));
    const file = path.join(folder, 'certificate of incorporation.pdf');
    writeFileSync(file, samplePdf(1));

    await open(page, '/company/');
    await page.waitUntil(mainHas('Add a document', 'Added here', 'Operating authority (MC-123456)', 'Hours-of-service policy — version 2'), { what: 'the company page' });
    await page.waitUntil(mainHas('This version is not signed yet; version 1 was signed by Olive Office'), { what: 'the signing line' });
    const since = await app.standIn.lastSeq();
    await page.typeInto(await page.findElement('main input[type="file"][multiple]'), file);
    await page.waitUntil(mainHas('certificate of incorporation.pdf ('), { what: 'the chosen file' });
    await press(page, 'File it');
    await page.waitUntil(mainHas('Filed.'), { what: 'the paper filed' });
    await page.waitUntil("[...document.querySelectorAll('main input[aria-label=\"Title\"]')].some((i) => i.value === 'certificate of incorporation')", { what: 'its card' });

    // A note is saved when its field loses the focus.
    const note = await page.findElement('main li input[aria-label="Note"]');
    await page.typeInto(note, 'Filed with the state in 2019');
    await page.executeScript("document.querySelector('main li input[aria-label=\"Note\"]').blur();");
    const requests = await waitFor(
      async () => {
        const sent = (await app.standIn.requests()).filter((r) => r.seq > since && r.method !== 'GET' && r.method !== 'OPTIONS');
        return sent.some((r) => r.method === 'PATCH') ? sent : null;
      },
      { what: 'the note to go out' },
    );
    assert.deepEqual(
      requests.map((r) => `${r.method} ${r.path}`),
      ['POST /api/v1/company-documents', 'PATCH /api/v1/company-documents/cd3'],
    );
    assert.deepEqual(requests[1].body, { note: 'Filed with the state in 2019' });
  });

  test('the office has the AI draft a paper, fills in its gap, and saves it as the company’s', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/company/');
    await page.waitUntil(mainHas('Your company\'s own papers', 'Driver handbook — version 1', 'Mobile phone policy — ready to review'), { what: 'the company’s own papers' });
    const since = await app.standIn.lastSeq();
    await press(page, 'Draft a paper with AI');
    await page.waitUntil(`!!document.querySelector('[role="dialog"] textarea')`, { what: 'the drafting dialog' });
    await page.typeInto(await page.findElement('[role="dialog"] textarea'), 'Drivers call dispatch before they leave the yard and when they arrive at each stop.');
    await press(page, 'Draft it');
    await page.waitUntil(mainHas('Drafting… This can take a few minutes.'), { what: 'the draft started' });
    await page.waitUntil(mainHas('Drafted with AI. Read every line', 'Still to fill in (1)', 'Fill in the gap first.'), { what: 'the draft, read again until it finished', timeout: 30_000 });

    // The gap filled in through the text, the box ticked, and saved.
    await page.executeScript(`
      const box = document.querySelector('[role="dialog"] textarea');
      const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set;
      set.call(box, box.value.replace('[[name of the person to ask]]', 'Mona Manager'));
      box.dispatchEvent(new Event('input', { bubbles: true }));
    `);
    await page.waitUntil(mainHas('Tick the box to confirm you read every line.'), { what: 'the gap gone' });
    await page.executeScript(`[...document.querySelectorAll('[role="dialog"] label')].find((l) => l.textContent.startsWith('I have read every line')).querySelector('input').click();`);
    await press(page, 'Save as our paper');
    await page.waitUntil(mainHas('is saved as version 1. Nothing has been signed yet.', 'View / Print'), { what: 'the paper saved' });
    await press(page, 'Done');
    await page.waitUntil(`${mainHas('Driver handbook — version 1', 'Saved by Olive Office on')} && !document.querySelector('[role="dialog"]')`, { what: 'the dialog closed' });

    const posts = (await app.standIn.requests()).filter((r) => r.seq > since && r.method === 'POST');
    assert.deepEqual(
      posts.map((r) => r.path),
      ['/api/v1/documents/company-drafts', '/api/v1/documents/company-papers'],
    );
    const saved = posts[1].body;
    assert.equal(saved.typeCode, 'HANDBOOK');
    assert.equal(saved.attested, true);
    assert.match(saved.runId, /^cr\d+$/);
    assert.ok(saved.body.includes('Mona Manager') && !saved.body.includes('[['));
  });

  test('the office prepares a monthly paper, writes on it, finds it kept after a reload, and signs it', { timeout: 180_000 }, async () => {
    const page = app.session;
    await open(page, '/company/');
    await page.waitUntil(mainHas('Prepared by the app', 'Hours-of-service review', 'Generate…'), { what: 'the monthly papers' });
    const since = await app.standIn.lastSeq();
    await press(page, 'Generate…');
    await page.waitUntil("location.pathname === '/company/generate/' && location.search === '?type=ELDVIOL'", { what: 'the month chooser' });
    // Last month has a draft open already: the month before it is offered first.
    await page.waitUntil(
      "[...document.querySelectorAll('#generate-month option')].map((o) => o.textContent.endsWith(' — a draft is open')).join() === [true, ...Array(11).fill(false)].join()",
      { what: 'the months' },
    );
    assert.equal(await page.executeScript("return document.querySelector('#generate-month').selectedIndex;"), 1);
    await press(page, 'Prepare it');
    await page.waitUntil("new URLSearchParams(location.search).get('id') !== null", { what: 'the draft’s address' });
    const draftAddress = await page.executeScript('return location.pathname + location.search;');
    await page.waitUntil(mainHas('A. Trips driven with nobody signed in — 3 trips', '0 of 7 rows done'), { what: 'the draft' });

    // The first trip assigned to its driver; saved a moment after the typing stops.
    await page.executeScript(`
      const select = [...document.querySelectorAll('main select')].find((s) => s.labels[0]?.textContent === 'What was done');
      Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, 'assigned');
      select.dispatchEvent(new Event('change', { bubbles: true }));`);
    const driverField = "[...document.querySelectorAll('main input')].find((i) => i.labels[0]?.textContent === 'The driver it was assigned to')";
    await page.waitUntil(`!!${driverField}`, { what: 'the driver’s field' });
    await page.typeInto(await elementOf(page, driverField), 'Dora Driver');
    await page.waitUntil(mainHas('1 of 7 rows done', 'Saved'), { what: 'the change saved' });
    const saved = await waitFor(
      async () => (await app.standIn.requests()).filter((r) => r.seq > since && r.method === 'PATCH').at(-1)?.body ?? null,
      { what: 'the save to go out' },
    );
    assert.deepEqual(saved.annotations['trip:1'], { resolution: 'assigned', assignedTo: 'Dora Driver' });

    // Read afresh from the service, it still holds what was typed.
    await open(page, draftAddress);
    await page.waitUntil(`${mainHas('1 of 7 rows done')} && ${driverField}?.value === 'Dora Driver'`, { what: 'the draft as saved' });

    await press(page, 'Sign and file');
    await page.waitUntil(`!!document.querySelector('[role="dialog"] input[type="password"]:not(:disabled)')`, { what: 'the signing dialog with the paper' });
    const inDialog = (label) => `[...document.querySelectorAll('[role="dialog"] input')].find((i) => i.labels[0]?.textContent === ${JSON.stringify(label)})`;
    await page.typeInto(await elementOf(page, inDialog('Your title')), 'Safety Manager');
    await page.typeInto(await elementOf(page, inDialog('Your password')), STAND_IN_USERS.admin.password);
    await page.executeScript(`document.querySelector('[role="dialog"] input[type="checkbox"]').click();`);
    await page.waitUntil(`!![...document.querySelectorAll('[role="dialog"] button[type="submit"]')].find((b) => !b.disabled)`, { what: 'the dialog ready to sign' });
    await page.executeScript(`document.querySelector('[role="dialog"] button[type="submit"]').click();`);
    await page.waitUntil(`${mainHas('Signed and filed.', 'Signed by Olive Office on', 'Open the signed copy')} && !document.querySelector('[role="dialog"]')`, {
      what: 'the paper signed and filed',
      timeout: 30_000,
    });

    const posts = (await app.standIn.requests()).filter((r) => r.seq > since && r.method === 'POST').map((r) => r.path);
    assert.deepEqual(
      posts.filter((path) => !path.endsWith('/pdf')),
      [
        '/api/v1/documents/generators/ELDVIOL/drafts',
        '/api/v1/documents/company-signings/generated',
        posts.find((path) => /^\/api\/v1\/documents\/company-signings\/cs\d+\/sign$/.test(path)),
      ],
    );
  });

  test('the office opens a tutorial and sees who has it', { timeout: 120_000 }, async () => {
    const page = app.session;
    await open(page, '/training/');
    await page.waitUntil(mainHas('Tutorials', 'What to do with a flat tire', 'Coupling and uncoupling a trailer'), { what: 'the films' });
    await press(page, 'What to do with a flat tire');
    await page.waitUntil("location.pathname === '/training/detail/' && location.search === '?id=v1'", { what: 'the film’s own page' });
    await page.waitUntil(mainHas('Scheduled sends', 'Drivers', 'Dora Driver', 'Waiting, not watched', 'Sent'), { what: 'the film’s sends and drivers' });
    // The film plays from an object address: the page's policy admits no media of the server.
    await page.waitUntil("(document.querySelector('main video')?.src ?? '').startsWith('blob:')", { what: 'the film in the player' });
  });

  test('the driver signs a document with a drawn signature and sees it signed', { timeout: 180_000 }, async () => {
    const page = app.session;
    await signOut(page);
    await signInAs(page, 'driver');
    await open(page, '/sign/');
    await page.waitUntil(mainHas('Documents to sign', 'documents are waiting for your signature.', 'Consent to check the driving record'), { what: 'the list' });
    // The row that waits for a signature links to its page.
    await page.executeScript("[...document.querySelectorAll('main a')].find((a) => a.textContent.startsWith('Consent to check the driving record')).click();");
    await page.waitUntil("location.search === '?id=s1'", { what: 'the request’s page' });

    // The notice, scrolled to its end, then agreed to.
    await page.waitUntil(mainHas('Before you sign anything electronically'), { what: 'the notice' });
    await page.executeScript("const box = document.querySelector('main [tabindex=\"0\"]'); box.scrollTop = box.scrollHeight;");
    const since = await app.standIn.lastSeq();
    await press(page, 'I have read this and I agree');
    await page.waitUntil(mainHas('Read all of it. Scroll down to the end to sign.', 'End of document'), { what: 'the document' });

    // Read to the end once the document is drawn (its pages laid out, so the page below
    // it stays where it is): the marker is scrolled into view.
    await page.waitUntil("document.querySelectorAll('main [data-page]').length > 0", { what: 'the document’s pages' });
    await page.waitUntil(
      `(() => {
        [...document.querySelectorAll('main div')].find((d) => d.textContent === 'End of document').scrollIntoView({ block: 'end' });
        return ${mainHas('Your signature is recorded against this version of the document and nothing else')};
      })()`,
      { what: 'the end to count as read' },
    );

    await press(page, 'Draw my signature');
    await page.waitUntil("!!document.querySelector('main canvas[role=\"img\"]')", { what: 'the pad' });
    // Centred in the window and held still: the document's pages above it may still be
    // taking their height, and a pointer aimed at a pad that moved lands outside the window.
    await page.waitUntil(
      `(() => {
        const pad = document.querySelector('main canvas[role="img"]');
        pad.scrollIntoView({ block: 'center' });
        const r = pad.getBoundingClientRect();
        const now = [r.top, r.left, r.width, r.height].join();
        const still = window.__padAt === now && r.top >= 0 && r.bottom <= innerHeight;
        window.__padAt = now;
        return still;
      })()`,
      { what: 'the pad to stay put in the window' },
    );
    const pad = await page.findElement('main canvas[role="img"]');
    // Offsets from the pad's centre, kept well inside it and inside the window.
    const { width, height } = await page.executeScript(
      "const r = document.querySelector('main canvas[role=\"img\"]').getBoundingClientRect(); return { width: Math.min(r.width, innerWidth), height: r.height };",
    );
    const at = (x, y) => [Math.round((x * width) / 2.5), Math.round((y * height) / 2.5)];
    await drawOn(page, pad, [at(-0.8, 0.1), at(-0.6, -0.4), at(-0.4, 0.3), at(-0.2, -0.5), at(0, 0.4), at(0.2, -0.3), at(0.4, 0.2)]);
    await drawOn(page, pad, [at(-0.7, 0.6), at(0.6, 0.6)]);
    await page.waitUntil(mainHas('Your signature is recorded against this version'), { what: 'the drawing to count' });

    await press(page, 'Sign this document');
    await page.waitUntil(mainHas('It is in your file at the office, and it stays there.', 'Print or save a paper copy'), { what: 'the document signed' });

    const requests = (await app.standIn.requests()).filter((r) => r.seq > since && r.method === 'POST');
    assert.deepEqual(
      requests.map((r) => r.path),
      ['/api/v1/documents/esign-consent', '/api/v1/documents/signatures/mine/s1/sign'],
    );
    const sign = requests[1].body;
    assert.equal(sign.method, 'drawn');
    assert.match(sign.drawnImage, /^iVBORw0KGgo/, 'a PNG, without its data-address prefix');
    assert.equal(sign.esignConsent.agreed, true);
    assert.match(sign.documentHash, /^[0-9a-f]{64}$/);

    // The list says so too.
    await open(page, '/sign/');
    await page.waitUntil(mainHas('Consent to check the driving record', 'MVR_CONSENT · signed'), { what: 'the request listed as signed' });
  });
});
