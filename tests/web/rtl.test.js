// SPDX-License-Identifier: MIT
// The page in a language written from right to left (the build's test
// language ar-XB stands for Arabic): the windows are mirrored as such
// programs are. The menu bar runs from the right and a drop-down hangs from
// its item's right edge; a dialog's rows read from their label at the right
// and OK stands right of Cancel; the title bar's buttons are at the left and
// the size grip at the lower left corner; a bar's larger values lie to the
// left, for the arrows, the thumb and the keys. The plot is not mirrored:
// its time runs from left to right.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

const rtl = '?locale=ar-XB';
const client = '.vib-frame .vib-client';

async function openParms(page) {
  await page.keyboard.press('F6');
  await s.settle(page);
  const dialog = s.windowNamed(page, 'Damped Oscillation Parameters');
  assert.ok(await dialog.isVisible(), 'F6 shows the parameters dialog');
  return dialog;
}

// The X axis's period bar: the first bar of the dialog.
function periodBar(dialog) {
  return dialog.locator('.vib-scroll').first();
}

const box = (locator) => locator.boundingBox();

test('right to left: the menu bar runs from the right, a drop-down from its item', async () => {
  for (const [query, mirrored] of [
    ['', false],
    [rtl, true],
  ]) {
    const { context, page, errors } = await s.open(env.browser, env.server.url + query);
    try {
      const what = mirrored ? 'right to left' : 'English';
      const bar = await box(page.locator('.vib-frame .vib-menubar'));
      const items = page.locator('.vib-menubar > .vib-menuitem');
      assert.equal(await items.count(), 3);
      const [file, animate, parms] = [await box(items.nth(0)), await box(items.nth(1)), await box(items.nth(2))];
      if (mirrored) {
        assert.ok(Math.abs(file.x + file.width - (bar.x + bar.width)) <= 1, `${what}: File at the bar's right end`);
        assert.ok(animate.x + animate.width <= file.x + 0.5, `${what}: Animate left of File`);
        assert.ok(parms.x + parms.width <= animate.x + 0.5, `${what}: Parms left of Animate`);
      } else {
        assert.ok(Math.abs(file.x - bar.x) <= 1, `${what}: File at the bar's left end`);
        assert.ok(animate.x >= file.x + file.width - 0.5, `${what}: Animate right of File`);
      }
      await items.nth(0).click();
      const drop = await box(page.locator('.vib-dropdown:not([hidden])'));
      if (mirrored) assert.ok(Math.abs(drop.x + drop.width - (file.x + file.width)) <= 1, `${what}: right edges meet`);
      else assert.ok(Math.abs(drop.x - file.x) <= 1, `${what}: left edges meet`);
      // A row reads from the right: its text at the right, its key at the left.
      const exit = page.locator('.vib-dropdown .vib-menuitem').first();
      const text = await box(exit.locator('.vib-menutext')),
        key = await box(exit.locator('.vib-menukey'));
      assert.equal(text.x > key.x, mirrored, `${what}: the row's text and key`);
      await page.keyboard.press('Escape');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});

test('right to left: the title bar and the size grip are mirrored, and the frame grows from its left', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url + rtl);
  try {
    const frame = page.locator('.vib-window.vib-frame');
    const title = await box(frame.locator('.vib-title'));
    const titleBar = await box(frame.locator('.vib-titlebar'));
    const close = await box(frame.locator('.vib-close'));
    const minimise = await box(frame.locator('.vib-min'));
    assert.ok(close.x + close.width <= title.x, 'the close box left of the title');
    assert.ok(close.x < minimise.x, 'close at the far left, then the others');
    const words = await frame
      .locator('.vib-title')
      .evaluate((e) => ({ align: getComputedStyle(e).textAlign, dir: getComputedStyle(e).direction }));
    assert.equal(words.dir, 'rtl');
    assert.ok(['start', 'right'].includes(words.align), `the title starts at the right: ${words.align}`);
    assert.ok(title.x + title.width > titleBar.x + titleBar.width / 2, 'the title on the right');

    const before = await box(frame);
    const grip = await box(frame.locator('.vib-grip-se'));
    assert.ok(grip.x < before.x + grip.width, `the corner grip at the left: ${grip.x} by ${before.x}`);
    assert.ok(grip.y + grip.height > before.y + before.height - grip.height, 'at the bottom');
    const width0 = (await box(page.locator(client))).width;
    // Dragged 60 pixels to the left and 20 down: the window grows by as
    // much, and its right edge stays.
    await page.mouse.move(grip.x + grip.width / 2, grip.y + grip.height / 2);
    await page.mouse.down();
    await page.mouse.move(grip.x + grip.width / 2 - 60, grip.y + grip.height / 2 + 20, { steps: 3 });
    await page.mouse.up();
    await s.settle(page);
    const after = await box(frame);
    assert.ok(Math.abs(after.x + after.width - (before.x + before.width)) <= 1, 'the right edge stays');
    assert.ok(Math.abs((await box(page.locator(client))).width - (width0 + 60)) <= 1, 'the client is 60 wider');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('right to left: the rows read from the right, OK right of Cancel, and the plot is not mirrored', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url + rtl);
  try {
    // The plot's time runs from left to right, as in English.
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'the first plot');
    const dialog = await openParms(page);
    const bar = await box(periodBar(dialog));
    const label = await box(dialog.locator('.vib-text', { hasText: 'Period:' }).first());
    assert.ok(label.x >= bar.x + bar.width, 'the label right of its bar');
    const ok = await box(dialog.locator('.vib-button', { hasText: 'OK' }));
    const cancel = await box(dialog.locator('.vib-button', { hasText: 'Cancel' }));
    assert.ok(ok.x >= cancel.x + cancel.width, 'OK right of Cancel');
    // The check box shows its box at the right of its words.
    const sync = dialog.locator('.vib-check');
    assert.ok((await box(sync.locator('.vib-box'))).x > (await box(sync.locator('.vib-label'))).x, 'the box');
    // The group's title at its right.
    const group = await box(dialog.locator('.vib-group').first());
    const legend = await box(dialog.locator('.vib-legend').first());
    assert.ok(legend.x + legend.width > group.x + group.width / 2, 'the group title at the right');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test("right to left: a bar's larger values lie to the left, for the arrows, the thumb and the keys", async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url + rtl);
  try {
    const dialog = await openParms(page);
    const bar = periodBar(dialog);
    assert.equal(await s.barPosition(bar), 50);
    const arrows = bar.locator('.vib-arrow');
    const [a, b] = [await box(arrows.nth(0)), await box(arrows.nth(1))];
    const [leftArrow, rightArrow] = a.x < b.x ? [arrows.nth(0), arrows.nth(1)] : [arrows.nth(1), arrows.nth(0)];
    assert.equal(await leftArrow.textContent(), '\u25c4', 'each arrow points to its own end');
    assert.equal(await rightArrow.textContent(), '\u25ba');

    const thumbX = async () => (await box(bar.locator('.vib-thumb'))).x;
    const x50 = await thumbX();
    await leftArrow.click();
    await s.settle(page);
    assert.equal(await s.barPosition(bar), 51, 'the left arrow steps on');
    assert.ok((await thumbX()) < x50, 'and the thumb moves left');
    await rightArrow.click();
    await s.settle(page);
    assert.equal(await s.barPosition(bar), 50, 'the right arrow steps back');

    // The focus is on the bar from the dialog's opening.
    await page.keyboard.press('ArrowLeft');
    await s.settle(page);
    assert.equal(await s.barPosition(bar), 51, 'Left steps on');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    await s.settle(page);
    assert.equal(await s.barPosition(bar), 49, 'Right steps back');

    // The thumb dragged past the groove's left end: the last value.
    const groove = await box(bar.locator('.vib-track'));
    const thumb = await box(bar.locator('.vib-thumb'));
    await page.mouse.move(thumb.x + thumb.width / 2, thumb.y + thumb.height / 2);
    await page.mouse.down();
    await page.mouse.move(groove.x - 40, thumb.y + thumb.height / 2, { steps: 4 });
    await page.mouse.up();
    await s.settle(page);
    assert.equal(await s.barPosition(bar), 100, 'the left end is the last value');
    // A click in the groove right of the thumb: a page back.
    await page.mouse.click(groove.x + groove.width - 3, groove.y + groove.height / 2);
    await s.settle(page);
    const paged = await s.barPosition(bar);
    assert.ok(paged < 100 && paged > 0, `a page toward the first value: ${paged}`);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('right to left on a touch screen: the wider thumb stands from the right', async (t) => {
  if (s.skips(t, 'touch')) return;
  for (const size of [
    { width: 412, height: 915, deviceScaleFactor: 2.625 },
    { width: 1280, height: 800, deviceScaleFactor: 1 },
  ]) {
    const { context, page, errors } = await s.open(env.browser, env.server.url + rtl, { ...size, touch: true });
    try {
      const what = `${size.width} x ${size.height}`;
      const dialog = await openParms(page);
      const bar = periodBar(dialog);
      await bar.focus();
      const groove = await box(bar.locator('.vib-track'));
      const thumb = () => box(bar.locator('.vib-thumb'));
      for (const [key, position, atLeft] of [
        ['End', 100, true],
        ['Home', 0, false],
      ]) {
        await page.keyboard.press(key);
        await s.settle(page);
        assert.equal(await s.barPosition(bar), position, `${what}: ${key}`);
        const t = await thumb();
        if (atLeft) assert.ok(Math.abs(t.x - groove.x) <= 1, `${what}: the last value at the left`);
        else assert.ok(Math.abs(t.x + t.width - (groove.x + groove.width)) <= 1, `${what}: the first at the right`);
      }
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
    }
  }
});
