// SPDX-License-Identifier: MIT
// The page as an installed app: its icons, and how a new version reaches a
// browser that has the old one. The page is installed as a host gets it
// (build A); build B is the same files under another build name, so that
// start.js, vibrelo.js and the others differ. Every load is judged by the
// bytes of the files it ran: all of A or all of B, never a mix.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const s = require('./support');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};
// What a load must have run for the test to name its build.
const essential = ['index.html', 'start.js', 'vibrelo.js', 'vibrelo.css'];

const env = {};

before(async () => {
  env.root = fs.mkdtempSync(path.join(os.tmpdir(), 'vibrelo-install-'));
  env.a = path.join(env.root, 'a');
  env.b = path.join(env.root, 'b');
  execFileSync('cmake', ['--install', s.buildDir, '--prefix', env.a], {
    stdio: 'ignore',
  });
  env.files = {};
  const stamp = /Vibrelo build ([0-9a-f]+)/.exec(fs.readFileSync(path.join(env.a, 'start.js'), 'utf8'));
  assert.ok(stamp, 'start.js carries its build');
  const idA = stamp[1];
  // Another build name of the same length, each hex digit turned over.
  const idB = idA.replace(/[0-9a-f]/g, (d) => (15 - parseInt(d, 16)).toString(16));
  fs.mkdirSync(env.b);
  for (const name of fs.readdirSync(env.a)) {
    const a = fs.readFileSync(path.join(env.a, name));
    const text = /\.(html|js|css|webmanifest)$/.test(name);
    const b = text ? Buffer.from(a.toString('latin1').split(idA).join(idB), 'latin1') : a;
    fs.writeFileSync(path.join(env.b, name), b);
    env.files[name] = { a, b };
  }
  for (const name of essential.concat('sw.js')) {
    assert.ok(env.files[name], `the installed page has ${name}`);
    assert.ok(!env.files[name].a.equals(env.files[name].b), `${name} differs between the builds`);
  }
  env.idB = idB;
  env.browser = await s.launch();
});

after(async () => {
  await env.browser?.close();
  if (env.root) fs.rmSync(env.root, { recursive: true, force: true });
});

// A static host of one folder, which the test switches to another build and
// can have cut short: after `after` requests every further one is handed to
// `cut`. Every file may be kept a day by the browser, as many hosts allow.
async function host(dir) {
  const state = { dir, cut: null, after: 0, served: 0, held: [] };
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://127.0.0.1').pathname.slice(1) || 'index.html';
    const file = path.join(state.dir, path.basename(name));
    if (name.includes('/') || !fs.existsSync(file)) {
      res.writeHead(404).end();
      return;
    }
    const data = fs.readFileSync(file);
    const headers = {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
      'Content-Length': data.length,
      'Cache-Control': 'max-age=86400',
    };
    state.served++;
    if (state.cut && state.served > state.after) {
      state.cut({
        req,
        res,
        name: path.basename(name),
        data,
        headers,
        held: state.held,
      });
      return;
    }
    res.writeHead(200, headers).end(data);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // Serves `dir` from now on, cut short after `after` requests by `cut`.
    serve(dir2, cut = null, after = 0) {
      for (const r of state.held.splice(0)) r.destroy();
      Object.assign(state, { dir: dir2, cut, after, served: 0 });
    },
    get served() {
      return state.served;
    },
    close: () =>
      new Promise((resolve) => {
        for (const r of state.held.splice(0)) r.destroy();
        server.closeAllConnections();
        server.close(resolve);
      }),
  };
}

