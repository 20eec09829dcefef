// The page's copy for when the network is gone. The first load keeps every
// file of this build in a cache of its own; after that each file still
// comes from the server while it answers, so a new build shows at once,
// and from the copy when it does not. A new build has a new worker (its
// build digest differs), whose copy replaces the old one.
'use strict';

// Written by the build: a digest of the files below.
const kBuild = '@PERUDAN_BUILD@';
// The page's modules are named here too (the build fails on one left out).
const kFiles = ['index.html', 'page.js', 'downloads.js', 'flights.js', 'fullscreen.js', 'keys.js', 'language.js',
                'languages.js', 'layout.js', 'offline.js', 'probe.js', 'screen-text.js', 'settings.js', 'module-refusal.js',
                'page.css', 'perudan.js', 'perudan.wasm', 'perudan.webmanifest', 'perudan-192.png', 'perudan-512.png'];
// Other copies of the page on the same server keep their own caches.
const kPrefix = 'perudan ' + self.registration.scope + ' ';
const kCache = kPrefix + kBuild;
// A server that has not begun to answer by then is taken as gone.
const kPatienceMs = 4000;

self.addEventListener('install', event => {
  // Past the browser's cache: the copy is this build's files.
  event.waitUntil(caches.open(kCache)
    .then(cache => cache.addAll(kFiles.map(file => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(key => key.startsWith(kPrefix) && key !== kCache)
      .map(key => caches.delete(key))))
    .then(() => self.clients.claim()));
});

// The file's entry in the copy: the folder is its index.html, and the
// query (?pace=N) is the page's, not part of the file.
function copyKey(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.pathname.endsWith('/')) url.pathname += 'index.html';
  return url.href;
}

async function respond(request) {
  // Not caches.open, which would make the cache anew after the page has
  // cleared it (a copy of another build).
  const copy = caches.match(copyKey(request), { cacheName: kCache });
  const network = fetch(request, { cache: 'no-cache' });
  network.catch(() => {});  // answered by the copy below
  const late = new Promise(resolve => setTimeout(resolve, kPatienceMs))
    .then(() => copy).then(kept => kept || network);
  try {
    return await Promise.race([network, late]);
  } catch (error) {
    const kept = await copy;
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method === 'GET' && request.url.startsWith(self.registration.scope)) {
    event.respondWith(respond(request));
  }
});
