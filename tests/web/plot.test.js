// SPDX-License-Identifier: MIT
// The main window's plot in the page: the canvas read back equals the
// reference renderer's picture pixel for pixel, at the first size, after the
// frame is resized by its border and corner, and on a screen of scale 2.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const s = require('./support');

const env = s.shared();

// Drags the frame's grip (`e`, `s` or `se`) by (dx, dy) CSS pixels.
async function dragGrip(page, edge, dx, dy) {
  const box = await page.locator(`.vib-frame > .vib-grip-${edge}`).boundingBox();
  const x = box.x + box.width / 2,
    y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  await page.mouse.move(x + dx / 2, y + dy / 2);
  await page.mouse.move(x + dx, y + dy);
  await page.mouse.up();
  await s.settle(page);
}

test('the first plot, and the plot after resizes by the corner and the border', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    const client = '.vib-frame .vib-client';
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'at 640 x 480');
    assert.match(await page.locator('.vib-frame .vib-title').textContent(), s.mainTitle);
    assert.deepEqual(await page.locator('.vib-frame .vib-menubar > .vib-menuitem').allInnerTexts(), [
      'File',
      'F5=Animate',
      'F6=Parms',
    ]);

    // Each size is the core's: the frame takes the client size it gives.
    for (const [edge, dx, dy, w, h] of [
      ['se', 160, 120, 800, 600],
      ['e', -340, 0, 460, 600],
      ['s', 0, -390, 460, 210],
    ]) {
      await dragGrip(page, edge, dx, dy);
      s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(w, h), `after the ${edge} grip, at ${w} x ${h}`);
      const shown = await page.locator(client).boundingBox();
      assert.deepEqual([shown.width, shown.height], [w, h], 'the canvas is shown at its own size');
    }
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a frame sized to nothing or past the page keeps working', async (t) => {
  if (s.skips(t, 'pointerOutside')) return;
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    width: 900,
    height: 700,
  });
  try {
    const client = '.vib-frame .vib-client';
    await dragGrip(page, 'se', -700, -600);
    const none = await page.evaluate(
      (sel) => [document.querySelector(sel).width, document.querySelector(sel).height],
      client,
    );
    assert.deepEqual(none, [0, 0], 'a client of no pixels');
    // Past the page only where the engine's pointer can leave it.
    if (!s.cannot('pointerOutside')) {
      await dragGrip(page, 'se', 1400, 1200);
      const big = await s.canvasRgb(page, client);
      assert.ok(big.w > 900 && big.h > 700, `larger than the page: ${big.w} x ${big.h}`);
      s.assertSamePicture(big, s.plotref(big.w, big.h), 'past the page');
    }
    await page.keyboard.press('F3');
    await s.waitFor(page, s.shows.ended, 'the end');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('at a device scale of 2 the canvas has device pixels, one to one', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    deviceScaleFactor: 2,
  });
  try {
    const client = '.vib-frame .vib-client';
    // The first size is the shell's, in CSS pixels: 640 x 480 of them; its
    // lines two device pixels wide, as the reference draws them at scale 2.
    s.assertSamePicture(
      await s.canvasRgb(page, client),
      s.plotref(1280, 960, ['--scale', '2']),
      'at 1280 x 960 device pixels',
    );
    const shown = await page.locator(client).boundingBox();
    assert.deepEqual([shown.width, shown.height], [640, 480]);
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('a window dragged by its title bar goes where it is put and keeps working', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url);
  try {
    const frame = page.locator('.vib-frame');
    const before = await frame.boundingBox();
    const title = await frame.locator('.vib-titlebar').boundingBox();
    await page.mouse.move(title.x + 50, title.y + title.height / 2);
    await page.mouse.down();
    await page.mouse.move(title.x + 50 - 200, title.y + title.height / 2 + 100, { steps: 4 });
    await page.mouse.up();
    const after = await frame.boundingBox();
    assert.deepEqual([after.x - before.x, after.y - before.y], [-200, 100]);
    s.assertSamePicture(await s.canvasRgb(page, '.vib-frame .vib-client'), s.plotref(640, 480), 'after the move');
    await page.keyboard.press('F6');
    await s.settle(page);
    assert.ok(await s.windowNamed(page, 'Damped Oscillation Parameters').isVisible());
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the maximise button fills the page with the plot, and gives the size back', async () => {
  const { context, page, errors } = await s.open(env.browser, env.server.url, {
    width: 1000,
    height: 700,
  });
  try {
    const client = '.vib-frame .vib-client';
    await page.getByRole('button', { name: 'Maximise' }).click();
    await s.settle(page);
    const frame = await page.locator('.vib-frame').boundingBox();
    assert.deepEqual([frame.x, frame.y], [0, 0]);
    assert.ok(
      frame.width <= 1000 && frame.width > 990 && frame.height <= 700 && frame.height > 640,
      `the frame fills the page: ${frame.width} x ${frame.height}`,
    );
    const big = await s.canvasRgb(page, client);
    s.assertSamePicture(big, s.plotref(big.w, big.h), 'maximised');
    await page.getByRole('button', { name: 'Restore' }).click();
    await s.settle(page);
    s.assertSamePicture(await s.canvasRgb(page, client), s.plotref(640, 480), 'restored');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});
