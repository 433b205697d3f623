// SPDX-License-Identifier: MIT
// Keeps the page working without a network: every file of the page is
// cached at install, and served from the cache first, fetched anew in the
// background so that a new version arrives on the next visit.
var CACHE = 'vibrelo-v1';
var FILES = ['./', 'index.html', 'vibrelo.css', 'start.js', 'vibrelo.js', 'manifest.webmanifest', 'vibrelo.svg'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k !== CACHE; }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (hit) {
      var fresh = fetch(event.request).then(function (response) {
        if (response.ok && new URL(event.request.url).origin === self.location.origin) {
          cache.put(event.request, response.clone());
        }
        return response;
      });
      if (hit) {
        fresh.catch(function () { /* offline: the cached copy stands */ });
        return hit;
      }
      return fresh;
    });
  }));
});
