// SPDX-License-Identifier: MIT
// The first plot in each browser engine, side by side: cold loads (each in a
// fresh context, nothing cached) taken in turn, engine after engine, so that
// the machine's moods fall on all alike, each with no other browser open.
// For each engine: the median time from navigation to the first image of
// the main window's plot and its ratio to Chromium's, and the page's own
// part, from the moment its start.js has arrived. Each is taken in a new
// tab and in a tab that has shown a page of the same site: on a new tab's
// first navigation Firefox starts a content process for the site (its site
// isolation) and asks for the page's first file some 60 ms later, for any
// page (a page of one stylesheet and one script as well; 15 ms with
// fission.autostart off), time the page cannot win back. Reports; never
// fails on a missed goal.
//   node bench/web/first_plot.js [LOADS] [ENGINE...]
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const support = require(path.join(__dirname, '..', '..', 'tests', 'web', 'support.js'));

// Times the page's first plot, in ms from navigation and from start.js.
function firstPlotProbe() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    if (!window.benchFirstPlot && this.canvas.matches('.vib-frame .vib-client'))
      window.benchFirstPlot = performance.now();
    return put.apply(this, args);
  };
}

// A load with nothing cached, in a new context. `tab`: in a tab that has
// shown a page of the same site first (another port of 127.0.0.1, whose
// files the page does not share), so that the engine's start of a new
// tab's content process falls outside the time.
async function coldLoad(browser, url, tab) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
  try {
    await context.addInitScript(firstPlotProbe);
    const page = await context.newPage();
    if (tab) await page.goto(tab);
    await page.goto(url);
    await support.waitFor(page, () => window.benchFirstPlot > 0, 'the first plot');
    return await page.evaluate(() => {
      const start = performance.getEntriesByType('resource').find((e) => e.name.endsWith('/start.js'));
      return { plot: window.benchFirstPlot, page: window.benchFirstPlot - (start ? start.responseEnd : 0) };
    });
  } finally {
    await context.close();
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

async function main() {
  const loads = Number(process.argv[2] || 3);
  const engines = process.argv.length > 3 ? process.argv.slice(3) : ['chromium', 'firefox', 'webkit'];
  const server = await support.serve(support.buildDir);
  const blankDir = fs.mkdtempSync(path.join(os.tmpdir(), 'vibrelo-bench-'));
  fs.writeFileSync(path.join(blankDir, 'index.html'), '<!DOCTYPE html><title>blank</title>');
  const blank = await support.serve(blankDir);
  // times[engine][way]: one { plot, page } per round.
  const ways = { 'a new tab': null, 'a tab that has shown a page': blank.url };
  const times = {};
  try {
    // Each round starts each engine's browser afresh and ends it before
    // the next engine's: a browser left open goes on working after its
    // context has closed, and would slow the next engine's load. Its first
    // load, which starts its processes, is no page's and is not counted.
    for (let i = 0; i < loads; i++) {
      for (const engine of engines) {
        if (times[engine] === null) continue;
        let browser;
        try {
          browser = await support.launch(engine);
        } catch (e) {
          console.log(`${engine}: not measured (${e.message.split('\n')[0]})`);
          times[engine] = null;
          continue;
        }
        try {
          await coldLoad(browser, server.url, null);
          times[engine] ||= {};
          for (const [way, tab] of Object.entries(ways)) {
            (times[engine][way] ||= []).push(await coldLoad(browser, server.url, tab));
          }
        } finally {
          await browser.close();
        }
      }
    }
  } finally {
    await server.close();
    await blank.close();
    fs.rmSync(blankDir, { recursive: true, force: true });
  }
  for (const way of Object.keys(ways)) {
    const base = times.chromium && median(times.chromium[way].map((t) => t.plot));
    const basePage = times.chromium && median(times.chromium[way].map((t) => t.page));
    console.log(`== cold loads in ${way}`);
    for (const engine of engines) {
      if (!times[engine]) continue;
      const ts = times[engine][way];
      const plot = median(ts.map((t) => t.plot)),
        own = median(ts.map((t) => t.page));
      const ratio = base
        ? ` (${(plot / base).toFixed(2)} x Chromium; goal <= 1.5: ${plot <= 1.5 * base ? 'ok' : 'MISSED'})`
        : '';
      const ownRatio = basePage ? `, ${(own / basePage).toFixed(2)} x Chromium's` : '';
      console.log(
        `first plot in ${engine}: median ${plot.toFixed(1)} ms of ${ts.length}${ratio}; ` +
          `from start.js ${own.toFixed(1)} ms${ownRatio}; loads ${ts.map((t) => t.plot.toFixed(0)).join(' ')} ms`,
      );
    }
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
