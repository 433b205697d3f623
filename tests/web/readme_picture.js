// SPDX-License-Identifier: MIT
// Takes the README's pictures of the page in headless Chromium, into DIR
// (docs/images by default), each in the device pixels of its screen:
//   browser.png  a desktop: the main window with the parameters and
//                animation dialogs, the X period changed and the animation
//                one second in
//   phone.png    a portrait phone by touch (390 x 844 at 3): the plot above
//                the parameters dialog, the X period changed
//   tablet.png   a tablet in landscape by touch (1024 x 768 at 2): the plot
//                and both dialogs, the animation one second in
//   node tests/web/readme_picture.js [DIR]
'use strict';

const path = require('node:path');
const s = require('./support');

// Eight taps on the X period's right arrow, as a click or a finger.
async function changePeriod(page, touch) {
  const period = page.getByRole('slider', {
    name: 'X Axis Period',
    exact: true,
  });
  for (let i = 0; i < 8; i++) {
    if (touch) await period.locator('.vib-right').tap();
    else await period.locator('.vib-right').click();
    await s.settle(page);
  }
}

// The animation dialog opened and run for a second.
async function animate(page) {
  await page.keyboard.press('F5');
  await page.keyboard.press('Enter');
  await s.settle(page);
  await s.runFor(page, 1000);
  await s.settle(page);
}

async function desktop(browser, server, out) {
  const { context, page } = await s.open(browser, server.url, {
    width: 1100,
    height: 760,
  });
  await page.keyboard.press('F6');
  await s.settle(page);
  await changePeriod(page, false);
  await animate(page);
  // The animation moved aside by its title bar, so that both dialogs show.
  const title = await s.windowNamed(page, 'Oscillation Animation').locator('.vib-titlebar').boundingBox();
  await page.mouse.move(title.x + 60, title.y + title.height / 2);
  await page.mouse.down();
  await page.mouse.move(title.x + 560, title.y + title.height / 2 + 60, {
    steps: 5,
  });
  await page.mouse.up();
  await page.screenshot({ path: out });
  await context.close();
}

async function phone(browser, server, out) {
  const { context, page } = await s.open(browser, server.url, {
    width: 390,
    height: 844,
    deviceScaleFactor: 3,
    touch: true,
  });
  await page.keyboard.press('F6');
  await s.settle(page);
  await changePeriod(page, true);
  await page.screenshot({ path: out });
  await context.close();
}

async function tablet(browser, server, out) {
  const { context, page } = await s.open(browser, server.url, {
    width: 1024,
    height: 768,
    deviceScaleFactor: 2,
    touch: true,
  });
  await page.keyboard.press('F6');
  await s.settle(page);
  await changePeriod(page, true);
  await animate(page);
  await page.screenshot({ path: out });
  await context.close();
}

(async () => {
  const dir = process.argv[2] || path.join(__dirname, '..', '..', 'docs', 'images');
  const server = await s.serve();
  const browser = await s.launch();
  try {
    for (const [take, name] of [
      [desktop, 'browser.png'],
      [phone, 'phone.png'],
      [tablet, 'tablet.png'],
    ]) {
      const out = path.join(dir, name);
      await take(browser, server, out);
      console.log(out);
    }
  } finally {
    await browser.close();
    await server.close();
  }
})();
