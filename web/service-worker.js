// Keeps the site for offline use. The build fills in FILES (every file the page may
// load, most under content-hashed names) and VERSION (a hash of them all), so a new
// build installs beside the old one and the old cache goes once it takes over.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = `aritmetica-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    // The page itself from the network when there is one, so a new build shows at once;
    // offline, the kept copy, whatever the ?program= it was asked with.
    event.respondWith(fetch(request).catch(() => caches.match('./', { cacheName: CACHE })));
    return;
  }
  // Hashed names never change content: the kept copy is always right.
  event.respondWith(caches.match(request, { cacheName: CACHE }).then((kept) => kept ?? fetch(request)));
});
