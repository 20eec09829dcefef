// The page's copy for when the network is gone. The first load keeps every
// file of this build in a cache of its own; after that each file still
// comes from the server while it answers, so a new build shows at once,
// and from the copy when it does not: no answer, an error of the server
// (5xx) or an answer cut short. Only this build's files are kept and
// served from the copy (each checked against its digest); when one is
// found missing from it (the page clears a copy it finds wrong) or
// spoilt, the whole copy is made again while the server answers. A new
// build has a new worker (its build digest differs), whose copy replaces
// the old one.
'use strict';

// Written by the build: a digest of the files below, and each one's SHA-256.
const kBuild = '@PERUDAN_BUILD@';
// The page's modules are named here too (the build fails on one left out).
const kFiles = ['index.html', 'page.js', 'downloads.js', 'flights.js', 'fullscreen.js', 'keys.js', 'language.js',
                'languages.js', 'layout.js', 'offline.js', 'probe.js', 'screen-text.js', 'settings.js', 'module-refusal.js',
                'page.css', 'perudan.js', 'perudan.wasm', 'perudan.webmanifest', 'perudan-192.png', 'perudan-512.png',
                'perudan-maskable.png'];
const kDigests = new Map('@PERUDAN_DIGESTS@'.split(' ').map(entry => entry.split(':')));
// Other copies of the page on the same server keep their own caches.
const kPrefix = 'perudan ' + self.registration.scope + ' ';
const kCache = kPrefix + kBuild;
// A server that has not begun to answer by then is taken as gone.
const kPatienceMs = 4000;

async function sha256(body) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', body));
  return Array.from(digest, byte => byte.toString(16).padStart(2, '0')).join('');
}

// The file's entry in the copy: the folder is its index.html, and the
// query (?pace=N) is the page's, not part of the file.
function copyKey(request) {
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  if (url.pathname.endsWith('/')) url.pathname += 'index.html';
  return url.href;
}

// Which of this build's files the request is for, or null.
function fileOf(request) {
  const name = copyKey(request).slice(self.registration.scope.length);
  return kDigests.has(name) ? name : null;
}

// What the copy stands in for, with the answer the page gets when there
// is none: a server's error (5xx) as it came, an answer whose body broke
// off as one of the worker's own (a gateway's 502, the reason said).
class ServerError extends Error {
  constructor(response) {
    super(response.status + ' ' + response.statusText);
    this.response = response;
  }
}
class BrokenAnswer extends Error {
  constructor(error) {
    super(error.message);
    this.response = new Response(null, { status: 502, statusText: 'answer broken off' });
  }
}

// The server's answer with its body read whole (a body that breaks off
// rejects here, not in the page). A 5xx rejects too.
async function fromNetwork(request, cache) {
  const response = await fetch(request, { cache });
  if (response.status >= 500) throw new ServerError(response);
  if (!response.ok || response.type !== 'basic') return { response, body: null };
  const body = await response.arrayBuffer().catch(error => { throw new BrokenAnswer(error); });
  // The body as the browser decoded it: no longer the coding's length.
  const headers = new Headers(response.headers);
  headers.delete('Content-Length');
  headers.delete('Content-Encoding');
  return { response: new Response(body, { status: response.status, statusText: response.statusText, headers }), body };
}

// The server's answer is this build's file `name`.
async function isOurs(name, answer) {
  return answer.response.status === 200 && answer.body !== null && await sha256(answer.body) === kDigests.get(name);
}

// The kept copy of this build's file `name` (at `key`, its address), if
// it is intact; a spoilt one is removed. Not caches.open, which would
// make the cache anew.
async function keptCopy(key, name) {
  const kept = await caches.match(key, { cacheName: kCache });
  if (!kept || !name) return kept;
  if (await sha256(await kept.clone().arrayBuffer()) === kDigests.get(name)) return kept;
  const cache = await caches.open(kCache);
  await cache.delete(key);
  return undefined;
}

// Every file of this build in the copy: each one missing fetched past the
// browser's cache, checked and kept. Fails if the server has another build.
async function fill() {
  const cache = await caches.open(kCache);
  await Promise.all(kFiles.map(async name => {
    const key = new URL(name, self.registration.scope).href;
    if (await keptCopy(key, name)) return;
    const answer = await fromNetwork(new Request(key), 'reload');
    if (!await isOurs(name, answer)) throw new Error(name + ' is not of this build');
    await cache.put(key, answer.response);
  }));
}

// The copy made whole again once a file was found missing from it (the
// page clears a copy it finds wrong) or spoilt; one at a time.
let refilling = null;
function refill() {
  refilling = refilling || fill().catch(() => {}).finally(() => { refilling = null; });
  return refilling;
}

self.addEventListener('install', event => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(key => key.startsWith(kPrefix) && key !== kCache)
      .map(key => caches.delete(key))))
    .then(() => self.clients.claim()));
});

async function respond(event) {
  const request = event.request;
  const name = fileOf(request);
  const copy = keptCopy(copyKey(request), name).catch(() => undefined);
  const network = fromNetwork(request, 'no-cache');
  if (name) {
    event.waitUntil(Promise.all([copy, network]).then(([kept]) => kept || refill(), () => {}));
  }
  const late = new Promise(resolve => setTimeout(resolve, kPatienceMs))
    .then(() => copy).then(kept => (kept ? { response: kept } : network));
  try {
    return (await Promise.race([network, late])).response;
  } catch (error) {
    const kept = await copy;
    if (kept) return kept;
    if (error.response) return error.response;
    throw error;  // no answer at all: the network is gone
  }
}

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method === 'GET' && request.url.startsWith(self.registration.scope)) {
    event.respondWith(respond(event));
  }
});
