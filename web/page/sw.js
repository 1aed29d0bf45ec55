// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the page's files in the browser once loaded, so that it opens without a network; a new
// build's files replace them when the page is next opened online.
const cache = 'ombrelo-page-2';
const files = ['./', 'index.html', 'style.css', 'texts.js', 'zip.js', 'app.js', 'worker.js', 'job.js', 'ombrelo.js', 'ombrelo.wasm',
  'messages-ja.json', 'icon.png', 'samples/start.nct', 'samples/stop.nct', 'samples/materials/steel.ini',
  'samples/materials/stainless.ini', 'samples/materials/aluminium.ini'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cache).then((c) => c.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(keys.filter((k) => k !== cache).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The network first, so that a new build is seen at once; the kept copy when there is none.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(fetch(event.request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(cache).then((c) => c.put(event.request, copy));
    }
    return response;
  }).catch(() => caches.match(event.request, { ignoreSearch: true })));
});