// Loads the page (`go` navigates) and waits for the program to run; answers
// the build whose files the load ran, failing on a mix of two builds or a
// file of neither. A load may pass through a page that loads again at once:
// only the files after the last page count.
async function load(page, go) {
  let responses = [];
  const seen = (r) => {
    if (r.request().isNavigationRequest() && r.frame() === page.mainFrame()) responses = [];
    responses.push(r);
  };
  page.on('response', seen);
  try {
    await go();
    const deadline = Date.now() + 10000 * s.factor;
    // The page may go on to another while it is asked.
    while (!(await page.evaluate(s.shows.running).catch(() => false))) {
      if (Date.now() > deadline) assert.fail('timed out waiting for the program to run');
      await new Promise((r) => setTimeout(r, 20));
    }
  } finally {
    page.off('response', seen);
  }
  const builds = {};
  for (const r of responses) {
    const name = new URL(r.url()).pathname.slice(1) || 'index.html';
    const known = env.files[name];
    if (!known || r.status() !== 200) continue;
    const body = await r.body();
    const build = body.equals(known.a) ? 'A' : body.equals(known.b) ? 'B' : 'neither';
    if (build === 'neither' || !known.a.equals(known.b)) builds[name] = build;
  }
  for (const name of essential) assert.ok(builds[name], `the load ran ${name}`);
  assert.equal(new Set(Object.values(builds)).size, 1, `one build's files: ${JSON.stringify(builds)}`);
  assert.notEqual(builds['index.html'], 'neither', 'the files are of build A or B');
  return builds['index.html'];
}

const waiting = (page) =>
  page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => !!r && !!r.waiting));
const cacheNames = (page) => page.evaluate(() => caches.keys());

// Ways an update is cut short: after sw.js and two of the new build's
// files, or with the new worker beside the old build's files (a host that
// is halfway through its own update).
const cuts = [
  {
    what: 'the connection is dropped',
    after: 3,
    cut: (x) => x.req.socket.destroy(),
  },
  {
    what: 'a file breaks off halfway',
    after: 3,
    cut: (x) => {
      x.res.writeHead(200, x.headers);
      x.res.write(x.data.subarray(0, x.data.length >> 1), () => x.req.socket.destroy());
    },
  },
  {
    what: 'the host stalls halfway through a file',
    after: 3,
    stalls: true,
    cut: (x) => {
      x.res.writeHead(200, x.headers);
      x.res.write(x.data.subarray(0, x.data.length >> 1));
      x.held.push(x.req.socket);
    },
  },
  {
    what: "the host still has the old build's files beside the new worker",
    after: 0,
    cut: (x) => {
      const file = x.name === 'sw.js' ? x.data : fs.readFileSync(path.join(env.a, x.name));
      x.res.writeHead(200, Object.assign({}, x.headers, { 'Content-Length': file.length })).end(file);
    },
  },
];

for (const c of cuts) {
  const name = `an update cut short (${c.what}) leaves the old build whole, and the new one loads once it is whole`;
  test(name, { timeout: 60000 * s.factor }, async (t) => {
    if (s.skips(t, 'responses', 'workerResponses')) return;
    const server = await host(env.a);
    const context = await env.browser.newContext({
      viewport: { width: 1280, height: 900 },
    });
    const page = await context.newPage();
    const errors = [];
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    try {
      assert.equal(await load(page, () => page.goto(server.url)), 'A', 'the first visit');
      await s.waitFor(page, () => navigator.serviceWorker.controller !== null, 'build A to be installed');

      server.serve(env.b, c.cut, c.after);
      assert.equal(await load(page, () => page.reload()), 'A', 'the load that finds build B');
      for (let i = 0; ; i++) {
        if (server.served > c.after) break;
        if (i > 100 * s.factor) assert.fail('the update never reached the cut');
        await new Promise((r) => setTimeout(r, 50));
      }
      // A cut that ends the update fails it; a stalled one holds it open.
      if (!c.stalls) {
        await s.waitFor(
          page,
          () => navigator.serviceWorker.getRegistration().then((r) => !r.installing),
          'the update to end',
        );
      }
      assert.equal(await waiting(page), false, 'no part of build B waits to be served');
      assert.equal(await load(page, () => page.reload()), 'A', 'a load while the update is cut short');
      await context.setOffline(true);
      assert.equal(await load(page, () => page.reload()), 'A', 'a load without a network after the cut');
      await context.setOffline(false);

      server.serve(env.b);
      // Loads go on showing A until B is whole, then B takes over at the next.
      let build = 'A';
      const deadline = Date.now() + 20000 * s.factor;
      while (build === 'A') {
        assert.ok(Date.now() < deadline, 'build B arrives once the host serves it whole');
        build = await load(page, () => page.reload());
        if (build === 'A') {
          for (const end = Date.now() + 2000 * s.factor; Date.now() < end && !(await waiting(page));) {
            await new Promise((r) => setTimeout(r, 50));
          }
        }
      }
      assert.equal(build, 'B');
      assert.deepEqual(await cacheNames(page), ['vibrelo-' + env.idB], 'only build B is kept');
      await context.setOffline(true);
      assert.equal(await load(page, () => page.reload()), 'B', 'build B without a network');
      assert.deepEqual(errors, []);
    } finally {
      await context.close();
      await server.close();
    }
  });
}

