// SPDX-License-Identifier: MIT
// Starts the program in the page, and says so plainly when it cannot run or
// has ended. Served over http(s), a service worker keeps the page working
// offline.
(() => {
  'use strict';
  const desktop = document.getElementById('desktop');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const restart = document.getElementById('restart');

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
    createVibrelo({
      root: desktop,
      onEnded: () => say('Vibrelo has ended.', true),
      printErr: (text) => console.error(text),
      onAbort: (what) => say('Vibrelo stopped because of an error: ' + what, true)
    }).catch((error) => say('Vibrelo could not start: ' + error, true));
  };

  restart.addEventListener('click', start);

  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    say('This browser cannot run WebAssembly, which Vibrelo needs. Please open the page in a current browser.', false);
    return;
  }
  const script = document.createElement('script');
  script.src = 'vibrelo.js';
  script.onload = start;
  script.onerror = () => say('The program file vibrelo.js is missing beside this page, so Vibrelo cannot start. ' +
                             'Copy the whole folder the page came in.', false);
  document.head.appendChild(script);

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    navigator.serviceWorker.register('sw.js').catch(() => { /* the page works without it */ });
  }
})();
