// SPDX-License-Identifier: MIT
// Takes the README's picture of the page in headless Chromium: the main
// window with the parameters and animation dialogs, the X period changed
// and the animation one second in.
//   node tests/web/readme_picture.js [OUT.png]
'use strict';

const path = require('node:path');
const s = require('./support');

(async () => {
  const out = process.argv[2] || path.join(__dirname, '..', '..', 'docs', 'images', 'browser.png');
  const server = await s.serve();
  const browser = await s.launch();
  try {
    const { page } = await s.open(browser, server.url, {
      width: 1100,
      height: 760,
    });
    await page.keyboard.press('F6');
    await s.settle(page);
    const period = page.getByRole('slider', {
      name: 'X Axis Period',
      exact: true,
    });
    for (let i = 0; i < 8; i++) {
      await period.locator('.vib-right').click();
      await s.settle(page);
    }
    await page.keyboard.press('F5');
    await page.keyboard.press('Enter');
    await s.settle(page);
    await s.runFor(page, 1000);
    await s.settle(page);
    // The animation moved aside by its title bar, so that both dialogs show.
    const title = await s.windowNamed(page, 'Oscillation Animation').locator('.vib-titlebar').boundingBox();
    await page.mouse.move(title.x + 60, title.y + title.height / 2);
    await page.mouse.down();
    await page.mouse.move(title.x + 560, title.y + title.height / 2 + 60, {
      steps: 5,
    });
    await page.mouse.up();
    await page.screenshot({ path: out });
    console.log(out);
  } finally {
    await browser.close();
    await server.close();
  }
})();
