// The page's service worker: keeps one version of the page (its files, precached when it
// installs, in a cache named by the build's version) and serves them from there, so the game
// starts without a network and a repeat visit loads nothing. A new version installs beside
// the running one and waits: the page says "Update ready" and takes it at its next start
// (platform/web/loader.js), never while a game runs. Activating removes the older caches.
// tools/web/stamp_page.mjs writes the version and the files in.
const kVersion = 'VERSION_OF_THE_PAGE';
const kFiles = FILES_OF_THE_PAGE;
const kPrefix = 'drone-climb-';
const kCache = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  // From the network, not from the browser's HTTP cache: the files of this version.
  event.waitUntil(caches.open(kCache).then((cache) =>
    cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith(kPrefix) && n !== kCache).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page, at its start, lets a waiting version take over before it loads anything.
self.addEventListener('message', (event) => {
  if (event.data === 'take the update') self.skipWaiting();
});

const kScope = new URL(self.registration.scope);
const kServed = new Set(kFiles.map((file) => new URL(file, kScope).pathname));

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== kScope.origin || !kServed.has(url.pathname)) return;
  // This version's file (a query such as ?seed=7 names the same page); the network only for
  // one the cache lost.
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
