// SPDX-License-Identifier: MIT
// The parameters dialog in the page: a scroll bar only reports what the user
// did and moves when the program sets it; every action shows in the plot at
// once (a value whose bar did not move keeps its default, "-" to the
// reference plot), and Cancel puts back the plot the dialog opened with.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const client = '.vib-frame .vib-client';

async function openParms(page) {
  await page.keyboard.press('F6');
  await s.settle(page);
  const dialog = s.windowNamed(page, 'Damped Oscillation Parameters');
  assert.ok(await dialog.isVisible(), 'F6 shows the parameters dialog');
  return dialog;
}

async function bar(page, name) {
  const b = page.getByRole('slider', { name, exact: true });
  assert.equal(await b.count(), 1, `one bar named ${name}`);
  return b;
}

async function plotIs(page, extra, what) {
  s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480, extra), what);
}

test('the X period bar: arrows, page areas and the slider, then Cancel', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await openParms(page);
    const period = await bar(page, 'X Axis Period');
    assert.equal(await s.barPosition(period), 50);

    await period.locator('.vib-right').click();
    await s.settle(page);
    await plotIs(page, ['--x', '51,-,-,-'], 'after the right arrow');
    assert.equal(await s.barPosition(period), 51, 'the program moved the bar');

    await period.locator('.vib-left').click();
    await s.settle(page);
    await plotIs(page, ['--x', '50,-,-,-'], 'after the left arrow');

    // A click in the groove right of the thumb: a page to the right.
    const groove = await period.locator('.vib-track').boundingBox();
    await page.mouse.click(groove.x + groove.width - 3, groove.y + groove.height / 2);
    await s.settle(page);
    const paged = await s.barPosition(period);
    assert.ok(paged > 51, `a page moves more than a line: ${paged}`);
    await plotIs(page, ['--x', `${paged},-,-,-`], 'after a page to the right');

    // The slider dragged to the groove's left end: position 0.
    const thumb = await period.locator('.vib-thumb').boundingBox();
    await page.mouse.move(thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
    await page.mouse.down();
    await page.mouse.move(groove.x - 40, thumb.y + thumb.height / 2, {
      steps: 4,
    });
    await page.mouse.up();
    await s.settle(page);
    assert.equal(await s.barPosition(period), 0);
    await plotIs(page, ['--x', '0,-,-,-'], 'after dragging the slider to the left end');

    // The Y damping bar: a different axis, a different scale.
    await (await bar(page, 'Y Axis Damping')).locator('.vib-right').click();
    await s.settle(page);
    await plotIs(page, ['--x', '0,-,-,-', '--y', '-,-,11,-'], 'after the Y damping bar');

    await page.getByRole('button', { name: 'Cancel', exact: true }).click();
    await s.settle(page);
    await plotIs(page, [], 'after Cancel, the first plot');
    assert.ok(!(await s.windowNamed(page, 'Damped Oscillation Parameters').isVisible()), 'Cancel dismisses');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("the dialogs are placed as on the desktop, from the page's lower left corner", async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    width: 1200,
    height: 800,
  });
  try {
    // The program's screen is the desktop, which ends above the page's key
    // hint where there is one.
    const desktop = await page.locator('#desktop').boundingBox();
    // Template positions and sizes in dialog units: x, y of the lower left
    // corner from the screen's, then width and height.
    for (const [key, title, [x, y, cx, cy]] of [
      ['F6', 'Damped Oscillation Parameters', [61, 51, 214, 164]],
      ['F5', 'Oscillation Animation', [93, 68, 155, 142]],
    ]) {
      await page.keyboard.press(key);
      await s.settle(page);
      const body = await s.windowNamed(page, title).locator('.vib-body').boundingBox();
      // Units to pixels from the dialog's own size; each is truncated once.
      const perX = body.width / cx,
        perY = body.height / cy;
      assert.ok(Math.abs(body.x - x * perX) <= 1 + perX, `${title}: left ${body.x}, expected about ${x * perX}`);
      const fromBottom = desktop.y + desktop.height - (body.y + body.height);
      assert.ok(
        Math.abs(fromBottom - y * perY) <= 1 + perY,
        `${title}: ${fromBottom} above the bottom, expected about ${y * perY}`,
      );
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('copy, the check box and OK', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await openParms(page);
    await (await bar(page, 'X Axis Mass')).locator('.vib-right').click();
    await s.settle(page);
    await plotIs(page, ['--x', '-,34,-,-'], 'after the X mass bar');
    // Copy Down: the X axis's settings onto the Y axis.
    await page.getByRole('button', { name: 'Copy Down', exact: true }).click();
    await s.settle(page);
    await plotIs(page, ['--x', '-,34,-,-', '--y', '-,34,-,-'], 'after Copy Down');
    assert.equal(await s.barPosition(await bar(page, 'Y Axis Mass')), 34);

    const sync = page.getByRole('checkbox', { name: 'Sync X & Y' });
    assert.equal(await sync.getAttribute('aria-checked'), 'false');
    await sync.click();
    await s.settle(page);
    assert.equal(await sync.getAttribute('aria-checked'), 'true', 'the auto check box checks itself');

    await page.getByRole('button', { name: 'OK', exact: true }).click();
    await s.settle(page);
    await plotIs(page, ['--x', '-,34,-,-', '--y', '-,34,-,-'], 'OK keeps the change');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('an arrow held down repeats after 400 ms, every 50 ms, until it comes up', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await openParms(page);
    const phase = await bar(page, 'X Axis Phase');
    const arrow = await phase.locator('.vib-right').boundingBox();
    await page.mouse.move(arrow.x + arrow.width / 2, arrow.y + arrow.height / 2);
    await page.mouse.down();
    await s.settle(page);
    assert.equal(await s.barPosition(phase), 1, 'one line at once');
    await s.runFor(page, 399);
    await s.settle(page);
    assert.equal(await s.barPosition(phase), 1, 'nothing more before 400 ms');
    await s.runFor(page, 101);
    await s.settle(page);
    assert.equal(await s.barPosition(phase), 4, 'at 400, 450 and 500 ms');
    await page.mouse.up();
    await s.runFor(page, 1000);
    await s.settle(page);
    assert.equal(await s.barPosition(phase), 4, 'no more once the button is up');
    await plotIs(page, ['--x', '-,-,-,4'], 'after the held arrow');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the groove held down pages toward the pointer until the thumb is under it', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await openParms(page);
    const period = await bar(page, 'X Axis Period');
    const groove = await period.locator('.vib-track').boundingBox();
    const x = groove.x + groove.width * 0.8,
      y = groove.y + groove.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await s.settle(page);
    const first = await s.barPosition(period);
    assert.ok(first > 50, `a page at once: ${first}`);
    await s.runFor(page, 3000);
    await s.settle(page);
    const held = await s.barPosition(period);
    assert.ok(held > first && held < 100, `more pages, short of the end: ${held}`);
    const thumb = await period.locator('.vib-thumb').boundingBox();
    assert.ok(thumb.x <= x + 1 && x <= thumb.x + thumb.width + 1, 'the thumb under the pointer');
    await page.mouse.up();
    await s.runFor(page, 1000);
    await s.settle(page);
    assert.equal(await s.barPosition(period), held, 'no more once the button is up');
    await plotIs(page, ['--x', `${held},-,-,-`], 'after the held groove');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the wheel over a bar chooses a position three lines on', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    await openParms(page);
    const damping = await bar(page, 'X Axis Damping');
    const box = await damping.boundingBox();
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.wheel(0, 100);
    await s.settle(page);
    assert.equal(await s.barPosition(damping), 13);
    await plotIs(page, ['--x', '-,-,13,-'], 'after the wheel');
    for (let i = 0; i < 6; i++) await page.mouse.wheel(0, -100);
    await s.settle(page);
    assert.equal(await s.barPosition(damping), 0, 'the bar stops at its end');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
