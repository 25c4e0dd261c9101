// What the end-to-end files do on a page as its user would: read what the page says, press a
// button or a link, find a field by its label and fill it. Each helper waits for its control,
// since the page draws what it has read a moment after it is asked.

export const mainText = "(document.querySelector('main')?.innerText ?? '')";

/** An expression that holds once the page's main part says each of `words`. */
export const mainHas = (...words) => words.map((one) => `${mainText}.includes(${JSON.stringify(one)})`).join(' && ');

/**
 * The expression for the enabled control inside `within` whose text is `label`: buttons and
 * links, or buttons only; `byName` goes by a control's accessible name where it has one.
 */
export function pressable(label, { within = 'main', links = true, byName = false } = {}) {
  const kinds = links ? `${within} button, ${within} a` : `${within} button`;
  const name = byName ? "(b.getAttribute('aria-label') ?? b.textContent.trim())" : 'b.textContent.trim()';
  return `[...document.querySelectorAll(${JSON.stringify(kinds)})].find((b) => ${name} === ${JSON.stringify(label)} && !b.disabled && b.getAttribute('aria-disabled') !== 'true')`;
}

/**
 * Presses the control `pressable` finds, once there is one. `through: 'driver'` clicks it
 * through the input system, where it lands on whatever the user would hit at that point.
 */
export async function press(page, label, options = {}) {
  if (typeof options !== 'object') throw new TypeError(`press: the options of "${label}" are an object`);
  const { through = 'script', ...where } = options;
  const found = pressable(label, where);
  await page.waitUntil(`!!${found}`, { what: `"${label}" to press` });
  if (through === 'driver') {
    // The driver clicks where the control was when it looked; a picture or a list that
    // arrives meanwhile moves the control from under that point. So the control is brought
    // into view here, and clicked once it has stayed in one place between two looks.
    await page.waitUntil(stillInView(found, label), { what: `"${label}" to stay in one place` });
    try {
      await page.clickElement(await elementOf(page, found));
    } catch (error) {
      // The driver found no point of the control to click: say where it was and what lay there.
      if (error?.error === 'element not interactable') error.message += await whereItWas(page, found);
      throw error;
    }
  } else await page.executeScript(`${found}.click();`);
}

async function whereItWas(page, found) {
  try {
    const seen = await page.executeScript(`const control = ${found};
      if (!control) return 'gone';
      const box = control.getBoundingClientRect();
      const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
      return JSON.stringify({ box: [box.left, box.top, box.width, box.height].map(Math.round), view: [innerWidth, innerHeight, scrollY],
        hidden: getComputedStyle(control).visibility, atItsMiddle: top ? top.tagName + (top.className ? '.' + top.className : '') : null,
        itself: top === control || control.contains(top) });`);
    return `\n--- the control: ${seen} ---${await page.whatItShows()}`;
  } catch {
    return '';
  }
}

/** An expression that holds once the control `found` finds is in view where it was at the last look. */
function stillInView(found, label) {
  return `(() => {
    const control = ${found};
    if (!control) return false;
    const box = control.getBoundingClientRect();
    if (box.top < 0 || box.bottom > innerHeight) control.scrollIntoView({ block: 'center' });
    const where = [${JSON.stringify(label)}, ...[box.left, box.top, box.width, box.height].map(Math.round)].join(' ');
    const before = window.__e2eLastPlace;
    window.__e2eLastPlace = where;
    return before === where;
  })()`;
}

/** The element an expression of the page finds, as the driver refers to it. */
export const elementOf = async (page, expression) => Object.values(await page.executeScript(`return ${expression};`))[0];

/** The expression for the control of the field labelled `label` inside `within`. */
export const control = (label, within = 'main') =>
  `[...document.querySelectorAll(${JSON.stringify(`${within} label`)})].find((l) => l.textContent.trim() === ${JSON.stringify(label)})?.control`;

/** The field labelled `label`, as the driver refers to it, once it is there. */
export async function fieldNamed(page, label, within) {
  await page.waitUntil(`!!${control(label, within)}`, { what: `the field "${label}"` });
  return elementOf(page, control(label, within));
}

/**
 * Types `text` into the field labelled `label`. A field found a moment before its page gave way
 * to another is gone, and nothing was typed into it: the new page's field is looked up again.
 */
export async function type(page, label, text, within) {
  for (let tries = 1; ; tries += 1) {
    try {
      await page.typeInto(await fieldNamed(page, label, within), text);
      return;
    } catch (error) {
      if (error?.error !== 'stale element reference' || tries === 3) throw error;
    }
  }
}

/**
 * Sets the value of the field an expression finds as typing would, for the controls a
 * keyboard cannot fill in one go (dates, times, ranges).
 */
export async function fill(page, field, value) {
  await page.waitUntil(`!!(${field})`, { what: 'the field to fill' });
  await page.executeScript(
    `const box = ${field};
     Object.getOwnPropertyDescriptor(Object.getPrototypeOf(box), 'value').set.call(box, arguments[0]);
     box.dispatchEvent(new Event('input', { bubbles: true }));`,
    [value],
  );
}

/** The text of the element with `id` (a page's section), as an expression; "" while it is not there. */
export const sectionText = (id) => `(document.getElementById(${JSON.stringify(id)})?.innerText ?? '')`;

/**
 * An expression that holds once the page has landed on the section `id`: its top just below the
 * header, or as near as the foot of the page lets it come. The landing marks the section only
 * for a moment, which a busy machine can spend answering the PIN offer, so the place is looked at.
 */
export const landedOn = (id) => `(() => {
  const section = document.getElementById(${JSON.stringify(id)});
  if (!section) return false;
  const top = section.getBoundingClientRect().top;
  const atFoot = Math.ceil(window.scrollY + innerHeight) >= document.documentElement.scrollHeight - 1;
  return top >= 0 && (top < 100 || atFoot);
})()`;

/** An expression that holds once the section with `id` says each of `words`. */
export const sectionHas = (id, ...words) => words.map((one) => `${sectionText(id)}.includes(${JSON.stringify(one)})`).join(' && ');

/** The options of `press` for a control inside the element with `id`. */
export const within = (id) => ({ within: `#${id}` });

/** Chooses `value` in the select labelled `label` inside `where`, as a pick in its list would. */
export async function choose(page, label, value, where) {
  await page.waitUntil(`!!${control(label, where)}`, { what: `the choice "${label}"` });
  await page.executeScript(
    `const select = ${control(label, where)};
     Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, arguments[0]);
     select.dispatchEvent(new Event('change', { bubbles: true }));`,
    [value],
  );
}
