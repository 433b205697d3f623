// SPDX-License-Identifier: MIT
// The page by touch, the finger's own gestures driven through the browser's
// touch input (not pointer events made up by the test), so that the browser
// decides what is a scroll of the page as it does under a real finger: a
// swipe across a bar scrolls the page and leaves the bar alone, a finger
// along it drags the thumb, a tap on the groove pages once, a tap on the
// main window's close box asks first, and a tap after a drag still clicks.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const PARMS = 'Damped Oscillation Parameters';
const PHONE = { width: 412, height: 915, deviceScaleFactor: 2.625, touch: true };

// A finger, through the browser's touch input: Chromium's DevTools
// protocol, or in Firefox WebDriver BiDi's touch pointer.
class Finger {
  constructor(cdp) {
    this.cdp = cdp;
  }

  static async on(context, page) {
    if (s.engine === 'firefox') return new BidiFinger(page);
    return new Finger(await context.newCDPSession(page));
  }

  down(p) {
    return this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y }] });
  }

  // To `to` in `steps` moves, as quick as a flick.
  async move(from, to, steps = 8) {
    for (let i = 1; i <= steps; i++) {
      const x = from.x + ((to.x - from.x) * i) / steps,
        y = from.y + ((to.y - from.y) * i) / steps;
      await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y }] });
    }
  }

  up() {
    return this.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async tap(p) {
    await this.down(p);
    await this.up();
  }

  async swipe(from, to) {
    await this.down(from);
    await this.move(from, to);
    await this.up();
  }
}

// The same finger as WebDriver BiDi's touch pointer: one input source kept
// down between calls, as a finger stays on the glass.
class BidiFinger extends Finger {
  constructor(page) {
    super(null);
    this.session = page._connection.toImpl(page).delegate._session;
  }

  act(actions) {
    return this.session.send('input.performActions', {
      context: this.session.sessionId,
      actions: [{ type: 'pointer', id: 'vib_finger', parameters: { pointerType: 'touch' }, actions }],
    });
  }

  down(p) {
    return this.act([
      { type: 'pointerMove', x: Math.round(p.x), y: Math.round(p.y) },
      { type: 'pointerDown', button: 0 },
    ]);
  }

  async move(from, to, steps = 8) {
    const moves = [];
    for (let i = 1; i <= steps; i++) {
      const x = from.x + ((to.x - from.x) * i) / steps,
        y = from.y + ((to.y - from.y) * i) / steps;
      moves.push({ type: 'pointerMove', x: Math.round(x), y: Math.round(y), duration: 8 });
    }
    await this.act(moves);
  }

  up() {
    return this.act([{ type: 'pointerUp', button: 0 }]);
  }
}

const centre = (box) => ({ x: box.x + box.width / 2, y: box.y + box.height / 2 });

async function openParms(page) {
  await page.keyboard.press('F6');
  await s.settle(page);
  const dialog = s.windowNamed(page, PARMS);
  assert.ok(await dialog.isVisible(), 'F6 shows the parameters dialog');
  return dialog;
}

// The desktop made taller than the screen, whatever the layout, so that a
// vertical swipe has a page to scroll.
async function tallDesktop(page) {
  await page.evaluate(() => {
    const spacer = document.createElement('div');
    spacer.style.cssText = 'position: absolute; left: 0; top: 0; width: 1px; height: 4000px';
    document.getElementById('desktop').append(spacer);
  });
}

