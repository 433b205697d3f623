// SPDX-License-Identifier: MIT
// The program by the keyboard alone, and the keys that are the program's and
// not the browser's: a whole run as on the desktop, F5 that does not reload
// the page, a modal About box that blocks the other windows while timers go
// on, and F3 that ends the program with the page's notice and a new start.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const client = '.vib-frame .vib-client';
const PARMS = 'Damped Oscillation Parameters';
const ANIM = 'Oscillation Animation';

async function keys(page, ...list) {
  for (const k of list) {
    await page.keyboard.press(k);
    await s.settle(page);
  }
}

async function shown(page, title) {
  return s.windowNamed(page, title).isVisible();
}

async function aboutShown(page) {
  return page
    .locator('.vib-dialog:not([hidden])', { hasText: 'The Vibrelo developers' })
    .count()
    .then((n) => n > 0);
}

async function weightBox(page) {
  return page.evaluate(() => {
    const c = [...document.querySelectorAll('.vib-dialog:not([hidden]) canvas')][0];
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let first = -1,
      last = -1;
    for (let i = 0; i < d.length; i += 4) {
      if (d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 0) {
        if (first < 0) first = i / 4;
        last = i / 4;
      }
    }
    return [first, last];
  });
}

test('a whole run by the keyboard alone', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    for (const [closing, what] of [
      [['Escape'], 'Esc'],
      [['Alt+c'], 'Alt+C'],
      [['Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Enter'], 'Tab past the X bars and OK to Cancel, Enter'],
      [['Enter'], 'Enter (OK)'],
      [['Alt+o'], 'Alt+O'],
    ]) {
      await keys(page, 'F6');
      assert.ok(await shown(page, PARMS), `F6 before ${what}`);
      await keys(page, ...closing);
      assert.ok(!(await shown(page, PARMS)), `${what} closes the parameters dialog`);
    }
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'after the parameters dialog');

    // The animation's tab stops, as its row reads: the weight, rewind, stop,
    // play, step, Cancel; the focus starts on play.
    await keys(page, 'F5');
    assert.ok(await shown(page, ANIM), 'F5');
    const start = await weightBox(page);
    await keys(page, 'Tab', 'Enter');
    const stepped = await weightBox(page);
    assert.notDeepEqual(stepped, start, 'Tab, Enter: one step');
    await s.runFor(page, 500);
    await s.settle(page);
    assert.deepEqual(await weightBox(page), stepped, 'a step, then the weight stands');
    await keys(page, 'Shift+Tab', ' ');
    await s.runFor(page, 300);
    await s.settle(page);
    const playing = await weightBox(page);
    assert.notDeepEqual(playing, stepped, 'Shift+Tab, Space: play');
    await keys(page, 'Shift+Tab', 'Enter');
    const stopped = await weightBox(page);
    await s.runFor(page, 500);
    await s.settle(page);
    assert.deepEqual(await weightBox(page), stopped, 'Shift+Tab, Enter: stop');
    await keys(page, 'Shift+Tab', ' ');
    assert.deepEqual(await weightBox(page), start, 'Shift+Tab, Space: rewind');
    await keys(page, 'Alt+c');
    assert.ok(!(await shown(page, ANIM)), 'Alt+C closes the animation');

    // The About box by the File menu's mnemonics; its button by its own.
    await keys(page, 'Alt+f', 'b');
    assert.ok(await aboutShown(page), 'Alt+F, B');
    await keys(page, 'Alt+t');
    assert.ok(!(await aboutShown(page)), 'Alt+T');
    await keys(page, 'Alt+f', 'b');
    await keys(page, 'Escape');
    assert.ok(!(await aboutShown(page)), 'Esc in the About box');

    // The menu bar's other mnemonics reach their commands.
    await keys(page, 'Alt+p');
    assert.ok(await shown(page, PARMS), 'Alt+P');
    await keys(page, 'Alt+c', 'Alt+a');
    assert.ok(await shown(page, ANIM), 'Alt+A');

    // The main window's keys work from a dialog: F3 ends the run.
    await keys(page, 'F3');
    await s.waitFor(page, s.shows.ended, 'the end after F3');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("F5 and F6 are the program's, not the browser's", async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await page.evaluate(() => {
      window.notReloaded = true;
    });
    await keys(page, 'F5', 'F5', 'F6');
    assert.equal(await page.evaluate(() => window.notReloaded), true, 'F5 did not reload the page');
    assert.equal(await page.locator('.vib-dialog:not([hidden])').count(), 3, 'two animations and the parameters');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a click on a window's title bar gives it the keys", async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await keys(page, 'F6');
    assert.ok(await shown(page, PARMS), 'F6 opens the parameters, which take the keys');
    // The main window's title bar, clear of its buttons.
    const bar = await page.locator('.vib-frame .vib-title').boundingBox();
    await page.mouse.click(bar.x + 40, bar.y + bar.height / 2);
    await s.settle(page);
    // Its menu's mnemonic: only the main window opens its File menu.
    await keys(page, 'Alt+f');
    const menusOpen = () =>
      page.evaluate(() => [...document.querySelectorAll('.vib-dropdown')].filter((d) => d.checkVisibility()).length);
    assert.equal(await menusOpen(), 1, 'the File menu is open');
    await keys(page, 'Escape');
    // And back: the dialog's title bar gives the dialog the keys again.
    const dialogBar = await s.windowNamed(page, PARMS).locator('.vib-title').boundingBox();
    await page.mouse.click(dialogBar.x + 40, dialogBar.y + dialogBar.height / 2);
    await s.settle(page);
    await keys(page, 'Escape');
    assert.ok(!(await shown(page, PARMS)), 'Esc reaches the dialog and closes it');
    // While the About box waits, a click on the main window leaves it the keys.
    await keys(page, 'Alt+f', 'b');
    assert.ok(await aboutShown(page), 'File, About');
    await page.mouse.click(bar.x + 40, bar.y + bar.height / 2);
    await s.settle(page);
    await keys(page, 'Enter');
    assert.ok(!(await aboutShown(page)), 'Enter still reaches the About box and dismisses it');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the About box blocks the other windows; timers go on', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await keys(page, 'F5', 'Enter'); // play
    await page.getByRole('menuitem', { name: 'File' }).click();
    await page.getByRole('menuitem', { name: 'About' }).click();
    await s.settle(page);
    assert.ok(await aboutShown(page));
    const time0 = await page.locator('.vib-dialog .vib-text[aria-hidden="true"]').textContent();

    // The main window's menu and keys, and the animation's buttons, do nothing.
    const parmsItem = await page.locator('.vib-frame .vib-menuitem', { hasText: 'Parms' }).boundingBox();
    await page.mouse.click(parmsItem.x + parmsItem.width / 2, parmsItem.y + parmsItem.height / 2);
    await keys(page, 'F6', 'F5');
    assert.equal(await page.locator('.vib-dialog:not([hidden])').count(), 2, 'only the animation and the About box');
    assert.equal(await page.locator('.vib-frame').getAttribute('inert'), '');
    await s.runFor(page, 500);
    await s.settle(page);
    const time1 = await page.locator('.vib-dialog .vib-text[aria-hidden="true"]').textContent();
    assert.notEqual(time1, time0, 'the animation goes on under the About box');

    await page.getByRole('button', { name: 'Thanks!' }).click();
    await s.settle(page);
    assert.ok(!(await aboutShown(page)));
    assert.equal(await page.locator('.vib-frame').getAttribute('inert'), null);
    await keys(page, 'F6');
    assert.ok(await shown(page, PARMS), 'F6 works again');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the ended notice after each way out, and a new start', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    const ways = [
      ['F3', async () => keys(page, 'F3')],
      [
        'File, Exit',
        async () => {
          await page.getByRole('menuitem', { name: 'File' }).click();
          await page.getByRole('menuitem', { name: 'Exit' }).click();
        },
      ],
      ['the close box', async () => page.locator('.vib-frame .vib-close').click()],
    ];
    for (const [what, end] of ways) {
      await end();
      await s.waitFor(page, s.shows.ended, `the end after ${what}`);
      assert.equal(await page.locator('#notice-text').textContent(), 'Vibrelo has ended.');
      assert.equal(await page.locator('.vib-window').count(), 0, `no window is left after ${what}`);
      await page.getByRole('button', { name: 'Start Vibrelo again' }).click();
      await s.waitFor(page, s.shows.running, 'a new start');
      await s.settle(page);
      s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), `the new run after ${what}`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a focused scroll bar answers its keys; Tab goes on to the buttons', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    const plot = async (extra, what) =>
      s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480, extra), what);
    await keys(page, 'F6');
    // A click on the bar's left arrow gives it the focus (and a line); the
    // keys then move it.
    const period = page.getByRole('slider', {
      name: 'X Axis Period',
      exact: true,
    });
    await period.locator('.vib-left').click();
    await s.settle(page);
    await plot(['--x', '49,-,-,-'], 'the left arrow');
    for (const [key, pos] of [
      ['Home', 0],
      ['End', 100],
      ['Home', 0],
      ['ArrowRight', 1],
      ['ArrowLeft', 0],
    ]) {
      await keys(page, key);
      assert.equal(await s.barPosition(period), pos, key);
      await plot(['--x', `${pos},-,-,-`], key);
    }
    await keys(page, 'PageDown');
    const paged = await s.barPosition(period);
    assert.ok(paged > 1, `Page Down moves a page: ${paged}`);
    await keys(page, 'PageUp');
    assert.equal(await s.barPosition(period), 0, 'Page Up after Page Down');

    // From the bar, Tab goes through the other X bars to OK and once more to
    // Cancel, which puts the first parameters back.
    await keys(page, 'Tab', 'Tab', 'Tab', 'Tab', 'Tab', 'Enter');
    assert.ok(!(await shown(page, PARMS)));
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'after Cancel');

    // Backward from the bar: the check box, the two copy buttons, the four Y
    // bars, Cancel.
    await keys(page, 'F6');
    await period.locator('.vib-right').click();
    await s.settle(page);
    await keys(page, 'End', ...Array(8).fill('Shift+Tab'), 'Enter');
    assert.ok(!(await shown(page, PARMS)));
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'after Shift+Tab eight times, Enter');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('an open menu takes the arrows, Enter and Esc', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await keys(page, 'Alt+f');
    assert.equal(await page.getByRole('menuitem', { name: 'File' }).getAttribute('aria-expanded'), 'true');
    await keys(page, 'Escape');
    assert.equal(await page.getByRole('menuitem', { name: 'File' }).getAttribute('aria-expanded'), 'false');
    assert.ok(!(await page.evaluate(s.shows.ended)), "Esc in the menu is the menu's");
    // The separator is passed over: Exit, then About.
    await keys(page, 'Alt+f', 'ArrowDown', 'Enter');
    assert.ok(await aboutShown(page), 'Alt+F, Down, Enter: About');
    await keys(page, 'Enter');
    assert.ok(!(await aboutShown(page)));
    await keys(page, 'Alt+f', 'ArrowDown', 'ArrowDown', 'Enter');
    await s.waitFor(page, s.shows.ended, 'Exit, after going round the menu');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('one Right key on a focused bar changes only what it moved in the page', async (t) => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await keys(page, 'F6');
    const period = page.getByRole('slider', {
      name: 'X Axis Period',
      exact: true,
    });
    await period.locator('.vib-left').click();
    await s.settle(page);
    await page.evaluate(() => {
      window.seen = [];
      window.observer = new MutationObserver((list) => {
        for (const m of list) {
          const e = m.target.nodeType === 1 ? m.target : m.target.parentElement;
          window.seen.push({
            what: m.type + (m.attributeName ? ' ' + m.attributeName : ''),
            where: e.closest('[data-hwnd]') ? e.closest('[data-hwnd]').className : e.id || e.tagName,
          });
        }
      });
      window.observer.observe(document.documentElement, {
        subtree: true,
        attributes: true,
        childList: true,
        characterData: true,
      });
    });
    await keys(page, 'ArrowRight');
    const seen = await page.evaluate(() => {
      window.observer.disconnect();
      window.observer.takeRecords();
      return window.seen;
    });
    assert.equal(await s.barPosition(period), 50);
    t.diagnostic(`${seen.length} mutations of the page for one Right key`);
    // The bar, the read-outs and the desktop's busy mark change; no other
    // window and nothing the key left alone is written again.
    const unexpected = seen.filter(
      (m) => !/vib-scroll|vib-text|vib-spoken|vib-thumb/.test(m.where) && m.where !== 'desktop',
    );
    assert.deepEqual(unexpected, [], 'mutations outside what the key moved');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
