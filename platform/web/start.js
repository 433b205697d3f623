// SPDX-License-Identifier: MIT
// Starts the program in the page, and says so plainly when it cannot run or
// has ended. Served over http(s), a service worker keeps the page working
// offline.
(function () {
  'use strict';
  var desktop = document.getElementById('desktop');
  var notice = document.getElementById('notice');
  var noticeText = document.getElementById('notice-text');
  var restart = document.getElementById('restart');
  var page = (window.vibreloPage = { ended: false, runs: 0, firstPlot: 0, errors: [] });

  function say(message, canRestart) {
    noticeText.textContent = message;
    restart.hidden = !canRestart;
    notice.hidden = false;
    if (canRestart) restart.focus();
  }

  function start() {
    notice.hidden = true;
    page.ended = false;
    page.firstPlot = 0;
    page.runs += 1;
    var options = {
      root: desktop,
      // A clock of the page's own, where a test or tool has put one.
      clock: window.vibreloClock,
      onFirstPlot: function (ms) { page.firstPlot = ms; },
      onEnded: function () {
        page.ended = true;
        say('Vibrelo has ended.', true);
      },
      printErr: function (text) { page.errors.push(String(text)); console.error(text); },
      onAbort: function (what) { say('Vibrelo stopped because of an error: ' + what, true); }
    };
    // Whether the program waits with no input queued, for tests and tools.
    page.state = function () { return options.vibState ? options.vibState() : { waiting: false, queued: 0 }; };
    createVibrelo(options).catch(function (error) { say('Vibrelo could not start: ' + error, true); });
  }

  restart.addEventListener('click', start);

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run WebAssembly, which Vibrelo needs. Please open the page in a current browser.', false);
    return;
  }
  var script = document.createElement('script');
  script.src = 'vibrelo.js';
  script.onload = start;
  script.onerror = function () {
    say('The program file vibrelo.js is missing beside this page, so Vibrelo cannot start. ' +
        'Copy the whole folder the page came in.', false);
  };
  document.head.appendChild(script);

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(function () { /* the page works without it */ });
  }
})();