// A browser context with the page's errors kept, on a host of build A.
async function visit(server, before) {
  const context = await env.browser.newContext({
    viewport: { width: 1280, height: 900 },
  });
  if (before) await context.addInitScript(before);
  const errors = [];
  const open = async () => {
    const page = await context.newPage();
    page.on('console', (m) => {
      if (m.type() === 'error') errors.push(m.text());
    });
    page.on('pageerror', (e) => errors.push(String(e)));
    assert.equal(await load(page, () => page.goto(server.url)), 'A', 'a visit to build A');
    await s.waitFor(page, () => navigator.serviceWorker.controller !== null, 'build A to be installed');
    return page;
  };
  return { context, errors, open };
}

const offered = (page) => page.locator('#update').isVisible();

test("a first visit, and a worker of the page's own build taking the page again, offer nothing new", async (t) => {
  if (s.skips(t, 'responses')) return;
  const server = await host(env.a);
  // Firefox may show the first worker of a first visit as waiting a moment
  // after it took the page; here the registration shows it so throughout.
  // (Firefox runs it in every document, some without service workers.)
  const stale = () => {
    if (typeof ServiceWorkerRegistration === 'undefined') return;
    Object.defineProperty(ServiceWorkerRegistration.prototype, 'waiting', {
      get() {
        return this.active;
      },
    });
  };
  const v = await visit(server, stale);
  try {
    const page = await v.open();
    await s.waitFor(
      page,
      () => navigator.serviceWorker.getRegistration().then((r) => r.active.state === 'activated'),
      'the first worker to be active',
    );
    await s.settle(page);
    assert.equal(await offered(page), false, 'a first visit offers no new version');
    // As a browser may hand a page to its worker anew: the same build.
    await page.evaluate(() => navigator.serviceWorker.dispatchEvent(new Event('controllerchange')));
    // The page has asked the worker its build and heard the answer.
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          const channel = new MessageChannel();
          channel.port1.onmessage = resolve;
          // A worker that does not answer is waited for no longer than this.
          setTimeout(resolve, 2000);
          navigator.serviceWorker.controller.postMessage('build?', [channel.port2]);
        }),
    );
    await s.settle(page);
    assert.equal(await offered(page), false, 'no new version is offered');
    assert.deepEqual(v.errors, []);
  } finally {
    await v.context.close();
    await server.close();
  }
});

test('while a second window runs the old build, loads stay with it whole and offer the new one', async (t) => {
  if (s.skips(t, 'responses', 'workerResponses', 'windows')) return;
  const server = await host(env.a);
  const v = await visit(server);
  try {
    const first = await v.open();
    const second = await v.open();
    assert.equal(await offered(first), false, 'nothing new is offered yet');
    server.serve(env.b);
    assert.equal(await load(first, () => first.reload()), 'A', 'the load that finds build B');
    for (const page of [first, second]) {
      await s.waitFor(page, () => !document.getElementById('update').hidden, 'the offer of the new version');
    }
    assert.equal(await load(first, () => first.reload()), 'A', 'a load while the second window runs build A');
    assert.equal(await offered(first), true, 'the load offers build B');
    const take = async () => {
      const loaded = first.waitForNavigation();
      await first.getByRole('button', { name: 'Start it now' }).click();
      await loaded;
    };
    assert.equal(await load(first, take), 'B', 'the new version, taken');
    assert.equal(await offered(second), true, 'the second window still offers the new version');
    assert.equal(await load(second, () => second.reload()), 'B', "the second window's next load");
    assert.equal(await offered(second), false, 'nothing is offered once the new version runs');
    assert.deepEqual(await cacheNames(second), ['vibrelo-' + env.idB], 'only build B is kept');
    assert.deepEqual(v.errors, []);
  } finally {
    await v.context.close();
    await server.close();
  }
});

