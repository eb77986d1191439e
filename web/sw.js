// The page's service worker. After one visit the page and everything it loads, the engine
// included, also come without a network. While the network is there every file comes from
// it, checked with the server, so that an update is never hidden behind an old copy; without
// one they come from the cache. The cache is named after the build (tools/build-web writes VERSION and FILES), and
// each build's worker removes the caches of the builds before it.
const VERSION = 'unbuilt';
const FILES = [];
const CACHE = `morvane-${VERSION}`;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache, which could hold an older build's files.
    await cache.addAll(['./', ...FILES].map((file) => new Request(file, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('morvane-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(networkFirst(request));
});

// The network's copy, checked with the server even when the browser's HTTP cache holds one
// it thinks fresh (a server without Cache-Control lets it guess for hours). A navigation's
// request cannot be given other options, so it is made anew from its address.
async function networkFirst(request) {
  try {
    return await fetch(request.mode === 'navigate' ? new Request(request.url) : request, { cache: 'no-cache' });
  } catch (error) {
    const cache = await caches.open(CACHE);
    const cached = await cache.match(request, { ignoreSearch: true }) ??
      (request.mode === 'navigate' ? await cache.match('./') : undefined);
    if (cached) return cached;
    throw error;
  }
}
