// SPDX-License-Identifier: MIT
// The page in headless Chromium, measured: the time from navigation to the
// first plot on the canvas, the compressed size of the page's script (the
// WebAssembly is inside it), and how long play takes to its 200th tick on the
// real clock. Uses the browser tests' playwright-core and chromium.
//   node bench/web/browser_bench.js [BUILD_DIR] [RUNS]
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
// Play runs ten seconds, past the tests' usual deadline.
process.env.VIBRELO_WAIT_FACTOR = process.env.VIBRELO_WAIT_FACTOR || '4';
const support = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

async function main() {
  const runs = Number(process.argv[3] || 10);
  const build = support.buildDir;
  const server = await support.serve(build);
  const browser = await support.launch();
  try {
    const gz = (f) => zlib.gzipSync(fs.readFileSync(path.join(build, f)), { level: 9 }).length;
    const script = gz('vibrelo.js'), start = gz('start.js');
    console.log(`size: vibrelo.js ${fs.statSync(path.join(build, 'vibrelo.js')).size} bytes, ` +
                `gzip ${script}; with start.js ${script + start} bytes gzip (${((script + start) / 1024).toFixed(1)} KiB; ` +
                `goal <= 100 KiB: ${script + start <= 100 * 1024 ? 'ok' : 'MISSED'})`);

    const times = [];
    for (let i = 0; i < runs; i++) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
      // The time of the first image the main window's plot takes.
      await context.addInitScript(() => {
        const put = CanvasRenderingContext2D.prototype.putImageData;
        CanvasRenderingContext2D.prototype.putImageData = function (...args) {
          if (!window.benchFirstPlot && this.canvas.matches('.vib-frame .vib-client')) window.benchFirstPlot = performance.now();
          return put.apply(this, args);
        };
      });
      const page = await context.newPage();
      await page.goto(server.url);
      await support.waitFor(page, () => window.benchFirstPlot > 0, 'the first plot');
      times.push(await page.evaluate(() => window.benchFirstPlot));
      await context.close();
    }
    times.sort((a, b) => a - b);
    console.log(`navigation to first plot: median ${times[times.length >> 1].toFixed(1)} ms, ` +
                `fastest ${times[0].toFixed(1)}, slowest ${times[times.length - 1].toFixed(1)} over ${runs}`);

    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const page = await context.newPage();
    await page.goto(server.url);
    await support.waitFor(page, support.shows.running, 'the first plot');
    await page.keyboard.press('F5');
    await support.settle(page);
    await page.evaluate(() => {
      // The time read-out: its digits are hidden from a reader, who hears the
      // time in words from the announcer instead.
      const readout = document.querySelector('.vib-dialog .vib-text[aria-hidden="true"]');
      if (!readout) throw new Error('the animation dialog shows no time read-out');
      window.benchTimes = {};
      new MutationObserver(() => {
        if (readout.textContent.trim() === '10.0000' && !window.benchTimes.end) window.benchTimes.end = performance.now();
      }).observe(readout, { childList: true, characterData: true, subtree: true });
      addEventListener('keydown', () => { window.benchTimes.start = performance.now(); }, { capture: true, once: true });
    });
    await page.keyboard.press('Enter');  // play, the default button
    await support.waitFor(page, () => window.benchTimes.end > 0, 'the 200th tick');
    const { start: t0, end: t1 } = await page.evaluate(() => window.benchTimes);
    const seconds = (t1 - t0) / 1000;
    console.log(`play to the 200th tick: ${seconds.toFixed(4)} s (${((seconds / 10 - 1) * 100).toFixed(2)} %)`);
    await context.close();
  } finally {
    await browser.close();
    await server.close();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