test('the app offers PNG icons of 192 and 512 px and a maskable one, and Chromium can install it', async (t) => {
  if (s.skips(t, 'responses')) return;
  const manifest = JSON.parse(env.files['manifest.webmanifest'].a);
  const pngs = manifest.icons.filter((icon) => icon.type === 'image/png');
  for (const icon of pngs) {
    const data = env.files[icon.src] && env.files[icon.src].a;
    assert.ok(data, `${icon.src} is installed with the page`);
    assert.equal(data.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', `${icon.src} is a PNG`);
    assert.equal(icon.sizes, `${data.readUInt32BE(16)}x${data.readUInt32BE(20)}`, `${icon.src}: its stated size`);
  }
  const sizes = pngs.filter((icon) => (icon.purpose || 'any').split(' ').includes('any')).map((icon) => icon.sizes);
  assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), `PNG icons for any use: ${sizes}`);
  const maskable = pngs.find((icon) => (icon.purpose || '').split(' ').includes('maskable'));
  assert.ok(maskable, 'a maskable PNG icon');

  const server = await host(env.a);
  const v = await visit(server);
  try {
    const page = await v.open();
    // Only Chromium tells why it would not install the page.
    const cdp = s.engineCan.cdp && (await v.context.newCDPSession(page));
    const { errors } = cdp ? await cdp.send('Page.getAppManifest') : { errors: [] };
    assert.deepEqual(errors, [], 'Chromium reads the manifest without fault');
    const { installabilityErrors } = cdp
      ? await cdp.send('Page.getInstallabilityErrors')
      : { installabilityErrors: [] };
    if (cdp) await cdp.detach();
    // The test's browser context is a private one, which never installs.
    assert.deepEqual(
      installabilityErrors.filter((e) => e.errorId !== 'in-incognito'),
      [],
    );

    // A mask keeps at least the circle of 80 % of the side about the centre:
    // outside it only the background may show, opaque to the edges.
    const icon = await page.evaluate(async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const n = img.naturalWidth,
        canvas = document.createElement('canvas');
      canvas.width = canvas.height = n;
      const g = canvas.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, n, n).data;
      const background = [d[0], d[1], d[2]];
      let clear = 0,
        outside = 0,
        inside = 0;
      for (let y = 0; y < n; y++) {
        for (let x = 0; x < n; x++) {
          const i = (y * n + x) * 4;
          if (d[i + 3] !== 255) clear++;
          const differs =
            Math.abs(d[i] - background[0]) + Math.abs(d[i + 1] - background[1]) + Math.abs(d[i + 2] - background[2]) >
            6;
          if (!differs) continue;
          if (Math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) > 0.4 * n) outside++;
          else inside++;
        }
      }
      return { n, background, clear, outside, inside };
    }, maskable.src);
    assert.equal(icon.clear, 0, 'the maskable icon is opaque');
    assert.equal(icon.outside, 0, 'nothing but the background outside the circle a mask keeps');
    // The picture fills the circle: its card alone covers over a quarter of the icon.
    assert.ok(icon.inside > (icon.n * icon.n) / 4, `the picture inside the circle: ${icon.inside} pixels`);
    const bg = manifest.background_color;
    assert.deepEqual(
      icon.background,
      [1, 3, 5].map((i) => parseInt(bg.slice(i, i + 2), 16)),
      "the maskable icon's background is the app's",
    );
    assert.deepEqual(v.errors, []);
  } finally {
    await v.context.close();
    await server.close();
  }
});