test('a swipe across a bar scrolls the page; a finger along it drags the thumb', async (t) => {
  if (s.skips(t, 'touch', 'touchPan')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, PHONE);
  try {
    const finger = await Finger.on(context, page);
    await openParms(page);
    await tallDesktop(page);
    const period = page.getByRole('slider', { name: 'X Axis Period', exact: true });
    // From each part, upward and a little aslant, as a thumb swipes.
    for (const part of ['.vib-track', '.vib-thumb', '.vib-right']) {
      await period.scrollIntoViewIfNeeded();
      const box = await period.locator(part).boundingBox();
      const from = part === '.vib-track' ? { x: box.x + box.width - 4, y: centre(box).y } : centre(box);
      const scrolled = await page.evaluate(() => document.getElementById('desktop').scrollTop);
      await finger.swipe(from, { x: from.x + 12, y: from.y - 200 });
      await s.settle(page);
      await s.runFor(page, 1000);
      await s.settle(page);
      assert.notEqual(
        await page.evaluate(() => document.getElementById('desktop').scrollTop),
        scrolled,
        `a swipe from ${part} scrolls the page`,
      );
      assert.equal(await s.barPosition(period), 50, `a swipe from ${part} leaves the bar`);
    }

    // Along the bar the thumb follows the finger, and stays where it lifts.
    await period.scrollIntoViewIfNeeded();
    const track = await period.locator('.vib-track').boundingBox();
    const thumb = centre(await period.locator('.vib-thumb').boundingBox());
    const scrolled = await page.evaluate(() => document.getElementById('desktop').scrollTop);
    await finger.swipe(thumb, { x: track.x + track.width, y: thumb.y + 6 });
    await s.settle(page);
    assert.equal(await s.barPosition(period), 100, 'the thumb dragged to the right end');
    assert.equal(
      await page.evaluate(() => document.getElementById('desktop').scrollTop),
      scrolled,
      'the page stays while the thumb is dragged',
    );
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a tap on the groove pages once, however long the finger rests', async (t) => {
  if (s.skips(t, 'touch')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, PHONE);
  try {
    const finger = await Finger.on(context, page);
    await openParms(page);
    const period = page.getByRole('slider', { name: 'X Axis Period', exact: true });
    const track = await period.locator('.vib-track').boundingBox();
    const near = { x: track.x + track.width - 3, y: centre(track).y };
    await finger.tap(near);
    await s.settle(page);
    const paged = await s.barPosition(period);
    assert.ok(paged > 51 && paged < 100, `one page on: ${paged}`);

    // Resting: nothing while it rests, one page when it lifts.
    await finger.down(near);
    await s.settle(page);
    await s.runFor(page, 2000);
    await s.settle(page);
    assert.equal(await s.barPosition(period), paged, 'nothing while the finger rests');
    await finger.up();
    await s.settle(page);
    await s.runFor(page, 1000);
    await s.settle(page);
    assert.equal(await s.barPosition(period), Math.min(2 * paged - 50, 100), 'one page more at the lift');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("a tap on the main window's close box asks first; a mouse's click ends at once", async (t) => {
  if (s.skips(t, 'touch')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, PHONE);
  try {
    const finger = await Finger.on(context, page);
    const ask = page.getByRole('alertdialog', { name: 'Close Vibrelo?' });
    const closeBox = async () => centre(await page.locator('.vib-frame .vib-close').boundingBox());
    // Each way to keep the program, then the way to end it.
    for (const [what, answer] of [
      ['Escape', () => page.keyboard.press('Escape')],
      [
        'a tap on "Keep open"',
        async () => finger.tap(centre(await ask.getByRole('button', { name: 'Keep open' }).boundingBox())),
      ],
      ['Enter on "Keep open"', () => page.keyboard.press('Enter')],
    ]) {
      await finger.tap(await closeBox());
      await s.settle(page);
      assert.ok(await ask.isVisible(), `${what}: the question is asked`);
      assert.equal(
        await page.evaluate(() => document.activeElement.textContent),
        'Keep open',
        `${what}: "Keep open" has the focus`,
      );
      assert.equal(
        await ask.locator('[aria-live]').textContent(),
        'Close Vibrelo?',
        `${what}: a reader hears the question`,
      );
      await answer();
      await s.settle(page);
      await s.runFor(page, 1000);
      await s.settle(page);
      assert.ok(!(await ask.isVisible()), `${what}: the question goes`);
      assert.ok(await page.evaluate(s.shows.running), `${what}: the program runs on`);
    }
    // Tab reaches "Close"; Enter there ends the program.
    await finger.tap(await closeBox());
    await s.settle(page);
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Close', 'Tab goes to "Close"');
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Keep open', 'and back');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await s.waitFor(page, s.shows.ended, 'the end after "Close"');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
  // A mouse on the same touch screen: the close box ends the program.
  const mouse = await s.open(env.browser, env.server.url, PHONE);
  try {
    await mouse.page.locator('.vib-frame .vib-close').click();
    await s.waitFor(mouse.page, s.shows.ended, "the end after a mouse's click");
    assert.deepEqual(mouse.errors, []);
  } finally {
    await mouse.context.close();
  }
});

// A quick drag of a title bar ended in a fling of the browser's, and the
// next tap, which stopped it, clicked nothing: OK did not close the dialog.
// The frame's corner, dragged to size it, is the same kind of drag.
test('after a quick drag, the first tap on a button clicks', async (t) => {
  if (s.skips(t, 'touch')) return;
  const TABLET = { width: 1024, height: 768, deviceScaleFactor: 2, touch: true };
  for (const [what, screen, part, by] of [
    [
      'the parameters dialog by its title bar',
      PHONE,
      (page) => s.windowNamed(page, PARMS).locator('.vib-title'),
      [0, 150],
    ],
    [
      'the main window by its title bar',
      PHONE,
      (page) => s.windowNamed(page, 'Vibrelo').locator('.vib-title'),
      [0, 150],
    ],
    ['the main window by its corner', TABLET, (page) => page.locator('.vib-frame .vib-grip-se'), [-100, -100]],
  ]) {
    const { context, page, errors } = await s.open(env.browser, env.server.url, screen);
    try {
      const finger = await Finger.on(context, page);
      const dialog = await openParms(page);
      // There and back.
      const from = centre(await part(page).boundingBox());
      const to = { x: from.x + by[0], y: from.y + by[1] };
      await finger.swipe(from, to);
      await finger.swipe(to, from);
      await s.settle(page);
      // OK brought into view first, as a finger must (the dialog may stand
      // below the plot, past the screen's edge).
      const ok = dialog.getByRole('button', { name: 'OK' });
      await ok.scrollIntoViewIfNeeded();
      await finger.tap(centre(await ok.boundingBox()));
      await s.settle(page);
      assert.ok(!(await dialog.isVisible()), `${what}, there and back: the first tap on OK closes the dialog`);
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});
