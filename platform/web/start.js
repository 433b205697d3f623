// SPDX-License-Identifier: MIT
// Starts the program in the page, and says so plainly when it cannot run or
// has ended. Served over http(s), a service worker keeps the page working
// offline, and the page offers a new version once it is there whole.
(() => {
  'use strict';
  const desktop = document.getElementById('desktop');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const restart = document.getElementById('restart');

  // The page's words in the student's language (texts.js), English in a
  // copy of the page that lacks that file; the program hands its own over
  // (pageTexts) once it runs.
  const table = self.vibreloTexts;
  const english = {
    ended: 'Vibrelo has ended.',
    stopped: 'Vibrelo stopped because of an error: %1',
    'not-started': 'Vibrelo could not start: %1',
    'no-wasm': 'This browser cannot run WebAssembly, which Vibrelo needs. Please open the page in a current browser.',
    'no-program':
      'The program file vibrelo.js is missing beside this page, so Vibrelo cannot start. ' +
      'Copy the whole folder the page came in.',
  };
  const said = (key, value = '') => (table ? table.text(key, value) : english[key].replace('%1', () => value));

  // The page comes with the notice that this file is missing: it is here.
  notice.hidden = true;
  notice.classList.remove('vib-unstarted');

  // The desktop is busy (aria-busy) from here until the program waits for
  // the user, and no longer once the page's notice speaks instead.
  desktop.setAttribute('aria-busy', 'true');

  const say = (message, canRestart) => {
    desktop.removeAttribute('aria-busy');
    noticeText.textContent = message;
    restart.hidden = !canRestart;
    notice.hidden = false;
    if (canRestart) restart.focus();
  };

  const start = () => {
    notice.hidden = true;
    desktop.setAttribute('aria-busy', 'true');
    // The program's own texts for the page, once it has handed them over.
    const program = {
      root: desktop,
      onEnded: () => say(text('ended'), true),
      printErr: (message) => console.error(message),
      onAbort: (what) => say(text('stopped', String(what)), true),
    };
    const text = (key, value = '') =>
      program.pageTexts && program.pageTexts[key]
        ? program.pageTexts[key].replace('%1', () => value)
        : said(key, value);
    createVibrelo(program).catch((error) => say(said('not-started', String(error)), true));
  };

  restart.addEventListener('click', start);

  // A new version, once its worker has all of its files, starts at the next
  // load of the page (sw.js). Until then this page runs the version it was
  // loaded with to its end, and offers the new one: a run is short, and
  // nothing of it is kept, so the user chooses when to start afresh.
  const offerUpdates = (workers) => {
    const update = document.getElementById('update');
    let registration = null;
    const offer = () => {
      update.hidden = false;
    };
    // Which build a worker serves; null if it does not say in a moment.
    const buildOf = (worker) =>
      new Promise((resolve) => {
        if (!worker) {
          resolve(null);
          return;
        }
        const channel = new MessageChannel();
        const late = setTimeout(() => resolve(null), 2000);
        channel.port1.onmessage = (event) => {
          clearTimeout(late);
          resolve(typeof event.data === 'string' ? event.data : null);
        };
        worker.postMessage('build?', [channel.port2]);
      });
    // The build this page runs: its worker's at the load, or, on a first
    // visit, the first worker's to take the page, which brings nothing new.
    let loaded = buildOf(workers.controller);
    workers.addEventListener('controllerchange', () => {
      const now = buildOf(workers.controller);
      Promise.all([loaded, now]).then(([before, after]) => {
        // Another window started a new version: this page still runs the
        // one it loaded. A worker of the same build taking the page again
        // (a browser may hand it over anew) is no news.
        if (before === null) loaded = now;
        else if (after !== null && after !== before) offer();
      });
    });
    document.getElementById('update-now').addEventListener('click', () => {
      const next = registration && registration.waiting;
      if (!next) {
        location.reload();
        return;
      }
      // Loaded again only once the new worker is active, so that it alone
      // answers the load.
      next.addEventListener('statechange', () => {
        if (next.state === 'activated' || next.state === 'redundant') location.reload();
      });
      next.postMessage('take-over');
    });
    workers
      .register('sw.js')
      .then((r) => {
        registration = r;
        // A finished worker waits while another serves the page: news only
        // if it brings another build. Firefox may still show the first
        // worker of a first visit as waiting once it already controls the
        // page, which is the page's own build.
        const ready = () => {
          const next = r.waiting;
          if (!next || !workers.controller) return;
          Promise.all([buildOf(next), buildOf(workers.controller)]).then(([coming, serving]) => {
            if (coming !== null && serving !== null && coming !== serving) offer();
          });
        };
        ready();
        r.addEventListener('updatefound', () => {
          const worker = r.installing;
          if (worker) worker.addEventListener('statechange', ready);
        });
      })
      .catch(() => {
        /* the page works without it */
      });
  };

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say(said('no-wasm'), false);
    return;
  }
  const script = document.createElement('script');
  script.src = 'vibrelo.js';
  script.onload = start;
  script.onerror = () => say(said('no-program'), false);
  document.head.appendChild(script);

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    offerUpdates(navigator.serviceWorker);
  }
})();
